// Move lists, moves and combos.
#include "game/AI/Src/GameAIPerformMoves.h"

#include <cmath>

#include "engine/HAnim.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/AI/Src/GameAIMath.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/AI/Src/ZQ_AIFSMLoader.h"
#include "game/Logic/Src/ZQ_Formula.h"

namespace {

// The loader's codes of the two button-trigger classes; no other kind has a button window.
constexpr uint8_t kReversalButtonTriggerCode = 45;
constexpr uint8_t kButtonTriggerCode = 55;

// The casts are unchecked, so the context must be a UZQ_FSMScriptContext whose instance is owned
// by a game AI controller. A null context, instance or owner comes out as null, which the callers
// test.
AGameAIController* ControllerOf(LogicScriptContext* Context) {
    auto* Script = static_cast<UZQ_FSMScriptContext*>(Context);
    auto* Instance = Script ? static_cast<UZQ_AIFSMInstance*>(Script->FSMInstance) : nullptr;
    return Instance ? static_cast<AGameAIController*>(Instance->Owner) : nullptr;
}

AGamePawn* PawnOf(AGameAIController* Controller) {
    return Controller ? static_cast<AGamePawn*>(Controller->Pawn) : nullptr;
}

// Both look-ups need a pawn; a pawn without an animation machine or without a playing animation
// gives null.
AnimFSMState* CurrentState(AGamePawn* Pawn) { return Pawn->AnimFSM ? Pawn->AnimFSM->CurrentState : nullptr; }
s_hanim_data* CurrentAnimData(AGamePawn* Pawn) { return Pawn->PawnHAnim ? Pawn->PawnHAnim->data : nullptr; }

// Posts the combo-completed event to the controller's own state machine. Without a component or an
// instance the event is dropped silently.
void Defer(AGameAIController* Controller, UZQ_AIEventContext* EventContext) {
    if (UZQ_AIFSMInstance* Instance = Controller->AIFSMComponent ? Controller->AIFSMComponent->FSMInstance : nullptr)
        Instance->ReceiveDeferredEvent(&Controller->Event(EventComboCompleted), EventContext);
}

}  // namespace

FGameAIMoveParams* UGameAIMovesList::CalcMove() { return MoveForRoll(100.0f * appRandFraction()); }

// Walks the running sum of the probabilities, which are percentages; each move owns the half-open
// range from Sum to Sum + Probability. With 30 and 50, a roll of 29.9 picks the first move, 30 the
// second and 85 none. A move of probability 0 is never picked. The result points into the list's
// own array.
FGameAIMoveParams* UGameAIMovesList::MoveForRoll(float Roll) {
    float Sum = 0.0f;
    for (int32_t i = 0; i < Moves.Num(); ++i) {
        if (Sum <= Roll && Roll < Sum + Moves(i).Probability) return &Moves(i);
        Sum += Moves(i).Probability;
    }
    // Reached when the probabilities add up to less than the roll; the callers then press nothing.
    return nullptr;
}

void UGameAIStateLogic_PerformMove::Process(LogicScriptContext* Context, float DeltaTime) {
    AGameAIController* Controller = ControllerOf(Context);
    if (PawnOf(Controller) && MovesList) {
        FGameAIMoveParams* Move = MovesList->CalcMove();
        if (Move && Move->Move.Num() > 0) {
            const FGameAIComboParams& Step = Move->Move(0);
            Controller->SetCurrentButton(Step.Button);
            Controller->CurrentButtonDelay = -1;
            // A single press ends a running combo: with no combo set, IsComboDone presses no
            // further steps and its LogicTest is true.
            Controller->CurrentCombo = nullptr;
            Controller->NextComboMove = -1;
            Controller->EmulateJoystick = Step.EmulateJoystick;
            Controller->PerformMove(Controller->ButtonTrigger);
        }
    }
    ProcessChildren(Context, DeltaTime);
}

void UGameAIStateLogic_BeginCombo::Process(LogicScriptContext* Context, float DeltaTime) {
    AGameAIController* Controller = ControllerOf(Context);
    AGamePawn* Pawn = PawnOf(Controller);
    if (Pawn && MovesList) {
        FGameAIMoveParams* Move = MovesList->CalcMove();
        if (Move && Move->Move.Num() > 0) {
            const FGameAIComboParams& Step = Move->Move(0);
            // The controller keeps a pointer to the list's own steps, not a copy, so the moves
            // list must stay alive and unchanged while the combo runs.
            Controller->CurrentCombo = &Move->Move;
            Controller->SetCurrentButton(Step.Button);
            // Step 0 is pressed here; IsComboDone goes on from step 1.
            Controller->NextComboMove = 1;
            Controller->ComboInterrupted = 0;
            Controller->EmulateJoystick = Step.EmulateJoystick;
            // The state and animation are noted before the press, so that IsComboDone can tell
            // when the pawn has moved on from them.
            Controller->PawnCurrentAnimState = CurrentState(Pawn);
            Controller->PawnCachedAnimSeq = CurrentAnimData(Pawn);
            Controller->PerformMove(Controller->ButtonTrigger);
            // A negative delay means not known yet; IsComboDone then looks it up on the next
            // change of state.
            Controller->CurrentButtonDelay = -1;
            Controller->ComboState = nullptr;
        }
    }
    ProcessChildren(Context, DeltaTime);
}

void UGameAIStateLogicCondition_IsComboDone::Process(LogicScriptContext* Context, float DeltaTime) {
    AGameAIController* Controller = ControllerOf(Context);
    AGamePawn* Pawn = PawnOf(Controller);
    if (!Pawn || !Pawn->PawnHAnim) {
        ProcessChildren(Context, DeltaTime);
        return;
    }
    // Animation time in ticks of a sixtieth of a second, the unit of the button windows: 0.5
    // seconds is tick 30.
    const int32_t Elapsed = AISaturatingInt(60.0f * Pawn->PawnHAnim->time);
    if (!Controller->CurrentCombo) {
        Defer(Controller, reinterpret_cast<UZQ_AIEventContext*>(static_cast<UZQ_FSMScriptContext*>(Context)));
        ProcessChildren(Context, DeltaTime);
        return;
    }
    // No further step is pressed while the animation noted at the last press still plays.
    if (CurrentAnimData(Pawn) == Controller->PawnCachedAnimSeq) {
        Defer(Controller, Controller->DefaultAIEventContext);
        ProcessChildren(Context, DeltaTime);
        return;
    }
    const int32_t n = Controller->NextComboMove;
    // A combo of three steps runs with n at 1 and 2; once n is 3 the last step has been pressed.
    const bool RunOut = n < 0 || n >= Controller->CurrentCombo->Num();
    if (!RunOut) {
        const FGameAIComboParams& Step = (*Controller->CurrentCombo)(n);
        AnimFSMState* State = CurrentState(Pawn);
        // Runs once for each change of state, because the state is noted below. A null state finds
        // no window, so it interrupts the combo if the delay is still open.
        if (State != Controller->PawnCurrentAnimState) {
            if (State && !Controller->CanComboContinue(State)) Controller->ComboInterrupted = 1;
            if (Controller->CurrentButtonDelay < 0) {
                const FComboMoveDelay Found = GetComboMoveDelay(Pawn, State, Step.Button, 5);
                if (Found.Delay < 0) Controller->ComboInterrupted = 1;
                Controller->CurrentButtonDelay = Found.Delay;
                Controller->ComboState = Found.State;
            }
            Controller->PawnCurrentAnimState = State;
        }
        // The press waits for both the tick and the state in which the window was found, since a
        // tick count means nothing in another state's animation.
        if (!Controller->ComboInterrupted && Elapsed >= Controller->CurrentButtonDelay && State == Controller->ComboState) {
            Controller->SetCurrentButton(Step.Button);
            Controller->CurrentButtonDelay = Step.ButtonDelay;
            Controller->PawnCurrentAnimState = State;
            Controller->PawnCachedAnimSeq = CurrentAnimData(Pawn);
            Controller->PerformMove(Controller->ButtonTrigger);
            Controller->NextComboMove = n + 1;
        }
    }
    // Forgetting the combo is what turns LogicTest true, and it drops the pointer into the moves
    // list.
    if (Controller->ComboInterrupted || RunOut) {
        Controller->NextComboMove = -1;
        Controller->CurrentCombo = nullptr;
        Defer(Controller, Controller->DefaultAIEventContext);
    }
    ProcessChildren(Context, DeltaTime);
}

int32_t UGameAIStateLogicCondition_IsComboDone::LogicTest(LogicScriptContext* Context, float) {
    AGameAIController* Controller = ControllerOf(Context);
    if (!Controller) {
        DEBUG_PRINT("This shouldnt be happening! Check your combo parameters or see a programmer");
        return 1;
    }
    return Controller->CurrentCombo == nullptr;
}

// Looks through all of the state's own transitions before going deeper, then follows each target
// state in turn, depth first. When nothing is found, State is merely the last state searched, so
// test Delay first.
FComboMoveDelay GetComboMoveDelay(AGamePawn* Pawn, AnimFSMState* State, int32_t Button, int32_t Depth) {
    FComboMoveDelay Result{-1, State};
    if (!State) return Result;
    for (uint32_t t = 0; t < State->NumOutTransitions; ++t) {
        AnimFSMTransition* Transition = State->transitionsOut[t];
        if (!Transition || Transition->Disable) continue;
        for (int32_t k = 0; k < Transition->Triggers.Num(); ++k) {
            UZQ_AnimFSMTrigger* Trigger = Transition->Triggers(k);
            if (!Trigger) continue;
            // Other kinds of trigger have no button window.
            if (Trigger->qorTriggerType != kButtonTriggerCode && Trigger->qorTriggerType != kReversalButtonTriggerCode) continue;
            auto* Window = static_cast<UZQ_AnimFSMButtonTrigger*>(Trigger);
            if (Window->Button != uint8_t(Button & 0xFF)) continue;
            if (Window->EndTick > 0) {
                // The half is cut to a whole tick: a window from 10 to 21 gives 10 + 5 = 15.
                Result.Delay = Window->StartTick + (Window->EndTick - Window->StartTick) / 2;
            } else {
                // A window to the end of the animation: its end in ticks.
                const float End = Pawn->PawnHAnim ? 60.0f * Pawn->PawnHAnim->timeEnd : 0.0f;
                const int32_t EndTicks = AISaturatingInt(End);
                // The middle rounded to the nearest tick: with a start of 20 and an end of 60 it
                // is 40, with a start of 21 it is 41.
                Result.Delay = AISaturatingInt(std::floor(0.5f + float(Window->StartTick) +
                                                          float(EndTicks - Window->StartTick) * 0.5f));
            }
            Result.State = State;
            return Result;
        }
    }
    // The limit also ends the search where states lead back to each other. A first call with 5
    // covers the state itself and five levels beyond it.
    if (--Depth < 0) return Result;
    for (uint32_t t = 0; t < State->NumOutTransitions; ++t) {
        AnimFSMTransition* Transition = State->transitionsOut[t];
        if (!Transition || !Transition->TargetState) continue;
        Result = GetComboMoveDelay(Pawn, Transition->TargetState->GetActualState(Pawn), Button, Depth);
        if (Result.Delay >= 0) return Result;
    }
    return Result;
}

UZQ_StateLogic* ZQ_AIBuildPerformMove(FZQ_RecordReader& R) {
    auto* L = new UGameAIStateLogic_PerformMove;
    ZQ_AIReadListKey(R, L->MovesList);
    return L;
}

UZQ_StateLogic* ZQ_AIBuildBeginCombo(FZQ_RecordReader& R) {
    auto* L = new UGameAIStateLogic_BeginCombo;
    ZQ_AIReadListKey(R, L->MovesList);
    return L;
}

// The node has no fields of its own, so nothing is taken from the record.
UZQ_StateLogic* ZQ_AIBuildIsComboDone(FZQ_RecordReader&) { return new UGameAIStateLogicCondition_IsComboDone; }
