// The AI's FSM asset and its behaviour machines. Every machine of the AI asset is one behaviour: it
// competes for one of three slots (by behaviour type) with a priority class and a level that its own
// priority block (logic block 3) recomputes while it competes.
#pragma once

#include <cstdint>

#include "game/FSM/Src/ZQ_FSM.h"
#include "game/FSM/Src/ZQ_FSMMachine.h"

class UZQ_AIFSM : public UZQ_FSM {
public:
    ~UZQ_AIFSM() override;
    // The disc file the asset was read from, for the stops its data causes where it is used.
    const char* FileName = "";
};

enum EZQ_AIFSMBehaviorType : uint8_t {
    aifsm_bt_Normal = 0,
    aifsm_bt_Tactics = 1,
    aifsm_bt_Latent = 2,
    aifsm_bt_MAX = 3,
};

// A higher class always wins over a lower one; the level decides only within one class.
enum EBehaviorPriorityClass : int32_t {
    aibp_priority_Idle = 0,
    aibp_priority_VeryLow = 1,
    aibp_priority_Low = 2,
    aibp_priority_BelowNormal = 3,
    aibp_priority_Normal = 4,
    aibp_priority_AboveNormal = 5,
    aibp_priority_High = 6,
    aibp_priority_VeryHigh = 7,
    aibp_priority_Highest = 8,
    aibp_priority_MAX = 9,
};

// The script context of one behaviour machine within one AI instance. The entity block it is bound to
// belongs to the instance; the context frees only its own state and machine blocks.
class UZQ_AIFSMScriptContext : public UZQ_FSMScriptContext {
public:
    ~UZQ_AIFSMScriptContext() override;
    // Nonzero: entering the machine also changes to its starting state.
    int32_t EnterDefaultStateOnEnter = 1;
};

class UZQ_AIMachine : public UZQ_FSMMachine {
public:
    UZQ_AIMachine();
    ~UZQ_AIMachine() override {}
    // Marks the context active and runs the enter block; the starting state is entered only when the
    // context asks for it (the instance enters the state an entry transition chose instead).
    void OnEnter(UZQ_FSMScriptContext* Context) override;
    void OnTick(UZQ_FSMScriptContext* Context, float DeltaSeconds) override;
    // Writes dt into the time-delta variable, runs the priority block and returns the priority variable.
    virtual float UpdatePriorityLevel(UZQ_AIFSMScriptContext* Context, float DeltaSeconds);
    void SetPriorityLevelToDefault(UZQ_AIFSMScriptContext* Context);

    uint8_t PriorityClass = 0;
    uint8_t BehaviorType = aifsm_bt_Normal;
    uint8_t BehaviorStat = 0;
    float InitialPriorityLevel = 0.0f;
    int32_t PriorityVarOffset = 0;
    int32_t TimeDeltaVarOffset = 0;
    FZQ_FSMVariable PriorityVariable;
    FZQ_FSMVariable TimeDeltaVariable;
};
