// Stand-in for the controller select screen.
#include "game/StateMgrs/ScreenFlows/ControllerSelectScreen.h"

ControllerSelectScreenFlow* ControllerSelectScreenFlow::mScreen = nullptr;
