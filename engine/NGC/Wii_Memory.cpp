// Console memory: one OS heap over each region's arena, and one block taken from it that the engine
// manages itself. The 1,024 bytes left in each OS heap serve the runtime library and the console's
// audio effects, which allocate from the current OS heap.
#include "engine/NGC/Wii_Memory.h"

#include "engine/NGC/NGC_Debug.h"
#include "platform/os/os.h"

namespace {

constexpr int MEMORY_REGIONS = 2;        // 0 = MEM1, 1 = MEM2
constexpr uint32_t ARENA_RESERVE = 64;   // arena bytes the OS heap's bookkeeping may need
constexpr uint32_t OS_HEAP_SPARE = 1024; // left in the OS heap for the runtime library

OSHeapHandle NGCHeap[MEMORY_REGIONS] = {-1, -1};
uint8_t* MemoryPointer[MEMORY_REGIONS] = {};
uint32_t HeapSize[MEMORY_REGIONS] = {};

uintptr_t RoundUp32(uintptr_t a) { return (a + 31) & ~uintptr_t(31); }
uintptr_t RoundDown32(uintptr_t a) { return a & ~uintptr_t(31); }

void TakeRegion(int index) {
    uint8_t* lo = static_cast<uint8_t*>(index == 0 ? OSGetMEM1ArenaLo() : OSGetMEM2ArenaLo());
    uint8_t* hi = static_cast<uint8_t*>(index == 0 ? OSGetMEM1ArenaHi() : OSGetMEM2ArenaHi());
    // An arena too small for the reserve and the spare bytes has nothing to give.
    if (hi <= lo || uint64_t(hi - lo) <= uint64_t(ARENA_RESERVE) + OS_HEAP_SPARE + 32 ||
        uint64_t(hi - lo) > 0xFFFFFFFFu)
        DEBUG_ERROR("Unable to allocate Memory!\n");
    HeapSize[index] = uint32_t(hi - lo) - ARENA_RESERVE;

    lo = static_cast<uint8_t*>(OSInitAlloc(lo, hi, 1));
    if (index == 0)
        OSSetMEM1ArenaLo(lo);
    else
        OSSetMEM2ArenaLo(lo);

    NGCHeap[index] = OSCreateHeap(reinterpret_cast<void*>(RoundUp32(uintptr_t(lo))),
                                  reinterpret_cast<void*>(RoundDown32(uintptr_t(hi))));
    OSSetCurrentHeap(NGCHeap[index]);
    if (index == 0)
        OSSetMEM1ArenaLo(hi);
    else
        OSSetMEM2ArenaLo(hi);

    MemoryPointer[index] = static_cast<uint8_t*>(OSAllocFromHeap(NGCHeap[index], HeapSize[index] - OS_HEAP_SPARE));
    if (!MemoryPointer[index]) DEBUG_ERROR("Unable to allocate Memory!\n");
    DEBUG_PRINT("MEM%d RAM Size: %d bytes\n", index, int(HeapSize[index]));
}

}  // namespace

long MemoryColdReset() {
    // The blocks live for the whole program: a second power-on reset keeps them.
    if (MemoryPointer[0]) return 0;
    for (int i = 0; i < MEMORY_REGIONS; ++i) TakeRegion(i);
    OSSetCurrentHeap(NGCHeap[0]);
    return 0;
}

void MemoryExit() {
    for (int i = 0; i < MEMORY_REGIONS; ++i) {
        if (!MemoryPointer[i]) continue;
        OSFreeToHeap(NGCHeap[i], MemoryPointer[i]);
        MemoryPointer[i] = nullptr;
    }
}

uint8_t* MemoryGetBase() { return MemoryPointer[0]; }
uint32_t MemoryGetSize() { return MemoryPointer[0] ? HeapSize[0] - OS_HEAP_SPARE : 0; }
uint8_t* MemoryGetDebugBase() { return MemoryPointer[1]; }
uint32_t MemoryGetDebugSize() { return MemoryPointer[1] ? HeapSize[1] - OS_HEAP_SPARE : 0; }
