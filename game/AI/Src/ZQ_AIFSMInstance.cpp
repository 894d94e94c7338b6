// The AI instance: build, the per-tick behaviour arbitration, slot switching and the two event lists.
#include "game/AI/Src/ZQ_AIFSMInstance.h"

#include "engine/NGC/NGC_Debug.h"
#include "game/AI/Src/ZQ_AIEventContext.h"

namespace {
// Runs one wrestler's behaviour machines over a shared asset. The build looks up each machine's
// script context and clears the three behaviour slots. Each tick first hands the deferred events
// to the machines' event transitions, then lets the machines compete for the slots by priority
// class and level, switches the slots whose winner changed and steps the running behaviours. At
// the end of the tick the deferred events become the immediate ones that event conditions can see.
constexpr float kEmptySlotLevel = -100.0f;

// Every machine of an AI asset is an AI machine (the loader builds nothing else).
UZQ_AIMachine* AIMachine(UZQ_FSMMachine* Machine) { return static_cast<UZQ_AIMachine*>(Machine); }
}  // namespace

UZQ_AIFSMInstance::~UZQ_AIFSMInstance() {
    DestroyInstance();
    EventList.Empty();
    DeferredEventList.Empty();
}

UZQ_AIFSMScriptContext* UZQ_AIFSMInstance::ContextOf(UZQ_FSMMachine* Machine) {
    // The map is filled by CreateScriptContextsForMachines from CreateScriptContext, which makes
    // this class, so the cast holds. A machine without an entry gives null, and the callers then
    // skip it.
    UZQ_FSMScriptContext** Found = ScriptExecutionContexts.Find(Machine);
    return Found ? static_cast<UZQ_AIFSMScriptContext*>(*Found) : nullptr;
}

UZQ_FSMScriptContext* UZQ_AIFSMInstance::CreateScriptContext() {
    auto* Context = new UZQ_AIFSMScriptContext;
    Context->EnterDefaultStateOnEnter = 1;
    Context->SetFSMInstance(this);
    Context->SetEntityContextData(EntityContextData, FSMAsset->EntityVarsStorageSize);
    return Context;
}

void UZQ_AIFSMInstance::CreateScriptContextsForMachines() {
    TArray<UZQ_FSMMachine*> Machines(FSMAsset->Machines);
    ScriptExecutionContexts.AllocHash();
    for (int32_t i = 0; i < Machines.Num(); ++i) {
        UZQ_FSMScriptContext* Context = CreateScriptContext();
        Machines(i)->InitContext(Context);
        ScriptExecutionContexts.Add(Machines(i), Context);
    }
}

void UZQ_AIFSMInstance::BuildInstance() {
    // FSMAsset must be set before this call, as it is read without a check. The base build comes
    // first because the machine loop below looks the contexts up.
    UZQ_FSMInstance::BuildInstance();
    for (int32_t t = 0; t < aifsm_bt_MAX; ++t) {
        CurrentBehavior[t] = nullptr;
        CurrentPriorityClass[t] = aibp_priority_Idle;
        CurrentPriorityLevel[t] = 0.0f;
        highestPriorityBehaviors[t] = nullptr;
        highestPriorityLevelsFound[t] = 0.0f;
        highestPriorityClassesFound[t] = aibp_priority_Idle;
        highestPriorityContext[t] = nullptr;
    }
    for (int32_t m = 0; m < FSMAsset->Machines.Num(); ++m) {
        UZQ_AIFSMScriptContext* Context = ContextOf(FSMAsset->Machines(m));
        if (!Context) continue;
        // CreateScriptContext sets this flag to 1 and the AI clears it again, as
        // SetCurrentBehavior itself moves a machine into its pending state after OnEnter.
        Context->EnterDefaultStateOnEnter = 0;
        AIMachine(FSMAsset->Machines(m))->SetPriorityLevelToDefault(Context);
    }
}

namespace {

// Appends a record unless the list is full; a full list drops it and says so once until it has room.
void Queue(TArrayNoInit<FZQ_AIFSMEventContextData>& List, UZQ_FSMEvent* Event, UZQ_AIEventContext* Context, bool& Full) {
    if (List.Num() >= AIFSM_MAX_QUEUED_EVENTS) {
        if (!Full) DEBUG_PRINT("UZQ_AIFSMInstance: more than %d events queued, dropping\n", int(AIFSM_MAX_QUEUED_EVENTS));
        Full = true;
        return;
    }
    Full = false;
    // Placement new on the list appends one element. Only the two pointers are stored, so the
    // event and its context must outlive the record.
    new (List) FZQ_AIFSMEventContextData{Event, Context};
}

}  // namespace

void UZQ_AIFSMInstance::ReceiveEvent(UZQ_FSMEvent* Event, UZQ_AIEventContext* Context) {
    if (!FSMAsset) return;
    Queue(EventList, Event, Context, bEventListFull);
}

void UZQ_AIFSMInstance::ReceiveDeferredEvent(UZQ_FSMEvent* Event, UZQ_AIEventContext* Context) {
    if (!FSMAsset) return;
    Queue(DeferredEventList, Event, Context, bDeferredEventListFull);
}

// Compares names, not pointers, so another event object with the same name matches too; a null
// event matches nothing. Only the immediate list is searched.
FZQ_AIFSMEventContextData* UZQ_AIFSMInstance::FindFirstOccurrenceOfEvent(const UZQ_FSMEvent* Event) {
    for (int32_t i = 0; i < EventList.Num(); ++i)
        if (EventList(i).EventType && Event && EventList(i).EventType->Name == Event->Name) return &EventList(i);
    return nullptr;
}

int32_t UZQ_AIFSMInstance::HaveReceivedEvent(UZQ_FSMEvent* Event) { return FindFirstOccurrenceOfEvent(Event) != nullptr; }

void UZQ_AIFSMInstance::ProcessDeferredEventTranistions() {
    // Records sent while the pass runs join it, up to a cap: an event transition whose target state
    // sends the same event again would otherwise keep the pass going for ever.
    const int32_t Limit = DeferredEventList.Num() + AIFSM_MAX_EVENTS_ADDED_PER_PASS;
    int32_t i = 0;
    // Num is read anew each round, so records added meanwhile are reached. With 3 records at the
    // start the cap is 3 + 64 = 67: indices 0 to 66 are handled and index 67 ends the pass.
    for (; i < DeferredEventList.Num(); ++i) {
        if (i >= Limit) {
            // The records past the cap stay for the next tick.
            DEBUG_PRINT("ProcessDeferredEventTranistions: event loop\n");
            break;
        }
        // A copy, because a transition taken below may append to the list and move its storage.
        const FZQ_AIFSMEventContextData Record = DeferredEventList(i);
        for (int32_t m = 0; m < FSMAsset->Machines.Num(); ++m) {
            UZQ_FSMMachine* Machine = FSMAsset->Machines(m);
            UZQ_AIFSMScriptContext* Context = ContextOf(Machine);
            if (!Context) continue;
            // The event is visible to the context only during this evaluation; it is cleared
            // afterwards so that later evaluations do not see a stale one.
            Context->EventAsset = Record.EventType;
            Context->EventContext = Record.EventContext;
            // The repeat calls run only when the first returned nonzero. Passes starts at 1 for
            // that first call, and the cap ends machines whose transitions keep leading into each
            // other.
            if (Machine->EvaluateEventTransitions(Context, 0))
                for (int32_t Passes = 1; Machine->EvaluateEventTransitions(Context, 1);)
                    if (++Passes >= FSM_MAX_AGGRESSIVE_PASSES) break;
            Context->EventAsset = nullptr;
            Context->EventContext = nullptr;
        }
    }
    // A complete pass empties the list. A capped one removes just the handled records: of 70
    // records stopped at index 67, the last 3 stay in order.
    if (i >= DeferredEventList.Num())
        DeferredEventList.Reset();
    else
        DeferredEventList.Remove(0, i);
}

// Leaves the old machine before entering the new one. A null machine only empties the slot.
void UZQ_AIFSMInstance::SetCurrentBehavior(UZQ_FSMMachine* Machine, EZQ_AIFSMBehaviorType Type) {
    if (UZQ_FSMMachine* Old = CurrentBehavior[Type]) {
        if (UZQ_AIFSMScriptContext* Context = ContextOf(Old)) Old->OnExit(Context);
    }
    CurrentBehavior[Type] = Machine;
    if (!Machine) return;
    UZQ_AIFSMScriptContext* Context = ContextOf(Machine);
    if (!Context) return;
    Machine->OnEnter(Context);
    // PendingState is read after OnEnter, so a value set there is the one used.
    Machine->ChangeState(Context->PendingState, Context);
    // Pre-step transitions are settled at once, so the OnTick that follows in the same tick starts
    // from the state they lead to.
    if (Machine->EvaluatePreStepTransitions(Context, 0))
        for (int32_t Passes = 1; Machine->EvaluatePreStepTransitions(Context, 1);)
            if (++Passes >= FSM_MAX_AGGRESSIVE_PASSES) break;
}

void UZQ_AIFSMInstance::Tick(float DeltaTime) {
    if (!FSMAsset) return;
    // The pass empties the list (its storage stays), but for records past its cap.
    ProcessDeferredEventTranistions();
    // Unless every machine has a context, the tick ends here: no behaviour runs, and the timers
    // and the immediate events stay as they are.
    if (ScriptExecutionContexts.Num() < FSMAsset->Machines.Num()) return;

    for (int32_t t = 0; t < aifsm_bt_MAX; ++t) {
        highestPriorityBehaviors[t] = CurrentBehavior[t];
        UZQ_AIFSMScriptContext* Context = CurrentBehavior[t] ? ContextOf(CurrentBehavior[t]) : nullptr;
        // A behaviour that has become inactive loses its slot without an OnExit from here, because
        // SetCurrentBehavior then finds no old machine to leave.
        if (!Context || !Context->IsActive) {
            CurrentBehavior[t] = nullptr;
            highestPriorityBehaviors[t] = nullptr;
            highestPriorityContext[t] = nullptr;
            CurrentPriorityClass[t] = aibp_priority_Idle;
            CurrentPriorityLevel[t] = kEmptySlotLevel;
        } else {
            highestPriorityContext[t] = Context;
        }
        // These are the marks a machine has to beat. An empty slot starts at the idle class and
        // level -100, so even a negative level such as -5 can take it.
        highestPriorityClassesFound[t] = EBehaviorPriorityClass(CurrentPriorityClass[t]);
        highestPriorityLevelsFound[t] = CurrentPriorityLevel[t];
    }

    for (int32_t m = 0; m < FSMAsset->Machines.Num(); ++m) {
        UZQ_AIMachine* Machine = AIMachine(FSMAsset->Machines(m));
        UZQ_AIFSMScriptContext* Context = ContextOf(Machine);
        if (!Context) continue;
        const int32_t t = Machine->BehaviorType;
        // The loader refuses other types and classes; one set by hand takes no part.
        if (t >= aifsm_bt_MAX || Machine->PriorityClass >= aibp_priority_MAX) continue;
        const int32_t Class = Machine->PriorityClass;
        // A machine of a lower class is skipped before UpdatePriorityLevel, so its level is not
        // updated in this tick.
        if (Class < highestPriorityClassesFound[t]) continue;
        const float Level = Machine->UpdatePriorityLevel(Context, DeltaTime);
        // A higher class wins at any level. Within one class the level must be strictly greater:
        // 5.0 against 5.0 fails, so the earlier machine keeps the lead.
        const bool Beats = Class > highestPriorityClassesFound[t] || Level > highestPriorityLevelsFound[t];
        if (!Beats) continue;
        // A newcomer also needs a pre-step transition it can take; the running behaviour is
        // exempt. The test comes before the marks are raised, so a blocked machine does not shut
        // out a weaker one later in the list.
        if (Machine != CurrentBehavior[t] && !Machine->CanTransition(fsm_tl_PreStepTransitions, Context)) continue;
        highestPriorityBehaviors[t] = Machine;
        highestPriorityClassesFound[t] = EBehaviorPriorityClass(Class);
        highestPriorityLevelsFound[t] = Level;
        highestPriorityContext[t] = Context;
    }

    for (int32_t t = 0; t < aifsm_bt_MAX; ++t) {
        if (highestPriorityBehaviors[t] != CurrentBehavior[t])
            SetCurrentBehavior(highestPriorityBehaviors[t], EZQ_AIFSMBehaviorType(t));
        // Slots are handled in type order, each switched and stepped before the next one. The
        // stored context is the winner's, as both were set together above.
        if (CurrentBehavior[t]) CurrentBehavior[t]->OnTick(highestPriorityContext[t], DeltaTime);
    }

    TickIndependentTimers(DeltaTime);
    EventList.Reset();
    // Whatever is in the deferred list now, sent during this tick or left by a capped pass,
    // becomes visible to event conditions until the end of the next tick. The deferred list keeps
    // its records for the next pass.
    EventList = DeferredEventList;
}
