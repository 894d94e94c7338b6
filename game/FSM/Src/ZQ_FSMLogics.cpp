// The framework's leaves, conditional state logics and actions, and the FSM variable formulas.
#include "game/FSM/Src/ZQ_FSMLogics.h"

#include <cmath>

#include "engine/NGC/NGC_Debug.h"
#include "game/FSM/Src/ZQ_FSMFormulas.h"

namespace {

// Evaluates conditions and carries out actions against the script context passed in, so the logic
// objects hold settings only and their methods change no member. Comparison conditions evaluate a
// formula, bring both sides to a common type and hand them to CompareInts or CompareFloats. The
// Process methods of the actions write their variable first and call ProcessChildren last, so
// children see the new value. Script is an unchecked cast, so callers must pass a context that
// really is a UZQ_FSMScriptContext.
UZQ_FSMScriptContext* Script(LogicScriptContext* Context) { return static_cast<UZQ_FSMScriptContext*>(Context); }

// A missing container or formula is not an error: the caller gets the variant as its constructor
// left it. With a formula present, Context is dereferenced and must not be null.
FZQ_FormulaVariant EvaluateContainer(UZQ_FormulaContainer* Container, LogicScriptContext* Context) {
    FZQ_FormulaVariant Value;
    if (Container && Container->Formula) Container->Formula->Evaluate(Value, *Context);
    return Value;
}

// A formula's value against a constant: ints compare as ints only when both sides are ints.
template <class Compare>
int32_t CompareToConstant(Compare& C, UZQ_FormulaContainer* Formula, LogicScriptContext* Context, int32_t IntConstant,
                          float FloatConst, uint8_t ConstantType) {
    const FZQ_FormulaVariant Value = EvaluateContainer(Formula, Context);
    // Staying in ints keeps large values exact: 16777217 and 16777216 differ here but would become
    // the same float.
    if (Value.mType == FZQ_FormulaVariant::MFVT_Int && ConstantType == 0) return C.CompareInts(Value.GetAsInt(), IntConstant);
    // An int constant against a non-int value is widened to float, so a formula giving 7.0005
    // equals IntConstant 7 within the tolerance.
    if (ConstantType == 0) return C.CompareFloats(Value.GetAsFloat(), float(IntConstant));
    return C.CompareFloats(Value.GetAsFloat(), FloatConst);
}

// A template lets the transition leaves and the conditional state logics share this code, as each
// has its own CompareInts and CompareFloats.
template <class Compare>
int32_t CompareToVariable(Compare& C, UZQ_FormulaContainer* Formula, LogicScriptContext* Context,
                          FZQ_FSMVariable& Variable) {
    // The formula runs before the variable is read, and the order matters because evaluation can
    // write: UZQ_FSMFormulaFloatVariableWithDefault may store its default into the very variable
    // compared below.
    const FZQ_FormulaVariant Value = EvaluateContainer(Formula, Context);
    UZQ_FSMScriptContext* S = Script(Context);
    if (Value.mType == FZQ_FormulaVariant::MFVT_Int && Variable.VarType == fsm_vtype_Int)
        return C.CompareInts(Value.GetAsInt(), S->GetIntVariable(Variable));
    if (Variable.VarType == fsm_vtype_Int) return C.CompareFloats(Value.GetAsFloat(), float(S->GetIntVariable(Variable)));
    // A variable of any type other than int is read through the float accessor.
    return C.CompareFloats(Value.GetAsFloat(), S->GetFloatVariable(Variable));
}

// Adds in unsigned arithmetic because signed overflow is undefined in C++. 2147483647 plus 1 wraps
// to -2147483648.
int32_t AddWrapping(int32_t A, int32_t B) { return int32_t(uint32_t(A) + uint32_t(B)); }

}  // namespace

int32_t ZQ_FSMCompareInts(uint8_t CompareType, int32_t A, int32_t B) {
    switch (CompareType) {
        case 0: return A < B;
        case 1: return A <= B;
        case 2: return A == B;
        case 3: return A >= B;
        case 4: return A > B;
        case 5: return A != B;
        // An unknown code gives 0, so a condition carrying one never holds.
        default: return 0;
    }
}

int32_t ZQ_FSMCompareFloats(uint8_t CompareType, float A, float B) {
    const float Tolerance = 0.001f;
    // Only codes 2 and 5 use the tolerance; the ordering codes compare exactly. For A = 1.0005 and
    // B = 1.0, code 2 gives 1, yet code 1 gives 0 and code 4 gives 1.
    const float Difference = std::fabs(float(A - B));
    switch (CompareType) {
        case 0: return A < B;
        case 1: return A <= B;
        case 2: return Difference < Tolerance;
        case 3: return A >= B;
        case 4: return A > B;
        case 5: return Difference > Tolerance;
        default: return 0;
    }
}

int32_t UZQ_FSMLogicCompareFormulaToConstant::Process(LogicScriptContext* Context) {
    return CompareToConstant(*this, Formula, Context, IntConstant, FloatConst, ConstantType);
}

int32_t UZQ_FSMLogicCompareFormulaToVariable::Process(LogicScriptContext* Context) {
    return CompareToVariable(*this, Formula, Context, Variable);
}

int32_t UZQ_FSMStateLogicConditionCompareFormulaToConstant::LogicTest(LogicScriptContext* Context, float) {
    return CompareToConstant(*this, Formula, Context, IntConstant, FloatConst, ConstantType);
}

int32_t UZQ_FSMStateLogicConditionCompareFormulaToVariable::LogicTest(LogicScriptContext* Context, float) {
    return CompareToVariable(*this, Formula, Context, Variable);
}

int32_t UZQ_FSMLogicIsInState::Process(LogicScriptContext* Context) {
    // With a null StateAsset this holds while the machine has no current state.
    return Script(Context)->CurrentState == StateAsset ? 1 : 0;
}

// Here the argument is itself the state to test, not a script context; it is compared by address
// and must not be null.
ELogicTestResult UZQ_FSMLogicIsInState::TestState(void* context) {
    QOR_ASSERT(context != nullptr, "\"(context != NULL)? ((context) != NULL): true\"", "ZQ_FSMLogics", __LINE__);
    return context == StateAsset ? LTR_True : LTR_False;
}

int32_t UZQ_FSMLogic_TestFlag::Process(LogicScriptContext* Context) {
    const int32_t v = Script(Context)->GetIntVariable(Flag);
    // A value of 1 or more passes the plain test and exactly 0 passes the inverse one; a negative
    // value passes neither.
    return Inverse ? (v == 0) : (v > 0);
}

int32_t UZQ_FSMStateLogicCondition_TestFlag::LogicTest(LogicScriptContext* Context, float) {
    return Script(Context)->GetIntVariable(Flag) > 0;
}

int32_t UZQ_FSMLogic_TimerExpired::Process(LogicScriptContext* Context) {
    UZQ_FSMScriptContext* S = Script(Context);
    // The result is taken before the reset, so the caller still sees the expiry. A timer at -0.02
    // with ResetValue 3 returns 1 and is left at 3, and the next test returns 0.
    const int32_t Expired = S->GetFloatVariable(Timer) <= 0.0f;
    if (Expired && ResetTimer == 1) S->SetFloatVariable(Timer, ResetValue);
    return Expired;
}

// Unlike the transition leaf, this test never rearms the timer, so it keeps holding until
// something else raises the value.
int32_t UZQ_FSMStateLogicCondition_TimerExpired::LogicTest(LogicScriptContext* Context, float) {
    return Script(Context)->GetFloatVariable(Timer) <= 0.0f;
}

void UZQ_FSMStateLogicSetViaFormula::Process(LogicScriptContext* Context, float DeltaTime) {
    const FZQ_FormulaVariant Value = EvaluateContainer(Formula, Context);
    UZQ_FSMScriptContext* S = Script(Context);
    // The variable's declared type picks the conversion. For any other type nothing is stored, but
    // the children still run.
    switch (Variable.VarType) {
        case fsm_vtype_Int: S->SetIntVariable(Variable, Value.GetAsInt()); break;
        case fsm_vtype_Float: S->SetFloatVariable(Variable, Value.GetAsFloat()); break;
        case fsm_vtype_Vector: S->SetVectorVariable(Variable, Value.GetAsVector()); break;
        default: break;
    }
    ProcessChildren(Context, DeltaTime);
}

void UZQ_FSMStateLogic_SetFlag::Process(LogicScriptContext* Context, float DeltaTime) {
    Script(Context)->SetIntVariable(Flag, SetValue);
    ProcessChildren(Context, DeltaTime);
}

void UZQ_FSMStateLogic_DecrementCounter::Process(LogicScriptContext* Context, float DeltaTime) {
    UZQ_FSMScriptContext* S = Script(Context);
    // Subtracts in unsigned arithmetic so that overflow wraps, and does not stop at zero: a
    // counter at 0 less 1 becomes -1.
    S->SetIntVariable(Counter, int32_t(uint32_t(S->GetIntVariable(Counter)) - uint32_t(DecrementAmount)));
    ProcessChildren(Context, DeltaTime);
}

void UZQ_FSMStateLogic_IncrementCounter::Process(LogicScriptContext* Context, float DeltaTime) {
    UZQ_FSMScriptContext* S = Script(Context);
    S->SetIntVariable(Counter, AddWrapping(S->GetIntVariable(Counter), IncrementAmount));
    ProcessChildren(Context, DeltaTime);
}

void UZQ_FSMStateLogic_SetCounter::Process(LogicScriptContext* Context, float DeltaTime) {
    Script(Context)->SetIntVariable(Counter, SetValue);
    ProcessChildren(Context, DeltaTime);
}

void UZQ_FSMStateLogic_Timer::SetTimerValue(UZQ_FSMScriptContext* Context, float Value, uint8_t bIndependent) {
    Context->SetFloatVariable(Timer, Value);
    // The registration goes by variable name and follows the store, so the new value is in place
    // when the timer is registered.
    if (bIndependent) Context->AddIndependentTimerToFSMInstance(Timer.VarName);
}

void UZQ_FSMStateLogic_DecrementTimer::Process(LogicScriptContext* Context, float DeltaTime) {
    UZQ_FSMScriptContext* S = Script(Context);
    // The value may pass below zero, which is why the expiry tests use <= 0: 0.01 less a step of
    // 0.033 leaves -0.023. In enter and exit blocks the step is 0, so the timer stays as it was.
    S->SetFloatVariable(Timer, S->GetFloatVariable(Timer) - DeltaTime);
    ProcessChildren(Context, DeltaTime);
}

void UZQ_FSMStateLogic_IncrementTimer::Process(LogicScriptContext* Context, float DeltaTime) {
    UZQ_FSMScriptContext* S = Script(Context);
    S->SetFloatVariable(Timer, S->GetFloatVariable(Timer) + DeltaTime);
    ProcessChildren(Context, DeltaTime);
}

void UZQ_FSMStateLogic_SetTimer::Process(LogicScriptContext* Context, float DeltaTime) {
    SetTimerValue(Script(Context), SetValue, UZQ_FSMStateLogic_Timer::bTickIndependently);
    ProcessChildren(Context, DeltaTime);
}

void UZQ_FSMStateLogic_RandomizeTimer::Process(LogicScriptContext* Context, float DeltaTime) {
    const float r = appRandFraction();
    // Interpolates between the bounds: MinValue 2, MaxValue 6 and r 0.25 give 2 + 4 * 0.25 = 3.
    SetTimerValue(Script(Context), MinValue + (MaxValue - MinValue) * r, UZQ_FSMStateLogic_Timer::bTickIndependently);
    ProcessChildren(Context, DeltaTime);
}

void UZQ_FSMStateLogic_RandomizeTimerFromVariables::Process(LogicScriptContext* Context, float DeltaTime) {
    UZQ_FSMScriptContext* S = Script(Context);
    // The bounds are read from the context on each run, so changes to those variables affect the
    // next draw.
    const float Min = S->GetFloatVariable(MinValue);
    const float Max = S->GetFloatVariable(MaxValue);
    const float r = appRandFraction();
    SetTimerValue(S, Min + (Max - Min) * r, bTickIndependently);
    ProcessChildren(Context, DeltaTime);
}

void UZQ_FSMFormulaFloatVariable::Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext& Context) {
    Result.SetToFloat(Script(&Context)->GetFloatVariable(Variable));
}

void UZQ_FSMFormulaIntVariable::Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext& Context) {
    Result.SetToInt(Script(&Context)->GetIntVariable(Variable));
}

// Applies the default on first use, with an int variable remembering that it was done. While that
// variable is 0, evaluation overwrites whatever Variable holds, so code that sets Variable
// beforehand must also set HasBeenSetVariable. If the marker lives in state data, entering a state
// zeroes it and the default applies again.
void UZQ_FSMFormulaFloatVariableWithDefault::Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext& Context) {
    UZQ_FSMScriptContext* S = Script(&Context);
    if (S->GetIntVariable(HasBeenSetVariable) == 0) {
        S->SetIntVariable(HasBeenSetVariable, 1);
        S->SetFloatVariable(Variable, DefaultValue);
    }
    Result.SetToFloat(S->GetFloatVariable(Variable));
}
