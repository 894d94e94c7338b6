// The engine's reset glue: power-on and warm resets of every engine module in their fixed order, the
// engine configuration defaults, start-up and exit, and the outer loop.
#pragma once

#include "engine/QorTypes.h"

extern s_qorlib_config DefaultConfig;

void QorlibColdReset(u_video_mode videomode, s_qorlib_config* config);
void QorlibWarmReset(u_video_mode videomode, s_qorlib_config* config);
void QorlibDefaultConfig(s_qorlib_config* config);
void QorlibStartup();
void QorlibExit();
// The shell's loop: runs the top flow once a frame until it says the game is over (returns 0); while
// *ExitToOs is set it leaves for the console's data-management screen.
int GameShell(bool (*RunTopFlow)(), const int* ExitToOs);
