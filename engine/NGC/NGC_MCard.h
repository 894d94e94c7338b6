// The older memory-card interface that the save logic still calls: stubs on this console.
#pragma once

#include <cstdint>

extern int MemCardEnable;

long MemCardColdReset();
long MemCardWarmReset();
void MemCardActivate();
void MemCardDeactivate();
// A fixed status word whose low ten bits (the ones the save logic reads) are clear.
uint32_t MemCardGetStatus(int slot);
