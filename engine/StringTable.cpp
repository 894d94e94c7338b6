#include "engine/StringTable.h"

long StringTableWarmReset() { return 0; }
