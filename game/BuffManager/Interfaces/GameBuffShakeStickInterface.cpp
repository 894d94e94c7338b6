/*
 * Turns stick travel and button state into at most one counted input per wrestler and frame, and
 * compares the count with a target that an opponent can push up. InitShakeStick has to come first,
 * because it sets the limits and clears the clock, counts and stick positions the ticks build on.
 * TickShakeStick sends the input through ReadInput and LimitRate, updates the meter and the
 * completion flag, and runs the opponent last, so the opponent's inputs raise the target from the
 * next frame on. OnRemoveShakeStick hands the completion flag to the pawn. Two free functions at
 * the end send an animation trigger and scale a target by lost health.
 */
#include "game/BuffManager/Interfaces/GameBuffShakeStickInterface.h"

#include <cmath>

#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/Wii_Cont.h"
#include "game/AI/Src/GameAIController.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/BuffManager/Buffs/GameBuffKinds.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"
#include "game/ZQ_Input/input.h"

namespace {
const char* const kFile = "GameBuffShakeStickInterface";

// The input signals the counter reads: the four attack buttons, then the two sticks' axes.
constexpr int kFirstButton = 0, kButtons = 4;
constexpr int kLeftX = 4, kLeftY = 5, kRightX = 6, kRightY = 7;

// The rate limit of one player: 1 (not counted) when the input comes within 1/Limit seconds of the
// previous one and no counted input lies a full period back; a limit of 0 refuses every input.
int LimitRate(float Now, float& TimePressed, float& TimeOfLastSuccess, float Limit) {
    // Leaves before the division by Limit below, and without recording the time of the input.
    if (Limit == 0.0f) return 1;
    const float Gap = Now - TimePressed;
    int Result = 0;
    // The test for a positive gap avoids a division by zero; an input at the same clock time as
    // the previous one is counted. With a limit of 10 and all times at 0, inputs at 0.04 and 0.08
    // are refused and 0.12 is counted, being more than 0.1 after 0. That stores 0.08, the previous
    // input's time, so 0.16 is refused and 0.20 is counted.
    if (Gap > 0.0f && 1.0f / Gap >= Limit) {
        if (Now - TimeOfLastSuccess > 1.0f / Limit)
            TimeOfLastSuccess = TimePressed;
        else
            Result = 1;
    }
    // Refused inputs move this time too, so the gap runs from the previous input whether or not it
    // was counted.
    TimePressed = Now;
    return Result;
}

float Distance(const FVector2D& A, const FVector2D& B) {
    const float dx = A.x - B.x, dy = A.y - B.y;
    return std::sqrt(dx * dx + dy * dy);
}

// One frame of a player's sticks and buttons (a human's pad, else the AI controller's stick play):
// 1 when a button is down or either stick moved by at least the threshold since the last frame.
// The current positions become the past ones.
int ReadInput(AGamePawn* Pawn, bool bHuman, float Threshold, FVector2D& Left, FVector2D& Right, FVector2D& PastLeft,
              FVector2D& PastRight) {
    bool bButton = false;
    if (bHuman) {
        QOR_ASSERT(Pawn->InputHandler != nullptr, "pPawn->InputHandler", kFile, __LINE__);
        const UZQ_InputHandler* Input = Pawn->InputHandler;
        // The mask keeps the index within 0 to 3.
        const int32_t Pad = g_GameSettings.m_Current.controllerMap[Pawn->PlayerNumber & 3];
        // Pads of type 1 deliver values used as they are; for the others a reading of 64 becomes
        // 0.5. The threshold is compared with the scaled values.
        const float Scale = ContGetType(Pad) == 1 ? 1.0f : 1.0f / 128.0f;
        Left = FVector2D(float(Input->Signal(kLeftX)) * Scale, float(Input->Signal(kLeftY)) * Scale);
        Right = FVector2D(float(Input->Signal(kRightX)) * Scale, float(Input->Signal(kRightY)) * Scale);
        for (int b = kFirstButton; b < kFirstButton + kButtons && !bButton; ++b) bButton = Input->Signal(b) != 0;
    } else {
        QOR_ASSERT(Pawn->Controller != nullptr, "FALSE", kFile, __LINE__);
        const float Position = Pawn->Controller->GetShakeStickPosition(1.0f + Threshold);
        // Both sticks get the same point on the diagonal, so a change of 0.5 in the controller's
        // value is a distance of about 0.71 against the threshold.
        Left = Right = FVector2D(Position, Position);
    }
    // Only travel within a single frame matters. With a threshold of 0.5, a stick moving 0.3 per
    // frame never registers, however far it goes in total. A threshold of 0 makes every frame an
    // input, because a resting stick has distance 0.
    const bool bStick = Distance(Left, PastLeft) >= Threshold || Distance(Right, PastRight) >= Threshold;
    PastLeft = Left;
    PastRight = Right;
    return (bButton || bStick) ? 1 : 0;
}
}  // namespace

void GameBuffShakeStickInterface::InitShakeStick(AGamePawn* pPawn, float _fThreshold, int _iShakeCount,
                                                 int _bRenderStickOnly, TArray<FName>&, int _nShakePPSPBLimit,
                                                 int _nOpponentBaseShakeCount,
                                                 FGameShakeStickOpponentPPSPBTable _OpponentPPSPBLimit,
                                                 int _bIsCompetetive) {
    AGamePawn* Opponent = pPawn->TargetPawn;
    m_fThreshhold = _fThreshold;
    m_iShakeCount = _iShakeCount;
    m_bRenderStickOnly = _bRenderStickOnly;
    m_nShakePPSPBLimit = _nShakePPSPBLimit;
    m_nOpponentBaseShakeCount = _nOpponentBaseShakeCount;
    // Nobody to mash against: the game is played alone.
    m_bIsCompetetive = (_bIsCompetetive != 0 && Opponent != nullptr) ? 1 : 0;
    m_iCurrentShakeCount = m_iCurrentOpponentShakeCount = 0;
    m_bMiniGameComplete = 0;

    pPawn->BuffShakeStickMinigameStarted();
    if (m_bIsCompetetive) Opponent->BuffShakeStickMinigameStarted();

    ShakeStickWidget& Widget = HUD.Panel(pPawn->PlayerNumber).m_ShakeStickMeter;
    if (!_bRenderStickOnly) Widget.Deactivate();
    Widget.Activate(_bRenderStickOnly ? SSMR_StickOnly : SSMR_FullHUD);

    // The base count serves as the cap on the opponent's contribution: a shake count of 20 with a
    // base of 10 can grow to 30. A cap of 0 keeps the opponent from being ticked at all.
    m_nOpponentMaxGrow = m_nOpponentBaseShakeCount;
    const int h = Opponent != nullptr ? Opponent->GetHealthPercentage(EHealthPart_Body) : 100;
    const FGameShakeStickOpponentPPSPBTable& T = _OpponentPPSPBLimit;
    // Picks the band by rounding health down to tens: 75 uses n70 and 9 uses n00. The choice is
    // made once, so health lost during the game does not change the limit.
    m_fOpponentPPSPBLimit = h >= 90   ? T.n90
                            : h >= 80 ? T.n80
                            : h >= 70 ? T.n70
                            : h >= 60 ? T.n60
                            : h >= 50 ? T.n50
                            : h >= 40 ? T.n40
                            : h >= 30 ? T.n30
                            : h >= 20 ? T.n20
                            : h >= 10 ? T.n10
                                      : T.n00;

    m_fTimeTicked = m_fTimePressed = m_fTimeOfLastSuccess = 0.0f;
    m_fTimeOpponentPressed = m_fTimeOfLastOpponentSuccess = 0.0f;
    const FVector2D Zero(0.0f, 0.0f);
    // The past positions start at the centre, so a stick already pushed past the threshold
    // registers as an input on the first tick, though the rate limit may still refuse it.
    m_vCurrentLeftStickPos = m_vCurrentRightStickPos = m_vPastLeftStickPos = m_vPastRightStickPos = Zero;
    m_vCurrentOpponentLeftStickPos = m_vCurrentOpponentRightStickPos = Zero;
    m_vPastOpponentLeftStickPos = m_vPastOpponentRightStickPos = Zero;
    m_fSavePercent = 0.0f;
}

void GameBuffShakeStickInterface::TickShakeStick(float fDeltaTime, AGamePawn* pPawn) {
    // Advanced before the input is judged, because LimitPPS measures the gap up to this time.
    m_fTimeTicked += fDeltaTime;
    const bool bHuman = !(pPawn->bIsAIControlled && pPawn->Controller != nullptr);
    // LimitPPS is reached only on frames with an input. It records the time of each call, so
    // calling it on idle frames would make the next real input look too close to the previous one.
    if (ReadInput(pPawn, bHuman, m_fThreshhold, m_vCurrentLeftStickPos, m_vCurrentRightStickPos, m_vPastLeftStickPos,
                  m_vPastRightStickPos) &&
        LimitPPS() == 0)
        ++m_iCurrentShakeCount;

    if (!m_bRenderStickOnly) {
        // The meter never goes down, even when the opponent raises the target.
        const int Target = GetShakeCountToWin();
        // At 5 of 20 the meter shows 0.25. If the opponent lifts the target to 25, the fraction
        // falls to 0.2 and the meter holds until the seventh input gives 0.28. A target of 0 would
        // divide by zero, so it shows 0.
        const float Fraction = Target > 0 ? float(m_iCurrentShakeCount) / float(Target) : 0.0f;
        if (Fraction >= m_fSavePercent) {
            HUD.Panel(pPawn->PlayerNumber).m_ShakeStickMeter.m_MeterPercentage = Fraction;
            m_fSavePercent = Fraction;
        }
    }
    // Nothing in the ticks clears the flag again, so a target raised later does not take the
    // completion back. A target of 0 completes on the first tick.
    if (m_iCurrentShakeCount >= GetShakeCountToWin()) m_bMiniGameComplete = 1;
    // An opponent gone since the start plays no more.
    if (m_bIsCompetetive && m_nOpponentMaxGrow > 0 && pPawn->TargetPawn != nullptr)
        TickOpponentShakeStick(fDeltaTime, pPawn->TargetPawn);
}

void GameBuffShakeStickInterface::TickOpponentShakeStick(float fDeltaTime, AGamePawn* pPawn) {
    // The one clock runs on for the opponent, so a competitive game's clock runs at twice the frame time.
    m_fTimeTicked += fDeltaTime;
    const bool bHuman = pPawn->InputHandler != nullptr;
    if (ReadInput(pPawn, bHuman, m_fThreshhold, m_vCurrentOpponentLeftStickPos, m_vCurrentOpponentRightStickPos,
                  m_vPastOpponentLeftStickPos, m_vPastOpponentRightStickPos) &&
        LimitOpponentPPS(pPawn) == 0) {
        ++m_iCurrentOpponentShakeCount;
        // The progress goes to the panel of whoever the opponent is targeting. The division relies
        // on TickShakeStick calling this method only with a cap above 0.
        if (pPawn->TargetPawn != nullptr)
            HUD.Panel(pPawn->TargetPawn->PlayerNumber).m_ShakeStickMeter.m_OpponentMeterPercentage =
                float(m_iCurrentOpponentShakeCount) / float(m_nOpponentMaxGrow);
    }
}

// Not a pure getter: in competitive mode it also cuts the stored opponent count down to the cap.
// The sum is formed in 64 bits so that it cannot overflow before it is saturated.
int GameBuffShakeStickInterface::GetShakeCountToWin() {
    if (!m_bIsCompetetive) return m_iShakeCount;
    if (m_iCurrentOpponentShakeCount > m_nOpponentMaxGrow) m_iCurrentOpponentShakeCount = m_nOpponentMaxGrow;
    return SaturateShakeCount(int64_t(m_iShakeCount) + m_iCurrentOpponentShakeCount);
}

int GameBuffShakeStickInterface::LimitPPS() {
    return LimitRate(m_fTimeTicked, m_fTimePressed, m_fTimeOfLastSuccess, float(m_nShakePPSPBLimit));
}

// Shares the clock with LimitPPS but keeps its own two timestamps, so one wrestler's inputs do not
// use up the other's allowance.
int GameBuffShakeStickInterface::LimitOpponentPPS(AGamePawn*) {
    return LimitRate(m_fTimeTicked, m_fTimeOpponentPressed, m_fTimeOfLastOpponentSuccess, m_fOpponentPPSPBLimit);
}

void GameBuffShakeStickInterface::OnRemoveShakeStick(AGamePawn* pPawn) {
    ShakeStickWidget& Widget = HUD.Panel(pPawn->PlayerNumber).m_ShakeStickMeter;
    // A stick-only game leaves the widget to the full-HUD game that owns it.
    if (m_bRenderStickOnly && Widget.m_RenderType == SSMR_FullHUD) return;
    pPawn->HudData.bMGShakeStickActive = 0;
    pPawn->HudData.bDirty = 1;
    Widget.Deactivate();
    pPawn->BuffShakeStickMinigameEnded(m_bMiniGameComplete);
}

// The trigger is dropped silently when there is no pawn or it has no AnimFSM.
void SendMiniGameTrigger(AGamePawn* Pawn, const FName& Name) {
    if (Pawn != nullptr && Pawn->AnimFSM != nullptr) Pawn->AnimFSM->ProcessTriggerName(Name, -1.0f, nullptr);
}

// Body health of 25 gives a blend position of 0.75 between no ramp and the whole ramp. The result
// stays in 64 bits, so a caller that needs an int32 has to narrow it, for which SaturateShakeCount
// exists.
int64_t ShakeTargetForHealth(AGamePawn* Pawn, int32_t ShakeCount, int32_t RampFromHealth) {
    const float Health = float(Pawn->GetHealthPercentage(EHealthPart_Body)) / 100.0f;
    return int64_t(ShakeCount) + BuffTruncate(Cubic(0.0f, float(RampFromHealth), 1.0f - Health));
}
