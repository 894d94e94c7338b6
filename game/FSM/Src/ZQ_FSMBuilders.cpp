// The classes the framework builds by type code: the builder of each creates the object and reads its
// fields through the record reader in the order of the code's layout row. The framework fills the codes
// of its own classes here; the AI registers the builders of its classes at start-up, and codes whose
// classes are not built yet stay empty.
#include <cmath>

#include "engine/NGC/NGC_Debug.h"
#include "game/FSM/Src/ZQ_FSMFormulas.h"
#include "game/FSM/Src/ZQ_FSMLoader.h"
#include "game/FSM/Src/ZQ_FSMLogics.h"

namespace {

// ---- state logics ----

UZQ_StateLogic* BuildSetTimer(FZQ_RecordReader& R) {
    // A builder gives its caller a newly allocated object and keeps no pointer to it. It looks at
    // no result from the reader, so it has no way to report a failed read and returns the object
    // whatever happened.
    auto* L = new UZQ_FSMStateLogic_SetTimer;
    R.Var(L->Timer);
    // The value follows the variable record, as in row 3 of the state layout. Swapping the two
    // reads would still compile, but both fields would be filled from the wrong bytes.
    R.F32(L->SetValue);
    return L;
}

UZQ_StateLogic* BuildDecrementTimer(FZQ_RecordReader& R) {
    auto* L = new UZQ_FSMStateLogic_DecrementTimer;
    R.Var(L->Timer);
    // The second field of this row is a one-byte switch, where SetTimer has a four-byte float. The
    // timer builders look alike but are not interchangeable.
    R.U8(L->AffectedByTimeDilation);
    return L;
}

UZQ_StateLogic* BuildIncrementTimer(FZQ_RecordReader& R) {
    auto* L = new UZQ_FSMStateLogic_IncrementTimer;
    R.Var(L->Timer);
    R.U8(L->AffectedByTimeDilation);
    return L;
}

UZQ_StateLogic* BuildIncrementCounter(FZQ_RecordReader& R) {
    auto* L = new UZQ_FSMStateLogic_IncrementCounter;
    R.Var(L->Counter);
    R.I32(L->IncrementAmount);
    return L;
}

UZQ_StateLogic* BuildDecrementCounter(FZQ_RecordReader& R) {
    auto* L = new UZQ_FSMStateLogic_DecrementCounter;
    R.Var(L->Counter);
    R.I32(L->DecrementAmount);
    return L;
}

UZQ_StateLogic* BuildSetCounter(FZQ_RecordReader& R) {
    auto* L = new UZQ_FSMStateLogic_SetCounter;
    R.Var(L->Counter);
    R.I32(L->SetValue);
    return L;
}

UZQ_StateLogic* BuildSetViaFormula(FZQ_RecordReader& R) {
    auto* L = new UZQ_FSMStateLogicSetViaFormula;
    R.Var(L->Variable);
    R.Formula(L->Formula);
    return L;
}

UZQ_StateLogic* BuildRandomizeTimer(FZQ_RecordReader& R) {
    auto* L = new UZQ_FSMStateLogic_RandomizeTimer;
    R.Var(L->Timer);
    R.F32(L->MinValue);
    R.F32(L->MaxValue);
    // The qualified name selects the flag as seen from the UZQ_FSMStateLogic_Timer base, whatever
    // a derived class may declare under the same name. Keep the qualifier, or code that looks at
    // the timer through its base could miss the value read here.
    R.U8(L->UZQ_FSMStateLogic_Timer::bTickIndependently);
    return L;
}

UZQ_StateLogic* BuildRandomizeTimerFromVariables(FZQ_RecordReader& R) {
    auto* L = new UZQ_FSMStateLogic_RandomizeTimerFromVariables;
    R.Var(L->Timer);
    // The parts are not mirrored: minimum name, index and scope come first, then the maximum's
    // scope, name and index. The two scope bytes therefore stand side by side. Two complete
    // variable records for the same bounds follow, and they have to be read even though the names
    // came earlier.
    R.Name64(L->MinValueName);
    R.I32(L->MinValueIndex);
    R.U8(L->MinValueScope);
    R.U8(L->MaxValueScope);
    R.Name64(L->MaxValueName);
    R.I32(L->MaxValueIndex);
    R.Var(L->MinValue);
    R.Var(L->MaxValue);
    R.U8(L->bTickIndependently);
    return L;
}

UZQ_StateLogic* BuildSetFlag(FZQ_RecordReader& R) {
    auto* L = new UZQ_FSMStateLogic_SetFlag;
    R.Var(L->Flag);
    R.U8(L->SetValue);
    return L;
}

UZQ_StateLogic* BuildConditionTestFlag(FZQ_RecordReader& R) {
    auto* L = new UZQ_FSMStateLogicCondition_TestFlag;
    R.Var(L->Flag);
    R.U8(L->Tweakable);
    return L;
}

UZQ_StateLogic* BuildConditionTimerExpired(FZQ_RecordReader& R) {
    auto* L = new UZQ_FSMStateLogicCondition_TimerExpired;
    R.Var(L->Timer);
    return L;
}

UZQ_StateLogic* BuildConditionCompareToVariable(FZQ_RecordReader& R) {
    auto* L = new UZQ_FSMStateLogicConditionCompareFormulaToVariable;
    R.Var(L->Variable);
    // The formula comes before CompareType here, while the transition logic of the same purpose
    // reads CompareType first. The two builders cannot share one body.
    R.Formula(L->Formula);
    R.U8(L->CompareType);
    return L;
}

UZQ_StateLogic* BuildConditionCompareToConstant(FZQ_RecordReader& R) {
    auto* L = new UZQ_FSMStateLogicConditionCompareFormulaToConstant;
    R.I32(L->IntConstant);
    // FloatConstant is read as a four-byte integer and is a different field from FloatConst, the
    // real float after it. Both are four bytes wide, so mixing them up would not shift later
    // fields but would store a bit pattern of the wrong type.
    R.I32(L->FloatConstant);
    R.F32(L->FloatConst);
    R.U8(L->ConstantType);
    R.Formula(L->Formula);
    R.U8(L->CompareType);
    return L;
}

// ---- transition logics ----

template <class Gate>
UZQ_AsyncLogic* BuildGate(FZQ_RecordReader& R) {
    // One body serves And, Not, Or and Nor, because their rows hold the same single list of
    // children. The table entry picks the gate type, and reading the list builds whatever logics
    // are nested below.
    auto* L = new Gate;
    R.Logics(L->Children);
    return L;
}

UZQ_AsyncLogic* BuildIdentity(FZQ_RecordReader& R) {
    auto* L = new UZQ_LogicIdentity;
    R.U8Of4(L->IdentityValue);
    return L;
}

UZQ_AsyncLogic* BuildIsInState(FZQ_RecordReader& R) {
    auto* L = new UZQ_FSMLogicIsInState;
    // The layout row stores a 32-byte name here, but the builder passes a state member, so the
    // reader has to turn the name into a state. This is the one builder here that refers to a
    // state by name.
    R.StateByName(L->StateAsset);
    return L;
}

UZQ_AsyncLogic* BuildTimerExpired(FZQ_RecordReader& R) {
    auto* L = new UZQ_FSMLogic_TimerExpired;
    R.Var(L->Timer);
    R.U8(L->ResetTimer);
    R.F32(L->ResetValue);
    return L;
}

UZQ_AsyncLogic* BuildTestFlag(FZQ_RecordReader& R) {
    auto* L = new UZQ_FSMLogic_TestFlag;
    R.Var(L->Flag);
    R.U8(L->Inverse);
    return L;
}

UZQ_AsyncLogic* BuildCompareToConstant(FZQ_RecordReader& R) {
    auto* L = new UZQ_FSMLogicCompareFormulaToConstant;
    R.I32(L->IntConstant);
    R.I32(L->FloatConstant);
    R.F32(L->FloatConst);
    R.U8(L->ConstantType);
    // Both one-byte fields come before the formula in this row. The state condition with the same
    // fields has the formula between them.
    R.U8(L->CompareType);
    R.Formula(L->Formula);
    return L;
}

UZQ_AsyncLogic* BuildCompareToVariable(FZQ_RecordReader& R) {
    auto* L = new UZQ_FSMLogicCompareFormulaToVariable;
    R.Var(L->Variable);
    R.U8(L->CompareType);
    R.Formula(L->Formula);
    return L;
}

// ---- formulas ----

template <class Operator>
UZQ_Formula* BuildBinary(FZQ_RecordReader& R) {
    auto* F = new Operator;
    // Both slots are made before either is filled, so the references passed below point into an
    // array that no longer grows. Slot 0 is the left operand and slot 1 the right, which matters
    // for Subtract and Divide: 6 - 2 would become 2 - 6 if the reads were swapped.
    F->Children.AddZeroed(2, sizeof(UZQ_Formula*));
    R.Formula(F->Children(0));
    R.Formula(F->Children(1));
    return F;
}

UZQ_Formula* BuildConstantFloat(FZQ_RecordReader& R) {
    auto* F = new UZQ_FormulaConstantFloat;
    R.F32(F->ConstantValue);
    return F;
}

UZQ_Formula* BuildConstantInt(FZQ_RecordReader& R) {
    auto* F = new UZQ_FormulaConstantInt;
    R.I32(F->ConstantValue);
    return F;
}

UZQ_Formula* BuildIntVariable(FZQ_RecordReader& R) {
    auto* F = new UZQ_FSMFormulaIntVariable;
    R.Var(F->Variable);
    return F;
}

UZQ_Formula* BuildFloatVariable(FZQ_RecordReader& R) {
    auto* F = new UZQ_FSMFormulaFloatVariable;
    R.Var(F->Variable);
    return F;
}

UZQ_Formula* BuildFloatVariableWithDefault(FZQ_RecordReader& R) {
    auto* F = new UZQ_FSMFormulaFloatVariableWithDefault;
    R.Var(F->Variable);
    R.F32(F->DefaultValue);
    // The name and index of the has-been-set flag are stored on their own and then again as a full
    // variable record. All three are read to stay in step with row 10, which ends with that
    // record.
    R.Name32(F->HasBeenSetName);
    R.I32(F->HasBeenSetIndex);
    R.Var(F->HasBeenSetVariable);
    return F;
}

UZQ_Formula* BuildRandomFloat(FZQ_RecordReader& R) {
    auto* F = new UZQ_FormulaRandomFloat;
    R.F32(F->LowerBound);
    R.F32(F->UpperBound);
    return F;
}

UZQ_Formula* BuildRandomInteger(FZQ_RecordReader& R) {
    auto* F = new UZQ_FormulaRandomInteger;
    R.I32(F->LowerBound);
    R.I32(F->UpperBound);
    return F;
}

UZQ_Formula* BuildDebugPrint(FZQ_RecordReader& R) {
    auto* F = new UZQ_FormulaOperatorDebugPrint;
    // The single operand is a plain nested formula, so its slot is made here first. Negate
    // differs: its operand is stored as a list, and the list reader fills Children itself.
    F->Children.AddZeroed(1, sizeof(UZQ_Formula*));
    R.Formula(F->Children(0));
    return F;
}

UZQ_Formula* BuildNegate(FZQ_RecordReader& R) {
    auto* F = new UZQ_FormulaOperatorNegate;
    R.Formulas(F->Children);
    return F;
}

}  // namespace

// The position in the array is the code; the numbers in the comments are labels that the compiler
// does not check. Inserting a line would move the builders below it to other codes. The table is
// writable because ZQ_FSMRegisterStateLogic fills further slots at run time.
FZQ_StateLogicBuilder GZQStateLogicBuilders[ZQ_STATE_LOGIC_CODES] = {
    /* 0 */ nullptr,
    /* 1 */ nullptr,
    /* 2 */ nullptr,
    /* 3 */ BuildSetTimer,
    /* 4 */ nullptr,
    /* 5 */ BuildDecrementTimer,
    /* 6 */ BuildIncrementCounter,
    /* 7 */ BuildSetViaFormula,
    /* 8 */ BuildSetCounter,
    /* 9 */ nullptr,
    /* 10 */ nullptr,
    /* 11 */ BuildRandomizeTimer,
    /* 12 */ BuildRandomizeTimerFromVariables,
    /* 13 */ nullptr,
    /* 14 */ nullptr,
    /* 15 */ nullptr,
    /* 16 */ nullptr,
    /* 17 */ nullptr,
    /* 18 */ nullptr,
    /* 19 */ nullptr,
    /* 20 */ nullptr,
    /* 21 */ BuildSetFlag,
    /* 22 */ BuildConditionTestFlag,
    /* 23 */ BuildConditionTimerExpired,
    /* 24 */ nullptr,
    /* 25 */ nullptr,
    /* 26 */ nullptr,
    /* 27 */ nullptr,
    /* 28 */ nullptr,
    /* 29 */ nullptr,
    /* 30 */ nullptr,
    /* 31 */ nullptr,
    /* 32 */ nullptr,
    /* 33 */ nullptr,
    /* 34 */ nullptr,
    /* 35 */ nullptr,
    /* 36 */ nullptr,
    /* 37 */ nullptr,
    /* 38 */ nullptr,
    /* 39 */ nullptr,
    /* 40 */ BuildConditionCompareToVariable,
    /* 41 */ BuildConditionCompareToConstant,
    /* 42 */ BuildIncrementTimer,
    /* 43 */ BuildDecrementCounter,
    /* 44 */ nullptr,
    /* 45 */ nullptr,
    /* 46 */ nullptr,
    /* 47 */ nullptr,
    /* 48 */ nullptr,
};

// Indexed by code like the state table, and with the same numbering as the transition layout.
// Codes 0 to 3 are four instances of one template, so they differ in the object made but not in
// the bytes read.
FZQ_TransitionLogicBuilder GZQTransitionLogicBuilders[ZQ_TRANSITION_LOGIC_CODES] = {
    /* 0 */ BuildGate<UZQ_LogicGateAnd>,
    /* 1 */ BuildGate<UZQ_LogicGateNot>,
    /* 2 */ BuildGate<UZQ_LogicGateOr>,
    /* 3 */ BuildGate<UZQ_LogicGateNor>,
    /* 4 */ BuildIdentity,
    /* 5 */ nullptr,
    /* 6 */ BuildIsInState,
    /* 7 */ BuildTimerExpired,
    /* 8 */ BuildTestFlag,
    /* 9 */ BuildCompareToConstant,
    /* 10 */ BuildCompareToVariable,
    /* 11 */ nullptr,
    /* 12 */ nullptr,
    /* 13 */ nullptr,
    /* 14 */ nullptr,
    /* 15 */ nullptr,
    /* 16 */ nullptr,
    /* 17 */ nullptr,
    /* 18 */ nullptr,
    /* 19 */ nullptr,
    /* 20 */ nullptr,
    /* 21 */ nullptr,
    /* 22 */ nullptr,
    /* 23 */ nullptr,
    /* 24 */ nullptr,
    /* 25 */ nullptr,
    /* 26 */ nullptr,
    /* 27 */ nullptr,
    /* 28 */ nullptr,
    /* 29 */ nullptr,
    /* 30 */ nullptr,
    /* 31 */ nullptr,
    /* 32 */ nullptr,
    /* 33 */ nullptr,
    /* 34 */ nullptr,
    /* 35 */ nullptr,
    /* 36 */ nullptr,
    /* 37 */ nullptr,
    /* 38 */ nullptr,
    /* 39 */ nullptr,
    /* 40 */ nullptr,
    /* 41 */ nullptr,
    /* 42 */ nullptr,
    /* 43 */ nullptr,
    /* 44 */ nullptr,
    /* 45 */ nullptr,
    /* 46 */ nullptr,
    /* 47 */ nullptr,
    /* 48 */ nullptr,
    /* 49 */ nullptr,
    /* 50 */ nullptr,
    /* 51 */ nullptr,
    /* 52 */ nullptr,
    /* 53 */ nullptr,
    /* 54 */ nullptr,
    /* 55 */ nullptr,
    /* 56 */ nullptr,
    /* 57 */ nullptr,
    /* 58 */ nullptr,
    /* 59 */ nullptr,
    /* 60 */ nullptr,
    /* 61 */ nullptr,
    /* 62 */ nullptr,
    /* 63 */ nullptr,
    /* 64 */ nullptr,
    /* 65 */ nullptr,
    /* 66 */ nullptr,
    /* 67 */ nullptr,
    /* 68 */ nullptr,
    /* 69 */ nullptr,
    /* 70 */ nullptr,
    /* 71 */ nullptr,
    /* 72 */ nullptr,
    /* 73 */ nullptr,
    /* 74 */ nullptr,
    /* 75 */ nullptr,
    /* 76 */ nullptr,
    /* 77 */ nullptr,
    /* 78 */ nullptr,
    /* 79 */ nullptr,
    /* 80 */ nullptr,
    /* 81 */ nullptr,
};

// The entries carry no labels, so their order has to be checked against the formula layout:
// Multiply, Divide, ConstantFloat, IntVariable, Add, Subtract and so on up to Negate at 12.
FZQ_FormulaBuilder GZQFormulaBuilders[ZQ_FORMULA_CODES] = {
    BuildBinary<UZQ_FormulaOperatorMultiply>, BuildBinary<UZQ_FormulaOperatorDivide>, BuildConstantFloat,
    BuildIntVariable, BuildBinary<UZQ_FormulaOperatorAdd>, BuildBinary<UZQ_FormulaOperatorSubtract>, BuildConstantInt,
    BuildRandomFloat, BuildRandomInteger, BuildFloatVariable, BuildFloatVariableWithDefault, BuildDebugPrint,
    BuildNegate,
};

void ZQ_FSMRegisterStateLogic(int32_t Code, FZQ_StateLogicBuilder Builder) {
    // The code must have a layout row, which also keeps the index inside the table. The empty code
    // is refused because it stands for having no logic and needs no builder. A later registration
    // for the same code replaces the earlier one, the framework's own included.
    QOR_ASSERT(ZQ_FSMLayoutRow(ZQT_StateLogic, Code) && Code != ZQ_STATE_LOGIC_EMPTY, "\"Code\"", "ZQ_FSMLoader", __LINE__);
    GZQStateLogicBuilders[Code] = Builder;
}

void ZQ_FSMRegisterTransitionLogic(int32_t Code, FZQ_TransitionLogicBuilder Builder) {
    // Reserved codes such as 31 to 40 and 56 have no key in the layout, so they fail this
    // assertion just as a code outside the table does.
    QOR_ASSERT(ZQ_FSMLayoutRow(ZQT_TransitionLogic, Code), "\"Code\"", "ZQ_FSMLoader", __LINE__);
    GZQTransitionLogicBuilders[Code] = Builder;
}

bool ZQ_FSMHasClass(EZQ_TreeKind Kind, int32_t Code) {
    // This test has to come first, since it proves the code is in range before the tables below
    // are indexed with it.
    if (!ZQ_FSMLayoutRow(Kind, Code)) return false;
    switch (Kind) {
        // The empty code counts as available although its slot is null. For other codes the answer
        // depends on registration: code 0, PerformMove, gives false until a builder is registered
        // for it and true afterwards.
        case ZQT_StateLogic: return Code == ZQ_STATE_LOGIC_EMPTY || GZQStateLogicBuilders[Code] != nullptr;
        case ZQT_TransitionLogic: return GZQTransitionLogicBuilders[Code] != nullptr;
        case ZQT_Formula: return GZQFormulaBuilders[Code] != nullptr;
        default: return false;
    }
}
