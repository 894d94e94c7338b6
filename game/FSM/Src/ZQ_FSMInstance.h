// An FSM instance: one entity's run of a shared asset. It owns one script context per top-level machine
// (kept in insertion order, the asset's machine order), the entity-variable block they share, and the
// names of the entity timers that count down by themselves.
#pragma once

#include <cstdint>

#include "game/FSM/Src/ZQ_FSM.h"
#include "game/FSM/Src/ZQ_FSMMachine.h"
#include "game/FSM/Src/ZQ_FSMScriptContext.h"
#include "game/UnMiniCore/UnTemplate.h"

class UZQ_FSMInstance {
public:
    UZQ_FSMInstance() {}
    UZQ_FSMInstance(const UZQ_FSMInstance&) = delete;
    UZQ_FSMInstance& operator=(const UZQ_FSMInstance&) = delete;

    virtual void Initialize();
    virtual void ReceiveEvent(UZQ_FSMEvent* event, UZQ_FSMScriptContext* context);
    virtual void Start();
    virtual void Stop();
    virtual int32_t IsActive();
    virtual ~UZQ_FSMInstance();
    virtual void Tick(float DeltaTime);
    virtual UZQ_FSMScriptContext* CreateScriptContext();
    virtual void CreateScriptContextsForMachines();
    virtual void OnBuild() {}    // hooks for subclasses after a build and before a destruction
    virtual void OnDestroy() {}  // the base has nothing to do there
    virtual void BuildInstance();

    void DestroyInstance();
    void AddIndependentTimer(const FName& VarName);
    void TickIndependentTimers(float DeltaTime);
    // Sets an entity variable of the instance's block; true when the asset declares it and it was set.
    template <class T>
    bool InitializeEntityVariable(const FName& name, T value);

    UZQ_FSM* FSMAsset = nullptr;
    uint8_t* EntityContextData = nullptr;
    TMap<UZQ_FSMMachine*, UZQ_FSMScriptContext*, 8> ScriptExecutionContexts;
    TArrayNoInit<FName> IndependentlyTickableTimers;
};

template <>
bool UZQ_FSMInstance::InitializeEntityVariable<float>(const FName& name, float value);
