// The console's memory arenas, split into the engine's heaps at power-on.
#pragma once

#include <cstdint>

long MemoryColdReset();
uint8_t* MemoryGetBase();
uint32_t MemoryGetSize();
void MemoryExit();
