// Hand-built FSM assets for the runtime's tests: variables, a context bound to blocks of chosen sizes,
// and machines with states and transitions made in code.
#pragma once

#include <string>
#include <vector>

#include "game/FSM/Src/ZQ_FSM.h"
#include "game/FSM/Src/ZQ_FSMInstance.h"
#include "game/FSM/Src/ZQ_FSMLogics.h"
#include "game/FSM/Src/ZQ_FSMMachine.h"
#include "tests/game/Logic/LogicTestSupport.h"

inline FZQ_FSMVariable MakeVar(const char* Name, uint8_t Scope, uint8_t Type, int32_t Offset) {
    FZQ_FSMVariable v;
    v.VarName = FName(Name);
    v.VarScope = Scope;
    v.VarType = Type;
    v.VarOffset = Offset;
    return v;
}

// A context with its own state and machine blocks, bound to no instance.
struct BareContext {
    BareContext(int32_t StateSize, int32_t MachineSize) {
        if (StateSize) Context.AllocateStateContextData(StateSize);
        if (MachineSize) Context.AllocateMachineContextData(MachineSize);
    }
    UZQ_FSMScriptContext Context;
};

// A state whose chains note "enter X", "tick X" and "exit X" in a shared log.
inline UZQ_FSMState* LoggedState(const char* Name, std::vector<std::string>* Log) {
    auto* S = new UZQ_FSMState;
    S->Name = FName(Name);
    S->LogicBlocks[0] = new LoggedAction(Log, std::string("enter ") + Name);
    S->LogicBlocks[1] = new LoggedAction(Log, std::string("tick ") + Name);
    S->LogicBlocks[2] = new LoggedAction(Log, std::string("exit ") + Name);
    return S;
}

// Adds a transition from Source (null for none) to Target on the machine's list of the kind.
inline UZQ_FSMTransition* AddTransition(UZQ_FSMMachine* M, EZQ_FSMTransitionList List, UZQ_FSMState* Source,
                                        UZQ_FSMState* Target, UZQ_Logic* Logic) {
    auto* T = new UZQ_FSMTransition;
    T->TargetState = Target;
    T->Logic = Logic;
    TArray<UZQ_FSMTransition*>& Owned = List == fsm_tl_PreStepTransitions    ? M->PreStepTransitions
                                         : List == fsm_tl_PostStepTransitions ? M->PostStepTransitions
                                                                              : M->EventTransitions;
    TArray<FStateTransitionPair>& Pairs = List == fsm_tl_PreStepTransitions    ? M->PossiblePreStepTransitions
                                          : List == fsm_tl_PostStepTransitions ? M->PossiblePostStepTransitions
                                                                               : M->PossibleEventTransitions;
    new (Owned) UZQ_FSMTransition*(T);
    new (Pairs) FStateTransitionPair{Source, T};
    return T;
}

inline UZQ_FSMState* AddState(UZQ_FSMMachine* M, UZQ_FSMState* S) {
    new (M->States) UZQ_FSMState*(S);
    return S;
}

inline UZQ_LogicIdentity* Always(uint8_t Value = 1) {
    auto* L = new UZQ_LogicIdentity;
    L->IdentityValue = Value;
    return L;
}
