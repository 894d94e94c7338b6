#include "engine/HModel.h"

long HModelWarmReset(uint32_t, uint32_t) { return 0; }
