// Building, starting, ticking, stopping and destroying an FSM instance, and its independent timers.
#include "game/FSM/Src/ZQ_FSMInstance.h"

#include <cstring>

#include "engine/NGC/NGC_Debug.h"

namespace {
constexpr const char* kFile = "ZQ_FSMInstance";
}

// By the time this runs, the subclass part of the object is gone, so the OnDestroy call inside
// DestroyInstance reaches the base's empty hook. A subclass that needs its own hook at deletion
// must call DestroyInstance from its own destructor.
UZQ_FSMInstance::~UZQ_FSMInstance() {
    DestroyInstance();
    IndependentlyTickableTimers.Empty();
    ScriptExecutionContexts.Empty();
}

void UZQ_FSMInstance::Initialize() {
    QOR_ASSERT(FSMAsset, "\"FSMAsset\"", kFile, __LINE__);
    BuildInstance();
}

void UZQ_FSMInstance::ReceiveEvent(UZQ_FSMEvent*, UZQ_FSMScriptContext*) {
    // The base expects no events: with an asset set, a call is reported as a failure, and without
    // one it does nothing.
    if (FSMAsset) QorAssertFail("0", kFile, __LINE__, "Please tell me you did not see this.\n");
}

void UZQ_FSMInstance::BuildInstance() {
    // Clearing the earlier build first lets an instance be built again without leaking. The block
    // must then be allocated before the contexts, which are given its address, and OnBuild runs
    // last so that a hook sees the finished instance.
    DestroyInstance();
    QOR_ASSERT(FSMAsset, "\"FSMAsset\"", kFile, __LINE__);
    // The trailing () zeroes the block, so entity variables start at 0 after each build.
    if (FSMAsset->EntityVarsStorageSize > 0)
        EntityContextData = new uint8_t[size_t(FSMAsset->EntityVarsStorageSize)]();
    else
        EntityContextData = nullptr;
    CreateScriptContextsForMachines();
    OnBuild();
}

UZQ_FSMScriptContext* UZQ_FSMInstance::CreateScriptContext() {
    UZQ_FSMScriptContext* Context = new UZQ_FSMScriptContext;
    Context->SetFSMInstance(this);
    Context->SetEntityContextData(EntityContextData, FSMAsset->EntityVarsStorageSize);
    Context->CurrentState = nullptr;
    return Context;
}

void UZQ_FSMInstance::CreateScriptContextsForMachines() {
    TArray<UZQ_FSMMachine*> Machines(FSMAsset->Machines);
    for (int32_t i = 0; i < Machines.Num(); ++i) {
        // The context is set up by its machine before it enters the map, which owns it from then
        // on.
        UZQ_FSMScriptContext* Context = CreateScriptContext();
        Machines(i)->InitContext(Context);
        ScriptExecutionContexts.Add(Machines(i), Context);
    }
}

void UZQ_FSMInstance::DestroyInstance() {
    // The hook runs while contexts and block still exist. It also runs on the first build, when
    // there is nothing to destroy, so an override must cope with an empty instance.
    OnDestroy();
    // Pairs go in map order, oldest first.
    while (ScriptExecutionContexts.Num() > 0) {
        UZQ_FSMMachine* Machine = ScriptExecutionContexts.Pairs(0).Key;
        UZQ_FSMScriptContext* Context = ScriptExecutionContexts.Pairs(0).Value;
        // The pair leaves the map before the machine tears its context down, so a look-up made
        // meanwhile no longer finds it.
        ScriptExecutionContexts.Pairs.Remove(0);
        if (Machine && Context) Machine->DestroyContext(Context);
        delete Context;
    }
    ScriptExecutionContexts.Empty();
    // The block goes after the contexts because they point into it.
    delete[] EntityContextData;
    EntityContextData = nullptr;
}

void UZQ_FSMInstance::Start() {
    QOR_ASSERT(ScriptExecutionContexts.Num() >= FSMAsset->Machines.Num(),
               "\"ScriptExecutionContexts.Num() >= Machines.Num()\"", kFile, __LINE__);
    for (int32_t i = 0; i < FSMAsset->Machines.Num(); ++i) {
        UZQ_FSMMachine* Machine = FSMAsset->Machines(i);
        UZQ_FSMScriptContext** Context = ScriptExecutionContexts.Find(Machine);
        if (Machine && Context && *Context) Machine->OnEnter(*Context);
    }
}

void UZQ_FSMInstance::Stop() {
    QOR_ASSERT(ScriptExecutionContexts.Num(), "\"ScriptExecutionContexts.Num()\"", kFile, __LINE__);
    // Stopping frees nothing: contexts and entity values stay until DestroyInstance.
    for (int32_t i = 0; i < ScriptExecutionContexts.Num(); ++i) {
        UZQ_FSMMachine* Machine = ScriptExecutionContexts.Pairs(i).Key;
        UZQ_FSMScriptContext* Context = ScriptExecutionContexts.Pairs(i).Value;
        if (Machine && Context) Machine->OnExit(Context);
    }
}

int32_t UZQ_FSMInstance::IsActive() {
    if (!FSMAsset || ScriptExecutionContexts.Num() < FSMAsset->Machines.Num()) return 0;
    for (int32_t i = 0; i < FSMAsset->Machines.Num(); ++i) {
        UZQ_FSMScriptContext** Context = ScriptExecutionContexts.Find(FSMAsset->Machines(i));
        if (Context && *Context && (*Context)->IsActive) return 1;
    }
    return 0;
}

void UZQ_FSMInstance::Tick(float DeltaTime) {
    if (!FSMAsset) return;
    // An instance that is not built yet is skipped quietly, whereas Start asserts. Independent
    // timers are not counted down here; that takes a separate call to TickIndependentTimers.
    if (ScriptExecutionContexts.Num() < FSMAsset->Machines.Num()) return;
    for (int32_t i = 0; i < FSMAsset->Machines.Num(); ++i) {
        UZQ_FSMMachine* Machine = FSMAsset->Machines(i);
        UZQ_FSMScriptContext** Context = ScriptExecutionContexts.Find(Machine);
        if (Machine && Context && *Context) Machine->OnTick(*Context, DeltaTime);
    }
}

void UZQ_FSMInstance::AddIndependentTimer(const FName& VarName) {
    // A name listed twice would lose DeltaTime twice per call.
    for (int32_t i = 0; i < IndependentlyTickableTimers.Num(); ++i)
        if (IndependentlyTickableTimers(i) == VarName) return;
    new (IndependentlyTickableTimers) FName(VarName);
}

void UZQ_FSMInstance::TickIndependentTimers(float DeltaTime) {
    // Without contexts there is no entity block to count down in.
    if (ScriptExecutionContexts.Num() == 0) return;
    UZQ_FSMScriptContext* Context = ScriptExecutionContexts.Pairs(0).Value;
    for (int32_t i = 0; i < IndependentlyTickableTimers.Num(); ++i) {
        FZQ_FSMVariable Timer;
        Timer.VarName = IndependentlyTickableTimers(i);
        Timer.VarScope = fsm_vs_Entity;
        Timer.VarType = fsm_vtype_Float;
        // The list outlives a rebuild, so names the asset does not declare are passed over.
        if (!Context->VariableExists(Timer)) continue;
        float Value = Context->GetFloatVariable(Timer) - DeltaTime;
        // Timers stop at 0: with 0.25 left and a step of 0.5, -0.25 becomes 0.
        if (Value < 0.0f) Value = 0.0f;
        Context->SetFloatVariable(Timer, Value);
    }
}

template <>
bool UZQ_FSMInstance::InitializeEntityVariable<float>(const FName& name, float value) {
    // Call this after the build, since building zeroes the block.
    if (ScriptExecutionContexts.Num() == 0) return false;
    // Every context shares the instance's one entity block.
    UZQ_FSMScriptContext* Context = ScriptExecutionContexts.Pairs(0).Value;
    int32_t* byteOffset = FSMAsset ? FSMAsset->GetByteOffsetForEntityVariable(name) : nullptr;
    if (!byteOffset) return false;
    const int32_t Size = GetVarTypeSize(fsm_vtype_Float);
    // The sign is tested before the unsigned casts. With a size of 4 and a block of 16 bytes,
    // offset 12 passes and 13 fails.
    QOR_ASSERT_MSG(*byteOffset >= 0 && uint32_t(*byteOffset) + uint32_t(Size) <= uint32_t(Context->EntityContextDataSize),
                   "((*byteOffset)+GetVarTypeSize(VarType)) <= (UINT)EntityContextDataSize", kFile, __LINE__,
                   "Entity variable %s access out of range (offset: %d size: %d context data table size: %d",
                   name.GetName() ? name.GetName() : "", *byteOffset, Size, Context->EntityContextDataSize);
    std::memcpy(Context->EntityContextData + *byteOffset, &value, sizeof(value));
    return true;
}
