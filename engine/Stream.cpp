#include "engine/Stream.h"

long StreamWarmReset(uint32_t, uint32_t) { return 0; }
