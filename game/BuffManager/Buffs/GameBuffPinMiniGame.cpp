// The pin escape: the pinned wrestler mashes against the pinning wrestler while the count runs.
#include "engine/NGC/NGC_Debug.h"
#include "game/BuffManager/Buffs/GameBuffKindsLocal.h"
#include "game/BuffManager/GameBuffs.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GamePawn/GamePawn.h"
#include "game/HelpSystem/IngameMessageManager.h"

namespace {
// Runs a timed escape contest for a pinned wrestler. InitPin works out how many shakes the escape
// takes and sets up the shake stick, AddPin opens the count, TickPin feeds the stick and plays the
// count cues as the lifetime passes, and RemovePin clears up and rewards an escape. The stick's
// m_bMiniGameComplete flag is the verdict they share: TickPin ends the buff on it, and RemovePin
// reads it to tell an escape from another ending.
const char* const kPin = "GameBuffPinMiniGame";

// The combat type of a finisher, whose recent hit makes a pin harder to escape.
constexpr uint8_t kCombatTypeFinisher = 5;
// The match's win type of a pin.
constexpr unsigned char kWinTypePin = 1;
}  // namespace

FName GameBuffPinMiniGame::TriggerName_GameWon = BuffNameNone();

GameBuffPinMiniGame::GameBuffPinMiniGame(AGamePawn* _pPawn)
    : GameBuffKind(_pPawn),
      m_bCalled2CountSound(0),
      m_bCalled3CountSound(0),
      m_bGameWon(0),
      m_bShouldCallRopeBreak(0),
      m_bRopeBreakCalled(0),
      m_bSuccessEndsMatch(0),
      m_bDisplay3Count(0),
      PinMinigameLostTrigger(BuffNameNone()),
      PinRopeBreakTrigger(BuffNameNone()),
      PinMiniGameWonTrigger(BuffNameNone()) {
    // The name is shared by all instances and stays none until the first one is constructed.
    TriggerName_GameWon = FName("PinMiniGameWon");
    m_ShakeStick.m_asInputSignalNames.Empty();
}

int GameBuffPinMiniGame::InitPin(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kPin);
    // Leaving here, before the attempt counters are touched, keeps a refused pin from making later
    // ones harder.
    if (m_pPawn->BreakupInvalidPin() || HasWinnerBeenDeclared()) {
        Deactivate(0);
        return 0;
    }
    auto& R = static_cast<UGameBuffPinMiniGameParams&>(params);
    // The record holds one entry per momentum state 0 to 4; a state past them takes the last.
    const int32_t State = m_pPawn->CurrentMomentumState < 5 ? m_pPawn->CurrentMomentumState : 4;
    MomentumMod = R.MomentumMods[State];
    m_PinCount1 = R.PinCount1;
    m_PinCount2 = R.PinCount2;
    m_PinCount3 = R.PinCount3;
    m_KickOut = R.KickOut;
    m_MatchOver = R.MatchOver;
    m_RopeBreak = R.RopeBreak;
    m_bSuccessEndsMatch = R.bSuccessEndsMatch != 0;
    m_bDisplay3Count = R.bDisplay3Count != 0;
    PinMinigameLostTrigger = R.PinMinigameLostTrigger;
    PinRopeBreakTrigger = R.PinRopeBreakTrigger;
    PinMiniGameWonTrigger = R.PinMiniGameWonTrigger;

    // The shakes to escape: more for a wrestler low on health, just hit by a finisher, or pinned
    // often by the same opponent.
    int64_t Target = ShakeTargetForHealth(m_pPawn, R.ShakeStick.nShakeCount, R.nExtraShakesRampFromHealth);
    if (m_pPawn->StatTracker != nullptr &&
        m_pPawn->StatTracker->CombatTypeTakenDeltaTime(kCombatTypeFinisher, R.fSecondsAfterFinisherToCountExtraShakes))
        Target += R.nExtraShakesFromFinisher;
    // Without a pinning opponent there are no attempts to count.
    if (AGamePawn* Pinner = m_pPawn->TargetPawn) {
        // The counter still holds the earlier pins only, as it goes up at the end of this block:
        // with 3 extra shakes per attempt, a counter of 0 adds nothing and a counter of 2 adds 6.
        Target += int64_t(R.nExtraShakesPerAttempt) * Pinner->nPinAttempsOn;
        if (m_pPawn->GetHealthPercentage(EHealthPart_Body) <= 10) {
            // Unlike the plain counter, this one is raised before it is used, so the first pin at
            // 10 percent body health or less already adds one full share.
            Pinner->nPinAttempsOnCrit = SaturateShakeCount(int64_t(Pinner->nPinAttempsOnCrit) + 1);
            Target += int64_t(R.nExtraShakesPerAttemptWhileCrit) * Pinner->nPinAttempsOnCrit;
        }
        Pinner->nPinAttempsOn = SaturateShakeCount(int64_t(Pinner->nPinAttempsOn) + 1);
    }
    // The target is summed in 64 bits and goes through SaturateShakeCount only here, once all the
    // extras are in.
    m_ShakeStick.InitShakeStick(m_pPawn, R.ShakeStick.fThreshhold, SaturateShakeCount(Target), 0, R.ShakeStick.InputSignalNames,
                                R.ShakeStick.nShakePPSPBLimit, R.ShakeStick.nOpponentBaseShakeCount,
                                R.ShakeStick.nOpponentPPSPBLimit, 1);

    m_bTimeBased = true;
    // These flags make each cue fire once, so a buff that is initialised again would skip its cues
    // if they were left set.
    m_bCalled2CountSound = m_bCalled3CountSound = m_bGameWon = m_bShouldCallRopeBreak = m_bRopeBreakCalled = 0;

    HelpSetFlag(m_pPawn->PlayerNumber, EGMNF_SeenOpponentPinHelp, 1);
    HelpStartTimer(m_pPawn->PlayerNumber, EGTT_PinnedTimer);
    return 1;
}

void GameBuffPinMiniGame::AddPin() {
    GameActiveBuff::OnAdd();
    PlayBuffSoundEvent(m_pPawn, m_PinCount1);
    DEBUG_PRINT("Setting AttemptedKiller pointer.");
    m_pPawn->pAttemptedKiller = m_pPawn->OwningPuppetMaster;
    if (m_bDisplay3Count) HUD.ActivatePinCount(m_pPawn->PlayerNumber, m_fLifeTime);
    if (!m_bSuccessEndsMatch) m_pPawn->bSubmissionVictim = 1;
    // The ropes are checked once, as the pin starts; TickPin only waits out the delay before
    // acting on the answer.
    m_bShouldCallRopeBreak = UGamePinRopeBreakInterface::CheckRopeBreak(m_pPawn) != 0;
}

void GameBuffPinMiniGame::TickPin(float fDeltaTime) {
    TickLifetime(fDeltaTime);
    // No input counts once the third count has been called.
    if (!m_bCalled3CountSound) m_ShakeStick.TickShakeStick(fDeltaTime, m_pPawn);

    const float L = m_fLifeTime;
    // With a lifetime of 3, the second count comes after 1.5, the third after 2.85 and the end of
    // the count after 2.95.
    if (!m_bCalled2CountSound && m_fElapsedTime > L * 0.5f) {
        m_bCalled2CountSound = 1;
        PlayBuffSoundEvent(m_pPawn, m_PinCount2);
    }
    if (!m_bCalled3CountSound && m_fElapsedTime > L * 19.0f / 20.0f) {
        m_bCalled3CountSound = 1;
        PlayBuffSoundEvent(m_pPawn, m_PinCount3);
    }
    if (!m_bGameWon && m_fElapsedTime > L * 59.0f / 60.0f) {
        // The count has run out; the buff lives another half lifetime for what follows.
        m_bGameWon = 1;
        // Both count flags and m_bGameWon are set by now, so moving the clock back does not replay
        // the cues or run this block again.
        m_fElapsedTime = L * 0.5f;
        if (!m_ShakeStick.m_bMiniGameComplete) {
            m_ShakeStick.OnRemoveShakeStick(m_pPawn);
            PlayBuffSoundEvent(m_pPawn, m_MatchOver);
            if (m_bSuccessEndsMatch) m_pPawn->AttemptToKillMe(kWinTypePin);
        }
        SendMiniGameTrigger(m_pPawn, PinMinigameLostTrigger);
        SendMiniGameTrigger(m_pPawn->OwningPuppetMaster, PinMinigameLostTrigger);
    }

    // The escape is tested before the rope break, so it wins when both fall in the same update.
    if (m_ShakeStick.m_bMiniGameComplete) {
        Deactivate(1);
    } else if (m_bShouldCallRopeBreak && !m_bRopeBreakCalled && m_fElapsedTime >= s_fRopeBreakDelayTime) {
        m_bRopeBreakCalled = 1;
        SendMiniGameTrigger(m_pPawn, PinRopeBreakTrigger);
        SendMiniGameTrigger(m_pPawn->OwningPuppetMaster, PinRopeBreakTrigger);
        PlayBuffSoundEvent(m_pPawn, m_RopeBreak);
        Deactivate(1);
    }
}

void GameBuffPinMiniGame::RemovePin() {
    if (m_bDisplay3Count) HUD.DeactivatePinCount(m_pPawn->PlayerNumber);
    // Health and the kick-out sound are given for a completed stick only, whatever ended the buff.
    if (m_ShakeStick.m_bMiniGameComplete) {
        SendMiniGameTrigger(m_pPawn, PinMiniGameWonTrigger);
        m_pPawn->AddHealth(0, MomentumMod.HealthGain);
        PlayBuffSoundEvent(m_pPawn, m_KickOut);
    }
    m_ShakeStick.OnRemoveShakeStick(m_pPawn);
    // The condition mirrors the one in AddPin, so a pin that can end the match never touches this
    // flag.
    if (!m_bSuccessEndsMatch) m_pPawn->bSubmissionVictim = 0;
    GameActiveBuff::OnRemove();
}

void GameBuffPinMiniGame::ReceivePin(unsigned char Event, void* Data) {
    CountHit(Event, Data);
    if (Event == BuffEvent_PIN_SUCCEEDED) {
        // This is the shared static trigger; the record's own PinMiniGameWonTrigger is sent from
        // RemovePin.
        SendMiniGameTrigger(m_pPawn, TriggerName_GameWon);
        Deactivate(1);
    } else if (Event == BuffEvent_PUPPET_BREAKUP) {
        Deactivate(1);
    }
}
