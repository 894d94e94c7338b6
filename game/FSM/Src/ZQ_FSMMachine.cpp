// Machine ticks, transition evaluation, state changes, entry and exit, and context set-up.
#include "game/FSM/Src/ZQ_FSMMachine.h"

#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "game/FSM/Src/ZQ_FSMInstance.h"

namespace {
// Drives state machines by scanning lists of (source state, transition) pairs and moving the
// CurrentState kept in the script context. PostLoad sorts the states' own lists and sets the
// back-pointers, and InitContext must size the variable blocks before OnEnter, which clears the
// state block, activates the machine and enters StartingState. A tick runs pre-step transitions,
// the machine's own tick block, the current state and then post-step transitions. A transition
// that fires goes through ChangeState, and a null target ends the machine.
constexpr const char* kMachineFile = "ZQ_FSMMachine";
constexpr const char* kStateFile = "ZQ_FSMState";

// One pass over every enabled transition, then repeat passes over the aggressive ones while a
// transition fires; a tick stops after FSM_MAX_AGGRESSIVE_PASSES passes.
void RunPasses(UZQ_FSMMachine* Machine, bool (UZQ_FSMMachine::*Evaluate)(UZQ_FSMScriptContext*, int32_t),
               UZQ_FSMScriptContext* Context) {
    // The first pass already includes the aggressive transitions, so if nothing fires there is no
    // reason to repeat.
    if (!(Machine->*Evaluate)(Context, 0)) return;
    for (int32_t Passes = 1; (Machine->*Evaluate)(Context, 1);) {
        // Passes starts at 1 for the full pass above, so the limit of 256 allows that pass plus
        // 255 aggressive ones that fire.
        if (++Passes >= FSM_MAX_AGGRESSIVE_PASSES) {
            DEBUG_PRINT("FSM: aggressive transition loop\n");
            return;
        }
    }
}
}  // namespace

int32_t UZQ_FSMTransition::Process(UZQ_FSMScriptContext* Context) {
    if (!Logic) return 1;
    // Transition trees are built from conditions only.
    return static_cast<UZQ_AsyncLogic*>(Logic)->Process(Context);
}

// A state owns its logic blocks, but the transitions named in its pairs are not deleted here; the
// machine's transition lists own those.
UZQ_FSMState::~UZQ_FSMState() {
    for (UZQ_StateLogic*& Block : LogicBlocks) {
        delete Block;
        Block = nullptr;
    }
    PossiblePostStepTransitions.Empty();
}

void UZQ_FSMState::PostLoad() {
    // Highest priority first; equal priorities keep their order.
    TArray<FStateTransitionPair>& List = PossiblePostStepTransitions;
    for (int32_t i = 1; i < List.Num(); ++i) {
        // Taken by value because the shifting below overwrites slot i.
        const FStateTransitionPair Pair = List(i);
        int32_t j = i;
        // The strict comparison is what keeps equal priorities in order. Priorities 1, 5, 5 become
        // 5, 1, 5 and then 5, 5, 1, with the two fives in their first order. Each pair needs a
        // transition, as its priority is read.
        for (; j > 0 && List(j - 1).Transition->GetPriority() < Pair.Transition->GetPriority(); --j) List(j) = List(j - 1);
        List(j) = Pair;
    }
    // Starting at 1000 makes the check below also demand that no priority exceeds 1000.
    int32_t pr = 1000;
    for (int32_t i = 0; i < List.Num(); ++i) {
        const FStateTransitionPair& pair = List(i);
        QOR_ASSERT(pr >= pair.Transition->GetPriority(), "\"pr >= pair.Transition->GetPriority()\"", kStateFile, __LINE__);
        pr = pair.Transition->GetPriority();
    }
}

void UZQ_FSMState::InitContext(UZQ_FSMScriptContext* Context) {
    // The size is tested first, so a context without state variables never has its data pointer
    // touched.
    if (Context->StateContextDataSize != 0) std::memset(Context->StateContextData, 0, size_t(Context->StateContextDataSize));
}

void UZQ_FSMState::OnEnter(UZQ_FSMScriptContext* Context) {
    // Clearing comes before the enter block, so values that block writes survive. A plain state
    // uses its machine's context, so each entry wipes the state variables left by the previous
    // state.
    InitContext(Context);
    if (LogicBlocks[0]) LogicBlocks[0]->Process(Context, 0.0f);
}

void UZQ_FSMState::OnExit(UZQ_FSMScriptContext* Context) {
    if (LogicBlocks[2]) LogicBlocks[2]->Process(Context, 0.0f);
}

void UZQ_FSMState::OnTick(UZQ_FSMScriptContext* Context, float DeltaSeconds) {
    if (LogicBlocks[1]) LogicBlocks[1]->Process(Context, DeltaSeconds);
}

// The machine owns its states and the transitions in the three transition lists, so a transition
// must appear in only one of them, once. The pair lists merely refer to these objects and are
// emptied without deleting. The base destructor then frees the machine's own logic blocks.
UZQ_FSMMachine::~UZQ_FSMMachine() {
    for (int32_t i = 0; i < States.Num(); ++i) delete States(i);
    for (TArray<UZQ_FSMTransition*>* List : {&PreStepTransitions, &PostStepTransitions, &EventTransitions})
        for (int32_t i = 0; i < List->Num(); ++i) delete (*List)(i);
    States.Empty();
    PreStepTransitions.Empty();
    PostStepTransitions.Empty();
    EventTransitions.Empty();
    PossiblePreStepTransitions.Empty();
    PossiblePostStepTransitions.Empty();
    PossibleEventTransitions.Empty();
}

void UZQ_FSMMachine::PostLoad() {
    for (int32_t i = 0; i < States.Num(); ++i) {
        // The call is virtual, so a nested machine prepares its own children in turn.
        States(i)->PostLoad();
        States(i)->Machine = this;
    }
    for (TArray<UZQ_FSMTransition*>* List : {&PreStepTransitions, &PostStepTransitions, &EventTransitions})
        for (int32_t i = 0; i < List->Num(); ++i) (*List)(i)->Machine = this;
}

void UZQ_FSMMachine::OnTick(UZQ_FSMScriptContext* Context, float DeltaSeconds) {
    if (!Context->IsActive) return;
    RunPasses(this, &UZQ_FSMMachine::EvaluatePreStepTransitions, Context);
    // A pre-step transition may have ended the machine, in which case there is no current state to
    // tick.
    if (!Context->IsActive) return;
    // The qualified call runs only the machine's own tick block; an unqualified one would recurse
    // into this method.
    UZQ_FSMState::OnTick(Context, DeltaSeconds);
    UZQ_FSMState* Current = Context->GetCurrentState();
    QOR_ASSERT(Current, "\"Context->GetCurrentState()\"", kMachineFile, __LINE__);
    Current->OnTick(GetContextForChild(Current, Context), DeltaSeconds);
    // Runs after the current state has ticked, so a state entered here gets its first tick on the
    // next call, whereas one entered by a pre-step transition is ticked in the same call.
    RunPasses(this, &UZQ_FSMMachine::EvaluatePostStepTransitions, Context);
}

bool UZQ_FSMMachine::EvaluatePossibleTransitions(UZQ_FSMScriptContext* pContext,
                                                 const TArray<FStateTransitionPair>& transitions,
                                                 int32_t bDoingAggressiveEvaluation) {
    if (!pContext->IsActive) return false;
    UZQ_FSMState* CurrentState = pContext->CurrentState;
    for (int32_t i = 0; i < transitions.Num(); ++i) {
        const FStateTransitionPair& Pair = transitions(i);
        // While there is no current state, only pairs with a null source match.
        if (Pair.State != CurrentState) continue;
        UZQ_FSMTransition* T = Pair.Transition;
        // A pair stored without a transition has nothing to evaluate.
        if (!T) continue;
        UZQ_FSMTransition& transition = *T;
        QOR_ASSERT(transition.GetTargetState() != CurrentState, "\"transition.GetTargetState() != CurrentState\"",
                   kMachineFile, __LINE__);
        // These filters come before Process because testing a condition can write to the context,
        // as the timer leaf does when it resets an expired timer.
        if (bDoingAggressiveEvaluation && !transition.bAggressivelyEvaluate) continue;
        if (transition.bDisableTransition) continue;
        if (transition.Process(pContext)) {
            ChangeState(transition.GetTargetState(), pContext);
            // Stops at the first transition that fires, so list order decides between several that
            // hold. CurrentState is also out of date once ChangeState has run.
            return true;
        }
    }
    return false;
}

bool UZQ_FSMMachine::EvaluatePreStepTransitions(UZQ_FSMScriptContext* Context, int32_t bDoingAggressiveEvaluation) {
    // Pre-step transitions only lead out of having no state. Once one has entered a state, the
    // aggressive repeat pass ends here.
    if (Context->CurrentState) return false;
    return EvaluatePossibleTransitions(Context, PossiblePreStepTransitions, bDoingAggressiveEvaluation);
}

bool UZQ_FSMMachine::EvaluatePostStepTransitions(UZQ_FSMScriptContext* Context, int32_t bDoingAggressiveEvaluation) {
    if (!Context->CurrentState) return false;
    return EvaluatePossibleTransitions(Context, PossiblePostStepTransitions, bDoingAggressiveEvaluation);
}

// OnTick does not run this list; each call makes one pass, without the repeats of RunPasses.
bool UZQ_FSMMachine::EvaluateEventTransitions(UZQ_FSMScriptContext* Context, int32_t bDoingAggressiveEvaluation) {
    if (!Context->CurrentState) return false;
    return EvaluatePossibleTransitions(Context, PossibleEventTransitions, bDoingAggressiveEvaluation);
}

void UZQ_FSMMachine::ChangeState(UZQ_FSMState* State, UZQ_FSMScriptContext* Context) {
    QOR_ASSERT(Context, "\"Context\"", kMachineFile, __LINE__);
    // Set before the old state exits, so its exit block can see where the machine is going.
    // CurrentState still names the old state during that time.
    Context->PendingState = State;
    if (UZQ_FSMState* Old = Context->CurrentState) Old->OnExit(GetContextForChild(Old, Context));
    // Read back from the context rather than from State, so a change made to PendingState during
    // the exit takes effect.
    Context->CurrentState = Context->PendingState;
    Context->PendingState = nullptr;
    if (UZQ_FSMState* New = Context->CurrentState)
        New->OnEnter(GetContextForChild(New, Context));
    else
        OnExit(Context);
}

void UZQ_FSMMachine::OnEnter(UZQ_FSMScriptContext* Context) {
    // Must come before ChangeState: with a null StartingState that call ends in OnExit, which does
    // nothing unless the machine is active.
    Context->IsActive = 1;
    // The state version only clears the state block and runs the enter block; it does not
    // allocate, which is the job of the machine's InitContext.
    UZQ_FSMState::OnEnter(Context);
    ChangeState(StartingState, Context);
}

void UZQ_FSMMachine::OnExit(UZQ_FSMScriptContext* Context) {
    if (!Context->IsActive) return;
    // Cleared before the exit blocks run, so a nested call to OnExit on this context returns at
    // once.
    Context->IsActive = 0;
    if (UZQ_FSMState* Current = Context->CurrentState) {
        Current->OnExit(Context);
        Context->CurrentState = nullptr;
    }
    UZQ_FSMState::OnExit(Context);
}

// A nested machine needs its own CurrentState and variables, so its context is looked up in the
// FSM instance. Plain states, and machines with no entry there, use the context passed in.
UZQ_FSMScriptContext* UZQ_FSMMachine::GetContextForChild(UZQ_FSMState* Child, UZQ_FSMScriptContext* Context) {
    if (Child && Child->IsMachine() && Context->FSMInstance) {
        if (UZQ_FSMScriptContext** Own =
                Context->FSMInstance->ScriptExecutionContexts.Find(static_cast<UZQ_FSMMachine*>(Child)))
            return *Own;
    }
    return Context;
}

void UZQ_FSMMachine::InitContext(UZQ_FSMScriptContext* Context) {
    if (MachineVarsStorageSize != 0)
        Context->AllocateMachineContextData(MachineVarsStorageSize);
    else
        Context->MachineContextDataSize = 0;
    if (StateVarsStorageSize != 0)
        Context->AllocateStateContextData(StateVarsStorageSize);
    else
        Context->StateContextDataSize = 0;
}

void UZQ_FSMMachine::DestroyContext(UZQ_FSMScriptContext* Context) {
    Context->DeallocateMachineContextData();
    Context->DeallocateStateContextData();
}

namespace {

int32_t CanTransitionHelper(const TArray<FStateTransitionPair>& transitions, UZQ_FSMScriptContext* Context) {
    UZQ_FSMState* Current = Context->CurrentState;
    for (int32_t i = 0; i < transitions.Num(); ++i) {
        const FStateTransitionPair& Pair = transitions(i);
        // Here a null source matches any current state, unlike in EvaluatePossibleTransitions,
        // where it matches only when there is none.
        if ((Pair.State != Current && Pair.State) || !Pair.Transition) continue;
        if (Pair.Transition->Process(Context)) {
            // Only records the target; no state is exited or entered. Conditions are really
            // evaluated, so a leaf that writes to the context does so here too.
            Context->PendingState = Pair.Transition->GetTargetState();
            return 1;
        }
    }
    return 0;
}

}  // namespace

int32_t UZQ_FSMMachine::CanTransition(EZQ_FSMTransitionList transitionList, UZQ_FSMScriptContext* Context) const {
    switch (transitionList) {
        case fsm_tl_PreStepTransitions: return CanTransitionHelper(PossiblePreStepTransitions, Context);
        case fsm_tl_PostStepTransitions: return CanTransitionHelper(PossiblePostStepTransitions, Context);
        // Only the pre-step and post-step lists can be queried; the event list and any other value
        // end in this assertion.
        default: QorAssertFail("\"false\"", kMachineFile, __LINE__, nullptr);
    }
}

// Searches the direct children in list order and does not descend into nested machines.
UZQ_FSMState* UZQ_FSMMachine::FindState(FName name) {
    for (int32_t i = 0; i < States.Num(); ++i)
        if (States(i) && States(i)->Name == name) return States(i);
    return nullptr;
}
