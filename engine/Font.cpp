#include "engine/Font.h"

long FontWarmReset() { return 0; }
long FontStartup(const char*, const char*, const char*, int, int) { return 0; }
