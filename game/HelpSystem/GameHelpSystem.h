// The in-match help's per-player memory (condition listeners, named stopwatches, named flags) and the
// rule book that, once a frame, picks which one-time hint each human player should see.
#pragma once

#include "game/HelpSystem/GameConditions.h"
#include "game/HelpSystem/GameMatchNamedFlags.h"
#include "game/HelpSystem/GameNamedTimers.h"

constexpr int32_t HELP_NUM_PLAYERS = 4;

class GameHelpSystem {
public:
    GameHelpSystem();

    // Everything back to the start of a match: fresh conditions, no stopwatches, no flags.
    void Init();
    // The rule book: for each human player in the match, ticks the player's conditions and stopwatches
    // and tests the hint rules, showing each hint that holds through GMessageManager.
    void Tick(float dt);

    GameConditionsListener conditions[HELP_NUM_PLAYERS];
    GameNamedTimers timers[HELP_NUM_PLAYERS];
    GameMatchNamedFlags flags[HELP_NUM_PLAYERS];
};
