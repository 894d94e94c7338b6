// The pawns' broad phase and move check.
#include "game/GamePawn/GamePhysicsWorld.h"

#include <cmath>
#include <cstring>

#include "engine/Debug.h"
#include "engine/HModel.h"
#include "engine/PolyCollide.h"
#include "game/Animation/Src/ZQ_AnimScriptCommands.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/LevelMgr.h"
#include "game/Object.h"
#include "game/Physics.h"

// The overlap records of the latest broad phase pass. The list is static, so it is shared by every
// GamePhysicsWorld: CheckPawnCollisionsBroadPhase clears it, the three pair tests append to it
// through their data argument, and a Reset of any world empties it. Its records hold plain pawn
// pointers and are good until the next pass.
TArrayNoInit<GameBroadphaseCollisionData> GamePhysicsWorld::bpcData;

// Width scale of the sphere in PawnMoveCheckPawnCollision, carried over from one call to the next
// so that it can grow step by step.
float g_ActualEnvironmentWidthScale = 1.0f;
// Factor on the move sphere's radius outside the ring: 45 units become 33.75.
float g_OutofRingAdjustment = 0.75f;
uint8_t g_ShowCapCollision[4] = {};
uint8_t g_ShowSphereCollision[4] = {};

namespace {

// Bones of the human skeleton the capsules are built from.
constexpr uint32_t BONE_HIPS = 1;
constexpr uint32_t BONE_HEAD = 6;
constexpr uint32_t BONE_LEFTFOOT = 29;
constexpr uint32_t BONE_RIGHTFOOT = 33;

// Used in two places: below it two segments count as parallel, and a numerator this close to zero
// gives the parameter 0.
constexpr float SEGMENT_THRESHOLD = 0.00001f;

FVector Sub(const FVector& a, const FVector& b) { return FVector(a.x - b.x, a.y - b.y, a.z - b.z); }
FVector Scale(const FVector& a, float s) { return FVector(a.x * s, a.y * s, a.z * s); }

// A bone's position in game units.
FVector BonePosition(USkeletalMeshComponent* Mesh, uint32_t Bone) {
    // The model works in metres and the pawns in units of a centimetre, so a hip at 1.2 comes out
    // as 120.
    s_Vector3 Pos = {};
    HModelGetBonePosition(Mesh->HModel, Bone, &Pos);
    return FVector(Pos.x * 100.0f, Pos.y * 100.0f, Pos.z * 100.0f);
}

// v less its share along unit(v) of Length; a vector too short to have a direction keeps its value.
FVector ShortenBy(const FVector& v, float Length) {
    // Vect3Normal's zero marks a vector without a direction; Unit then falls back to v itself so
    // that the line below has a value to work with.
    s_Vector3 Unit = v;
    if (Vect3Normal(&Unit, &v) == 0.0f) Unit = v;
    // With v = (0, 60, 0) and Length 10 the result is (0, 50, 0). A Length greater than v's own
    // turns the result round to point the other way.
    return FVector(v.x - Unit.x * Length, v.y - Unit.y * Length, v.z - Unit.z * Length);
}

// The pair tests read both pawns and both meshes without further checks, so they call this first.
// A pawn paired with itself is refused too, since it would overlap itself completely.
bool PairUsable(const GamePawnData* first, const GamePawnData* second) {
    return first && second && first->pGamePawn && second->pGamePawn && first->skelComp && second->skelComp &&
           first->pGamePawn != second->pGamePawn;
}

// The faces a pawn's move meets: the arena's collision polygons (its physics record's cache) of the kinds
// the mask takes, which grows with the pawn's collision groups 1-3.
uint32_t MoveCheckMask(const AGamePawn* pawn) {
    // Triggers are asked for although they do not push: MeetCollisionFaces leaves them out of its
    // distance sum, but their surface can still reach cresult1 and cresult2.
    uint32_t Mask = COLLISION_Player_Obs | COLLISION_Trigger;
    if (pawn->PhysicsGroupsActive.Group_1) Mask |= COLLISION_Enemy_Obs;
    if (pawn->PhysicsGroupsActive.Group_2) Mask |= COLLISION_Camera_Obs;
    if (pawn->PhysicsGroupsActive.Group_3) Mask |= COLLISION_Player_Nophysics_Obs;
    return Mask;
}

// The steel cage's walls are placed objects of their own, standing in a steel-cage match only: their
// collision faces join the arena's in the cache for one query. Returns how many polygons the cache held
// before them; the caller cuts them off again after the query, so that the cache keeps only the arena's
// and the next refill starts from those.
int16_t AddCageWalls(s_collision_cache* Cache) {
    // Must be read before the first wall is added, because it is the length the caller cuts the
    // cache back to.
    const int16_t ArenaCount = Cache->count;
    if (GameLevelMgr == nullptr) return ArenaCount;
    // Bounded by the part count and by the array's size, so a count larger than the array cannot
    // run past its end.
    for (int32_t i = 0; i < GameLevelMgr->m_NumCageParts && i < LEVEL_MGR_MAX_CAGE_PARTS; ++i) {
        const s_object* Wall = GameLevelMgr->m_CageParts[i];
        if (Wall == nullptr) continue;
        // An object can hold several data entries; the one selected at the moment is the one whose
        // faces count, and it is used only when it is a model.
        const s_object_data& Data = Wall->data[Wall->currentData];
        if (Data.type == DATA_TYPE_HMODEL && Data.ptr != nullptr)
            PolyCollideCacheHModel(Cache, static_cast<s_hmodel*>(Data.ptr), Wall->instance);
    }
    return ArenaCount;
}

// The sphere of `radius` (units) at `centre` (units) against the faces the pawn meets. When they push it,
// `newpos` becomes the pushed sphere's base and the result is true.
bool MeetCollisionFaces(AGamePawn* pawn, const FVector& centre, float radius, FVector& newpos) {
    // A pawn without an engine object or a physics record meets no faces and moves freely; newpos
    // stays as the caller set it.
    s_physics* Physics = pawn->QorObject ? pawn->QorObject->physics : nullptr;
    if (Physics == nullptr) return false;
    PolyCollideStart(nullptr);
    const uint32_t Mask = MoveCheckMask(pawn);
    Physics->collidableMask = Mask;
    // The polygon code works in metres, so the centre and the radius are scaled down here and the
    // result is scaled up again at the end.
    s_Vector3 Centre = {centre.x * 0.01f, centre.y * 0.01f, centre.z * 0.01f, 0.0f};
    const float Radius = radius / 100.0f;
    s_collision_list* List;
    s_collision_cache* Cache = Physics->cache;
    if (Cache != nullptr && GameLevelMgr != nullptr && GameLevelMgr->m_NumCageParts > 0) {
        // The order matters: the arena's faces are cached for this sphere, the cage walls are
        // appended behind them, the query runs over both, and the count is put back. Cutting the
        // count touches no entry, so the cachePoly pointers in the results can still be read
        // below.
        Cache = PolyCollideCacheSphere(Cache, &Centre, Radius);
        const int16_t ArenaCount = AddCageWalls(Cache);
        List = PolyCollideCheckSphere(Cache, &Centre, Radius, 0, Mask);
        Cache->count = ArenaCount;
    } else {
        List = PolyCollideCheckSphere(Cache, &Centre, Radius, 1, Mask);
    }
    // The surfaces of the first two faces met, or 0 where there is none. They are rewritten on
    // every call, so after a move taken in several steps they describe the last step.
    pawn->cresult1 = List->count > 0 && List->result[0].cachePoly ? List->result[0].cachePoly->surface : 0;
    pawn->cresult2 = List->count > 1 && List->result[1].cachePoly ? List->result[1].cachePoly->surface : 0;
    float TotalDis = 0.0f;
    // Adds up how deep the pushing faces are. Triggers, results with the low flag bit set and
    // results without a polygon are skipped; the negated comparison also drops a distance that is
    // not a number.
    for (int32_t i = 0; i < List->count; ++i) {
        const s_collision_result& R = List->result[i];
        if (R.cachePoly == nullptr || (R.cachePoly->flags & COLLISION_Trigger) || (R.flags & 1) || !(R.distance >= 0.0f))
            continue;
        TotalDis += R.distance;
    }
    // Nothing pushed, so newpos is left alone and the caller keeps the position it tried.
    if (!(TotalDis > 0.00001f)) return false;
    // The query returns the sphere's centre, while callers think in its base, hence the radius
    // taken off y: a centre at 0.45 m with a radius of 45 gives a base at 0.
    newpos = FVector(List->pos.x * 100.0f, List->pos.y * 100.0f - radius, List->pos.z * 100.0f);
    return true;
}

}  // namespace

// Takes game units like the other overlay shapes and scales them to the metres the engine draws
// in.
void PhysicsDebugDrawSphere(s_Vector3* pos, float radius, int collided) {
    const s_Vector3 At = {pos->x * 0.01f, pos->y * 0.01f, pos->z * 0.01f, 0.0f};
    DebugDrawSphere(&At, radius * 0.01f, collided ? 0xFF0000FFu : 0x00FF00FFu, 2, 16);
}

// Draws just the spheres at the two ends; the side of the capsule between them is not drawn.
void PhysicsDebugDrawCylinder(FVector pos1, FVector pos2, float radius) {
    for (const FVector& P : {pos1, pos2}) {
        const s_Vector3 At = {P.x * 0.01f, P.y * 0.01f, P.z * 0.01f, 0.0f};
        DebugDrawSphere(&At, radius * 0.01f, 0x00FF00FFu, 4, 16);
    }
}

// Same as the two-point form, with the shared hip point in the middle.
void PhysicsDebugDrawCylinder3(FVector pos1, FVector pos2, FVector pos3, float radius) {
    for (const FVector& P : {pos1, pos2, pos3}) {
        const s_Vector3 At = {P.x * 0.01f, P.y * 0.01f, P.z * 0.01f, 0.0f};
        DebugDrawSphere(&At, radius * 0.01f, 0xFFFF00FFu, 4, 12);
    }
}

// The world is built on the first call, and its constructor runs Reset, so callers get an empty
// world with all pairs enabled.
GamePhysicsWorld& GetGamePhysicsWorldSingleton() {
    static GamePhysicsWorld World;
    return World;
}

// Forgets all pawns and lets every pair collide again, leaving out only the diagonal, a pawn
// against itself. Clearing the whole slot array also wipes the capsule data in it. numRopeSystems
// keeps its value.
void GamePhysicsWorld::Reset() {
    numPawns = 0;
    std::memset(static_cast<void*>(m_GamePawnArray), 0, sizeof(m_GamePawnArray));
    isLocked = isDirty = false;
    currentGamePawnCollisionDataID = 0;
    bpcData.Empty();
    for (int32_t i = 0; i < GAME_PHYSICS_MAX_PAWNS; ++i)
        for (int32_t j = 0; j < GAME_PHYSICS_MAX_PAWNS; ++j) PawnCollisionTable[i][j] = i != j;
}

// Puts the pawn in the next free slot and returns false when the four slots are taken or the pawn
// is already in. Pawn must not be null, and its Mesh must be set by now: the pointer is copied
// here and a later change of the pawn's mesh is not followed.
bool GamePhysicsWorld::RegisterGamePawn(AGamePawn* Pawn) {
    if (numPawns >= GAME_PHYSICS_MAX_PAWNS) return false;
    for (int32_t i = 0; i < numPawns; ++i)
        if (m_GamePawnArray[i].pGamePawn == Pawn) return false;
    m_GamePawnArray[numPawns].pGamePawn = Pawn;
    m_GamePawnArray[numPawns].skelComp = Pawn->Mesh;
    ++numPawns;
    return true;
}

// Closes the gap so that slots 0 to numPawns - 1 stay filled, which the loops here rely on. With
// three pawns, removing slot 1 moves slot 2 into it, drops numPawns to 2 and clears slot 2. The
// result is 0 whether or not the pawn was found.
int GamePhysicsWorld::UnregisterGamePawn(AGamePawn* Pawn) {
    for (int32_t i = 0; i < numPawns; ++i) {
        if (m_GamePawnArray[i].pGamePawn != Pawn) continue;
        for (int32_t k = i; k + 1 < numPawns; ++k) {
            m_GamePawnArray[k].pGamePawn = m_GamePawnArray[k + 1].pGamePawn;
            m_GamePawnArray[k].skelComp = m_GamePawnArray[k + 1].skelComp;
        }
        --numPawns;
        m_GamePawnArray[numPawns].pGamePawn = nullptr;
        m_GamePawnArray[numPawns].skelComp = nullptr;
        break;
    }
    return 0;
}

// Turns collision between two pawns on or off. Both must be registered; otherwise nothing changes.
void GamePhysicsWorld::SetCollision(AGamePawn* a, AGamePawn* b, bool enable) {
    int32_t i = -1, j = -1;
    for (int32_t k = 0; k < numPawns; ++k) {
        if (m_GamePawnArray[k].pGamePawn == a) i = k;
        if (m_GamePawnArray[k].pGamePawn == b) j = k;
    }
    if (i < 0 || j < 0) return;
    // Both halves of the table are written because the broad phase reads only the entry with the
    // lower slot first, and a may sit in either slot.
    PawnCollisionTable[j][i] = enable;
    PawnCollisionTable[i][j] = enable;
}

// Tests each pair of registered pawns once and returns whether any overlap was recorded. Which
// test runs depends on how many pawns of the pair are in two-cylinder mode, that is, treated as
// lying.
bool GamePhysicsWorld::CheckPawnCollisionsBroadPhase() {
    bpcData.Reset();
    // All flags are cleared before the first pair is tested. A hit sets them on both pawns, so
    // clearing them inside the pair loop would wipe what an earlier pair had set.
    for (int32_t i = 0; i < numPawns; ++i) {
        m_GamePawnArray[i].pGamePawn->broadphaseCollision = 0;
        m_GamePawnArray[i].pGamePawn->bIsWeaponCollision = 0;
    }
    for (int32_t i = 0; i < numPawns; ++i) {
        AGamePawn* PawnI = m_GamePawnArray[i].pGamePawn;
        PawnI->WhenBroadphaseLastGrew += 1;
        // Starting behind i gives each pair one test: four pawns make six pairs.
        for (int32_t j = i + 1; j < numPawns; ++j) {
            if (!PawnCollisionTable[i][j]) continue;
            AGamePawn* PawnJ = m_GamePawnArray[j].pGamePawn;
            // A pair in which either pawn has the other as its InterpToGroundTarget is left to
            // overlap.
            if (PawnI->InterpToGroundTarget == PawnJ || PawnJ->InterpToGroundTarget == PawnI) continue;
            const bool TwoI = PawnI->enableTwoCylinderMode != 0, TwoJ = PawnJ->enableTwoCylinderMode != 0;
            if (TwoI && TwoJ)
                CollidePawnsBroadPhase2Vs2(&m_GamePawnArray[i], &m_GamePawnArray[j], bpcData);
            else if (!TwoI && !TwoJ)
                CollidePawnsBroadPhase1Vs1(&m_GamePawnArray[i], &m_GamePawnArray[j], bpcData);
            else if (TwoI)
                CollidePawnsBroadPhase1Vs2(&m_GamePawnArray[j], &m_GamePawnArray[i], bpcData);
            else
                CollidePawnsBroadPhase1Vs2(&m_GamePawnArray[i], &m_GamePawnArray[j], bpcData);
        }
    }
    return bpcData.Num() > 0;
}

// A standing pawn's capsule: a vertical axis through the hips, from below the head down to the
// feet.
void GamePhysicsWorld::GetBroadPhaseVerticalCollisionCapsule(FVector& pos1, FVector& pos2, float& radius,
                                                             AGamePawn* Pawn, USkeletalMeshComponent* Mesh) {
    const FVector Hip = BonePosition(Mesh, BONE_HIPS);
    const FVector Right = BonePosition(Mesh, BONE_RIGHTFOOT);
    const FVector Left = BonePosition(Mesh, BONE_LEFTFOOT);
    const FVector Head = BonePosition(Mesh, BONE_HEAD);
    const FVector Foot = Scale(Left + Right, 0.5f);
    // A scale of zero counts as not set. The 1 is written back to the pawn, so later readers of
    // these fields see it as well.
    if (Pawn->broadPhaseWidthScale == 0.0f) Pawn->broadPhaseWidthScale = 1.0f;
    if (Pawn->broadPhaseHeightScale == 0.0f) Pawn->broadPhaseHeightScale = 1.0f;
    radius = Pawn->broadPhaseRadius * Pawn->broadPhaseWidthScale;
    pos1 = pos2 = Hip;
    // With the hip at 100, the head at 170, a radius of 40 and a height scale of 1, the top lies
    // at 100 + (70 - 20) = 150. Only y changes, which keeps the axis upright even when the body
    // leans.
    pos1.y += Pawn->broadPhaseHeightScale * ((Head.y - Hip.y) - 0.5f * radius);
    if (Pawn->OnCage)
        pos2.y += Pawn->broadPhaseHeightScale * (0.5f * radius + (Foot.y - Hip.y));
    else
        pos2.y = Left.y < Right.y ? Left.y : Right.y;
    // Drawn from inside the pair test, so a pawn shows up once for every pair it is tested in.
    if (g_ShowCapCollision[0]) PhysicsDebugDrawCylinder(pos1, pos2, radius);
}

// A lying pawn's two capsules, which meet at the hips: pos2 to pos1 toward the head and pos2 to
// pos3 toward the middle of the feet. They follow the body's own direction instead of the
// vertical.
void GamePhysicsWorld::GetBroadPhaseHorizontlCollisionCapsules(FVector& pos1, FVector& pos2, FVector& pos3,
                                                               float& radius, AGamePawn* Pawn,
                                                               USkeletalMeshComponent* Mesh) {
    const FVector Hip = BonePosition(Mesh, BONE_HIPS);
    const FVector Foot = Scale(BonePosition(Mesh, BONE_LEFTFOOT) + BonePosition(Mesh, BONE_RIGHTFOOT), 0.5f);
    const FVector Head = BonePosition(Mesh, BONE_HEAD);
    radius = Pawn->broadPhaseRadius * Pawn->broadPhaseWidthScale;
    // The end is pulled in by half the radius before the height scale is applied. A head 70 units
    // from the hips with a radius of 40 gives 50, and a scale of 1.2 makes that 60.
    pos1 = Hip + Scale(ShortenBy(Sub(Head, Hip), 0.5f * radius), Pawn->broadPhaseHeightScale);
    pos3 = Hip + Scale(ShortenBy(Sub(Foot, Hip), 0.5f * radius), Pawn->broadPhaseHeightScale);
    pos2 = Hip;
    if (g_ShowCapCollision[0]) PhysicsDebugDrawCylinder3(pos1, pos2, pos3, radius);
}

// Finds the closest points of two segments and returns their distance. It solves for the infinite
// lines first, then clamps the parameter s on the first segment and t on the second to 0..1.
// Whenever one is clamped the other is worked out anew for that end. Numerators and denominators
// stay apart until the end, so the clamps need no division.
float GamePhysicsWorld::DistanceBetweenTwoLineSegments(const FVector& S1P0, const FVector& S1P1, const FVector& S2P0,
                                                       const FVector& S2P1, FVector& S1P, FVector& S2P,
                                                       float& tParam1, float& tParam2) {
    const FVector u = Sub(S1P1, S1P0), v = Sub(S2P1, S2P0), w = Sub(S1P0, S2P0);
    const float a = u.DotProduct(u), b = u.DotProduct(v), c = v.DotProduct(v), d = u.DotProduct(w),
                e = v.DotProduct(w);
    // Zero when the segments are parallel or one has no length; the general solution would then
    // divide by zero.
    const float D = a * c - b * b;
    float sNum, sDen, tNum, tDen;
    // Any start point will do for parallel segments, so s is fixed at 0 over 1 and t follows as e
    // / c. The clamp on t below may still move s.
    if (D < SEGMENT_THRESHOLD) {
        sNum = 0.0f;
        sDen = 1.0f;
        tNum = e;
        tDen = c;
    } else {
        sNum = b * e - c * d;
        sDen = D;
        tNum = a * e - b * d;
        tDen = D;
        // The nearest point lies before the first segment's start: s becomes 0 and t is the second
        // line's closest point to S1P0.
        if (sNum < 0.0f) {
            sNum = 0.0f;
            tNum = e;
            tDen = c;
        } else if (sNum > sDen) {
            // Past the first segment's end: s becomes 1, which adds b to the numerator of t.
            sNum = sDen;
            tNum = e + b;
            tDen = c;
        }
    }
    // t falls before the second segment, so it is held at 0 and s becomes -d / a, clamped in turn.
    // For (0,0,0)-(0,100,0) against (50,150,0)-(50,250,0), e is -15000, so t is 0; -d is 15000,
    // above a = 10000, so s is 1. The points are (0,100,0) and (50,150,0), about 70.7 apart.
    if (tNum < 0.0f) {
        tNum = 0.0f;
        if (-d < 0.0f) {
            sNum = 0.0f;
        } else if (-d > a) {
            sNum = sDen;
        } else {
            sNum = -d;
            sDen = a;
        }
    } else if (tNum > tDen) {
        // Past the second segment's end: t is held at 1 and s becomes (b - d) / a, clamped the
        // same way.
        tNum = tDen;
        if (-d + b < 0.0f) {
            sNum = 0.0f;
        } else if (-d + b > a) {
            sNum = sDen;
        } else {
            sNum = -d + b;
            sDen = a;
        }
    }
    // A segment of no length has no direction to move along: its parameter stays 0.
    const float sc = (std::fabs(sNum) < SEGMENT_THRESHOLD || sDen == 0.0f) ? 0.0f : sNum / sDen;
    const float tc = (std::fabs(tNum) < SEGMENT_THRESHOLD || tDen == 0.0f) ? 0.0f : tNum / tDen;
    S1P = S1P0 + Scale(u, sc);
    S2P = S2P0 + Scale(v, tc);
    tParam1 = sc;
    tParam2 = tc;
    return Sub(S1P, S2P).Size();
}

// Fills one record from the closest points of two axes and marks both pawns as colliding. Callers
// have already found that closestApproach is below the sum of the radii, so the depth comes out
// positive.
void GamePhysicsWorld::SetCollideData(GameBroadphaseCollisionData& Data, AGamePawn* pPawn1, AGamePawn* pPawn2,
                                      FVector pointOn1, FVector pointOn2, float Aradius, float Bradius,
                                      float closestApproach) {
    FVector n = Sub(pointOn1, pointOn2);
    // Pawns are pushed apart along the floor, so a normal with height is laid flat and then
    // stretched back to its old length. From (30, 40, 0), of length 50, comes (50, 0, 0), which
    // keeps the axis distance as the length.
    if (std::fabs(n.y) > 0.1f) {
        const float L = n.Size();
        n.y = 0.0f;
        n.Normalize(1e-4f * 1e-4f);
        n = Scale(n, L);
    }
    Data.collisionNormal = n;
    // Radii of 45 and 45 with axes 50 apart give a depth of 40.
    Data.penetrationDepth = Aradius + Bradius - closestApproach;
    Data.pPawnA = pPawn1;
    Data.pPawnB = pPawn2;
    const FVector& v = pPawn1->ActualVelocity;
    Data.reflectedVelocity = Sub(v, Scale(n, 2.0f * v.DotProduct(n)));
    pPawn1->broadphaseCollision = pPawn2->broadphaseCollision = 1;
    // Crosswise: each pawn's flag tells whether the other one is a weapon.
    pPawn1->bIsWeaponCollision = pPawn2->bIsWeapon;
    pPawn2->bIsWeaponCollision = pPawn1->bIsWeapon;
}

bool GamePhysicsWorld::CollidePawnsBroadPhase1Vs1(GamePawnData* first, GamePawnData* second,
                                                  TArrayNoInit<GameBroadphaseCollisionData>& data) {
    if (!PairUsable(first, second)) return false;
    FVector A1, A2, B1, B2, PA, PB;
    float RA, RB, t1, t2;
    GetBroadPhaseVerticalCollisionCapsule(A1, A2, RA, first->pGamePawn, first->skelComp);
    GetBroadPhaseVerticalCollisionCapsule(B1, B2, RB, second->pGamePawn, second->skelComp);
    const float Dist = DistanceBetweenTwoLineSegments(A1, A2, B1, B2, PA, PB, t1, t2);
    // Axes exactly as far apart as the radii add up to do not overlap. With 45 and 45, a distance
    // of 89 gives a record of depth 1 and 90 gives none.
    if (Dist < RA + RB) {
        GameBroadphaseCollisionData Record;
        SetCollideData(Record, first->pGamePawn, second->pGamePawn, PA, PB, RA, RB, Dist);
        new (data) GameBroadphaseCollisionData(Record);
    }
    // Tells whether the list holds any record, including those of earlier pairs.
    // CheckPawnCollisionsBroadPhase ignores this result and asks the list itself.
    return data.Num() > 0;
}

// Keeps a pair down to one record, so that two pawns touching with both halves are not listed
// twice.
void GamePhysicsWorld::AppendCloserPair(GamePawnData* first, GamePawnData* second, const FVector& P1A,
                                        const FVector& P1B, float d1, const FVector& P2A, const FVector& P2B, float d2,
                                        float RA, float RB, TArrayNoInit<GameBroadphaseCollisionData>& data) {
    GameBroadphaseCollisionData Record;
    bool Hit = false;
    if (d1 < RA + RB) {
        SetCollideData(Record, first->pGamePawn, second->pGamePawn, P1A, P1B, RA, RB, d1);
        Hit = true;
    }
    // Overwrites the first record only when strictly closer. With radii adding up to 90, distances
    // of 80 and 60 leave a depth of 30, while 80 and 85 keep the first with a depth of 10.
    if (d2 < RA + RB && d2 < d1) {
        SetCollideData(Record, first->pGamePawn, second->pGamePawn, P2A, P2B, RA, RB, d2);
        Hit = true;
    }
    if (Hit) new (data) GameBroadphaseCollisionData(Record);
}

// first must be the standing pawn and second the lying one, since each is given its own kind of
// capsule.
bool GamePhysicsWorld::CollidePawnsBroadPhase1Vs2(GamePawnData* first, GamePawnData* second,
                                                  TArrayNoInit<GameBroadphaseCollisionData>& data) {
    if (!PairUsable(first, second)) return false;
    FVector A1, A2, B1, B2, B3, P1A, P1B, P2A, P2B;
    float RA, RB, t1, t2;
    GetBroadPhaseVerticalCollisionCapsule(A1, A2, RA, first->pGamePawn, first->skelComp);
    GetBroadPhaseHorizontlCollisionCapsules(B1, B2, B3, RB, second->pGamePawn, second->skelComp);
    // The standing axis against the hip-to-head half, then against the hip-to-feet half.
    const float d1 = DistanceBetweenTwoLineSegments(A1, A2, B2, B1, P1A, P1B, t1, t2);
    const float d2 = DistanceBetweenTwoLineSegments(A1, A2, B2, B3, P2A, P2B, t1, t2);
    AppendCloserPair(first, second, P1A, P1B, d1, P2A, P2B, d2, RA, RB, data);
    return data.Num() > 0;
}

bool GamePhysicsWorld::CollidePawnsBroadPhase2Vs2(GamePawnData* first, GamePawnData* second,
                                                  TArrayNoInit<GameBroadphaseCollisionData>& data) {
    if (!PairUsable(first, second)) return false;
    FVector A1, A2, A3, B1, B2, B3, P1A, P1B, P2A, P2B;
    float RA, RB, t1, t2;
    GetBroadPhaseHorizontlCollisionCapsules(A1, A2, A3, RA, first->pGamePawn, first->skelComp);
    GetBroadPhaseHorizontlCollisionCapsules(B1, B2, B3, RB, second->pGamePawn, second->skelComp);
    // The two head halves are measured against each other, then the two foot halves.
    const float d1 = DistanceBetweenTwoLineSegments(A2, A1, B2, B1, P1A, P1B, t1, t2);
    const float d2 = DistanceBetweenTwoLineSegments(A2, A3, B2, B3, P2A, P2B, t1, t2);
    AppendCloserPair(first, second, P1A, P1B, d1, P2A, P2B, d2, RA, RB, data);
    return data.Num() > 0;
}

// Moves position by delta, corrected by the faces and the floor, and writes the outcome back into
// position; delta is left as it was. The pawn is treated as one sphere standing on its base point.
void GamePhysicsWorld::PawnMoveCheckPawnCollision(AGamePawn* pawn, s_Vector3* position, s_Vector3* delta) {
    if (pawn == nullptr) return;
    FVector LocOffset(0.0f, 0.0f, 0.0f);
    // The model's origin in metres, back in units (the origin is already in units: scaling it again
    // would lift the pawn a hundredfold).
    if (pawn->Mesh && pawn->Mesh->SkeletalMesh) LocOffset = Scale(pawn->Mesh->SkeletalMesh->Vect3Origin, 100.0f);
    // Taking the model's origin off turns position into the base point that the sphere and the
    // floor test work with. The same offset is added back at the end.
    FVector NewPos(position->x - LocOffset.x + delta->x, position->y - LocOffset.y + delta->y,
                   position->z - LocOffset.z + delta->z);
    const bool OutOfRing = pawn->IsPawnOutOfRing() != 0;
    float& g = g_ActualEnvironmentWidthScale;
    // Two-cylinder mode sets the scale outright. Otherwise a smaller width applies at once, while
    // a larger one is approached by a tenth of the pawn's scale per call: from 0.5 to 1.0 takes
    // five calls, so the sphere does not suddenly swell into a nearby face.
    if (pawn->enableTwoCylinderMode) {
        g = OutOfRing ? 2.0f : 1.0f;
    } else {
        const float w = pawn->broadPhaseWidthScale;
        if (w < g) {
            g = w;
        } else {
            const float Step = w / 10.0f, Gap = w - g;
            g += Step < Gap ? Step : Gap;
        }
    }
    // The scale counts as at least 0.5 here, so a radius of 45 does not drop below 22.5 before the
    // out-of-ring factor.
    float radius1 = pawn->broadPhaseRadius * (g > 0.5f ? g : 0.5f);
    // A pawn without a radius gets 45. A zero would also break the step count below, which divides
    // by the radius.
    if (radius1 < 1e-8f) radius1 = 45.0f;
    if (OutOfRing) radius1 *= g_OutofRingAdjustment;
    FVector pos1 = NewPos;
    pos1.y += radius1;
    bool Collided = false;
    if (!pawn->BackgroundFloorCollisionDisable) {
        // Only the horizontal way counts toward the number of steps; a fall or a lift adds none.
        const float dx = pawn->Location.x - pos1.x, dz = pawn->Location.z - pos1.z;
        const float Travel = std::sqrt(dx * dx + dz * dz);
        // A move farther than the sphere's radius is taken in steps no longer than that, each meeting the
        // faces from where the last one ended: one sphere at the move's end, even one of half the travel,
        // lets a fast knock-back that starts against a face come out beyond it.
        const int Steps = Travel > radius1 ? int(std::ceil(Travel / radius1)) : 1;
        // A travel of 100 with a radius of 45 makes three steps, each a third of delta.
        const FVector Step = Scale(FVector(delta->x, delta->y, delta->z), 1.0f / float(Steps));
        FVector At(position->x - LocOffset.x, position->y - LocOffset.y, position->z - LocOffset.z);
        for (int k = 1; k <= Steps; ++k) {
            // While nothing has been met, the last step goes to the exact end point and not to a
            // sum of rounded steps. After a hit it goes on from the pushed position instead.
            At = k == Steps && !Collided ? NewPos : At + Step;
            pos1 = At;
            pos1.y += radius1;
            // The call stands before the || so that it runs on every step; the other way round,
            // the first hit would stop all later checks. It changes At only when it pushes.
            Collided = MeetCollisionFaces(pawn, pos1, radius1, At) || Collided;
        }
        NewPos = At;
    }
    // The floor is the plane y = 0, held here apart from the polygons: a base at -3 or at 0.005 is
    // set to 0. A pawn may go below it only with its floor collision disabled and the
    // GetGroundNames(1) mesh as its background floor.
    if (NewPos.y < 0.01f && !(pawn->BackgroundFloorCollisionDisable && pawn->BackgroundFloorCollisionMesh == GetGroundNames(1)))
        NewPos.y = 0.0f;
    position->x = NewPos.x + LocOffset.x;
    position->y = NewPos.y + LocOffset.y;
    position->z = NewPos.z + LocOffset.z;
    // Shows the sphere as it was tried in the last step, before any push.
    if (g_ShowSphereCollision[0] && Collided) {
        s_Vector3 Centre = pos1;
        PhysicsDebugDrawSphere(&Centre, radius1, 1);
    }
}
