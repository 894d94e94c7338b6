// Scene lights.
#pragma once

#include <cstdint>

long SceneLightsWarmReset(uint32_t count);
