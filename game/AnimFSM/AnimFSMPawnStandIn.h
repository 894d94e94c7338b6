// Stand-ins for what the animation state machine needs of the wrestler pawn, its AI controller, its
// script player and the animation scripts, until those land: the pawn carries only the fields the
// machine reads and writes, SetAnimScript records what it is handed, and FindAnimScript finds nothing.
#pragma once

#include <cstdint>

#include "game/GameGame/GameCustomFlagManager.h"
#include "game/UnMiniCore/UnFName.h"

class AnimFSMMachineInstance;
class ZQ_AnimScript;

class APawn {
public:
    virtual ~APawn() {}
};

// The AI controller: the names of its breakout states.
class AGameAIController {
public:
    virtual ~AGameAIController() {}
    virtual int InBreakOutState(FName StateName);
    FName BreakOutStates[4] = {FName_NONE, FName_NONE, FName_NONE, FName_NONE};
};

// The script player node: the blend time of the last script hand-over.
struct UZQ_AnimNodeScriptPlayer {
    float mLastTransitionDuration = 0.0f;
};

class AGamePawn : public APawn {
public:
    AGamePawn();
    ~AGamePawn() override;

    // Starts the named script on the pawn's script player ("Disable" switches it off).
    void SetAnimScript(FName Name, ZQ_AnimScript* Script);
    // Clears the per-state custom flags (the resettable list).
    void OnChangeState();
    void SetStickEnabled(int bEnabled) { bStickEnabled = uint8_t(bEnabled); }

    uint8_t PlayerNumber = 0;
    uint32_t templateStyle = 0;
    uint32_t templateCharType = 0;
    uint32_t templateCAP = 0;
    AnimFSMMachineInstance* AnimFSM = nullptr;
    AGameAIController* Controller = nullptr;
    AGamePawn* QueuedPuppetSlave = nullptr;
    UZQ_AnimNodeScriptPlayer* ScriptPlayer = nullptr;
    FGamePawnCustomFlags StateCustomFlags;

    uint8_t CharCollisionType = 0;
    uint8_t CurrentReactionState = 0;
    uint8_t CombatType = 0;
    uint8_t AttackCategory = 0;
    uint8_t bStickEnabled = 1;
    uint8_t bIsBlocking = 0;
    uint8_t UsePositionLocator = 1;
    uint8_t BlockingVolumeReset = 0;
    uint8_t ropeCollisionCylinderUpperBody = 0;
    uint8_t enableTwoCylinderMode = 0;
    uint32_t WhenBroadphaseLastGrew = 1;
    float broadPhaseWidthScale = 1.0f;
    float broadPhaseHeightScale = 1.0f;
    float GroundWidthScale = 2.0f;
    float GroundLengthScale = 0.5f;
    int32_t ScaleOffsetInterpCurrent = 0;
    int32_t ScaleOffsetInterpTotal = 0;
    int32_t ScaleOffsetInterpDelta = 0;
    float blendPopCorrectionTime = 0.0f;
    float blendPopCorrectionTimer = 0.0f;
    bool blendPopCorrection = false;

    // What SetAnimScript was last handed, and how often.
    FName LastAnimScriptName = FName_NONE;
    ZQ_AnimScript* LastAnimScript = nullptr;
    int32_t AnimScriptCalls = 0;
};

// The script of that name, or null (none are loaded yet).
ZQ_AnimScript* FindAnimScript(FName Name);
