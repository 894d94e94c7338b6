// The bouncing-bar behaviour of the composed mini-game buffs, as far as a computer wrestler's play
// reads it: where the bar is in its run, the run's length, and whether the run still waits for a press.
#pragma once

#include <cstdint>

class UGameBouncingBarMiniGameInterface {
public:
    float GetBarTimeLength() const { return fBarTimeLength * 1.0f; }
    // 0 while a bar run waits for a press.
    uint8_t GetMiniGameStatus() const { return MiniGameStatus; }

    float fCurrentBarTime = 0.0f;  // seconds into the current run
    float fBarTimeLength = 0.0f;
    uint8_t MiniGameStatus = 0;
};
