// Stand-in for the controller select screen until it is built: it hands over to its successor on its first run.
#pragma once

#include "game/StateMgrs/ScreenFlows/FrontEndScreenStandIns.h"

// Stand-in: the controller select screen.
class ControllerSelectScreenFlow : public ScreenFlowStandIn<ControllerSelectScreenFlow, eMenuScreen_PlayerSelect> {
public:
    static constexpr const char* kFlowName = "ControllerSelectScreenFlow";
    ControllerSelectScreenFlow() : ScreenFlowStandIn("ControllerSelectScreen", kFlowName) {}
    static ControllerSelectScreenFlow* mScreen;
};
