// Stand-ins for the services of later subsystems that the flows call: each does nothing yet, except the
// controller message's count.
#include "game/StateMgrs/FlowServices.h"

void PauseSounds() {}
void ResumeSounds() {}
void PauseCrowd() {}
void PauseMusic() {}
void PauseComm() {}
void PauseAnn() {}
void CheckForDisc() {}

int g_ControllerMessageDisableCount = 0;

void ControllerMessageDisable() { ++g_ControllerMessageDisableCount; }

void ControllerMessageEnable() {
    if (g_ControllerMessageDisableCount > 0) --g_ControllerMessageDisableCount;
}

void GameEditStartup() {}
void GameEditShutdown() {}
