// The match flow's stand-in: prints the match set-up in one line and finishes.
#include "game/StateMgrs/LevelFlow.h"

#include <cstdio>
#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "game/GameGame/GameMatchManager.h"
#include "game/GameSettings.h"

LevelFlow g_LevelFlow;
bool g_ApprovalBuildRun = false;
bool g_ApprovalBuildRunArena = false;

void LevelFlowPrintSetup() {
    UGameMatchManager* mm = UGameMatchManager::Singleton();
    const auto& s = g_GameSettings.m_Current;
    char rules[17] = {};
    for (int r = 0; r < 16; ++r) rules[r] = mm->IsMatchRuleOn(uint8_t(r)) ? '1' : '0';
    char line[512];
    int n = std::snprintf(line, sizeof line, "LevelFlow: type %d, mode %d, %d players, arena %d, rules %s",
                          int(mm->MatchType), int(mm->MatchMode), int(s.iNumPlayers), int(s.selectedArena), rules);
    const int players = s.iNumPlayers < 0 ? 0 : s.iNumPlayers > 4 ? 4 : s.iNumPlayers;
    for (int slot = 0; slot < players && n > 0 && size_t(n) < sizeof line; ++slot)
        n += std::snprintf(line + n, sizeof line - size_t(n), ", slot %d {%d, %d, AI %d, team %d, ctrl %d}", slot,
                           int(g_GameSettings.GetSelectedCharacter(slot)),
                           int(g_GameSettings.GetSelectedCharacterModel(slot)),
                           int(g_GameSettings.GetCharacterIsAI(slot)), int(g_GameSettings.GetCharacterTeamNumber(slot)),
                           int(s.controllerMap[slot]));
    DEBUG_PRINT("%s\n", line);
}

bool LevelFlow::run(State&, const int) {
    LevelFlowPrintSetup();
    return true;
}
