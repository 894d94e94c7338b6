// The AI state-machine loader. Every field is read with its own file read through the byte-order
// helpers; a field is zeroed before it is read, and a read that comes up short stops the load as a
// truncated file. Counts are checked against the bytes left in the file before anything is sized by
// them, and trees deeper than ZQ_FSM_MAX_TREE_DEPTH are refused, so a damaged file ends in a fatal
// report and never in a read past the file or an unbounded loop.
#include "game/FSM/Src/ZQ_FSMLoader.h"

#include <cmath>
#include <cstring>

#include "engine/NGC/NGC_DataFile.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_File.h"
#include "engine/QorMalloc.h"
#include "game/AI/Src/GameAITargeting.h"
#include "platform/os/ByteOrder.h"

TMap<long, UGameAIMovesList*, 8>* gMoveLists = nullptr;

extern FZQ_StateLogicBuilder GZQStateLogicBuilders[ZQ_STATE_LOGIC_CODES];
extern FZQ_TransitionLogicBuilder GZQTransitionLogicBuilders[ZQ_TRANSITION_LOGIC_CODES];
extern FZQ_FormulaBuilder GZQFormulaBuilders[ZQ_FORMULA_CODES];

namespace {

constexpr const char* kFile = "ZQ_FSMLoader";

// The file being read, for the truncation report, and the depth of the tree being read.
const char* s_LoadName = "";
int32_t s_TreeDepth = 0;

[[noreturn]] void Truncated() { QorAssertFail("FALSE", kFile, __LINE__, "CreateZQ_FSM: %s is truncated\n", s_LoadName); }

// Reads Size bytes into a zeroed buffer; a short read is a truncated file.
void ReadField(long file, void* Buffer, uint32_t Size) {
    std::memset(Buffer, 0, Size);
    if (FileReadBytes(int32_t(file), Buffer, Size) != Size) Truncated();
}

int32_t ReadS32(long file) {
    uint8_t b[4];
    ReadField(file, b, 4);
    return BeReadS32(b);
}

float ReadF32(long file) {
    uint8_t b[4];
    ReadField(file, b, 4);
    return BeReadF32(b);
}

uint8_t ReadU8(long file) {
    uint8_t b = 0;
    ReadField(file, &b, 1);
    return b;
}

// A fixed text field of Width bytes made a name; a field without a zero byte is taken whole.
FName ReadName(long file, uint32_t Width) {
    char Text[65];
    ReadField(file, Text, Width);
    Text[Width] = 0;
    return FName(Text);
}

// Count entries of at least MinBytes each must fit in what is left of the file.
void CheckCount(long file, int64_t Count, int64_t MinBytes) {
    if (Count > 0 && Count * MinBytes > int64_t(FileGetRemaining(int32_t(file)))) Truncated();
}

// Enters one tree level; a tree deeper than the limit is an invalid record of its kind.
void EnterTree(const char* Invalid) {
    if (++s_TreeDepth > ZQ_FSM_MAX_TREE_DEPTH) QorAssertFail("FALSE", kFile, __LINE__, "%s", Invalid);
}

struct FTreeLevel {
    explicit FTreeLevel(const char* Invalid) { EnterTree(Invalid); }
    ~FTreeLevel() { --s_TreeDepth; }
};

constexpr const char* kInvalidStateLogic = "Invalid state-logic type.";
constexpr const char* kInvalidTransitionLogic = "Invalid transition-logic type.";
constexpr const char* kInvalidFormula = "Invalid formula type.";

// A valid code whose class is not in this build.
[[noreturn]] void NoClass(const char* Kind, int32_t Code) {
    QorAssertFail("FALSE", kFile, __LINE__, "No class for %s type %d.\n", Kind, Code);
}

// Element Index of List for a stored index; negative is none, and index 0 into an empty list names no
// element, which is a data error.
template <class T>
T IndexInto(TArray<T>& List, int32_t Index, UZQ_AIMachine* Machine, const char* What) {
    if (Index < 0) return nullptr;
    if (Index == 0 && List.Num() == 0)
        QorAssertFail("FALSE", kFile, __LINE__, "CreateZQ_FSM: machine %s has no %s for index 0\n",
                      Machine->Name.GetName() ? Machine->Name.GetName() : "", What);
    return List(Index);
}

}  // namespace

int32_t ZQ_FSMReadS32(long file) { return ReadS32(file); }
float ZQ_FSMReadF32(long file) { return ReadF32(file); }
uint8_t ZQ_FSMReadU8(long file) { return ReadU8(file); }
void ZQ_FSMCheckCount(long file, int64_t Count, int64_t MinBytes) { CheckCount(file, Count, MinBytes); }

namespace {

void ReadMoveLists() {
    const int32_t file = FileOpen("AIFSM/AIMOVES.BIN", "rb");
    if (file <= 0) return;
    s_LoadName = "AIFSM/AIMOVES.BIN";
    const QorDataFileScope Reading(s_LoadName);
    gMoveLists = new TMap<long, UGameAIMovesList*, 8>;
    const int32_t NumLists = ReadS32(file);
    CheckCount(file, NumLists, ZQ_MOVE_LIST_NAME_BYTES + 4);
    for (int32_t l = 0; l < NumLists; ++l) {
        UGameAIMovesList* List = new UGameAIMovesList;
        List->mName = ReadName(file, ZQ_MOVE_LIST_NAME_BYTES);
        gMoveLists->Set(long(List->mName.GetCRC()), List);
        const int32_t NumMoves = ReadS32(file);
        CheckCount(file, NumMoves, 8);
        const int32_t FirstMove = List->Moves.Add(NumMoves, sizeof(FGameAIMoveParams));
        for (int32_t m = 0; m < NumMoves; ++m) new (&List->Moves(FirstMove + m)) FGameAIMoveParams;
        for (int32_t m = 0; m < NumMoves; ++m) {
            FGameAIMoveParams& Move = List->Moves(m);
            Move.Probability = ReadF32(file);
            const int32_t NumSteps = ReadS32(file);
            CheckCount(file, NumSteps, 8);
            const int32_t FirstStep = Move.Move.AddZeroed(NumSteps, sizeof(FGameAIComboParams));
            for (int32_t s = 0; s < NumSteps; ++s) {
                FGameAIComboParams& Step = Move.Move(FirstStep + s);
                Step.Button = ReadS32(file);
                Step.ButtonDelay = ReadS32(file);
            }
        }
    }
    FileClose(file);
}

// The three pair lists of a machine: counts and raw indices, resolved once the states and transitions
// exist.
struct FPairIndices {
    TArray<int32_t> States;
    TArray<int32_t> Transitions;
};

void ReadPairList(long file, TArray<FStateTransitionPair>& Pairs, FPairIndices& Indices) {
    const int32_t Count = ReadS32(file);
    CheckCount(file, Count, 8);
    Pairs.AddZeroed(Count, sizeof(FStateTransitionPair));
    Indices.States.AddZeroed(Count, sizeof(int32_t));
    Indices.Transitions.AddZeroed(Count, sizeof(int32_t));
    for (int32_t i = 0; i < Count; ++i) {
        Indices.States(i) = ReadS32(file);
        Indices.Transitions(i) = ReadS32(file);
    }
}

void ResolvePairs(UZQ_AIMachine* Machine, TArray<FStateTransitionPair>& Pairs, const FPairIndices& Indices,
                  TArray<UZQ_FSMTransition*>& Transitions) {
    for (int32_t i = 0; i < Pairs.Num(); ++i) {
        Pairs(i).State = IndexInto(Machine->States, Indices.States(i), Machine, "states");
        Pairs(i).Transition = IndexInto(Transitions, Indices.Transitions(i), Machine, "transitions");
    }
}

void ReadLogicBlock(long file, UZQ_StateLogic*& Block, const char* Expression, int32_t Count) {
    QOR_ASSERT_MSG(Count >= 0, Expression, kFile, __LINE__, "Invalid number of logic blocks.");
    ReadStateLogicChain(file, &Block, Count);
}

void ReadTransitions(long file, UZQ_AIMachine* Machine, TArray<UZQ_FSMTransition*>& List) {
    for (int32_t i = 0; i < List.Num(); ++i) {
        UZQ_FSMTransition* T = new UZQ_FSMTransition;
        List(i) = T;
        char Name[ZQ_TRANSITION_NAME_BYTES + 1];
        ReadField(file, Name, ZQ_TRANSITION_NAME_BYTES);
        Name[ZQ_TRANSITION_NAME_BYTES] = 0;
        T->Name = FString(Name);
        T->Priority = ReadS32(file);
        T->bAggressivelyEvaluate = ReadU8(file);
        T->bDisableTransition = ReadU8(file);
        const int32_t Target = ReadS32(file);
        T->TargetState = IndexInto(Machine->States, Target, Machine, "states");
        UZQ_AsyncLogic* Logic = nullptr;
        ReadTransitionLogicChain(file, &Logic, Machine);
        T->Logic = Logic;
    }
}

// Minimum bytes of the records that counts size lists by.
constexpr int64_t kMinStateBytes = ZQ_STATE_NAME_BYTES + 16 + 3 * 4;
constexpr int64_t kMinTransitionBytes = ZQ_TRANSITION_NAME_BYTES + 10 + 4;
constexpr int64_t kMinMachineBytes = 227 + 4 * 4 + 3 * 4;

UZQ_AIMachine* ReadMachine(long file) {
    UZQ_AIMachine* Machine = new UZQ_AIMachine;
    Machine->Name = ReadName(file, ZQ_MACHINE_NAME_BYTES);
    const uint32_t S = uint32_t(ReadS32(file));
    const uint32_t P = uint32_t(ReadS32(file));
    const uint32_t Q = uint32_t(ReadS32(file));
    const uint32_t V = uint32_t(ReadS32(file));
    // A count of 2^31 or more is negative here and fails the array's own count check.
    CheckCount(file, int32_t(S), kMinStateBytes);
    for (uint32_t Count : {P, Q, V}) CheckCount(file, int32_t(Count), kMinTransitionBytes);
    Machine->States.AddZeroed(int32_t(S), sizeof(UZQ_FSMState*));
    Machine->PreStepTransitions.AddZeroed(int32_t(P), sizeof(UZQ_FSMTransition*));
    Machine->PostStepTransitions.AddZeroed(int32_t(Q), sizeof(UZQ_FSMTransition*));
    Machine->EventTransitions.AddZeroed(int32_t(V), sizeof(UZQ_FSMTransition*));
    Machine->MachineVarsStorageSize = ReadS32(file);
    QOR_ASSERT_MSG(Machine->MachineVarsStorageSize >= 0, "(MachineVarsStorageSize >= 0)", kFile, __LINE__,
                   "Invalid variable block size.");
    Machine->PriorityClass = ReadU8(file);
    Machine->BehaviorType = ReadU8(file);
    Machine->BehaviorStat = ReadU8(file);
    // Classes and types index the instance's per-slot arrays.
    QOR_ASSERT_MSG(Machine->PriorityClass < aibp_priority_MAX, "(PriorityClass < aibp_priority_MAX)", kFile, __LINE__,
                   "Invalid priority class %d in machine %s.\n", Machine->PriorityClass, Machine->Name.GetName() ? Machine->Name.GetName() : "");
    QOR_ASSERT_MSG(Machine->BehaviorType < aifsm_bt_MAX, "(BehaviorType < aifsm_bt_MAX)", kFile, __LINE__,
                   "Invalid behavior type %d in machine %s.\n", Machine->BehaviorType, Machine->Name.GetName() ? Machine->Name.GetName() : "");
    Machine->InitialPriorityLevel = ReadF32(file);
    Machine->PriorityVarOffset = ReadS32(file);
    Machine->TimeDeltaVarOffset = ReadS32(file);
    ReadFVariable(&Machine->PriorityVariable, file);
    ReadFVariable(&Machine->TimeDeltaVariable, file);
    const int32_t Start = ReadS32(file);
    int32_t numMachineLogicBlocks[4];
    for (int32_t& n : numMachineLogicBlocks) n = ReadS32(file);
    for (int32_t k = 0; k < 4; ++k)
        ReadLogicBlock(file, Machine->LogicBlocks[k], "(numMachineLogicBlocks[k] >= 0)", numMachineLogicBlocks[k]);
    FPairIndices PreIndices, PostIndices, EventIndices;
    ReadPairList(file, Machine->PossiblePreStepTransitions, PreIndices);
    ReadPairList(file, Machine->PossiblePostStepTransitions, PostIndices);
    ReadPairList(file, Machine->PossibleEventTransitions, EventIndices);
    Machine->StateVarsStorageSize = 0;
    for (int32_t s = 0; s < Machine->States.Num(); ++s) {
        UZQ_FSMState* State = new UZQ_FSMState;
        Machine->States(s) = State;
        State->Name = ReadName(file, ZQ_STATE_NAME_BYTES);
        int32_t numLogicBlocks[3];
        for (int32_t& n : numLogicBlocks) n = ReadS32(file);
        const int32_t VarsSize = ReadS32(file);
        QOR_ASSERT_MSG(VarsSize >= 0, "(StateVarsStorageSize >= 0)", kFile, __LINE__, "Invalid variable block size.");
        if (VarsSize > Machine->StateVarsStorageSize) Machine->StateVarsStorageSize = VarsSize;
        for (int32_t k = 0; k < 3; ++k)
            ReadLogicBlock(file, State->LogicBlocks[k], "(numLogicBlocks[k] >= 0)", numLogicBlocks[k]);
    }
    ReadTransitions(file, Machine, Machine->PreStepTransitions);
    ReadTransitions(file, Machine, Machine->PostStepTransitions);
    ReadTransitions(file, Machine, Machine->EventTransitions);
    Machine->StartingState = IndexInto(Machine->States, Start, Machine, "states");
    ResolvePairs(Machine, Machine->PossiblePreStepTransitions, PreIndices, Machine->PreStepTransitions);
    ResolvePairs(Machine, Machine->PossiblePostStepTransitions, PostIndices, Machine->PostStepTransitions);
    ResolvePairs(Machine, Machine->PossibleEventTransitions, EventIndices, Machine->EventTransitions);
    return Machine;
}

uint32_t MainHeapFree() { return SystemHeap ? SystemHeap->mAvailMem : 0; }

}  // namespace

UZQ_AIFSM* CreateZQ_FSM(const char* fileName) {
    const uint32_t FreeBefore = MainHeapFree();
    s_TreeDepth = 0;
    ReadMoveLists();
    const int32_t file = FileOpen(fileName, "rb");
    if (file <= 0) return nullptr;
    s_LoadName = fileName;
    // Every stop of the walk below is damage in this file (an invalid type, a count, a name), and names it.
    const QorDataFileScope Reading(fileName);
    UZQ_AIFSM* Asset = new UZQ_AIFSM;
    const int32_t numMachines = ReadS32(file);
    Asset->EntityVarsStorageSize = ReadS32(file);
    const int32_t NumEntityVariables = ReadS32(file);
    QOR_ASSERT_MSG(numMachines > 0, "(numMachines > 0)", kFile, __LINE__, "No machines!");
    CheckCount(file, NumEntityVariables, ZQ_ENTITY_VARIABLE_BYTES);
    CheckCount(file, numMachines, kMinMachineBytes);
    for (int32_t i = 0; i < NumEntityVariables; ++i) {
        const FName Name = ReadName(file, ZQ_ENTITY_NAME_BYTES);
        const int32_t Offset = ReadS32(file);
        Asset->EntityVariables.Add(Name, Offset);
    }
    Asset->EntityVariables.Rehash();
    Asset->Machines.AddZeroed(numMachines, sizeof(UZQ_FSMMachine*));
    for (int32_t m = 0; m < numMachines; ++m) Asset->Machines(m) = ReadMachine(file);
    FileClose(file);
    DEBUG_PRINT("CreateZQ_FSM: %s - main heap usage: %d\n", fileName, int32_t(FreeBefore - MainHeapFree()));
    return Asset;
}

void DeleteZQ_FSM(UZQ_AIFSM* asset) {
    gMoveLists = nullptr;
    delete asset;
}

long ReadFVariable(FZQ_FSMVariable* var, long file) {
    var->VarName = ReadName(file, 64);
    var->VarType = ReadU8(file);
    var->VarOffset = ReadS32(file);
    var->VarScope = ReadU8(file);
    return ZQ_VARIABLE_RECORD_BYTES;
}

long ReadFormula(long file, UZQ_Formula** out) {
    FTreeLevel Level(kInvalidFormula);
    const uint32_t Code = uint32_t(ReadS32(file));
    if (Code >= uint32_t(ZQ_FORMULA_CODES)) QorAssertFail("FALSE", kFile, __LINE__, "%s", kInvalidFormula);
    if (!GZQFormulaBuilders[Code]) NoClass("formula", int32_t(Code));
    FZQ_RecordReader Reader(file, GZQFormulaLayout[Code], nullptr);
    *out = GZQFormulaBuilders[Code](Reader);
    Reader.Finish();
    return 4 + Reader.Bytes;
}

long ReadStateLogicChain(long file, UZQ_StateLogic** out, long count) {
    FTreeLevel Level(kInvalidStateLogic);
    const int32_t Code = ReadS32(file);
    if (Code == -1) {
        *out = nullptr;
        return 4;
    }
    if (Code < -1 || Code >= ZQ_STATE_LOGIC_CODES) QorAssertFail("FALSE", kFile, __LINE__, "%s", kInvalidStateLogic);
    UZQ_StateLogic* Logic = nullptr;
    long Bytes = 4;
    if (Code != ZQ_STATE_LOGIC_EMPTY) {
        if (!GZQStateLogicBuilders[Code]) NoClass("state-logic", Code);
        FZQ_RecordReader Reader(file, GZQStateLogicLayout[Code], nullptr);
        Logic = GZQStateLogicBuilders[Code](Reader);
        Reader.Finish();
        Bytes += Reader.Bytes;
    }
    const int32_t NumChildren = ReadS32(file);
    Bytes += 4;
    // The empty record stands for no tree; children under it would be read as the records that follow.
    if (!Logic && NumChildren != 0) QorAssertFail("FALSE", kFile, __LINE__, "%s", kInvalidStateLogic);
    if (Logic) {
        CheckCount(file, NumChildren, 4);
        TArray<UZQ_StateLogic*>& Children = *Logic->GetChildren();
        const int32_t First = Children.AddZeroed(NumChildren, sizeof(UZQ_StateLogic*));
        for (int32_t i = 0; i < NumChildren; ++i) Bytes += ReadStateLogicChain(file, &Children(First + i), count);
    }
    *out = Logic;
    return Bytes;
}

long ReadTransitionLogicChain(long file, UZQ_AsyncLogic** out, UZQ_AIMachine* machine) {
    FTreeLevel Level(kInvalidTransitionLogic);
    const int32_t Code = ReadS32(file);
    if (Code == -1) {
        *out = nullptr;
        return 4;
    }
    const FZQ_RecordLayout* Row = ZQ_FSMLayoutRow(ZQT_TransitionLogic, Code);
    if (!Row) QorAssertFail("FALSE", kFile, __LINE__, "%s", kInvalidTransitionLogic);
    if (!GZQTransitionLogicBuilders[Code]) NoClass("transition-logic", Code);
    FZQ_RecordReader Reader(file, *Row, machine);
    UZQ_AsyncLogic* Logic = GZQTransitionLogicBuilders[Code](Reader);
    Reader.Finish();
    *out = Logic;
    return 4 + Reader.Bytes;
}

void FZQ_RecordReader::Next(EZQ_FieldKind Kind) {
    QOR_ASSERT(Field < ZQ_MAX_RECORD_FIELDS && Row.Fields[Field].Kind == Kind, "\"Row.Fields[Field].Kind == Kind\"",
               kFile, __LINE__);
    ++Field;
    Bytes += ZQ_FSMFieldBytes(Kind);
}

void FZQ_RecordReader::Finish() {
    QOR_ASSERT(Field == ZQ_FSMLayoutFieldCount(Row), "\"Field == ZQ_FSMLayoutFieldCount(Row)\"", kFile, __LINE__);
}

void FZQ_RecordReader::Refuse(const char* What, int32_t Value) {
    QorAssertFail("FALSE", kFile, __LINE__, "CreateZQ_FSM: %s: %s %d is not 0 or 1\n", s_LoadName, What, Value);
}

void FZQ_RecordReader::I32(int32_t& Out) {
    Next(ZQF_I32);
    Out = ReadS32(File);
}

void FZQ_RecordReader::F32(float& Out) {
    Next(ZQF_F32);
    Out = ReadF32(File);
}

void FZQ_RecordReader::U8(uint8_t& Out) {
    Next(ZQF_U8);
    Out = ReadU8(File);
}

void FZQ_RecordReader::U8Of4(uint8_t& Out) {
    Next(ZQF_U8Of4);
    uint8_t b[4];
    ReadField(File, b, 4);
    Out = b[0];
}

void FZQ_RecordReader::Var(FZQ_FSMVariable& Out) {
    Next(ZQF_Var);
    ReadFVariable(&Out, File);
}

void FZQ_RecordReader::Name32(FName& Out) {
    Next(ZQF_Name32);
    Out = ReadName(File, 32);
}

void FZQ_RecordReader::Name64(FName& Out) {
    Next(ZQF_Name64);
    Out = ReadName(File, 64);
}

void FZQ_RecordReader::StateByName(UZQ_FSMState*& Out) {
    FName Name;
    Name32(Name);
    Out = Machine ? Machine->FindState(Name) : nullptr;
}

void FZQ_RecordReader::Event(UZQ_FSMEvent*& Out) {
    Out = new UZQ_FSMEvent;
    Name32(Out->Name);
}

void FZQ_RecordReader::ListKey(UGameAIMovesList*& Out) {
    Next(ZQF_ListKey);
    const long Key = long(uint32_t(ReadS32(File)));
    UGameAIMovesList** Found = gMoveLists ? gMoveLists->Find(Key) : nullptr;
    Out = Found ? *Found : nullptr;
}

void FZQ_RecordReader::Formula(UZQ_Formula*& Out) {
    Next(ZQF_Formula);
    Bytes += ReadFormula(File, &Out);
}

void FZQ_RecordReader::Formula(UZQ_FormulaContainer*& Out) {
    Out = new UZQ_FormulaContainer;
    Formula(Out->Formula);
}

void FZQ_RecordReader::Formulas(TArray<UZQ_Formula*>& Out) {
    Next(ZQF_FormulaList);
    const int32_t Count = ReadS32(File);
    if (Count <= 0) return;
    CheckCount(File, Count, 4);
    const int32_t First = Out.AddZeroed(Count, sizeof(UZQ_Formula*));
    for (int32_t i = 0; i < Count; ++i) Bytes += ReadFormula(File, &Out(First + i));
}

void FZQ_RecordReader::Logics(TArray<UZQ_AsyncLogic*>& Out) {
    Next(ZQF_LogicList);
    const int32_t Count = ReadS32(File);
    CheckCount(File, Count, 4);
    const int32_t First = Out.AddZeroed(Count, sizeof(UZQ_AsyncLogic*));
    for (int32_t i = 0; i < Count; ++i) Bytes += ReadTransitionLogicChain(File, &Out(First + i), Machine);
}

void FZQ_RecordReader::Names(TArray<FName>& Out) {
    Next(ZQF_NameList);
    const int32_t Count = ReadU8(File);
    if (Count == 0) return;
    CheckCount(File, Count, 64);
    for (int32_t i = 0; i < Count; ++i) {
        new (Out) FName(ReadName(File, 64));
        Bytes += 64;
    }
}

void FZQ_RecordReader::TargetingList(UGameAITargetingCriteriaList*& Out) {
    Next(ZQF_TargetingList);
    Bytes += ReadTargetingCriteriaList(&Out, int32_t(File));
    // The rules' type ids, which the list reader does not count.
    Bytes += 4 * Out->Rules.Num();
}
