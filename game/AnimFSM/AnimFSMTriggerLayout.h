// The record layout of every trigger kind of the animation state machine file: the row of a type code
// names its class and lists its fields in file order. The trigger factory reads records by these rows
// and the machine compiler writes them by the same rows.
#pragma once

#include <cstdint>

class UZQ_AnimFSMTrigger;

enum EAnimFSMTriggerFieldKind : uint8_t {
    ATF_U8,          // one byte
    ATF_U32U8,       // four bytes of which the last is kept
    ATF_S32,         // four-byte integer
    ATF_F32,         // four-byte float
    ATF_Bytes,       // elements of ElemBytes single bytes each, as many as the count field says
    ATF_Nested,      // complete nested trigger records, as many as the count field says
    ATF_Text32,      // a 32-byte text of the string file
    ATF_Text32List,  // 32-byte texts of the string file, as many as the count field says
};

struct FAnimFSMTriggerField {
    const char* Name;
    EAnimFSMTriggerFieldKind Kind;
    int8_t Count;       // index of the count field in the row, for the list kinds
    uint8_t ElemBytes;  // bytes per element of ATF_Bytes
    uint16_t Offset;    // of the member in the class
};

struct FAnimFSMTriggerLayout {
    int32_t Code;
    const char* ClassName;
    UZQ_AnimFSMTrigger* (*Create)();
    const FAnimFSMTriggerField* Fields;
    int32_t NumFields;
};

// The empty record: the type code and its padding; it builds nothing.
constexpr int32_t ANIMFSM_TRIGGER_EMPTY = 104;
// Codes accepted without a class; read as empty records with a name.
constexpr int32_t ANIMFSM_TRIGGER_NOCLASS_A = 100;
constexpr int32_t ANIMFSM_TRIGGER_NOCLASS_B = 101;
constexpr uint32_t ANIMFSM_TRIGGER_NAME_BYTES = 64;
constexpr uint32_t ANIMFSM_TRIGGER_TEXT_BYTES = 32;
constexpr uint32_t ANIMFSM_TRIGGER_ALIGN = 32;

extern const FAnimFSMTriggerLayout GAnimFSMTriggerLayouts[];
extern const int32_t GAnimFSMTriggerLayoutCount;

// The row of a class-building code, or null.
const FAnimFSMTriggerLayout* AnimFSMTriggerLayoutForCode(int32_t Code);
// The row of that class name, or null.
const FAnimFSMTriggerLayout* AnimFSMTriggerLayoutForClass(const char* ClassName);
// The index of a field of the row by name, or -1.
int32_t AnimFSMTriggerFieldIndex(const FAnimFSMTriggerLayout& Row, const char* Name);
// Bytes of one field in the machine file without its elements (lists: none, their count is a field).
uint32_t AnimFSMTriggerFieldBytes(const FAnimFSMTriggerField& Field);
// Padding after a record of n bytes: 1 to 32.
inline uint32_t AnimFSMTriggerPadding(uint32_t n) { return ANIMFSM_TRIGGER_ALIGN - n % ANIMFSM_TRIGGER_ALIGN; }
