// The bouncing-bar timing game.
#include "game/BuffManager/Interfaces/GameBuffBouncingBarInterface.h"

#include <cmath>

#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/Wii_Cont.h"
#include "game/AI/Src/GameAIController.h"
#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"
#include "game/ZQ_Input/input.h"

namespace {
const char* const kFile = "GameBuffBouncingBarInterface";
constexpr float kTwoPi = 6.28318530717958647692f;
}  // namespace

// The time becomes a phase, one whole phase per swing, and a cosine turns the phase into a
// position. With a length of 2.0 and a start of 0, time 0.5 gives phase 0.25 and position 0.5,
// time 1.0 gives position 1.0, and time 2.0 is back at 0. The indicator therefore crosses the
// middle twice per swing, at its fastest, and slows towards both ends.
float GameBuffBouncingBallInterface::GetBarPosition(float fBarTime) {
    const float Length = GetBarTimeLength();
    // A swing of no length never moves the indicator off its start.
    float Phase = (Length > 0.0f ? fBarTime / Length : 0.0f) + 0.5f * m_fBarStartPosition;
    if (Phase > 1.0f) Phase -= 1.0f;
    return (1.0f - std::cos(kTwoPi * Phase)) / 2.0f;
}

float GameBuffBouncingBallInterface::GetHitZonePct(AGamePawn* pPawn) {
    const int32_t Count = m_pSuccessZoneLength != nullptr ? m_pSuccessZoneLength->Num() : 0;
    int32_t Index = 0;
    if (pPawn != nullptr) {
        AGamePawn* pOpponentPawn =
            static_cast<AGamePawn*>(pPawn->GetOpponentFromTargetEnum(ETargetSelector_NearestOpponent));
        QOR_ASSERT(pOpponentPawn != nullptr, "pOpponentPawn", kFile, __LINE__);
        const float Health = float(pOpponentPawn->GetHealthPercentage(EHealthPart_Body)) / 100.0f;
        // Rounds the health to the nearest entry, so the first entry belongs to an opponent
        // without health and the last to one at full health. With 5 entries and 60 percent, 0.5 +
        // 0.6 * 4 is 2.9, which gives index 2.
        Index = int32_t(std::floor(0.5f + Health * float(Count - 1)));
    }
    // No list is a zone nothing hits; a health outside 0 to 100 percent takes the nearer end.
    if (Count == 0) return 0.0f;
    if (Index < 0) Index = 0;
    if (Index > Count - 1) Index = Count - 1;
    return (*m_pSuccessZoneLength)(Index);
}

void GameBuffBouncingBallInterface::InitBouncingBar(AGamePawn* pPawn, TArrayNoInit<float>* p_fSuccessZoneLengths,
                                                    float _fBarTimeLength, float _fWaitToStartTime,
                                                    int _iNumberOfCycles) {
    m_pSuccessZoneLength = p_fSuccessZoneLengths;
    if (m_pSuccessZoneLength != nullptr)
        for (int32_t i = 0; i < m_pSuccessZoneLength->Num(); ++i) DEBUG_PRINT("%f\n", double((*m_pSuccessZoneLength)(i)));
    DEBUG_PRINT("\n");

    m_fBarTimeLength = _fBarTimeLength;
    m_fWaitToStartTime = _fWaitToStartTime;
    m_iNumberOfCycles = _iNumberOfCycles;
    m_fCurrentBarTime = 0.0f;
    m_fBarStartPosition = 0.0f;
    m_bComplete = false;
    // Kept because ForceFail, SetCompletionPct and PlayIntroAnimation get no pawn and still have
    // to find the right HUD panel.
    m_PlayerNumber = pPawn->PlayerNumber;

    pPawn->BuffBouncingBarMinigameStartedLean(this);

    BouncingBarWidget& Bar = HUD.Panel(m_PlayerNumber).m_BouncingBar;
    Bar.SetIndicatorPosition(GetBarPosition(m_fCurrentBarTime));
    Bar.SetHitzonePct(GetHitZonePct(pPawn));
    // Has to follow the assignment of m_iNumberOfCycles, which it copies into the running cycle
    // counter. It leaves m_bComplete alone, so that flag is cleared separately above.
    ResetMiniGame();
    PlayIntroAnimation(FLinearColor::White);
}

// A pawn flagged as AI but without a controller falls through to the pad path. There the kind of
// pad picks which signal counts as the press, and a pad of any other type yields 0, so its game
// can only run into the time-out.
float GameBuffBouncingBallInterface::PressValue(AGamePawn* pPawn) const {
    if (pPawn->bIsAIControlled && pPawn->Controller != nullptr)
        return pPawn->Controller->BouncingBarButtonPressed ? 1.0f : 0.0f;
    QOR_ASSERT(pPawn->InputHandler != nullptr, "pPawn->InputHandler", kFile, __LINE__);
    const int32_t Player = pPawn->PlayerNumber;
    if (Player < 0 || Player >= GAME_SETTINGS_SLOTS) return 0.0f;
    const int32_t Pad = g_GameSettings.m_Current.controllerMap[Player];
    if (ContGetGCAvailable(Pad)) return float(pPawn->InputHandler->Signal(EButton_PUNCH));
    const int Type = ContGetType(Pad);
    if (Type == 2) return float(pPawn->InputHandler->Signal(EButton_ACTION));
    if (Type == 1) return float(pPawn->InputHandler->Signal(EButton_PUNCH));
    return 0.0f;
}

void GameBuffBouncingBallInterface::TickBouncingBar(float fDeltaTime, AGamePawn* pPawn) {
    BouncingBarWidget& Bar = HUD.Panel(m_PlayerNumber).m_BouncingBar;
    // During the wait only the widget advances: presses are not read and the swing clock stands
    // still. A wait of 0 starts the swing on the first tick.
    if (m_fWaitToStartTime > m_fWaitTimeElapsed) {
        Bar.Tick(fDeltaTime);
        m_fWaitTimeElapsed += fDeltaTime;
        return;
    }

    const float Press = PressValue(pPawn);
    // m_MiniGameStatus stays in progress while the closing animation of a queued result plays, so
    // this block still runs then. The queued status tells the two situations apart.
    if (m_MiniGameStatus == GameBuffBOUNCINGBARSTATUS_INPROGRESS) {
        const float Zone = GetHitZonePct(pPawn);
        const float Half = Zone * 0.5f;
        const float Position = GetBarPosition(m_fCurrentBarTime);
        if (Press > 0.0f) {
            // Both edges count as hits. A zone of 0.3 accepts positions from 0.35 to 0.65, while a
            // zone under 0.01 misses even at exactly 0.5.
            if (Zone >= 0.01f && 0.5f - Half <= Position && Position <= 0.5f + Half) {
                m_QueuedMiniGameStatus = GameBuffBOUNCINGBARSTATUS_SUCCESS;
                Bar.PlayOutroAnimation(1, Position);
            } else {
                m_QueuedMiniGameStatus = GameBuffBOUNCINGBARSTATUS_MISSED;
                Bar.PlayOutroAnimation(0, Position);
            }
            Bar.SetIndicatorPosition(Position);
            return;
        }
        // Once a result is queued the clock stops, which holds the indicator still while the bar
        // closes.
        if (m_QueuedMiniGameStatus == GameBuffBOUNCINGBARSTATUS_INPROGRESS) {
            m_fCurrentBarTime += fDeltaTime;
            // Drawn three frame times ahead of the clock that presses are judged by, about 0.05
            // seconds at 60 frames per second. A press moves the indicator back to the judged
            // position.
            Bar.SetIndicatorPosition(GetBarPosition(m_fCurrentBarTime + 3.0f * fDeltaTime));
        }
        if (m_fCurrentBarTime > GetBarTimeLength()) {
            // With 4 cycles, three swings restart and the end of the fourth is the time-out.
            --m_iCurrentNumberOfCycles;
            if (m_iCurrentNumberOfCycles <= 0) {
                // Back to zero so that the length test above does not fire again on the following
                // frames, when the stopped clock would otherwise remain past the end.
                m_fCurrentBarTime = 0.0f;
                m_QueuedMiniGameStatus = GameBuffBOUNCINGBARSTATUS_TIMEOUT;
                Bar.PlayOutroAnimation(0, Position);
            } else {
                ResetMiniGameCycle();
            }
        }
    }

    Bar.Tick(fDeltaTime);
    if (Bar.m_bOutroComplete) {
        m_MiniGameStatus = m_QueuedMiniGameStatus;
        m_bComplete = true;
    }
}

void GameBuffBouncingBallInterface::SetCompletionPct(float pct) { HUD.Panel(m_PlayerNumber).m_BouncingBar.SetBarFillPct(pct); }

// Also restarts the wait, so each new round begins with the full m_fWaitToStartTime again.
void GameBuffBouncingBallInterface::ResetMiniGame() {
    m_fCurrentBarTime = 0.0f;
    m_fWaitTimeElapsed = 0.0f;
    m_MiniGameStatus = GameBuffBOUNCINGBARSTATUS_INPROGRESS;
    m_QueuedMiniGameStatus = GameBuffBOUNCINGBARSTATUS_INPROGRESS;
    m_iCurrentNumberOfCycles = m_iNumberOfCycles;
}

void GameBuffBouncingBallInterface::ResetMiniGameCycle() {
    m_fCurrentBarTime = 0.0f;
    m_bPlayedSound = false;
}

// Both statuses are set because TickBouncingBar copies the queued one over the published one when
// the animation ends; a queued status left in progress would undo the failure. m_bComplete still
// waits for that moment.
void GameBuffBouncingBallInterface::ForceFail() {
    HUD.Panel(m_PlayerNumber).m_BouncingBar.PlayOutroAnimation(0, -1.0f);
    m_MiniGameStatus = GameBuffBOUNCINGBARSTATUS_FAILURE;
    m_QueuedMiniGameStatus = GameBuffBOUNCINGBARSTATUS_FAILURE;
}

void GameBuffBouncingBallInterface::PlayIntroAnimation(FLinearColor) {
    HUD.Panel(m_PlayerNumber).m_BouncingBar.PlayIntroAnimation();
}

// Counterpart of InitBouncingBar: the pawn is told that the game ended, and its HUD data and the
// widget return to idle.
void GameBuffBouncingBallInterface::OnRemoveBouncingBar(AGamePawn* pPawn) {
    pPawn->HudData.bMGBouncingBarActive = 0;
    pPawn->HudData.MGAmountComplete = 0;
    pPawn->HudData.bMGBouncingBarReset = 1;
    pPawn->HudData.bDirty = 1;
    pPawn->BuffBouncingBarMinigameEndedLean();
    HUD.Panel(pPawn->PlayerNumber).m_BouncingBar.Reset();
}
