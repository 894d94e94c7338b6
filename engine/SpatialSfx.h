// Positional sound.
#pragma once

#include <cstdint>

long SpatialSfxWarmReset();
