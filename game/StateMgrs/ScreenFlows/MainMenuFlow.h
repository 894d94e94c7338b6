// The front end's flow. For now a stand-in that leaves the front end at once.
#pragma once

#include "game/StateMgrs/State.h"

class MainMenuFlow {
public:
    bool run(State& state, const int level);
};

extern MainMenuFlow g_MainMenuFlow;

// The resource viewer: runs its own frames until the user leaves it. For now it returns at once.
void ViewResource();
