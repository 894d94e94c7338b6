// The bouncing bar of the composed mini-game buffs: a bar runs out and back once per cycle, and one
// press while it is in the middle zone of a sweep decides the cycle. A computer wrestler's controller
// reads the bar's position, length and status and answers with its press byte.
#pragma once

#include <cstdint>

#include "game/BuffManager/Interfaces/GameBuffBouncingBarInterface.h"

class UGamePlayerBuff;

class UGameBouncingBarMiniGameInterface {
public:
    UGameBouncingBarMiniGameInterface(float SuccessZoneLength, float BarTimeLength, float WaitToStartTime,
                                      int NumberOfCycles)
        : fSuccessZoneLength(SuccessZoneLength), fBarTimeLength(BarTimeLength), fWaitToStartTime(WaitToStartTime),
          iNumberOfCycles(NumberOfCycles) {}
    virtual ~UGameBouncingBarMiniGameInterface() {}
    virtual void InitBouncingBar(UGamePlayerBuff* Parent);
    virtual void TickBouncingBar(float fDeltaTime, UGamePlayerBuff* Parent);
    virtual void OnRemoveBouncingBar(UGamePlayerBuff* Parent);
    // A fresh game: all cycles, no wait.
    virtual void ResetMiniGame();

    // A fresh cycle: the bar back at the start, in progress.
    void ResetMiniGameCycle();
    uint8_t GetMiniGameStatus() const { return eMiniGameStatus; }
    void ForceFail() { eMiniGameStatus = GameBuffBOUNCINGBARSTATUS_FAILURE; }
    float GetBarTimeLength() const { return fBarTimeLength; }

    float fSuccessZoneLength;  // half-width of the zone, percent of a quarter of the bar time
    float fBarTimeLength;      // seconds of one cycle, out and back
    float fWaitToStartTime;    // seconds before the bar moves
    int32_t iNumberOfCycles;
    float fWaitTimeElapsed = 0.0f;
    float fCurrentBarTime = 0.0f;  // seconds into the current cycle
    int32_t iCurrentNumberOfCycles = 0;
    uint8_t eMiniGameStatus = GameBuffBOUNCINGBARSTATUS_INPROGRESS;  // a GameBuffBouncingBarStatus
    int32_t bPlayedsound = 0;
    int32_t nPlayerNum = 0;
};
