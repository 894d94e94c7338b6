// Handle heap: handle records from a record pool at the start of the MEM1 block, the main handle heap
// over the rest of it and the extra handle heap over the MEM2 block. Ranges are placed at the top of
// the first gap that holds them.
#include "engine/Heap.h"

#include <cstring>

#include "engine/Debug.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/Wii_Memory.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "engine/Record.h"
#include "engine/SysId.h"

s_heap MainHeap;
s_heap ExtraHeap;
s_heap* CurrentHeap = &MainHeap;
s_mem_type MemTypeDefault = {"MEM_DEFAULT"};

namespace {

constexpr uint32_t TRACK_TABLE_GROWTH = 8192;

// Both handle heaps draw their records from this one pool, so running out of records stops
// allocation in either, however much memory is free.
s_stdrec* HandleRecords = nullptr;
s_heap* HeapStack[MAX_HEAP_STACK_DEPTH];
int32_t HeapStackDepth = 0;
bool s_OutOfRamReported = false;  // the main heap's out-of-RAM report is printed once

s_mem_handle** HeapTrackTable = nullptr;
uint32_t HeapTrackTableCount = 0;
int HeapTrackingOn = 0;
int HeapTrackingSuspended = 0;
int HeapTrackTableGrowing = 0;

unsigned Addr32(const void* p) { return unsigned(uintptr_t(p)); }
const char* Text(const char* s) { return s ? s : ""; }

// Division instead of masking lets align be any non-zero value, not just a power of two:
// RoundUp(100, 24) gives 123 / 24 * 24 = 120.
uintptr_t RoundUp(uintptr_t a, uintptr_t align) { return (a + align - 1) / align * align; }
uintptr_t RoundDown(uintptr_t a, uintptr_t align) { return a / align * align; }

uint8_t* HandleEnd(const s_mem_handle* h) { return h->address + h->length; }

// The heap module's frame task has no work to do.
void HeapThread(s_thread*, void*) {}

// The zero length matters: HandleEnd of a boundary is its own address, so the list walks can treat
// both ends of the range like ordinary neighbours of a gap.
void InitBoundary(s_mem_handle* h, uint8_t* address, s_heap* heap) {
    std::memset(h, 0, sizeof *h);
    h->address = address;
    h->length = 0;
    h->id = HEAP_TAG;
    h->heap = heap;
    h->flags.word = HANDLE_FLAGS_BOUNDARY;
    h->func = nullptr;
    h->alignment = 16;
}

// Makes the table 8,192 entries larger. Only when there is extra memory; additions are ignored while
// it grows. False when it could not grow.
bool TrackTableGrow() {
    if (ExtraHeap.size == 0) return false;
    HeapTrackTableGrowing = 1;
    uint32_t count = HeapTrackTableCount + TRACK_TABLE_GROWTH;
    s_mem_handle** table = static_cast<s_mem_handle**>(
        QorAlignedMalloc(count * uint32_t(sizeof(s_mem_handle*)), 32, "Malloc", "Heap", 1709));
    // On failure the old table and count stay in use. On success old entries keep their indices
    // and the new ones are null: growing from 8192 to 16384 makes index 8192 the first new slot,
    // which is why TrackAdd saves the old count.
    if (table) {
        for (uint32_t i = 0; i < count; ++i) table[i] = i < HeapTrackTableCount ? HeapTrackTable[i] : nullptr;
        if (HeapTrackTable) QorMallocFree(HeapTrackTable);
        HeapTrackTable = table;
        HeapTrackTableCount = count;
    }
    HeapTrackTableGrowing = 0;
    return table != nullptr;
}

void TrackAdd(s_mem_handle* h) {
    if (!HeapTrackingOn || !HeapTrackTable || HeapTrackingSuspended || HeapTrackTableGrowing) return;
    for (uint32_t i = 0; i < HeapTrackTableCount; ++i) {
        if (!HeapTrackTable[i]) {
            HeapTrackTable[i] = h;
            return;
        }
    }
    uint32_t first = HeapTrackTableCount;
    if (!TrackTableGrow()) {
        // New handles go unrecorded from here until HeapBeginTrack or HeapWarmReset clears this,
        // while TrackRemove goes on clearing the entries already made.
        HeapTrackingSuspended = 1;
        DEBUG_PRINT("HEAP: Track table full, suspending heap tracking.\n");
        return;
    }
    HeapTrackTable[first] = h;
}

void TrackRemove(s_mem_handle* h) {
    if (!HeapTrackingOn || !HeapTrackTable || HeapTrackTableGrowing) return;
    for (uint32_t i = 0; i < HeapTrackTableCount; ++i) {
        if (HeapTrackTable[i] == h) {
            HeapTrackTable[i] = nullptr;
            return;
        }
    }
    // Handles made while tracking was suspended were never entered.
    if (!HeapTrackingSuspended) DEBUG_PRINT("HEAP: Track address not found: ($%08x).\n", Addr32(h->address));
}

}  // namespace

// Rebuilds both handle heaps from nothing and returns 0, or 2 when booting the allocator heaps
// fails. Both heaps are made empty first, so a null or too small block leaves MainHeap with size 0
// and HandleRecords null, and NewHandle then returns null instead of walking old lists.
long HeapWarmReset(uint32_t maxHandles, uint8_t* address, uint32_t size) {
    MemTypePush(&MemTypeDefault);
    HandleRecords = nullptr;
    HeapNew(&MainHeap, nullptr, nullptr);
    HeapNew(&ExtraHeap, nullptr, nullptr);
    CurrentHeap = &MainHeap;
    HeapStackDepth = 0;

    // The handle records at the start of the block, the main handle heap over the rest.
    const uint64_t poolBytes = ((sizeof(s_stdrec) + 31) & ~uint64_t(31)) +
                               ((uint64_t(maxHandles) * sizeof(void*) + 31) & ~uint64_t(31)) +
                               uint64_t(maxHandles) * sizeof(s_mem_handle);
    if (address && size >= 64) {
        // Giving up 32 bytes first pays for rounding the start up by as much as 31. With an
        // address 16 past a multiple of 32 and size 100, size becomes 64 and the range ends at
        // offset 80, inside the block.
        size = (size - 32) & ~31u;
        uint8_t* start = reinterpret_cast<uint8_t*>(RoundUp(uintptr_t(address), 32));
        // A warm reset after the first clears the memory the allocator heaps were given: they are
        // given memory again below instead of keeping chunks that are gone.
        CMallocHeap::ForgetMemory();
        std::memset(start, 0, size);
        if (poolBytes < size) {
            HandleRecords = RecordInit(reinterpret_cast<s_stdrec*>(start), maxHandles, sizeof(s_mem_handle));
            uint8_t* poolEnd = HandleRecords->first + uint64_t(maxHandles) * sizeof(s_mem_handle);
            HeapNew(&MainHeap, poolEnd, start + size);
        }
    }
    if (MemoryGetDebugSize() != 0)
        HeapNew(&ExtraHeap, MemoryGetDebugBase(), MemoryGetDebugBase() + MemoryGetDebugSize());

    // Tracking off, no track table.
    HeapTrackTable = nullptr;
    HeapTrackTableCount = 0;
    HeapTrackingOn = 0;
    HeapTrackingSuspended = 0;
    HeapTrackTableGrowing = 0;

    // This comes last because the allocator heaps take their memory from the handle heaps set up
    // above.
    return CMallocHeap::ColdBoot() == 0 ? 0 : 2;
}

void HeapStartup() { ThreadInsertPriorityDebug("HeapThread", nullptr, nullptr, HeapThread, nullptr, 3200); }

// Links the two boundaries to each other, which leaves a single gap spanning the range. Null for
// both ends gives a heap of size 0. Handles the heap had before are dropped without going back to
// the record pool.
void HeapNew(s_heap* heap, uint8_t* lomem, uint8_t* himem) {
    heap->size = heap->avail = uint32_t(himem - lomem);
    heap->minAvail = 0;
    heap->numHandles = 0;
    heap->errorFlag = 0;
    heap->errorSize = 0;
    InitBoundary(&heap->lomem, lomem, heap);
    InitBoundary(&heap->himem, himem, heap);
    heap->lomem.prev = nullptr;
    heap->lomem.next = &heap->himem;
    heap->himem.prev = &heap->lomem;
    heap->himem.next = nullptr;
    heap->allocSearchStart = &heap->himem;
}

// The record is taken before the search, so a failed search has to give it back at the end. Null
// means either that no record was left or that no gap was large enough; only the second sets
// errorFlag and errorSize.
s_mem_handle* NewHandle(s_heap* heap, uint32_t size, uint32_t align, const char* file, uint32_t line) {
    s_mem_handle* h = HandleRecords ? static_cast<s_mem_handle*>(RecordAlloc(HandleRecords)) : nullptr;
    if (!h) {
        DEBUG_PRINT("HEAP: Out of handles!\n");
        return nullptr;
    }
    if (align == 0) align = 1;
    for (s_mem_handle* cur = &heap->lomem; cur->next; cur = cur->next) {
        // Measuring from the aligned start guarantees that the rounded-down address stays inside
        // the gap. For a gap from 0x1010 to 0x1100, size 100 and align 32, gapStart is 0x1020 and
        // the range lands at 0x1080, since 0x109C rounds down.
        uintptr_t gapStart = RoundUp(uintptr_t(HandleEnd(cur)), align);
        uintptr_t gapEnd = uintptr_t(cur->next->address);
        if (gapEnd < gapStart || gapEnd - gapStart < size) continue;
        std::memset(h, 0, sizeof *h);
        h->address = reinterpret_cast<uint8_t*>(RoundDown(gapEnd - size, align));
        h->length = size;
        h->id = SysId;
        h->heap = heap;
        h->flags.word = 0;
        h->func = nullptr;
        h->alignment = align;
        h->filename = file;
        h->linenum = line;
        TrackAdd(h);
        h->prev = cur;
        h->next = cur->next;
        cur->next->prev = h;
        cur->next = h;
        heap->numHandles++;
        // Only the requested bytes are subtracted. Padding left by alignment stays counted as
        // available and stays a gap in the list.
        heap->avail -= size;
        return h;
    }
    heap->errorFlag = 1;
    heap->errorSize = size;
    if (heap == &MainHeap && !s_OutOfRamReported) {
        s_OutOfRamReported = true;
        QorAssertReport("FALSE", "Heap", 547);
        DEBUG_PRINT("HEAP: Out of RAM (need %d, have %d, largest %d)!\n", int(size), int(CurrentHeap->avail),
                    int(HeapLargestAvail(CurrentHeap)));
    }
    RecordFree(HandleRecords, h);
    return nullptr;
}

// The neighbours are not null because the boundary handles enclose every allocated one; a boundary
// itself must not be passed. Joining adjacent free space needs no work, since free space is just
// the distance between neighbours.
void FreeHandle(s_mem_handle* handle) {
    s_heap* heap = handle->heap;
    heap->numHandles--;
    heap->avail += handle->length;
    TrackRemove(handle);
    handle->prev->next = handle->next;
    handle->next->prev = handle->prev;
    RecordFree(HandleRecords, handle);
}

void* HeapMalloc(uint32_t size, const char* file, uint32_t line) {
    // A size whose header would wrap cannot be had.
    if (size > 0xFFFFFFFFu - MALLOC_HEADER_SIZE) return nullptr;
    // The handle covers header and data: 100 bytes make a 132-byte range. It is aligned to 32 and
    // the header takes 32 bytes, so the returned pointer is aligned to 32 too.
    s_mem_handle* h = NewHandle(CurrentHeap, size + MALLOC_HEADER_SIZE, 32, file, line);
    if (!h && ExtraHeap.size != 0) {
        DEBUG_PRINT("MALLOC: Allocating %d bytes from Extra Heap!\n", int(size + MALLOC_HEADER_SIZE));
        h = NewHandle(&ExtraHeap, size + MALLOC_HEADER_SIZE, 32, file, line);
    }
    if (!h) return nullptr;
    h->flags.word = HANDLE_FLAGS_HEAPMALLOC;
    s_malloc_header* header = reinterpret_cast<s_malloc_header*>(h->address);
    header->next = nullptr;
    header->prev = nullptr;
    // Leads from the block back to its record, which is what FreeHandle takes.
    header->handle = h;
    header->timer = 0;
    return h->address + MALLOC_HEADER_SIZE;
}

// Each push needs a matching HeapPop, since saved heaps come back in reverse order and the stack
// holds 8 entries.
void HeapPush(s_heap* heap) {
    QOR_ASSERT_MSG(HeapStackDepth < MAX_HEAP_STACK_DEPTH, "HeapStackDepth < MAX_HEAP_STACK_DEPTH", "Heap", 400,
                   "HeapPush: Stack Overflow!\n");
    HeapStack[HeapStackDepth++] = CurrentHeap;
    CurrentHeap = heap;
}

void HeapPop() {
    QOR_ASSERT_MSG(HeapStackDepth, "HeapStackDepth", "Heap", 414, "HeapPop: Stack Underflow!\n");
    CurrentHeap = HeapStack[--HeapStackDepth];
}

uint32_t HeapAvail(const s_heap* heap) { return heap->avail; }

// The boundaries make the space before the first handle and after the last count as gaps too.
// Alignment is not considered, so an aligned request of exactly this size can still fail.
uint32_t HeapLargestAvail(const s_heap* heap) {
    uint64_t largest = 0;
    for (const s_mem_handle* h = &heap->lomem; h->next; h = h->next) {
        uint8_t* end = HandleEnd(h);
        if (h->next->address > end && uint64_t(h->next->address - end) > largest) largest = h->next->address - end;
    }
    return uint32_t(largest);
}

uint32_t HeapPrintAvail(const char* label) {
    char avail[16];
    char largest[16];
    if (SystemHeap) {
        DebugFormatSint32(largest, int32_t(SystemHeap->LargestAvail()));
        DebugFormatSint32(avail, int32_t(SystemHeap->mAvailMem));
        DEBUG_PRINT("Heap %s: %s (largest = %s)\n", label, avail, largest);
    }
    if (SystemExtraHeap) {
        DebugFormatSint32(largest, int32_t(SystemExtraHeap->LargestAvail()));
        DebugFormatSint32(avail, int32_t(SystemExtraHeap->mAvailMem));
        DEBUG_PRINT("Extra Heap %s: %s (largest = %s)\n", label, avail, largest);
    }
    return SystemHeap ? SystemHeap->mAvailMem : 0;
}

// Starting again while tracking is on wipes the entries made so far. Freeing a handle made before
// the start can print the not-found message of TrackRemove. If no table exists and there is no
// extra memory, tracking stays off.
void HeapBeginTrack(const char* label) {
    if (!HeapTrackTable) TrackTableGrow();
    if (!HeapTrackTable) return;
    DEBUG_PRINT("*** [HEAP START TRACK %s] %ld (largest = %ld)\n", label, long(CurrentHeap->avail),
                long(HeapLargestAvail(CurrentHeap)));
    for (uint32_t i = 0; i < HeapTrackTableCount; ++i) HeapTrackTable[i] = nullptr;
    HeapTrackingOn = 1;
    HeapTrackingSuspended = 0;
}

void HeapEndTrack() {
    if (!HeapTrackTable) return;
    DEBUG_PRINT("*** [HEAP_TRACK_END] ***\n");
    // FreeHandle clears entries through TrackRemove, so what is left was allocated since
    // HeapBeginTrack and is still held.
    for (uint32_t i = 0; i < HeapTrackTableCount; ++i) {
        const s_mem_handle* h = HeapTrackTable[i];
        if (!h) continue;
        DEBUG_PRINT("0x%08x [%8d] **ORPHAN** @ line %4d of %s", Addr32(h->address), int(h->length), int(h->linenum),
                    Text(h->filename));
        if (h->comment[0]) DEBUG_PRINT(" (%s)", h->comment);
        DEBUG_PRINT("\n");
    }
    QorMallocFree(HeapTrackTable);
    HeapTrackTable = nullptr;
    HeapTrackTableCount = 0;
    HeapTrackingOn = 0;
}

// HEAP_DUMP_STATS_ONLY suppresses the listing even when HEAP_DUMP_FREE_ONLY is set as well;
// free-only still lists the boundaries and the gaps. The totals are computed either way.
void HeapDump(const s_heap* heap, u_heap_dump_flags heapFlags, const char* msg) {
    if (!heap) return;
    const bool statsOnly = (heapFlags.word & HEAP_DUMP_STATS_ONLY) != 0;
    const bool freeOnly = (heapFlags.word & HEAP_DUMP_FREE_ONLY) != 0;
    if (!statsOnly) DEBUG_PRINT("Heap Dump: %s\n", Text(msg));
    int allocs = 0;
    int freeBlocks = 0;
    uint64_t largest = 0;
    for (const s_mem_handle* h = &heap->lomem; h; h = h->next) {
        // The boundaries are counted as well, so an empty heap reports 2.
        ++allocs;
        if (h == &heap->lomem || h == &heap->himem) {
            if (!statsOnly) DEBUG_PRINT("0x%08x [%8s]\n", Addr32(h->address), h == &heap->lomem ? "lomem" : "himem");
        } else if (!statsOnly && !freeOnly) {
            DEBUG_PRINT("0x%08x [%8d]", Addr32(h->address), int(h->length));
            DEBUG_PRINT(" @ line %4d of %s", int(h->linenum), Text(h->filename));
            if (h->comment[0]) DEBUG_PRINT(" (%s)", h->comment);
            DEBUG_PRINT("\n");
        }
        if (!h->next) break;
        uint8_t* end = HandleEnd(h);
        if (h->next->address > end) {
            uint64_t gap = uint64_t(h->next->address - end);
            if (!statsOnly) DEBUG_PRINT("0x%08x [%8d] FREE BLOCK\n", Addr32(end), int(gap));
            ++freeBlocks;
            if (gap > largest) largest = gap;
        }
    }
    DEBUG_PRINT("\nHeap Dump Statistics: %s\n", Text(msg));
    DEBUG_PRINT("         Number of Allocs: %d\n", allocs);
    DEBUG_PRINT("    Number of Free Blocks: %d\n", freeBlocks);
    DEBUG_PRINT("          Space Available: %d\n", int(heap->avail));
    DEBUG_PRINT("             Largest Free: %d\n", int(largest));
}

// Memory types are not tracked: every block is attributed by its tag instead.
void MemTypePush(s_mem_type*) {}
void MemTypePop() {}
void MemTypeAddDebugDisplay(s_mem_type*) {}
