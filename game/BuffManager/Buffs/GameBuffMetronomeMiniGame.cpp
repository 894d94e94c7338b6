// The metronome game: one round of the bouncing bar per run; hits fill the wrestler's meter, a full
// meter completes a stage, the last stage wins the match as a steel-cage win.
#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsMatch.h"
#include "game/BuffManager/Buffs/GameBuffKindsLocal.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/HelpSystem/IngameMessageManager.h"

namespace {
const char* const kMetronome = "GameBuffMetronomeMiniGame";

// The metronome trigger's channel for a finished game.
constexpr uint8_t kMetronomeCompletedChannel = 43;

// A record's trigger: its trigger object's name when it has one, else the name.
FName TriggerOf(UZQ_AnimFSMTrigger* Object, const FName& Name) { return Object != nullptr ? Object->InternalName : Name; }
}  // namespace

// The two result names start as the none name and get their text in the constructor; every
// instance shares them.
FName GameBuffMetronomeMiniGame::FName_MetronomeMiniGameLost = BuffNameNone();
FName GameBuffMetronomeMiniGame::FName_MetronomeMiniGameWon = BuffNameNone();

// Each construction assigns the shared names again with the same text, so InitMetronome finds them
// set when it copies them into the instance.
GameBuffMetronomeMiniGame::GameBuffMetronomeMiniGame(AGamePawn* _pPawn) : GameBuffKind(_pPawn) {
    FName_MetronomeMiniGameLost = FName("MetronomeMiniGameLost");
    FName_MetronomeMiniGameWon = FName("MetronomeMiniGameWon");
}

// Returns 1 when the record can be played and 0 at the first fault. It reads m_nNumberOfStages, so
// the caller must set that from the record's list first. It also has a side effect: the
// game-completed trigger is resolved and stored here, not in InitMetronome.
int GameBuffMetronomeMiniGame::ValidateParams(UGameBuffMetronomeMiniGameParams* inParams) {
    if (m_nNumberOfStages < 1) {
        DEBUG_PRINT("GameBuffMetronomeMiniGame: No Stages. Please Add at least one Stage");
        return 0;
    }
    m_FMiniGameCompletedTrigger =
        TriggerOf(inParams->MetronomeGameCompletedTriggerObj, inParams->MetronomeGameCompletedTriggerName);
    // Index 0 is the none name: neither the trigger object nor the name gave a usable trigger.
    if (m_FMiniGameCompletedTrigger.Index == 0) {
        DEBUG_PRINT(
            "GameBuffMetronomeMiniGame: MetronomeGameCompletedTriggerObj and MetronomeGameCompletedTriggerName not set. "
            "Deactivating Metronome Mini Game Buff");
        return 0;
    }
    // Every stage is checked, not just the pawn's current one, so a bad later stage turns the buff
    // down at the start instead of partway through the game.
    for (int32_t i = 0; i < m_nNumberOfStages; ++i) {
        const UGameBuffMetronomeMiniGameStageParams* S = inParams->Stage(i);
        // A stage needs at least one hit zone: the bar's zone comes from the list.
        if (S == nullptr || S->fSuccessZoneLength.Num() == 0) return 0;
        for (int32_t z = 0; z < S->fSuccessZoneLength.Num(); ++z)
            if (S->fSuccessZoneLength(z) <= 0.0f) return 0;
        if (S->fBarTimeLength <= 0.0f || S->fWaitToStartTime < 0.0f || S->iNumberOfCycles <= 0 ||
            S->fSuccessRewardPercentage <= 0.0f || S->fBouncingBarSpeedMultiplier <= 0.0f)
            return 0;
        if (TriggerOf(S->StageCompletedTriggerObj, S->StageCompletedTriggerName).Index == 0) {
            DEBUG_PRINT(
                "GameBuffMetronomeMiniGame: StageCompletedTriggerObj and StageCompletedTriggerName not set in element %i. "
                "Deactivating Metronome Mini Game Buff",
                int(i));
            return 0;
        }
    }
    return 1;
}

// Takes the settings of the pawn's current stage from the record, along with the completion data
// of all stages. Returns 0 after deactivating the buff when the record is refused; nothing below
// that point is then set.
int GameBuffMetronomeMiniGame::InitMetronome(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kMetronome);
    auto& R = static_cast<UGameBuffMetronomeMiniGameParams&>(params);
    // Must come before ValidateParams, which uses this count for its empty check and its loop.
    m_nNumberOfStages = R.Stage.Num();
    if (!ValidateParams(&R)) {
        DEBUG_PRINT("GameBuffMetronomeMiniGame: Error found within setup of buff params. Deactivating Metronome Mini Game Buff");
        ForceInactive();
        Deactivate(0);
        return 0;
    }
    // A stage beyond the record's list stops the game in the list's index check.
    UGameBuffMetronomeMiniGameStageParams* S = R.Stage(m_pPawn->m_nCurrentMetronomeStage);
    m_fBarTimeLength = S->fBarTimeLength;
    m_fWaitToStartTime = S->fWaitToStartTime;
    m_iNumberOfCycles = S->iNumberOfCycles;
    m_fSuccessRewardPercentage = S->fSuccessRewardPercentage;
    m_fBouncingBarSpeedMultiplier = S->fBouncingBarSpeedMultiplier;
    m_sSceneEvent_Start = R.MetronomeSceneEvent_Start;
    m_sSceneEvent_BuildOff = R.MetronomeSceneEvent_BuildOff;
    m_sSceneEvent_Fail = R.MetronomeSceneEvent_Fail;
    m_sSceneEvent_Success = R.MetronomeSceneEvent_Success;

    m_BouncingBall.InitBouncingBar(m_pPawn, &S->fSuccessZoneLength, m_fBarTimeLength, m_fWaitToStartTime,
                                   m_iNumberOfCycles);
    m_bTimeBased = true;
    m_bTriggerSent = 0;
    m_FTriggerNameLost = FName_MetronomeMiniGameLost;
    m_FTriggerNameWon = FName_MetronomeMiniGameWon;

    // Keeps each stage's trigger and kill flag in the buff, so TickMetronome can finish a stage
    // without going back to the record.
    m_tStages.Reset();
    m_tStages.AddZeroed(m_nNumberOfStages, sizeof(tStageInfo));
    for (int32_t i = 0; i < m_nNumberOfStages; ++i) {
        const UGameBuffMetronomeMiniGameStageParams* Stage = R.Stage(i);
        m_tStages(i).StageCompletedTrigger = TriggerOf(Stage->StageCompletedTriggerObj, Stage->StageCompletedTriggerName);
        m_tStages(i).bKillBuffOnStageCompletion = Stage->bKillBuffOnStageCompletion;
    }
    SetBounceSpeedFromMeter();
    return 1;
}

// Clamps to 0..100 and hands the bar a fraction: 40 becomes 0.4, and 120 becomes 1.0. Only the bar
// is told; the pawn's own percentage stays as it is.
void GameBuffMetronomeMiniGame::SetMeterPercentage(float percent) {
    if (percent < 0.0f) percent = 0.0f;
    if (percent > 100.0f) percent = 100.0f;
    m_BouncingBall.SetCompletionPct(percent / 100.0f);
}

// Shortens the bar's time as the meter fills, by scaling its speed linearly from 1 up to the
// multiplier. With a base of 2.0, a multiplier of 2.0 and a meter of 50, r is 2.0 and the
// denominator 3.0, giving about 1.33; a full meter gives 1.0, the base divided by the multiplier.
float BouncingBarTimeFromMeter(float fBaseTime, float fSpeedMultiplier, float fMeterPercent) {
    const float b = fBaseTime;
    const float m = fMeterPercent / 100.0f;
    const float r = fSpeedMultiplier * b - b;
    const float Denominator = b + m * r;
    if (b == 0.0f || m == 0.0f || r == 0.0f || Denominator == 0.0f) return 0.0f;
    return b * (b / Denominator);
}

void GameBuffMetronomeMiniGame::SetBounceSpeedFromMeter() {
    m_BouncingBall.m_fCurrentBarTime = BouncingBarTimeFromMeter(m_fStoredBaseTimeLength, m_fBouncingBarSpeedMultiplier,
                                                                m_pPawn->MetronomeCompletionPercentage);
}

void GameBuffMetronomeMiniGame::AddMetronome() {
    GameActiveBuff::OnAdd();
    SetMeterPercentage(m_pPawn->MetronomeCompletionPercentage);
    m_fStoredBaseTimeLength = m_BouncingBall.m_fCurrentBarTime;
    ZQ_UtilitySendZQ_AnimScriptEvent(m_sSceneEvent_Start, nullptr);
    SetBounceSpeedFromMeter();
}

void GameBuffMetronomeMiniGame::TickMetronome(float fDeltaTime) {
    TickLifetime(fDeltaTime);
    // Does not return: the round's result still has to be read and reported below in this same
    // tick.
    if (m_BouncingBall.m_bComplete) Deactivate(1);
    const GameBuffBouncingBarStatus Status = m_BouncingBall.GetMiniGameStatus();
    // Latch that makes each result count once. While it is set, a status that stays on success
    // would otherwise add the reward every tick; it clears only when the bar is in progress again.
    if (m_bTriggerSent) {
        if (Status == GameBuffBOUNCINGBARSTATUS_INPROGRESS) m_bTriggerSent = 0;
        return;
    }
    // References into the pawn, so meter and stage progress outlive this buff and the next run
    // carries on from them.
    float& P = m_pPawn->MetronomeCompletionPercentage;
    int32_t& S = m_pPawn->m_nCurrentMetronomeStage;
    if (Status == GameBuffBOUNCINGBARSTATUS_SUCCESS) {
        P += m_fSuccessRewardPercentage;
        SetMeterPercentage(P);
        ZQ_UtilitySendZQ_AnimScriptEvent(m_sSceneEvent_Success, nullptr);
        // With a reward of 40 the meter goes 40, 80, 120: the first two hits send the won trigger,
        // the third completes the stage.
        if (P < 100.0f) {
            SendMiniGameTrigger(m_pPawn, m_FTriggerNameWon);
            m_bTriggerSent = 1;
            return;
        }
        // Whatever went past 100 is dropped, so the next stage starts from an empty meter.
        P = 0.0f;
        S += 1;
        SetMeterPercentage(0.0f);
        // The stage index counts from zero and has already moved on: with three stages, finishing
        // index 2 makes it 3 and wins the game. Meter and stage then go back to zero for a later
        // game.
        if (S >= m_nNumberOfStages) {
            P = 0.0f;
            S = 0;
            SetMeterPercentage(0.0f);
            UZQ_AnimFSMMetronomeTrigger Completed;
            Completed.nTriggerType = kMetronomeCompletedChannel;
            if (m_pPawn->AnimFSM != nullptr) m_pPawn->AnimFSM->ProcessTrigger(&Completed, 0.0f, m_pPawn);
            SendMiniGameTrigger(m_pPawn, m_FMiniGameCompletedTrigger);
            UGameMatchManager::Singleton()->AttemptKill(m_pPawn, EMatchWinTypes_SteelCage);
            Deactivate(1);
            m_bTriggerSent = 1;
            Completed.CleanUp();
        } else {
            // S already points at the next stage, so the one just finished is S - 1.
            const tStageInfo& Done = m_tStages(S - 1);
            SendMiniGameTrigger(m_pPawn, Done.StageCompletedTrigger);
            if (Done.bKillBuffOnStageCompletion) Deactivate(1);
            m_bTriggerSent = 1;
        }
        return;
    }
    const bool Lost = Status == GameBuffBOUNCINGBARSTATUS_MISSED || Status == GameBuffBOUNCINGBARSTATUS_FAILURE ||
                      Status == GameBuffBOUNCINGBARSTATUS_TIMEOUT;
    // A lost status counts only once the bar is complete; until then control falls through and the
    // bar keeps ticking.
    if (Lost && m_BouncingBall.m_bComplete) {
        SendMiniGameTrigger(m_pPawn, m_FTriggerNameLost);
        m_bTriggerSent = 1;
        // The fail scene event is for a miss only, while the lost trigger and the help flag cover
        // failure and timeout too.
        if (Status == GameBuffBOUNCINGBARSTATUS_MISSED) ZQ_UtilitySendZQ_AnimScriptEvent(m_sSceneEvent_Fail, nullptr);
        HelpSetFlag(m_pPawn->PlayerNumber, EGMNF_FailedMetronomeMiniGame, 1);
        return;
    }
    // Reached only when no result was handled in this tick.
    m_BouncingBall.TickBouncingBar(fDeltaTime, m_pPawn);
}

void GameBuffMetronomeMiniGame::RemoveMetronome() {
    m_BouncingBall.OnRemoveBouncingBar(m_pPawn);
    ZQ_UtilitySendZQ_AnimScriptEvent(m_sSceneEvent_BuildOff, nullptr);
    GameActiveBuff::OnRemove();
}

// The hit is counted first, whatever the event. Being hit ends the round as a failure, just like
// the explicit end event; a reset restarts the bar but leaves the pawn's meter and stage to
// whatever they were.
void GameBuffMetronomeMiniGame::ReceiveMetronome(unsigned char Event, void* Data) {
    CountHit(Event, Data);
    if (Event == BuffEvent_RESET_MINI_GAME)
        m_BouncingBall.ResetMiniGame();
    else if (Event == BuffEvent_END_METRONOME_MINIGAME || Event == BuffEvent_TOOK_HIT)
        m_BouncingBall.ForceFail();
}
