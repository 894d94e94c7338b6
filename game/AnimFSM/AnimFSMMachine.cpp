// The machine asset, its states and transitions, the state variants, and the per-pawn instance: its
// tick, the firing of the selected transition and the offering of events.
#include <cstring>
#include <utility>

#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "game/AnimFSM/AnimFSMTriggerChannels.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/LevelMgr.h"
#include "game/UnMiniCore/UnTemplate.h"

// Drives one animation state machine per pawn from an asset whose states, transitions and triggers
// are shared between players, so run-time flags are kept in slots indexed by PlayerNumber.
// ProcessTrigger offers an event to the transitions that can be reached and latches their
// triggers. Tick then walks the free, current and inherited lists, keeps the best candidate in
// selectedTransition, and lets ProcessTransitions fire it. Intermediate states are walked through
// rather than entered, and the dirty set remembers which of their transitions need clearing once
// something fires. The pass count is shared by all instances and wraps from 255 to 0.
uint8_t FSMPassCount = 0;
FName g_FSMLastTrans[4];
uint32_t AnimFSM_ManagerLocals = 0;
int g_ListTransitions = 0;
int g_DebugPawn = 0;
// One-shot request. Tick turns it into g_ListTransitions after the free transitions have been
// walked, so the listing begins with the current state's own list.
int g_ListAllTransitions = 0;
int g_ListRejectedTransitions = 0;
// While zero, g_ListTransitions is dropped as soon as the first outermost list has been printed,
// nested intermediate lists included. Set it to keep the listing running tick after tick.
int g_ListTransitionsMoreThanOnce = 0;
int g_ListTriggers = 0;
int g_DebugTriggerPawn = 0;
int bDebugStateFindNames = 0;
// TickList sets this just before it evaluates a transition's triggers, so their Tick can tell
// which transition they work for. It is shared by all instances and keeps the last value after the
// walk.
AnimFSMTransition* AnimFSMTransition::TransitionTicking = nullptr;

namespace {

constexpr const char* kFile = "AnimFSM";
// A TickedFrame value that no 8-bit pass count equals.
constexpr uint32_t kNeverTicked = 0xFFFFFFFFu;

const char* Text(const FName& Name) {
    const char* t = Name.GetName();
    return t ? t : "";
}

// Exchanges the buffers themselves, so elements are neither copied nor freed and ownership moves
// along with the pointer.
void SwapArrays(FArray& A, FArray& B) {
    std::swap(A.Data, B.Data);
    std::swap(A.ArrayNum, B.ArrayNum);
    std::swap(A.ArrayMax, B.ArrayMax);
}

// Every trigger of the transition's list holds for the player (null entries passed over); a transition
// without triggers counts as holding.
// The first NumTriggers entries of a transition's trigger list (fewer when the list is shorter).
int32_t TriggerCount(const AnimFSMTransition* T) {
    return T->NumTriggers < T->Triggers.ArrayNum ? T->NumTriggers : T->Triggers.ArrayNum;
}
UZQ_AnimFSMTrigger* const* TriggerList(const AnimFSMTransition* T) {
    return static_cast<UZQ_AnimFSMTrigger* const*>(T->Triggers.Data);
}

// Reads the latched flags without ticking anything. An empty list gives true here, whereas
// TickList and TickTriggers demand NumTriggers > 0, so a transition without triggers lets events
// through to an intermediate target but is not taken by a tick.
bool AllSatisfied(const AnimFSMTransition* T, uint8_t P) {
    const int32_t Count = TriggerCount(T);
    UZQ_AnimFSMTrigger* const* List = TriggerList(T);
    for (int32_t k = 0; k < Count; ++k)
        if (List[k] && !List[k]->bSatisfied[P]) return false;
    return true;
}

// The target's variant for the pawn, from the per-player cache when it is filled.
AnimFSMState* TargetFor(const AnimFSMTransition* T, AGamePawn* Pawn) {
    AnimFSMState* Cached = T->TargetState->ActualStates[Pawn->PlayerNumber];
    return Cached ? Cached : T->GetTargetState(Pawn);
}

// Walks the whole array, not just the first NumTriggers entries, and clears the flag of this one
// player. The triggers are shared, so the other players' slots must stay as they are.
void ClearTriggers(AnimFSMTransition* T, uint8_t P) {
    for (int32_t k = 0; k < T->Triggers.Num(); ++k)
        if (UZQ_AnimFSMTrigger* Trigger = T->Triggers(k)) Trigger->ClearSatisfy(P);
}

// The inherited state has variants too, so it is resolved for the pawn before its lists are used.
// Null means there is nothing to inherit.
AnimFSMState* InheritedActual(AnimFSMState* State, AGamePawn* Pawn) {
    return State->inheritedState ? State->inheritedState->GetActualState(Pawn) : nullptr;
}

// Nesting of the listing of ticked transitions.
int32_t s_ListLevel = 0;
// Intermediate states whose transitions an event is being offered to, outermost first.
constexpr int32_t kMaxEventNesting = 64;
AnimFSMState* s_EventStates[kMaxEventNesting];
int32_t s_EventStateCount = 0;

bool EventVisiting(const AnimFSMState* State) {
    for (int32_t i = 0; i < s_EventStateCount; ++i)
        if (s_EventStates[i] == State) return true;
    // A full stack answers as if the state were already being visited. Callers push only after a
    // false answer, so the count cannot pass 64 and the array is not overrun.
    return s_EventStateCount >= kMaxEventNesting;
}

}  // namespace

void AnimFSMStartup() { AnimFSM_ManagerLocals = 0; }

// ---- states ----

AnimFSMState::AnimFSMState() {
    // The cast limits the clearing to the plain record base. Names, arrays and pointers of the
    // derived class lie outside it and are set one by one below.
    std::memset(static_cast<AnimFSMStateData*>(this), 0, sizeof(AnimFSMStateData));
    InternalName = FName_NONE;
    ScriptName = nullptr;
    ScriptId = nullptr;
    InheritedStateName = FName_NONE;
    inheritedState = nullptr;
    transitionsIn = nullptr;
    transitionsOut = nullptr;
    for (FName& Name : SlaveTriggerName) Name = FName_NONE;
    mCurrentAnimScriptName = FName_NONE;
    PuppetSlaveTransition = nullptr;
    nActiveSlaveTriggerID = 0;
    MasterPawn = nullptr;
    linkedState = nullptr;
    templateStyle = 0;
    templateCharType = 0;
    overlayTransitionsIn = nullptr;
    overlayTransitionsOut = nullptr;
    NumOverlayInTransitions = 0;
    NumOverlayOutTransitions = 0;
    // Zero would not do as a start value: the 8-bit pass count comes back to 0 after 255, and the
    // state would then look as if it had been walked in that pass.
    for (uint32_t& Frame : TickedFrame) Frame = kNeverTicked;
    for (AnimFSMState*& Actual : ActualStates) Actual = nullptr;
    Group = nullptr;
    pOverrideAnimTree = nullptr;
    bIsCAPState = 0;
    AimTemplateNames = nullptr;
    AimBoneControls = nullptr;
    bOwnsScripts = 0;
}

AnimFSMState::AnimFSMState(const char* Name, const char* Script, const char* InheritedFromStateName) : AnimFSMState() {
    Construct(Name, Script, InheritedFromStateName);
}

// NumAnimTrees must be filled in beforehand, because it sizes both script arrays and decides
// whether they are allocated at all. The array pointers are overwritten without being freed, so
// the state must not own any yet.
void AnimFSMState::Construct(const char* Name, const char* Script, const char* InheritedFromStateName) {
    InternalName = FName(Name);
    if (NumAnimTrees > 0) {
        ScriptName = new FName[NumAnimTrees];
        ScriptId = new ZQ_AnimScript*[NumAnimTrees];
        bOwnsScripts = 1;
        for (int32_t i = 0; i < NumAnimTrees; ++i) {
            // Script holds names in fixed fields of 64 bytes, and a name may fill its field
            // without a terminator. The 65th byte supplies one. For i = 2 the bytes 128 to 191 are
            // copied.
            char Field[65];
            std::memcpy(Field, Script + 64 * i, 64);
            Field[64] = 0;
            ScriptName[i] = FName(Field);
            ScriptId[i] = FindAnimScript(ScriptName[i]);
        }
    }
    InheritedStateName = FName(InheritedFromStateName);
    inheritedState = nullptr;
    linkedState = nullptr;
    templateStyle = templateCharType = 0;
    NumOverlayInTransitions = NumOverlayOutTransitions = 0;
    for (AnimFSMState*& Actual : ActualStates) Actual = nullptr;
    MasterPawn = nullptr;
}

AnimFSMState::~AnimFSMState() {
    // The script arrays are freed only if Construct allocated them; otherwise they belong to
    // someone else. The slave triggers further down are owned without condition, while the
    // transition lists and linked or inherited states are left alone.
    if (bOwnsScripts) {
        delete[] ScriptName;
        delete[] ScriptId;
    }
    FreeAimBoneControls();
    delete[] AimTemplateNames;
    for (int32_t i = 0; i < SlaveTriggers.Num(); ++i) delete SlaveTriggers(i);
    for (int32_t i = 0; i < SecondarySlaveTriggers.Num(); ++i) delete SecondarySlaveTriggers(i);
}

// A state has no work of its own per frame: the machine ticks its transitions.
void AnimFSMState::Tick(float) {}

// The variant is resolved once per player slot and then served from ActualStates. A later change
// to the pawn's template values has no effect on the answer until that slot is emptied.
AnimFSMState* AnimFSMState::GetActualState(AGamePawn* pawn) {
    const uint8_t P = pawn->PlayerNumber;
    if (!ActualStates[P]) ActualStates[P] = LoadGetActualState(pawn);
    QOR_ASSERT_MSG(ActualStates[P] != nullptr, "ActualStates[pawn->PlayerNumber] != NULL", kFile, __LINE__,
                   "ActualState not found!\n");
    return ActualStates[P];
}

// Walks the chain of variants and returns the first that suits the pawn, so the order of the links
// is the order of preference. The last one is returned even without a match and serves as the
// fallback. Example: with style 2 linked to a state of style 0 and type 0, a pawn of style 1 fails
// 2 & 1 and gets the second.
AnimFSMState* AnimFSMState::LoadGetActualState(AGamePawn* pawn) {
    AnimFSMState* State = this;
    for (;;) {
        // A style of 0x80000000 marks a variant for one exact templateCAP value, so this test
        // compares for equality where the two below compare bit masks.
        if (State->templateStyle == 0x80000000u && State->templateCharType == pawn->templateCAP) return State;
        if (State->templateCharType & pawn->templateCharType) return State;
        if (State->templateStyle & pawn->templateStyle) return State;
        if (!State->linkedState) return State;
        State = State->linkedState;
    }
}

// Finds a variant by its template values rather than by a pawn, comparing whole values instead of
// bits. Style 0 with Type 0 looks for a link whose style is 0xFFFFFFFF.
AnimFSMState* AnimFSMState::FindBase(uint32_t Style, uint32_t Type) {
    AnimFSMState* State = this;
    while (State->linkedState) {
        if (Type != 0) {
            if ((State->templateStyle != 0x80000000u && State->templateCharType == Type) || State->templateStyle == Style)
                return State;
        } else if ((Style != 0 && Style != 0xFFFFFFFFu && State->templateStyle == Style) ||
                   (Style == 0 && State->templateStyle == 0xFFFFFFFFu)) {
            return State;
        }
        State = State->linkedState;
    }
    // The loop stops before testing the last link. That one is returned when the caller passes
    // 0xFFFFFFFF as the style or when the link carries no template at all; otherwise the search
    // ends in null.
    if (Style == 0xFFFFFFFFu || (State->templateStyle == 0 && State->templateCharType == 0)) return State;
    return nullptr;
}

// Exchanges everything two states hold while both objects stay at their addresses, so outside
// pointers see the other content afterwards. Pointers inside are swapped as plain values and not
// redirected. A member added to the class outside the plain record needs a line here too, or it
// stays behind with the old object.
void AnimFSMState::SwapContents(AnimFSMState& Other) {
    AnimFSMStateData Record = *static_cast<AnimFSMStateData*>(this);
    *static_cast<AnimFSMStateData*>(this) = *static_cast<AnimFSMStateData*>(&Other);
    *static_cast<AnimFSMStateData*>(&Other) = Record;
    std::swap(InternalName, Other.InternalName);
    std::swap(ScriptName, Other.ScriptName);
    std::swap(ScriptId, Other.ScriptId);
    std::swap(InheritedStateName, Other.InheritedStateName);
    std::swap(inheritedState, Other.inheritedState);
    std::swap(transitionsIn, Other.transitionsIn);
    std::swap(transitionsOut, Other.transitionsOut);
    std::swap(SlaveTriggerName, Other.SlaveTriggerName);
    SwapArrays(PossibleAnimScriptNames, Other.PossibleAnimScriptNames);
    std::swap(mCurrentAnimScriptName, Other.mCurrentAnimScriptName);
    std::swap(PuppetSlaveTransition, Other.PuppetSlaveTransition);
    SwapArrays(SlaveTriggers, Other.SlaveTriggers);
    SwapArrays(SecondarySlaveTriggers, Other.SecondarySlaveTriggers);
    std::swap(nActiveSlaveTriggerID, Other.nActiveSlaveTriggerID);
    std::swap(MasterPawn, Other.MasterPawn);
    std::swap(linkedState, Other.linkedState);
    std::swap(templateStyle, Other.templateStyle);
    std::swap(templateCharType, Other.templateCharType);
    std::swap(overlayTransitionsIn, Other.overlayTransitionsIn);
    std::swap(overlayTransitionsOut, Other.overlayTransitionsOut);
    std::swap(NumOverlayInTransitions, Other.NumOverlayInTransitions);
    std::swap(NumOverlayOutTransitions, Other.NumOverlayOutTransitions);
    std::swap(TickedFrame, Other.TickedFrame);
    std::swap(ActualStates, Other.ActualStates);
    std::swap(Group, Other.Group);
    std::swap(pOverrideAnimTree, Other.pOverrideAnimTree);
    std::swap(bIsCAPState, Other.bIsCAPState);
    std::swap(AimTemplateNames, Other.AimTemplateNames);
    std::swap(AimBoneControls, Other.AimBoneControls);
    std::swap(bOwnsScripts, Other.bOwnsScripts);
}

// ---- transitions ----

AnimFSMTransition::AnimFSMTransition() {
    std::memset(static_cast<AnimFSMTransitionData*>(this), 0, sizeof(AnimFSMTransitionData));
    TargetState = nullptr;
    // Null sends TickList down the general path that looks at the whole trigger list, which gives
    // the same answer as the shortcut.
    SoleFlagTrigger = nullptr;
    // Starts on the cautious side: TickList looks up the target every time until NoteTickShortcuts
    // has shown that it cannot be intermediate.
    bTargetMayBeIntermediate = 1;
    SourceState = nullptr;
    Name = SourceStateName = TargetStateName = FName_NONE;
}

AnimFSMState* AnimFSMTransition::GetTargetState(AGamePawn* pawn) const { return TargetState->GetActualState(pawn); }

// ---- the asset ----

AnimFSMMachine::AnimFSMMachine() : States(nullptr), Transitions(nullptr), THEPuppetTrigger(nullptr) {
    std::memset(static_cast<AnimFSMMachineData*>(this), 0, sizeof(AnimFSMMachineData));
}

// Triggers are reached through the transitions, so they go first. Each trigger must sit in one
// transition's list only, since it is deleted once for every place it appears in.
AnimFSMMachine::~AnimFSMMachine() {
    if (Transitions) {
        for (uint32_t t = 0; t < NumTransitions; ++t)
            for (int32_t k = 0; k < Transitions[t].Triggers.Num(); ++k) delete Transitions[t].Triggers(k);
    }
    delete[] Transitions;
    delete[] States;
    delete THEPuppetTrigger;
}

// PlayerNumber indexes tables of four entries throughout, hence the check up front. Nothing here
// keeps the new instance, so it is the caller's to manage.
AnimFSMMachineInstance* AnimFSMMachine::BuildInstance(AGamePawn* pawn) {
    QOR_ASSERT_MSG(pawn->PlayerNumber < 4, "pawn->PlayerNumber < 4", kFile, __LINE__, "Bad player number %d\n",
                   int(pawn->PlayerNumber));
    AnimFSMMachineInstance* Instance = new AnimFSMMachineInstance;
    // The count is shared, so building an instance restarts it for all the machines that are
    // already running.
    FSMPassCount = 0;
    Instance->DamageSet = g_DamageSetters[0];
    Instance->Pawn = pawn;
    // Comes last because it already enters the starting state through ChangeState, and the
    // instance's pawn and damage set should be in place by then.
    Instance->SetupBasicData(this);
    return Instance;
}

// Works out two facts per transition in advance to spare TickList work. Targets, variant links and
// trigger lists must be complete before it runs, and it has to run again if any of them change,
// because TickList relies on the stored answers.
void AnimFSMMachine::NoteTickShortcuts() {
    for (uint32_t t = 0; Transitions && t < NumTransitions; ++t) {
        AnimFSMTransition& T = Transitions[t];
        // The smaller of the two counts decides: with NumTriggers 3 but a single entry in the
        // array, that entry is the sole trigger. A null entry leaves no shortcut.
        const UZQ_AnimFSMTrigger* Sole = TriggerCount(&T) == 1 ? TriggerList(&T)[0] : nullptr;
        T.SoleFlagTrigger = Sole && Sole->bTickReadsFlag ? Sole : nullptr;
        bool May = T.TargetState == nullptr;
        // Which variant applies depends on the pawn, so a single intermediate one anywhere on the
        // chain is enough to keep the lookup. The variants already cached per player are checked
        // as well.
        for (AnimFSMState* State = T.TargetState; State && !May; State = State->linkedState)
            May = State->GetStateType() == EStateType_INTERMEDIATE;
        for (int32_t p = 0; T.TargetState && p < 4 && !May; ++p)
            May = T.TargetState->ActualStates[p] && T.TargetState->ActualStates[p]->GetStateType() == EStateType_INTERMEDIATE;
        T.bTargetMayBeIntermediate = May ? 1 : 0;
    }
}

// Searches the states in order and returns the first match that is not a ghost. An unknown name,
// or an asset without states, gives null.
AnimFSMState* AnimFSMMachine::FindState(FName name) {
    for (uint32_t s = 0; States && s < NumStates; ++s) {
        if (bDebugStateFindNames) DEBUG_PRINT("%s\n", Text(States[s].InternalName));
        if (States[s].InternalName == name && States[s].isGhost == 0) return &States[s];
    }
    return nullptr;
}

// ---- the dirty set ----

FAnimFSMDirtySet::FAnimFSMDirtySet() : m_Pairs(nullptr), m_Next(nullptr), m_Buckets(nullptr), m_Num(0), m_Max(0) {}

FAnimFSMDirtySet::~FAnimFSMDirtySet() {
    delete[] m_Pairs;
    delete[] m_Next;
    delete[] m_Buckets;
}

// Follows the chain of indices that starts in the pointer's bucket; -1 ends it. BUCKETS must be a
// power of two for the mask to pick a valid bucket.
bool FAnimFSMDirtySet::Contains(const AnimFSMTransition* Transition) const {
    if (!m_Buckets) return false;
    for (int32_t i = m_Buckets[GetTypeHash(Transition) & (BUCKETS - 1)]; i >= 0; i = m_Next[i])
        if (m_Pairs[i] == Transition) return true;
    return false;
}

void FAnimFSMDirtySet::Add(AnimFSMTransition* Transition) {
    if (!m_Buckets) {
        m_Buckets = new int32_t[BUCKETS];
        for (int32_t b = 0; b < BUCKETS; ++b) m_Buckets[b] = -1;
    }
    // Keeps each transition in the set once, however many ways lead to it.
    if (Contains(Transition)) return;
    // Room grows from 0 to 64, then 128, 256 and so on. Buckets and chains hold indices instead of
    // addresses, so they stay valid when the arrays move.
    if (m_Num == m_Max) {
        const int32_t NewMax = m_Max ? m_Max * 2 : 64;
        AnimFSMTransition** Pairs = new AnimFSMTransition*[NewMax];
        int32_t* Next = new int32_t[NewMax];
        for (int32_t i = 0; i < m_Num; ++i) {
            Pairs[i] = m_Pairs[i];
            Next[i] = m_Next[i];
        }
        delete[] m_Pairs;
        delete[] m_Next;
        m_Pairs = Pairs;
        m_Next = Next;
        m_Max = NewMax;
    }
    const uint32_t Bucket = GetTypeHash(Transition) & (BUCKETS - 1);
    m_Pairs[m_Num] = Transition;
    // The new entry becomes the head of its bucket and points to the former head. If entry 3 was
    // first and entry 7 is added, the bucket holds 7 and m_Next[7] is 3. The link must be taken
    // before the bucket is overwritten.
    m_Next[m_Num] = m_Buckets[Bucket];
    m_Buckets[Bucket] = m_Num;
    ++m_Num;
}

// Resets the count and the buckets but keeps the memory, so later ticks can fill the set without
// allocating.
void FAnimFSMDirtySet::Empty() {
    m_Num = 0;
    if (m_Buckets)
        for (int32_t b = 0; b < BUCKETS; ++b) m_Buckets[b] = -1;
}

// ---- the instance ----

AnimFSMMachineInstance::AnimFSMMachineInstance()
    : Pawn(nullptr), DamageSet(nullptr), DataAsset(nullptr), selectedTransition(nullptr), lastTransition(nullptr),
      lastTransitionTriggers(nullptr), ActiveByDefault(0), Private(0), IgnoreTransitionsWhenInactive(0), TimerExpired(0),
      AllowUnmatchingStatesAnimFinished(0), CurrentState(nullptr), PreviousState(nullptr), TimeRemaining(0.0f),
      CurrentTransitionName(FName_NONE), CurrentTriggerName(FName_NONE), BlendingOutStateName(FName_NONE),
      TransitionDuration(0.0f), TransitionTimeRemaining(0.0f), MomentumState(0), MomentumValue(0) {}

AnimFSMMachineInstance::~AnimFSMMachineInstance() {}

void AnimFSMMachineInstance::SetupBasicData(AnimFSMMachine* inMachine) {
    DataAsset = inMachine;
    ActiveByDefault = inMachine->ActiveByDefault == 1;
    Private = inMachine->Private == 1;
    IgnoreTransitionsWhenInactive = inMachine->IgnoreTransitionsWhenInactive == 1;
    CurrentState = nullptr;
    // Appends pointers to the asset's own transitions, not copies, so the asset must outlive the
    // instance. The list is not emptied first: running this twice would enter each transition
    // twice.
    for (int32_t i = 0; i < inMachine->FreeTransitions.Num(); ++i)
        new (FreeTransitions) AnimFSMTransition*(inMachine->FreeTransitions(i));
    ChangeState(&inMachine->States[inMachine->StartingState], 0.0f, 0, ETransitionCurve_Linear);
}

// Records the transitions leaving an intermediate state. They are in neither the free list nor the
// current state's lists, so this set is how ProcessTransitions finds their latched flags again.
void AnimFSMMachineInstance::MarkStateDirty(AnimFSMState* State, bool WithInherited) {
    for (uint32_t i = 0; i < State->NumOutTransitions; ++i) DirtyTransitions.Add(State->transitionsOut[i]);
    if (!WithInherited) return;
    if (AnimFSMState* Inherited = InheritedActual(State, Pawn))
        for (uint32_t i = 0; i < Inherited->NumOutTransitions; ++i) DirtyTransitions.Add(Inherited->transitionsOut[i]);
}

namespace {

// The listing of one TickTransitions call's list, on its way in and out.
void ListTickedTransitions(AnimFSMTransition** pArrayTrans, int numTrans) {
    ++s_ListLevel;
    DEBUG_PRINT("===============Norm Transitions=============\n");
    int32_t Total = 0;
    for (int i = 0; i < numTrans; ++i) {
        if (!pArrayTrans[i]) continue;
        DEBUG_PRINT("%d Trig - %s\n", pArrayTrans[i]->NumTriggers, Text(pArrayTrans[i]->Name));
        Total += pArrayTrans[i]->NumTriggers;
    }
    DEBUG_PRINT("%d Total Triggers Level %d\n", Total, s_ListLevel);
}

// Ticks every trigger of the transition's list in order; whether the transition holds.
[[gnu::noinline]] bool TickTriggers(const AnimFSMTransition* T, float deltaSeconds, AGamePawn* pPawn) {
    // Every trigger is ticked even after one has failed, since a Tick may update state of its own
    // and must not depend on its place in the list.
    const uint8_t P = pPawn->PlayerNumber;
    const int32_t Count = TriggerCount(T);
    UZQ_AnimFSMTrigger* const* Triggers = TriggerList(T);
    bool Satisfied = T->NumTriggers > 0;
    for (int32_t k = 0; k < Count; ++k) {
        UZQ_AnimFSMTrigger* Trigger = Triggers[k];
        // A null entry makes the transition fail here, while AllSatisfied passes over it.
        if (!Trigger) {
            Satisfied = false;
            continue;
        }
        // The default Tick also drives the body-zone display while its switch is on.
        const int Held = Trigger->bTickReadsFlag && !(P < 4 && g_ShowBZD[P]) ? Trigger->bSatisfied[P] : Trigger->Tick(deltaSeconds, pPawn);
        if (!Held) Satisfied = false;
    }
    return Satisfied;
}

void ListRejected(const AnimFSMTransition* T, const AnimFSMTransition* Selected) {
    DEBUG_PRINT("Transition %s lower priority than\n%s (%d > %d)\n", Text(T->Name), Text(Selected->Name),
                int32_t(T->Priority), int32_t(Selected->Priority));
}

void EndTickedTransitionsListing() {
    DEBUG_PRINT("Level %d Time: %2.6f Total %2.6f\n", s_ListLevel, 0.0, 0.0);
    // The level counts nested lists. It returns to zero when the outermost list is finished, and
    // only then is a one-time listing switched off.
    if (--s_ListLevel == 0) {
        DEBUG_PRINT("============================================\n");
        DEBUG_PRINT("                 End\n");
        DEBUG_PRINT("============================================\n");
        if (!g_ListTransitionsMoreThanOnce) g_ListTransitions = 0;
    }
}

}  // namespace

// The order matters: the timer event is offered first so that a transition it latches can still
// win in this tick, then the lists are walked, and last the winner is fired.
void AnimFSMMachineInstance::Tick(float DeltaSeconds) {
    ++FSMPassCount;
    if (TimeRemaining > 0.0f) {
        TimeRemaining -= DeltaSeconds;
        // Expiry is reported once. With 0.05 left and a step of 0.06 the value becomes -0.01, and
        // the outer test for > 0 keeps this block closed on later ticks.
        if (TimeRemaining <= 0.0f) {
            TimerExpired = 1;
            if (CurrentState && CurrentState->UseTimerExpiredTrigger) {
                UZQ_AnimFSMTrigger Expired;
                Expired.nTriggerType = ANIMFSM_CHANNEL_STATE_TIMER_EXPIRED;
                ProcessTrigger(&Expired, -1.0f, Pawn);
                Expired.CleanUp();
            }
        }
    }
    // The blend timer runs on below zero, so it also tells how long ago the blend ended. It stops
    // changing once it has reached -3 or less.
    if (TransitionTimeRemaining > -3.0f) TransitionTimeRemaining -= DeltaSeconds;
    // Free transitions go first, so on equal priority one of them beats those of the current
    // state.
    TickList(DeltaSeconds, static_cast<AnimFSMTransition**>(FreeTransitions.Data), FreeTransitions.ArrayNum, Pawn,
             nullptr);
    if (CurrentState) {
        if (g_ListAllTransitions) {
            g_ListTransitions = 1;
            g_ListAllTransitions = 0;
        }
        TickList(DeltaSeconds, CurrentState->transitionsOut, CurrentState->NumOutTransitions, Pawn, nullptr);
        // The current state is passed as the mask, so a transition inherited from the parent
        // cannot lead back into the state the pawn is already in.
        if (AnimFSMState* Inherited = InheritedActual(CurrentState, Pawn))
            TickTransitions(DeltaSeconds, Inherited->transitionsOut, Inherited->NumOutTransitions, Pawn, CurrentState);
        // States have no subclasses: the state's own Tick, called directly.
        CurrentState->AnimFSMState::Tick(DeltaSeconds);
    }
    ProcessTransitions();
    // Cleared after the triggers have been ticked, so a queued value lasts for one tick of the
    // machine.
    Pawn->QueuedPuppetSlave = nullptr;
}


// The walk of one list; the tick runs it in place for the current state's lists.
inline void AnimFSMMachineInstance::TickList(float deltaSeconds, AnimFSMTransition** pArrayTrans, int numTrans,
                                             AGamePawn* pPawn, AnimFSMState* MaskedOutState) {
    const uint8_t P = pPawn->PlayerNumber;
    const bool Listing = g_ListTransitions && int(P) == g_DebugPawn;
    if (Listing) ListTickedTransitions(pArrayTrans, numTrans);
    for (int i = 0; i < numTrans; ++i) {
        AnimFSMTransition* T = pArrayTrans[i];
        if (!T || T->Disable) continue;
        // The target is looked up only where it can matter: a possible intermediate, or a masked list.
        AnimFSMState* Target = nullptr;
        bool Intermediate = false;
        if (T->bTargetMayBeIntermediate || MaskedOutState) {
            Target = TargetFor(T, pPawn);
            Intermediate = Target->GetStateType() == EStateType_INTERMEDIATE;
        }
        // Read afresh for each transition, since an earlier entry or the walk through an
        // intermediate state may have changed the selection.
        const AnimFSMTransition* Selected = selectedTransition;
        // The higher number wins and the first one found keeps a tie. With priorities 2, 5 and 5
        // the second replaces the first, and the third is skipped without its triggers being
        // ticked. Transitions into an intermediate state pass regardless, because what lies behind
        // them may have a higher priority.
        if (Selected && !(int32_t(T->Priority) > int32_t(Selected->Priority)) && !Intermediate) {
            if (g_ListRejectedTransitions) ListRejected(T, Selected);
            continue;
        }
        if (MaskedOutState && Target == MaskedOutState) continue;
        // Whether it held before this tick matters only to a transition into an intermediate state.
        const bool WasSatisfied = Intermediate && AllSatisfied(T, P);
        AnimFSMTransition::TransitionTicking = T;
        // Kinds without a condition of their own report their latched flags: those are read in place.
        // Should any trigger have a condition, every trigger is ticked in order.
        bool Satisfied;
        if (const UZQ_AnimFSMTrigger* Sole = T->SoleFlagTrigger) {
            Satisfied = Sole->bSatisfied[P] != 0;
        } else {
            const int32_t Count = TriggerCount(T);
            UZQ_AnimFSMTrigger* const* Triggers = TriggerList(T);
            Satisfied = T->NumTriggers > 0;
            bool FlagsOnly = true;
            for (int32_t k = 0; k < Count; ++k) {
                const UZQ_AnimFSMTrigger* Trigger = Triggers[k];
                if (!Trigger)
                    Satisfied = false;
                else if (!Trigger->bTickReadsFlag)
                    FlagsOnly = false;
                else if (!Trigger->bSatisfied[P])
                    Satisfied = false;
            }
            // The loop above only read flags, so starting over here does not tick any trigger
            // twice. Its partial result is thrown away.
            if (!FlagsOnly) Satisfied = TickTriggers(T, deltaSeconds, pPawn);
        }
        if (!Satisfied) continue;
        if (Intermediate)
            TickIntermediate(deltaSeconds, Target, WasSatisfied, pPawn);
        else
            selectedTransition = T;
    }
    if (Listing) EndTickedTransitionsListing();
}

// Goes through the intermediate state's own and inherited transitions as if they belonged to the
// current state, so one tick can reach a target several steps away.
void AnimFSMMachineInstance::TickIntermediate(float deltaSeconds, AnimFSMState* Target, bool WasSatisfied,
                                              AGamePawn* pPawn) {
    const uint8_t P = pPawn->PlayerNumber;
    // Newly reached in this tick: its transitions are noted so that their flags are cleared when
    // something fires.
    if (!WasSatisfied) MarkStateDirty(Target, true);
    // One walk per player and pass is enough, even when several transitions lead here. The mark is
    // set before descending, so a cycle such as A to B to A ends on its second visit to A.
    if (Target->TickedFrame[P] == FSMPassCount) return;
    Target->TickedFrame[P] = FSMPassCount;
    TickTransitions(deltaSeconds, Target->transitionsOut, Target->NumOutTransitions, pPawn, nullptr);
    if (AnimFSMState* Inherited = InheritedActual(Target, pPawn))
        TickTransitions(deltaSeconds, Inherited->transitionsOut, Inherited->NumOutTransitions, pPawn, Target);
}

void AnimFSMMachineInstance::TickTransitions(float deltaSeconds, AnimFSMTransition** pArrayTrans, int numTrans,
                                             AGamePawn* pPawn, AnimFSMState* MaskedOutState) {
    TickList(deltaSeconds, pArrayTrans, numTrans, pPawn, MaskedOutState);
}

// Fires what the tick selected and returns 1, or 0 if nothing was selected. The puppet trigger's
// flag is dropped in either case, so it does not carry over to the next tick.
int AnimFSMMachineInstance::ProcessTransitions() {
    const uint8_t P = Pawn->PlayerNumber;
    // The loader makes the puppet trigger a plain trigger: its flag is cleared directly.
    DataAsset->THEPuppetTrigger->UZQ_AnimFSMTrigger::ClearSatisfy(P);
    if (!selectedTransition) return 0;
    // TickList selects only transitions whose target is not intermediate, and the assertion below
    // holds it to that.
    AnimFSMState* Target = selectedTransition->GetTargetState(Pawn);
    QOR_ASSERT(Target->GetStateType() != EStateType_INTERMEDIATE,
               "\"selectedTransition->GetTargetState(Pawn)->GetStateType() != EStateType_INTERMEDIATE\"", kFile,
               __LINE__);
    if (CurrentState) BlendingOutStateName = CurrentState->InternalName;
    TransitionDuration = TransitionTimeRemaining = selectedTransition->BlendTime;
    // Flags latched for this player would otherwise outlive the change and fire a transition for
    // an event that is long past. Other players' flags are untouched.
    for (int32_t i = 0; i < FreeTransitions.Num(); ++i) {
        AnimFSMTransition* pTrans = FreeTransitions(i);
        QOR_ASSERT(pTrans != nullptr, "\"pTrans\"", kFile, __LINE__);
        ClearTriggers(pTrans, P);
    }
    for (int32_t i = 0; i < DirtyTransitions.Num(); ++i) ClearTriggers(DirtyTransitions[i], P);
    DirtyTransitions.Empty();
    AnimFSMTransition* Fired = selectedTransition;
    lastTransition = Fired;
    // Points into the transition's own trigger array, so it is valid only as long as that array is
    // not reallocated.
    if (Fired->Triggers.Num()) lastTransitionTriggers = &Fired->Triggers(0);
    g_FSMLastTrans[P] = Fired->Name;
    // Released before ChangeState so that the next tick starts without a candidate; Fired still
    // supplies the arguments below.
    selectedTransition = nullptr;
    ChangeState(Target, TransitionDuration, Fired->Synchronize == 1 ? 1 : 0, ETransitionCurve(Fired->CurveType));
    return 1;
}

// Latches triggers but does not change state; that is left to the next ProcessTransitions. The
// result 1 means the event was offered, not that a trigger accepted it. The unnamed float is not
// used.
int AnimFSMMachineInstance::ProcessTrigger(UZQ_AnimFSMTrigger* trigger, float, AGamePawn* pPawn) {
    if (!trigger || IgnoreTransitionsWhenInactive) return 0;
    if (!pPawn) pPawn = Pawn;
    ProcessTransitionTriggers(trigger, FreeTransitions.Num() ? &FreeTransitions(0) : nullptr,
                              unsigned(FreeTransitions.Num()), pPawn, nullptr);
    if (CurrentState) {
        ProcessTransitionTriggers(trigger, CurrentState->transitionsOut, CurrentState->NumOutTransitions, pPawn, nullptr);
        if (AnimFSMState* Inherited = InheritedActual(CurrentState, pPawn))
            ProcessTransitionTriggers(trigger, Inherited->transitionsOut, Inherited->NumOutTransitions, pPawn,
                                      CurrentState);
    }
    return 1;
}

void AnimFSMMachineInstance::ProcessTransitionTriggers(UZQ_AnimFSMTrigger* trigger, AnimFSMTransition** pArrayTrans,
                                                       unsigned numTransitions, AGamePawn* pPawn,
                                                       AnimFSMState* MaskedOutState) {
    const uint8_t P = pPawn->PlayerNumber;
    const bool List = g_ListTriggers && int(P) == g_DebugTriggerPawn;
    if (List) {
        ++s_ListLevel;
        DEBUG_PRINT("===============Norm Transitions=============\n");
        for (unsigned i = 0; i < numTransitions; ++i)
            if (pArrayTrans[i]) DEBUG_PRINT("%d Trig - %s\n", pArrayTrans[i]->NumTriggers, Text(pArrayTrans[i]->Name));
    }
    for (unsigned i = 0; i < numTransitions; ++i) {
        AnimFSMTransition* T = pArrayTrans[i];
        if (!T || T->Disable) continue;
        AnimFSMState* Target = T->GetTargetState(pPawn);
        if (Target == MaskedOutState) continue;
        const bool Intermediate = Target->GetStateType() == EStateType_INTERMEDIATE;
        // An intermediate state already on the way in is not entered again: a cycle of them ends here.
        const bool Enter = Intermediate && !EventVisiting(Target);
        if (!AllSatisfied(T, P)) {
            // Judged by the stored target, not by the pawn's variant. Triggers leading to an
            // intermediate state are offered events of every type, and TrySatisfy decides;
            // elsewhere the type must match first.
            const bool StoredIntermediate = T->TargetState->GetStateType() == EStateType_INTERMEDIATE;
            const int32_t Count = T->NumTriggers < T->Triggers.Num() ? T->NumTriggers : T->Triggers.Num();
            for (int32_t k = 0; k < Count; ++k) {
                UZQ_AnimFSMTrigger* Trigger = T->Triggers(k);
                if (Trigger && !Trigger->bSatisfied[P] &&
                    (Trigger->nTriggerType == trigger->nTriggerType || StoredIntermediate))
                    Trigger->TrySatisfy(trigger, pPawn);
            }
            // The event has just completed this transition, so the same event goes on to the state
            // behind it. Push and pop must stay paired around the call, or the state would count
            // as visited for good.
            if (Enter && AllSatisfied(T, P)) {
                s_EventStates[s_EventStateCount++] = Target;
                ProcessTransitionTriggers(trigger, Target->transitionsOut, Target->NumOutTransitions, pPawn, nullptr);
                --s_EventStateCount;
                MarkStateDirty(Target, false);
            }
        } else if (Enter) {
            // The transition held before the event came, so nothing is left to latch on it and the
            // event goes directly to the lists of the state behind it.
            s_EventStates[s_EventStateCount++] = Target;
            ProcessTransitionTriggers(trigger, Target->transitionsOut, Target->NumOutTransitions, pPawn, nullptr);
            MarkStateDirty(Target, false);
            if (AnimFSMState* Inherited = InheritedActual(Target, pPawn)) {
                ProcessTransitionTriggers(trigger, Inherited->transitionsOut, Inherited->NumOutTransitions, pPawn,
                                          Target);
                // Uses the list resolved for pPawn. MarkStateDirty would resolve the inherited
                // state for the instance's own Pawn, which may be a different one.
                for (uint32_t k = 0; k < Inherited->NumOutTransitions; ++k)
                    DirtyTransitions.Add(Inherited->transitionsOut[k]);
            }
            --s_EventStateCount;
        }
    }
    if (List && --s_ListLevel == 0) g_ListTriggers = 0;
}

// Wraps a name in a temporary event on the named-event channel. The event lives on the stack and
// is cleaned up before returning, so it must not be referred to after the call.
int AnimFSMMachineInstance::ProcessTriggerName(FName triggerName, float durationOverride, AGamePawn* pActor) {
    UZQ_AnimFSMTrigger Event;
    Event.InternalName = triggerName;
    Event.nTriggerType = ANIMFSM_CHANNEL_NAMED_EVENT;
    Event.qorTriggerType = 35;
    const int Result = ProcessTrigger(&Event, durationOverride, pActor ? pActor : Pawn);
    Event.CleanUp();
    return Result;
}
