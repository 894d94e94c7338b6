// The script player node's stand-in: its tick, jumps and script changes as the time line uses them.
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"

#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/GamePawn/GamePawn.h"

UZQ_AnimNodeScriptPlayer::UZQ_AnimNodeScriptPlayer() { AddClass(TClassBit<UZQ_AnimNodeScriptPlayer>::Bit); }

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
