// Small logic, state-logic and formula nodes for the framework's tests: fixed answers, counted calls and
// an ordered record of what ran.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "game/Logic/Src/ZQ_Formula.h"
#include "game/Logic/Src/ZQ_StateLogic.h"

// A condition with a fixed answer that notes each evaluation in a shared log.
class FixedLogic : public UZQ_FSMLogicLeaf {
public:
    FixedLogic(int32_t InAnswer, ELogicTestResult InState, std::vector<std::string>* InLog, std::string InName)
        : Answer(InAnswer), State(InState), Log(InLog), Name(std::move(InName)) {}
    int32_t Process(LogicScriptContext*) override {
        if (Log) Log->push_back(Name);
        return Answer;
    }
    ELogicTestResult TestState(void*) override {
        if (Log) Log->push_back(Name);
        return State;
    }
    int32_t Answer;
    ELogicTestResult State;
    std::vector<std::string>* Log;
    std::string Name;
};

// An action that notes its name and then runs its children.
class LoggedAction : public UZQ_FSMStateLogic {
public:
    LoggedAction(std::vector<std::string>* InLog, std::string InName) : Log(InLog), Name(std::move(InName)) {}
    void Process(LogicScriptContext* Context, float DeltaTime) override {
        Log->push_back(Name);
        ProcessChildren(Context, DeltaTime);
    }
    std::vector<std::string>* Log;
    std::string Name;
};

// A conditional node with a fixed test that counts its calls.
class FixedCondition : public UZQ_FSMStateLogicCondition {
public:
    explicit FixedCondition(int32_t InAnswer) : Answer(InAnswer) {}
    int32_t LogicTest(LogicScriptContext*, float) override {
        ++Calls;
        return Answer;
    }
    int32_t Answer;
    int Calls = 0;
};

// A formula whose value is a fixed vector.
class VectorConstant : public UZQ_FormulaVariable {
public:
    explicit VectorConstant(FVector InValue) : Value(InValue) {}
    uint8_t GetReturnType() override { return FRT_Vector; }
    void Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext&) override { Result.SetToVector(Value); }
    FVector Value;
};

// Appends the children to a gate's or a state logic's child list.
template <class Node, class... Kids>
Node* WithChildren(Node* Parent, Kids*... kids) {
    auto& List = *Parent->GetChildren();
    using Elem = std::remove_reference_t<decltype(List(0))>;
    (new (List) Elem(kids), ...);
    return Parent;
}

inline UZQ_FormulaConstantInt* IntConst(int32_t Value) {
    auto* F = new UZQ_FormulaConstantInt;
    F->ConstantValue = Value;
    return F;
}

inline UZQ_FormulaConstantFloat* FloatConst(float Value) {
    auto* F = new UZQ_FormulaConstantFloat;
    F->ConstantValue = Value;
    return F;
}

template <class Operator>
Operator* Binary(UZQ_Formula* Left, UZQ_Formula* Right) {
    auto* Op = new Operator;
    new (Op->Children) UZQ_Formula*(Left);
    new (Op->Children) UZQ_Formula*(Right);
    return Op;
}
