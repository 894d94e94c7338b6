// The draw sort of opaque and translucent draws.
#pragma once

#include <cstdint>

long DrawSortWarmReset();
