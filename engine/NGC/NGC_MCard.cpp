#include "engine/NGC/NGC_MCard.h"

long MemCardColdReset() { return 0; }
long MemCardWarmReset() { return 0; }
