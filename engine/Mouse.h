// The remote's pointer read as a mouse.
#pragma once

long MouseColdReset();
long MouseWarmReset();
void MouseDisable();
