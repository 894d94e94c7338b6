// Polygon collision.
#pragma once

#include <cstdint>

long PolyCollideWarmReset(uint32_t maxnorm, uint32_t maxPolyPerCache);
