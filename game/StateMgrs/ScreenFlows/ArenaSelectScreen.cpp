// Stand-in for the arena select screen.
#include "game/StateMgrs/ScreenFlows/ArenaSelectScreen.h"

ArenaSelectScreenFlow* ArenaSelectScreenFlow::mScreen = nullptr;
