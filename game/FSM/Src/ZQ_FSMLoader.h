// The state-machine record readers: the trees of the three kinds (state logics, transition logics,
// formulas) and the fields of their records, read field by field from an open file. Classes are built
// by type code through the builders registered per tree kind; a valid code whose class is not
// registered stops the load. A machine asset's own loader reads its file with these.
#pragma once

#include <cstdint>

#include "game/FSM/Src/ZQ_FSMLayout.h"
#include "game/FSM/Src/ZQ_FSMMachine.h"
#include "game/FSM/Src/ZQ_FSMScriptContext.h"
#include "game/Logic/Src/ZQ_Formula.h"
#include "game/Logic/Src/ZQ_StateLogic.h"
#include "game/UnMiniCore/UnTemplate.h"

// The record readers. Each reads from the open file at its position and returns the bytes it consumed.
long ReadFVariable(FZQ_FSMVariable* var, long file);
long ReadFormula(long file, UZQ_Formula** out);
long ReadStateLogicChain(long file, UZQ_StateLogic** out, long count);
long ReadTransitionLogicChain(long file, UZQ_AsyncLogic** out, UZQ_FSMMachine* machine);

// Field reads for a machine asset's loader and for the readers of records nested in a state logic's
// fields (the targeting criteria lists): a short read stops the load as a truncated file.
int32_t ZQ_FSMReadS32(long file);
float ZQ_FSMReadF32(long file);
uint8_t ZQ_FSMReadU8(long file);
// Size bytes into a zeroed buffer.
void ZQ_FSMReadBytes(long file, void* Buffer, uint32_t Size);
// A fixed text field of Width (at most 64) bytes made a name; a field without a zero byte is taken whole.
FName ZQ_FSMReadName(long file, uint32_t Width);
// Count entries of at least MinBytes each must fit in what is left of the file, or the load stops.
void ZQ_FSMCheckCount(long file, int64_t Count, int64_t MinBytes);

// Starts reading a file: the name the truncation report gives, and a fresh tree depth.
void ZQ_FSMBeginLoad(const char* FileName);

// Trees deeper than this are refused as invalid records.
constexpr int32_t ZQ_FSM_MAX_TREE_DEPTH = 256;

// Reads one record's fields in the order of its layout row. A builder creates its object and hands each
// member to the call of the field's kind; the reader checks the calls against the row.
class FZQ_RecordReader {
public:
    FZQ_RecordReader(long File, const FZQ_RecordLayout& Row, UZQ_FSMMachine* Machine)
        : File(File), Row(Row), Machine(Machine) {}

    void I32(int32_t& Out);
    void F32(float& Out);
    void U8(uint8_t& Out);
    // Four bytes, of which the first is the value.
    void U8Of4(uint8_t& Out);
    void Var(FZQ_FSMVariable& Out);
    void Name32(FName& Out);
    void Name64(FName& Out);
    // A 32-byte state name, resolved among the states of the machine being loaded.
    void StateByName(UZQ_FSMState*& Out);
    // A 32-byte name made the name of a new event.
    void Event(UZQ_FSMEvent*& Out);
    void Formula(UZQ_Formula*& Out);
    // A nested formula held by a new container.
    void Formula(UZQ_FormulaContainer*& Out);
    void Formulas(TArray<UZQ_Formula*>& Out);
    void Logics(TArray<UZQ_AsyncLogic*>& Out);
    void Names(TArray<FName>& Out);
    // Every field of the row has been read.
    void Finish();
    // A field value the record's class does not accept: a fatal report naming the file.
    [[noreturn]] void Refuse(const char* What, int32_t Value);

    // Checks that the row's next field is of this kind and counts its bytes; a reader of a field kind
    // that the framework does not read itself calls it first.
    void Next(EZQ_FieldKind Kind);

    long File;
    const FZQ_RecordLayout& Row;
    UZQ_FSMMachine* Machine;
    long Bytes = 0;

private:
    int32_t Field = 0;
};

typedef UZQ_StateLogic* (*FZQ_StateLogicBuilder)(FZQ_RecordReader& Reader);
typedef UZQ_AsyncLogic* (*FZQ_TransitionLogicBuilder)(FZQ_RecordReader& Reader);
typedef UZQ_Formula* (*FZQ_FormulaBuilder)(FZQ_RecordReader& Reader);

// Attach a class to a valid code of its tree kind.
void ZQ_FSMRegisterStateLogic(int32_t Code, FZQ_StateLogicBuilder Builder);
void ZQ_FSMRegisterTransitionLogic(int32_t Code, FZQ_TransitionLogicBuilder Builder);
// Whether a valid code of the kind has a class to build (the empty state logic counts as one).
bool ZQ_FSMHasClass(EZQ_TreeKind Kind, int32_t Code);
