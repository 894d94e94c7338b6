#include "engine/Decal.h"

long DecalWarmReset() { return 0; }
