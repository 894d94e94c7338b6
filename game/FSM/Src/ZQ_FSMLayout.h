// The record layouts of the AI state-machine file's three tree kinds: state logics, transition logics
// and formulas. One row per type code gives the row's key (the name the data compiler uses), the class
// the code builds and its fields in file order. The loader reads by these rows and the compiler writes
// by them, so the two never disagree about a record.
#pragma once

#include <cstdint>

enum EZQ_FieldKind : uint8_t {
    ZQF_None = 0,       // end of a row's fields
    ZQF_I32,            // 4-byte signed integer
    ZQF_F32,            // 4-byte float
    ZQF_U8,             // 1 byte
    ZQF_U8Of4,          // 4 bytes of which the first is the value
    ZQF_Var,            // 70-byte variable record
    ZQF_Name32,         // 32-byte text
    ZQF_Name64,         // 64-byte text
    ZQF_ListKey,        // int32 CRC of a move list's name
    ZQF_Formula,        // one nested formula tree
    ZQF_FormulaList,    // int32 count, then that many formula trees
    ZQF_LogicList,      // int32 count, then that many transition-logic trees
    ZQF_NameList,       // 1-byte count, then that many 64-byte texts
    ZQF_TargetingList,  // a targeting-rule list
};

enum EZQ_TreeKind : uint8_t {
    ZQT_StateLogic = 0,
    ZQT_TransitionLogic = 1,
    ZQT_Formula = 2,
    ZQT_COUNT = 3,
};

constexpr int32_t ZQ_MAX_RECORD_FIELDS = 16;

struct FZQ_FieldLayout {
    const char* Name;
    EZQ_FieldKind Kind;
};

struct FZQ_RecordLayout {
    int32_t Code;
    const char* Key;        // null for a code that is not valid
    const char* ClassName;  // null for a code that builds nothing
    FZQ_FieldLayout Fields[ZQ_MAX_RECORD_FIELDS];
};

constexpr int32_t ZQ_STATE_LOGIC_CODES = 49;
constexpr int32_t ZQ_TRANSITION_LOGIC_CODES = 82;
constexpr int32_t ZQ_FORMULA_CODES = 13;
// The state-logic code that stands for an empty tree.
constexpr int32_t ZQ_STATE_LOGIC_EMPTY = 19;

// Rows, indexed by code.
extern const FZQ_RecordLayout GZQStateLogicLayout[ZQ_STATE_LOGIC_CODES];
extern const FZQ_RecordLayout GZQTransitionLogicLayout[ZQ_TRANSITION_LOGIC_CODES];
extern const FZQ_RecordLayout GZQFormulaLayout[ZQ_FORMULA_CODES];

// The row of a code, or null when the code is not valid for the kind.
const FZQ_RecordLayout* ZQ_FSMLayoutRow(EZQ_TreeKind Kind, int32_t Code);
// The row whose key is Key, or null.
const FZQ_RecordLayout* ZQ_FSMLayoutFind(EZQ_TreeKind Kind, const char* Key);
int32_t ZQ_FSMLayoutFieldCount(const FZQ_RecordLayout& Row);
// Bytes of a field without its nested trees (a list counts its count field only).
int32_t ZQ_FSMFieldBytes(EZQ_FieldKind Kind);
// Bytes of a record of the row with its type code (and, for state logics, its child count), without
// nested trees or list entries.
int32_t ZQ_FSMRecordFixedBytes(EZQ_TreeKind Kind, const FZQ_RecordLayout& Row);

// Sizes of the file's fixed parts.
constexpr int32_t ZQ_VARIABLE_RECORD_BYTES = 70;
constexpr int32_t ZQ_ENTITY_VARIABLE_BYTES = 64;
constexpr int32_t ZQ_ENTITY_NAME_BYTES = 60;
constexpr int32_t ZQ_MACHINE_NAME_BYTES = 32;
constexpr int32_t ZQ_STATE_NAME_BYTES = 32;
constexpr int32_t ZQ_TRANSITION_NAME_BYTES = 32;
constexpr int32_t ZQ_MOVE_LIST_NAME_BYTES = 64;
