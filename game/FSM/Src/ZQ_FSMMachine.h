// FSM states, machines and transitions: shared data built once by the loader. Every entity's progress
// lives in its script context. A machine is itself a state: it holds child states and three evaluation
// lists of (source state, transition) pairs, pre-step, post-step and event.
#pragma once

#include <cstdint>

#include "game/FSM/Src/ZQ_FSMScriptContext.h"
#include "game/Logic/Src/ZQ_StateLogic.h"
#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFString.h"

class UZQ_FSMMachine;
class UZQ_FSMState;
class UZQ_FSMTransition;

struct FStateTransitionPair {
    UZQ_FSMState* State;
    UZQ_FSMTransition* Transition;
};

enum EZQ_FSMTransitionList : int32_t {
    fsm_tl_PreStepTransitions = 0,
    fsm_tl_PostStepTransitions = 1,
    fsm_tl_EventTransitions = 2,
    fsm_tl_MAX = 3,
};

// Holds a transition's condition tree; a null Logic always holds.
class UZQ_LogicContainer {
public:
    UZQ_LogicContainer() {}
    UZQ_LogicContainer(const UZQ_LogicContainer&) = delete;
    UZQ_LogicContainer& operator=(const UZQ_LogicContainer&) = delete;
    virtual ~UZQ_LogicContainer() {
        delete Logic;
        Logic = nullptr;
        UniqueOwnedLogicBlocks.Empty();
    }

    UZQ_Logic* Logic = nullptr;
    TArrayNoInit<UZQ_Logic*> UniqueOwnedLogicBlocks;
};

class UZQ_FSMTransition : public UZQ_LogicContainer {
public:
    ~UZQ_FSMTransition() override {}
    // Non-zero when the condition holds (always, without a condition).
    int32_t Process(UZQ_FSMScriptContext* Context);
    UZQ_FSMState* GetTargetState() const { return TargetState; }
    int32_t GetPriority() const { return Priority; }

    FStringNoInit Name;
    UZQ_FSMMachine* Machine = nullptr;
    UZQ_FSMState* TargetState = nullptr;
    uint8_t bHidden = 0;
    uint8_t bAggressivelyEvaluate = 0;
    uint8_t bDisableTransition = 0;
    int32_t Priority = 0;
};

class UZQ_FSMState {
public:
    UZQ_FSMState() {}
    UZQ_FSMState(const UZQ_FSMState&) = delete;
    UZQ_FSMState& operator=(const UZQ_FSMState&) = delete;
    virtual ~UZQ_FSMState();
    virtual int32_t IsMachine() { return 0; }
    virtual void PostLoad();
    virtual void OnEnter(UZQ_FSMScriptContext* Context);
    virtual void OnExit(UZQ_FSMScriptContext* Context);
    virtual void OnTick(UZQ_FSMScriptContext* Context, float DeltaSeconds);

    // Zeroes the context's state-variable block.
    void InitContext(UZQ_FSMScriptContext* Context);

    FName Name = FName_NONE;
    // 0 enter, 1 tick, 2 exit; 3 is never run by the framework.
    UZQ_StateLogic* LogicBlocks[4] = {nullptr, nullptr, nullptr, nullptr};
    TArrayNoInit<FStateTransitionPair> PossiblePostStepTransitions;
    UZQ_FSMMachine* Machine = nullptr;
    uint8_t bVariableNeedsUpdated = 0;
};

class UZQ_FSMMachine : public UZQ_FSMState {
public:
    ~UZQ_FSMMachine() override;
    int32_t IsMachine() override { return 1; }
    void PostLoad() override;
    void OnEnter(UZQ_FSMScriptContext* Context) override;
    void OnExit(UZQ_FSMScriptContext* Context) override;
    void OnTick(UZQ_FSMScriptContext* Context, float DeltaSeconds) override;

    void ChangeState(UZQ_FSMState* State, UZQ_FSMScriptContext* Context);
    bool EvaluatePossibleTransitions(UZQ_FSMScriptContext* pContext, const TArray<FStateTransitionPair>& transitions,
                                     int32_t bDoingAggressiveEvaluation);
    bool EvaluatePreStepTransitions(UZQ_FSMScriptContext* Context, int32_t bDoingAggressiveEvaluation);
    bool EvaluatePostStepTransitions(UZQ_FSMScriptContext* Context, int32_t bDoingAggressiveEvaluation);
    bool EvaluateEventTransitions(UZQ_FSMScriptContext* Context, int32_t bDoingAggressiveEvaluation);
    // The first state of that name, or null.
    UZQ_FSMState* FindState(FName name);
    void InitContext(UZQ_FSMScriptContext* Context);
    void DestroyContext(UZQ_FSMScriptContext* Context);
    UZQ_FSMScriptContext* GetContextForChild(UZQ_FSMState* Child, UZQ_FSMScriptContext* Context);
    int32_t CanTransition(EZQ_FSMTransitionList transitionList, UZQ_FSMScriptContext* Context) const;

    TArrayNoInit<UZQ_FSMState*> States;
    TArrayNoInit<UZQ_FSMTransition*> PreStepTransitions;
    TArrayNoInit<UZQ_FSMTransition*> PostStepTransitions;
    TArrayNoInit<UZQ_FSMTransition*> EventTransitions;
    TArrayNoInit<FStateTransitionPair> PossiblePreStepTransitions;
    // The machine's own post-step list, beside the one it inherits from the state part.
    TArrayNoInit<FStateTransitionPair> PossiblePostStepTransitions;
    TArrayNoInit<FStateTransitionPair> PossibleEventTransitions;
    uint8_t bCachedTransitions = 0;
    UZQ_FSMState* StartingState = nullptr;
    int32_t MachineVarsStorageSize = 0;
    int32_t StateVarsStorageSize = 0;
    uint8_t Type = 0;
};

// Repeat passes of one tick stop here, with a message, instead of looping for ever.
constexpr int32_t FSM_MAX_AGGRESSIVE_PASSES = 256;
