// Moves from move lists: a move drawn and its first button pressed at once, a combo begun, and the
// condition node that presses a combo's further steps at the right moment and reports its end with
// "EventAIComboFinished".
#pragma once

#include <cstdint>

#include "game/AI/Src/GameAIStateLogic.h"

class AnimFSMState;
class FZQ_RecordReader;

class UGameAIStateLogic_PerformMove : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    UGameAIMovesList* MovesList = nullptr;
};

class UGameAIStateLogic_BeginCombo : public UGameAIStateLogic {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    UGameAIMovesList* MovesList = nullptr;
};

class UGameAIStateLogicCondition_IsComboDone : public UZQ_FSMStateLogicCondition {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    // True while no combo runs.
    int32_t LogicTest(LogicScriptContext* Context, float DeltaTime) override;
};

struct FComboMoveDelay {
    int32_t Delay;  // ticks into the animation; -1 when no window was found
    AnimFSMState* State;
};

// The middle of the tick window of the first button trigger for Button on the state's transitions, or
// on those of the states reachable from it, Depth levels deep.
FComboMoveDelay GetComboMoveDelay(AGamePawn* Pawn, AnimFSMState* State, int32_t Button, int32_t Depth);

UZQ_StateLogic* ZQ_AIBuildPerformMove(FZQ_RecordReader& Reader);
UZQ_StateLogic* ZQ_AIBuildBeginCombo(FZQ_RecordReader& Reader);
UZQ_StateLogic* ZQ_AIBuildIsComboDone(FZQ_RecordReader& Reader);
