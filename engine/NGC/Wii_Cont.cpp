#include "engine/NGC/Wii_Cont.h"

long ContColdReset() { return 0; }
long ContWarmReset() { return 0; }
void ContExit() {}
void ContEnabledPointer(int, int) {}
void ContDisableAllExtControllers() {}
