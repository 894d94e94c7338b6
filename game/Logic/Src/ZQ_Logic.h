// Logic conditions: the root classes every logic, state logic and formula object derives from, the
// condition base `UZQ_AsyncLogic`, leaves, the four gates and the constant condition `UZQ_LogicIdentity`.
// Trees are built once by the FSM loader and only read while they are evaluated. The bases define their
// virtual operations in the class, so code built with type information can derive from them.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnArray.h"

enum ELogicTestResult : int32_t {
    LTR_False = 0,
    LTR_True = 1,
    LTR_Unknown = 2,
    LTR_MAX = 3,
};

// The script context every condition is evaluated against; the FSM framework's context derives from it.
class LogicScriptContext {};

class UZQ_LinkedObject {
public:
    virtual ~UZQ_LinkedObject() {}
};

class UZQ_Logic : public UZQ_LinkedObject {
public:
    ~UZQ_Logic() override {}
    virtual ELogicTestResult TestState(void*) { return LTR_Unknown; }
};

class UZQ_AsyncLogic : public UZQ_Logic {
public:
    ~UZQ_AsyncLogic() override {}
    // Non-zero when the condition holds now.
    virtual int32_t Process(LogicScriptContext* Context) = 0;
    // Conditions have no children unless they say otherwise.
    virtual TArray<UZQ_AsyncLogic*>* GetChildren() { return nullptr; }
};

class UZQ_LogicLeaf : public UZQ_AsyncLogic {
public:
    ~UZQ_LogicLeaf() override {}
};

// Base of the FSM condition leaves and of the AI's.
class UZQ_FSMLogicLeaf : public UZQ_LogicLeaf {
public:
    ~UZQ_FSMLogicLeaf() override {}
};

// A gate owns its children and walks them in array order, stopping at the first decisive one.
class UZQ_LogicGate : public UZQ_AsyncLogic {
public:
    ~UZQ_LogicGate() override;
    TArray<UZQ_AsyncLogic*>* GetChildren() override { return &Children; }

    TArrayNoInit<UZQ_AsyncLogic*> Children;
};

class UZQ_LogicGateAnd : public UZQ_LogicGate {
public:
    ELogicTestResult TestState(void* Context) override;
    int32_t Process(LogicScriptContext* Context) override;
};

class UZQ_LogicGateOr : public UZQ_LogicGate {
public:
    ELogicTestResult TestState(void* Context) override;
    int32_t Process(LogicScriptContext* Context) override;
};

class UZQ_LogicGateNor : public UZQ_LogicGate {
public:
    ELogicTestResult TestState(void* Context) override;
    int32_t Process(LogicScriptContext* Context) override;
};

class UZQ_LogicGateNot : public UZQ_LogicGate {
public:
    ELogicTestResult TestState(void* Context) override;
    int32_t Process(LogicScriptContext* Context) override;
};

// A constant condition: holds while IdentityValue is non-zero.
class UZQ_LogicIdentity : public UZQ_LogicLeaf {
public:
    ~UZQ_LogicIdentity() override {}
    ELogicTestResult TestState(void*) override { return IdentityValue ? LTR_True : LTR_False; }
    int32_t Process(LogicScriptContext*) override { return IdentityValue; }

    uint8_t IdentityValue = 0;
};
