// Script commands that turn the wrestler: toward the side of its trigger volume, to a world point's
// facing, toward its target with a look-ahead and a cap, toward a world point, or relative to its
// attacker with a push; and the head and body tracking switches.
#include <strings.h>

#include <cmath>

#include "game/Animation/Src/AnimScriptPawnLinks.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/Animation/Src/ZQ_AnimScriptCommands.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommands.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GameWorldPoints.h"

namespace {

// Degrees per radian as the facing commands convert.
constexpr float kDegreesPerRadian = 57.2957802f;

// Turns the pawn toward volumes, world points, its target or its attacker, and switches head and
// body tracking. Serialize reads the values and Run applies them, either through a method of the
// pawn or by writing a yaw in degrees to its desired rotation. RotateToTarget and
// RotateToGameWorldPoint share TurnWithin as their last step, and both give up beyond a common
// level distance. The two world point commands share one search for the nearest point of a type.
// Height lies in y and is left out of the facing.
float Normalise360(float a) {
    while (a < 0.0f) a += 360.0f;
    while (a >= 360.0f) a -= 360.0f;
    return a;
}

float HorizontalLength(const FVector& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

FVector Sub(const FVector& a, const FVector& b) { return FVector(a.x - b.x, a.y - b.y, a.z - b.z); }

// The desired yaw becomes Aim when the pawn's yaw lies within MaxAngle of it.
void TurnWithin(AGamePawn* pawn, float Aim, float MaxAngle) {
    const float D = std::fabs(FRotator::AddAngles(Aim, -Normalise360(pawn->Rotation.Yaw)));
    // Outside MaxAngle the desired yaw stays as it was; there is no partial turn.
    if (D > MaxAngle) return;
    pawn->ZQ_DesiredRotation.Yaw = Aim;
}

FRotator YawOnly(float Yaw) {
    FRotator R{};
    R.Yaw = Yaw;
    return R;
}

}  // namespace

// Compares squared distances, height included, and keeps the earlier table entry on a tie. The
// result points into g_WorldPoints and is null when no point has the type, so callers must test
// it.
AGameWorldPoint* AnimScriptNearestWorldPointOfType(const FVector& Location, int32_t Type) {
    AGameWorldPoint* Best = nullptr;
    float BestDistance = 0.0f;
    for (AGameWorldPoint& Point : g_WorldPoints) {
        if (Point.ThisPointType != Type) continue;
        const float d = Sub(Point.Location, Location).SizeSquared();
        if (!Best || d < BestDistance) {
            Best = &Point;
            BestDistance = d;
        }
    }
    return Best;
}

void ZQ_AnimScriptCmd_AlignToVolumeFacing::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mOffset);
}

void ZQ_AnimScriptCmd_RotateToVolume::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mOffset);
}

void ZQ_AnimScriptCmd_RotateToVolume::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) pawn->RotatePawnToTriggerVolumeDirection(float(mOffset));
}

void ZQ_AnimScriptCmd_AlignToGameWorldPointFacing::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mGameWorldPointType);
    AnimScriptReadInt(Ar, mRotationOffset);
}

void ZQ_AnimScriptCmd_AlignToGameWorldPointFacing::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    // Without a point of the type nothing changes.
    AGameWorldPoint* Point = AnimScriptNearestWorldPointOfType(pawn->Location, mGameWorldPointType);
    if (!Point) return;
    pawn->ClosestGameWorldPoint = Point;
    if (Point->ThisPointType == 0) pawn->AttachingToTurnbuckleWorldPoint = 1;
    // Replaces an offset that an earlier glide may have left. This and the chosen point are stored
    // before the align call, so the pawn already holds them when it turns.
    pawn->v3GameWorldPointOffset = FVector(0.0f, 0.0f, 0.0f);
    pawn->AlignPawnToGameWorldPointFacing(0, float(mRotationOffset));
}

void ZQ_AnimScriptCmd_EnableHeadTracking::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mEnabled);
}

void ZQ_AnimScriptCmd_EnableHeadTracking::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) pawn->EnableHeadTracking = uint8_t(mEnabled & 0xFF);
}

void ZQ_AnimScriptCmd_EnableBodyTracking::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mEnabled);
}

void ZQ_AnimScriptCmd_EnableBodyTracking::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) pawn->EnableBodyTracking = uint8_t(mEnabled & 0xFF);
}

void ZQ_AnimScriptCmd_RotateToTarget::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    const ZQ_AnimScriptSet* Set = uSet ? uSet->GetSet() : nullptr;
    // Without a set the values are read in the layout of ANIMSCRIPT_VERSION.
    const int32_t Version = Set ? Set->mVersion : ANIMSCRIPT_VERSION;
    AnimScriptReadFloat(Ar, mAngle);
    AnimScriptReadFloat(Ar, mTicksToSampleTargetPos);
    if (Version >= 0x01000802) AnimScriptReadFloat(Ar, mRotationOffset);
    // The version tests must follow the stored layout exactly, or later values shift. Version
    // 0x01000805, for example, holds angle, ticks and offset, then an integer that is read and
    // dropped, and no angle limit, so mAngleLimit keeps its default.
    if (Version <= 0x01000807) AnimScriptDropInt(Ar);
    if (Version >= 0x01000816) AnimScriptReadFloat(Ar, mAngleLimit);
}

void ZQ_AnimScriptCmd_RotateToTarget::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn || !pawn->TargetPawn) return;
    const AGamePawn* Target = pawn->TargetPawn;
    FVector Motion = Target->GameAccumulatedVelocity;
    Motion.y = 0.0f;
    // Aims at where the target will be if it keeps its level motion: 3 units a tick along x,
    // sampled 10 ticks ahead, moves the aim 30 units along x.
    const FVector Predicted = Target->Location + mTicksToSampleTargetPos * Motion;
    FVector Direction = Sub(Predicted, pawn->Location);
    // The limit applies to the predicted spot, so a target moving away can be ignored while it is
    // still near.
    if (HorizontalLength(Direction) > DISTANCE_TO_IGNORE_TARGET_FOR_ROTATION) return;
    FRotator Aim = Direction.Rotation();
    if (mRotationOffset != 0.0f) Aim.Yaw += mRotationOffset;
    Aim.Yaw = Normalise360(Aim.Yaw);
    FVector AimVector = YawOnly(Aim.Yaw).Vector();
    FVector Facing = YawOnly(pawn->Rotation.Yaw).Vector();
    AimVector.y = Facing.y = 0.0f;
    AimVector.Normalize(1e-8f);
    Facing.Normalize(1e-8f);
    const float G = UZQ_CoreMath::SignedAngleBetweenNormalizedVectors(AimVector, Facing) * kDegreesPerRadian;
    // A turn larger than mAngleLimit is shortened instead of refused. With a limit of 45, a G of
    // 100 turns the present facing by 45 and a G of -100 by -45.
    if (std::fabs(G) > mAngleLimit) {
        Direction = RotateAroundVertical(Facing, G <= 0.0f ? -mAngleLimit : mAngleLimit);
        // Taken from the shortened direction, which already accounts for mRotationOffset, so the
        // offset is not added again.
        Aim = Direction.Rotation();
    }
    // mAngle is a second, separate test: an aim shortened to 45 degrees is still dropped when
    // mAngle is 30.
    TurnWithin(pawn, Aim.Yaw, mAngle);
}

void ZQ_AnimScriptCmd_RotateToGameWorldPoint::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mAngle);
    AnimScriptReadFloat(Ar, mTicksToSampleTargetPos);
    AnimScriptReadInt(Ar, mGameWorldPointType);
}

void ZQ_AnimScriptCmd_RotateToGameWorldPoint::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn || !pawn->TargetPawn) return;
    const FVector Reference = AnimScriptGetBoneLocation(pawn->Mesh, FNAME_Hips);
    // The nearest point is chosen from the pawn's location, while direction and distance are then
    // measured from the hips bone.
    const AGameWorldPoint* Point = AnimScriptNearestWorldPointOfType(pawn->Location, mGameWorldPointType);
    if (!Point) return;
    const FVector Direction = Sub(Point->Location, Reference);
    if (HorizontalLength(Direction) > DISTANCE_TO_IGNORE_TARGET_FOR_ROTATION) return;
    TurnWithin(pawn, Normalise360(Direction.Rotation().Yaw), mAngle);
}

void ZQ_AnimScriptCmd_RotateToAttacker::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadName(Ar, mDirection);
    AnimScriptReadFloat(Ar, mSpray);
    AnimScriptReadFloat(Ar, mVelocity);
}

void ZQ_AnimScriptCmd_RotateToAttacker::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn || !pawn->ReactInfo.Attacker) return;
    // B points from the attacker to the pawn, so a yaw of B turns the pawn's back to the attacker
    // and half a turn more makes it face him. With B at 30, front is 210, left 300 and right 120,
    // give or take whole turns.
    const float B = Normalise360(Sub(pawn->Location, pawn->ReactInfo.Attacker->Location).Rotation().Yaw);
    // A missing name is replaced by empty text, so strcasecmp gets no null pointer.
    const char* Side = mDirection.Index != 0 && mDirection.GetName() ? mDirection.GetName() : "";
    // A reference, so the branches write the desired yaw directly. A direction that matches none
    // of them leaves the yaw already there, and the spray is then added to that.
    float& Yaw = pawn->ZQ_DesiredRotation.Yaw;
    if (strcasecmp(Side, "front") == 0)
        Yaw = FRotator::AddAngles(B, 180.0f);
    else if (strcasecmp(Side, "back") == 0)
        Yaw = B;
    else if (strcasecmp(Side, "left") == 0)
        Yaw = FRotator::AddAngles(B, 270.0f);
    else if (strcasecmp(Side, "right") == 0)
        Yaw = FRotator::AddAngles(B, 90.0f);
    if (mSpray != 0.0f) Yaw = FRotator::AddAngles(Yaw, mSpray);
    // The push follows the final yaw, spray included. With front, a positive mVelocity therefore
    // drives the pawn toward the attacker and a negative one away.
    const FVector Push = mVelocity * YawOnly(Yaw).Vector();
    // Only the level parts are replaced; the vertical velocity stays, so a rise or fall in
    // progress goes on.
    pawn->ZQ_Velocity.x = Push.x;
    pawn->ZQ_Velocity.z = Push.z;
}
