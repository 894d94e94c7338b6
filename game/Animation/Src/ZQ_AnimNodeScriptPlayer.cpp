// The script player node: the root of a pawn's animation tree. It runs its script's time line and
// advances its play-animation child in sub-steps of at most one 1/60 s tick.
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"

#include "game/Animation/Src/ZQ_AnimScript.h"
#include "engine/HAnim.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/Animation/Src/ZQ_AnimScriptCommands.h"
#include "game/GamePawn/GamePawn.h"

namespace {
constexpr float TICK_SECONDS = 0.016666668f;
constexpr float MAX_FRAME_SECONDS = 2.0f;
constexpr float ZERO_TIME = 0.00001f;

// a x b.
FQuat QuatProduct(const FQuat& a, const FQuat& b) {
    return FQuat(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                 a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}
}  // namespace

UZQ_AnimNodeScriptPlayer::UZQ_AnimNodeScriptPlayer() {
    AddClass(TClassBit<UZQ_AnimNodeScriptPlayer>::Bit);
    mInterpScriptCommands.Empty(4);
    FAnimBlendChild* Child = new (Children) FAnimBlendChild();
    Child->Name = FName_NONE;
    Child->Anim = new UZQ_AnimNodePlayAnimation();
    // The blend list needs one target weight per child.
    new (TargetWeight) float(0.0f);
}

void UZQ_AnimNodeScriptPlayer::SetActiveChild(int ChildIndex, float BlendTime) {
    QOR_ASSERT(Children.Num() == TargetWeight.Num(), "Children.Num() == TargetWeight.Num()", "ZQ_AnimNodeScriptPlayer",
               __LINE__);
    if (ChildIndex < 0 || ChildIndex >= Children.Num()) ChildIndex = 0;
    for (int32_t i = 0; i < Children.Num(); ++i) {
        TargetWeight(i) = i == ChildIndex ? 1.0f : 0.0f;
        if (BlendTime == 0.0f) Children(i).Weight = TargetWeight(i);
    }
    BlendTimeToGo = BlendTime;
    ActiveChildIndex = ChildIndex;
    // Playing the active sequence from here belongs to the sequence node, which has no play call yet.
}

float UZQ_AnimNodeScriptPlayer::GetChildWeightTotal() const {
    float Total = 0.0f;
    for (int32_t i = 0; i < Children.Num(); ++i) Total += Children(i).Weight;
    return Total;
}

void UZQ_AnimNodeScriptPlayer::RemoveChildAnimPlayer(int index) {
    if (index >= Children.Num()) return;
    delete Children(index).Anim;
    Children(index).Anim = nullptr;
    Children.Remove(index);
    TargetWeight.Remove(index);
}

void UZQ_AnimNodeScriptPlayer::FinishedBlendIn() {
    if (mScript && (mInterpMode == 1 || mInterpMode == 3)) mInterpMode = 2;
}

int UZQ_AnimNodeScriptPlayer::IsThisCommandAnInterpCommand(void* cmd) const {
    for (int32_t i = 0; i < mInterpScriptCommands.Num(); ++i)
        if (mInterpScriptCommands(i) == cmd) return 1;
    return 0;
}

void UZQ_AnimNodeScriptPlayer::AddInterpScriptCommand(void* cmd) {
    if (!IsThisCommandAnInterpCommand(cmd)) new (mInterpScriptCommands) void*(cmd);
}

void UZQ_AnimNodeScriptPlayer::RunInterpScriptCommands() {
    if (Children.Num() == 0) return;
    UZQ_AnimNodePlayAnimation* Child = Cast<UZQ_AnimNodePlayAnimation>(Children(0).Anim);
    if (Child == nullptr) return;
    int32_t BlendTick = 0;
    if (Child->HAnim && Child->HAnim->blendTime > 0.0f && mLastTransitionDuration > 0.0f)
        BlendTick = MathTableIndex(60.0f * mLastTransitionDuration * Child->HAnim->blendTimer / Child->HAnim->blendTime);
    for (int32_t i = 0; i < mInterpScriptCommands.Num(); ++i) {
        ZQ_AnimScriptCmd* Cmd = static_cast<ZQ_AnimScriptCmd*>(mInterpScriptCommands(i));
        if (Cmd->GetInterpTickToStartCommand() != BlendTick) continue;
        Cmd->Run(this);
        if (i == mInterpScriptCommands.Num() - 1) {
            mInterpScriptCommands.Empty();
            return;
        }
    }
}

void UZQ_AnimNodeScriptPlayer::TickAnim(float DeltaSeconds, float TotalWeight) {
    if (!mScript) return;
    float TimeLeft = DeltaSeconds > MAX_FRAME_SECONDS ? MAX_FRAME_SECONDS : DeltaSeconds;
    FVector Translation[2] = {FVector(0.0f, 0.0f, 0.0f), FVector(0.0f, 0.0f, 0.0f)};
    FQuat Rotation[2] = {FQuat(0.0f, 0.0f, 0.0f, 1.0f), FQuat(0.0f, 0.0f, 0.0f, 1.0f)};
    while (TimeLeft > ZERO_TIME) {
        if (BlendTimeToGo <= ZERO_TIME && mInterpMode == 3 && SkelComponent)
            if (AZQ_Pawn* Pawn = Cast<AZQ_Pawn>(SkelComponent->Owner)) Pawn->AimGridLookingForOtherAnimComplete = 0;
        switch (mInterpMode) {
            case 3:
                TimeLeft = 0.0f;
                break;
            case 1:
                TimeLeft = 0.0f;
                RunInterpScriptCommands();
                break;
            case 2: {
                TimeLeft = 0.0f;
                mInterpMode = 0;
                int Index = 0, IsQueued = 0;
                if (ZQ_AnimScriptCmd_Interpolate* Interp = mScript->GetInterpolateCmd(Index, IsQueued)) {
                    mCmdIndex = mScript->FindCmdIndexAtFrame(Interp->mFrame);
                    if (mCmdIndex <= Index) mCmdIndex = Index + 1;
                }
                break;
            }
            default:
                break;
        }
        const float Step = TimeLeft < TICK_SECONDS ? TimeLeft : TICK_SECONDS;
        const int32_t Tag = SkelComponent ? SkelComponent->TickTag : 0;
        for (int32_t i = 0; i < Children.Num(); ++i)
            if (Children(i).Anim) Children(i).Anim->NodeTickTag = Tag == 0 ? 1 : 0;
        NodeTickTag = Tag;
        UAnimNodeBlendList::TickAnim(Step, TotalWeight);
        for (int32_t Slot = 0; Slot < 2 && Slot < Children.Num(); ++Slot)
            if (UZQ_AnimNodePlayAnimation* Child = Cast<UZQ_AnimNodePlayAnimation>(Children(Slot).Anim)) {
                Translation[Slot] = FVector(Translation[Slot].x + Child->AccumulatedTranslation.x,
                                            Translation[Slot].y + Child->AccumulatedTranslation.y,
                                            Translation[Slot].z + Child->AccumulatedTranslation.z);
                Rotation[Slot] = QuatProduct(Rotation[Slot], Child->AccumulatedRotation);
            }
        TimeLeft -= TICK_SECONDS;
    }
    for (int32_t Slot = 0; Slot < 2 && Slot < Children.Num(); ++Slot)
        if (UZQ_AnimNodePlayAnimation* Child = Cast<UZQ_AnimNodePlayAnimation>(Children(Slot).Anim)) {
            Child->AccumulatedTranslation = Translation[Slot];
            Child->AccumulatedRotation = Rotation[Slot];
        }
}

void UZQ_AnimNodeScriptPlayer::Tick(float& deltaSeconds) {
    if (!mScript) return;
    if (mInterpMode == 3 || mInterpMode == 4) deltaSeconds = 0.0f;
    mCurrentTime += deltaSeconds;
    float time = mCurrentTime;
    if (mScript->Run(this, time, deltaSeconds)) deltaSeconds = 0.0f;
}

void UZQ_AnimNodeScriptPlayer::SetFrame(float frame) {
    mCurrentTime = frame / 60.0f;
    if (mScript) mCmdIndex = mScript->FindCmdIndexAtFrame(frame);
    if (Children.Num() > 0)
        if (UAnimNodeSequence* seq = Cast<UAnimNodeSequence>(Children(0).Anim)) seq->CurrentTime = mCurrentTime;
}

void UZQ_AnimNodeScriptPlayer::SetScript(FName& ScriptName, int gotoScript, ZQ_AnimScript* newScript) {
    if (!newScript) newScript = FindAnimScript(ScriptName);
    mScript = newScript;
    mCurrentTime = 0.0f;
    mCmdIndex = 0;
    mInterpMode = 0;
    if (gotoScript) ++mGotoScriptCount;
}

int32_t ScriptPlayerGetSkipOffset(const UZQ_AnimNodeScriptPlayer* player, const void* cmd) {
    for (int32_t i = 0; i < player->mSkipOffsets.Num(); ++i)
        if (player->mSkipOffsets(i).Cmd == cmd) return player->mSkipOffsets(i).Offset;
    return -1;
}

void ScriptPlayerSetSkipOffset(UZQ_AnimNodeScriptPlayer* player, const void* cmd, int32_t offset) {
    for (int32_t i = 0; i < player->mSkipOffsets.Num(); ++i)
        if (player->mSkipOffsets(i).Cmd == cmd) {
            player->mSkipOffsets(i).Offset = offset;
            return;
        }
    new (player->mSkipOffsets) FScriptSkipOffset{cmd, offset};
}

FName FName_IdleStance_01_Acrobat, FName_IdleStance_01_Brawler, FName_IdleStance_01_Grappler, FName_IdleStance_01_Striker,
    FName_IdleStance_01, FName_Disable, FName_AnimationFinishedTrigger, FName_GrabHipTossA2, FName_GrabHipTossA1, FName_PowerGrabNeckbreakerA, FName_RopeBounce, FName_IrishWhipRun,
    FName_TB_CLIMB_1, FName_TB_CLIMB_2, FName_ArmDrag, FName_ClimbToApron, FName_IrishRev,
    FName_NGrndRollLeftFaceup_Shared_01_copy, FName_GrndRollLeftFaceup_Shared_01,
    FName_NGrndRollRightFaceup_Shared_01_copy, FName_GrndRollRightFaceup_Shared_01;

void ZQ_AnimNodeScriptPlayerStaticInit() {
    const struct {
        FName* name;
        const char* text;
    } names[] = {
        {&FName_IdleStance_01_Acrobat, "IdleStance_01_Acrobat"},
        {&FName_IdleStance_01_Brawler, "IdleStance_01_Brawler"},
        {&FName_IdleStance_01_Grappler, "IdleStance_01_Grappler"},
        {&FName_IdleStance_01_Striker, "IdleStance_01_Striker"},
        {&FName_IdleStance_01, "IdleStance_01"},
        {&FName_Disable, "Disable"},
        {&FName_AnimationFinishedTrigger, "AnimationFinishedTrigger"},
        {&FName_ApronWalk, "ApronWalk"},
        {&FName_ApronIdle, "ApronIdle"},
        {&FName_GrabHipTossA2, "GrabHipToss_A_Shared_02"},
        {&FName_GrabHipTossA1, "GrabHipToss_A_Shared_01"},
        {&FName_PowerGrabNeckbreakerA, "PowerGrabNeckBreaker_A_Shared_01"},
        {&FName_RopeBounce, "RopeBounce_Shared_02"},
        {&FName_IrishWhipRun, "RunFwd_Shared_01"},
        {&FName_TB_CLIMB_1, "TBCLIMB_CLIMBING_SHARED_02"},
        {&FName_TB_CLIMB_2, "TBClimb_In_SHARED_02"},
        {&FName_ArmDrag, "GrabArmDrag_A_Shared_01"},
        {&FName_ClimbToApron, "RingClimbThruRopes_Shared_01"},
        {&FName_IrishRev, "GrabIrishWhip_Reversal_A_01"},
        {&FName_NGrndRollLeftFaceup_Shared_01_copy, "!GrndRollLeftFaceup_Shared_01_copy"},
        {&FName_GrndRollLeftFaceup_Shared_01, "GrndRollLeftFaceup_Shared_01"},
        {&FName_NGrndRollRightFaceup_Shared_01_copy, "!GrndRollRightFaceup_Shared_01_copy"},
        {&FName_GrndRollRightFaceup_Shared_01, "GrndRollRightFaceup_Shared_01"},
    };
    for (const auto& n : names) *n.name = FName(n.text);
}
