// The home-button menu's callbacks: while the menu is open the match's sounds (or, outside a match, the
// front end's music) and the playing movie are paused.
#include "game/HomeButtonCallbacks.h"

#include "engine/QorBink.h"
#include "game/Fe/FEMusic.h"
#include "game/StateMgrs/FlowServices.h"
#include "game/StateMgrs/LevelFlow.h"

int HomeButtonStartCallback() {
    if (g_LevelFlow.m_bIsLevelActive)
        PauseSounds();
    else
        PauseFEMusic();
    BinkPauseMovie(1);
    return 0;
}

int HomeButtonEndCallback() {
    if (g_LevelFlow.m_bIsLevelActive)
        ResumeSounds();
    else
        ResumeFEMusic();
    BinkPauseMovie(0);
    return 0;
}
