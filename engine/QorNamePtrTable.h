// Name pointer tables: names of up to 16 characters mapped to values through a 128-bucket hash over a
// fixed pool of entries. The table keeps its callers' name pointers (names in fixed 16-byte fields, as in
// a WAD table of contents), so a name must stay readable for 16 bytes while its entry exists.
#pragma once

#include <cstdint>

#include "engine/QorRecord.h"

constexpr int NAME_PTR_HASH_SIZE = 128;
constexpr uint32_t NAME_PTR_NAME_LENGTH = 16;
constexpr intptr_t NAME_PTR_NOT_FOUND = 0x7FFFFFFF;

struct CNamePtr {
    CNamePtr* m_Next;
    CNamePtr* m_Prev;
    const char* m_Name;
    uint32_t m_RefCount;
    intptr_t m_Value;  // wide enough for the addresses tables of contents keep
};

class CNamePtrTable {
public:
    explicit CNamePtrTable(uint32_t count);
    ~CNamePtrTable();
    CNamePtrTable(const CNamePtrTable&) = delete;
    CNamePtrTable& operator=(const CNamePtrTable&) = delete;

    // 0 when added or counted again; 2 when the name holds another value or no entry is left.
    int32_t Add(const char* name, intptr_t value);
    CNamePtr* Find(const char* name) const;
    // The value, or NAME_PTR_NOT_FOUND.
    intptr_t GetValue(const char* name) const;
    static uint32_t Hash(const char* name);

    int32_t m_NumNames = 0;

private:
    CNamePtr* m_NameHashTable[NAME_PTR_HASH_SIZE];
    CRecord<CNamePtr> m_NameRecords;
};

// The shift-and-fold hash of names (and, continued, of the data registry's types): one step per character.
inline uint32_t NameHashStep(uint32_t h, char c) {
    h = (h << 4) + uint32_t(int32_t(static_cast<signed char>(c)));
    uint32_t g = h & 0xF0000000u;
    if (g) {
        h ^= g >> 24;
        h ^= g;
    }
    return h;
}
