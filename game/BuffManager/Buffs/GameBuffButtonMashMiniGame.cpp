// The button-mash duel: the wrestler and its target mash on counters of their own.
#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSMTrigger.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsMatch.h"
#include "game/BuffManager/Buffs/GameBuffKindsLocal.h"
#include "game/BuffManager/GameBuffs.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GamePawn/GamePawn.h"

namespace {
const char* const kButtonMash = "GameBuffButtonMashMiniGame";

// The struggle bar of one counter: the count over one less than the target. A target of 1 or less
// has no such share: the bar is full once the game is complete, else empty.
float Struggle(GameBuffShakeStickInterface& Counter) {
    const int Target = Counter.GetShakeCountToWin();
    if (Target <= 1) return Counter.m_bMiniGameComplete ? 1.0f : 0.0f;
    // With a target of 11, a count of 5 gives 0.5 and a count of 10 gives 1.0, so the bar is full
    // one count before the target.
    return float(Counter.m_iCurrentShakeCount) / float(Target - 1);
}

// Both sides are set up from the same record values, so only the pawn differs between the two
// counters.
void StartCounter(GameBuffShakeStickInterface& Counter, AGamePawn* Pawn, FGameBuffShakeStickParams& P) {
    Counter.InitShakeStick(Pawn, P.fThreshhold, P.nShakeCount, 1, P.InputSignalNames, P.nShakePPSPBLimit,
                           P.nOpponentBaseShakeCount, P.nOpponentPPSPBLimit, 0);
}
}  // namespace

// The three result names are shared by all duels and hold the none name until the first duel
// object is constructed.
FName GameBuffButtonMashMiniGame::FName_GrabButtonMash_Win = BuffNameNone();
FName GameBuffButtonMashMiniGame::FName_GrabButtonMash_Lose = BuffNameNone();
FName GameBuffButtonMashMiniGame::FName_GrabButtonMash_Draw = BuffNameNone();

GameBuffButtonMashMiniGame::GameBuffButtonMashMiniGame(AGamePawn* _pPawn)
    : GameBuffKind(_pPawn),
      m_sSceneEvent_Start(BuffNameNone()),
      m_sSceneEvent_Win(BuffNameNone()),
      m_sSceneEvent_Lose(BuffNameNone()),
      m_sSceneEvent_Draw(BuffNameNone()),
      m_sSceneEvent_ButtonPress(BuffNameNone()),
      m_sSceneEvent_BuildOff(BuffNameNone()) {
    FName_GrabButtonMash_Win = FName("GrabButtonMash_Win");
    FName_GrabButtonMash_Lose = FName("GrabButtonMash_Lose");
    FName_GrabButtonMash_Draw = FName("GrabButtonMash_Draw");
    // The result names are known before the first start, so a record without trigger objects is valid.
    m_TriggerName_Won = FName_GrabButtonMash_Win;
    m_TriggerName_Loss = FName_GrabButtonMash_Lose;
    m_TriggerName_Draw = FName_GrabButtonMash_Draw;
    m_ShakeStickP1.m_asInputSignalNames.Empty();
    m_ShakeStickP2.m_asInputSignalNames.Empty();
}

// Takes the names from the record and returns 0 if any result name is NONE. A missing trigger
// object is no error: the name already held stays in place. The scene events are copied without a
// test.
int GameBuffButtonMashMiniGame::ValidateParams(UGameBuffButtonMashMiniGameParams* inParams) {
    if (inParams->ButtonMashGameTriggerObj_Won) m_TriggerName_Won = inParams->ButtonMashGameTriggerObj_Won->InternalName;
    if (inParams->ButtonMashGameTriggerObj_Loss)
        m_TriggerName_Loss = inParams->ButtonMashGameTriggerObj_Loss->InternalName;
    if (inParams->ButtonMashGameTriggerObj_Draw)
        m_TriggerName_Draw = inParams->ButtonMashGameTriggerObj_Draw->InternalName;
    m_sSceneEvent_Start = inParams->ButtonMashScene_Start;
    m_sSceneEvent_Win = inParams->ButtonMashScene_Win;
    m_sSceneEvent_Lose = inParams->ButtonMashScene_Lose;
    m_sSceneEvent_Draw = inParams->ButtonMashScene_Draw;
    m_sSceneEvent_ButtonPress = inParams->ButtonMashScene_ButtonPress;
    m_sSceneEvent_BuildOff = inParams->ButtonMashScene_BuildOff;
    const FName None("NONE");
    return (m_TriggerName_Won == None || m_TriggerName_Loss == None || m_TriggerName_Draw == None) ? 0 : 1;
}

int GameBuffButtonMashMiniGame::InitButtonMash(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kButtonMash);
    // These early exits pass 0 to Deactivate, so OnRemove does not run and no result trigger is
    // sent for a duel that never began.
    if (m_pPawn->BreakupInvalidPin() || HasWinnerBeenDeclared()) {
        Deactivate(0);
        return 0;
    }
    auto& R = static_cast<UGameBuffButtonMashMiniGameParams&>(params);
    if (!ValidateParams(&R)) {
        DEBUG_PRINT(
            "GameBuffButtonMashMiniGame: Error found within setup of buff params. Deactivating Button Mash Mini "
            "Game Buff");
        // If the buff was still active from an earlier start, this runs its OnRemove. The
        // Deactivate after it then only starts the cooldown, if the record sets one.
        ForceInactive();
        Deactivate(0);
        return 0;
    }
    // A duel needs an opponent.
    m_pOpponentPawn = m_pPawn->TargetPawn;
    if (m_pOpponentPawn == nullptr) {
        Deactivate(0);
        return 0;
    }
    // The opponent has to be known by now, since the second counter is bound to it.
    StartCounter(m_ShakeStickP1, m_pPawn, R.ButtonMash);
    StartCounter(m_ShakeStickP2, m_pOpponentPawn, R.ButtonMash);
    // Set whatever the record says, so a duel that nobody completes runs out in TickLifetime and
    // ends as a draw.
    m_bTimeBased = true;
    m_bGameWon = 0;
    // The fixed names replace those ValidateParams took from the record, which by then have served
    // for the NONE test. RemoveButtonMash sends the fixed names too.
    m_TriggerName_Won = FName_GrabButtonMash_Win;
    m_TriggerName_Loss = FName_GrabButtonMash_Lose;
    m_TriggerName_Draw = FName_GrabButtonMash_Draw;
    return 1;
}

void GameBuffButtonMashMiniGame::AddButtonMash() {
    // The base clears m_bIsInReset; left set from an earlier reset, it would keep RemoveButtonMash
    // from reporting a result.
    GameActiveBuff::OnAdd();
    ZQ_UtilitySendZQ_AnimScriptEvent(m_sSceneEvent_Start, nullptr);
}

void GameBuffButtonMashMiniGame::TickButtonMash(float fDeltaTime) {
    TickLifetime(fDeltaTime);
    // TickLifetime may have just ended the duel, and its counters must not be ticked after their
    // removal.
    if (m_eStatus != BuffStatus_Active) return;
    // The counts are taken before the ticks so that a rise on either side can be seen below. If
    // both rise in one tick, the press event is still sent once.
    const int32_t Count1 = m_ShakeStickP1.m_iCurrentShakeCount, Count2 = m_ShakeStickP2.m_iCurrentShakeCount;
    m_ShakeStickP1.TickShakeStick(fDeltaTime, m_pPawn);
    m_ShakeStickP2.TickShakeStick(fDeltaTime, m_pOpponentPawn);
    // The status is tested again after the counters' ticks, so the bars are written only while the
    // duel is still active.
    if (m_eStatus == BuffStatus_Active) {
        HUD.SetStruggleProgression(m_pPawn->PlayerNumber, Struggle(m_ShakeStickP1));
        HUD.SetStruggleProgression(m_pOpponentPawn->PlayerNumber, Struggle(m_ShakeStickP2));
    }
    if (m_ShakeStickP1.m_iCurrentShakeCount > Count1 || m_ShakeStickP2.m_iCurrentShakeCount > Count2)
        ZQ_UtilitySendZQ_AnimScriptEvent(m_sSceneEvent_ButtonPress, nullptr);
    if (m_ShakeStickP1.m_bMiniGameComplete || m_ShakeStickP2.m_bMiniGameComplete) {
        Deactivate(1);
        // Cleared only after Deactivate, because the removal still needs the opponent for its
        // counter and its trigger.
        m_pOpponentPawn = nullptr;
    }
}

void GameBuffButtonMashMiniGame::RemoveButtonMash() {
    m_ShakeStickP1.OnRemoveShakeStick(m_pPawn);
    if (m_pOpponentPawn != nullptr) m_ShakeStickP2.OnRemoveShakeStick(m_pOpponentPawn);
    ZQ_UtilitySendZQ_AnimScriptEvent(m_sSceneEvent_BuildOff, nullptr);
    // A reset breaks the duel off without a result: the counters are still removed and the
    // build-off event sent, but nobody wins, loses or draws.
    if (!m_bIsInReset) {
        // This side is tested first, so if both counters complete in the same tick, m_pPawn wins.
        if (m_ShakeStickP1.m_bMiniGameComplete) {
            SendMiniGameTrigger(m_pPawn, FName_GrabButtonMash_Win);
            SendMiniGameTrigger(m_pOpponentPawn, FName_GrabButtonMash_Lose);
            ZQ_UtilitySendZQ_AnimScriptEvent(m_sSceneEvent_Win, nullptr);
        } else if (m_ShakeStickP2.m_bMiniGameComplete) {
            SendMiniGameTrigger(m_pOpponentPawn, FName_GrabButtonMash_Win);
            SendMiniGameTrigger(m_pPawn, FName_GrabButtonMash_Lose);
            ZQ_UtilitySendZQ_AnimScriptEvent(m_sSceneEvent_Lose, nullptr);
        } else {
            // Neither counter is complete, as when the lifetime runs out, so both pawns get the
            // draw trigger.
            SendMiniGameTrigger(m_pPawn, FName_GrabButtonMash_Draw);
            SendMiniGameTrigger(m_pOpponentPawn, FName_GrabButtonMash_Draw);
            ZQ_UtilitySendZQ_AnimScriptEvent(m_sSceneEvent_Draw, nullptr);
        }
    }
    // Handing the buff back comes last, after everything that uses its pawns and counters.
    GameActiveBuff::OnRemove();
}
