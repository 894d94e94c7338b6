// The FSM script context: one top-level machine's run for one entity. It holds the machine's progress
// (current and pending state, active flag) and resolves script variables of the four scopes: the state
// and machine blocks it owns, the instance's entity block (found by name through the asset) and global
// variables, for which no storage exists.
#pragma once

#include <cstdint>

#include "game/Logic/Src/ZQ_Logic.h"
#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnFString.h"
#include "game/UnMiniCore/UnMath.h"

class UZQ_FSM;
class UZQ_FSMInstance;
class UZQ_FSMState;

enum EZQ_FSMVariableScope : uint8_t {
    fsm_vs_State = 0,
    fsm_vs_Machine = 1,
    fsm_vs_Entity = 2,
    fsm_vs_Global = 3,
};

enum EZQ_FSMVariableType : uint8_t {
    fsm_vtype_Int = 0,
    fsm_vtype_Float = 1,
    fsm_vtype_Vector = 2,
    fsm_vtype_Object = 3,
};

// A reference to one script variable, as conditions, actions and formulas store it. Fields start
// zeroed (an int state variable at offset 0 named "NONE") so nothing is left undefined.
struct FZQ_FSMVariable {
    FName VarName = FName_NONE;
    uint8_t VarScope = fsm_vs_State;
    uint8_t VarType = fsm_vtype_Int;
    int32_t VarOffset = 0;
};

// Bytes a variable of the type takes in its block: 4, 4, 16 (x, y, z, w), 4.
int32_t GetVarTypeSize(uint8_t VarType);

// An event sent to FSM instances.
class UZQ_FSMEvent {
public:
    virtual ~UZQ_FSMEvent() {}
    FName Name = FName_NONE;
};

class UZQ_FSMScriptContext : public LogicScriptContext {
public:
    UZQ_FSMScriptContext() {}
    UZQ_FSMScriptContext(const UZQ_FSMScriptContext&) = delete;
    UZQ_FSMScriptContext& operator=(const UZQ_FSMScriptContext&) = delete;

    virtual int32_t VariableExists(FZQ_FSMVariable& Variable);
    virtual float GetFloatVariable(FZQ_FSMVariable& Variable);
    virtual int32_t GetIntVariable(FZQ_FSMVariable& Variable);
    virtual void SetFloatVariable(FZQ_FSMVariable& Variable, float Value);
    virtual void SetIntVariable(FZQ_FSMVariable& Variable, int32_t value);
    // Object variables are 4-byte slots that no part of the game reads; the accessors keep no pointer
    // in them (a host pointer does not fit): the getter answers null, the setter stores nothing.
    virtual void* GetObjectVariable(FZQ_FSMVariable& Variable);
    virtual void SetObjectVariable(FZQ_FSMVariable& Variable, void* value);
    virtual FVector GetVectorVariable(FZQ_FSMVariable& Variable);
    virtual void SetVectorVariable(FZQ_FSMVariable& Variable, FVector Value);
    virtual ~UZQ_FSMScriptContext();
    // Storage of a global variable; no context of the game provides any.
    virtual uint8_t* GetGlobalVariableStorage(FName) { return nullptr; }
    virtual FString GetDebugPreamble() { return FString(); }

    void SetFSMInstance(UZQ_FSMInstance* Instance);
    void SetEntityContextData(uint8_t* Data, int32_t Size);
    void AllocateStateContextData(int32_t Size);
    void AllocateMachineContextData(int32_t Size);
    void DeallocateStateContextData();
    void DeallocateMachineContextData();
    void AddIndependentTimerToFSMInstance(const FName& VarName);

    UZQ_FSMState* GetCurrentState() const { return CurrentState; }

    // The address of a variable, or null when it has none.
    uint8_t* GetVarFull(const FName& VarName, int32_t VarOffset, uint8_t VarScope, uint8_t VarType);

    uint8_t* StateContextData = nullptr;
    int32_t StateContextDataSize = 0;
    uint8_t* MachineContextData = nullptr;
    int32_t MachineContextDataSize = 0;
    uint8_t* EntityContextData = nullptr;
    int32_t EntityContextDataSize = 0;
    UZQ_FSM* FSMAsset = nullptr;
    UZQ_FSMInstance* FSMInstance = nullptr;
    UZQ_FSMState* CurrentState = nullptr;
    UZQ_FSMState* PendingState = nullptr;
    uint8_t IsActive = 0;
    UZQ_FSMEvent* EventAsset = nullptr;
    UZQ_FSMScriptContext* EventContext = nullptr;

private:
    uint8_t* Resolve(FZQ_FSMVariable& Variable) {
        return GetVarFull(Variable.VarName, Variable.VarOffset, Variable.VarScope, Variable.VarType);
    }
};
