// The framework's leaves and state logics: comparisons, flags, timers, counters and assignments.
#include "game/FSM/Src/ZQ_FSMLogics.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/FSM/Src/ZQ_FSMFormulas.h"
#include "tests/game/FSM/FSMTestSupport.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

// Runs single leaves, state logics and formulas by calling Process or Evaluate on a script
// context, with no machine around them. A test makes variables with MakeVar inside a BareContext's
// state block, sets the fields by hand, runs the object and reads the result back through the same
// variable. Offsets therefore have to fit the block size given to BareContext and must not
// overlap. Comparisons are rows of a parameterized suite instead, and their formula reaches the
// leaf through a container.
UZQ_FormulaContainer* Holding(UZQ_Formula* Formula) {
    auto* C = new UZQ_FormulaContainer;
    C->Formula = Formula;
    return C;
}

struct CompareCase {
    const char* Rule;
    float Value;  // NaN: use the int 3
    uint8_t ConstantType;
    int32_t IntConstant;
    float FloatConst;
    uint8_t Code;
    int32_t Expected;
    // GoogleTest finds this by argument lookup, so a failing case is reported by its rule and not
    // as raw bytes.
    friend void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.Rule; }
};

class CompareToConstant : public testing::TestWithParam<CompareCase> {};

TEST_P(CompareToConstant, ComparesAsTheTypesSay) {
    const CompareCase& c = GetParam();
    UZQ_FSMLogicCompareFormulaToConstant Leaf;
    // NaN can mark the int case because no row needs it as a real value. It has to be found with
    // isnan, since NaN compares unequal even to itself.
    Leaf.Formula = Holding(std::isnan(c.Value) ? static_cast<UZQ_Formula*>(IntConst(3)) : FloatConst(c.Value));
    Leaf.ConstantType = c.ConstantType;
    Leaf.IntConstant = c.IntConstant;
    Leaf.FloatConst = c.FloatConst;
    Leaf.CompareType = c.Code;
    UZQ_FSMScriptContext Context;
    EXPECT_EQ(Leaf.Process(&Context), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompareToConstant,
    testing::Values(CompareCase{"int equal", NAN, 0, 3, 0.0f, 2, 1}, CompareCase{"int not equal", NAN, 0, 3, 0.0f, 5, 0},
                    CompareCase{"unknown code", NAN, 0, 3, 0.0f, 7, 0},
                    CompareCase{"float near int", 2.0005f, 0, 2, 0.0f, 2, 1},
                    CompareCase{"tolerance is not equal", 0.001f, 1, 0, 0.0f, 2, 0},
                    CompareCase{"tolerance is not unequal", 0.001f, 1, 0, 0.0f, 5, 0},
                    CompareCase{"int against float constant", NAN, 1, 0, 2.5f, 4, 1}),
    RuleName<CompareCase>);

// The block starts zeroed, so the timer reads 0 and counts as expired. The first call answers 1
// and writes 2.5; the second finds 2.5 left and answers 0.
TEST(FSMLogics, TimerExpiredResetsOnceAndStillAnswersTrue) {
    BareContext c(4, 0);
    UZQ_FSMLogic_TimerExpired Leaf;
    Leaf.Timer = MakeVar("t", fsm_vs_State, fsm_vtype_Float, 0);
    Leaf.ResetTimer = 1;
    Leaf.ResetValue = 2.5f;
    EXPECT_EQ(Leaf.Process(&c.Context), 1);
    EXPECT_EQ(c.Context.GetFloatVariable(Leaf.Timer), 2.5f);
    EXPECT_EQ(Leaf.Process(&c.Context), 0);
}

// With the flag at -1 both the plain and the inverse test answer 0, so Inverse is a test of its
// own and not the negated result.
TEST(FSMLogics, ANegativeFlagIsNeitherSetNorClear) {
    BareContext c(4, 0);
    FZQ_FSMVariable Flag = MakeVar("f", fsm_vs_State, fsm_vtype_Int, 0);
    c.Context.SetIntVariable(Flag, -1);
    UZQ_FSMLogic_TestFlag Set, Clear;
    Set.Flag = Clear.Flag = Flag;
    Clear.Inverse = 1;
    EXPECT_EQ(Set.Process(&c.Context), 0);
    EXPECT_EQ(Clear.Process(&c.Context), 0);
}

// Both share one 8-byte block, the counter at offset 0 and the timer at 4. The counter drops by
// its own amount, 2 - 5 = -3, though the delta time is 0; the timer drops by the delta time, 0.5 -
// 0.75 = -0.25.
TEST(FSMLogics, CountersAndTimersAreNotClamped) {
    BareContext c(8, 0);
    UZQ_FSMStateLogic_DecrementCounter Counter;
    Counter.Counter = MakeVar("c", fsm_vs_State, fsm_vtype_Int, 0);
    Counter.DecrementAmount = 5;
    c.Context.SetIntVariable(Counter.Counter, 2);
    Counter.Process(&c.Context, 0.0f);
    EXPECT_EQ(c.Context.GetIntVariable(Counter.Counter), -3);
    UZQ_FSMStateLogic_DecrementTimer Timer;
    Timer.Timer = MakeVar("t", fsm_vs_State, fsm_vtype_Float, 4);
    c.Context.SetFloatVariable(Timer.Timer, 0.5f);
    Timer.Process(&c.Context, 0.75f);
    EXPECT_EQ(c.Context.GetFloatVariable(Timer.Timer), -0.25f);
}

TEST(FSMLogics, RandomizeTimerWithEqualBoundsSetsThemAndDrawsOnce) {
    BareContext c(4, 0);
    UZQ_FSMStateLogic_RandomizeTimer Logic;
    Logic.Timer = MakeVar("t", fsm_vs_State, fsm_vtype_Float, 0);
    Logic.MinValue = Logic.MaxValue = 2.0f;
    // Equal bounds hide what was drawn, so the seed is what shows that a draw took place: without
    // one it would still be 0.
    GSRandSeed = 0;
    Logic.Process(&c.Context, 0.0f);
    EXPECT_EQ(c.Context.GetFloatVariable(Logic.Timer), 2.0f);
    EXPECT_EQ(GSRandSeed, 0x3619636Bu);
}

TEST(FSMLogics, SetViaFormulaIntoAnObjectStoresNothingButRunsItsChildren) {
    BareContext c(4, 0);
    std::vector<std::string> log;
    UZQ_FSMStateLogicSetViaFormula Logic;
    Logic.Formula = Holding(IntConst(7));
    Logic.Variable = MakeVar("o", fsm_vs_State, fsm_vtype_Object, 0);
    WithChildren(&Logic, new LoggedAction(&log, "child"));
    Logic.Process(&c.Context, 0.0f);
    // The formula gives 7 and the block began zeroed, so a 0 here means that nothing was written
    // to the slot.
    EXPECT_EQ(c.Context.GetIntVariable(Logic.Variable), 0);
    EXPECT_EQ(log, std::vector<std::string>{"child"});
}

// The marker at offset 4 tells an unset variable from one that holds a value. The first Evaluate
// yields 1.5 and leaves the marker set, so the second returns the 4.0 stored in between and not
// the default.
TEST(FSMLogics, AFloatWithDefaultStoresItsDefaultOnce) {
    BareContext c(8, 0);
    UZQ_FSMFormulaFloatVariableWithDefault Formula;
    Formula.Variable = MakeVar("v", fsm_vs_State, fsm_vtype_Float, 0);
    Formula.HasBeenSetVariable = MakeVar("set", fsm_vs_State, fsm_vtype_Int, 4);
    Formula.DefaultValue = 1.5f;
    FZQ_FormulaVariant r;
    Formula.Evaluate(r, c.Context);
    EXPECT_EQ(r.mFloatStorage, 1.5f);
    c.Context.SetFloatVariable(Formula.Variable, 4.0f);
    Formula.Evaluate(r, c.Context);
    EXPECT_EQ(r.mFloatStorage, 4.0f);
}

TEST(FSMLogics, IsInStateComparesWithTheCurrentState) {
    UZQ_FSMState State;
    UZQ_FSMLogicIsInState Leaf;
    UZQ_FSMScriptContext Context;
    // Neither the leaf nor the context names a state yet, and null against null counts as a match.
    // TestState differs: it refuses a null state with an assert.
    EXPECT_EQ(Leaf.Process(&Context), 1);
    Leaf.StateAsset = &State;
    EXPECT_EQ(Leaf.Process(&Context), 0);
    EXPECT_EQ(Leaf.TestState(&State), LTR_True);
    EXPECT_DEATH(Leaf.TestState(nullptr),
                 QuotedAssert("(context != NULL)? ((context) != NULL): true", "ZQ_FSMLogics"));
}

}  // namespace
