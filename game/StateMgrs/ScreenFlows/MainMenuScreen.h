// Stand-in for the main menu screen until it is built: it hands over to its successor on its first run.
#pragma once

#include "game/StateMgrs/ScreenFlows/FrontEndScreenStandIns.h"

// Stand-in: the main menu screen.
class MainMenuScreenFlow : public ScreenFlowStandIn<MainMenuScreenFlow, eMenuScreen_MenuDone> {
public:
    static constexpr const char* kFlowName = "MainMenuScreenFlow";
    MainMenuScreenFlow() : ScreenFlowStandIn("MainMenuScreen", kFlowName) {}
    static MainMenuScreenFlow* mScreen;
};
