// stand-ins for the front-end screens that are not built yet: the Ascentia and Duelcast
// screens hand back to the main menu on their first run, the credits end at once. They keep the screen
// contract (single live instance, resources, run, render) so the flow drives them like the real ones.
#pragma once

#include "game/StateMgrs/ScreenFlows/MainMenuFlow.h"
#include "game/StateMgrs/ScreenFlows/ScreenFlowCommon.h"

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

// stand-in: the Ascentia campaign screen.
class AscentiaScreenFlow : public ScreenFlowStandIn<AscentiaScreenFlow, eMenuScreen_MainMenu> {
public:
    static constexpr const char* kFlowName = "AscentiaScreenFlow";
    AscentiaScreenFlow() : ScreenFlowStandIn("AscentiaScreen", kFlowName) {}
    static AscentiaScreenFlow* mScreen;
};

// stand-in: the Duelcast screen.
class DuelcastScreenFlow : public ScreenFlowStandIn<DuelcastScreenFlow, eMenuScreen_MainMenu> {
public:
    static constexpr const char* kFlowName = "DuelcastScreenFlow";
    DuelcastScreenFlow() : ScreenFlowStandIn("DuelcastScreen", kFlowName) {}
    static DuelcastScreenFlow* mScreen;
};

// stand-in: the credits, a sub-screen of the main menu; they end on their first tick.
class CreditsScreen {
public:
    void Init() {}
    void Deinit() {}
    // Non-zero when the credits end or are left.
    int Tick() { return 1; }
};

extern CreditsScreen g_CreditsScreen;
