// The home-button menu's callbacks. The playing movie is paused while the menu is open. (The match's
// sounds and the front end's music join them when the level flow and the front end exist.)
#include "game/HomeButtonCallbacks.h"

#include "engine/QorBink.h"

int HomeButtonStartCallback() {
    BinkPauseMovie(1);
    return 0;
}

int HomeButtonEndCallback() {
    BinkPauseMovie(0);
    return 0;
}
