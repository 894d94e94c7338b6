// The script player node's stand-in: its tick, jumps and script changes as the time line uses them.
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"

#include "game/Animation/Src/ZQ_AnimScript.h"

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
