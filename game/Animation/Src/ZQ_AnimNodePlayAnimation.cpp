// The play-animation node: the script's public time mapped onto the sequence (start offset, scale,
// sub-ranges, reversal, wrap-around), the scaled step handed to the script clock, the blend-in timer,
// the end of the animation, and the position locator's root motion.
#include <cmath>

#include "engine/HAnim.h"
#include "engine/HModel.h"
#include "engine/HMatrix.h"
#include "engine/MathUtil.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMTrigger.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/GamePawn/GamePawn.h"

namespace {

// One sixtieth of a second. The blend timers advance by this on each tick, whatever DeltaSeconds
// is.
constexpr float kTick = 0.016666668f;
constexpr uint32_t kLocatorBone = 35;
constexpr uint32_t kMirroredFlag = 0x10000000u;

// The value of a named variable of the machine component; 0 when it is not there.
float VariableValue(UZQ_AnimationFSMComponent* Component, const FName& Name) {
    const FZQ_AnimFSMVariable* Variable = Component ? Component->FindVariable(Name, 0) : nullptr;
    return Variable ? Variable->FloatStorage[0] : 0.0f;
}

// The locator position a channel gives at a time; false for a channel that holds no position.
bool ReadLocator(s_hchannel* Channel, float Time, s_Vector3* Out) {
    // Only the three whole-vector types have a keyed form here; the per-axis types are read by
    // frame whatever the flag says.
    const bool Keyed = (Channel->flags & HCHANNEL_Is_Keyed) != 0;
    switch (Channel->type) {
        case ANIM_POS: Keyed ? ExtractFixed7KeyInterpToVector(Channel, Time, Out) : ExtractFixed7FrameInterpToVector(Channel, Time, Out); return true;
        case ANIM_TRANS: Keyed ? ExtractFixed12KeyInterpToVector(Channel, Time, Out) : ExtractFixed12FrameInterpToVector(Channel, Time, Out); return true;
        case ANIM_FPOS: Keyed ? ExtractFloatKeyInterpToVector(Channel, Time, Out) : ExtractFloatFrameInterpToVector(Channel, Time, Out); return true;
        case ANIM_POS_XYZ: ExtractFixed7FrameInterpToVectorXYZ(Channel, Time, Out); return true;
        case ANIM_POS_XY: ExtractFixed7FrameInterpToVectorXY(Channel, Time, Out); return true;
        case ANIM_POS_XZ: ExtractFixed7FrameInterpToVectorXZ(Channel, Time, Out); return true;
        case ANIM_POS_YZ: ExtractFixed7FrameInterpToVectorYZ(Channel, Time, Out); return true;
        case ANIM_POS_X: ExtractFixed7FrameInterpToVectorX(Channel, Time, Out); return true;
        case ANIM_POS_Y: ExtractFixed7FrameInterpToVectorY(Channel, Time, Out); return true;
        case ANIM_POS_Z: ExtractFixed7FrameInterpToVectorZ(Channel, Time, Out); return true;
        default: return false;
    }
}

// A position with its y and z exchanged, as the pawn keeps the locator offset.
FVector SwapYZ(float x, float y, float z) { return FVector(x, z, y); }

}  // namespace

// Holding both times to the sequence length keeps the length and time mapping inside the sequence.
// Without a mesh or a sequence the times stay as they were.
void UZQ_AnimNodePlayAnimation::InitAnim(USkeletalMeshComponent* meshComp, UAnimNodeBlendBase*) {
    SkelComponent = meshComp;
    if (meshComp && AnimSeq) {
        if (StartingTime > AnimSeq->SequenceLength) StartingTime = AnimSeq->SequenceLength;
        if (EndingTime > AnimSeq->SequenceLength) EndingTime = AnimSeq->SequenceLength;
    }
}

// The result is in public time, after all scaling. TickAnim and ConvertPublicTimeToInternalTime
// treat 0 as nothing to play.
float UZQ_AnimNodePlayAnimation::GetAnimationLength() {
    if (!AnimSeq || AnimSeq->SequenceLength == 0.0f || TimeScale <= 0.0f) return 0.0f;
    float End = EndingTime;
    // A start after the end means playback wraps: with a sequence of 10, start 8 and end 3, End
    // becomes 13 and the length 5.
    if (StartingTime > EndingTime) End = EndingTime + AnimSeq->SequenceLength;
    float Length = End - StartingTime;
    for (int32_t i = 0; i < TimeSubscales.Num(); ++i) {
        const FZQ_AnimationTimeSubscale& Sub = TimeSubscales(i);
        // Each sub-range is cut to the played part, then its plain length is swapped for its
        // scaled one. Playing 0 to 10 with 2 to 4 at scale 0.5 gives 10 - 2 + 4 = 12. A scale of
        // zero or less removes the range's time altogether.
        const float a = Sub.StartTime < StartingTime ? StartingTime : (Sub.StartTime > End ? End : Sub.StartTime);
        const float b = Sub.EndTime < StartingTime ? StartingTime : (Sub.EndTime > End ? End : Sub.EndTime);
        const float L = b - a;
        Length -= L;
        if (Sub.TimeScale > 0.0f) Length += L / Sub.TimeScale;
    }
    return Length / TimeScale;
}

float UZQ_AnimNodePlayAnimation::ConvertPublicTimeToInternalTime(float t) {
    if (!AnimSeq || AnimSeq->SequenceLength == 0.0f || TimeScale <= 0.0f) return 0.0f;
    // Reversal mirrors the public time, so public 0 lands on the end of the played part.
    if (ReverseAnimation) t = GetAnimationLength() - t;
    if (TimeSubscales.Num() == 0) {
        // With start 8, end 3, sequence length 10 and scale 1, a public time of 3 gives 11, which
        // wraps to 1.
        const float Internal = StartingTime + t * TimeScale;
        return StartingTime > EndingTime ? std::fmod(Internal, AnimSeq->SequenceLength) : Internal;
    }
    // r is the time still to spend, Offset the sequence time covered so far and Pos the place
    // reached. The walk only moves forward, so the sub-ranges must be in ascending order.
    float r = t * TimeScale, Offset = 0.0f, Pos = StartingTime;
    for (int32_t i = 0; i < TimeSubscales.Num(); ++i) {
        const FZQ_AnimationTimeSubscale& Sub = TimeSubscales(i);
        if (Sub.TimeScale <= 0.0f) return 0.0f;
        if (Sub.EndTime <= Pos) continue;
        if (Pos < Sub.StartTime) {
            const float Gap = Sub.StartTime - Pos;
            if (r < Gap) return StartingTime + Offset + r;
            Offset += Gap;
            Pos += Gap;
            r -= Gap;
        }
        // A start inside a sub-range counts only the rest of it. For a range 2 to 4 at scale 0.5
        // from start 0, a public time of 5 spends 2 on the gap, leaving 3 of the range's cost of
        // 4, and the result is 2 + 3 * 0.5 = 3.5.
        const float Length = Pos > Sub.StartTime ? Sub.EndTime - Pos : Sub.EndTime - Sub.StartTime;
        const float Cost = Length / Sub.TimeScale;
        if (r < Cost) return StartingTime + Offset + r * Sub.TimeScale;
        Offset += Length;
        Pos += Length;
        r -= Cost;
    }
    return StartingTime + Offset + r;
}

// PublicCurrentTime and CurrentTime are one position on two scales, so changes go through here to
// keep them in step. The output variable receives the public time.
void UZQ_AnimNodePlayAnimation::SetAnimationTime(float inTime) {
    PublicCurrentTime = inTime;
    CurrentTime = ConvertPublicTimeToInternalTime(inTime);
    if (!(AnimationTimeOutputVariableName == FName_NONE) && AnimFSM)
        AnimFSM->SetVariableFloat(AnimationTimeOutputVariableName, PublicCurrentTime);
}

void UZQ_AnimNodePlayAnimation::Restart() {
    float Start = 0.0f;
    if (!(StartingSkipTimeVariableName == FName_NONE) && AnimFSM) Start = VariableValue(AnimFSM, StartingSkipTimeVariableName);
    if (Start < 0.0f) Start = 0.0f;
    SetAnimationTime(Start);
    SetAnimationRate(1.0f);
    if (AnimationLengthVariableName == FName_NONE) {
        VariableRateModification = 1.0f;
    } else {
        const float Desired = VariableValue(AnimFSM, AnimationLengthVariableName);
        // This rate stretches the animation to the wanted length: a length of 3 with 1.5 wanted
        // gives 2, double speed. A wanted length of about zero, or a missing variable, gives 0 and
        // time stands still.
        VariableRateModification = Desired > 0.0001f ? GetAnimationLength() / Desired : 0.0f;
    }
    AnimationFinishedTriggerSent = 0;
    bPlaying = 1;
}

void UZQ_AnimNodePlayAnimation::ClearRootMotion() {
    AccumulatedTranslation = FVector(0.0f, 0.0f, 0.0f);
    AccumulatedRotation = FQuat(0.0f, 0.0f, 0.0f, 1.0f);
}

// The script player runs first, then the time moves, then the engine animations, the blend and the
// end are handled, and root motion is read last from the new time.
void UZQ_AnimNodePlayAnimation::TickAnim(float DeltaSeconds, float) {
    if (!bPlaying || !AnimSeq) {
        ClearRootMotion();
        return;
    }
    if (GetAnimationLength() == 0.0f) {
        ClearRootMotion();
        SetAnimationTime(0.0f);
        ScrubPosition = CurrentTime;
        return;
    }
    float RateVariable = 1.0f;
    if (AnimFSM && !(RateVariableName == FName_NONE)) RateVariable = VariableValue(AnimFSM, RateVariableName);
    // The game applies no time dilation, so its factor is 1.
    float Step = DeltaSeconds * AnimSeq->RateScale * Rate * SpeedRateModification * RateVariable * VariableRateModification;
    UZQ_AnimNodeScriptPlayer* Player =
        ParentNodes.Num() > 0 ? Cast<UZQ_AnimNodeScriptPlayer>(static_cast<UAnimNode*>(ParentNodes(0))) : nullptr;
    if (Player) {
        // The script player is given the signed step, but the node's own time then advances by its
        // size.
        Player->Tick(Step, this);
        if (Step < 0.0f) Step = -Step;
        // The player's tick was handed this node, so the sequence is tested again before it is
        // used.
        if (!AnimSeq) {
            ClearRootMotion();
            return;
        }
    }
    SetAnimationTime(PublicCurrentTime + Step);
    AGamePawn* Pawn = SkelComponent ? Cast<AGamePawn>(SkelComponent->Owner) : nullptr;
    if (HAnim && SkelComponent) {
        // The engine animations take the public time, not the mapped CurrentTime. The two height
        // variants are kept at the same time as the main animation.
        HAnim->time = PublicCurrentTime;
        if (ShortToTallAnimSeq) ShortToTallAnimSeq->time = PublicCurrentTime;
        if (TallToShortAnimSeq) TallToShortAnimSeq->time = PublicCurrentTime;
        if (Pawn) {
            s_hanim* Anims[3] = {HAnim, ShortToTallAnimSeq, TallToShortAnimSeq};
            // The main animation's timer decides for all three. With a blendTime of 0.2, three
            // ticks bring the timer to 0.05 and blendPercent to 0.25. Being inside this test also
            // keeps the division away from a zero blendTime.
            if (HAnim->blendTimer < HAnim->blendTime) {
                for (s_hanim* Anim : Anims)
                    if (Anim) Anim->blendTimer += kTick;
                if (HAnim->blendTimer > HAnim->blendTime)
                    for (s_hanim* Anim : Anims)
                        if (Anim) Anim->blendTimer = HAnim->blendTime;
                if (SkelComponent->HModel && SkelComponent->HModel->hmatrix)
                    SkelComponent->HModel->hmatrix->blendPercent = HAnim->blendTimer / HAnim->blendTime;
            }
            // This holds on every tick once the blend is complete, so FinishedBlendIn is called
            // repeatedly, not once.
            if (HAnim->blendTimer >= HAnim->blendTime && Pawn->ScriptPlayer) Pawn->ScriptPlayer->FinishedBlendIn();
            // Landing exactly on timeEnd is not yet the end. bPlaying was set on entry, so finding
            // it clear here means something called during this tick stopped the node.
            const bool PastEnd = HAnim->time > HAnim->timeEnd;
            if (PastEnd || !bPlaying) {
                if (PastEnd) {
                    // The overshoot is taken back on all three animations and on the node's own
                    // times, so the last pose is the one at timeEnd.
                    const float End = HAnim->timeEnd;
                    for (s_hanim* Anim : Anims)
                        if (Anim) Anim->time = End;
                    SetAnimationTime(End);
                }
                const AnimFSMState* State = Pawn->AnimFSM ? Pawn->AnimFSM->CurrentState : nullptr;
                // In the two apron states the state machine gets no finished trigger, though the
                // pawn is still told of the end below.
                const bool OnApron =
                    State && (State->InternalName == FName_ApronWalk || State->InternalName == FName_ApronIdle);
                if (!OnApron && Pawn->AnimFSM) {
                    // The trigger lives on the stack, so it is valid only while ProcessTrigger
                    // runs.
                    UZQ_AnimFSMTrigger Trigger;
                    Trigger.Init(nullptr, 35, 0);
                    Trigger.InternalName = FName_AnimationFinishedTrigger;
                    Pawn->AnimFSM->ProcessTrigger(&Trigger, -1.0f, Pawn);
                    Trigger.CleanUp();
                }
                Pawn->NativeOnAnimEnd(nullptr);
            }
        }
    }
    if (!UsePositionLocator) {
        ClearRootMotion();
        return;
    }
    if (!HAnim || !Pawn) return;
    // The main animation must go first: it overwrites AccumulatedTranslation, and the variants
    // then blend with what it left there.
    ExtractRootMotion(HAnim, Step, false);
    if (ShortToTallAnimSeq) ExtractRootMotion(ShortToTallAnimSeq, Step, true);
    if (TallToShortAnimSeq) ExtractRootMotion(TallToShortAnimSeq, Step, true);
}

// Callers must have checked that SkelComponent is owned by a pawn, as both are used here without a
// test. The movement runs from CurrentTime to CurrentTime + Step, and TickAnim has already
// advanced CurrentTime by then.
void UZQ_AnimNodePlayAnimation::ExtractRootMotion(s_hanim* Anim, float Step, bool Variant) {
    AGamePawn* Pawn = Cast<AGamePawn>(SkelComponent->Owner);
    s_hmodel* Model = SkelComponent->HModel;
    for (s_hchannel* Channel = Anim->channels; Channel; Channel = Channel->next) {
        if (Channel->boneId != kLocatorBone) continue;
        s_Vector3 A = {0.0f, 0.0f, 0.0f, 0.0f}, B = {0.0f, 0.0f, 0.0f, 0.0f};
        // Channels of the locator bone that hold no position are skipped. The second read uses the
        // same channel type, so its result needs no test.
        if (!ReadLocator(Channel, CurrentTime, &A)) continue;
        ReadLocator(Channel, CurrentTime + Step, &B);
        // Both positions are mirrored before they are subtracted, so the movement comes out
        // mirrored too.
        if ((Anim->sysFlags & kMirroredFlag) && Model) {
            MirrorPositionLocator(&A, Model);
            MirrorPositionLocator(&B, Model);
        }
        const s_Vector3 Delta = {B.x - A.x, B.y - A.y, B.z - A.z, 0.0f};
        // Only exportTransWorldSpace is turned by the root bone's matrix; the accumulated
        // translation below uses the unturned Delta.
        const s_Matrix4* Root = Model ? HModelGetBoneMatrix(Model, 0) : nullptr;
        if (Root)
            Matrix4RotPoints(Root, &Anim->exportTransWorldSpace, &Delta, 1);
        else
            Anim->exportTransWorldSpace = Delta;
        if (!Variant) {
            AccumulatedTranslation = FVector(Delta.x, Delta.y, Delta.z);
            Pawn->PositionLocatorOffset = SwapYZ(A.x, A.y, A.z);
        } else {
            // The variant is weighted by alpha0, or by alpha2 when alpha0 is not positive, and the
            // earlier result by alpha1. With weights 0.25 and 0.75, myScale 1, a variant movement
            // of 4 and an earlier 2 give 1 + 1.5 = 2.5.
            const float w = alpha0 > 0.0f ? alpha0 : alpha2;
            AccumulatedTranslation = FVector((Delta.x * w + AccumulatedTranslation.x * alpha1) * myScale,
                                             (Delta.y * w + AccumulatedTranslation.y * alpha1) * myScale,
                                             (Delta.z * w + AccumulatedTranslation.z * alpha1) * myScale);
            Pawn->PositionLocatorOffset =
                SwapYZ(A.x * w + B.x * alpha1, A.y * w + B.y * alpha1, A.z * w + B.z * alpha1);
        }
    }
}

// Rebuilds the locator's matrix around pos, carries it through the root bone, mirrors both
// matrices and expresses the locator relative to the mirrored root again. The translation of that
// result replaces pos.
void MirrorPositionLocator(s_Vector3* pos, s_hmodel* hmodel) {
    s_hmatrix* Bones = hmodel ? hmodel->hmatrix : nullptr;
    // A skeleton of 35 bones or fewer has no locator bone, and pos is left as it is.
    if (!Bones || Bones->numBones <= int16_t(kLocatorBone)) return;
    const s_hmatrix_bone& Root = Bones->boneList[0];
    const s_hmatrix_bone& Locator = Bones->boneList[kLocatorBone];
    s_QuatCoordSys Sys;
    Matrix4ToQuatCoordSys(&Sys, Root.baseLocalMatrix);
    // Scale is reset to one on both bones so that it cannot stretch the position.
    Sys.scale = s_Vector3{1.0f, 1.0f, 1.0f, 0.0f};
    s_Matrix4 P;
    QuatCoordSysToMatrix4(&P, &Sys);
    Matrix4ToQuatCoordSys(&Sys, Locator.baseLocalMatrix);
    // The locator keeps its rotation from baseLocalMatrix, while its translation becomes the
    // position being mirrored.
    Sys.trans = *pos;
    Sys.scale = s_Vector3{1.0f, 1.0f, 1.0f, 0.0f};
    s_Matrix4 C;
    QuatCoordSysToMatrix4(&C, &Sys);
    s_Matrix4 W;
    Matrix4MultMatrix4x4(&W, &C, &P);
    auto FlipAxis = [&](uint32_t Bone) {
        // A missing mirror table and an axis of 0 both fall back to 4.
        const int32_t Axis = Bones->skelMirrorTable ? Bones->skelMirrorTable[Bone].BoneFlipAxis : 0;
        return Axis == 0 ? 4 : Axis;
    };
    // The mirror reads from copies, so its source and destination are separate matrices.
    const s_Matrix4 P0 = P, W0 = W;
    Matrix4Mirror(&P, &P0, 1, FlipAxis(0));
    Matrix4Mirror(&W, &W0, 1, FlipAxis(kLocatorBone));
    s_Matrix4 Inverse, Relative;
    // If the mirrored root has no inverse, pos stays unmirrored.
    if (!Matrix4AffineInverse(&Inverse, &P)) return;
    Matrix4MultMatrix4x4(&Relative, &W, &Inverse);
    Matrix4ToQuatCoordSys(&Sys, &Relative);
    *pos = Sys.trans;
}
