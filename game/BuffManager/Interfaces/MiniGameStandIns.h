// Stand-ins for the services of other areas that the shake-stick, pin, stun, duel and grab games
// call: the help system's flags and timers. Each keeps what it was last told, per player slot, so tests can read it; none of them draws
// anything.
#pragma once

#include <cstdint>

// The help system's named flag and timer the pin sets.
enum EGameMatchNamedFlags : int32_t {
    EGMNF_FailedMetronomeMiniGame = 0,
    EGMNF_SeenOpponentPinHelp = 19,
    EGMNF_NumFlags = 32,
};
enum EGameTimerType : int32_t {
    EGTT_PinnedTimer = 2,
    EGTT_NumTimers = 8,
};
struct GameTimer {
    float fTime = 0.0f;
    bool bEnabled = false;
};

struct FMiniGameStandIns {
    uint32_t HelpFlags[4][EGMNF_NumFlags] = {};
    GameTimer HelpTimers[4][EGTT_NumTimers];
};
extern FMiniGameStandIns g_MiniGameStandIns;
// Back to the start-of-program state.
void ResetMiniGameStandIns();

// GMessageManager->ConditionManager: flags[player].SetFlags and timers[player].GetTimer.
void MiniGameHelpSetFlag(int32_t PlayerNumber, EGameMatchNamedFlags Flag, uint32_t Value);
GameTimer& MiniGameHelpTimer(int32_t PlayerNumber, EGameTimerType Type);
