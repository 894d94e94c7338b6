// Stand-ins for the front-end music and the game sound reset (see the header).
#include "game/StateMgrs/FEMusicStandIns.h"

bool gPlayFEMusic = false;
int g_FEMusicStandInContext = 0;

namespace {

// A file already open is kept: callers unload first.
void Load(int context) {
    gPlayFEMusic = true;
    if (g_FEMusicStandInContext == 0) g_FEMusicStandInContext = context;
}

void Unload() {
    gPlayFEMusic = false;
    g_FEMusicStandInContext = 0;
}

}  // namespace

void LoadFEStreams() { Load(1); }
void LoadCAPStreams() { Load(2); }
void LoadAXQStreams() { Load(3); }
void UnloadFEStreams() { Unload(); }
void UnloadCAPStreams() { Unload(); }
void UnloadAXQStreams() { Unload(); }
void CheckFEMusic() {}
void CheckCAPMusic() {}
void CheckAXQMusic() {}
void ResetSound() {}
