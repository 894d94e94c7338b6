// The animation state machine: the asset shared by every pawn of a match (states, transitions and
// their triggers, loaded from the machine files and their overlays) and the instance each pawn runs.
// Each frame an instance counts its state timer down, ticks the triggers of every transition that can
// leave the current state and fires the one of highest priority whose triggers all hold; events only
// latch trigger flags, and the next tick decides.
#pragma once

#include <cstdint>

#include "game/AnimFSM/AnimFSMRecords.h"
#include "game/AnimFSM/AnimFSMTrigger.h"
#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnMath.h"

class APawn;
class AGamePawn;
class AnimFSMMachine;
class AnimFSMState;
class AnimFSMTransition;
class ZQ_AnimScript;
class UZQ_DamageSetter;

enum ETransitionCurve : int32_t {
    ETransitionCurve_Linear = 0,
};

// The state type whose state is never current: its out-transitions are tried while a transition into
// it holds.
constexpr uint8_t EStateType_INTERMEDIATE = 7;
// The other state types that state entry and exit treat apart (the rest are plain states).
constexpr uint8_t EStateType_VOLUME_ATTACK = 1;          // the attack state of the scripts' volume commands
constexpr uint8_t EStateType_ATTACK = 2;                 // the stick off, the attack counted
constexpr uint8_t EStateType_REACTION = 3;               // being hit
constexpr uint8_t EStateType_PAIRED_MASTER = 5;          // a paired move's leader, with its slave triggers
constexpr uint8_t EStateType_PAIRED_SLAVE = 6;           // a paired move's follower
constexpr uint8_t EStateType_BLOCKING = 10;              // the blocking flag held
constexpr uint8_t EStateType_PAIRED_MASTER_SCRIPT = 13;  // a leader that picks its slave trigger by script
constexpr uint8_t EStateType_VICTORY = 14;               // the winner's match-end stages
constexpr int32_t ANIMFSM_MAX_ANIM_TREES = 32;
constexpr int32_t ANIMFSM_MAX_SLAVE_TRIGGER_NAMES = 3;

class AnimFSMState : public AnimFSMStateData {
public:
    // Builds a state whose record fields are in place, from its name, its NumAnimTrees script names
    // (64-byte fields one after the other) and the name of the state it inherits from.
    AnimFSMState(const char* Name, const char* Script, const char* InheritedFromStateName);
    AnimFSMState();
    virtual ~AnimFSMState();
    // The constructor's work on a state whose record was read in place.
    void Construct(const char* Name, const char* Script, const char* InheritedFromStateName);
    AnimFSMState(const AnimFSMState&) = delete;
    AnimFSMState& operator=(const AnimFSMState&) = delete;

    virtual void Tick(float DeltaSeconds);
    // The variant of this state for the pawn (cached per player slot; never null).
    virtual AnimFSMState* GetActualState(AGamePawn* pawn);
    virtual AnimFSMState* LoadGetActualState(AGamePawn* pawn);
    virtual void Enter(APawn* pPawn);
    // Entry of a paired-move state: finds, drives and links the slave.
    void EnterAsPuppetMaster(AGamePawn* Pawn, UZQ_AnimFSMTrigger* Overwrite);
    virtual void Exit(APawn* pPawn, AnimFSMState* NewState);
    virtual uint8_t IsCAPState() { return bIsCAPState; }
    virtual FName GetCAPSlotName() { return FName_NONE; }
    virtual bool IsPrinciple() { return false; }

    // The variant of the chain that an overlay's variant copies its transitions from, or null.
    AnimFSMState* FindBase(uint32_t Style, uint32_t Type);
    uint8_t GetStateType() const { return StateType; }
    // Exchanges every member with Other (both keep their addresses).
    void SwapContents(AnimFSMState& Other);

    FName InternalName;
    FName* ScriptName;
    ZQ_AnimScript** ScriptId;
    FName InheritedStateName;
    AnimFSMState* inheritedState;
    AnimFSMTransition** transitionsIn;
    AnimFSMTransition** transitionsOut;
    FName SlaveTriggerName[ANIMFSM_MAX_SLAVE_TRIGGER_NAMES];
    TArrayNoInit<FName> PossibleAnimScriptNames;
    FName mCurrentAnimScriptName;
    AnimFSMTransition* PuppetSlaveTransition;
    TArrayNoInit<UZQ_AnimFSMTrigger*> SlaveTriggers;
    TArrayNoInit<UZQ_AnimFSMTrigger*> SecondarySlaveTriggers;
    int32_t nActiveSlaveTriggerID;
    APawn* MasterPawn;
    AnimFSMState* linkedState;
    uint32_t templateStyle;
    uint32_t templateCharType;
    AnimFSMTransition** overlayTransitionsIn;
    AnimFSMTransition** overlayTransitionsOut;
    uint32_t NumOverlayInTransitions;
    uint32_t NumOverlayOutTransitions;
    uint32_t TickedFrame[4];
    AnimFSMState* ActualStates[4];
    void* Group;
    void* pOverrideAnimTree;
    uint8_t bIsCAPState;
    // The aim template names of the state's aim-bone controls (bHasAimData of them).
    FName* AimTemplateNames;
    // Per player slot, the state's aim-bone controls made from those templates (bHasAimData a slot),
    // built the first time the slot's pawn asks for them; each pawn aims with controls of its own.
    class USkelControlAimBone** AimBoneControls;
    USkelControlAimBone** AimBoneControlsFor(uint8_t Slot);
    void FreeAimBoneControls();
    // Whether ScriptName and ScriptId are this state's own (a variant may share those of its base).
    uint8_t bOwnsScripts;
};

class AnimFSMTransition : public AnimFSMTransitionData {
public:
    AnimFSMTransition();
    AnimFSMTransition(const AnimFSMTransition&) = delete;
    AnimFSMTransition& operator=(const AnimFSMTransition&) = delete;

    // The actual state of the target for the pawn.
    AnimFSMState* GetTargetState(AGamePawn* pawn) const;

    // The fields a tick reads first, beside the record.
    AnimFSMState* TargetState;
    TArrayNoInit<UZQ_AnimFSMTrigger*> Triggers;
    // Set by the end of the load when the condition is a single trigger whose tick reads its latched
    // flag: a tick reads that flag in place. Null (the default) walks the trigger list.
    const UZQ_AnimFSMTrigger* SoleFlagTrigger;
    // 0 once the end of the load has found no intermediate state among the target's variants, so a
    // tick need not look the target up; 1 (the default) keeps the lookup.
    uint8_t bTargetMayBeIntermediate;
    AnimFSMState* SourceState;
    FName Name;
    FName SourceStateName;
    FName TargetStateName;

    // The transition whose triggers are being ticked.
    static AnimFSMTransition* TransitionTicking;
};

class AnimFSMMachineInstance;

class AnimFSMMachine : public AnimFSMMachineData {
public:
    AnimFSMMachine();
    ~AnimFSMMachine();
    AnimFSMMachine(const AnimFSMMachine&) = delete;
    AnimFSMMachine& operator=(const AnimFSMMachine&) = delete;

    AnimFSMMachineInstance* BuildInstance(AGamePawn* pawn);
    // Sets bTargetMayBeIntermediate and SoleFlagTrigger of every transition from the states and
    // triggers as loaded; the load runs it last, once the variants, targets and state types are final.
    void NoteTickShortcuts();
    // The first non-ghost state of that name, or null.
    AnimFSMState* FindState(FName name);

    AnimFSMState* States;
    AnimFSMTransition* Transitions;
    UZQ_AnimFSMTrigger* THEPuppetTrigger;
    TArrayNoInit<AnimFSMTransition*> FreeTransitions;
};

// The set of transitions whose trigger flags the next firing clears, walked in insertion order.
class FAnimFSMDirtySet {
public:
    FAnimFSMDirtySet();
    ~FAnimFSMDirtySet();
    FAnimFSMDirtySet(const FAnimFSMDirtySet&) = delete;
    FAnimFSMDirtySet& operator=(const FAnimFSMDirtySet&) = delete;

    void Add(AnimFSMTransition* Transition);
    bool Contains(const AnimFSMTransition* Transition) const;
    // Count back to zero; storage and buckets kept.
    void Empty();
    int32_t Num() const { return m_Num; }
    AnimFSMTransition* operator[](int32_t i) const { return m_Pairs[i]; }

    static constexpr int32_t BUCKETS = 2048;

private:
    AnimFSMTransition** m_Pairs;
    int32_t* m_Next;
    int32_t* m_Buckets;
    int32_t m_Num;
    int32_t m_Max;
};

class FZQ_AnimMachineInstance {
public:
    virtual ~FZQ_AnimMachineInstance() {}
};

class AnimFSMMachineInstance : public FZQ_AnimMachineInstance {
public:
    AnimFSMMachineInstance();
    ~AnimFSMMachineInstance() override;

    void SetupBasicData(AnimFSMMachine* inMachine);
    void Tick(float DeltaSeconds);
    void TickTransitions(float deltaSeconds, AnimFSMTransition** pArrayTrans, int numTrans, AGamePawn* pPawn,
                         AnimFSMState* MaskedOutState);
    int ProcessTransitions();
    int ProcessTrigger(UZQ_AnimFSMTrigger* trigger, float durationOverride, AGamePawn* pPawn);
    void ProcessTransitionTriggers(UZQ_AnimFSMTrigger* trigger, AnimFSMTransition** pArrayTrans,
                                   unsigned numTransitions, AGamePawn* pPawn, AnimFSMState* MaskedOutState);
    int ProcessTriggerName(FName triggerName, float durationOverride, AGamePawn* pActor);
    void ChangeState(AnimFSMState* inState, float transitionDuration, int sync, ETransitionCurve curve);
    // The root translation of the pawn's main animation, in world units; the rotation is not written.
    void ExportAccumulatedMotion(FVector& translation, FQuat& rotation);

    // Ticks an intermediate state's lists once per pass, the transition into it having held.
    void TickIntermediate(float deltaSeconds, AnimFSMState* Target, bool WasSatisfied, AGamePawn* pPawn);
    // Marks a state's out-transitions dirty, and those of its inherited state's variant.
    void MarkStateDirty(AnimFSMState* State, bool WithInherited);

    AGamePawn* Pawn;
    UZQ_DamageSetter* DamageSet;
    AnimFSMMachine* DataAsset;
    TArrayNoInit<AnimFSMTransition*> FreeTransitions;
    FAnimFSMDirtySet DirtyTransitions;
    AnimFSMTransition* selectedTransition;
    AnimFSMTransition* lastTransition;
    UZQ_AnimFSMTrigger** lastTransitionTriggers;
    uint8_t ActiveByDefault;
    uint8_t Private;
    uint8_t IgnoreTransitionsWhenInactive;
    uint8_t TimerExpired;
    uint8_t AllowUnmatchingStatesAnimFinished;
    TArrayNoInit<float> BoneWeights;
    AnimFSMState* CurrentState;
    AnimFSMState* PreviousState;
    float TimeRemaining;
    FName CurrentTransitionName;
    FName CurrentTriggerName;
    FName BlendingOutStateName;
    float TransitionDuration;
    float TransitionTimeRemaining;
    int32_t MomentumState;
    int32_t MomentumValue;

private:
    // TickTransitions' walk, expanded in place by the tick.
    void TickList(float deltaSeconds, AnimFSMTransition** pArrayTrans, int numTrans, AGamePawn* pPawn,
                  AnimFSMState* MaskedOutState);
    // Nesting depth of the event offering, which guards a cycle of intermediate states.
    int32_t m_EventDepth;
};

// Zeroes AnimFSM_ManagerLocals; the match flow calls it before the machine is used.
void AnimFSMStartup();

extern uint8_t FSMPassCount;
extern FName g_FSMLastTrans[4];
extern uint32_t AnimFSM_ManagerLocals;
extern int g_ListTransitions;
extern int g_DebugPawn;
extern int g_ListAllTransitions;
extern int g_ListRejectedTransitions;
extern int g_ListTransitionsMoreThanOnce;
extern int g_ListTriggers;
extern int g_DebugTriggerPawn;
extern int bDebugStateFindNames;
extern int g_ListAnimFSMStateChanges;
// Per player, the state last entered and the script last set.
extern FName g_FSMStateName[4];
extern FName g_ScriptName[4];
// The playback speed of the walk blend.
extern float WalkSpeed;
