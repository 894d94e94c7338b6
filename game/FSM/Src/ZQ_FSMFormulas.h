// Formulas that read FSM script variables through the running machine's script context.
#pragma once

#include "game/FSM/Src/ZQ_FSMScriptContext.h"
#include "game/Logic/Src/ZQ_Formula.h"

class UZQ_FSMFormulaFloatVariableBase : public UZQ_FormulaFloatVariable {};

class UZQ_FSMFormulaFloatVariable : public UZQ_FSMFormulaFloatVariableBase {
public:
    void Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext& Context) override;
    FZQ_FSMVariable Variable;
};

// Stores DefaultValue into Variable the first time it is read while HasBeenSetVariable reads 0.
class UZQ_FSMFormulaFloatVariableWithDefault : public UZQ_FSMFormulaFloatVariable {
public:
    void Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext& Context) override;
    float DefaultValue = 0.0f;
    FName HasBeenSetName = FName_NONE;
    int32_t HasBeenSetIndex = 0;
    FZQ_FSMVariable HasBeenSetVariable;
};

class UZQ_FSMFormulaIntVariableBase : public UZQ_FormulaIntVariable {};

class UZQ_FSMFormulaIntVariable : public UZQ_FSMFormulaIntVariableBase {
public:
    void Evaluate(FZQ_FormulaVariant& Result, LogicScriptContext& Context) override;
    FZQ_FSMVariable Variable;
};
