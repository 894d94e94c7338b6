// Formula values and operators: mixed arithmetic, conversions, integer division, random draws and the
// return-type rules.
#include "game/Logic/Src/ZQ_Formula.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "tests/game/Logic/LogicTestSupport.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/ReportCapture.h"

namespace {

// Builds small formula trees, evaluates them and compares the result's type tag together with the
// storage field that belongs to that type. Eval takes ownership of the root it is given, evaluates
// it in a fresh context and returns the value, so a node must come from new and cannot be used
// again afterwards. Compound operators are tested directly on values made by Vec and Int, while
// the return-type tests ask the nodes without evaluating them. The random tests share the global
// GSRandSeed and set it first, which makes their draws repeatable.
FZQ_FormulaVariant Eval(UZQ_Formula* Formula) {
    std::unique_ptr<UZQ_Formula> Owned(Formula);
    LogicScriptContext Context;
    FZQ_FormulaVariant Result;
    Owned->Evaluate(Result, Context);
    return Result;
}

FZQ_FormulaVariant Vec(float x, float y, float z) {
    FZQ_FormulaVariant v;
    v.SetToVector(FVector(x, y, z));
    return v;
}

FZQ_FormulaVariant Int(int32_t i) {
    FZQ_FormulaVariant v;
    v.SetToInt(i);
    return v;
}

// Two integers stay an integer and drop the fraction: 7 / 2 gives 3, and -7 / 2 gives -3 where
// rounding down would give -4. A single float operand is enough to make the result a float, 3.5.
TEST(FormulaVariant, IntegerDivisionTruncatesTowardZero) {
    FZQ_FormulaVariant r = Eval(Binary<UZQ_FormulaOperatorDivide>(IntConst(7), IntConst(2)));
    EXPECT_EQ(r.mType, FZQ_FormulaVariant::MFVT_Int);
    EXPECT_EQ(r.mIntStorage, 3);
    EXPECT_EQ(Eval(Binary<UZQ_FormulaOperatorDivide>(IntConst(-7), IntConst(2))).mIntStorage, -3);
    r = Eval(Binary<UZQ_FormulaOperatorDivide>(IntConst(7), FloatConst(2.0f)));
    EXPECT_EQ(r.mType, FZQ_FormulaVariant::MFVT_Float);
    EXPECT_FLOAT_EQ(r.mFloatStorage, 3.5f);
}

TEST(FormulaVariant, VectorArithmetic) {
    FZQ_FormulaVariant a = Vec(1, 2, 3);
    a -= Vec(1, 1, 1);
    EXPECT_EQ(a.mType, FZQ_FormulaVariant::MFVT_Vector);
    EXPECT_EQ(a.mVectorStorage.x, 0.0f);
    EXPECT_EQ(a.mVectorStorage.y, 1.0f);
    EXPECT_EQ(a.mVectorStorage.z, 2.0f);
    FZQ_FormulaVariant b = Vec(1, 2, 3);
    // Mixed with an integer, the vector counts as the number 0 and the result turns into a float:
    // 0 - 2 = -2, with no component of (1, 2, 3) taking part.
    b -= Int(2);
    EXPECT_EQ(b.mType, FZQ_FormulaVariant::MFVT_Float);
    EXPECT_EQ(b.mFloatStorage, -2.0f);
    FZQ_FormulaVariant c = Vec(1, 2, 3);
    // Vector times vector is not a component-wise product: the type stays vector, but each
    // component is 0 instead of 4, 10 and 18. A number on the left does scale the vector, so 2 *
    // (1, 2, 3) has z = 6.
    c *= Vec(4, 5, 6);
    EXPECT_EQ(c.mType, FZQ_FormulaVariant::MFVT_Vector);
    EXPECT_EQ(c.mVectorStorage.x, 0.0f);
    EXPECT_EQ(c.mVectorStorage.y, 0.0f);
    EXPECT_EQ(c.mVectorStorage.z, 0.0f);
    FZQ_FormulaVariant d = Int(2);
    d *= Vec(1, 2, 3);
    EXPECT_EQ(d.mType, FZQ_FormulaVariant::MFVT_Vector);
    EXPECT_EQ(d.mVectorStorage.z, 6.0f);
}

TEST(FormulaVariant, ConversionsTruncateAndIgnoreVectors) {
    FZQ_FormulaVariant f;
    f.SetToFloat(-2.9f);
    EXPECT_EQ(f.GetAsInt(), -2);
    EXPECT_EQ(Vec(1, 2, 3).GetAsFloat(), 0.0f);
    FZQ_FormulaVariant none;
    // Negating a value that was never set leaves it without a type; it does not become a zero.
    none.SetToNeg();
    EXPECT_EQ(none.mType, FZQ_FormulaVariant::MFVT_None);
}

TEST(FormulaVariant, IntegerEdgeCasesDoNotTrap) {
    // In place before the division so that the divide-by-zero message is caught and can be
    // compared.
    ReportCapture report;
    FZQ_FormulaVariant a = Int(5);
    a /= Int(0);
    EXPECT_EQ(a.mIntStorage, 0);
    EXPECT_EQ(report.Text(), "Formula: integer divide by zero\n");
    FZQ_FormulaVariant b = Int(INT_MIN);
    // The true quotient, 2147483648, is one more than an int32_t can hold, so the expected answer
    // is INT_MIN again. Negating INT_MIN meets the same limit, and INT_MAX + 1 wraps round to
    // INT_MIN.
    b /= Int(-1);
    EXPECT_EQ(b.mIntStorage, INT_MIN);
    FZQ_FormulaVariant c = Int(INT_MIN);
    c.SetToNeg();
    EXPECT_EQ(c.mIntStorage, INT_MIN);
    FZQ_FormulaVariant d = Int(INT_MAX);
    d += Int(1);
    EXPECT_EQ(d.mIntStorage, INT_MIN);
}

TEST(FormulaVariant, InfinityIsRefusedButNaNPasses) {
    FZQ_FormulaVariant v;
    v.SetToFloat(std::nanf(""));
    EXPECT_EQ(v.mType, FZQ_FormulaVariant::MFVT_Float);
    // A death test runs its statement in a child process, so v is still usable for the later
    // checks.
    EXPECT_DEATH(v.SetToFloat(INFINITY), QuotedAssert("appIsFinite(rhs)", "ZQ_Formula"));
    // 1.0 / 0.0 yields infinity, which trips the same finite check as storing infinity directly.
    EXPECT_DEATH(Eval(Binary<UZQ_FormulaOperatorDivide>(FloatConst(1.0f), FloatConst(0.0f))),
                 QuotedAssert("appIsFinite(rhs)", "ZQ_Formula"));
    // A NaN is accepted as a plain float but refused as a vector component, even when the other
    // two are zero.
    EXPECT_DEATH(v.SetToVector(FVector(0, std::nanf(""), 0)), QuotedAssert("rhs.IsOK()", "ZQ_Formula"));
}

TEST(FormulaRandom, IntegerDrawsStayBelowTheUpperBound) {
    GSRandSeed = 0;
    bool seen[3] = {};
    for (int i = 0; i < 200; ++i) {
        // Each draw needs a new node because Eval deletes the one it is given.
        auto* R = new UZQ_FormulaRandomInteger;
        R->LowerBound = 0;
        R->UpperBound = 3;
        const int32_t v = Eval(R).mIntStorage;
        // These two are ASSERTs because v indexes seen next: a value outside 0 to 2 must end the
        // test before the array is touched.
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 2);
        seen[v] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    auto* Same = new UZQ_FormulaRandomInteger;
    // Equal bounds leave no value below the upper one; the draw then answers the bound itself, 5.
    Same->LowerBound = Same->UpperBound = 5;
    EXPECT_EQ(Eval(Same).mIntStorage, 5);
}

// Pins the exact generator: the three draws and the seed left behind must match, so a change to
// its arithmetic or to how often a draw advances it shows up here. LowerBound is left at its
// default.
TEST(FormulaRandom, TheSeedSequenceFromZero) {
    GSRandSeed = 0;
    int32_t draws[3];
    for (int32_t& d : draws) {
        auto* R = new UZQ_FormulaRandomInteger;
        R->UpperBound = 10;
        d = Eval(R).mIntStorage;
    }
    EXPECT_EQ(GSRandSeed, 0xF50D3DA5u);
    EXPECT_EQ(draws[0], 1);
    EXPECT_EQ(draws[1], 8);
    EXPECT_EQ(draws[2], 1);
}

TEST(FormulaReturnType, OperatorRules) {
    // A random-float node supplies the FRT_Float operand; FloatConst would declare FRT_Int, as the
    // last check of this test shows.
    std::unique_ptr<UZQ_Formula> AddIntFloat(Binary<UZQ_FormulaOperatorAdd>(IntConst(1), new UZQ_FormulaRandomFloat));
    EXPECT_EQ(AddIntFloat->GetReturnType(), FRT_Float);
    std::unique_ptr<UZQ_Formula> AddIntVector(
        Binary<UZQ_FormulaOperatorAdd>(IntConst(1), new VectorConstant(FVector(1, 2, 3))));
    EXPECT_EQ(AddIntVector->GetReturnType(), FRT_MAX);
    std::unique_ptr<UZQ_Formula> DivideVectors(Binary<UZQ_FormulaOperatorDivide>(
        new VectorConstant(FVector(1, 2, 3)), new VectorConstant(FVector(1, 2, 3))));
    EXPECT_EQ(DivideVectors->GetReturnType(), FRT_Int);
    std::unique_ptr<UZQ_Formula> MulFloatVector(
        Binary<UZQ_FormulaOperatorMultiply>(new UZQ_FormulaRandomFloat, new VectorConstant(FVector(1, 2, 3))));
    EXPECT_EQ(MulFloatVector->GetReturnType(), FRT_Vector);
    // With no child to take a type from, the negation answers FRT_MAX, the same answer as for the
    // integer plus vector above.
    UZQ_FormulaOperatorNegate Negate;
    EXPECT_EQ(Negate.GetReturnType(), FRT_MAX);
    std::unique_ptr<UZQ_Formula> Constant(FloatConst(1.0f));
    EXPECT_EQ(Constant->GetReturnType(), FRT_Int);
}

TEST(Formula, BinaryOperatorsNeedTwoChildren) {
    // Lives on the stack, so it is evaluated directly; Eval would try to delete it.
    UZQ_FormulaOperatorAdd Add;
    // Placement new on the child array appends an element. Only one is added, so the count of two
    // fails.
    new (Add.Children) UZQ_Formula*(IntConst(1));
    LogicScriptContext Context;
    FZQ_FormulaVariant Result;
    EXPECT_DEATH(Add.Evaluate(Result, Context), QuotedAssert("(*GetChildren()).Num() == 2", "ZQ_Formula"));
}

}  // namespace
