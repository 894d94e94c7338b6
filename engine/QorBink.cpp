#include "engine/QorBink.h"

long BinkColdReset() { return 0; }
long BinkWarmReset() { return 0; }
