#include "engine/PolyCollide.h"

long PolyCollideWarmReset(uint32_t, uint32_t) { return 0; }
