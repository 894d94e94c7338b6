// The base of the game's AI action nodes: it reaches the game's AI controller that runs it. And the
// small actions an AI state can take: play a mini-game, change or apply the AI's difficulty, raise an AI
// named trigger, stop running, refresh the ring status, look briefly at the nearest opponent, or act as
// if a button were held.
#pragma once

#include <cstdint>

#include "game/AI/Src/GameAIController.h"
#include "game/AI/Src/ZQ_AIStateLogic.h"
#include "game/FSM/Src/ZQ_FSMScriptContext.h"
#include "game/UnMiniCore/UnFName.h"

class FZQ_RecordReader;

class UGameAIStateLogic : public UZQ_AIStateLogic {
public:
    ~UGameAIStateLogic() override {}
    AGameAIController* GetAIController(UZQ_AIFSMScriptContext* Context) {
        return static_cast<AGameAIController*>(UZQ_AIStateLogic::GetAIController(Context));
    }
    AGameAIController* GetAIController(UZQ_FSMScriptContext* Context) {
        return static_cast<AGameAIController*>(UZQ_AIStateLogic::GetAIController(Context));
    }
};

// The controller whose AI instance runs in the context, and the wrestler it plays; null without one.
AGameAIController* GameAIControllerOf(LogicScriptContext* Context);
AGamePawn* GameAIPawnOf(AGameAIController* Controller);

// The loader's builder of an action class: the object with its fields read.
template <class Action>
UZQ_StateLogic* ZQ_AIBuildStateAction(FZQ_RecordReader& Reader) {
    Action* L = new Action;
    L->ReadFields(Reader);
    return L;
}

// The controller's difficulty level as a share of its difficulty values.
float GetDifficultyScalar(AGameAIController& Controller);

// Sets the time between two stick shakes, drawn between the slowest and the fastest rate.
class UGameAIStateLogic_PlayShakeStickMinigame : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    void ReadFields(FZQ_RecordReader& Reader);
    int32_t NumShakesPerSecMin = 0;
    int32_t NumShakesPerSecMax = 0;
};

class UGameAIStateLogic_PlayBouncingBarMinigame : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    void ReadFields(FZQ_RecordReader& Reader);
    float DelayMin = 0.0f;
    float DelayMax = 0.0f;
    float AttemptPercentage = 0.0f;
    float InitDelay = 0.0f;
};

// Recomputes an overridden out-of-ring flag once.
class UGameAIStateLogic_ResetRingStatus : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    void ReadFields(FZQ_RecordReader& Reader);
};

class UGameAIStateLogic_PlaySimonSaysMinigame : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    void ReadFields(FZQ_RecordReader& Reader);
    float DelayMin = 0.0f;
    float DelayMax = 0.0f;
    float ButtonSuccessPercentage = 0.0f;
    float InitDelay = 0.0f;
};

class UGameAIStateLogic_BrieflyTargetNearestOpponent : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    void ReadFields(FZQ_RecordReader& Reader);
    float TimeToOverride = 0.0f;
};

// Moves the difficulty level by Delta when the result stays within 0 to 2.
class UGameAIStateLogic_ChangeGameDifficulty : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    void ReadFields(FZQ_RecordReader& Reader);
    int32_t Delta = 0;
};

// Writes Min + the difficulty share × (Max − Min) into Variable.
class UGameAIStateLogic_ScaleForDifficulty : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t UseVariableMin = 0;
    uint8_t UseVariableMax = 0;
    FZQ_FSMVariable DifficultyVarMin;
    FZQ_FSMVariable DifficultyVarMax;
    float Min = 0.0f;
    float Max = 0.0f;
    FZQ_FSMVariable Variable;
};

// Offers "STOPRUNTRIGGER" to the wrestler's animation state machine. Runs no children.
class UGameAIStateLogic_StopRunning : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    void ReadFields(FZQ_RecordReader& Reader);
};

class UGameAIStateLogic_StopPlayingShakeStickMinigame : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    void ReadFields(FZQ_RecordReader& Reader);
};

// 0 holds block, 1 releases the held block (in the controller only), 2 and 3 press the toward/away and
// the left/right buttons. Runs no children.
class UGameAIStateLogic_EmulateControllerInput : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    void ReadFields(FZQ_RecordReader& Reader);
    uint8_t EmulatedInput = 0;
};

// Raises an AI named trigger for the wrestler's player slot. Runs no children.
class UGameAIStateLogic_AINamedTrigger : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    void ReadFields(FZQ_RecordReader& Reader);
    FName AITriggerName = FName_NONE;
    float triggerLifetime = 0.0f;
};
