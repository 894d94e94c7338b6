// stand-ins for the services of later subsystems that the flows call: each does nothing yet.
#include "game/StateMgrs/FlowServices.h"

void GameEditStartup() {}
void GameEditShutdown() {}
