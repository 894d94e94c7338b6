// Stand-ins for the front end's flow and the resource viewer.
#include "game/StateMgrs/ScreenFlows/MainMenuFlow.h"

MainMenuFlow g_MainMenuFlow;

bool MainMenuFlow::run(State&, const int) { return true; }

void ViewResource() {}
