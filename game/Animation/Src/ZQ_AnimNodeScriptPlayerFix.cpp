// The position-locator rotation fix of the script player.
#include <cmath>

#include "AnimScriptCmdTables.h"
#include "engine/HAnim.h"
#include "engine/HModel.h"
#include "engine/MathUtil.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/GamePawn/GamePawn.h"

namespace {

constexpr uint32_t HIPS_BONE = 1;
constexpr uint32_t POSITION_LOCATOR_BONE = 35;
constexpr float DEGREES_PER_RADIAN = 57.29578f;

// Animations named here get no fix. The caller returns before it clears m_FixPositionLocator, so
// for them the flag stays as SetPendingAnim left it.
bool IsSkipped(const FName& Anim) {
    const FName* Skip[] = {&FName_PowerGrabNeckbreakerA, &FName_GrabHipTossA1, &FName_GrabHipTossA2,
                           &FName_RopeBounce,             &FName_TB_CLIMB_1,   &FName_TB_CLIMB_2,
                           &FName_ClimbToApron,           &FName_ArmDrag,      &FName_IrishRev};
    for (const FName* Name : Skip)
        if (*Name == Anim) return true;
    return false;
}

// Dropping z before normalising leaves only the heading, so the dot product of two such vectors is
// the cosine of the turn about the vertical axis.
s_Vector3 FlatUnit(const s_Vector3& v) {
    s_Vector3 Flat = {v.x, v.y, 0.0f, 0.0f};
    Vect3Normal(&Flat, &Flat);
    return Flat;
}

}  // namespace

void UZQ_AnimNodeScriptPlayer::FixPositionLocatorRotation() {
    if (mScript == nullptr || IsSkipped(mScript->mAnimName)) return;
    if (!m_FixPositionLocator || Children.Num() == 0) return;
    UZQ_AnimNodePlayAnimation* Child = Cast<UZQ_AnimNodePlayAnimation>(Children(0).Anim);
    if (Child == nullptr) return;
    // Cleared before the walk, so one animation start gets one attempt even when the walk returns
    // early.
    m_FixPositionLocator = 0;
    if (SkelComponent && SkelComponent->HModel) HModelUpdateAnim(SkelComponent->HModel);

    // Anchored in XY at frame 0: the first enabled anchor command at frame 0 is an AnchorXY.
    int AnchoredXY = 0;
    // Only the leading run of entries at time 0 is scanned. An enabled AnchorZ met first ends the
    // search with AnchoredXY at 0, even if an AnchorXY follows it.
    for (int32_t i = 0; i < mScript->mList.Num() && i < mScript->mListTime.Num() && mScript->mListTime(i) == 0; ++i) {
        ZQ_AnimScriptCmd* Cmd = mScript->mList(i);
        if (!Cmd->mEnabled) continue;
        if (Cmd->GetTag() == ZQ_AnimScriptCmd_AnchorXY::Tag) {
            AnchoredXY = 1;
            break;
        }
        if (Cmd->GetTag() == ZQ_AnimScriptCmd_AnchorZ::Tag) break;
    }

    // Shared by the three walks: a hips rotation channel found in the main animation still serves
    // a size variant that has none of its own.
    s_hchannel* Hip = nullptr;
    FixPositionLocatorWalk(Child->HAnim, AnchoredXY, &Hip);
    if (Child->ShortToTallAnimSeq) FixPositionLocatorWalk(Child->ShortToTallAnimSeq, AnchoredXY, &Hip);
    if (Child->TallToShortAnimSeq) FixPositionLocatorWalk(Child->TallToShortAnimSeq, AnchoredXY, &Hip);
}

// Depends on channel order: the hips' rotation must have been met, here or in an earlier walk,
// before the locator's channel. The first locator rotation channel ends the walk on every path.
void UZQ_AnimNodeScriptPlayer::FixPositionLocatorWalk(s_hanim* Anim, int AnchoredXY, s_hchannel** Hip) {
    if (Anim == nullptr) return;
    for (s_hchannel* Ch = Anim->channels; Ch; Ch = Ch->next) {
        if (Ch->boneId == HIPS_BONE) {
            if (Ch->type == ANIM_QUAT || Ch->type == ANIM_QUAT32 || Ch->type == ANIM_FQUAT) {
                *Hip = Ch;
            } else if (Ch->type == ANIM_FPOS || Ch->type == ANIM_TRANS ||
                       (Ch->type >= ANIM_POS_XYZ && Ch->type <= ANIM_POS_Z) || (Ch->type == ANIM_POS && AnchoredXY)) {
                // Blending from the current x and y leaves no horizontal slide during the blend,
                // while z still blends from its old value.
                Ch->blend.trans.x = Ch->currentData.x;
                Ch->blend.trans.y = Ch->currentData.y;
            }
            continue;
        }
        if (Ch->boneId != POSITION_LOCATOR_BONE || (Ch->type != ANIM_QUAT && Ch->type != ANIM_QUAT32)) continue;

        s_CoordSys3 Old, New;
        Matrix4ToCoordSys3(&Old, &mLastAnimExportMatrix);
        const s_Quaternion Current = {Ch->currentData.x, Ch->currentData.y, Ch->currentData.z, Ch->currentData.w};
        s_Matrix4 CurrentMatrix = IDMatrix4;
        QuatToMatrix4(&CurrentMatrix, &Current);
        Matrix4ToCoordSys3(&New, &CurrentMatrix);
        const s_Vector3 OldFlat = FlatUnit(Old.right), NewFlat = FlatUnit(New.right);
        float Dot = NewFlat.x * OldFlat.x + NewFlat.y * OldFlat.y;
        // Rounding can push the product slightly past 1, where acos would return NaN.
        Dot = Dot < -1.0f ? -1.0f : (Dot > 1.0f ? 1.0f : Dot);
        float Angle = std::acos(Dot);
        if (std::fabs(Angle) <= 0.01f) return;
        // Without the hips' rotation channel there is no blend-from pose to turn: no fix.
        if (*Hip == nullptr) return;
        const s_QuatCoordSys& From = (*Hip)->blend;
        const s_Vector4& Now = (*Hip)->currentData;
        // The absolute value is needed because q and -q are the same rotation. For unit
        // quaternions 0.9 means about 52 degrees apart; hips closer than that are left alone.
        if (std::fabs(From.quat.x * Now.x + From.quat.y * Now.y + From.quat.z * Now.z + From.quat.w * Now.w) >= 0.9f)
            return;
        s_Vector3 Cross;
        Vect3Cross(&Cross, &Old.right, &New.right);
        AGamePawn* Pawn = SkelComponent ? Cast<AGamePawn>(SkelComponent->Owner) : nullptr;
        const float Degrees = Angle * DEGREES_PER_RADIAN;
        // The pawn and the hips turn in opposite senses. With an angle of 0.5 and a positive
        // Cross.z, the pawn turns by -28.6 degrees and the hips' blend-from pose by +0.5 radians;
        // a negative Cross.z swaps both signs.
        const float Turn = Cross.z < 0.0f ? Degrees : -Degrees;
        if (Cross.z < 0.0f) Angle = -Angle;
        if (Pawn) {
            Pawn->Rotation.Yaw = FRotator::AddAngles(Pawn->Rotation.Yaw, Turn);
            // The desired yaw takes the same turn, otherwise the difference between the two yaws
            // would change.
            Pawn->ZQ_DesiredRotation.Yaw = FRotator::AddAngles(Pawn->ZQ_DesiredRotation.Yaw, Turn);
        }
        s_Matrix4 HipMatrix = IDMatrix4, Vertical = IDMatrix4, Turned;
        QuatToMatrix4(&HipMatrix, &(*Hip)->blend.quat);
        Matrix4RotateZ(&Vertical, Angle);
        Matrix4MultMatrix3x3(&Turned, &HipMatrix, &Vertical);
        Matrix4ToQuat(&(*Hip)->blend.quat, &Turned);
        return;
    }
}
