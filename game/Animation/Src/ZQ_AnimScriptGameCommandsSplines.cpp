// Spline attachment commands.
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsSplines.h"

#include <cmath>

#include "engine/HModel.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GamePawn/ZQ_AnimationSpline.h"
#include "game/GamePawn/ZQ_AnimationSplineClass.h"

namespace {

// The world position of a bone of the model, in game units.
FVector BonePosition(s_hmodel* model, int32_t bone) {
    // Zeroed because the model may be null; the result is then the origin.
    s_Vector3 p = {0.0f, 0.0f, 0.0f, 0.0f};
    if (model) HModelGetBonePosition(model, uint32_t(bone), &p);
    // The model's positions are scaled by 100 to reach game units, so a bone at height 1.5 comes
    // back at 150.
    return FVector(p.x * 100.0f, p.y * 100.0f, p.z * 100.0f);
}

// Height is y, and it is left out. From (0, 500, 0) to (300, 0, 400) the distance is 500, whatever
// the difference in height.
float HorizontalDistance(const FVector& a, const FVector& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

// Both names start as the none name, which Run takes to mean that no bone was given.
ZQ_AnimScriptCmd_AttachPlayerToSpline::ZQ_AnimScriptCmd_AttachPlayerToSpline()
    : mBoneName(AnimScriptNoneName()), mBoneZOverrideName(AnimScriptNoneName()) {}

void ZQ_AnimScriptCmd_AttachPlayerToSpline::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    // The base part comes first, then the fields in the order they are stored. The frame count
    // lies between the two bone names, so the order must not be tidied up by type.
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mXOffset);
    AnimScriptReadFloat(Ar, mZOffset);
    AnimScriptReadFloat(Ar, mMovementSpeed);
    AnimScriptReadFloat(Ar, mAngleToMovePos);
    AnimScriptReadFloat(Ar, mAngleToMoveNeg);
    AnimScriptReadInt(Ar, mUseAngleToMove);
    AnimScriptReadInt(Ar, mSplineSection);
    AnimScriptReadInt(Ar, mAttachInZ);
    AnimScriptReadName(Ar, mBoneName);
    AnimScriptReadInt(Ar, mNumFramesInterp);
    AnimScriptReadName(Ar, mBoneZOverrideName);
}

// The movement settings first; then the section's nearest spline (by the horizontal distance to its
// midpoint, the first of equals), unless the wrestler is already on another one; then, given frames, the
// pull that brings the attach point (a bone, or the wrestler's location) onto the offset spline.
void ZQ_AnimScriptCmd_AttachPlayerToSpline::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    USkeletalMeshComponent* mesh = player->SkelComponent;
    const FName none = AnimScriptNoneName();
    // The settings from here down to the bone ids are written before a spline is looked for. They
    // stay in force even when one of the returns below ends the command without a spline.
    pawn->RestrictMovementToSpline = 1;
    pawn->MovementToSplineDampening = 0.1f;
    pawn->SplineMovementOffset.x = mXOffset;
    // The script's Z offset goes into y, because y is the height axis here; the target calculation
    // below multiplies it by the up vector.
    pawn->SplineMovementOffset.y = mZOffset;
    pawn->AttachToSplineInZ = uint8_t(mAttachInZ);
    // An id of -1 means no bone. The attach point is then the pawn's location, or for the second
    // id the height is left as it was.
    pawn->AttachToSplineBoneID = mBoneName == none ? -1 : mesh->MatchRefBone(mBoneName);
    pawn->AttachToSplineBoneZID = mBoneZOverrideName == none ? -1 : mesh->MatchRefBone(mBoneZOverrideName);

    // Tested on the full int before it is narrowed to a byte; a section of 256 would otherwise
    // wrap to 0 and pick a real list.
    if (mSplineSection < 0 || mSplineSection > 5) return;
    TArrayNoInit<UZQ_AnimationSpline*>* splines = pawn->InsideVolumes.SplinesOfType(uint8_t(mSplineSection));
    if (!splines || splines->Num() == 0) return;
    UZQ_AnimationSpline* chosen = nullptr;
    float best = 0.0f;
    for (int32_t i = 0; i < splines->Num(); ++i) {
        UZQ_AnimationSpline* spline = (*splines)(i);
        // Empty entries and entries without spline data are skipped, since both end points are
        // read next.
        if (!spline || !spline->Spline) continue;
        const FVector& s0 = spline->Spline->Points[0];
        const FVector& s1 = spline->Spline->Points[1];
        // The midpoint stands for the whole spline. Ends at (0, 0, 0) and (400, 0, 0) give (200,
        // 0, 0), so a pawn at (200, 90, 300) is 300 away. A long spline that passes close by can
        // therefore lose to a shorter one whose middle is nearer.
        const FVector mid((s0.x + s1.x) * 0.5f, (s0.y + s1.y) * 0.5f, (s0.z + s1.z) * 0.5f);
        const float distance = HorizontalDistance(pawn->Location, mid);
        // The test for no choice yet lets the first usable spline in; without it nothing could be
        // less than the starting best of 0.
        if (!chosen || distance < best) {
            chosen = spline;
            best = distance;
        }
    }
    if (!chosen) return;
    // Moving to another spline needs a detach first, which clears ClosestMovementSpline. Attaching
    // again to the same spline passes and refreshes the speed, the angles and the pull.
    if (pawn->ClosestMovementSpline && pawn->ClosestMovementSpline != chosen) return;

    pawn->m_Crosswire_ZPositionAdjustment = 0.0f;
    pawn->ClosestMovementSpline = chosen;
    pawn->SplineMovementSpeed = mMovementSpeed;
    pawn->SplineAngleToMovePos = mAngleToMovePos;
    pawn->SplineAngleToMoveNeg = mAngleToMoveNeg;
    pawn->RestrictControllerInputOnSpline = uint8_t(mUseAngleToMove);
    pawn->m_Crosswire_CachedZPosition = 0.0f;
    // With no frames the pawn is attached without a pull, and the tick count of an earlier pull is
    // cleared.
    if (mNumFramesInterp <= 0) {
        pawn->TicksToReachGameWorldPoint = 0;
        return;
    }

    s_hmodel* model = mesh->HModel;
    FVector A = pawn->AttachToSplineBoneID != -1 && model ? BonePosition(model, pawn->AttachToSplineBoneID) : pawn->Location;
    // Takes just the height from the second bone; x and z still come from the attach point found
    // above.
    if (pawn->AttachToSplineBoneZID != -1 && model) A.y = BonePosition(model, pawn->AttachToSplineBoneZID).y;
    float u = 0.0f;
    FVector T = chosen->ProjectAlternative(A, u);
    const FVector& offset = pawn->SplineMovementOffset;
    if (offset.x != 0.0f || offset.y != 0.0f) {
        // The direction is flattened before the cross product, so the sideways offset stays level
        // on a sloping spline. For a spline along +x the side vector is (0, 0, 1): an offset of
        // (20, 10) moves the target 20 along z and 10 up.
        FVector D = chosen->Spline->Points[1] - chosen->Spline->Points[0];
        D.y = 0.0f;
        D.Normalize(1e-8f);
        const FVector S = D.CrossProduct(FVector(0.0f, 1.0f, 0.0f));
        T = T + S * offset.x + FVector(0.0f, 1.0f, 0.0f) * offset.y;
    }
    FVector V = T - A;
    // Taken before V is normalized, because the length is lost afterwards. A gap of 60 units over
    // 12 frames gives a step of 5.
    const float step = V.Size() / float(mNumFramesInterp);
    pawn->v3GameWorldPointOffset = T;
    V.Normalize(1e-8f);
    // The unit direction times the step is the movement for one tick, so mNumFramesInterp ticks
    // cover the whole gap.
    pawn->v3InterpVel = V * step;
    pawn->TicksToReachGameWorldPoint = mNumFramesInterp;
    pawn->bInterpToGameWorldPoint = 1;
    pawn->ClosestGameWorldPoint = nullptr;
}

void ZQ_AnimScriptCmd_DetachPlayerToSpline::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    pawn->RestrictMovementToSpline = 0;
    // Clearing the spline is what lets a later attach command choose a different one. The offsets,
    // the speed and the values of a pull already set up are left as they are.
    pawn->ClosestMovementSpline = nullptr;
    pawn->m_Crosswire_ZPositionAdjustment = 0.0f;
}

void ZQ_AnimScriptCmd_InterpToTriggerVolumeSpline::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, FramesToInterpolate);
    AnimScriptReadInt(Ar, UseDesiredMove);
}

void ZQ_AnimScriptCmd_InterpToTriggerVolumeSpline::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* pawn = AnimScriptFindPawn(player);
    if (!pawn) return;
    // The three fields together form one request, so a later command replaces the earlier one.
    pawn->bInterpToTriggerSpline = 1;
    pawn->FramesToInterpToTriggerSpline = FramesToInterpolate;
    pawn->bUseDesiredMoveForSplineInterp = uint8_t(UseDesiredMove);
}
