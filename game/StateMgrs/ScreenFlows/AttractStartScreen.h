// The start screen: a press-start prompt over a looping background movie. Left alone for 30 clock
// units it fades to the attract movie for 54 units and back; start hands over to the main menu screen
// through the shared transition.
#pragma once

#include <cstdint>

#include "game/GameGame/Presentation/MenuDraw.h"
#include "game/StateMgrs/ScreenFlows/MainMenuFlow.h"
#include "game/StateMgrs/ScreenFlows/ScreenFlowCommon.h"

struct s_font;
struct s_texture;

enum eAttractStartScreen_t {
    eAttractStartScreen_Init = 0,
    eAttractStartScreen_TransitionIn = 1,
    eAttractStartScreen_Idle = 2,
    eAttractStartScreen_TransitionOut = 3,
    eAttractStartScreen_TransitionToAttract = 4,
    eAttractStartScreen_AttractTransitionIn = 5,
    eAttractStartScreen_AttractIdle = 6,
    eAttractStartScreen_AttractTransitionOut = 7,
    eAttractStartScreen_None = 8,
};

// The prompt's string ids: without and with a GameCube pad on port 0.
constexpr uint32_t kPressStartStringId = 0x8000ABF4;
constexpr uint32_t kPressStartGCStringId = 0x8000ABF5;

class AttractStartScreenFlow {
public:
    // `directlyIntoAttract`: start in the attract movie instead of the prompt.
    explicit AttractStartScreenFlow(bool directlyIntoAttract);
    ~AttractStartScreenFlow();
    AttractStartScreenFlow(const AttractStartScreenFlow&) = delete;
    AttractStartScreenFlow& operator=(const AttractStartScreenFlow&) = delete;

    void initResources();
    void freeResources();
    int run(State& state, const int level);
    void render();

    static AttractStartScreenFlow* mScreen;

    eMenuScreenID_t mNextScreen = eMenuScreen_MainMenu;
    float mTime = 0.0f;
    float mAttractStartTime = 0.0f;
    float mStartDimStartTime = 0.0f;
    float mFadeTimer = 0.0f;
    long mStartColor = 255;
    float mPressStartYOffset = 0.0f;
    float mPressStartAlpha = 0.0f;
    uint32_t mPressStartStringID = kPressStartStringId;
    MenuElement m_PressStartText;
    MenuElement m_CornerLogo;
    s_font* startFont = nullptr;
    int mDirectlyIntoAttract = 0;

private:
    void Go(State& state, int level, eAttractStartScreen_t next);
};

// The state the render task draws (the screen's state at its last run).
extern int32_t AttractStartRenderState;
