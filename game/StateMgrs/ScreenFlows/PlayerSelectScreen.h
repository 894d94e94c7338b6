// Stand-in for the player select screen until it is built: it hands over to its successor on its first run.
#pragma once

#include "game/StateMgrs/ScreenFlows/FrontEndScreenStandIns.h"

// Stand-in: the player select screen.
class PlayerSelectScreenFlow : public ScreenFlowStandIn<PlayerSelectScreenFlow, eMenuScreen_ArenaSelect> {
public:
    static constexpr const char* kFlowName = "PlayerSelectScreenFlow";
    PlayerSelectScreenFlow() : ScreenFlowStandIn("PlayerSelectScreen", kFlowName) {}
    static PlayerSelectScreenFlow* mScreen;
};
