#include "engine/DrawSort.h"

long DrawSortWarmReset() { return 0; }
