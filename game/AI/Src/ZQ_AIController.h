// The studio's AI controller base and its AI FSM component. The component builds the controller's AI
// instance over the match's shared AI asset, ticks it when the controller asks, forwards immediate
// events and a stop, and destroys the instance. The controller owns the component; the default event
// context it carries is made by the game controller and freed with the match's memory, not here.
#pragma once

#include <cstdint>

#include "game/AI/Src/ZQ_AIEventContext.h"
#include "game/AI/Src/ZQ_AIFSMInstance.h"
#include "game/GamePawn/GamePawn.h"

class UZQ_AIFSMComponent {
public:
    UZQ_AIFSMComponent() {}
    UZQ_AIFSMComponent(const UZQ_AIFSMComponent&) = delete;
    UZQ_AIFSMComponent& operator=(const UZQ_AIFSMComponent&) = delete;
    virtual ~UZQ_AIFSMComponent() { DestroyInstance(); }
    virtual void InitComponent() { BuildInstance(); }
    virtual void ReceiveEvent(UZQ_FSMEvent* Event, UZQ_AIEventContext* Context) {
        if (FSMInstance) FSMInstance->ReceiveEvent(Event, Context);
    }
    virtual void Stop() {
        if (FSMInstance) FSMInstance->Stop();
    }
    virtual void Attach() {}  // the instance is built by InitComponent; attaching adds nothing
    virtual void Detach() { DestroyInstance(); }

    // Replaces the instance by a fresh one; the old one's behaviours are not exited.
    void BuildInstance();
    void DestroyInstance();
    void ExplicitTick(float DeltaTime) {
        if (FSMInstance) FSMInstance->Tick(DeltaTime);
    }

    AActor* Owner = nullptr;
    UZQ_AIFSM* FSMAsset = nullptr;
    UZQ_AIFSMInstance* FSMInstance = nullptr;
};

class AZQ_AIController : public AActor {
public:
    AZQ_AIController();
    AZQ_AIController(const AZQ_AIController&) = delete;
    AZQ_AIController& operator=(const AZQ_AIController&) = delete;
    virtual ~AZQ_AIController();
    // Leaves the component alive; the controller no longer owns it.
    virtual void DetachAIFSMComponent() { AIFSMComponent = nullptr; }
    // The first human-controlled wrestler of the match, or null.
    virtual APawn* GetPlayerPawn() const;

    UZQ_AIFSMComponent* GetAIFSMComponent() { return AIFSMComponent; }
    UZQ_AIEventContext* GetDefaultAIEventContext() { return DefaultAIEventContext; }

    UZQ_AIFSMComponent* AIFSMComponent = nullptr;
    UZQ_AIEventContext* DefaultAIEventContext = nullptr;
    uint8_t MovementMode = 0;
    APawn* Pawn = nullptr;
};
