// Stand-in for the arena select screen until it is built: it hands over to its successor on its first run.
#pragma once

#include "game/StateMgrs/ScreenFlows/FrontEndScreenStandIns.h"

// Stand-in: the arena select screen.
class ArenaSelectScreenFlow : public ScreenFlowStandIn<ArenaSelectScreenFlow, eMenuScreen_MenuDone> {
public:
    static constexpr const char* kFlowName = "ArenaSelectScreenFlow";
    ArenaSelectScreenFlow() : ScreenFlowStandIn("ArenaSelectScreen", kFlowName) {}
    static ArenaSelectScreenFlow* mScreen;
};
