// The console's controller driver: remotes, extensions and pads mapped onto the pad bits.
#pragma once

long ContColdReset();
long ContWarmReset();
void ContExit();
void ContEnabledPointer(int chan, int enable);
void ContDisableAllExtControllers();
