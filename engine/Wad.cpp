#include "engine/Wad.h"

long WadColdReset() { return 0; }
long WadWarmReset(uint32_t) { return 0; }
