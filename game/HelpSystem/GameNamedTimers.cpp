// Named stopwatches of the in-match help.
#include "game/HelpSystem/GameNamedTimers.h"

// Keeps up to ten stopwatches in slots handed out on first lookup; callers change them through the
// reference GetTimer returns, and Tick adds time to the enabled ones.
GameNamedTimers::GameNamedTimers() : iNumTimers(0), TimerList{}, TimerMap{} {}

void GameNamedTimers::Reset() {
    for (int32_t i = 0; i < EGTT_MAX; ++i) {
        TimerList[i] = GameTimer();
        TimerMap[i] = EGTT_MatchTimer;
    }
    iNumTimers = 0;
}

GameTimer& GameNamedTimers::GetTimer(EGameTimerType t) {
    for (int32_t i = 0; i < iNumTimers; ++i)
        if (TimerMap[i] == t) return TimerList[i];
    if (iNumTimers < EGTT_MAX) {
        TimerMap[iNumTimers] = t;
        TimerList[iNumTimers] = GameTimer();
        // The reference stays tied to this key until Reset, as slots are not moved.
        return TimerList[iNumTimers++];
    }
    return TimerList[EGTT_MAX - 1];
}

void GameNamedTimers::Tick(float dt) {
    for (int32_t i = 0; i < iNumTimers; ++i)
        if (TimerList[i].bEnabled) TimerList[i].fTime += dt;
}
