// The AI's small state actions.
#include "game/AI/Src/GameAIStateLogic.h"

#include "engine/NGC/NGC_Debug.h"
#include "game/AI/Src/AINamedTriggersManager.h"
#include "game/AI/Src/GameAIMath.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMTriggerChannels.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/AI/Src/ZQ_AIFSMLoader.h"
#include "game/GamePawn/GamePawn.h"
#include "game/Logic/Src/ZQ_Formula.h"
#include "game/ZQ_Input/ZQ_Input.h"

namespace {

// The delay a shake rate of zero or less stands for: the one a shake-stick game starts with.
constexpr float kShakeStickStartDelay = 0.4f;
// The highest level ChangeGameDifficulty will set; the lowest is 0, so a change is accepted for
// levels 0, 1 and 2.
constexpr int32_t kHighestChangeableDifficulty = 2;

// Seconds between two shakes at a rate per second.
float ShakeDelay(int32_t ShakesPerSecond) {
    // A rate becomes its period, so a higher rate gives a shorter delay: 5 shakes per second give
    // 0.2 seconds. The test for zero or less also keeps the division from meeting a zero rate.
    return ShakesPerSecond > 0 ? 1.0f / float(ShakesPerSecond) : kShakeStickStartDelay;
}

}  // namespace

AGameAIController* GameAIControllerOf(LogicScriptContext* Context) {
    // The casts are unchecked, so the context must belong to an AI state machine whose Owner is a
    // game AI controller. Null is handled at both steps: without a context or without an instance
    // the result is null, which the actions test before they use it.
    auto* Script = static_cast<UZQ_FSMScriptContext*>(Context);
    auto* Instance = Script ? static_cast<UZQ_AIFSMInstance*>(Script->FSMInstance) : nullptr;
    return Instance ? static_cast<AGameAIController*>(Instance->Owner) : nullptr;
}

// Accepts a null controller, so it can be chained straight onto GameAIControllerOf and one null
// test on the pawn covers both.
AGamePawn* GameAIPawnOf(AGameAIController* Controller) {
    return Controller ? static_cast<AGamePawn*>(Controller->Pawn) : nullptr;
}

float GetDifficultyScalar(AGameAIController& Controller) {
    // A controller not yet initialised has no difficulty values and so no share.
    if (Controller.TotalDifficultyValues <= 0) return 0.0f;
    // The level is divided by the number of values, not by the highest level. Level 1 of 4 values
    // gives 0.25, and level 3 of 4 gives 0.75 rather than 1.
    return float(Controller.CurrentDifficultyLevel) / float(Controller.TotalDifficultyValues);
}

void UGameAIStateLogic_PlayShakeStickMinigame::Process(LogicScriptContext* Context, float DeltaTime) {
    if (AGameAIController* Controller = GameAIControllerOf(Context)) {
        // The slowest rate has the longest delay, so Slowest is normally the larger number. Rates
        // of 2 and 5 give 0.5 and 0.2 seconds, and a random fraction of 0.5 then sets 0.35. The
        // delay is drawn once per Process call.
        const float Slowest = ShakeDelay(NumShakesPerSecMin);
        const float Fastest = ShakeDelay(NumShakesPerSecMax);
        Controller->SetupShakeStickDelay(Slowest + appRandFraction() * (Fastest - Slowest));
    }
    // The children run whether or not a controller was found.
    ProcessChildren(Context, DeltaTime);
}

void UGameAIStateLogic_StopPlayingShakeStickMinigame::Process(LogicScriptContext* Context, float DeltaTime) {
    if (AGameAIController* Controller = GameAIControllerOf(Context)) Controller->StopShakeStickMinigame();
    ProcessChildren(Context, DeltaTime);
}

void UGameAIStateLogic_PlayBouncingBarMinigame::Process(LogicScriptContext* Context, float DeltaTime) {
    // InitDelay is passed first here although ReadFields reads it last; the call follows the setup
    // method's parameters, not the record.
    if (AGameAIController* Controller = GameAIControllerOf(Context))
        Controller->SetupBouncingBarMinigame(InitDelay, DelayMin, DelayMax, AttemptPercentage);
    ProcessChildren(Context, DeltaTime);
}

void UGameAIStateLogic_PlaySimonSaysMinigame::Process(LogicScriptContext* Context, float DeltaTime) {
    if (AGameAIController* Controller = GameAIControllerOf(Context))
        Controller->SetupSimonSaysMinigame(InitDelay, DelayMin, DelayMax, ButtonSuccessPercentage);
    ProcessChildren(Context, DeltaTime);
}

void UGameAIStateLogic_ChangeGameDifficulty::Process(LogicScriptContext* Context, float DeltaTime) {
    AGameAIController* Controller = GameAIControllerOf(Context);
    if (GameAIPawnOf(Controller)) {
        // The sum is made in 64 bits so that an extreme Delta cannot overflow before the range
        // test.
        const int64_t Level = int64_t(Controller->CurrentDifficultyLevel) + Delta;
        // A step outside the range is dropped, not clamped: from level 1 a Delta of 2 gives 3 and
        // the level stays 1.
        if (Level >= 0 && Level <= kHighestChangeableDifficulty) Controller->SetCurrentGameDifficultyLevel(int(Level));
    }
    ProcessChildren(Context, DeltaTime);
}

void UGameAIStateLogic_ScaleForDifficulty::Process(LogicScriptContext* Context, float DeltaTime) {
    auto* Script = static_cast<UZQ_FSMScriptContext*>(Context);
    AGameAIController* Controller = GameAIControllerOf(Context);
    // The fixed limits are the starting values. A variable replaces one when its flag is set and
    // its type is float or int; with another type the fixed limit stays in force.
    float Low = Min, High = Max;
    if (UseVariableMin) {
        if (DifficultyVarMin.VarType == fsm_vtype_Float) Low = Script->GetFloatVariable(DifficultyVarMin);
        else if (DifficultyVarMin.VarType == fsm_vtype_Int) Low = float(Script->GetIntVariable(DifficultyVarMin));
    }
    if (UseVariableMax) {
        if (DifficultyVarMax.VarType == fsm_vtype_Float) High = Script->GetFloatVariable(DifficultyVarMax);
        else if (DifficultyVarMax.VarType == fsm_vtype_Int) High = float(Script->GetIntVariable(DifficultyVarMax));
    }
    QOR_ASSERT(Variable.VarName != FName_NONE, "\"Variable.VarName != NAME_None\"", "GameAIStateCheck", __LINE__);
    if (Controller) {
        // Linear interpolation by the difficulty share: with Low 10, High 50 and level 1 of 4
        // values, the result is 10 + 0.25 × 40 = 20. High may be smaller than Low, and the result
        // then falls as the level rises.
        const float Value = Low + GetDifficultyScalar(*Controller) * (High - Low);
        // The result is converted to the type of the target variable; a target that is neither int
        // nor float is left unwritten.
        if (Variable.VarType == fsm_vtype_Int) Script->SetIntVariable(Variable, AISaturatingInt(Value));
        else if (Variable.VarType == fsm_vtype_Float) Script->SetFloatVariable(Variable, Value);
    }
    ProcessChildren(Context, DeltaTime);
}

void UGameAIStateLogic_StopRunning::Process(LogicScriptContext* Context, float) {
    // The name is built on the first call and kept, so later calls skip the name lookup.
    static const FName StopRunTrigger("STOPRUNTRIGGER");
    AGamePawn* Me = GameAIPawnOf(GameAIControllerOf(Context));
    if (Me && Me->AnimFSM) Me->AnimFSM->ProcessTriggerName(StopRunTrigger, -1.0f, Me);
}

void UGameAIStateLogic_ResetRingStatus::Process(LogicScriptContext* Context, float DeltaTime) {
    AGamePawn* Me = GameAIPawnOf(GameAIControllerOf(Context));
    if (Me && Me->bOverrideOutOfRing) {
        // The override is lifted just for the query and put back straight after it, so the pawn is
        // asked with the override off and still leaves this action overridden. The answer is then
        // stored as the out-of-ring flag. A pawn without the override is left alone.
        Me->bOverrideOutOfRing = 0;
        const int Out = Me->IsPawnOutOfRing();
        Me->bOverrideOutOfRing = 1;
        Me->bOutOfRing = uint8_t(Out & 0xFF);
    }
    ProcessChildren(Context, DeltaTime);
}

void UGameAIStateLogic_AINamedTrigger::Process(LogicScriptContext* Context, float) {
    AGamePawn* Me = GameAIPawnOf(GameAIControllerOf(Context));
    // The trigger is filed under the pawn's player number, so without a pawn nothing is raised.
    if (Me) AINamedTriggersManager::GetInstance()->AddTrigger(Me->PlayerNumber, AITriggerName, triggerLifetime);
}

void UGameAIStateLogic_BrieflyTargetNearestOpponent::Process(LogicScriptContext* Context, float DeltaTime) {
    AGameAIController* Controller = GameAIControllerOf(Context);
    if (GameAIPawnOf(Controller)) Controller->BrieflyTargetClosest(TimeToOverride);
    ProcessChildren(Context, DeltaTime);
}

void UGameAIStateLogic_EmulateControllerInput::Process(LogicScriptContext* Context, float) {
    AGameAIController* Controller = GameAIControllerOf(Context);
    if (!Controller) return;
    switch (EmulatedInput) {
        case 0: {
            // This trigger object belongs to the controller and is reused, so its button is
            // rewritten before it is offered to PerformMove.
            UZQ_AnimFSMButtonTriggerBase* Trigger = Controller->EmulatedButtonTrigger;
            Trigger->Button = uint8_t(EButton_HOLD_BLOCK);
            Controller->PerformMove(Trigger);
            // The flag outlasts this action; input 1 is the case here that clears it.
            Controller->bHoldingBlockButton = 1;
            break;
        }
        case 1: Controller->bHoldingBlockButton = 0; break;
        // Inputs 2 and 3 raise a flag on the controller and do not lower it again here.
        case 2: Controller->bPressTowardAwayButtons = 1; break;
        case 3: Controller->bPressCharacterLeftRightButtons = 1; break;
        default: break;
    }
}

// ---- fields, in file order ----

void UGameAIStateLogic_PlayShakeStickMinigame::ReadFields(FZQ_RecordReader& R) {
    R.I32(NumShakesPerSecMin);
    R.I32(NumShakesPerSecMax);
}

void UGameAIStateLogic_PlayBouncingBarMinigame::ReadFields(FZQ_RecordReader& R) {
    // The reads must keep the order of the record, which differs from the order of the setup
    // call's arguments. Swapping two of them would still compile and would quietly exchange their
    // values.
    R.F32(DelayMin);
    R.F32(DelayMax);
    R.F32(AttemptPercentage);
    R.F32(InitDelay);
}

void UGameAIStateLogic_ResetRingStatus::ReadFields(FZQ_RecordReader&) {}

void UGameAIStateLogic_PlaySimonSaysMinigame::ReadFields(FZQ_RecordReader& R) {
    R.F32(DelayMin);
    R.F32(DelayMax);
    R.F32(ButtonSuccessPercentage);
    R.F32(InitDelay);
}

void UGameAIStateLogic_BrieflyTargetNearestOpponent::ReadFields(FZQ_RecordReader& R) { R.F32(TimeToOverride); }

void UGameAIStateLogic_ChangeGameDifficulty::ReadFields(FZQ_RecordReader& R) { R.I32(Delta); }

void UGameAIStateLogic_ScaleForDifficulty::ReadFields(FZQ_RecordReader& R) {
    // Both flags come first, then both variables, then the two fixed limits and last the target.
    // All of them are read whatever the flags say, so the reader stays in step with the record.
    R.U8(UseVariableMin);
    R.U8(UseVariableMax);
    R.Var(DifficultyVarMin);
    R.Var(DifficultyVarMax);
    R.F32(Min);
    R.F32(Max);
    R.Var(Variable);
}

void UGameAIStateLogic_StopRunning::ReadFields(FZQ_RecordReader&) {}

void UGameAIStateLogic_StopPlayingShakeStickMinigame::ReadFields(FZQ_RecordReader&) {}

// The record holds four bytes; the first is the input and the rest are not used.
void UGameAIStateLogic_EmulateControllerInput::ReadFields(FZQ_RecordReader& R) { R.U8Of4(EmulatedInput); }

void UGameAIStateLogic_AINamedTrigger::ReadFields(FZQ_RecordReader& R) {
    R.Name64(AITriggerName);
    R.F32(triggerLifetime);
}
