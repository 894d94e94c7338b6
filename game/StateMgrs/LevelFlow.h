// The match flow. For now a stand-in: it prints the match the menus set up and finishes at once.
#pragma once

#include "game/StateMgrs/State.h"

class LevelFlow {
public:
    // One frame at `level`; true when the match is over.
    bool run(State& state, const int level);

    int m_bIsLevelActive = 0;  // non-zero while a match's arena is live
};

extern LevelFlow g_LevelFlow;
// The capture runs the debug selector asks for: one wrestler, or the arena with four wrestlers.
extern bool g_ApprovalBuildRun;
extern bool g_ApprovalBuildRunArena;

// The line the stand-in prints: the match type and mode, the players, the arena, the sixteen match rules
// as 0/1 and each player slot as {wrestler, model, AI, team, controller}.
void LevelFlowPrintSetup();
