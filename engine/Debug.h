// The debug module: timing display and debug assets.
#pragma once

long DebugColdReset();
long DebugWarmReset();
void DebugShutdown();
