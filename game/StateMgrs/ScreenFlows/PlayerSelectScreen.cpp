// Stand-in for the player select screen.
#include "game/StateMgrs/ScreenFlows/PlayerSelectScreen.h"

PlayerSelectScreenFlow* PlayerSelectScreenFlow::mScreen = nullptr;
