// Stand-ins for the services of other areas that the shake-stick, pin, stun, duel and grab games
// call: the HUD's shake-stick meter, struggle bar and pin count. Each keeps what it was last told, per
// player slot, so tests can read it; none of them draws anything.
#pragma once

#include <cstdint>

enum EGameShakeStickMiniGameRenderType : int32_t {
    SSMR_FullHUD = 0,
    SSMR_StickOnly = 1,
};

// The shake-stick meter of one player's HUD element.
class ShakeStickWidget {
public:
    // Switches the widget on in the render type; both meters start empty.
    void Activate(EGameShakeStickMiniGameRenderType eType);
    void Deactivate();

    int32_t m_RenderType = SSMR_FullHUD;
    float m_MeterPercentage = 0.0f;
    float m_OpponentMeterPercentage = 0.0f;
    int32_t bActive = 0;
    int32_t Activations = 0;
    int32_t Deactivations = 0;
};

// What one player's HUD element holds of the mini-games.
struct FMiniGamePlayerHUD {
    ShakeStickWidget m_ShakeStickMeter;
    float Struggle = 0.0f;        // InGameHUD::SetStruggleProgression
    int32_t PinCountShown = 0;    // InGameHUD::ActivatePinCount / DeactivatePinCount
    int32_t PinCountActivations = 0;
};

struct FMiniGameStandIns {
    FMiniGamePlayerHUD PlayerHUD[4];
};
extern FMiniGameStandIns g_MiniGameStandIns;
// Back to the start-of-program state.
void ResetMiniGameStandIns();

// HUD->m_PlayerHUD[player].m_ShakeStickMeter.
ShakeStickWidget& MiniGameShakeStickWidget(int32_t PlayerNumber);
// InGameHUD::SetStruggleProgression, ActivatePinCount and DeactivatePinCount.
void MiniGameSetStruggleProgression(long player, float value);
void MiniGameActivatePinCount(long nPlayer, float fTime);
void MiniGameDeactivatePinCount(long nPlayer);
