// Pointer tracking lists. Each slot is free, holds a live pointer, or remembers a pointer removed from
// it with the place of the removal, so that a second removal can name the first.
#include "engine/DebugMemory.h"

#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"

namespace {

// Keeps fixed-size lists of pointers that callers report as live, and catches one added twice or
// removed twice. A list is a header block plus a slot array, allocated together and released
// together. Adding turns a slot live; removing marks it removed but keeps the pointer, until the
// same pointer is added again or the slot is needed for another. Both operations search the slots
// from the start, so their cost grows with the capacity.
enum e_slot_state : uint8_t { SLOT_FREE, SLOT_LIVE, SLOT_REMOVED };

struct s_debug_slot {
    const void* ptr;
    const char* file;  // where a removed pointer was removed
    int32_t line;
    e_slot_state state;
};

}  // namespace

struct s_debug_memory {
    char name[32];
    int32_t numPtr;
    s_debug_slot* slots;
};

s_debug_memory* DebugMemoryInit(int32_t numPtr, const char* name) {
    QOR_ASSERT_MSG(numPtr > 0, "(numPtr > 0)", "DebugMemory", __LINE__, "DebugMemoryInit: Invalid number of pointers\n");
    s_debug_memory* mem =
        static_cast<s_debug_memory*>(QorMalloc(uint32_t(sizeof(s_debug_memory)), "Malloc", "DebugMemory", __LINE__));
    mem->slots = static_cast<s_debug_slot*>(
        QorMalloc(uint32_t(numPtr) * uint32_t(sizeof(s_debug_slot)), "Malloc", "DebugMemory", __LINE__));
    // Zeroing makes each slot SLOT_FREE, the enumerator with value 0.
    std::memset(mem->slots, 0, size_t(numPtr) * sizeof(s_debug_slot));
    mem->numPtr = numPtr;
    // At most 31 characters are kept, leaving room for the closing zero; a null name becomes an
    // empty one.
    size_t n = name ? strnlen(name, sizeof mem->name - 1) : 0;
    if (n) std::memcpy(mem->name, name, n);
    mem->name[n] = 0;
    return mem;
}

void DebugMemoryFree(s_debug_memory* mem) {
    QOR_ASSERT(mem != nullptr, "\"mem\"", "DebugMemory", __LINE__);
    int32_t live = 0;
    for (int32_t i = 0; i < mem->numPtr; ++i)
        if (mem->slots[i].state == SLOT_LIVE) ++live;
    if (live) {
        DEBUG_PRINT("Freeing DEBUG_MEMORY but there's still %d pointers in it\n", live);
        DEBUG_PRINT("DEBUG_MEMORY was %s\n", mem->name);
    }
    // The slots go first, because their address is read from the header.
    QorMallocFree(mem->slots);
    QorMallocFree(mem);
}

void DebugMemoryFreeHost(s_debug_memory* mem) {
    // A list whose header is not a host block is left untouched.
    if (!QorMallocIsHostBlock(mem)) return;
    QorMallocFreeHostBlock(mem->slots);
    QorMallocFreeHostBlock(mem);
}

long DebugMemoryAddPtr(s_debug_memory* mem, const void* ptr) {
    QOR_ASSERT(mem != nullptr, "\"mem\"", "DebugMemory", __LINE__);
    QOR_ASSERT(ptr != nullptr, "\"ptr\"", "DebugMemory", __LINE__);
    s_debug_slot* freeSlot = nullptr;
    for (int32_t i = 0; i < mem->numPtr; ++i) {
        s_debug_slot& s = mem->slots[i];
        QOR_ASSERT_MSG(!(s.state == SLOT_LIVE && s.ptr == ptr), "FALSE", "DebugMemory", __LINE__,
                       "DebugMemoryAddPtr: ptr has already been added\n");
        // A pointer used again (records are reused at the same address) forgets its old removal.
        if (s.state == SLOT_REMOVED && s.ptr == ptr) s.state = SLOT_FREE;
        if (!freeSlot && s.state != SLOT_LIVE) freeSlot = &s;
    }
    // Reached only when all slots are live, since a removed slot counts as usable too.
    if (!freeSlot) {
        DEBUG_PRINT("DEBUG_MEMORY list FULL!\n");
        return 0;
    }
    // Prefer a slot that never held anything, so removals are remembered as long as there is room.
    for (int32_t i = 0; i < mem->numPtr; ++i)
        if (mem->slots[i].state == SLOT_FREE) {
            // With slots removed, live, free, the loop above picked the first; this moves the
            // choice to the third, so the removal stays on record.
            freeSlot = &mem->slots[i];
            break;
        }
    *freeSlot = {ptr, nullptr, 0, SLOT_LIVE};
    return 1;
}

long DebugMemoryRemovePtr(s_debug_memory* mem, const void* ptr, const char* file, int32_t line) {
    QOR_ASSERT(mem != nullptr, "\"mem\"", "DebugMemory", __LINE__);
    QOR_ASSERT(ptr != nullptr, "\"ptr\"", "DebugMemory", __LINE__);
    for (int32_t i = 0; i < mem->numPtr; ++i) {
        s_debug_slot& s = mem->slots[i];
        if (s.state == SLOT_LIVE && s.ptr == ptr) {
            s.state = SLOT_REMOVED;
            // Only the pointer is stored, so the text must outlive the slot's record, as a string
            // literal does.
            s.file = file;
            s.line = line;
            return 1;
        }
    }
    // Stays 0, so a remembered pointer prints its first removal and then trips the assert. A
    // pointer the list does not know returns 0 without a message.
    long retVal = 0;
    for (int32_t i = 0; i < mem->numPtr; ++i) {
        const s_debug_slot& s = mem->slots[i];
        if (s.state == SLOT_REMOVED && s.ptr == ptr) {
            DEBUG_PRINT("DebugMemoryRemovePtr: Removed a pointer more than once! Previously freed by %s - %d\n",
                        s.file ? s.file : "", s.line);
            QOR_ASSERT_MSG(retVal == 1, "(retVal == 1)", "DebugMemory", __LINE__,
                           "DebugMemoryRemovePtr: Removed a pointer more than once\n");
        }
    }
    return retVal;
}
