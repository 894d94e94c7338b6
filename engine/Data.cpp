#include "engine/Data.h"

long DataWarmReset(uint32_t) { return 0; }
