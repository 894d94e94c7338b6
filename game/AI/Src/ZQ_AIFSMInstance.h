// The AI instance: one wrestler's run of the match's AI asset. It keeps one script context per behaviour
// machine, at most one running behaviour per behaviour type (three slots), and the AI events: immediate
// ones that event conditions see until the end of the next tick, and deferred ones that reach the
// machines' event transitions at the start of the next tick.
#pragma once

#include <cstdint>

#include "game/AI/Src/ZQ_AIMachine.h"
#include "game/FSM/Src/ZQ_FSMInstance.h"

class AActor;
class UZQ_AIEventContext;

// One queued event; the event and its context belong to their sender.
struct FZQ_AIFSMEventContextData {
    UZQ_FSMEvent* EventType;
    UZQ_AIEventContext* EventContext;
};

// A deferred pass handles the records present when it starts plus at most this many that arrive during
// it; later ones wait for the next tick.
constexpr int32_t AIFSM_MAX_EVENTS_ADDED_PER_PASS = 64;
// The most records either event list holds: a machine whose states send events on entering, each taking
// an event transition into another such state, would otherwise grow the lists without end (a damaged
// asset); a record past it is dropped with a report.
constexpr int32_t AIFSM_MAX_QUEUED_EVENTS = 1024;

class UZQ_AIFSMInstance : public UZQ_FSMInstance {
public:
    UZQ_AIFSMInstance() {}
    ~UZQ_AIFSMInstance() override;
    void Tick(float DeltaTime) override;
    UZQ_FSMScriptContext* CreateScriptContext() override;
    void CreateScriptContextsForMachines() override;
    void BuildInstance() override;
    virtual int32_t HaveReceivedEvent(UZQ_FSMEvent* Event);
    virtual void ReceiveEvent(UZQ_FSMEvent* Event, UZQ_AIEventContext* Context);
    using UZQ_FSMInstance::ReceiveEvent;

    void ReceiveDeferredEvent(UZQ_FSMEvent* Event, UZQ_AIEventContext* Context);
    void SetCurrentBehavior(UZQ_FSMMachine* Machine, EZQ_AIFSMBehaviorType Type);
    void ProcessDeferredEventTranistions();
    FZQ_AIFSMEventContextData* FindFirstOccurrenceOfEvent(const UZQ_FSMEvent* Event);
    // The machine's context in this instance, or null.
    UZQ_AIFSMScriptContext* ContextOf(UZQ_FSMMachine* Machine);

    AActor* Owner = nullptr;
    uint8_t CurrentPriorityClass[aifsm_bt_MAX] = {0, 0, 0};
    float CurrentPriorityLevel[aifsm_bt_MAX] = {0.0f, 0.0f, 0.0f};
    UZQ_FSMMachine* CurrentBehavior[aifsm_bt_MAX] = {nullptr, nullptr, nullptr};
    TArrayNoInit<FZQ_AIFSMEventContextData> EventList;
    TArrayNoInit<FZQ_AIFSMEventContextData> DeferredEventList;
    // A list dropped a record since it last had room (one report each time it fills).
    bool bEventListFull = false;
    bool bDeferredEventListFull = false;
    UZQ_FSMMachine* highestPriorityBehaviors[aifsm_bt_MAX] = {nullptr, nullptr, nullptr};
    float highestPriorityLevelsFound[aifsm_bt_MAX] = {0.0f, 0.0f, 0.0f};
    EBehaviorPriorityClass highestPriorityClassesFound[aifsm_bt_MAX] = {aibp_priority_Idle, aibp_priority_Idle,
                                                                       aibp_priority_Idle};
    UZQ_AIFSMScriptContext* highestPriorityContext[aifsm_bt_MAX] = {nullptr, nullptr, nullptr};
};
