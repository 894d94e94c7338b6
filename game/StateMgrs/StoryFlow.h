// The story flow. For now a stand-in that finishes at once.
#pragma once

#include "game/StateMgrs/State.h"

class StoryFlow {
public:
    // One frame at `level`; true when the story is left.
    bool run(State& state, const int level);
    // Makes the loading-screen dialog start over (after the home-button menu or an error message).
    static void ResetLSD();
};

extern StoryFlow g_StoryFlow;
