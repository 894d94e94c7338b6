// stand-ins for the front-end screens that are not built yet: the create-a-player screen hands back to
// the main menu on its first run. It keeps the screen
// contract (single live instance, resources, run, render) so the flow drives it like the real ones.
#pragma once

#include "game/StateMgrs/ScreenFlows/MainMenuFlow.h"
#include "game/StateMgrs/ScreenFlows/ScreenFlowCommon.h"
#include "game/StateMgrs/ScreenFlows/AscentiaScreen.h"
#include "game/StateMgrs/ScreenFlows/CreditsScreen.h"
#include "game/StateMgrs/ScreenFlows/DuelcastScreen.h"

// stand-in: the body shared by the screens still to come; finishes on its first run with `Next`.
template <class Self, eMenuScreenID_t Next>
class ScreenFlowStandIn {
public:
    ScreenFlowStandIn(const char* file, const char* className) {
        ScreenClaimInstance(Self::mScreen, static_cast<Self*>(this), file, className);
    }
    ~ScreenFlowStandIn() { Self::mScreen = nullptr; }
    ScreenFlowStandIn(const ScreenFlowStandIn&) = delete;
    ScreenFlowStandIn& operator=(const ScreenFlowStandIn&) = delete;

    void initResources() {}
    void freeResources() {}
    // Sets the successor and reports completion; the level is left at Init for the next screen.
    int run(State& state, const int level) {
        mNextScreen = Next;
        state.Set(Self::kFlowName, level, 0);
        return 1;
    }
    void render() {}

    eMenuScreenID_t mNextScreen = Next;
};

// stand-in: the create-a-player screen.
class CAPScreenFlow : public ScreenFlowStandIn<CAPScreenFlow, eMenuScreen_MainMenu> {
public:
    static constexpr const char* kFlowName = "CAPScreenFlow";
    CAPScreenFlow() : ScreenFlowStandIn("CAPScreen", kFlowName) {}
    static CAPScreenFlow* mScreen;
};


