// stand-ins for the front-end screens still to come.
#include "game/StateMgrs/ScreenFlows/FrontEndScreenStandIns.h"

CAPScreenFlow* CAPScreenFlow::mScreen = nullptr;
