// A fixed-capacity array of equal-sized byte records that keeps each distinct record once and hands
// out its index, in order of first appearance. Equal records are found through a chained hash table
// (the ELF string hash over the record's bytes, taken as signed values).
#pragma once

#include <cstdint>

struct s_hash_entry {
    s_hash_entry* next;  // next entry of the same bucket
    int32_t index;
};

class FastArray {
public:
    // `hashSize` must be a power of two; at most `capacity` distinct records may be added.
    FastArray(int32_t elementSize, int32_t hashSize, int32_t capacity);
    ~FastArray();
    FastArray(const FastArray&) = delete;
    FastArray& operator=(const FastArray&) = delete;

    void Init();
    void Free();
    uint32_t Hash(const char* record) const;
    int32_t Find(const void* record) const;
    // The index of an equal stored record, or of a new one; more distinct records than the capacity
    // stop the program.
    int32_t Add(const void* record);
    char* Get(int32_t index) const;
    void GetArray(void* out) const;
    int32_t Count() const { return m_ArrayCount; }

    char** m_Array;
    int32_t m_ArrayCount;
    char* m_ElementData;
    int32_t m_ElementDataOffset;
    int32_t m_ElementSize;
    int32_t m_HashSize;
    s_hash_entry** m_HashTable;
    int32_t m_Capacity;

private:
    int32_t EntrySize() const;
};
