// Stand-ins for the services of later subsystems that the flows call: each does nothing yet.
#include "game/StateMgrs/FlowServices.h"

void PauseSounds() {}
void ResumeSounds() {}
void PauseFEMusic() {}
void ResumeFEMusic() {}
void StopFEMusic() {}
void PauseCrowd() {}
void PauseMusic() {}
void PauseComm() {}
void PauseAnn() {}
void CheckForDisc() {}
void CheckForDiscFE() {}
void ControllerMessageDisable() {}
void GameEditStartup() {}
void GameEditShutdown() {}
