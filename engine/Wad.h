// WAD archives: chunked archives of loaded resources.
#pragma once

#include <cstdint>

long WadColdReset();
long WadWarmReset(uint32_t maxWad);
