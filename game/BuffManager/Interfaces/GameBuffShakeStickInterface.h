// GameBuffShakeStickInterface: the counting engine of the mash mini-games. Each frame it looks at one
// wrestler's pad (or AI controller): a stick moved far enough since the previous frame, or one of the
// four attack buttons, is one input; inputs faster than a presses-per-second limit are not counted.
// The game is complete once the count reaches the target. In competitive mode the wrestler's opponent
// mashes too, and each opponent input raises the target, up to a cap.
//
// A plain value member of its buff: no virtual functions, no heap use of its own. The owning buff
// calls InitShakeStick, TickShakeStick once per frame and OnRemoveShakeStick, and reads
// m_iCurrentShakeCount and m_bMiniGameComplete.
#pragma once

#include <cstdint>

#include "game/BuffManager/Parameters.h"
#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnMath.h"

class AGamePawn;

class GameBuffShakeStickInterface {
public:
    // Starts a game for pPawn. The name list is accepted and not used. Without an opponent (no target)
    // the game is not competitive and the opponent limit is the table's first entry.
    void InitShakeStick(AGamePawn* pPawn, float _fThreshold, int _iShakeCount, int _bRenderStickOnly,
                        TArray<FName>& inputSignalNames, int _nShakePPSPBLimit, int _nOpponentBaseShakeCount,
                        FGameShakeStickOpponentPPSPBTable _OpponentPPSPBLimit, int _bIsCompetetive);
    // One frame for the wrestler and, in competitive mode, its current target.
    void TickShakeStick(float fDeltaTime, AGamePawn* pPawn);
    void TickOpponentShakeStick(float fDeltaTime, AGamePawn* pPawn);
    // The current target: the base count plus the opponent's count (capped) in competitive mode.
    int GetShakeCountToWin();
    // 1 when the current input comes too soon after the previous one to be counted.
    int LimitPPS();
    int LimitOpponentPPS(AGamePawn* pPawn);
    // Ends the HUD and AI side of the game for pPawn.
    void OnRemoveShakeStick(AGamePawn* pPawn);

    float m_fThreshhold = 0.0f;
    int32_t m_iCurrentShakeCount = 0;
    int32_t m_iCurrentOpponentShakeCount = 0;
    int32_t m_bMiniGameComplete = 0;
    int32_t m_bRenderStickOnly = 0;
    int32_t m_bIsCompetetive = 0;
    TArray<FName> m_asInputSignalNames;
    int32_t m_nShakePPSPBLimit = 0;
    int32_t m_nOpponentBaseShakeCount = 0;
    float m_fOpponentPPSPBLimit = 0.0f;
    int32_t m_nOpponentMaxGrow = 0;
    float m_fTimeTicked = 0.0f;
    float m_fTimePressed = 0.0f;
    float m_fTimeOfLastSuccess = 0.0f;
    float m_fTimeOpponentPressed = 0.0f;
    float m_fTimeOfLastOpponentSuccess = 0.0f;
    FVector2D m_vCurrentLeftStickPos{0.0f, 0.0f}, m_vCurrentRightStickPos{0.0f, 0.0f};
    FVector2D m_vPastLeftStickPos{0.0f, 0.0f}, m_vPastRightStickPos{0.0f, 0.0f};
    FVector2D m_vCurrentOpponentLeftStickPos{0.0f, 0.0f}, m_vCurrentOpponentRightStickPos{0.0f, 0.0f};
    FVector2D m_vPastOpponentLeftStickPos{0.0f, 0.0f}, m_vPastOpponentRightStickPos{0.0f, 0.0f};
    float m_fSavePercent = 0.0f;
    int32_t m_iShakeCount = 0;
};

// A shake count as an int32, saturated at the range's ends.
inline int32_t SaturateShakeCount(int64_t Value) {
    return Value > INT32_MAX ? INT32_MAX : Value < INT32_MIN ? INT32_MIN : int32_t(Value);
}
// A base target plus the share of the health ramp that the wrestler's lost body health earns: the
// whole ramp at no health, none at full health (a cubic blend, truncated).
int64_t ShakeTargetForHealth(AGamePawn* Pawn, int32_t ShakeCount, int32_t RampFromHealth);
