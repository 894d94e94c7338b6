// Fills the match hooks (game/GamePawn/MatchHooks.h) with the presentation's, the camera's, the AI's
// and the level flow's entries. The program does it once at start, before anything runs a match; every
// test program does it before its tests.
#pragma once

void InstallMatchHooks();
