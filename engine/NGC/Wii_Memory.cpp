// Console memory. Until the engine's heaps are built, the main arena is handed over whole.
#include "engine/NGC/Wii_Memory.h"

#include "platform/os/os.h"

long MemoryColdReset() { return 0; }
uint8_t* MemoryGetBase() { return static_cast<uint8_t*>(OSGetMEM1ArenaLo()); }
uint32_t MemoryGetSize() {
    return uint32_t(static_cast<uint8_t*>(OSGetMEM1ArenaHi()) - static_cast<uint8_t*>(OSGetMEM1ArenaLo()));
}
void MemoryExit() {}
