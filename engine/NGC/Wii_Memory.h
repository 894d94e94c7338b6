// The console's memory: at power-on almost all of each region (MEM1, the main memory, and MEM2, the
// larger second memory) is taken from the console OS in one block; the handle heap lays itself over
// these two blocks.
#pragma once

#include <cstdint>

long MemoryColdReset();
void MemoryExit();
// The MEM1 block and its size in bytes.
uint8_t* MemoryGetBase();
uint32_t MemoryGetSize();
// The MEM2 block and its size in bytes.
uint8_t* MemoryGetDebugBase();
uint32_t MemoryGetDebugSize();
