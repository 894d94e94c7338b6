/*
 * Records mini-game HUD calls in one global with four player slots; flags hold the current state,
 * while counters add up calls until a reset.
 */
#include "game/BuffManager/Interfaces/MiniGameStandIns.h"

FMiniGameStandIns g_MiniGameStandIns;

// Assigns in place, so widget references handed out earlier stay valid.
void ResetMiniGameStandIns() { g_MiniGameStandIns = FMiniGameStandIns(); }

void ShakeStickWidget::Activate(EGameShakeStickMiniGameRenderType eType) {
    m_RenderType = eType;
    m_MeterPercentage = m_OpponentMeterPercentage = 0.0f;
    bActive = 1;
    ++Activations;
}

void ShakeStickWidget::Deactivate() {
    bActive = 0;
    ++Deactivations;
}

ShakeStickWidget& MiniGameShakeStickWidget(int32_t PlayerNumber) {
    // The mask wraps the number into the four slots: 4 gives slot 0, -1 gives slot 3.
    return g_MiniGameStandIns.PlayerHUD[PlayerNumber & 3].m_ShakeStickMeter;
}

void MiniGameSetStruggleProgression(long player, float value) { g_MiniGameStandIns.PlayerHUD[player & 3].Struggle = value; }

void MiniGameActivatePinCount(long nPlayer, float) {
    FMiniGamePlayerHUD& Element = g_MiniGameStandIns.PlayerHUD[nPlayer & 3];
    Element.PinCountShown = 1;
    ++Element.PinCountActivations;
}

void MiniGameDeactivatePinCount(long nPlayer) { g_MiniGameStandIns.PlayerHUD[nPlayer & 3].PinCountShown = 0; }
