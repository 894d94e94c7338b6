// Record pools and intrusive priority lists.
#include "engine/Record.h"

#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"

// Carves equal-sized records out of one aligned block and hands them out by popping a stack of
// free pointers, so taking or returning one costs the same at any pool size. The list functions
// link records through the node at their start and allocate nothing. Priority lists run from
// highest to lowest as judged by RecordPriorityCompare, and both search and insertion rely on that
// order, so changing the comparison while such lists exist would leave them sorted by the old
// rule.
long (*RecordPriorityCompare)(uint32_t, uint32_t) = DefaultCompare;

namespace {

constexpr uint32_t RECORD_HEADER_SIZE = (sizeof(s_stdrec) + 31) & ~31u;

uint32_t FreeStackBytes(uint32_t count) { return (count * uint32_t(sizeof(void*)) + 31) & ~31u; }

}  // namespace

s_stdrec* RecordCreate(uint32_t count, uint32_t size) {
    // Rounded up to a multiple of four, and the pool keeps the rounded number: asking for 5
    // records gives 8.
    count = (count + 3) & ~3u;
    // Summed in 64 bits, so that a large count times size is caught by the limit below instead of
    // wrapping to a small block.
    uint64_t total = uint64_t(RECORD_HEADER_SIZE) + FreeStackBytes(count) + uint64_t(count) * size;
    if (total > 0xFFFFFFFFu) return nullptr;
    void* block = QorAlignedMalloc(uint32_t(total), 32, "Malloc", "Record", 68);
    if (!block) return nullptr;
    return RecordInit(static_cast<s_stdrec*>(block), count, size);
}

s_stdrec* RecordInit(s_stdrec* base, uint32_t count, uint32_t size) {
    uint8_t* bytes = reinterpret_cast<uint8_t*>(base);
    base->head.next = nullptr;
    base->head.prev = nullptr;
    base->head.priority = 0xFFFF;
    base->count = count;
    base->capacity = count;
    base->size = size;
    base->pad = 0;
    base->records = reinterpret_cast<void**>(bytes + RECORD_HEADER_SIZE);
    base->first = bytes + RECORD_HEADER_SIZE + FreeStackBytes(count);
    for (uint32_t i = 0; i < count; ++i) base->records[i] = base->first + uint64_t(i) * size;
    return base;
}

// Pops the top of the stack, so a fresh pool hands out its last record first and a freed record is
// the next one taken. The contents are not cleared; an empty pool gives null.
void* RecordAlloc(void* vbase) {
    s_stdrec* base = static_cast<s_stdrec*>(vbase);
    if (base->count == 0) return nullptr;
    return base->records[--base->count];
}

void RecordFree(void* vbase, void* record) {
    s_stdrec* base = static_cast<s_stdrec*>(vbase);
    // A record freed twice, or one of another pool, would be handed to two users.
    uint8_t* r = static_cast<uint8_t*>(record);
    uint64_t offset = uint64_t(r - base->first);
    QOR_ASSERT_MSG(base->count < base->capacity && r >= base->first && base->size != 0 &&
                       offset % base->size == 0 && offset / base->size < base->capacity,
                   "RecordFree: record belongs to this pool and is in use", "Record", __LINE__,
                   "RecordFree: record %08x freed twice or not of this pool\n", unsigned(uintptr_t(record)));
    base->records[base->count++] = record;
}

void RecordAppendList(void* parent, void* record) {
    s_linked_list* last = static_cast<s_linked_list*>(parent);
    while (last->next) last = last->next;
    s_linked_list* r = static_cast<s_linked_list*>(record);
    r->next = nullptr;
    r->prev = last;
    last->next = r;
}

void RecordInsertList(void* parent, void* record) {
    s_linked_list* p = static_cast<s_linked_list*>(parent);
    s_linked_list* r = static_cast<s_linked_list*>(record);
    r->prev = p;
    r->next = p->next;
    if (p->next) p->next->prev = r;
    p->next = r;
}

void RecordRemoveList(void* record) {
    s_linked_list* r = static_cast<s_linked_list*>(record);
    if (r->prev) r->prev->next = r->next;
    if (r->next) r->next->prev = r->prev;
}

long DefaultCompare(uint32_t a, uint32_t b) {
    if (a == b) return 0;
    return a > b ? 1 : -1;
}

// Finds the node to insert behind, or null when none sorts above. A start node of equal priority
// is returned itself; otherwise it is the last node strictly above. In 30, 20, 10 a search for 20
// from 30 gives 30, so a new 20 goes in front of the old one.
s_linked_list* RecordFindPriority(s_linked_list* list, uint32_t priority) {
    if (!list) return nullptr;
    long c = RecordPriorityCompare(list->priority, priority);
    if (c == 0) return list;
    if (c < 0) {
        for (s_linked_list* n = list->prev; n; n = n->prev)
            if (RecordPriorityCompare(n->priority, priority) > 0) return n;
        return nullptr;
    }
    s_linked_list* n = list;
    while (n->next && RecordPriorityCompare(n->next->priority, priority) > 0) n = n->next;
    return n;
}

void* RecordInsertPriorityList(void* parent, void* record) {
    s_linked_list* p = static_cast<s_linked_list*>(parent);
    s_linked_list* r = static_cast<s_linked_list*>(record);
    s_linked_list* after = RecordFindPriority(p, r->priority);
    if (after) {
        RecordInsertList(after, r);
        return parent;
    }
    // Nothing sorts above the record: it becomes the first node of the whole list, in front of the node
    // the backward walk ended on (not in front of `parent`, which would cut the nodes before it out).
    s_linked_list* first = p;
    while (first->prev) first = first->prev;
    r->prev = nullptr;
    r->next = first;
    first->prev = r;
    // The caller has to keep this as its new list start, since the record now precedes `parent`.
    return record;
}
