// Per-player stopwatches of the in-match help, keyed by name: gameplay code starts them (match start,
// a full finisher meter, a pin) and the help rule book reads and stops them.
#pragma once

#include <cstdint>

enum EGameTimerType : int32_t {
    EGTT_MatchTimer = 0,
    EGTT_FinisherTimer = 1,
    EGTT_PinnedTimer = 2,
    EGTT_HoldLadderTimer = 3,
    EGTT_EnterRingTimer = 4,
    EGTT_StraddleCageTimer = 5,
    EGTT_LadderPrizeTimer = 6,
    EGTT_ClimbTBTimer = 7,
    EGTT_TBAttackTimer = 8,
    EGTT_ClimbLadderTimer = 9,
    EGTT_MAX = 10,
};

// One stopwatch; callers read and write both fields directly.
struct GameTimer {
    float fTime = 0.0f;
    bool bEnabled = false;
};

class GameNamedTimers {
public:
    GameNamedTimers();

    // Every entry back to time 0, disabled, no keys in use.
    void Reset();
    // The stopwatch of key t, appended (time 0, disabled) when the key is new and a slot is free;
    // with every slot taken a new key gets the last entry in use.
    GameTimer& GetTimer(EGameTimerType t);
    // Advances every enabled stopwatch in use.
    void Tick(float dt);

    int32_t iNumTimers;
    GameTimer TimerList[EGTT_MAX];
    EGameTimerType TimerMap[EGTT_MAX];
};
