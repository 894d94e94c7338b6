// Script variables: block allocation and the range-checked resolution of each scope. Blocks are byte
// arrays with 4-aligned offsets, so every load and store copies bytes.
#include "game/FSM/Src/ZQ_FSMScriptContext.h"

#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "game/FSM/Src/ZQ_FSM.h"
#include "game/FSM/Src/ZQ_FSMInstance.h"
#include "game/Logic/Src/ZQ_Formula.h"

namespace {
// Turns script variable references into byte addresses and copies values through them. The typed
// getters and setters all go through Resolve to GetVarFull, which picks a block by scope. The
// state and machine blocks are owned here and freed by the destructor; the entity block is only
// borrowed, and its offsets come from the FSM asset by name. Blocks must therefore be allocated,
// and the instance set, before variables of those scopes are used. A null address means there is
// no such variable: getters then answer zero and setters store nothing.
constexpr const char* kFile = "ZQ_FSMScriptContext";

// Offset and size fit in a block of BlockSize bytes; a negative offset never does.
bool InRange(int32_t Offset, int32_t Size, int32_t BlockSize) {
    // The sum is unsigned, so an offset near the int32_t maximum plus 16 cannot overflow. In a
    // 32-byte block a vector at offset 16 passes (16 + 16 <= 32) and one at 20 does not (36).
    return Offset >= 0 && uint32_t(Offset) + uint32_t(Size) <= uint32_t(BlockSize);
}
const char* NameText(const FName& Name) { return Name.GetName() ? Name.GetName() : ""; }

// The address of a variable in the state or machine block, with the block's checks.
uint8_t* BlockAddress(const FName& VarName, int32_t VarOffset, int32_t Size, uint8_t* Block, int32_t BlockSize,
                      const char* Missing, const char* Range, const char* Scope) {
    // Tested before the range, so an unallocated block is reported as missing and not as an offset
    // error against size 0.
    QOR_ASSERT(Block, Missing, kFile, __LINE__);
    QOR_ASSERT_MSG(InRange(VarOffset, Size, BlockSize), Range, kFile, __LINE__,
                   "%s variable %s access out of range (offset: %d size: %d context data table size: %d", Scope,
                   NameText(VarName), VarOffset, Size, BlockSize);
    return Block + VarOffset;
}
}  // namespace

int32_t GetVarTypeSize(uint8_t VarType) { return VarType == fsm_vtype_Vector ? 16 : 4; }

UZQ_FSMScriptContext::~UZQ_FSMScriptContext() {
    DeallocateStateContextData();
    DeallocateMachineContextData();
}

uint8_t* UZQ_FSMScriptContext::GetVarFull(const FName& VarName, int32_t VarOffset, uint8_t VarScope, uint8_t VarType) {
    // The range check covers the size of the reference's type, not the width of the calling
    // accessor. The vector accessors copy 16 bytes, so they need a reference typed
    // fsm_vtype_Vector.
    const int32_t Size = GetVarTypeSize(VarType);
    switch (VarScope) {
        case fsm_vs_State:
            return BlockAddress(VarName, VarOffset, Size, StateContextData, StateContextDataSize, "\"StateContextData\"",
                                "(VarOffset+GetVarTypeSize(VarType)) <= (UINT)StateContextDataSize", "State");
        case fsm_vs_Machine:
            return BlockAddress(VarName, VarOffset, Size, MachineContextData, MachineContextDataSize,
                                "\"MachineContextData\"",
                                "(VarOffset+GetVarTypeSize(VarType)) <= (UINT)MachineContextDataSize", "Machine");
        case fsm_vs_Entity: {
            // Entity offsets are looked up by name and the reference's own VarOffset plays no part
            // in the address. Without an asset, or for a name it does not know, the answer is
            // null.
            int32_t* byteOffset = FSMAsset ? FSMAsset->GetByteOffsetForEntityVariable(VarName) : nullptr;
            if (!byteOffset) return nullptr;
            QOR_ASSERT(EntityContextData, "\"EntityContextData\"", kFile, __LINE__);
            QOR_ASSERT_MSG(InRange(*byteOffset, Size, EntityContextDataSize),
                           "((*byteOffset)+GetVarTypeSize(VarType)) <= (UINT)EntityContextDataSize", kFile, __LINE__,
                           "Entity variable %s access out of range (offset: %d size: %d context data table size: %d",
                           NameText(VarName), VarOffset, Size, FSMAsset->EntityVarsStorageSize);
            return EntityContextData + *byteOffset;
        }
        case fsm_vs_Global: return GetGlobalVariableStorage(VarName);
        default: QorAssertFail("\"FALSE\"", kFile, __LINE__, nullptr);
    }
}

// Runs the same block checks as a real access, so asking about a state variable while no state
// block exists trips the assert.
int32_t UZQ_FSMScriptContext::VariableExists(FZQ_FSMVariable& Variable) { return Resolve(Variable) ? 1 : 0; }

float UZQ_FSMScriptContext::GetFloatVariable(FZQ_FSMVariable& Variable) {
    const uint8_t* var = Resolve(Variable);
    if (!var) return 0.0f;
    float Value;
    std::memcpy(&Value, var, 4);
    // An int slot holding -1 has every bit set, which read as a float is a NaN, so using the wrong
    // accessor can surface here.
    QOR_ASSERT(appIsFinite(Value), "\"appIsFinite((*var))\"", kFile, __LINE__);
    return Value;
}

int32_t UZQ_FSMScriptContext::GetIntVariable(FZQ_FSMVariable& Variable) {
    const uint8_t* var = Resolve(Variable);
    if (!var) return 0;
    int32_t Value;
    std::memcpy(&Value, var, 4);
    return Value;
}

void UZQ_FSMScriptContext::SetFloatVariable(FZQ_FSMVariable& Variable, float Value) {
    // Checked before the lookup, so a bad value is reported even when the variable has no storage.
    QOR_ASSERT(appIsFinite(Value), "\"appIsFinite(Value)\"", kFile, __LINE__);
    if (uint8_t* var = Resolve(Variable)) std::memcpy(var, &Value, 4);
}

void UZQ_FSMScriptContext::SetIntVariable(FZQ_FSMVariable& Variable, int32_t value) {
    QOR_ASSERT(appIsFinite(float(value)), "\"appIsFinite(value)\"", kFile, __LINE__);
    if (uint8_t* var = Resolve(Variable)) std::memcpy(var, &value, 4);
}

void* UZQ_FSMScriptContext::GetObjectVariable(FZQ_FSMVariable& Variable) {
    // Called only for its scope and range checks; the address is dropped.
    Resolve(Variable);
    return nullptr;
}

void UZQ_FSMScriptContext::SetObjectVariable(FZQ_FSMVariable& Variable, void*) { Resolve(Variable); }

FVector UZQ_FSMScriptContext::GetVectorVariable(FZQ_FSMVariable& Variable) {
    FVector Value(0.0f, 0.0f, 0.0f);
    // Copies x, y, z and w together, matching the 16 bytes GetVarTypeSize reserves for a vector.
    if (const uint8_t* var = Resolve(Variable)) std::memcpy(&Value, var, 16);
    return Value;
}

void UZQ_FSMScriptContext::SetVectorVariable(FZQ_FSMVariable& Variable, FVector Value) {
    QOR_ASSERT(appVectorIsOK(Value), "\"Value.IsOK()\"", kFile, __LINE__);
    if (uint8_t* var = Resolve(Variable)) std::memcpy(var, &Value, 16);
}

void UZQ_FSMScriptContext::SetFSMInstance(UZQ_FSMInstance* Instance) {
    FSMInstance = Instance;
    if (Instance) {
        FSMAsset = Instance->FSMAsset;
        QOR_ASSERT(FSMAsset, "\"FSMAsset\"", kFile, __LINE__);
    } else {
        // Cleared with the instance, so entity lookups answer null instead of going through a
        // stale asset.
        FSMAsset = nullptr;
    }
}

// Stores the pointer without taking ownership: the data must outlive its use here, and this must
// be called again if the block moves or changes size.
void UZQ_FSMScriptContext::SetEntityContextData(uint8_t* Data, int32_t Size) {
    EntityContextData = Data;
    EntityContextDataSize = Size;
}

void UZQ_FSMScriptContext::AllocateStateContextData(int32_t Size) {
    // The old block goes first, so the new one starts zeroed with nothing carried over. Addresses
    // obtained from GetVarFull for the old block are invalid from here on.
    DeallocateStateContextData();
    StateContextData = new uint8_t[size_t(Size)]();
    StateContextDataSize = Size;
}

// Expects that no machine block is held, since the pointer is simply replaced.
void UZQ_FSMScriptContext::AllocateMachineContextData(int32_t Size) {
    MachineContextData = new uint8_t[size_t(Size)]();
    MachineContextDataSize = Size;
}

void UZQ_FSMScriptContext::DeallocateStateContextData() {
    delete[] StateContextData;
    // Null and size 0 make a second call, or the destructor after it, harmless, because delete[]
    // on null does nothing.
    StateContextData = nullptr;
    StateContextDataSize = 0;
}

void UZQ_FSMScriptContext::DeallocateMachineContextData() {
    delete[] MachineContextData;
    MachineContextData = nullptr;
    MachineContextDataSize = 0;
}

void UZQ_FSMScriptContext::AddIndependentTimerToFSMInstance(const FName& VarName) {
    if (FSMInstance) FSMInstance->AddIndependentTimer(VarName);
}
