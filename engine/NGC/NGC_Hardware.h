// The platform hardware layer: the console's libraries brought up at power-on, the game's title for the
// disc-error screens, and the reset and power handling.
#pragma once

#include "engine/QorTypes.h"

e_error_code HardwareColdReset();
e_error_code HardwareWarmReset();
e_error_code HardwareShutdown();
e_error_code HardwareExit();

void HardwareSetGameName(const char* name);
const char* HardwareGetGameName();
void HardwareResetStartup();
