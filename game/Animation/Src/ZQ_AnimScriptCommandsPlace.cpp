// Script commands that place the wrestler: fixed shifts of its position and desired facing, the glide
// to a world point, the bone anchors, the position-locator switch and the fall retimed so that the
// animation's landing frame meets the ground.
#include "game/Animation/Src/ZQ_AnimScriptCommandsPlace.h"

#include <cmath>

#include "engine/NGC/NGC_Debug.h"
#include "engine/PolyCollide.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnUpdate.h"
#include "game/GamePawn/GameWorldPoints.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/Object.h"
#include "game/Physics.h"
#include "game/Rope/RopeCollision.h"

namespace {

// Places the pawn that owns the player's mesh. Serialize reads the values in stream order, and Run
// turns them into pawn state: a shift of location or desired rotation, a velocity and turn toward
// a world point, an anchor bone with its count, or a new rate for the playing sequence. The glide
// searches the global point table and passes its choice to RotateToGameWorldPoint for the turn.
// Positions have their height in y, while the script offsets have it in Z. A Run that finds no
// pawn changes nothing.
FVector Sub(const FVector& a, const FVector& b) { return FVector(a.x - b.x, a.y - b.y, a.z - b.z); }

// Adds or removes whole turns until the angle lies from 0 up to but not including 360: -90 gives
// 270 and 725 gives 5. A tiny negative angle can round to exactly 360 in the first loop; the
// second then makes it 0.
float Normalise360(float a) {
    while (a < 0.0f) a += 360.0f;
    while (a >= 360.0f) a -= 360.0f;
    return a;
}

// The pawn of the player's mesh as T; null when a link is missing or the owner is of another class.
template <class T>
T* OwnerAs(UZQ_AnimNodeScriptPlayer* player) {
    if (!player || !player->SkelComponent) return nullptr;
    return Cast<T>(player->SkelComponent->Owner);
}

[[noreturn]] void InvalidAnchorBone() { QorAssertFail("0", "ZQ_AnimScriptCommands", __LINE__, "Invalid anchor bone name\n"); }

// The anchor commands refuse the bone map's empty row (as they run, where a name outside the map is
// fatal as well).
void CheckAnchorBone(FName& Bone) {
    if (GetBoneId(Bone) == -1) InvalidAnchorBone();
}

// The same refusal as a script loads; other names are left to the run.
void CheckAnchorBoneAtLoad(const FName& Bone) {
    // The rows are compared directly instead of through GetBoneId, so a name that is in no row
    // passes here without an error.
    for (const BoneID2Game_t& Row : BoneID2GameMap)
        if (Row.name == Bone && Row.boneId == -1) InvalidAnchorBone();
}

}  // namespace

FVector AnimScriptPointInFrame(const FVector& Origin, const FRotator& Rotation, const FVector& Offset) {
    // Built around a zero origin, so the matrix holds the rotation alone and Origin is added once,
    // below.
    const FMatrix Axes(FVector(0.0f, 0.0f, 0.0f), Rotation);
    // Elements lie four to a row, so one axis is a column: an Offset of (2, 0, 0) adds 2*E[0] to
    // x, 2*E[4] to y and 2*E[8] to z.
    const float* E = Axes.element;
    return FVector(Origin.x + E[0] * Offset.x + E[1] * Offset.y + E[2] * Offset.z,
                   Origin.y + E[4] * Offset.x + E[5] * Offset.y + E[6] * Offset.z,
                   Origin.z + E[8] * Offset.x + E[9] * Offset.y + E[10] * Offset.z);
}

void RotateToGameWorldPoint(AGamePawn* pawn, AGameWorldPoint* closestGameWorldPoint, int alignRotationToTarget,
                            int rotationOffset, int ticksToReach) {
    if (!pawn) return;
    // Written before the early return, so a zero also clears the flag of an earlier glide.
    pawn->bAlsoAdjustFacingOnGameWorldPointInterp = uint8_t(alignRotationToTarget & 0xFF);
    if (alignRotationToTarget == 0 || !closestGameWorldPoint) return;
    pawn->RotationOffsetForGameWorldPointInterp = float(rotationOffset);
    const float Own = Normalise360(pawn->Rotation.Yaw);
    const float Path = Normalise360(float(rotationOffset) + closestGameWorldPoint->Rotation.Yaw);
    float Turn = Normalise360(Path - Own);
    // Picks the shorter way round. From yaw 350 to 10 the wrapped difference is 20 and stays; from
    // 10 to 350 it is 340 and becomes -20, which over 10 frames is -2 degrees a frame. Exactly 180
    // stays positive.
    if (Turn > 180.0f) Turn -= 360.0f;
    // A turn of no frames is made in one.
    pawn->RotationVel = Turn / float(ticksToReach > 0 ? ticksToReach : 1);
}

void ZQ_AnimScriptCmd_OffsetPosition::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, XOffset);
    AnimScriptReadFloat(Ar, YOffset);
    AnimScriptReadFloat(Ar, ZOffset);
}

void ZQ_AnimScriptCmd_OffsetPosition::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    pawn->Location.x += XOffset;
    // The script's Z is height and goes to world y, its Y to world z: offsets (1, 2, 3) add 1 to
    // x, 3 to y and 2 to z.
    pawn->Location.y += ZOffset;
    pawn->Location.z += YOffset;
}

void ZQ_AnimScriptCmd_OffsetRotation::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, Pitch);
    AnimScriptReadFloat(Ar, Yaw);
    AnimScriptReadFloat(Ar, Roll);
}

void ZQ_AnimScriptCmd_OffsetRotation::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    // Added to the desired rotation, so repeated runs accumulate. Nothing is wrapped here: 350
    // plus 20 is stored as 370.
    pawn->ZQ_DesiredRotation.Pitch += Pitch;
    pawn->ZQ_DesiredRotation.Yaw += Yaw;
    pawn->ZQ_DesiredRotation.Roll += Roll;
}

void ZQ_AnimScriptCmd_InterpToPathNode::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    // The values have to be consumed even though Run does nothing with them, or the next read from
    // the archive would start at the wrong place.
    AnimScriptReadFloat(Ar, mTicksToReach);
    AnimScriptReadInt(Ar, mPathNodeType);
    AnimScriptReadInt(Ar, mbAlsoAdjustFacing);
    AnimScriptReadInt(Ar, mRotationOffset);
}

void ZQ_AnimScriptCmd_InterpToGameWorldPoint::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mTicksToReach);
    AnimScriptReadInt(Ar, mGameWorldPointType);
    AnimScriptReadInt(Ar, mbAlsoAdjustFacing);
    AnimScriptReadInt(Ar, mRotationOffset);
    AnimScriptReadFloat(Ar, mLocationOffsetX);
    AnimScriptReadFloat(Ar, mLocationOffsetY);
    AnimScriptReadFloat(Ar, mLocationOffsetZ);
    // A stored offset of 7000 is a marker and not an angle. It is replaced by 0 and the duration
    // by 2 ticks, whatever the file held, so from here on only IsCelebrate tells Run that the
    // glide is a celebration.
    IsCelebrate = mRotationOffset == kCelebrationRotationOffset ? 1 : 0;
    if (IsCelebrate) {
        mRotationOffset = 0;
        mTicksToReach = 2.0f;
    }
}

void ZQ_AnimScriptCmd_InterpToGameWorldPoint::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    // The lower bound keeps the division for the velocity finite and the whole tick count at 1 or
    // more.
    if (mTicksToReach < 1.0f) mTicksToReach = 1.0f;
    const int32_t Ticks = int32_t(mTicksToReach);
    pawn->bInterpToGameWorldPoint = 1;
    pawn->TicksToReachGameWorldPoint = Ticks;
    DEBUG_PRINT("Searching for World Point Type: %d\n", mGameWorldPointType);

    // The offset in the point's own axes: X along the first, Z (up) along the second, Y along the third.
    const FVector Offset(mLocationOffsetX, mLocationOffsetZ, mLocationOffsetY);
    // -1 means that no point has been accepted yet, so Nearest needs no large starting value.
    int32_t Chosen = -1;
    FVector End(0.0f, 0.0f, 0.0f);
    float Nearest = 0.0f;
    for (int32_t i = 0; i < MAX_WORLD_POINTS; ++i) {
        const AGameWorldPoint& Point = g_WorldPoints[i];
        if (Point.ThisPointType != mGameWorldPointType) continue;
        // A celebration accepts only indexes 21 and 27, and these must have passed the type test
        // too.
        if (IsCelebrate && i != kCelebrationWorldPoints[0] && i != kCelebrationWorldPoints[1]) continue;
        // Distance is measured to the shifted spot where the pawn would end, not to the point
        // itself, so the offset can change which point wins. Height counts in this distance,
        // although the glide itself is level.
        const FVector Candidate = AnimScriptPointInFrame(Point.Location, Point.Rotation, Offset);
        const float d = Sub(Candidate, pawn->Location).SizeSquared();
        // The strict comparison keeps the lower index when two spots are equally far.
        if (Chosen < 0 || d < Nearest) {
            Chosen = i;
            End = Candidate;
            Nearest = d;
        }
    }
    // Without a point to glide to there is no glide.
    if (Chosen < 0) {
        pawn->bInterpToGameWorldPoint = 0;
        pawn->TicksToReachGameWorldPoint = 0;
        // The velocity is cleared along with the flag and ticks, so none is left over from an
        // earlier glide.
        pawn->v3InterpVel = FVector(0.0f, 0.0f, 0.0f);
        return;
    }
    // The point by its table index: the same in every run.
    DEBUG_PRINT("Using World Point: %d\n", Chosen);
    // The pawn keeps this pointer into the global table after the command ends; it does not own
    // the entry.
    AGameWorldPoint* Point = &g_WorldPoints[Chosen];
    pawn->ClosestGameWorldPoint = Point;
    // The flag is only raised here; a point of another type leaves it as it was.
    if (Point->ThisPointType == 0) pawn->AttachingToTurnbuckleWorldPoint = 1;
    pawn->v3GameWorldPointOffset = Offset;
    FVector Step = Sub(End, pawn->Location);
    Step.y = 0.0f;
    // Taken after the height is removed and before Normalize, which leaves only the direction. A
    // step of (30, 0, 40) has length 50, so over 10 ticks the velocity is (3, 0, 4).
    const float Length = Step.Size();
    Step.Normalize(1e-8f);
    pawn->v3InterpVel = (Length / mTicksToReach) * Step;
    RotateToGameWorldPoint(pawn, Point, mbAlsoAdjustFacing, mRotationOffset, Ticks);
}

void ZQ_AnimScriptCmd_AnchorXY::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadName(Ar, mAnchorBoneName);
    AnimScriptReadFloat(Ar, mNumberOfAnchors);
    AnimScriptReadInt(Ar, mAdjustPositionOnTweenIn);
    // A script naming the bone map's empty row fails as it loads.
    if (Ar.ArIsLoading) CheckAnchorBoneAtLoad(mAnchorBoneName);
}

void ZQ_AnimScriptCmd_AnchorXY::Run(UZQ_AnimNodeScriptPlayer* player) {
    AZQ_Pawn* pawn = OwnerAs<AZQ_Pawn>(player);
    if (!pawn) return;
    // Set before the skip below, so it takes effect even when the anchor itself is ignored.
    if (pawn->CurrentAnimSeq) pawn->CurrentAnimSeq->AdjustPositionOnTweenIn = uint8_t(mAdjustPositionOnTweenIn & 0xFF);
    // A pending skip uses up one count and leaves both the anchor bone and the number of anchors
    // untouched.
    if (pawn->IgnoreNextXYAnchor > 0) {
        --pawn->IgnoreNextXYAnchor;
        return;
    }
    CheckAnchorBone(mAnchorBoneName);
    pawn->AnchorBoneXY = mAnchorBoneName;
    // A larger request raises the running count and a smaller one does not cut it: with 2 on the
    // pawn, 5 gives 5 and 1 leaves 2.
    if (mNumberOfAnchors > pawn->NumberOfAnchors) pawn->NumberOfAnchors = mNumberOfAnchors;
    // A count that is still zero or less takes the command's value even if that is lower, such as
    // -1 over 0.
    if (pawn->NumberOfAnchors <= 0.0f) pawn->NumberOfAnchors = mNumberOfAnchors;
}

void ZQ_AnimScriptCmd_AnchorZ::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadName(Ar, mAnchorBoneName);
    AnimScriptReadFloat(Ar, mNumberOfAnchors);
    // A name of index 0 becomes a count of -1, which Run takes as the order to stop anchoring.
    if (mAnchorBoneName.Index == 0) mNumberOfAnchors = -1.0f;
}

void ZQ_AnimScriptCmd_AnchorZ::Run(UZQ_AnimNodeScriptPlayer* player) {
    APawn* pawn = OwnerAs<APawn>(player);
    if (!pawn) return;
    if (mNumberOfAnchors < 0.0f) {
        // Only the count is ended; AnchorBoneZ keeps its last name.
        pawn->NumberOfAnchors = 0.0f;
        return;
    }
    pawn->AnchorBoneZ = mAnchorBoneName;
    // A count still running is kept even if the command asks for more: with 2 on the pawn, a
    // request for 5 leaves 2.
    if (pawn->NumberOfAnchors <= 0.0f) pawn->NumberOfAnchors = mNumberOfAnchors;
}

void ZQ_AnimScriptCmd_InterpToGround::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mGroundFrame);
    AnimScriptReadInt(Ar, mGroundObject);
}

void ZQ_AnimScriptCmd_InterpToGround::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    // Cleared first, so the early returns below leave no target from a previous fall.
    pawn->InterpToGroundTarget = nullptr;

    // The ground below: a line 10 engine units (1000 world units) straight down.
    s_Vector3 Line[2];
    Line[0] = s_Vector3{pawn->Location.x * 0.01f, pawn->Location.y * 0.01f, pawn->Location.z * 0.01f, 0.0f};
    Line[1] = s_Vector3{Line[0].x, Line[0].y - 10.0f, Line[0].z, 0.0f};
    s_collision_cache* Cache =
        pawn->QorObject != nullptr && pawn->QorObject->physics != nullptr ? pawn->QorObject->physics->cache : nullptr;
    if (Cache == nullptr) return;
    s_collision_list* List = PolyCollideStart(nullptr);
    List = PolyCollideCheckLine(Cache, &Line[0], Line, 0, 0xFFFF);
    if (List == nullptr || List->count == 0) return;
    // Back to world units: a pawn at y 250 starts the line at 2.5, and a hit at distance 2 gives a
    // ground height of 50.
    float H = (Line[0].y - List->result[0].distance) * 100.0f;
    // The fixed heights replace the measured one, but the line must still have hit something, as a
    // miss has already returned.
    if (mGroundObject == 1) H = 135.0f;
    if (mGroundObject == 2) H = 0.0f;

    const FVector g(0.0f, pawn->GetGravityZ(), 0.0f);
    s_clothcollisoncylinder Capsules[PAWN_COLLISION_CYLINDERS_MAX];
    AGamePawn* Owners[PAWN_COLLISION_CYLINDERS_MAX] = {};
    int Count = 0;
    // Gathered once before the loop, so the other pawns are tested where they stand now, not where
    // they may move during the fall.
    GamePawnUpdateGetPawnCollisionCylinders(Capsules, &Count, Owners, pawn, 0.0f);

    const FVector Origin = pawn->Mesh != nullptr && pawn->Mesh->SkeletalMesh != nullptr ? pawn->Mesh->SkeletalMesh->Origin
                                                                                       : FVector(0.0f, 0.0f, 0.0f);
    // The first step is already in P, so n counts the steps after it. From height 100 at rest with
    // gravity -10 and ground 0, P.y is 90, then 70, 40 and 0, giving n = 3.
    FVector P = Sub(pawn->Location, Origin) + g + pawn->ZQ_Velocity;
    FVector V = pawn->ZQ_Velocity + g;
    int32_t n = 0;
    // The fall is followed for at most ten seconds: a start or velocity beyond any number never lands.
    while (P.y > H && n < kInterpToGroundMaxSteps) {
        s_clothcollisoncylinder Fall{};
        Fall.points[0] = s_Vector3{P.x * 0.01f, P.y * 0.01f, P.z * 0.01f, 0.0f};
        Fall.points[1] = s_Vector3{Fall.points[0].x, Fall.points[0].y - 10.0f, Fall.points[0].z, 0.0f};
        Fall.normal = s_Vector3{0.0f, -1.0f, 0.0f, 0.0f};
        Fall.length = 10.0f;
        for (int i = 0; i < Count; ++i) {
            // The probe borrows the radius of the capsule it is tested against.
            Fall.radius = Capsules[i].radius;
            s_Vector3 Out;
            // A hit does not end the fall, and a later one replaces an earlier one, so the target
            // is the owner of the last capsule hit.
            if (CollisionCollide2Lines(&Fall, &Capsules[i], &Out)) pawn->InterpToGroundTarget = Owners[i];
        }
        // Velocity changes before position; the other order would alter the step count.
        V = V + g;
        P = P + V;
        ++n;
    }
    // A start already at or below the ground takes no loop step; 1 keeps the division below valid.
    if (n == 0) n = 1;

    UAnimNodeSequence* Sequence =
        player->Children.Num() > 0 ? Cast<UAnimNodeSequence>(player->Children(0).Anim) : nullptr;
    // Time becomes frames at 60 a second, and the current rate is added as the frame about to be
    // played. At 0.5 seconds with rate 1 this is 31; a ground frame of 60 leaves 29, and a fall of
    // 10 steps sets the rate to 2.9.
    float Current = 60.0f * player->mCurrentTime;
    if (Sequence) Current += Sequence->Rate;
    const float Left = mGroundFrame - Current;
    if (Sequence) Sequence->Rate = Left / float(n);
}

void ZQ_AnimScriptCmd_AdjustPositionOnTweenIn::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    // The same flag that AnchorXY writes from its own value; here it is set to 1 without touching
    // the anchor.
    if (pawn && pawn->CurrentAnimSeq) pawn->CurrentAnimSeq->AdjustPositionOnTweenIn = 1;
}

void ZQ_AnimScriptCmd_UsePositionLocator::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mToggle);
}

void ZQ_AnimScriptCmd_UsePositionLocator::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (AZQ_Pawn* pawn = OwnerAs<AZQ_Pawn>(player)) pawn->UsePositionLocator = uint8_t(mToggle & 0xFF);
}
