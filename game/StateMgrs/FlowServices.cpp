// stand-ins for the services of later subsystems that the flows call: each does nothing yet, except the
// controller message's count.
#include "game/StateMgrs/FlowServices.h"

int g_ControllerMessageDisableCount = 0;

void ControllerMessageDisable() { ++g_ControllerMessageDisableCount; }

void ControllerMessageEnable() {
    if (g_ControllerMessageDisableCount > 0) --g_ControllerMessageDisableCount;
}

void GameEditStartup() {}
void GameEditShutdown() {}
