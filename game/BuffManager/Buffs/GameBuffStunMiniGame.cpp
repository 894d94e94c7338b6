// The stun mini-game: the mark of a stunned wrestler's recovery, decided on removal.
#include "game/BuffManager/Buffs/GameBuffKindsLocal.h"
#include "game/GamePawn/GamePawn.h"

namespace {
const char* const kStunGame = "GameBuffStunMiniGame";
}  // namespace

FName GameBuffStunMiniGame::TriggerName_GameWon = BuffNameNone();
FName GameBuffStunMiniGame::TriggerName_GameLost = BuffNameNone();

GameBuffStunMiniGame::GameBuffStunMiniGame(AGamePawn* _pPawn) : GameBuffKind(_pPawn) {
    TriggerName_GameWon = FName("StunMiniGameWon");
    TriggerName_GameLost = FName("StunMiniGameLost");
    // The counter is never started: complete, so the removal sends the won trigger, and stick-only,
    // so it leaves the widget to a full-HUD game that owns it.
    m_ShakeStick.m_asInputSignalNames.Empty();
    m_ShakeStick.m_bMiniGameComplete = 1;
    m_ShakeStick.m_bRenderStickOnly = 1;
}

int GameBuffStunMiniGame::InitStunGame(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kStunGame);
    m_bIsInOnRemove = 0;
    return 1;
}

void GameBuffStunMiniGame::RemoveStunGame() {
    m_bIsInOnRemove = 1;
    m_ShakeStick.OnRemoveShakeStick(m_pPawn);
    if (!m_bIsInReset) {
        if (m_ShakeStick.m_bMiniGameComplete) {
            m_pPawn->bStunned = 0;
            SendMiniGameTrigger(m_pPawn, TriggerName_GameWon);
        } else {
            SendMiniGameTrigger(m_pPawn, TriggerName_GameLost);
        }
        m_pPawn->RecieveBuffEvent(BuffEvent_STUN_MINIGAME_WON, nullptr);
    }
    GameActiveBuff::OnRemove();
}

void GameBuffStunMiniGame::ReceiveStunGame(unsigned char Event, void* Data) {
    CountHit(Event, Data);
    // The unstun sent from the removal itself does not end the buff again.
    if (!m_bIsInOnRemove && Event == BuffEvent_PLAYER_UNSTUNNED) Deactivate(1);
}
