// The bouncing-bar timing game: an indicator swings back and forth along a bar, and the player must
// press the action button while it is inside a hit zone centred on the middle of the bar. One press
// decides the round (success or miss); letting the indicator swing a set number of times without a
// press is a time-out. The zone's size follows the nearest opponent's health. A result becomes
// visible to the owner only once the HUD bar has finished its closing animation.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnMath.h"

class AGamePawn;

enum GameBuffBouncingBarStatus : int32_t {
    GameBuffBOUNCINGBARSTATUS_INPROGRESS = 0,
    GameBuffBOUNCINGBARSTATUS_SUCCESS = 1,
    GameBuffBOUNCINGBARSTATUS_MISSED = 2,
    GameBuffBOUNCINGBARSTATUS_FAILURE = 3,
    GameBuffBOUNCINGBARSTATUS_TIMEOUT = 4,
};

class GameBuffBouncingBallInterface {
public:
    // The zone list is the owner's and must outlive the game; null or empty is a zone of 0.0, which
    // every press misses.
    void InitBouncingBar(AGamePawn* pPawn, TArrayNoInit<float>* p_fSuccessZoneLengths, float _fBarTimeLength,
                         float _fWaitToStartTime, int _iNumberOfCycles);
    void TickBouncingBar(float fDeltaTime, AGamePawn* pPawn);
    // The indicator's position 0 to 1 at a time into the swing: 0 at the start, 1 at half a swing.
    float GetBarPosition(float fBarTime);
    // The hit zone's size for the nearest opponent's health (the first entry without a wrestler).
    float GetHitZonePct(AGamePawn* pPawn);
    GameBuffBouncingBarStatus GetMiniGameStatus() const { return m_MiniGameStatus; }
    float GetBarTimeLength() const { return m_fBarTimeLength; }
    void SetCompletionPct(float pct);
    // A new round; the published flag stays as it is.
    void ResetMiniGame();
    // A new swing.
    void ResetMiniGameCycle();
    // Publishes a failure at once while the bar closes.
    void ForceFail();
    void PlayIntroAnimation(FLinearColor Colour);
    void OnRemoveBouncingBar(AGamePawn* pPawn);

    TArrayNoInit<float>* m_pSuccessZoneLength = nullptr;
    float m_fBarTimeLength = 2.0f;
    float m_fWaitToStartTime = 0.0f;
    int32_t m_iNumberOfCycles = 4;
    float m_fWaitTimeElapsed = 0.0f;
    float m_fBarStartPosition = 0.0f;
    float m_fCurrentBarTime = 0.0f;
    int32_t m_iCurrentNumberOfCycles = 0;
    bool m_bPlayedSound = false;
    bool m_bComplete = false;
    int32_t m_iNumBubbles = 0;
    GameBuffBouncingBarStatus m_MiniGameStatus = GameBuffBOUNCINGBARSTATUS_INPROGRESS;
    GameBuffBouncingBarStatus m_QueuedMiniGameStatus = GameBuffBOUNCINGBARSTATUS_INPROGRESS;
    int32_t m_PlayerNumber = 0;

private:
    // This frame's press: the action button of a human's pad, or the computer player's press.
    float PressValue(AGamePawn* pPawn) const;
};
