#include "engine/Shadow.h"

long ShadowWarmReset(uint32_t) { return 0; }
