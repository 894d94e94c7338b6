// Record pools and linked lists for class-based code: CRecord hands out records of T from a free stack,
// CLinkedList is the base of a listed class and CLinkedListPtr holds the head of such a list.
#pragma once

#include <cstdint>

#include "engine/QorMalloc.h"

template <class T>
class CRecord {
public:
    CRecord() = default;
    ~CRecord() { Destroy(); }
    CRecord(const CRecord&) = delete;
    CRecord& operator=(const CRecord&) = delete;

    // Makes room for `count` records, all free; false when the memory cannot be had.
    bool Create(uint32_t count) {
        Destroy();
        m_FreeRecords = static_cast<T**>(QorAlignedMalloc(count * uint32_t(sizeof(T*)), 32, "Malloc", "QorRecord", 502));
        m_Records = static_cast<T*>(QorAlignedMalloc(count * uint32_t(sizeof(T)), 32, "Malloc", "QorRecord", 503));
        if (!m_FreeRecords || !m_Records) {
            Destroy();
            return false;
        }
        m_Count = count;
        m_FreeIndex = count;
        for (uint32_t i = 0; i < count; ++i) m_FreeRecords[i] = &m_Records[i];
        return true;
    }
    // Raw storage for one T (its constructor is the caller's), or null when none is left.
    void* Alloc() {
        if (m_FreeIndex == 0) return nullptr;
        return m_FreeRecords[--m_FreeIndex];
    }
    void Free(void* record) { m_FreeRecords[m_FreeIndex++] = static_cast<T*>(record); }
    void Destroy() {
        if (m_FreeRecords) QorMallocFree(m_FreeRecords);
        if (m_Records) QorMallocFree(m_Records);
        m_FreeRecords = nullptr;
        m_Records = nullptr;
        m_FreeIndex = 0;
        m_Count = 0;
    }
    uint32_t FreeCount() const { return m_FreeIndex; }
    uint32_t Capacity() const { return m_Count; }

private:
    uint32_t m_FreeIndex = 0;
    T** m_FreeRecords = nullptr;
    T* m_Records = nullptr;
    uint32_t m_Count = 0;
};

template <class T>
class CLinkedList {
public:
    T* m_Next = nullptr;
    T* m_Prev = nullptr;
};

template <class T>
class CLinkedListPtr {
public:
    T* m_LinkedList = nullptr;

    void Append(T* item) {
        item->m_Next = nullptr;
        if (!m_LinkedList) {
            item->m_Prev = nullptr;
            m_LinkedList = item;
            return;
        }
        T* last = m_LinkedList;
        while (last->m_Next) last = last->m_Next;
        last->m_Next = item;
        item->m_Prev = last;
    }
    void Remove(T* item) {
        if (item->m_Prev) item->m_Prev->m_Next = item->m_Next;
        else if (m_LinkedList == item) m_LinkedList = item->m_Next;
        if (item->m_Next) item->m_Next->m_Prev = item->m_Prev;
        item->m_Next = item->m_Prev = nullptr;
    }
};
