// The platform hardware layer: the console's libraries brought up at power-on, the game's title for the
// disc-error screens, and the reset and power handling.
#pragma once

#include <cstdint>

#include "engine/QorTypes.h"

e_error_code HardwareColdReset();
e_error_code HardwareWarmReset();
e_error_code HardwareShutdown();
e_error_code HardwareExit();

void HardwareSetGameName(const char* name);
const char* HardwareGetGameName();
void HardwareResetStartup();
// Polls the drive for disc errors (the condition found, 0 when all is well). The error screens that keep
// the game waiting until the condition clears come with the console services.
uint32_t HardwareCheckFileError();
