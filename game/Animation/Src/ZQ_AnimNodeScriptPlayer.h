// The script player node and the animation nodes under it, as far as the script time line and its
// commands use them: the stand-in until the player node's own issue. The player owns all per-pawn
// playback state; scripts and commands are shared.
#pragma once

#include <cstdint>

#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/UnMiniCore/BaseClass.h"
#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnMath.h"

class AActor;
class ZQ_AnimScript;

class UAnimNode : public BaseClass {
public:
    UAnimNode() { AddClass(TClassBit<UAnimNode>::Bit); }
};

class UAnimNodeSequence : public UAnimNode {
public:
    UAnimNodeSequence() { AddClass(TClassBit<UAnimNodeSequence>::Bit); }
    float Rate = 1.0f;
    float CurrentTime = 0.0f;
};

class UZQ_AnimNodePlayAnimation : public UAnimNodeSequence {
public:
    UZQ_AnimNodePlayAnimation() { AddClass(TClassBit<UZQ_AnimNodePlayAnimation>::Bit); }
    int32_t bPlaying = 1;
};

struct FAnimBlendChild {
    UAnimNode* Anim;
};

class UAnimNodeBlendBase : public UAnimNode {
public:
    UAnimNodeBlendBase() { AddClass(TClassBit<UAnimNodeBlendBase>::Bit); }
    USkeletalMeshComponent* SkelComponent = nullptr;
    TArray<FAnimBlendChild> Children;
};

// The arming of else-if blocks is kept per player, so that two pawns passing one shared chain at
// different times do not disarm each other's branch.
struct FScriptSkipOffset {
    const void* Cmd;
    int32_t Offset;
};

class UZQ_AnimNodeScriptPlayer : public UAnimNodeBlendBase {
public:
    UZQ_AnimNodeScriptPlayer();

    // One tick: runs the script's time line with the tick's delta, which is zeroed when the time line
    // holds the animation.
    void Tick(float& deltaSeconds);
    // Jumps to a frame: the time, the command index and the played child follow at once.
    void SetFrame(float frame);
    // Plays newScript from its start; a null script is looked up by name.
    void SetScript(FName& ScriptName, int gotoScript, ZQ_AnimScript* newScript);

    ZQ_AnimScript* mScript = nullptr;
    float mCurrentTime = 0.0f;
    int32_t mCmdIndex = 0;
    int32_t mInterpMode = 0;
    int32_t mInterpQFrame = -1;
    int32_t mInterpQDuration = -1;
    uint8_t mInterpQTransitionCurveTypeID = 0;
    // Calls of SetScript with the jump flag set.
    int32_t mGotoScriptCount = 0;
    TArray<FScriptSkipOffset> mSkipOffsets;
};

// The offset this player holds for a command, -1 when it holds none.
int32_t ScriptPlayerGetSkipOffset(const UZQ_AnimNodeScriptPlayer* player, const void* cmd);
void ScriptPlayerSetSkipOffset(UZQ_AnimNodeScriptPlayer* player, const void* cmd, int32_t offset);

// The script player's names, interned at start-up in this order (FName_ApronWalk and FName_ApronIdle
// are the pawn's).
extern FName FName_IdleStance_01_Acrobat, FName_IdleStance_01_Brawler, FName_IdleStance_01_Grappler,
    FName_IdleStance_01_Striker, FName_IdleStance_01, FName_Disable, FName_AnimationFinishedTrigger,
    FName_GrabHipTossA2, FName_GrabHipTossA1, FName_PowerGrabNeckbreakerA, FName_RopeBounce,
    FName_IrishWhipRun, FName_TB_CLIMB_1, FName_TB_CLIMB_2, FName_ArmDrag, FName_ClimbToApron, FName_IrishRev,
    FName_NGrndRollLeftFaceup_Shared_01_copy, FName_GrndRollLeftFaceup_Shared_01,
    FName_NGrndRollRightFaceup_Shared_01_copy, FName_GrndRollRightFaceup_Shared_01;
void ZQ_AnimNodeScriptPlayerStaticInit();
