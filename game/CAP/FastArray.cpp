// The exporter's de-duplicating record array: all storage is taken at construction (the index array,
// one block of entries, the bucket heads); adding a record allocates nothing.
#include "game/CAP/FastArray.h"

#include <cstring>

#include "engine/NGC/NGC_Debug.h"

// Each entry is its hash-chain header followed by the record's bytes, rounded up so that the next
// entry's header stays aligned.
int32_t FastArray::EntrySize() const {
    const int32_t a = int32_t(alignof(s_hash_entry));
    // With 4-byte pointers the header takes 8 bytes, so a 6-byte record needs (8 + 6 + 3) / 4 * 4
    // = 16 bytes.
    return (int32_t(sizeof(s_hash_entry)) + m_ElementSize + a - 1) / a * a;
}

FastArray::FastArray(int32_t elementSize, int32_t hashSize, int32_t capacity)
    : m_Array(nullptr), m_ArrayCount(0), m_ElementData(nullptr), m_ElementDataOffset(0), m_ElementSize(elementSize),
      m_HashSize(hashSize), m_HashTable(nullptr), m_Capacity(capacity < 0 ? 0 : capacity) {
    m_Array = new char*[size_t(m_Capacity)];
    m_ElementData = new char[size_t(m_Capacity) * size_t(EntrySize())];
    Init();
}

FastArray::~FastArray() { Free(); }

// Every bucket has to start as null, because Find follows a chain until it meets a null link.
void FastArray::Init() {
    m_HashTable = new s_hash_entry*[size_t(m_HashSize)];
    for (int32_t i = 0; i < m_HashSize; ++i) m_HashTable[i] = nullptr;
}

// The pointers are cleared so that the destructor can run after an explicit call without deleting
// anything twice.
void FastArray::Free() {
    delete[] m_HashTable;
    m_HashTable = nullptr;
    delete[] m_ElementData;
    m_ElementData = nullptr;
    delete[] m_Array;
    m_Array = nullptr;
}

uint32_t FastArray::Hash(const char* record) const {
    uint32_t h = 0;
    for (int32_t i = 0; i < m_ElementSize; ++i) {
        const int32_t c = int8_t(record[i]);  // bytes enter as signed values
        h = (h << 4) + uint32_t(c);
        // The top four bits are folded back and cleared, so h stays below 2^28 and the next shift
        // loses nothing. A single byte 0xFF enters as -1: h is 0xFFFFFFFF, then 0xFFFFFF0F, then
        // 0x0FFFFF0F.
        const uint32_t g = h & 0xF0000000u;
        if (g) {
            h ^= g >> 24;
            h ^= g;
        }
    }
    // The mask equals a modulo only for a power of two: 256 buckets give the mask 0xFF.
    return h & uint32_t(m_HashSize - 1);
}

int32_t FastArray::Find(const void* record) const {
    const char* bytes = static_cast<const char*>(record);
    // Different records can share a bucket, so all bytes are compared. Padding counts too, and
    // 0.0f differs from -0.0f.
    for (const s_hash_entry* e = m_HashTable[Hash(bytes)]; e; e = e->next)
        if (memcmp(reinterpret_cast<const char*>(e + 1), bytes, size_t(m_ElementSize)) == 0) return e->index;
    return -1;
}

int32_t FastArray::Add(const void* record) {
    const int32_t found = Find(record);
    if (found >= 0) return found;
    QOR_ASSERT_MSG(m_ArrayCount < m_Capacity, "m_ArrayCount < capacity", "FastArray", __LINE__,
                   "FastArray: more than %d records\n", int(m_Capacity));
    char* at = m_ElementData + m_ElementDataOffset;
    m_ElementDataOffset += EntrySize();
    s_hash_entry* entry = reinterpret_cast<s_hash_entry*>(at);
    memcpy(at + sizeof(s_hash_entry), record, size_t(m_ElementSize));
    // The slot points at the entry's header, which Get steps over.
    m_Array[m_ArrayCount] = at;
    entry->index = m_ArrayCount++;
    const uint32_t bucket = Hash(at + sizeof(s_hash_entry));
    // The new entry goes in front of the chain; its index still follows the order of adding.
    entry->next = m_HashTable[bucket];
    m_HashTable[bucket] = entry;
    return entry->index;
}

char* FastArray::Get(int32_t index) const { return m_Array[index] + sizeof(s_hash_entry); }

// Packs the records without their headers; the caller provides Count() * m_ElementSize bytes.
void FastArray::GetArray(void* out) const {
    char* to = static_cast<char*>(out);
    for (int32_t i = 0; i < m_ArrayCount; ++i, to += m_ElementSize) memcpy(to, Get(i), size_t(m_ElementSize));
}
