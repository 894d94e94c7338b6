// Stand-in for the main menu screen.
#include "game/StateMgrs/ScreenFlows/MainMenuScreen.h"

MainMenuScreenFlow* MainMenuScreenFlow::mScreen = nullptr;
