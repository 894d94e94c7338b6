// The data registry: loaded data blocks by name and type, with reference counts.
#pragma once

#include <cstdint>

long DataWarmReset(uint32_t maxdata);
