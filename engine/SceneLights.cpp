#include "engine/SceneLights.h"

long SceneLightsWarmReset(uint32_t) { return 0; }
