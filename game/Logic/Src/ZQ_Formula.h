// Formulas: numeric expression trees whose nodes write an int, float or vector value into a
// FZQ_FormulaVariant. Operators own their operands; the loader's constants and the random draws are
// leaves. The FSM variable readers live with the script context (FSM/Src/ZQ_FSMFormulas.h).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "game/GameRand.h"
#include "game/Logic/Src/ZQ_Logic.h"
#include "game/UnMiniCore/UnMath.h"

// Infinity fails; NaN passes, as the data's checks expect.
inline bool appIsFinite(float Value) { return !std::isinf(Value); }
// No NaN among x, y and z.
inline bool appVectorIsOK(const FVector& V) { return !std::isnan(V.x) && !std::isnan(V.y) && !std::isnan(V.z); }

class FZQ_FormulaVariant {
public:
    enum EType : int32_t {
        MFVT_None = 0,
        MFVT_Float = 1,
        MFVT_Int = 2,
        MFVT_Vector = 3,
    };

    FZQ_FormulaVariant() : mType(MFVT_None) {}

    void SetToFloat(float rhs);
    void SetToInt(int32_t rhs);
    void SetToVector(const FVector& rhs);
    float GetAsFloat() const;
    int32_t GetAsInt() const;
    FVector GetAsVector() const;
    void SetToNeg();

    FZQ_FormulaVariant& operator+=(const FZQ_FormulaVariant& rhs);
    FZQ_FormulaVariant& operator-=(const FZQ_FormulaVariant& rhs);
    FZQ_FormulaVariant& operator*=(const FZQ_FormulaVariant& rhs);
    FZQ_FormulaVariant& operator/=(const FZQ_FormulaVariant& rhs);

    // The storages start zeroed so that two runs read the same values.
    FVector mVectorStorage{0.0f, 0.0f, 0.0f};
    float mFloatStorage = 0.0f;
    int32_t mIntStorage = 0;
    EType mType;
};

enum EFormulaReturnType : uint8_t {
    FRT_Int = 0,
    FRT_Float = 1,
    FRT_Vector = 2,
    FRT_MAX = 3,
};

class UZQ_Formula : public UZQ_LinkedObject {
public:
    ~UZQ_Formula() override {}
    // FRT_Float when any non-null child reports FRT_Float, else FRT_Int.
    virtual uint8_t GetReturnType() {
        TArray<UZQ_Formula*>* Children = GetChildren();
        if (!Children) return FRT_Int;
        for (int32_t i = 0; i < Children->Num(); ++i)
            if ((*Children)(i) && (*Children)(i)->GetReturnType() == FRT_Float) return FRT_Float;
        return FRT_Int;
    }
    virtual void Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext& Context) = 0;
    virtual TArray<UZQ_Formula*>* GetChildren() { return nullptr; }
};

class UZQ_FormulaOperator : public UZQ_Formula {
public:
    ~UZQ_FormulaOperator() override {
        for (int32_t i = 0; i < Children.Num(); ++i) delete Children(i);
        Children.Empty();
        ExpectedInputTypes.Empty();
    }
    TArray<UZQ_Formula*>* GetChildren() override { return &Children; }
    virtual TArray<uint8_t>& GetExpectedInputTypes() { return ExpectedInputTypes; }
    // Entry Index, or null when there is none.
    UZQ_Formula* GetChild(int32_t Index);

    TArrayNoInit<UZQ_Formula*> Children;
    TArrayNoInit<uint8_t> ExpectedInputTypes;
};

class UZQ_FormulaUnaryOperator : public UZQ_FormulaOperator {};
class UZQ_FormulaBinaryOperator : public UZQ_FormulaOperator {
protected:
    // Child 0 into Result, child 1 into a fresh value that is returned.
    FZQ_FormulaVariant EvaluateOperands(FZQ_FormulaVariant& Result, LogicScriptContext& Context);
    // The types of children 0 and 1, FRT_MAX where one is missing.
    void OperandTypes(uint8_t& T0, uint8_t& T1);
};

class UZQ_FormulaOperatorAdd : public UZQ_FormulaBinaryOperator {
public:
    uint8_t GetReturnType() override;
    void Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext& Context) override;
    TArray<uint8_t>& GetExpectedInputTypes() override;
};

class UZQ_FormulaOperatorSubtract : public UZQ_FormulaBinaryOperator {
public:
    uint8_t GetReturnType() override;
    void Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext& Context) override;
    TArray<uint8_t>& GetExpectedInputTypes() override;
};

class UZQ_FormulaOperatorMultiply : public UZQ_FormulaBinaryOperator {
public:
    uint8_t GetReturnType() override;
    void Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext& Context) override;
    TArray<uint8_t>& GetExpectedInputTypes() override;
};

class UZQ_FormulaOperatorDivide : public UZQ_FormulaBinaryOperator {
public:
    void Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext& Context) override;
};

class UZQ_FormulaOperatorNegate : public UZQ_FormulaUnaryOperator {
public:
    uint8_t GetReturnType() override;
    void Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext& Context) override;
    TArray<uint8_t>& GetExpectedInputTypes() override;
};

class UZQ_FormulaOperatorDebugPrint : public UZQ_FormulaUnaryOperator {
public:
    uint8_t GetReturnType() override;
    void Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext& Context) override;
};

// Base of every childless formula.
class UZQ_FormulaVariable : public UZQ_Formula {};

class UZQ_FormulaRandomFloat : public UZQ_FormulaVariable {
public:
    uint8_t GetReturnType() override { return FRT_Float; }
    void Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext& Context) override;
    float LowerBound = 0.0f;
    float UpperBound = 0.0f;
};

class UZQ_FormulaRandomInteger : public UZQ_FormulaVariable {
public:
    uint8_t GetReturnType() override { return FRT_Int; }
    void Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext& Context) override;
    int32_t LowerBound = 0;
    int32_t UpperBound = 0;
};

class UZQ_FormulaFloatVariable : public UZQ_FormulaVariable {
public:
    uint8_t GetReturnType() override { return FRT_Float; }
};

class UZQ_FormulaIntVariable : public UZQ_FormulaVariable {
public:
    uint8_t GetReturnType() override { return FRT_Int; }
};

// The loader's constants; both keep the base return-type rule.
class UZQ_FormulaConstantFloat : public UZQ_FormulaVariable {
public:
    void Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext&) override { Result.SetToFloat(ConstantValue); }
    float ConstantValue = 0.0f;
};

class UZQ_FormulaConstantInt : public UZQ_FormulaVariable {
public:
    void Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext&) override { Result.SetToInt(ConstantValue); }
    int32_t ConstantValue = 0;
};

// Holds one formula root and owns it.
class UZQ_FormulaContainer {
public:
    virtual ~UZQ_FormulaContainer() { delete Formula; }
    UZQ_Formula* Formula = nullptr;
};
