// Decals.
#pragma once

#include <cstdint>

long DecalWarmReset();
