// The debug module: timing display and debug assets.
#pragma once

#include <cstdint>

long DebugColdReset();
long DebugWarmReset();
void DebugShutdown();

// Writes `value` in decimal with ',' between groups of three digits ("-1,234,567") into `buffer`, which
// must hold 15 characters, and returns it.
char* DebugFormatSint32(char* buffer, int32_t value);
