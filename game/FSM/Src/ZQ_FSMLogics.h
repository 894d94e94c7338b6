// The framework's own FSM building blocks: condition leaves for transitions (formula comparisons,
// flags, timers, the current state), conditional state logics, and actions on flags, counters, timers
// and formula assignments. Counters and flags are int variables; timers are float seconds.
#pragma once

#include <cstdint>

#include "game/FSM/Src/ZQ_FSMScriptContext.h"
#include "game/Logic/Src/ZQ_Formula.h"
#include "game/Logic/Src/ZQ_StateLogic.h"

// Declares two parallel families of conditions, leaves that answer through Process and conditional
// state logics that answer through LogicTest, together with the actions that change variables. The
// objects carry configuration, while the values they test or change are reached through the
// context given to each call, so one object can serve many contexts. Small base classes hold the
// variable a group works on, and the timer ones also fix its type. A Formula belongs to the object
// holding it, whereas StateAsset is only a reference.
class UZQ_FSMState;

// The comparison codes: 0 <, 1 <=, 2 =, 3 >=, 4 >, 5 !=; floats compare equal within 0.001.
int32_t ZQ_FSMCompareInts(uint8_t CompareType, int32_t A, int32_t B);
int32_t ZQ_FSMCompareFloats(uint8_t CompareType, float A, float B);

class UZQ_FSMLogicFormulaCompare : public UZQ_FSMLogicLeaf {
public:
    // Deletes the container, so one container must not be given to two conditions.
    ~UZQ_FSMLogicFormulaCompare() override { delete Formula; }
    // Virtual, so a subclass can change how values compare without touching the evaluation and
    // type selection in Process.
    virtual int32_t CompareInts(int32_t A, int32_t B) { return ZQ_FSMCompareInts(CompareType, A, B); }
    virtual int32_t CompareFloats(float A, float B) { return ZQ_FSMCompareFloats(CompareType, A, B); }
    UZQ_FormulaContainer* Formula = nullptr;
    // The default 0 means "less than", with the formula on the left and the constant or variable
    // on the right.
    uint8_t CompareType = 0;
};

class UZQ_FSMLogicCompareFormulaToConstant : public UZQ_FSMLogicFormulaCompare {
public:
    int32_t Process(LogicScriptContext* Context) override;
    int32_t IntConstant = 0;
    int32_t FloatConstant = 0;
    float FloatConst = 0.0f;
    // 0 selects IntConstant and any other value selects FloatConst. The type of the formula's
    // result then decides whether an int constant is compared as int or as float.
    uint8_t ConstantType = 0;
};

class UZQ_FSMLogicCompareFormulaToVariable : public UZQ_FSMLogicFormulaCompare {
public:
    int32_t Process(LogicScriptContext* Context) override;
    // Its VarType decides how it is read: int through the int accessor, anything else as float.
    FZQ_FSMVariable Variable;
};

// Offers two ways to ask the same question: Process looks up the current state in the script
// context, TestState is handed the state directly.
class UZQ_FSMLogicIsInState : public UZQ_LogicLeaf {
public:
    ELogicTestResult TestState(void* Context) override;
    int32_t Process(LogicScriptContext* Context) override;
    // Compared by address only and not deleted here.
    UZQ_FSMState* StateAsset = nullptr;
};

class UZQ_FSMLogic_Flag : public UZQ_FSMLogicLeaf {
public:
    FZQ_FSMVariable Flag;
};

class UZQ_FSMLogic_TestFlag : public UZQ_FSMLogic_Flag {
public:
    int32_t Process(LogicScriptContext* Context) override;
    // Non-zero makes the test pass on exactly 0 instead of on values above 0.
    uint8_t Inverse = 0;
    uint8_t Tweakable = 0;
};

class UZQ_FSMLogic_Timer : public UZQ_FSMLogicLeaf {
public:
    // The type is fixed here because the timer is read and written as a float.
    UZQ_FSMLogic_Timer() { Timer.VarType = fsm_vtype_Float; }
    FZQ_FSMVariable Timer;
};

class UZQ_FSMLogic_TimerExpired : public UZQ_FSMLogic_Timer {
public:
    int32_t Process(LogicScriptContext* Context) override;
    // Only the value 1 rearms the timer, and only at the moment the test finds it expired.
    uint8_t ResetTimer = 0;
    float ResetValue = 0.0f;
};

class UZQ_FSMStateLogicConditionFormulaCompare : public UZQ_FSMStateLogicCondition {
public:
    // Same ownership rule as in the leaf family: the container is deleted with this object.
    ~UZQ_FSMStateLogicConditionFormulaCompare() override { delete Formula; }
    virtual int32_t CompareInts(int32_t A, int32_t B) { return ZQ_FSMCompareInts(CompareType, A, B); }
    virtual int32_t CompareFloats(float A, float B) { return ZQ_FSMCompareFloats(CompareType, A, B); }
    UZQ_FormulaContainer* Formula = nullptr;
    uint8_t CompareType = 0;
};

class UZQ_FSMStateLogicConditionCompareFormulaToConstant : public UZQ_FSMStateLogicConditionFormulaCompare {
public:
    // DeltaTime is ignored; the result depends on the formula and the constant alone.
    int32_t LogicTest(LogicScriptContext* Context, float DeltaTime) override;
    int32_t IntConstant = 0;
    int32_t FloatConstant = 0;
    float FloatConst = 0.0f;
    uint8_t ConstantType = 0;
};

class UZQ_FSMStateLogicConditionCompareFormulaToVariable : public UZQ_FSMStateLogicConditionFormulaCompare {
public:
    int32_t LogicTest(LogicScriptContext* Context, float DeltaTime) override;
    FZQ_FSMVariable Variable;
};

class UZQ_FSMStateLogicCondition_TestFlag : public UZQ_FSMStateLogicCondition {
public:
    int32_t LogicTest(LogicScriptContext* Context, float DeltaTime) override;
    uint8_t Tweakable = 0;
    FZQ_FSMVariable Flag;
};

class UZQ_FSMStateLogicCondition_TimerExpired : public UZQ_FSMStateLogicCondition {
public:
    // Sets the type here because this class does not derive from UZQ_FSMLogic_Timer.
    UZQ_FSMStateLogicCondition_TimerExpired() { Timer.VarType = fsm_vtype_Float; }
    int32_t LogicTest(LogicScriptContext* Context, float DeltaTime) override;
    FZQ_FSMVariable Timer;
};

class UZQ_FSMStateLogicSetViaFormula : public UZQ_FSMStateLogic {
public:
    ~UZQ_FSMStateLogicSetViaFormula() override { delete Formula; }
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    // May be null; the variable is then still written, from a variant that no formula has filled.
    UZQ_FormulaContainer* Formula = nullptr;
    // VarType must be int, float or vector for the assignment to store anything.
    FZQ_FSMVariable Variable;
};

class UZQ_FSMStateLogic_Flag : public UZQ_FSMStateLogic {
public:
    FZQ_FSMVariable Flag;
};

class UZQ_FSMStateLogic_SetFlag : public UZQ_FSMStateLogic_Flag {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    // Stored into an int variable; any value from 1 to 255 makes the flag tests see it as set.
    uint8_t SetValue = 0;
};

class UZQ_FSMStateLogic_Counter : public UZQ_FSMStateLogic {
public:
    FZQ_FSMVariable Counter;
};

class UZQ_FSMStateLogic_DecrementCounter : public UZQ_FSMStateLogic_Counter {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    // Subtracted as given, so a negative amount raises the counter: 5 less -2 is 7.
    int32_t DecrementAmount = 0;
};

class UZQ_FSMStateLogic_IncrementCounter : public UZQ_FSMStateLogic_Counter {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    // Added with wrap-around on overflow, and a negative amount lowers the counter.
    int32_t IncrementAmount = 0;
};

class UZQ_FSMStateLogic_SetCounter : public UZQ_FSMStateLogic_Counter {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    int32_t SetValue = 0;
};

class UZQ_FSMStateLogic_Timer : public UZQ_FSMStateLogic {
public:
    UZQ_FSMStateLogic_Timer() { Timer.VarType = fsm_vtype_Float; }
    FZQ_FSMVariable Timer;
    // When non-zero, setting the timer also registers it by name with the FSM instance through
    // SetTimerValue.
    uint8_t bTickIndependently = 0;

protected:
    // Stores Value into the timer and registers it as an independent timer when asked.
    void SetTimerValue(UZQ_FSMScriptContext* Context, float Value, uint8_t bIndependent);
};

class UZQ_FSMStateLogic_DecrementTimer : public UZQ_FSMStateLogic_Timer {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    uint8_t AffectedByTimeDilation = 1;
};

class UZQ_FSMStateLogic_IncrementTimer : public UZQ_FSMStateLogic_Timer {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    uint8_t AffectedByTimeDilation = 1;
};

class UZQ_FSMStateLogic_SetTimer : public UZQ_FSMStateLogic_Timer {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    // With the default 0 the timer counts as expired as soon as it is set.
    float SetValue = 0.0f;
};

class UZQ_FSMStateLogic_RandomizeTimer : public UZQ_FSMStateLogic_Timer {
public:
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    // Nothing checks that MinValue is below MaxValue; swapped bounds span the same interval from
    // the other end.
    float MinValue = 0.0f;
    float MaxValue = 1.0f;
};

class UZQ_FSMStateLogic_RandomizeTimerFromVariables : public UZQ_FSMStateLogic_Timer {
public:
    // The bounds are variables read as floats, so their types are set here, while the base
    // constructor has already done so for Timer.
    UZQ_FSMStateLogic_RandomizeTimerFromVariables() {
        MinValue.VarType = fsm_vtype_Float;
        MaxValue.VarType = fsm_vtype_Float;
    }
    void Process(LogicScriptContext* Context, float DeltaTime) override;
    FName MinValueName = FName_NONE;
    int32_t MinValueIndex = 0;
    uint8_t MinValueScope = 0;
    uint8_t MaxValueScope = 0;
    FName MaxValueName = FName_NONE;
    int32_t MaxValueIndex = 0;
    // This class's own flag; the inherited one is not read.
    uint8_t bTickIndependently = 0;
    FZQ_FSMVariable MinValue;
    FZQ_FSMVariable MaxValue;
};
