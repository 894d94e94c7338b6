// The benchmarks' match: a four-wrestler standard match on the sample disc (wrestlers 5 and 9 by turns,
// costumes A and B), run through the level flow until `ready` holds in the match, at most `frames`
// frames. True when it did; the program stops with `what` when it did not. A program that has booted the
// game already passes `Boot` false; `Type` is the match type (a standard match by default).
#pragma once

#include <cstdio>
#include <cstdlib>

#include "engine/NGC/NGC_Main.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/LevelFlow.h"
#include "game/StateMgrs/State.h"
#include "tests/support/GameBoot.h"

template <class Ready>
void StartFourWrestlerMatch(LevelFlow& Flow, State& FlowState, bool AllComputer, int Frames, Ready&& IsReady,
                            const char* What, bool Boot = true, int Type = EMatchType_Standard) {
    if (Boot && !BootGameOnDisc(TORVANE_DEFAULT_DISC)) std::abort();
    UGameMatchManager::Singleton()->ResetMatchRules();
    UGameMatchManager::Singleton()->SetMatchType(Type);
    auto& s = g_GameSettings.m_Current;
    s.iNumPlayers = 4;
    s.selectedArena = 1;
    for (int i = 0; i < 4; ++i) {
        s.selectedCharacter[i] = i % 2 ? 9 : 5;
        s.selectedCharacterModel[i] = i % 2;
        s.playerIsAI[i] = AllComputer ? 1 : 0;
    }
    for (int frame = 0; frame < Frames; ++frame) {
        Flow.run(FlowState, 1);
        EventWait(1);
        if (FlowState.Get(1) == eLevelFlow_Match && IsReady()) return;
    }
    std::fprintf(stderr, "%s\n", What);
    std::abort();
}
