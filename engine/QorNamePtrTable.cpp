// Name pointer tables.
#include "engine/QorNamePtrTable.h"

#include <cstring>

#include "engine/NGC/NGC_Debug.h"

namespace {

// The name as a 16-byte key, zero after its end.
void NameKey(const char* name, char key[NAME_PTR_NAME_LENGTH]) {
    // A name that fills all 16 characters has no terminator, so the length is capped there; the
    // zero fill then makes "AB" equal to a 16-byte field holding AB and fourteen zeros.
    size_t n = strnlen(name, NAME_PTR_NAME_LENGTH);
    std::memset(key, 0, NAME_PTR_NAME_LENGTH);
    std::memcpy(key, name, n);
}

}  // namespace

CNamePtrTable::CNamePtrTable(uint32_t count) {
    for (CNamePtr*& head : m_NameHashTable) head = nullptr;
    m_NameRecords.Create(count);
}

CNamePtrTable::~CNamePtrTable() { m_NameRecords.Destroy(); }

uint32_t CNamePtrTable::Hash(const char* name) {
    uint32_t h = 0;
    for (uint32_t i = 0; i < NAME_PTR_NAME_LENGTH && name[i]; ++i) h = NameHashStep(h, name[i]);
    // The bucket count is a power of two, so the mask keeps the low 7 bits, 0 to 127.
    return h & (NAME_PTR_HASH_SIZE - 1);
}

CNamePtr* CNamePtrTable::Find(const char* name) const {
    char key[NAME_PTR_NAME_LENGTH];
    NameKey(name, key);
    for (CNamePtr* e = m_NameHashTable[Hash(name)]; e; e = e->m_Next)
        if (std::memcmp(e->m_Name, key, NAME_PTR_NAME_LENGTH) == 0) return e;
    return nullptr;
}

intptr_t CNamePtrTable::GetValue(const char* name) const {
    CNamePtr* e = Find(name);
    return e ? e->m_Value : NAME_PTR_NOT_FOUND;
}

int32_t CNamePtrTable::Add(const char* name, intptr_t value) {
    if (CNamePtr* e = Find(name)) {
        // Adding the same pair again only counts another reference; a different value is refused
        // and the entry stays as it was.
        if (e->m_Value != value) return 2;
        ++e->m_RefCount;
        return 0;
    }
    CNamePtr* e = static_cast<CNamePtr*>(m_NameRecords.Alloc());
    if (!e) {
        DEBUG_PRINT("CNamePtr: Out of records!\n");
        return 2;
    }
    // The pool hands out raw storage, so each field has to be set here before the entry is linked
    // at the head of its bucket.
    e->m_Name = name;
    e->m_Value = value;
    e->m_RefCount = 1;
    CNamePtr*& head = m_NameHashTable[Hash(name)];
    e->m_Prev = nullptr;
    e->m_Next = head;
    if (head) head->m_Prev = e;
    head = e;
    return 0;
}
