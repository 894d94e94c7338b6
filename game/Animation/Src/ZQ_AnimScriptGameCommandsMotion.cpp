// Velocity, blend-override, puppet and turning commands.
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsMotion.h"

#include <cmath>

#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommands.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePlayerRotation.h"
#include "game/GamePawn/GameWorldPoints.h"
#include "game/GamePawn/SkeletalMeshComponent.h"

// Turns script parameters into movement and turning state for the pawn playing the script. The
// velocity commands write ZQ_Velocity directly, while the turning commands only set a desired yaw
// or fill in the pawn's turning controller, leaving the turn itself to later updates. The blend
// command works on the script player instead and keeps its override records there. The puppet
// commands copy limits and permissions to the pawn. Commands that find no pawn, player or
// controller to work on change nothing.
FName FName_hips("hips");

namespace {

// A yaw in [0, 360).
float NormalizeYaw(float yaw) {
    while (yaw < 0.0f) yaw += 360.0f;
    while (yaw >= 360.0f) yaw -= 360.0f;
    // For example, -30 comes out as 330, 725 as 5, and exactly 360 as 0.
    return yaw;
}

// Lets AlignToTargetFacingNEW ask for the closest point only when at least one of that type
// exists.
bool HasWorldPointOfType(int32_t type) {
    for (const AGameWorldPoint& point : g_WorldPoints)
        if (point.ThisPointType == type) return true;
    return false;
}

}  // namespace

// ---- Velocity

void ZQ_AnimScriptCmd_SetStickXYVelocityScaled::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mScale);
    AnimScriptReadFloat(Ar, mMinFacingVelocity);
}

// Scales the stick velocity on the ground plane and falls back to the facing when the result is
// too slow. With a control velocity of 3 and 4 and a scale of 0.5, the parts are 1.5 and 2 and the
// speed is 2.5; a minimum of 3 would then replace them by the facing times 3. A minimum of 0 never
// replaces the stick, since no speed is below 0.
void ZQ_AnimScriptCmd_SetStickXYVelocityScaled::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    FVector v(pawn->GameCharControlVelocity.x * mScale, 0.0f, pawn->GameCharControlVelocity.z * mScale);
    const float s = std::sqrt(v.x * v.x + v.z * v.z);
    // Too slow: the minimum along the facing, backwards for a negative minimum.
    if (s < std::fabs(mMinFacingVelocity)) v = pawn->Rotation.Vector() * mMinFacingVelocity;
    // The y part is left as it was, so a vertical velocity set by SetZVelocityScaled survives.
    pawn->ZQ_Velocity.x = v.x;
    pawn->ZQ_Velocity.z = v.z;
}

void ZQ_AnimScriptCmd_SetZVelocityScaled::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mScale);
    AnimScriptReadInt(Ar, TicksToInterpVelocity);
}

// Over T ticks the steps and gravity together add up to the target; the first step is applied now.
void ZQ_AnimScriptCmd_SetZVelocityScaled::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    // Despite the Z in the names, the vertical axis here is y.
    const float target = pawn->GameAccumulatedVelocity.y * mScale;
    pawn->CurrentLeapAtAccelerationTick = 0.0f;
    const int32_t T = TicksToInterpVelocity;
    // No ticks means the target is set at once; this branch also keeps the division below away
    // from zero.
    if (T == 0) {
        pawn->InterpVelocityDeltaVec.y = 0.0f;
        pawn->ZQ_Velocity.y = target;
        return;
    }
    // One tick fewer remains, because the first step is added at the end of this method.
    pawn->TicksToInterpVelocityZ = float(T - 1);
    const float g = pawn->GetGravityZ();
    // Gravity over the whole span is taken out beforehand. With a target of 10, 5 ticks and
    // gravity of -1, each step is (10 + 5) / 5 = 3: five steps add 15, gravity removes 5, and 10
    // is left.
    const float step = (target - float(T) * g) / float(T);
    pawn->InterpVelocityDeltaVec.y = step;
    pawn->ZQ_Velocity.y = pawn->ZQ_Velocity.y + step;
}

// ---- Blend override

ZQ_AnimScriptCmd_SetScriptInterpolateQ::ZQ_AnimScriptCmd_SetScriptInterpolateQ() : mName(AnimScriptNoneName()) {}

void ZQ_AnimScriptCmd_SetScriptInterpolateQ::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadName(Ar, mName);
    AnimScriptReadFloat(Ar, mFrame);
    AnimScriptReadFloat(Ar, mDuration);
    AnimScriptReadInt(Ar, mTransitionCurveTypeID);
}

// One record per script name: an existing one takes the new values.
void ZQ_AnimScriptCmd_SetScriptInterpolateQ::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (!player) return;
    // The parameters are stored as floats but the record holds integers, so both are converted
    // before the search and serve the update and the append alike.
    const int32_t frame = MathTableIndex(mFrame);
    const int32_t duration = MathTableIndex(mDuration);
    const uint8_t curve = uint8_t(mTransitionCurveTypeID);
    TArray<FScriptInterpOverrideInfo>& overrides = player->mScriptInterpOverrides;
    for (int32_t i = 0; i < overrides.Num(); ++i) {
        FScriptInterpOverrideInfo& info = overrides(i);
        if (!(info.ScriptName == mName)) continue;
        info.mInterpQFrame = frame;
        info.mInterpQDuration = duration;
        info.mInterpQTransitionCurveTypeID = curve;
        // Returning here is what keeps a name from getting a second record.
        return;
    }
    // This form of new appends an element to the array and builds it in place. It is reached only
    // when no record carries the name.
    new (overrides) FScriptInterpOverrideInfo{mName, frame, duration, curve};
}

// ---- Paired moves

void ZQ_AnimScriptCmd_SetPuppetMovementSpeed::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mMovementSpeed);
    AnimScriptReadFloat(Ar, mMaxRotationPerFrame);
}

// Stores both limits on the pawn, where they stay after the command has run.
void ZQ_AnimScriptCmd_SetPuppetMovementSpeed::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    pawn->PuppetMovementSpeed = mMovementSpeed;
    pawn->PuppetMaxRotationPerFrame = mMaxRotationPerFrame;
}

void ZQ_AnimScriptCmd_AllowPuppetToPuppet::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mAllow);
}

void ZQ_AnimScriptCmd_AllowPuppetToPuppet::Run(UZQ_AnimNodeScriptPlayer* player) {
    // The cast keeps the low byte only, so the parameter should be a plain 0 or 1: 256 would read
    // as off.
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) pawn->bAllowPuppetToPuppet = uint8_t(mAllow);
}

void ZQ_AnimScriptCmd_AlwaysAllowPuppetToPuppet::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mAllow);
}

void ZQ_AnimScriptCmd_AlwaysAllowPuppetToPuppet::Run(UZQ_AnimNodeScriptPlayer* player) {
    // Writes a separate flag from AllowPuppetToPuppet, so switching one leaves the other as it
    // was.
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) pawn->bMaintainAllowPuppetToPuppet = uint8_t(mAllow);
}

// ---- Turning

void ZQ_AnimScriptCmd_RotateToTargetZone::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mAngle);
    AnimScriptReadFloat(Ar, mTicksToSampleTargetPos);
    AnimScriptReadInt(Ar, mUseFaceUp);
}

// Aims from the hips at the target's nearest body zone, predicted ahead by its horizontal velocity, and
// sets only the desired yaw: the pawn's rotation update does the turning.
void ZQ_AnimScriptCmd_RotateToTargetZone::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn || !pawn->TargetPawn) return;
    AGamePawn* target = pawn->TargetPawn;
    const FVector A = AnimScriptGetBoneLocation(pawn->Mesh, FName_hips);
    const FName zone = pawn->GetClosestZoneBoneName(mUseFaceUp);
    FVector B = AnimScriptGetBoneLocation(target->Mesh, zone);
    const FVector V(target->GameAccumulatedVelocity.x, 0.0f, target->GameAccumulatedVelocity.z);
    // The velocity counts per tick: a target moving 4 units a tick, sampled 5 ticks ahead, is
    // aimed at 20 units further on.
    B = B + V * mTicksToSampleTargetPos;
    const FVector D = B - A;
    // Height plays no part in the distance. Beyond the limit the earlier desired yaw stays in
    // force.
    if (std::sqrt(D.x * D.x + D.z * D.z) > DISTANCE_TO_IGNORE_TARGET_FOR_ROTATION) return;
    const float Y1 = NormalizeYaw(D.Rotation().Yaw);
    const float Y0 = NormalizeYaw(pawn->Rotation.Yaw);
    float angle = NormalizeYaw(FRotator::AddAngles(Y1, -Y0));
    // Takes the shorter way round. Aiming at 350 from a facing of 10 gives 340, which becomes 20
    // and is then compared with mAngle.
    if (angle > 180.0f) angle = 360.0f - angle;
    if (angle > mAngle) return;
    pawn->ZQ_DesiredRotation.Yaw = Y1;
}

void ZQ_AnimScriptCmd_RotateToTargetNEW::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mTargetType);
    AnimScriptReadInt(Ar, mTargetSubType);
    AnimScriptReadInt(Ar, mbAlignToTarget);
    AnimScriptReadFloat(Ar, mConsentAngle);
    AnimScriptReadFloat(Ar, mConsentOffset);
    AnimScriptReadFloat(Ar, mRotateOffset);
    AnimScriptReadFloat(Ar, mAlignOffset);
    AnimScriptReadFloat(Ar, mDistanceWeight);
    AnimScriptReadFloat(Ar, mAngleWeight);
    AnimScriptReadFloat(Ar, mRotatePerTickCap);
    AnimScriptReadFloat(Ar, mTickCount);
    AnimScriptReadFloat(Ar, mTicksLookAhead);
    AnimScriptReadFloat(Ar, mTicksToTrack);
    AnimScriptReadInt(Ar, mEaseType);
}

// A pawn without a turning controller is not turned.
void ZQ_AnimScriptCmd_RotateToTargetNEW::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn || !pawn->RotationInfo) return;
    UGamePlayerRotation& R = *pawn->RotationInfo;
    R.bActive = 1;
    // Starting again from tick 0 lets a new command replace a turn that is still under way.
    R.CurrentTick = 0.0f;
    R.TargetType = mTargetType;
    R.TargetSubType = mTargetSubType;
    R.bAlignToTarget = uint8_t(mbAlignToTarget);
    R.ConsentAngle = mConsentAngle;
    R.ConsentOffset = mConsentOffset;
    R.FacingOffset = mRotateOffset;
    R.AlignOffset = mAlignOffset;
    R.DistanceWeighting = mDistanceWeight;
    R.AngleWeighting = mAngleWeight;
    R.MaxDegreesPerTick = mRotatePerTickCap;
    R.TickCount = mTickCount;
    R.FrameLookAhead = mTicksLookAhead;
    R.TicksToTrack = mTicksToTrack;
}

void ZQ_AnimScriptCmd_AlignToTargetFacingNEW::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mTargetType);
    AnimScriptReadInt(Ar, mTargetSubType);
    AnimScriptReadFloat(Ar, mConsentAngle);
    AnimScriptReadFloat(Ar, mRotationOffset);
    AnimScriptReadFloat(Ar, mAlignOffset);
    AnimScriptReadFloat(Ar, mRotatePerTickCap);
    AnimScriptReadFloat(Ar, mTickCount);
    AnimScriptReadInt(Ar, mEaseType);
}

// The facing of a pawn or of the nearest world point of a type (0 when there is none), against the
// wrestler's own; within the consent angle the turning controller takes over. A tick count of zero or less
// turns within one tick, and a pawn without a turning controller is not turned.
void ZQ_AnimScriptCmd_AlignToTargetFacingNEW::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn || !pawn->RotationInfo) return;
    UGamePlayerRotation& R = *pawn->RotationInfo;
    float F = 0.0f;
    // The meaning of mTargetSubType depends on mTargetType: a target selector for type 0, a world
    // point type for type 1. With any other type, or when nothing is found, F stays 0 and the turn
    // is measured against yaw 0 plus the offset.
    if (mTargetType == 0) {
        if (AGamePawn* other = Cast<AGamePawn>(pawn->GetOpponentFromTargetEnum(mTargetSubType))) F = other->Rotation.Yaw;
    } else if (mTargetType == 1 && HasWorldPointOfType(mTargetSubType)) {
        if (AGameWorldPoint* point = R.GetClosestWorldPointOfType(mTargetSubType)) F = point->Rotation.Yaw;
    }
    F += mAlignOffset;
    const float a = R.CalculateAngleBetween(F, mRotationOffset);
    // The test is strict: an angle equal to the consent angle does not start a turn, and the
    // controller keeps its earlier state.
    if (!(a < mConsentAngle)) return;
    // The guard also keeps a zero or negative count out of the rotation amount worked out below.
    const float ticks = mTickCount > 0.0f ? mTickCount : 1.0f;
    R.bActive = 1;
    R.TargetActor = pawn->TargetPawn;
    R.FacingOffset = mRotationOffset;
    R.TickCount = ticks;
    R.MaxDegreesPerTick = mRotatePerTickCap;
    R.CurrentTick = 0.0f;
    // With a target yaw of 90, an align offset of 180 and a rotation offset of 30, F is 270 and
    // the pawn is to end at 240.
    R.TargetAngle = F - mRotationOffset;
    R.AngleBetween = a;
    // Tracking and look-ahead are cleared so that values left by an earlier RotateToTargetNEW do
    // not carry over into this turn.
    R.TicksToTrack = 0.0f;
    R.FrameLookAhead = 0.0f;
    R.AmountToRotate = R.CalculateLinearRotationAmount(a, ticks);
}
