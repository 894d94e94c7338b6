// The state-machine record readers. Every field is read with its own file read through the byte-order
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
#include "platform/os/ByteOrder.h"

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

}  // namespace

int32_t ZQ_FSMReadS32(long file) { return ReadS32(file); }
float ZQ_FSMReadF32(long file) { return ReadF32(file); }
uint8_t ZQ_FSMReadU8(long file) { return ReadU8(file); }
void ZQ_FSMCheckCount(long file, int64_t Count, int64_t MinBytes) { CheckCount(file, Count, MinBytes); }

void ZQ_FSMReadBytes(long file, void* Buffer, uint32_t Size) { ReadField(file, Buffer, Size); }
FName ZQ_FSMReadName(long file, uint32_t Width) { return ReadName(file, Width); }

void ZQ_FSMBeginLoad(const char* FileName) {
    s_LoadName = FileName;
    s_TreeDepth = 0;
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

long ReadTransitionLogicChain(long file, UZQ_AsyncLogic** out, UZQ_FSMMachine* machine) {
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
