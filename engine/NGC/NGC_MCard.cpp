// The memory-card stubs.
#include "engine/NGC/NGC_MCard.h"

// Activation just flips a flag; resets report 0, and the status depends on the slot alone.
int MemCardEnable = 0;

long MemCardColdReset() { return 0; }
long MemCardWarmReset() { return 0; }
void MemCardActivate() { MemCardEnable = 1; }
void MemCardDeactivate() { MemCardEnable = 0; }
uint32_t MemCardGetStatus(int slot) { return slot == 0 ? 0x44000000u : 0x80000000u; }
