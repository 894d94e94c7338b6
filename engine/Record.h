// Record pools: a fixed number of equal-sized records carved out of one allocation, handed out and
// taken back through a stack of free records; and the intrusive doubly linked list whose nodes begin
// every listed record.
#pragma once

#include <cstdint>

struct s_linked_list {
    s_linked_list* next;
    s_linked_list* prev;
    uint32_t priority;
};

// A pool. The header is itself a list node (priority 0xFFFF) so that the pool can head a list of its own
// records; the free stack and the records follow it in the same block, the records 32-byte aligned.
struct s_stdrec {
    s_linked_list head;
    uint32_t count;     // free records
    uint32_t capacity;  // records in the pool
    uint32_t size;      // bytes per record
    uint32_t pad;
    void** records;     // the free stack: one entry per record
    uint8_t* first;     // the first record
};

s_stdrec* RecordCreate(uint32_t count, uint32_t size);
s_stdrec* RecordInit(s_stdrec* base, uint32_t count, uint32_t size);
void* RecordAlloc(void* vbase);
void RecordFree(void* vbase, void* record);

void RecordAppendList(void* parent, void* record);
void RecordInsertList(void* parent, void* record);
void RecordRemoveList(void* record);
void* RecordInsertPriorityList(void* parent, void* record);
s_linked_list* RecordFindPriority(s_linked_list* list, uint32_t priority);

long DefaultCompare(uint32_t a, uint32_t b);
extern long (*RecordPriorityCompare)(uint32_t a, uint32_t b);
