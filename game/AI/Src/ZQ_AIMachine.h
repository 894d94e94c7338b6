// The AI's FSM asset and behaviour machine as the loader builds them. Until the AI's own behaviour is in,
// a loaded behaviour machine runs as a plain FSM machine; its priority fields are kept as loaded.
#pragma once

#include <cstdint>

#include "game/FSM/Src/ZQ_FSM.h"
#include "game/FSM/Src/ZQ_FSMMachine.h"

class UZQ_AIFSM : public UZQ_FSM {
public:
    ~UZQ_AIFSM() override {}
};

enum EZQ_AIFSMBehaviorType : uint8_t {
    AIFSMBT_Normal = 0,
    AIFSMBT_Tactics = 1,
    AIFSMBT_Latent = 2,
};

class UZQ_AIMachine : public UZQ_FSMMachine {
public:
    UZQ_AIMachine();
    ~UZQ_AIMachine() override {}
    // Recomputes the behaviour's priority; nothing to do while machines run as plain machines.
    virtual void UpdatePriorityLevel(UZQ_FSMScriptContext*) {}

    uint8_t PriorityClass = 0;
    uint8_t BehaviorType = AIFSMBT_Normal;
    uint8_t BehaviorStat = 0;
    float InitialPriorityLevel = 0.0f;
    int32_t PriorityVarOffset = 0;
    int32_t TimeDeltaVarOffset = 0;
    FZQ_FSMVariable PriorityVariable;
    FZQ_FSMVariable TimeDeltaVariable;
};
