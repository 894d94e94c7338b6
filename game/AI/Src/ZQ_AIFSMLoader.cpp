// The AI's state-machine asset loader: reads the AI move lists ("AIFSM/AIMOVES.BIN") into gMoveLists
// and builds the AI's FSM asset from its file, machine by machine, with the framework's record readers.
// Load errors are reported under the loader's name, as the record readers' own are.
#include "game/AI/Src/ZQ_AIFSMLoader.h"

#include "engine/NGC/NGC_DataFile.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_File.h"
#include "engine/QorMalloc.h"
#include "game/AI/Src/GameAIBodyZones.h"
#include "game/AI/Src/GameAIMaintainDistanceFromTarget.h"
#include "game/AI/Src/GameAINavigation.h"
#include "game/AI/Src/GameAIPerformMoves.h"
#include "game/AI/Src/GameAIStateCheck.h"
#include "game/AI/Src/GameAIStateLogic.h"
#include "game/AI/Src/GameAITargeting.h"
#include "game/AI/Src/GameAIWeapons.h"
#include "game/AI/Src/ZQ_AIStateLogic.h"

// Turns two binary files into the data the AI runs on. The builders of the AI's logic classes are
// registered at program start, before a load needs them. CreateZQ_FSM then reads the move lists
// into this map, keyed by the CRC of their names, and after them the asset, whose logic records
// look up their move lists by that key. Each machine is read strictly in file order; indices that
// point at states or transitions not yet read are kept as numbers and turned into pointers once
// their targets exist.
TMap<long, UGameAIMovesList*, 8>* gMoveLists = nullptr;

namespace {

constexpr const char* kFile = "ZQ_FSMLoader";
constexpr const char* kMovesFile = "AIFSM/AIMOVES.BIN";

// The AI's classes by type code, attached to the framework's builder tables at start-up.
struct FStateLogicClass {
    int32_t Code;
    FZQ_StateLogicBuilder Builder;
};

struct FTransitionLogicClass {
    int32_t Code;
    FZQ_TransitionLogicBuilder Builder;
};

// Each row carries its own code, so neither the row order nor gaps in the numbering (1 is followed
// by 10) matter to the registration loop.
const FStateLogicClass kStateLogicClasses[] = {
    {0, ZQ_AIBuildPerformMove},
    {1, ZQ_AIBuildSendEventToSelf},
    {10, ZQ_AIBuildStartMaintainingDistanceFromTarget},
    {13, ZQ_AIBuildMaintainDistanceFromTarget},
    {14, ZQ_AIBuildEndMaintainingDistanceFromTarget},
    {15, ZQ_AIBuildStateAction<UGameAIStateLogic_PlayShakeStickMinigame>},
    {16, ZQ_AIBuildStateAction<UGameAIStateLogic_PlayBouncingBarMinigame>},
    {17, ZQ_AIBuildBeginCombo},
    {18, ZQ_AIBuildIsComboDone},
    {20, ZQ_AIBuildStateAction<UGameAIStateLogic_ResetRingStatus>},
    {27, ZQ_AIBuildSeekToOpponentBodyZone},
    {28, ZQ_AIBuildStateAction<UGameAIStateLogic_SeekToWeapon>},
    {30, ZQ_AIBuildStateAction<UGameAIStateLogic_SelectWeapon>},
    {31, ZQ_AIBuildStateAction<UGameAIStateLogic_PlaySimonSaysMinigame>},
    {32, ZQ_AIBuildSeekToWeakestBodyPart},
    {36, ZQ_AIBuildStateAction<UGameAIStateLogic_BrieflyTargetNearestOpponent>},
    {37, ZQ_AIBuildStateAction<UGameAIStateLogic_ChangeGameDifficulty>},
    {38, ZQ_AIBuildStateAction<UGameAIStateLogic_ScaleForDifficulty>},
    {44, ZQ_AIBuildStateAction<UGameAIStateLogic_StopRunning>},
    {45, ZQ_AIBuildStateAction<UGameAIStateLogic_StopPlayingShakeStickMinigame>},
    {46, ZQ_AIBuildSetTargetingCriteriaList},
    {47, ZQ_AIBuildStateAction<UGameAIStateLogic_EmulateControllerInput>},
    {48, ZQ_AIBuildStateAction<UGameAIStateLogic_AINamedTrigger>},
};

// Transition codes are numbered apart from state codes: 13 is MaintainDistanceFromTarget in the
// table above and CurrentMoveFinished here.
const FTransitionLogicClass kTransitionLogicClasses[] = {
    {5, ZQ_AIBuildEventReceived},
    {12, ZQ_AIBuildStateCheck<UGameAITransitionLogic_PercentageChance>},
    {13, ZQ_AIBuildStateCheck<UGameAITransitionLogic_CurrentMoveFinished>},
    {15, ZQ_AIBuildStateCheck<UGameAITransitionLogic_IsTargetInReactState>},
    {17, ZQ_AIBuildStateCheck<UGameAITransitionLogic_HasMyAnimationFinished>},
    {18, ZQ_AIBuildStateCheck<UGameAITransitionLogic_IsMyStateType>},
    {19, ZQ_AIBuildStateCheck<UGameAITransitionLogic_IsOpponentOutsideRing>},
    {20, ZQ_AIBuildStateCheck<UGameAITransitionLogic_GetHealth>},
    {21, ZQ_AIBuildStateCheck<UGameAITransitionLogic_AmIInReactState>},
    {22, ZQ_AIBuildStateCheck<UGameAITransitionLogic_TaggedIn>},
    {23, ZQ_AIBuildStateCheck<UGameAITransitionLogic_HaveTeammate>},
    {24, ZQ_AIBuildStateCheck<UGameAITransitionLogic_IsTargetStateType>},
    {25, ZQ_AIBuildStateCheck<UGameAITransitionLogic_IsInsideRing>},
    {27, ZQ_AIBuildStateCheck<UGameAITransitionLogic_IsOnApron>},
    {28, ZQ_AIBuildStateCheck<UGameAITransitionLogic_IsOnXWire>},
    {29, ZQ_AIBuildStateCheck<UGameAITransitionLogic_IsInIrishWhipRun>},
    {30, ZQ_AIBuildIsInTargetBodyZone},
    {41, ZQ_AIBuildStateCheck<UGameAITransitionLogic_FrameWideRandom>},
    {42, ZQ_AIBuildStateCheck<UGameAITransitionLogic_AmIOnTeam>},
    {43, ZQ_AIBuildStateCheck<UGameAITransitionLogic_AvailableWeapon>},
    {45, ZQ_AIBuildStateCheck<UGameAITransitionLogic_HoldingWeapon>},
    {46, ZQ_AIBuildStateCheck<UGameAITransitionLogic_IsOnTheSameXWire>},
    {49, ZQ_AIBuildStateCheck<UGameAITransitionLogic_IsStunned>},
    {50, ZQ_AIBuildStateCheck<UGameAITransitionLogic_AttackNumOccurances>},
    {51, ZQ_AIBuildStateCheck<UGameAITransitionLogic_IsImpactReady>},
    {52, ZQ_AIBuildStateCheck<UGameAITransitionLogic_IsMyDifficultyLevel>},
    {53, ZQ_AIBuildStateCheck<UGameAITransitionLogic_NumberOfUninterruptedAttacks>},
    {54, ZQ_AIBuildStateCheck<UGameAITransitionLogic_NumberOfUninterruptedAttacksReceived>},
    {55, ZQ_AIBuildStateCheck<UGameAITransitionLogic_WeaponInsideRing>},
    {57, ZQ_AIBuildStateCheck<UGameAITransitionLogic_IsReversalWindowOpen>},
    {58, ZQ_AIBuildStateCheck<UGameAITransitionLogic_DistanceAngleCheck>},
    {59, ZQ_AIBuildStateCheck<UGameAITransitionLogic_IsCurrentStateCombatType>},
    {60, ZQ_AIBuildStateCheck<UGameAITransitionLogic_IsInSubmission>},
    {61, ZQ_AIBuildStateCheck<UGameAITransitionLogic_IsTargetTargetingMe>},
    {62, ZQ_AIBuildStateCheck<UGameAITransitionLogic_CompareHealth>},
    {63, ZQ_AIBuildStateCheck<UGameAITransitionLogic_IsHittable>},
    {64, ZQ_AIBuildStateCheck<UGameAITransitionLogic_IsInVolume>},
    {65, ZQ_AIBuildStateCheck<UGameAITransitionLogic_IsInAnimStates>},
    {66, ZQ_AIBuildStateCheck<UGameAITransitionLogic_ShouldSaveMatch>},
    {67, ZQ_AIBuildStateCheck<UGameAITransitionLogic_IsPawnOnCage>},
    {68, ZQ_AIBuildStateCheck<UGameAITransitionLogic_TagCooldown>},
    {69, ZQ_AIBuildStateCheck<UGameAITransitionLogic_CompareCombatStats>},
    {70, ZQ_AIBuildStateCheck<UGameAITransitionLogic_IsCounterVolumeOpen>},
    {71, ZQ_AIBuildStateCheck<UGameAITransitionLogic_GetPlayerSkillLevel>},
    {72, ZQ_AIBuildStateCheck<UGameAITransitionLogic_GetPlayerClass>},
    {73, ZQ_AIBuildStateCheck<UGameAITransitionLogic_GetEnergy>},
    {75, ZQ_AIBuildStateCheck<UGameAITransitionLogic_GetMatchType>},
    {77, ZQ_AIBuildStateCheck<UGameAITransitionLogic_CombatHistogram>},
    {78, ZQ_AIBuildStateCheck<UGameAITransitionLogic_GetMatchRule>},
    {79, ZQ_AIBuildStateCheck<UGameAITransitionLogic_IsMyTargetOverwhelmed>},
    {80, ZQ_AIBuildStateCheck<UGameAITransitionLogic_GetCustomFlag>},
    {81, ZQ_AIBuildStateCheck<UGameAITransitionLogic_WasLastAttackSuccessful>},
};

// Returns a value only so that it can serve as the initialiser of the constant below.
bool RegisterAIClasses() {
    for (const FStateLogicClass& C : kStateLogicClasses) ZQ_FSMRegisterStateLogic(C.Code, C.Builder);
    for (const FTransitionLogicClass& C : kTransitionLogicClasses) ZQ_FSMRegisterTransitionLogic(C.Code, C.Builder);
    GameAIRegisterNavigationLogics();
    return true;
}

// Initialising this constant runs the registration during static initialisation. The order between
// source files is not defined there, so the registration must not depend on another file's global
// that is constructed at run time.
const bool GAIClassesRegistered = RegisterAIClasses();

// Element Index of List for a stored index; negative is none, and index 0 into an empty list names no
// element, which is a data error.
template <class T>
T IndexInto(TArray<T>& List, int32_t Index, UZQ_AIMachine* Machine, const char* What) {
    // None is returned as null, so T has to be a pointer type. A stored target of -1, for example,
    // leaves a transition's TargetState null.
    if (Index < 0) return nullptr;
    if (Index == 0 && List.Num() == 0)
        QorAssertFail("FALSE", kFile, __LINE__, "CreateZQ_FSM: machine %s has no %s for index 0\n",
                      Machine->Name.GetName() ? Machine->Name.GetName() : "", What);
    return List(Index);
}

void ReadMoveLists() {
    const int32_t file = FileOpen(kMovesFile, "rb");
    // A missing move list file does not stop the load. With no map from an earlier load, the list
    // keys then resolve to null.
    if (file <= 0) return;
    ZQ_FSMBeginLoad(kMovesFile);
    const QorDataFileScope Reading(kMovesFile);
    gMoveLists = new TMap<long, UGameAIMovesList*, 8>;
    const int32_t NumLists = ZQ_FSMReadS32(file);
    // A list takes at least its name and a 4-byte move count; that is the smallest record size the
    // count is checked against.
    ZQ_FSMCheckCount(file, NumLists, ZQ_MOVE_LIST_NAME_BYTES + 4);
    for (int32_t l = 0; l < NumLists; ++l) {
        UGameAIMovesList* List = new UGameAIMovesList;
        List->mName = ZQ_FSMReadName(file, ZQ_MOVE_LIST_NAME_BYTES);
        gMoveLists->Set(long(List->mName.GetCRC()), List);
        const int32_t NumMoves = ZQ_FSMReadS32(file);
        // The 8 bytes are the smallest move: a 4-byte probability and a 4-byte step count, with no
        // steps.
        ZQ_FSMCheckCount(file, NumMoves, 8);
        // The moves hold an array of their own, so each one is constructed in place before a field
        // is written. The list is new, so FirstMove is 0 and the reading loop can index by m
        // alone.
        const int32_t FirstMove = List->Moves.Add(NumMoves, sizeof(FGameAIMoveParams));
        for (int32_t m = 0; m < NumMoves; ++m) new (&List->Moves(FirstMove + m)) FGameAIMoveParams;
        for (int32_t m = 0; m < NumMoves; ++m) {
            FGameAIMoveParams& Move = List->Moves(m);
            Move.Probability = ZQ_FSMReadF32(file);
            const int32_t NumSteps = ZQ_FSMReadS32(file);
            ZQ_FSMCheckCount(file, NumSteps, 8);
            // Steps get zeroed room without a constructor call, and both of their fields are then
            // read from the file, 4 bytes each.
            const int32_t FirstStep = Move.Move.AddZeroed(NumSteps, sizeof(FGameAIComboParams));
            for (int32_t s = 0; s < NumSteps; ++s) {
                FGameAIComboParams& Step = Move.Move(FirstStep + s);
                Step.Button = ZQ_FSMReadS32(file);
                Step.ButtonDelay = ZQ_FSMReadS32(file);
            }
        }
    }
    FileClose(file);
}

// The three pair lists of a machine: counts and raw indices, resolved once the states and transitions
// exist.
struct FPairIndices {
    // Runs parallel to Transitions: entry i of both arrays belongs to pair i of the machine's
    // list.
    TArray<int32_t> States;
    TArray<int32_t> Transitions;
};

// Sizes the pair list and both index arrays alike, but leaves the pairs zeroed until ResolvePairs.
// The file interleaves the indices: a count of 2 followed by 3, 0, 3, 1 gives States {3, 3} and
// Transitions {0, 1}.
void ReadPairList(long file, TArray<FStateTransitionPair>& Pairs, FPairIndices& Indices) {
    const int32_t Count = ZQ_FSMReadS32(file);
    ZQ_FSMCheckCount(file, Count, 8);
    Pairs.AddZeroed(Count, sizeof(FStateTransitionPair));
    Indices.States.AddZeroed(Count, sizeof(int32_t));
    Indices.Transitions.AddZeroed(Count, sizeof(int32_t));
    for (int32_t i = 0; i < Count; ++i) {
        Indices.States(i) = ZQ_FSMReadS32(file);
        Indices.Transitions(i) = ZQ_FSMReadS32(file);
    }
}

// Transitions must be the list of the same kind as Pairs, because the indices count within one
// list: 0 in an event pair is the first event transition, not the first pre-step one. A negative
// index leaves that half of the pair null.
void ResolvePairs(UZQ_AIMachine* Machine, TArray<FStateTransitionPair>& Pairs, const FPairIndices& Indices,
                  TArray<UZQ_FSMTransition*>& Transitions) {
    for (int32_t i = 0; i < Pairs.Num(); ++i) {
        Pairs(i).State = IndexInto(Machine->States, Indices.States(i), Machine, "states");
        Pairs(i).Transition = IndexInto(Transitions, Indices.Transitions(i), Machine, "transitions");
    }
}

void ReadLogicBlock(long file, UZQ_StateLogic*& Block, const char* Expression, int32_t Count) {
    // Expression is the condition's text for the report, passed in because machines and states
    // check differently named counts.
    QOR_ASSERT_MSG(Count >= 0, Expression, kFile, __LINE__, "Invalid number of logic blocks.");
    ReadStateLogicChain(file, &Block, Count);
}

// Fills a list that already has its final length. The machine's states must have been read before,
// as each target is resolved here.
void ReadTransitions(long file, UZQ_AIMachine* Machine, TArray<UZQ_FSMTransition*>& List) {
    for (int32_t i = 0; i < List.Num(); ++i) {
        UZQ_FSMTransition* T = new UZQ_FSMTransition;
        List(i) = T;
        // The name field has a fixed width and may use all of it without a terminator, so the
        // buffer has one more byte, which is set to zero.
        char Name[ZQ_TRANSITION_NAME_BYTES + 1];
        ZQ_FSMReadBytes(file, Name, ZQ_TRANSITION_NAME_BYTES);
        Name[ZQ_TRANSITION_NAME_BYTES] = 0;
        T->Name = FString(Name);
        T->Priority = ZQ_FSMReadS32(file);
        T->bAggressivelyEvaluate = ZQ_FSMReadU8(file);
        T->bDisableTransition = ZQ_FSMReadU8(file);
        const int32_t Target = ZQ_FSMReadS32(file);
        T->TargetState = IndexInto(Machine->States, Target, Machine, "states");
        // The chain reader writes through a UZQ_AsyncLogic pointer, so the head of the chain is
        // caught in a local and stored in the transition afterwards.
        UZQ_AsyncLogic* Logic = nullptr;
        ReadTransitionLogicChain(file, &Logic, Machine);
        T->Logic = Logic;
    }
}

// Minimum bytes of the records that counts size lists by.
constexpr int64_t kMinStateBytes = ZQ_STATE_NAME_BYTES + 16 + 3 * 4;
// The 10 bytes are the priority (4), the two flags (1 each) and the target index (4); the last 4
// allow for the logic chain.
constexpr int64_t kMinTransitionBytes = ZQ_TRANSITION_NAME_BYTES + 10 + 4;
constexpr int64_t kMinMachineBytes = 227 + 4 * 4 + 3 * 4;

// Reads one machine: the counts and settings, its logic chains, the pair lists as raw indices, the
// states and then the transitions. Every read takes the next bytes of the file, so the order of
// the calls is the file format and must not change. References into the machine's own lists are
// resolved at the end, apart from the transition targets, which are resolved while they are read.
UZQ_AIMachine* ReadMachine(long file) {
    UZQ_AIMachine* Machine = new UZQ_AIMachine;
    Machine->Name = ZQ_FSMReadName(file, ZQ_MACHINE_NAME_BYTES);
    // These four counts give, in this order, the lengths of the state, pre-step, post-step and
    // event transition lists.
    const uint32_t S = uint32_t(ZQ_FSMReadS32(file));
    const uint32_t P = uint32_t(ZQ_FSMReadS32(file));
    const uint32_t Q = uint32_t(ZQ_FSMReadS32(file));
    const uint32_t V = uint32_t(ZQ_FSMReadS32(file));
    // A count of 2^31 or more is negative here and fails the array's own count check.
    ZQ_FSMCheckCount(file, int32_t(S), kMinStateBytes);
    for (uint32_t Count : {P, Q, V}) ZQ_FSMCheckCount(file, int32_t(Count), kMinTransitionBytes);
    // The lists get their full length now with null entries; the objects are put in when their
    // records come up further down.
    Machine->States.AddZeroed(int32_t(S), sizeof(UZQ_FSMState*));
    Machine->PreStepTransitions.AddZeroed(int32_t(P), sizeof(UZQ_FSMTransition*));
    Machine->PostStepTransitions.AddZeroed(int32_t(Q), sizeof(UZQ_FSMTransition*));
    Machine->EventTransitions.AddZeroed(int32_t(V), sizeof(UZQ_FSMTransition*));
    Machine->MachineVarsStorageSize = ZQ_FSMReadS32(file);
    QOR_ASSERT_MSG(Machine->MachineVarsStorageSize >= 0, "(MachineVarsStorageSize >= 0)", kFile, __LINE__,
                   "Invalid variable block size.");
    // Read as unsigned bytes, so the checks below need only an upper bound.
    Machine->PriorityClass = ZQ_FSMReadU8(file);
    Machine->BehaviorType = ZQ_FSMReadU8(file);
    Machine->BehaviorStat = ZQ_FSMReadU8(file);
    // Classes and types index the instance's per-slot arrays.
    QOR_ASSERT_MSG(Machine->PriorityClass < aibp_priority_MAX, "(PriorityClass < aibp_priority_MAX)", kFile, __LINE__,
                   "Invalid priority class %d in machine %s.\n", Machine->PriorityClass, Machine->Name.GetName() ? Machine->Name.GetName() : "");
    QOR_ASSERT_MSG(Machine->BehaviorType < aifsm_bt_MAX, "(BehaviorType < aifsm_bt_MAX)", kFile, __LINE__,
                   "Invalid behavior type %d in machine %s.\n", Machine->BehaviorType, Machine->Name.GetName() ? Machine->Name.GetName() : "");
    Machine->InitialPriorityLevel = ZQ_FSMReadF32(file);
    Machine->PriorityVarOffset = ZQ_FSMReadS32(file);
    Machine->TimeDeltaVarOffset = ZQ_FSMReadS32(file);
    ReadFVariable(&Machine->PriorityVariable, file);
    ReadFVariable(&Machine->TimeDeltaVariable, file);
    // Kept as a number, because the states it counts into have not been read yet.
    const int32_t Start = ZQ_FSMReadS32(file);
    int32_t numMachineLogicBlocks[4];
    // All four counts stand in the file before the first chain, so counts and chains need separate
    // loops.
    for (int32_t& n : numMachineLogicBlocks) n = ZQ_FSMReadS32(file);
    for (int32_t k = 0; k < 4; ++k)
        ReadLogicBlock(file, Machine->LogicBlocks[k], "(numMachineLogicBlocks[k] >= 0)", numMachineLogicBlocks[k]);
    FPairIndices PreIndices, PostIndices, EventIndices;
    // The pair lists come before the states and transitions they name, which is why their indices
    // are held back until the end.
    ReadPairList(file, Machine->PossiblePreStepTransitions, PreIndices);
    ReadPairList(file, Machine->PossiblePostStepTransitions, PostIndices);
    ReadPairList(file, Machine->PossibleEventTransitions, EventIndices);
    // Grows to the largest variable block among the states, so that one block of this size fits
    // each of them: sizes 8, 24 and 16 give 24. A machine without states keeps 0.
    Machine->StateVarsStorageSize = 0;
    for (int32_t s = 0; s < Machine->States.Num(); ++s) {
        UZQ_FSMState* State = new UZQ_FSMState;
        Machine->States(s) = State;
        State->Name = ZQ_FSMReadName(file, ZQ_STATE_NAME_BYTES);
        int32_t numLogicBlocks[3];
        // As with the machine, the three chain counts come first, and here the variable size also
        // precedes the chains.
        for (int32_t& n : numLogicBlocks) n = ZQ_FSMReadS32(file);
        const int32_t VarsSize = ZQ_FSMReadS32(file);
        QOR_ASSERT_MSG(VarsSize >= 0, "(StateVarsStorageSize >= 0)", kFile, __LINE__, "Invalid variable block size.");
        if (VarsSize > Machine->StateVarsStorageSize) Machine->StateVarsStorageSize = VarsSize;
        for (int32_t k = 0; k < 3; ++k)
            ReadLogicBlock(file, State->LogicBlocks[k], "(numLogicBlocks[k] >= 0)", numLogicBlocks[k]);
    }
    // The three kinds follow each other in this order in the file. They can be read only now,
    // because their target states exist from here on.
    ReadTransitions(file, Machine, Machine->PreStepTransitions);
    ReadTransitions(file, Machine, Machine->PostStepTransitions);
    ReadTransitions(file, Machine, Machine->EventTransitions);
    // From here on nothing more is read: states and transitions are complete, and the stored
    // indices become pointers.
    Machine->StartingState = IndexInto(Machine->States, Start, Machine, "states");
    ResolvePairs(Machine, Machine->PossiblePreStepTransitions, PreIndices, Machine->PreStepTransitions);
    ResolvePairs(Machine, Machine->PossiblePostStepTransitions, PostIndices, Machine->PostStepTransitions);
    ResolvePairs(Machine, Machine->PossibleEventTransitions, EventIndices, Machine->EventTransitions);
    return Machine;
}

// Without a system heap this gives 0, and the usage reported by CreateZQ_FSM is then 0 as well.
uint32_t MainHeapFree() { return SystemHeap ? SystemHeap->mAvailMem : 0; }

}  // namespace

// Gives the caller a new asset to be released with DeleteZQ_FSM, or null when the file cannot be
// opened. The move lists may already have been loaded in that case.
UZQ_AIFSM* CreateZQ_FSM(const char* fileName) {
    // Taken before the move lists are read, so the reported usage covers them as well as the
    // asset.
    const uint32_t FreeBefore = MainHeapFree();
    // Has to come before the asset, because logic records look up their move lists through
    // ZQ_AIReadListKey while they are being read.
    ReadMoveLists();
    const int32_t file = FileOpen(fileName, "rb");
    if (file <= 0) return nullptr;
    ZQ_FSMBeginLoad(fileName);
    // Every stop of the walk below is damage in this file (an invalid type, a count, a name), and names it.
    const QorDataFileScope Reading(fileName);
    UZQ_AIFSM* Asset = new UZQ_AIFSM;
    Asset->FileName = fileName;
    const int32_t numMachines = ZQ_FSMReadS32(file);
    Asset->EntityVarsStorageSize = ZQ_FSMReadS32(file);
    const int32_t NumEntityVariables = ZQ_FSMReadS32(file);
    // An asset needs at least one machine, whereas a count of 0 entity variables simply skips the
    // loop below.
    QOR_ASSERT_MSG(numMachines > 0, "(numMachines > 0)", kFile, __LINE__, "No machines!");
    ZQ_FSMCheckCount(file, NumEntityVariables, ZQ_ENTITY_VARIABLE_BYTES);
    ZQ_FSMCheckCount(file, numMachines, kMinMachineBytes);
    for (int32_t i = 0; i < NumEntityVariables; ++i) {
        const FName Name = ZQ_FSMReadName(file, ZQ_ENTITY_NAME_BYTES);
        const int32_t Offset = ZQ_FSMReadS32(file);
        Asset->EntityVariables.Add(Name, Offset);
    }
    // The table is rehashed once, after the last name has been added.
    Asset->EntityVariables.Rehash();
    Asset->Machines.AddZeroed(numMachines, sizeof(UZQ_FSMMachine*));
    for (int32_t m = 0; m < numMachines; ++m) Asset->Machines(m) = ReadMachine(file);
    FileClose(file);
    // With 1000 bytes free before and 700 after, this prints 300. The signed cast shows a negative
    // number if more is free at the end than at the start.
    DEBUG_PRINT("CreateZQ_FSM: %s - main heap usage: %d\n", fileName, int32_t(FreeBefore - MainHeapFree()));
    return Asset;
}

// Once the pointer is null, ZQ_AIReadListKey finds no list until the next load. The pointer is
// shared by the whole program, so deleting one asset takes the lists from the lookups of any
// other. A null asset is allowed and still clears it.
void DeleteZQ_FSM(UZQ_AIFSM* asset) {
    gMoveLists = nullptr;
    delete asset;
}

void ZQ_AIReadListKey(FZQ_RecordReader& Reader, UGameAIMovesList*& Out) {
    Reader.Next(ZQF_ListKey);
    // Passing through uint32_t keeps a key such as 0x80000001 positive where long has 64 bits; a
    // direct conversion would extend the sign and give a different key.
    const long Key = long(uint32_t(ZQ_FSMReadS32(Reader.File)));
    UGameAIMovesList** Found = gMoveLists ? gMoveLists->Find(Key) : nullptr;
    // Out points at the list held in the map, not at a copy, so records with the same key share
    // one list. An unknown key, or no map at all, gives null.
    Out = Found ? *Found : nullptr;
}

void ZQ_AIReadTargetingList(FZQ_RecordReader& Reader, UGameAITargetingCriteriaList*& Out) {
    Reader.Next(ZQF_TargetingList);
    // The list reader returns the bytes it counted, and 4 more are added per rule: three rules add
    // 12. The reader must have set Out, since the rules are counted through it.
    Reader.Bytes += ReadTargetingCriteriaList(&Out, int32_t(Reader.File));
    // The rules' type ids, which the list reader does not count.
    Reader.Bytes += 4 * Out->Rules.Num();
}
