// Formula values and operators: the variant's setters, conversions and mixed arithmetic, the operators'
// evaluation and return-type rules, and the random draws.
#include "game/Logic/Src/ZQ_Formula.h"

#include <climits>

#include "engine/NGC/NGC_Debug.h"

namespace {
constexpr const char* kFile = "ZQ_Formula";
}

// Each setter writes its own storage and then the type tag; the other two storages keep their old
// contents, so a reader must go by mType.
void FZQ_FormulaVariant::SetToFloat(float rhs) {
    // The check trips on infinity only. NaN passes appIsFinite, which is why GetAsInt tests for it
    // separately.
    QOR_ASSERT(appIsFinite(rhs), "\"appIsFinite(rhs)\"", kFile, __LINE__);
    mFloatStorage = rhs;
    mType = MFVT_Float;
}

void FZQ_FormulaVariant::SetToInt(int32_t rhs) {
    mIntStorage = rhs;
    mType = MFVT_Int;
}

void FZQ_FormulaVariant::SetToVector(const FVector& rhs) {
    // This is the reverse of the float check: a NaN component trips it, while an infinite one
    // passes.
    QOR_ASSERT(appVectorIsOK(rhs), "\"rhs.IsOK()\"", kFile, __LINE__);
    mVectorStorage = rhs;
    mType = MFVT_Vector;
}

// A vector or a variant that was never set reads as 0.0. The mixed arithmetic below relies on
// this, since it takes both sides through this conversion.
float FZQ_FormulaVariant::GetAsFloat() const {
    switch (mType) {
        case MFVT_Int: return float(mIntStorage);
        case MFVT_Float:
            QOR_ASSERT(appIsFinite(mFloatStorage), "\"appIsFinite(mFloatStorage)\"", kFile, __LINE__);
            return mFloatStorage;
        default: return 0.0f;
    }
}

int32_t FZQ_FormulaVariant::GetAsInt() const {
    switch (mType) {
        case MFVT_Int: return mIntStorage;
        case MFVT_Float:
            QOR_ASSERT(appIsFinite(mFloatStorage), "\"appIsFinite(mFloatStorage)\"", kFile, __LINE__);
            // Truncation toward zero; values beyond the int range (and NaN) saturate rather than
            // leaving the conversion undefined.
            if (std::isnan(mFloatStorage)) return 0;
            // INT_MAX itself has no exact float, so the bound is 2^31; the largest float below it,
            // 2147483520, still converts normally.
            if (mFloatStorage >= 2147483648.0f) return INT_MAX;
            if (mFloatStorage <= -2147483648.0f) return INT_MIN;
            return int32_t(mFloatStorage);
        default: return 0;
    }
}

// Unlike the scalar getters this does not look at mType: a variant holding an int or float returns
// whatever its vector storage last held, which is the zero vector if none was ever set.
FVector FZQ_FormulaVariant::GetAsVector() const {
    QOR_ASSERT(appVectorIsOK(mVectorStorage), "\"mVectorStorage.IsOK()\"", kFile, __LINE__);
    return mVectorStorage;
}

void FZQ_FormulaVariant::SetToNeg() {
    switch (mType) {
        // Negating through unsigned makes the one value without a positive counterpart wrap
        // instead of overflowing: INT_MIN stays INT_MIN.
        case MFVT_Int: mIntStorage = int32_t(0u - uint32_t(mIntStorage)); break;
        case MFVT_Float:
            QOR_ASSERT(appIsFinite(mFloatStorage), "\"appIsFinite(mFloatStorage)\"", kFile, __LINE__);
            mFloatStorage = -mFloatStorage;
            break;
        case MFVT_Vector:
            QOR_ASSERT(appVectorIsOK(mVectorStorage), "\"mVectorStorage.IsOK()\"", kFile, __LINE__);
            mVectorStorage.x = -mVectorStorage.x;
            mVectorStorage.y = -mVectorStorage.y;
            mVectorStorage.z = -mVectorStorage.z;
            break;
        default: break;
    }
}

// The result type follows the operands: two vectors add by component, two ints stay int, and every
// other pairing turns this variant into a float.
FZQ_FormulaVariant& FZQ_FormulaVariant::operator+=(const FZQ_FormulaVariant& rhs) {
    if (mType == MFVT_Vector && rhs.mType == MFVT_Vector) {
        mVectorStorage.x += rhs.mVectorStorage.x;
        mVectorStorage.y += rhs.mVectorStorage.y;
        mVectorStorage.z += rhs.mVectorStorage.z;
    } else if (mType == MFVT_Int && rhs.mType == MFVT_Int) {
        // Unsigned addition wraps where signed overflow would be undefined, so INT_MAX + 1 gives
        // INT_MIN.
        mIntStorage = int32_t(uint32_t(mIntStorage) + uint32_t(rhs.mIntStorage));
    } else {
        // In a mixed pair a vector counts as 0.0, so (1, 2, 3) + 2.0 leaves the float 2.0.
        // AdditiveType reports FRT_MAX for such a pair.
        SetToFloat(GetAsFloat() + rhs.GetAsFloat());
    }
    return *this;
}

FZQ_FormulaVariant& FZQ_FormulaVariant::operator-=(const FZQ_FormulaVariant& rhs) {
    if (mType == MFVT_Vector && rhs.mType == MFVT_Vector) {
        mVectorStorage.x -= rhs.mVectorStorage.x;
        mVectorStorage.y -= rhs.mVectorStorage.y;
        mVectorStorage.z -= rhs.mVectorStorage.z;
    } else if (mType == MFVT_Int && rhs.mType == MFVT_Int) {
        mIntStorage = int32_t(uint32_t(mIntStorage) - uint32_t(rhs.mIntStorage));
    } else {
        SetToFloat(GetAsFloat() - rhs.GetAsFloat());
    }
    return *this;
}

FZQ_FormulaVariant& FZQ_FormulaVariant::operator*=(const FZQ_FormulaVariant& rhs) {
    if (mType == MFVT_Vector) {
        // A vector operand counts as 0.0, so vector times vector is the zero vector.
        const float Scale = rhs.GetAsFloat();
        mVectorStorage.x *= Scale;
        mVectorStorage.y *= Scale;
        mVectorStorage.z *= Scale;
    } else if (rhs.mType == MFVT_Vector) {
        const float Scale = GetAsFloat();
        // A scalar on the left turns into a vector here: 2 * (1, 2, 3) stores (2, 4, 6) and
        // changes mType.
        SetToVector(FVector(rhs.mVectorStorage.x * Scale, rhs.mVectorStorage.y * Scale, rhs.mVectorStorage.z * Scale));
    } else if (mType == MFVT_Int && rhs.mType == MFVT_Int) {
        mIntStorage = int32_t(uint32_t(mIntStorage) * uint32_t(rhs.mIntStorage));
    } else {
        SetToFloat(GetAsFloat() * rhs.GetAsFloat());
    }
    return *this;
}

FZQ_FormulaVariant& FZQ_FormulaVariant::operator/=(const FZQ_FormulaVariant& rhs) {
    if (mType == MFVT_Int && rhs.mType == MFVT_Int) {
        // An integer divide by zero gives 0, and INT_MIN / -1 gives INT_MIN, instead of trapping.
        if (rhs.mIntStorage == 0) {
            DEBUG_PRINT("Formula: integer divide by zero\n");
            mIntStorage = 0;
        } else if (!(mIntStorage == INT_MIN && rhs.mIntStorage == -1)) {
            // Integer division truncates toward zero, so 7 / 2 gives 3; with either side a float
            // the branch below gives 3.5.
            mIntStorage /= rhs.mIntStorage;
        }
    } else {
        SetToFloat(GetAsFloat() / rhs.GetAsFloat());
    }
    return *this;
}

// Null can mean an index past the end or an entry that is itself null, so callers test the pointer
// and not the count. A negative index is a caller error.
UZQ_Formula* UZQ_FormulaOperator::GetChild(int32_t Index) {
    TArray<UZQ_Formula*>* List = GetChildren();
    QOR_ASSERT(Index >= 0, "\"i>=0\"", "UnArray", __LINE__);
    if (!List || Index >= List->Num()) return nullptr;
    return (*List)(Index);
}

// Both operands must be present, as neither pointer is tested. For (2 + 3) * 4 the inner add
// leaves 5 in Result, 4 comes back as the right-hand value, and the caller's operator then makes
// Result 20.
FZQ_FormulaVariant UZQ_FormulaBinaryOperator::EvaluateOperands(FZQ_FormulaVariant& Result, LogicScriptContext& Context) {
    QOR_ASSERT(GetChildren()->Num() == 2, "\"(*GetChildren()).Num() == 2\"", kFile, __LINE__);
    // The left operand runs first; the order matters when both sides draw random numbers. The
    // right one needs its own variant, or it would overwrite the left value in Result.
    Children(0)->Evaluate(Result, Context);
    FZQ_FormulaVariant Right;
    Children(1)->Evaluate(Right, Context);
    return Right;
}

void UZQ_FormulaBinaryOperator::OperandTypes(uint8_t& T0, uint8_t& T1) {
    UZQ_Formula* C0 = GetChild(0);
    UZQ_Formula* C1 = GetChild(1);
    T0 = C0 ? C0->GetReturnType() : uint8_t(FRT_MAX);
    T1 = C1 ? C1->GetReturnType() : uint8_t(FRT_MAX);
}

namespace {

// Mirrors += and -= for the pairs they support: int with float gives float, like types keep their
// type. A vector with a scalar, or a missing operand, gives FRT_MAX, meaning no valid type.
uint8_t AdditiveType(uint8_t T0, uint8_t T1) {
    if (T0 == FRT_MAX || T1 == FRT_MAX) return FRT_MAX;
    if (T0 == FRT_Float || T1 == FRT_Float) return (T0 == FRT_Vector || T1 == FRT_Vector) ? FRT_MAX : FRT_Float;
    if (T0 == FRT_Int && T1 == FRT_Int) return FRT_Int;
    if (T0 == FRT_Vector && T1 == FRT_Vector) return FRT_Vector;
    return FRT_MAX;
}

// Add and Subtract expect both inputs of the first present operand's type.
TArray<uint8_t>& AdditiveInputs(UZQ_FormulaOperator& Op) {
    // The list is a member rebuilt on each call, so it is emptied first to stay at two entries; a
    // reference from an earlier call sees the new contents.
    Op.ExpectedInputTypes.Empty();
    uint8_t T = FRT_MAX;
    for (int32_t i = 0; i < 2 && T == FRT_MAX; ++i)
        if (UZQ_Formula* Child = Op.GetChild(i)) T = Child->GetReturnType();
    new (Op.ExpectedInputTypes) uint8_t(T);
    new (Op.ExpectedInputTypes) uint8_t(T);
    return Op.ExpectedInputTypes;
}

}  // namespace

uint8_t UZQ_FormulaOperatorAdd::GetReturnType() {
    uint8_t T0, T1;
    OperandTypes(T0, T1);
    return AdditiveType(T0, T1);
}

void UZQ_FormulaOperatorAdd::Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext& Context) {
    const FZQ_FormulaVariant Right = EvaluateOperands(Result, Context);
    Result += Right;
}

TArray<uint8_t>& UZQ_FormulaOperatorAdd::GetExpectedInputTypes() { return AdditiveInputs(*this); }

uint8_t UZQ_FormulaOperatorSubtract::GetReturnType() {
    uint8_t T0, T1;
    OperandTypes(T0, T1);
    return AdditiveType(T0, T1);
}

void UZQ_FormulaOperatorSubtract::Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext& Context) {
    const FZQ_FormulaVariant Right = EvaluateOperands(Result, Context);
    Result -= Right;
}

TArray<uint8_t>& UZQ_FormulaOperatorSubtract::GetExpectedInputTypes() { return AdditiveInputs(*this); }

uint8_t UZQ_FormulaOperatorMultiply::GetReturnType() {
    uint8_t T0, T1;
    OperandTypes(T0, T1);
    // A vector on either side wins, as in operator*=, which scales it by the other operand. Unlike
    // the additive rule, a missing operand does not spoil the result: int with FRT_MAX still
    // reports int.
    if (T0 == FRT_Vector || T1 == FRT_Vector) return FRT_Vector;
    if (T0 == FRT_Float || T1 == FRT_Float) return FRT_Float;
    if (T0 == FRT_Int || T1 == FRT_Int) return FRT_Int;
    return FRT_MAX;
}

void UZQ_FormulaOperatorMultiply::Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext& Context) {
    const FZQ_FormulaVariant Right = EvaluateOperands(Result, Context);
    Result *= Right;
}

// Each operand is expected in its own type, because a product may mix a vector with a scalar; sums
// ask for one type on both sides.
TArray<uint8_t>& UZQ_FormulaOperatorMultiply::GetExpectedInputTypes() {
    ExpectedInputTypes.Empty();
    uint8_t T0, T1;
    OperandTypes(T0, T1);
    new (ExpectedInputTypes) uint8_t(T0);
    new (ExpectedInputTypes) uint8_t(T1);
    return ExpectedInputTypes;
}

// Division keeps the base class's return-type rule, float if a child reports float and otherwise
// int, which fits the int and float cases of operator/=.
void UZQ_FormulaOperatorDivide::Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext& Context) {
    const FZQ_FormulaVariant Right = EvaluateOperands(Result, Context);
    Result /= Right;
}

uint8_t UZQ_FormulaOperatorNegate::GetReturnType() {
    UZQ_Formula* Child = GetChild(0);
    return Child ? Child->GetReturnType() : uint8_t(FRT_MAX);
}

// A negation stored without an operand (a count of 0) negates whatever Result holds.
void UZQ_FormulaOperatorNegate::Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext& Context) {
    if (UZQ_Formula* Child = GetChild(0)) Child->Evaluate(Result, Context);
    Result.SetToNeg();
}

TArray<uint8_t>& UZQ_FormulaOperatorNegate::GetExpectedInputTypes() {
    ExpectedInputTypes.Empty();
    // Without an operand the list stays empty, so its length matches the number of inputs.
    if (Children.Num() == 1) {
        UZQ_Formula* Child = GetChild(0);
        new (ExpectedInputTypes) uint8_t(Child ? Child->GetReturnType() : uint8_t(FRT_MAX));
    }
    return ExpectedInputTypes;
}

uint8_t UZQ_FormulaOperatorDebugPrint::GetReturnType() {
    UZQ_Formula* Child = GetChild(0);
    return Child ? Child->GetReturnType() : uint8_t(FRT_Int);
}

// The operand's value passes through unchanged; without an operand Result keeps what it held.
void UZQ_FormulaOperatorDebugPrint::Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext& Context) {
    if (UZQ_Formula* Child = GetChild(0)) Child->Evaluate(Result, Context);
}

void UZQ_FormulaRandomFloat::Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext&) {
    // The fraction scales the span between the bounds: with bounds 2 and 6, a fraction of 0.25
    // gives 3.
    Result.SetToFloat(LowerBound + (UpperBound - LowerBound) * appRandFraction());
}

void UZQ_FormulaRandomInteger::Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext&) {
    const float Low = float(LowerBound);
    // The span is taken in float, so bounds far apart cannot overflow an int subtraction; bounds
    // beyond 2^24 in magnitude may be rounded.
    const float Value = Low + (float(UpperBound) - Low) * appRandFraction();
    FZQ_FormulaVariant AsFloat;
    AsFloat.SetToFloat(Value);
    // Going through the variant reuses GetAsInt's saturation and its truncation toward zero:
    // bounds 1 and 4 with fraction 0.75 give 3.25, stored as 3, while -0.8 becomes 0.
    Result.SetToInt(AsFloat.GetAsInt());
}
