// The pawn update task, the game time scale and the capsule queries.
#include "game/GamePawn/GamePawnUpdate.h"

#include <cmath>

#include "engine/HModel.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorThread.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/BuffManager/GameActiveBuffManager.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnCollision.h"
#include "game/GamePawn/GamePawnTrace.h"
#include "game/GamePawn/GamePawnTraceScript.h"
#include "game/GamePawn/GamePhysicsWorld.h"
#include "game/GamePawn/GameWeapon.h"
#include "game/GamePawn/GameWeaponTrace.h"
#include "game/GamePawn/MatchHooks.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GameSettings.h"
#include "game/Player.h"

namespace {

// Length of one frame in seconds at normal speed; the time scale multiplies it.
constexpr float kGameFrame = 1.0f / 60.0f;
constexpr int32_t kUpdatePriority = 6400;

int32_t MatchPlayerCount() { return g_GameSettings.m_Current.iNumPlayers; }

// Slot must lie in 0 to 3, because the pawn table is read before the player count is compared.
bool SlotUpdates(int32_t Slot) { return g_Pawns[Slot] != nullptr && Slot < MatchPlayerCount(); }

// The bone's world position in engine units; the origin without a model.
s_Vector3 BoneAt(AGamePawn* Pawn, int32_t Bone) {
    s_Vector3 Pos = {0.0f, 0.0f, 0.0f, 0.0f};
    // The test for a negative bone matters because the invalid bone is -1, which the cast would
    // turn into a huge index.
    if (Pawn->Mesh != nullptr && Pawn->Mesh->HModel != nullptr && Bone >= 0)
        HModelGetBonePosition(Pawn->Mesh->HModel, uint32_t(Bone), &Pos);
    return Pos;
}

s_Vector3 Midpoint(const s_Vector3& a, const s_Vector3& b) {
    return s_Vector3{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f, 0.0f};
}

// A capsule from pos1 to pos2 whose axis is pulled in by r / 2 at both ends; a degenerate axis keeps the
// normal the record held.
void BuildCylinder(s_clothcollisoncylinder& C, const s_Vector3& pos1, const s_Vector3& pos2, float r) {
    const s_Vector3 d = {pos2.x - pos1.x, pos2.y - pos1.y, pos2.z - pos1.z, 0.0f};
    float L = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Guards the division. A pawn without a model gets here, since all his bones read as the
    // origin; the record's earlier normal is then used for the points below.
    if (L < 1e-9f) {
        L = 0.0f;
    } else {
        C.normal = s_Vector3{d.x / L, d.y / L, d.z / L, 0.0f};
    }
    const float h = r / 2.0f;
    C.points[0] = s_Vector3{pos1.x + h * C.normal.x, pos1.y + h * C.normal.y, pos1.z + h * C.normal.z, 0.0f};
    C.points[1] = s_Vector3{pos2.x - h * C.normal.x, pos2.y - h * C.normal.y, pos2.z - h * C.normal.z, 0.0f};
    C.radius = r;
    C.length = L - r;
}

}  // namespace

FEngineLoop GEngineLoop = {kGameFrame, 1.0f, 1.0f, 0.0f, 0, nullptr, nullptr};
float GameDeltaTime = kGameFrame;
AGamePawn* g_CollisionPawns[4] = {};
int32_t g_CollisionPawnCount = 0;
s_GamePawn_Manager_locals GamePawn_ManagerLocals = {nullptr};
s_thread* GamePawnUpdateThreadPtr = nullptr;

// Indexed by the rope-lock bone kinds. The three centre kinds are invalid here because they have
// no bone of their own: the rope query averages a left and a right bone for them.
const e_BONE_TEMPLATE_BRAX_HUMAN boneTable[MAX_BONE_TABLE_INDEX] = {
    HEAD,        RIGHTFOOT,    LEFTFOOT,
    RIGHTHAND,   LEFTHAND,     BONE_TEMPLATE_BRAX_HUMAN_INVALID,
    BONE_TEMPLATE_BRAX_HUMAN_INVALID, LEFTTOEBASE, RIGHTTOEBASE,
    BONE_TEMPLATE_BRAX_HUMAN_INVALID, REFERENCE,
};
// Turns an index into the names table below into a rope id. Index 2, the -Z volume, gives rope 1,
// and index 5, the +Z volume, gives rope 3. The two tables must be changed together.
const uint8_t volumeNamesTranslation[6] = {0, 4, 1, 2, 5, 3};
// The rope volumes' name bits in the order of the rope ids above: rope 0 runs along +X, 1 along -Z, 2
// along -X and 3 along +Z; ids 4 and 5 have no volume in this ring.
const uint32_t names[6] = {TRIGGER_VOLUME_NAME_ROPE_X_PLUS,  0, TRIGGER_VOLUME_NAME_ROPE_Z_MINUS,
                           TRIGGER_VOLUME_NAME_ROPE_X_MINUS, 0, TRIGGER_VOLUME_NAME_ROPE_Z_PLUS};

void FEngineLoop::Reset() {
    m_ActualGameDelta = kGameFrame;
    m_GameTimeScaleCurrent = m_GameTimeScaleTarget = 1.0f;
    m_GameTimeScaleStep = 0.0f;
    m_GameTimeScaleTickCount = 0;
    m_pStateTimeScaleInitiatedFrom = nullptr;
    m_pPawnIntiatingTimeScale = nullptr;
}

void FEngineLoop::Tick() {
    // Without frames left the scale holds its value; setting a target alone does not move it.
    if (m_GameTimeScaleTickCount <= 0) return;
    m_GameTimeScaleCurrent += m_GameTimeScaleStep;
    // From 1.0 to 0.5 in five frames the step is -0.1: the scale runs 0.9, 0.8, 0.7, 0.6, and the
    // fifth frame assigns 0.5 itself, so rounding in the sums does not remain.
    if (--m_GameTimeScaleTickCount == 0) m_GameTimeScaleCurrent = m_GameTimeScaleTarget;
}

void FEngineLoop::SetTimeScalePawn(AGamePawn* pawn) {
    m_pPawnIntiatingTimeScale = pawn;
    // A null pawn, or one without a machine, leaves the recorded state as it was.
    if (pawn != nullptr && pawn->AnimFSM != nullptr) m_pStateTimeScaleInitiatedFrom = pawn->AnimFSM->CurrentState;
}

void GamePawnStartup() {
    GamePawn_ManagerLocals.mDummy = nullptr;
    // A match started again without its teardown keeps one task, not two.
    if (GamePawnUpdateThreadPtr != nullptr) ThreadKill(GamePawnUpdateThreadPtr);
    GamePawnUpdateThreadPtr = ThreadInsertPriorityDebug("GamePawnUpdateThread", nullptr, &GamePawn_ManagerLocals,
                                                        GamePawnUpdateThread, nullptr, kUpdatePriority);
    GamePhysicsWorld& World = GetGamePhysicsWorldSingleton();
    GEngineLoop.Reset();
    // The pawns must already be in their slots and the player count set, since empty slots are
    // passed over and not registered later by this function.
    for (int32_t i = 0; i < MatchPlayerCount() && i < 4; ++i)
        if (g_Pawns[i] != nullptr) World.RegisterGamePawn(g_Pawns[i]);
}

void GamePawnShutdown() {
    // The pooled buffs end while every wrestler is still there: one may reach both wrestlers of a duel
    // (the button-mash duel tells each his side of it), so ending it with a wrestler already freed would
    // read him through freed memory. Freeing each wrestler then finds his buffs ended.
    for (AGamePawn* Pawn : g_Pawns)
        if (Pawn != nullptr) Pawn->ReleaseBuffNode();
    for (int32_t i = 0; i < 4; ++i) {
        if (g_Pawns[i] != nullptr) {
            // Unregistering comes before the delete, so the physics world is told to drop the pawn
            // while he still exists. His controller and parts are likewise released first.
            GetGamePhysicsWorldSingleton().UnregisterGamePawn(g_Pawns[i]);
            g_Pawns[i]->ReleaseController();
            PlayerFreePawnParts(g_Pawns[i]);
            delete g_Pawns[i];
            g_Pawns[i] = nullptr;
        }
        g_CollisionPawns[i] = nullptr;
    }
    g_CollisionPawnCount = 0;
    // The traces compare pawns with those of earlier frames, so they are reset once the pawns are
    // gone.
    GamePawnTraceForget();
    GamePawnTraceScriptForget();
    GameWeaponTraceForget();
    if (GamePawnUpdateThreadPtr != nullptr) {
        ThreadKill(GamePawnUpdateThreadPtr);
        GamePawnUpdateThreadPtr = nullptr;
    }
}

void (*g_GameActiveBuffManagerTickWatcher)(float) = nullptr;

// The match's pooled buffs, once a frame right after the leading pawn's frame tick. The manager exists
// once a wrestler has bound its buff node; before that there is nothing to tick.
void GameActiveBuffManagerTick(float DeltaSeconds) {
    // The watcher is told even when no manager exists yet, so it sees the point in the frame
    // either way.
    if (g_GameActiveBuffManagerTickWatcher) g_GameActiveBuffManagerTickWatcher(DeltaSeconds);
    if (GameActiveBuffManager::m_pInstance != nullptr) GameActiveBuffManager::m_pInstance->Tick(DeltaSeconds);
}

void GamePawnUpdateThread(s_thread*, void*) {
    // A pause stops the whole task, including the time scale ramp, the hit test and the traces.
    if (GamePaused()) return;
    // The ramp steps before the delta is computed, so this frame already runs at the new scale. At
    // scale 0.5 the delta is 1/120 s.
    GEngineLoop.Tick();
    GameDeltaTime = GEngineLoop.m_ActualGameDelta * GEngineLoop.m_GameTimeScaleCurrent;
    UGameMatchManager::Singleton()->TickUpdate(GameDeltaTime);
    // The list is emptied here and refilled in the second pawn loop, so until then the rope query
    // finds no pawns.
    for (AGamePawn*& Pawn : g_CollisionPawns) Pawn = nullptr;
    g_CollisionPawnCount = 0;
    GetGamePhysicsWorldSingleton().CheckPawnCollisionsBroadPhase();

    int32_t firstPawn = 0;
    // Picks the pawn that leads the frame. With several puppet masters the highest slot wins, as
    // the loop does not stop at the first; with none, slot 0 leads.
    for (int32_t i = 0; i < 4; ++i)
        if (SlotUpdates(i) && g_Pawns[i]->bIsPuppetMaster) firstPawn = i;

    for (int32_t k = 0; k < 4; ++k) {
        // Wraps round from the leader: if slot 2 leads, the order is 2, 3, 0, 1.
        const int32_t i = (firstPawn + k) % 4;
        if (!SlotUpdates(i)) continue;
        AGamePawn* Pawn = g_Pawns[i];
        Pawn->InsideVolumes.Tick();
        Pawn->TickSpecial(GameDeltaTime);
        // The buffs tick between the leader's own tick and his animation machine, and before the
        // other pawns tick. Moving this call changes what each of them sees in the frame.
        if (i == firstPawn) GameActiveBuffManagerTick(GameDeltaTime);
        if (Pawn->AnimFSM != nullptr) Pawn->AnimFSM->Tick(GameDeltaTime);
    }

    // A second pass, so that every updating pawn's machine has advanced before any pawn is
    // animated and moved.
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t i = (firstPawn + k) % 4;
        if (!SlotUpdates(i)) continue;
        AGamePawn* Pawn = g_Pawns[i];
        // Saved before the animation and physics below, so it holds the position at the start of
        // this pass.
        Pawn->OldLocation = Pawn->Location;
        QOR_ASSERT_MSG(Pawn->Controller != nullptr, "g_Pawns[i]->Controller", "GamePawnUpdate", __LINE__,
                       "Need AIController");
        UZQ_AnimNodeScriptPlayer* Player = Pawn->ScriptPlayer;
        // A machine that has never changed state has no previous state to ask about.
        if (Player != nullptr && Player->mOnBreakOutClearOverrides && Pawn->AnimFSM != nullptr &&
            Pawn->AnimFSM->PreviousState != nullptr &&
            MATCH_HOOK(AIInBreakOutState)(Pawn->Controller, Pawn->AnimFSM->PreviousState->InternalName))
            Player->mScriptInterpOverrides.Empty();
        if (Player != nullptr) {
            Player->ApplyPendingSetAnims();
            if (Pawn->Mesh != nullptr) Pawn->Mesh->TickTag += 1;
            Player->TickAnim(GameDeltaTime, 1.0f);
            // Mode 3 ticks the animation a second time with the full delta, so it gets twice the
            // game time per frame. The tag is raised again so that each tick has its own value.
            if (Player->mInterpMode == 3) {
                if (Pawn->Mesh != nullptr) Pawn->Mesh->TickTag += 1;
                Player->TickAnim(GameDeltaTime, 1.0f);
            }
        }
        // Counts frames, not game time, so slow motion does not slow it down.
        Pawn->TicksInCurrentAnim += 1.0f;
        if (Pawn->Mesh != nullptr) Pawn->Mesh->UpdateSkelPose(GameDeltaTime, 1);
        Pawn->performPhysics(GameDeltaTime);
        // Each slot is visited once, so the four entries suffice. The order of appending is the
        // order the hit test relies on.
        g_CollisionPawns[g_CollisionPawnCount++] = Pawn;
    }

    // Weapons tick after all pawns have been posed and moved, and before the hit test.
    for (AGameWeapon* Weapon : g_GameWeapons)
        if (Weapon != nullptr) Weapon->TickSpecial(GameDeltaTime);

    // Each pair once, the pawn updated earlier first.
    for (int32_t b = 1; b < g_CollisionPawnCount; ++b)
        for (int32_t a = 0; a < b; ++a) PawnCheckCollision(g_CollisionPawns[a], g_CollisionPawns[b]);
    GamePawnTraceFrame();
    GamePawnTraceScriptFrame();
    GameWeaponTraceFrame();
}

void GamePawnUpdateGetCapsuleEnds(s_Vector3* pos1, s_Vector3* pos2, float& radius, AGamePawn* pPawn) {
    *pos2 = BoneAt(pPawn, HEAD);
    *pos1 = pPawn->ropeCollisionCylinderUpperBody ? BoneAt(pPawn, HIPS)
                                                  : Midpoint(BoneAt(pPawn, RIGHTFOOT), BoneAt(pPawn, LEFTFOOT));
    // The radius is in game units while the ends are in engine units; a caller that combines them
    // must divide it by 100.
    radius = pPawn->broadPhaseRadius * pPawn->broadPhaseWidthScale;
}

void GamePawnUpdateGetPawnCollisionCylinders(void* collisionCylinderTable, int* numCylinderCollisions,
                                             AGamePawn** pawnTable, AGamePawn* selfPtr, float overWriteRadius,
                                             int capacity) {
    s_clothcollisoncylinder* Table = static_cast<s_clothcollisoncylinder*>(collisionCylinderTable);
    int Count = 0;
    for (int32_t i = 0; i < MatchPlayerCount() && i < 4 && Count < capacity; ++i) {
        AGamePawn* Pawn = g_Pawns[i];
        if (Pawn == nullptr || Pawn == selfPtr) continue;
        s_Vector3 pos1, pos2;
        float R = 0.0f;
        GamePawnUpdateGetCapsuleEnds(&pos1, &pos2, R, Pawn);
        // A positive override is taken as it is, in engine units. Otherwise the pawn's own radius
        // is converted, so 35 becomes 0.35.
        const float r = overWriteRadius > 0.0f ? overWriteRadius : R / 100.0f;
        BuildCylinder(Table[Count], pos1, pos2, r);
        // Entry for entry the pawn belonging to the cylinder at the same index, so this table
        // needs room for capacity entries too.
        pawnTable[Count] = Pawn;
        ++Count;
    }
    *numCylinderCollisions = Count;
}

void GamePawnUpdateGetPawnRopeCollisionPrimitives(void* collisionCylinderTable, int* numCylinderCollisions,
                                                  int capacity) {
    s_collisonsprim* Table = static_cast<s_collisonsprim*>(collisionCylinderTable);
    int Count = 0;
    for (int32_t p = 0; p < g_CollisionPawnCount; ++p) {
        AGamePawn* Pawn = g_CollisionPawns[p];
        if (Pawn == nullptr) continue;
        // A pawn gives up to four spheres and one capsule, which for four pawns makes the default
        // capacity of 20.
        for (int32_t k = 0; k < 4 && Count < capacity; ++k) {
            const int32_t BoneEnum = Pawn->RopeLockedBone[k];
            // A negative kind marks an unused lock.
            if (BoneEnum < 0) continue;
            QOR_ASSERT_MSG(uint32_t(BoneEnum) < MAX_BONE_TABLE_INDEX, "((Uint32)BoneEnum) < MAX_BONE_TABLE_INDEX",
                           "GamePawnUpdate", __LINE__, "Bone Index for Rope attachement out of range");
            s_Vector3 Centre;
            switch (BoneEnum) {
                case RSB_FEET_CENTER: Centre = Midpoint(BoneAt(Pawn, LEFTFOOT), BoneAt(Pawn, RIGHTFOOT)); break;
                case RSB_HANDS_CENTER: Centre = Midpoint(BoneAt(Pawn, LEFTHAND), BoneAt(Pawn, RIGHTHAND)); break;
                case RSB_TOES_CENTER: Centre = Midpoint(BoneAt(Pawn, LEFTTOEBASE), BoneAt(Pawn, RIGHTTOEBASE)); break;
                default: Centre = BoneAt(Pawn, boneTable[BoneEnum]); break;
            }
            // Shifts the sphere vertically, converting game units to engine units: a z of 20
            // raises it by 0.2.
            Centre.y += Pawn->RopeLockedBoneFacing[k].z / 100.0f;
            s_collisonsprim& Prim = Table[Count++];
            Prim.type = 1;
            Prim.s.center = Centre;
            Prim.s.radius = 0.25f;
        }
        // Capacity is tested again because the spheres may have filled the table.
        if (!Pawn->enableRopeInterction || Count >= capacity) continue;
        // 128 means that no rope was found; the translated ids go only up to 5.
        int32_t RopeId = 128;
        for (int32_t n = 0; n < 6; ++n) {
            // The two zero entries can match nothing. The first matching volume wins, so a pawn
            // inside two of them gets the one listed earlier.
            if ((names[n] & Pawn->InsideVolumes.VolumeName) == 0) continue;
            RopeId = volumeNamesTranslation[n];
            Pawn->lastRopeTriggerVolumeName = RopeId;
            break;
        }
        // A pawn now outside the rope volumes keeps the last rope he was at. If he has had none,
        // the id stays 128, which still fits the byte below.
        if (RopeId > 6 && Pawn->lastRopeTriggerVolumeName >= 0) RopeId = Pawn->lastRopeTriggerVolumeName;
        s_Vector3 pos1, pos2;
        float R = 0.0f;
        GamePawnUpdateGetCapsuleEnds(&pos1, &pos2, R, Pawn);
        s_collisonsprim& Prim = Table[Count++];
        Prim.type = 7;
        Prim.pram1 = uint8_t(RopeId & 0xFF);
        Prim.pram2 = Pawn->ropeCollisionCylinderUpperBody ? 0 : 1;
        // The rope capsule uses a fixed radius in engine units; the pawn's own radius R is fetched
        // with the ends but not used.
        BuildCylinder(Prim.c, pos1, pos2, 0.325f);
    }
    *numCylinderCollisions = Count;
}
