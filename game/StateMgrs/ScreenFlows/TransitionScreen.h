// The wipe that closes a front-end screen: a black band sweeps in from the left behind a soft-edged
// wipe image while a logo pops up in the centre and vanishes; it ends on a black screen. One instance
// lives from the front-end flow's asset load to its end; a leaving screen runs it at its level + 1.
#pragma once

#include <cstdint>

#include "game/GameGame/Presentation/MenuDraw.h"
#include "game/StateMgrs/ScreenFlows/MainMenuFlow.h"
#include "game/StateMgrs/ScreenFlows/ScreenFlowCommon.h"

struct s_texture;

enum eTransitionScreen {
    eTransitionScreen_Init = 0,
    eTransitionScreen_TransitionIn = 1,
    eTransitionScreen_Idle = 2,
    eTransitionScreen_TransitionOut = 3,
    eTransitionScreen_None = 4,
};

class TransitionScreenFlow {
public:
    TransitionScreenFlow();
    ~TransitionScreenFlow();
    TransitionScreenFlow(const TransitionScreenFlow&) = delete;
    TransitionScreenFlow& operator=(const TransitionScreenFlow&) = delete;

    void initResources();
    void freeResources();
    // One frame; 1 when the transition is over (the screen black). `overrideWipe` cuts to black at once.
    int run(State& state, int level, bool overrideWipe);
    void render();

    static TransitionScreenFlow* mScreen;

    eMenuScreenID_t mNextScreen = eMenuScreen_MenuDone;
    MenuElement m_WipeEdge;
    MenuElement m_KRXLogo;
    float m_Time = 0.0f;
    float m_EdgeXOffset = 0.0f;
    float m_LogoScale = 1.0f;
    long m_LogoAlpha = 0;
    s_texture* m_Textures[2] = {};

private:
    void Go(State& state, int level, eTransitionScreen next);
};

// The logo's tracks at a time in seconds (clamped to 0.75 s).
float TransitionLogoScaleAt(float seconds);
float TransitionLogoAlphaAt(float seconds);
// The state the render task draws (the level's state at the start of the last run).
extern int32_t TransitionRenderState;

// Asserts that the shared transition exists and runs it for one frame; leaving screens call this in their
// closing state. 1 when it has finished.
int RunSharedTransition(State& state, int level, bool overrideWipe);
