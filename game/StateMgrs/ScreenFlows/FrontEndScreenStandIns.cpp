// stand-ins for the front-end screens still to come.
#include "game/StateMgrs/ScreenFlows/FrontEndScreenStandIns.h"

AscentiaScreenFlow* AscentiaScreenFlow::mScreen = nullptr;
DuelcastScreenFlow* DuelcastScreenFlow::mScreen = nullptr;
CreditsScreen g_CreditsScreen;
