// The Crosswire game: one round of the bouncing bar per run; hits fill the wrestler's meter, and a full
// meter tells his state machine he has won the prize.
#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/BuffManager/Buffs/GameBuffKindsLocal.h"
#include "game/BuffManager/GameBuffs.h"
#include "game/GamePawn/GamePawn.h"

namespace {
const char* const kCrosswire = "GameBuffCrosswireMiniGame";

// The Crosswire trigger's channel for a full meter.
constexpr uint8_t kCrosswireMeterChannel = 26;
}  // namespace

FName GameBuffCrosswireMiniGame::TriggerName_GameWon = BuffNameNone();
FName GameBuffCrosswireMiniGame::TriggerName_GameLost = BuffNameNone();

// The two names are static but assigned by the constructor, so until the first Crosswire buff is
// built they hold the none name. Later constructions assign the same values again.
GameBuffCrosswireMiniGame::GameBuffCrosswireMiniGame(AGamePawn* _pPawn) : GameBuffKind(_pPawn) {
    TriggerName_GameWon = FName("CrosswireMiniGameWon");
    TriggerName_GameLost = FName("CrosswireMiniGameLost");
}

int GameBuffCrosswireMiniGame::InitCrosswire(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kCrosswire);
    auto& R = static_cast<UGameBuffCrosswireMiniGameParams&>(params);
    // The bar's one hit zone is the record's zone size, whatever the opponent's health.
    m_afSuccessZoneLength.Reset();
    // Placement new into an engine array appends one element. Because of the Reset above, a buff
    // that is initialised again still holds one zone instead of gaining one per Init.
    new (m_afSuccessZoneLength) float(R.fSuccessZoneLength);
    m_BouncingBall.InitBouncingBar(m_pPawn, &m_afSuccessZoneLength, R.fBarTimeLength, R.fWaitToStartTime,
                                   R.iNumberOfCycles);
    m_fSuccessRewardPercentage = R.fSuccessRewardPercentage;
    m_fBouncingBarSpeedMultiplier = R.fBouncingBarSpeedMultiplier;
    m_bTimeBased = true;
    // True means there is no result waiting to be sent. TickCrosswire clears it once it sees the
    // bar in progress, so a status left from before the round starts sends nothing.
    m_bTriggerSent = true;
    return 1;
}

// Works from the stored base time, not the current one, so repeated calls do not compound. With a
// base of 2 s, a multiplier of 3 and the meter at 50, the formula gives 2 * (2 / (2 + 0.5 * 4)) =
// 1 s.
void GameBuffCrosswireMiniGame::SetBounceSpeedFromMeter() {
    m_BouncingBall.m_fCurrentBarTime = BouncingBarTimeFromMeter(m_fStoredBaseTimeLength, m_fBouncingBarSpeedMultiplier,
                                                                m_pPawn->CrosswireCompletionPercentage);
}

void GameBuffCrosswireMiniGame::AddCrosswire() {
    GameActiveBuff::OnAdd();
    // The base time has to be saved before the next call overwrites m_fCurrentBarTime with the
    // meter's swing time.
    m_fStoredBaseTimeLength = m_BouncingBall.m_fCurrentBarTime;
    SetBounceSpeedFromMeter();
}

void GameBuffCrosswireMiniGame::TickCrosswire(float fDeltaTime) {
    TickLifetime(fDeltaTime);
    m_BouncingBall.TickBouncingBar(fDeltaTime, m_pPawn);
    // The tick goes on after this, so a result that has not been sent yet is still reported below.
    if (m_BouncingBall.m_bComplete) Deactivate(1);
    const GameBuffBouncingBarStatus Status = m_BouncingBall.GetMiniGameStatus();
    if (!m_bTriggerSent) {
        if (Status == GameBuffBOUNCINGBARSTATUS_SUCCESS) {
            SendMiniGameTrigger(m_pPawn, TriggerName_GameWon);
            // The sum is not clamped here: a meter at 80 with a reward of 25 becomes 105, which is
            // why the test below is "at least 100".
            m_pPawn->CrosswireCompletionPercentage += m_fSuccessRewardPercentage;
            m_bTriggerSent = true;
            if (m_pPawn->CrosswireCompletionPercentage >= 100.0f) {
                UZQ_AnimFSMTrigger Won;
                Won.nTriggerType = kCrosswireMeterChannel;
                // Without a state machine only the trigger is skipped; the sound and the end of
                // the buff still follow.
                if (m_pPawn->AnimFSM != nullptr) m_pPawn->AnimFSM->ProcessTrigger(&Won, 0.0f, m_pPawn);
                PlayBuffSoundEvent(m_pPawn, m_CrosswireSound);
                Deactivate(1);
                Won.CleanUp();
            }
        } else if (Status == GameBuffBOUNCINGBARSTATUS_MISSED || Status == GameBuffBOUNCINGBARSTATUS_FAILURE ||
                   Status == GameBuffBOUNCINGBARSTATUS_TIMEOUT) {
            SendMiniGameTrigger(m_pPawn, TriggerName_GameLost);
            m_bTriggerSent = true;
        }
    }
    // Arms the next report. The swing time is recalculated here, at the start of a round, so a
    // reward from the round before changes the speed of this one.
    if (m_bTriggerSent && m_BouncingBall.GetMiniGameStatus() == GameBuffBOUNCINGBARSTATUS_INPROGRESS) {
        SetBounceSpeedFromMeter();
        m_bTriggerSent = false;
    }
}

void GameBuffCrosswireMiniGame::RemoveCrosswire() {
    m_BouncingBall.OnRemoveBouncingBar(m_pPawn);
    GameActiveBuff::OnRemove();
}

// Sends no trigger itself; TickCrosswire reports results from the bar's status.
void GameBuffCrosswireMiniGame::ReceiveCrosswire(unsigned char Event, void* Data) {
    CountHit(Event, Data);
    if (Event == BuffEvent_RESET_MINI_GAME)
        m_BouncingBall.ResetMiniGame();
    else if (Event == BuffEvent_END_CROSSWIRE_MINIGAME || Event == BuffEvent_TOOK_HIT)
        m_BouncingBall.ForceFail();
}
