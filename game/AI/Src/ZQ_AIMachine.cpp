// The AI behaviour machine: construction defaults, entry, tick and the priority level.
#include "game/AI/Src/ZQ_AIMachine.h"

// Defined here so the classes' type information lives with the game's code.
UZQ_AIFSM::~UZQ_AIFSM() {}
UZQ_AIFSMScriptContext::~UZQ_AIFSMScriptContext() {}

UZQ_AIMachine::UZQ_AIMachine() {
    // Machine scope keeps the value with each script context rather than in this machine object,
    // so the level is read and written through the context passed in.
    PriorityVariable.VarName = FName("Priority");
    PriorityVariable.VarScope = fsm_vs_Machine;
    PriorityVariable.VarType = fsm_vtype_Float;
    TimeDeltaVariable.VarName = FName("TimeDelta");
    TimeDeltaVariable.VarScope = fsm_vs_Machine;
    TimeDeltaVariable.VarType = fsm_vtype_Float;
}

void UZQ_AIMachine::OnEnter(UZQ_FSMScriptContext* Context) {
    // Set before the base call, so the enter block already runs in an active context.
    Context->IsActive = 1;
    UZQ_FSMState::OnEnter(Context);
    // Comes last, so the enter block has run before the starting state is entered. With the flag
    // at 0 no state is entered here and the caller must do it.
    if (static_cast<UZQ_AIFSMScriptContext*>(Context)->EnterDefaultStateOnEnter) ChangeState(StartingState, Context);
}

void UZQ_AIMachine::OnTick(UZQ_FSMScriptContext* Context, float DeltaSeconds) {
    UZQ_FSMMachine::OnTick(Context, DeltaSeconds);
}

float UZQ_AIMachine::UpdatePriorityLevel(UZQ_AIFSMScriptContext* Context, float DeltaSeconds) {
    Context->SetFloatVariable(TimeDeltaVariable, DeltaSeconds);
    // Block 3 is optional. Without it the variable keeps its last value: after a reset to an
    // initial level of 2.0, this returns 2.0.
    if (LogicBlocks[3]) LogicBlocks[3]->Process(Context, DeltaSeconds);
    return Context->GetFloatVariable(PriorityVariable);
}

void UZQ_AIMachine::SetPriorityLevelToDefault(UZQ_AIFSMScriptContext* Context) {
    Context->SetFloatVariable(PriorityVariable, InitialPriorityLevel);
}
