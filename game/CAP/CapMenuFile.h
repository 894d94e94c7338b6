// Layout of the create-a-player menu file "SHELL/CAPMN_BE.BIN", shared by the screen's reader and the
// data compiler's writer. Big-endian throughout:
//   0   u32 record count N
//   4   28 bytes of padding (zero; not read)
//   32  N records of 32 bytes, the fields below
// A list is a chain of siblings; the file holds four category roots (records of parent -1), in the
// order Basic, Head, Body, Costume.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/os/ByteOrder.h"

constexpr const char* kCapMenuFileName = "SHELL/CAPMN_BE.BIN";
constexpr uint32_t kCapMenuHeaderSize = 32;
constexpr uint32_t kCapMenuRecordSize = 32;
constexpr int kCapMenuRootCount = 4;

// The kinds of menu item.
enum eCAPMenuItemType_t {
    eCAPMenuItemType_Nav = 0,
    eCAPMenuItemType_Scalar = 1,
    eCAPMenuItemType_Selection = 2,
    eCAPMenuItemType_Color = 3,
    eCAPMenuItemType_Preset = 4,
    eCAPMenuItemType_GridSelection = 5,
    eCAPMenuItemType_State = 6,
    eCAPMenuItemType_StateMovie = 7,
};

// One menu record; the same fields in the file and in memory.
struct CAPMenuData {
    uint32_t m_MenuID;         // the record's own index
    uint32_t m_UIName;         // name id of the label (key of the label table)
    uint32_t m_NodeName;       // field id the item edits (also a part-group id); 0 for none
    int32_t m_PrevSibling;     // -1 for the first of a list
    int32_t m_NextSibling;     // -1 for the last
    int32_t m_FirstChild;      // -1 for none
    int32_t m_Parent;          // -1 for a category root
    uint16_t m_Type;           // eCAPMenuItemType_t
    uint8_t m_GridCount;       // grid row: number of choices in the row
    uint8_t m_GridCurrentSelection;  // grid row: the chosen column; other items: the icon number
};
static_assert(sizeof(CAPMenuData) == kCapMenuRecordSize);

// The menu's label table (written from data/cap/labels.yaml): a record's m_UIName and the symbolic
// string id (0x80000000 + symbol) of the text the screen shows for it.
struct CapMenuLabel {
    uint32_t nameId;
    uint32_t stringId;
};
extern const CapMenuLabel g_CapMenuLabels[];
extern const int g_CapMenuLabelCount;

// The record's fields: X(member, byte offset, width in bits).
#define CAP_MENU_RECORD_FIELDS(X)     \
    X(m_MenuID, 0, 32)                \
    X(m_UIName, 4, 32)                \
    X(m_NodeName, 8, 32)              \
    X(m_PrevSibling, 12, 32)          \
    X(m_NextSibling, 16, 32)          \
    X(m_FirstChild, 20, 32)           \
    X(m_Parent, 24, 32)               \
    X(m_Type, 28, 16)                 \
    X(m_GridCount, 30, 8)             \
    X(m_GridCurrentSelection, 31, 8)

inline void DecodeCapMenuRecord(const uint8_t* p, CAPMenuData& r) {
#define CAP_MENU_READ(member, offset, bits)                                         \
    r.member = bits == 32   ? decltype(r.member)(BeRead32(p + offset))              \
               : bits == 16 ? decltype(r.member)(BeRead16(p + offset))              \
                            : decltype(r.member)(p[offset]);
    CAP_MENU_RECORD_FIELDS(CAP_MENU_READ)
#undef CAP_MENU_READ
}

inline void EncodeCapMenuRecord(const CAPMenuData& r, uint8_t* p) {
#define CAP_MENU_WRITE(member, offset, bits)                      \
    if (bits == 32) BeWrite32(p + offset, uint32_t(r.member));    \
    else if (bits == 16) BeWrite16(p + offset, uint16_t(r.member)); \
    else p[offset] = uint8_t(r.member);
    CAP_MENU_RECORD_FIELDS(CAP_MENU_WRITE)
#undef CAP_MENU_WRITE
}

// What is wrong with a menu file's bytes as the screen reads them, or null when nothing: the size must be
// 32 + 32 N, each record must hold its own index and an item kind of eCAPMenuItemType_t, every link must lie within -1..N-1, sibling links
// must agree both ways and no list may loop (so every list ends within N steps), and exactly four
// records may be category roots. `record` gets the record at fault, -1 for the file as a whole.
const char* CapMenuFileProblem(const uint8_t* bytes, size_t size, int32_t* record);
