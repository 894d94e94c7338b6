// Stand-ins for the front-end music and the game sound reset, until the audio services land: the loads
// and unloads keep only which music context is wanted, the per-frame upkeep does nothing. (StopFEMusic,
// PauseFEMusic and ResumeFEMusic are the flow services' stand-ins.)
#pragma once

#include "game/StateMgrs/FlowServices.h"

// Front-end music is wanted: set by every load, cleared by every unload.
extern bool gPlayFEMusic;

// The music context whose file the last load opened: 0 none, 1 front end, 2 create-a-player, 3 campaign.
extern int g_FEMusicStandInContext;

void LoadFEStreams();
void LoadCAPStreams();
void LoadAXQStreams();
void UnloadFEStreams();
void UnloadCAPStreams();
void UnloadAXQStreams();
void CheckFEMusic();
void CheckCAPMusic();
void CheckAXQMusic();

// Stand-in: resets the game sound state.
void ResetSound();
