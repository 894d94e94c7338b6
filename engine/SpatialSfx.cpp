#include "engine/SpatialSfx.h"

long SpatialSfxWarmReset() { return 0; }
