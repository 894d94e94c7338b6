#include "engine/Sfx.h"

long SfxWarmReset() { return 0; }
