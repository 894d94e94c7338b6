// The handle heap over the console's main memory, and the heap module's task.
#pragma once

#include <cstdint>

long HeapWarmReset(uint32_t maxHandles, uint8_t* start, uint32_t size);
void HeapStartup();
