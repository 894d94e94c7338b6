// The widgets of a player's HUD panel: the pin count, the button sequence, the text message, the timing
// bar and the shake or mash meter, with the sprite records they share with the panel. The panel builds,
// ticks and draws them; the mini-games drive them through their operations.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/GameGame/Presentation/HUDElements.h"

struct s_sprite_set;
struct s_font;
struct s_texture;

// The HUD's clock and art, owned by InGameHUD.cpp.
extern float HUDTime;
extern s_sprite_set* hudsprites;
extern s_font* hudfont;

// A panel's slide state; also the letterbox's.
enum eHUDBuildMode : int32_t {
    eHUDBuildMode_OffScreen = 0,
    eHUDBuildMode_OnScreen = 1,
    eHUDBuildMode_BuildOff = 2,
    eHUDBuildMode_BuildOn = 3,
};

// A panel's mode; the widgets use it for their own states.
enum eHUDMode : int32_t {
    eHUDMode_Disabled = 0,
    eHUDMode_Initialize = 1,
    eHUDMode_Normal = 2,
    eHUDMode_Reversal = 3,
    eHUDMode_Submission = 4,
    eHUDMode_Pin = 5,
    eHUDMode_Deinitialize = 6,
};

enum EGameShakeStickMiniGameRenderType : int32_t {
    SSMR_FullHUD = 0,
    SSMR_StickOnly = 1,
};

struct HUD_SpriteElementAS : HUD_SpriteElement {
    float m_Alpha = 0.0f;
    float m_Scale = 1.0f;
};

// The team colour of a player's panel (0xRRGGBBAA): by the player's team in the game settings, or
// player + 1 without a team.
uint32_t HUDTeamColor(long playerID);

// The controller kind mapped to a player: 0 a remote (or none), 1 a GameCube pad, 2 a remote with a
// classic controller.
int HUDControllerKind(long playerID);

// (a + mod) / 2 of the widgets' alphas.
inline uint8_t HUDMixAlpha(int32_t a, uint8_t mod) { return uint8_t((a + int32_t(mod)) / 2); }

// The three-count of a pin: "1", "2", "3" in the first three seconds after activation.
class PinCountWidget {
public:
    PinCountWidget();
    void Init();
    void Activate();
    void Deactivate();
    void Tick();
    void RenderBackground();
    void Render();
    // The number's sprite drawn now ("1", "2", "3" in the count's first three seconds), -1 for none.
    int32_t NumberSprite() const { return Showing() ? int32_t(m_NumberSprite.m_SpriteIndex) - m_iCurNumber : -1; }

    s_Vector2 m_BasePosition;
    HUD_SpriteElement m_NumberSprite;
    int32_t m_BlobSpriteIndex;
    int32_t m_BackSpriteIndex;
    s_Vector3 m_RenderPosition;
    s_Vector2 m_RenderSize;
    int32_t m_iCurNumber;
    float m_fPinCountTimer;
    float m_PinCountStartTime;
    float m_fBlobAlpha;
    float m_fNumberAlpha;
    int32_t m_bEnabled;
    uint8_t m_HUDAlphaMod;
    s_Vector2 BackgroundOffset, OffsetStart, OffsetEnd, StartSize, EndSize;
    float shakeDistance, numShakes;

private:
    bool Showing() const { return m_bEnabled && m_iCurNumber >= 0 && m_iCurNumber <= 2; }
};

struct SimonSaysButton {
    int32_t m_ButtonID = 0;
    HUD_SpriteElement m_ButtonSprite;
    int32_t m_Status = 0;
    float m_Time = 0.0f;
};

// The button sequence: keeps a status and a button count; it draws nothing.
class SimonSaysWidget {
public:
    SimonSaysWidget();
    void Init(float x, float y, long playerNum);
    void Activate();
    void Deactivate();
    void AddButton(long button);
    void AdvanceButtonSelection();
    void Fail();

    HUD_SpriteElement m_BGSide, m_BGCenter, m_FlashSide, m_FlashCenter;
    SimonSaysButton m_ButtonHighlight;
    SimonSaysButton m_Buttons[5];
    int32_t m_TotalButtons = 0;
    int32_t m_playerNum = 0;
    int32_t m_Stripes = 0;
    float m_StripeTime = 0.0f;
    eHUDMode m_Status = eHUDMode_Disabled;
    s_Vector2 m_Position = {0.0f, 0.0f};
    float m_WindowAlpha = 0.0f;
    float m_fTime = 0.0f;
    uint32_t m_ButtonColor = 0xFFFFFFFF;
    int32_t m_Enabled = 0;
};

// A short text under a player's plate: slides in, blinks, stays and slides out within 0.9 s of ticks.
class MessagingWidget {
public:
    // The age a message starts at and grows by each tick.
    static constexpr float kAgeStep = 0.01666f;
    static constexpr float kMessageTime = 0.9f;

    void Init(float x, float y);
    // Ignores a text over 50 characters; a new message restarts the animation.
    void DisplayStandardMessage(const char* text, unsigned long color);
    void DisplayStyleMessage(long points);
    void Tick();
    void Render();

    HUD_TextElement m_Message;
    HUD_SpriteElementAS m_Glow;
    int32_t m_bIsStandardMessage = 0;
    uint8_t m_HUDAlphaMod = 255;
    s_Vector3 m_RenderPosition = {0.0f, 0.0f, 0.0f, 0.0f};
    s_Vector2 m_RenderSize = {0.0f, 0.0f};
    float m_fTime = 0.0f;
    uint32_t m_DarkTextColor = 0x000000FF;
    s_Vector3 m_Position = {0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t m_RenderColor = 0xFFFFFFFF;
};

// The timing bar of the bouncing-ball game: a hit zone, an indicator that shows the position given three
// updates earlier, a completion fill in steps of 20 %, a one-second fade in and a one-second pulsing
// fade out.
class BouncingBarWidget {
public:
    static constexpr int32_t kRing = 5;

    void Init(long playerID, const s_Vector3& base);
    void SetIndicatorPosition(float pct);
    void SetHitzonePct(float pct);
    void SetBarFillPct(float pct);
    void PlayIntroAnimation();
    void PlayOutroAnimation(int won, float pct);
    void OnOutroAnimComplete();
    void Reset();
    void Tick(float dt);
    void Render();

    int32_t m_bOutroComplete = 0;
    HUD_SpriteElement m_Meter, m_Indicator, m_BarFill, m_HitZone, m_Button, m_LaserLine;
    HUD_SpriteElement m_Bubbles[5];
    HUD_SpriteElement m_BG;
    s_texture* m_IconTexture = nullptr;
    uint32_t m_bGameWon = 0;
    uint32_t m_RenderColor = 0xFFFFFFFF;
    int32_t m_WindowAlpha = 0;
    int32_t m_Enabled = 0;
    float m_IndicatorPercent[kRing] = {};
    int32_t m_IndicatorPercentFillIndex = 0;
    int32_t m_IndicatorPercentDrawIndex = 0;
    float m_HitZonePercent = 0.0f;
    float m_BarFillPercent = 0.0f;
    eHUDMode m_Mode = eHUDMode_Disabled;
    int32_t m_PlayerID = 0;
    float m_Time = 0.0f;
    s_Vector3 m_RenderPosition = {0.0f, 0.0f, 0.0f, 0.0f};
    s_Vector2 m_RenderSize = {0.0f, 0.0f};
    uint8_t m_HUDAlphaMod = 255;
};

// The shake or mash meter: a big meter at a fixed place of the screen (full HUD) or a small one beside
// the panel (stick only), fading in and out over 0.4 s.
class ShakeStickWidget {
public:
    static constexpr float kFadeTime = 0.4f;

    void Init(long playerID, s_Vector3 parentPosition);
    void Activate(EGameShakeStickMiniGameRenderType type);
    void Deactivate();
    void Tick(s_Vector3 parentPosition);
    void Render();

    // Where the full-HUD meter's grey back, team-coloured fill, vertical fill and top cap are drawn.
    struct FullMeterLayout {
        HUD_SpriteElement meter, fill, vertFill, topCap;
    };
    FullMeterLayout Layout() const;

    HUD_SpriteElement m_Meter, m_Base, m_Brick, m_Bracket, m_VertFill, m_TopCap, m_FillOverlay, m_MiniMeter, m_MiniBase,
        m_MiniVertFill, m_MiniTopCap;
    HUD_AnimatedElement m_MiniButton, m_Button;
    float m_MeterPercentage = 0.0f;
    float m_OpponentMeterPercentage = 0.0f;
    s_Vector3 m_ButtonOffset = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_Alpha = 1.0f;
    eHUDBuildMode m_BuildMode = eHUDBuildMode_OffScreen;
    float m_BuildOffFadeTimeRemaining = 0.0f;
    int32_t m_Active = 0;
    EGameShakeStickMiniGameRenderType m_RenderType = SSMR_StickOnly;
    float m_ButtonTextureSwitchTime = 0.0f;
    s_Vector3 m_ParentPosition = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t m_PlayerID = 0;
    s_Vector3 m_RenderPosition = {0.0f, 0.0f, 0.0f, 0.0f};
    s_Vector2 m_RenderSize = {0.0f, 0.0f};
    uint8_t m_HUDAlphaMod = 255;
    float origMeterPosY = 0.0f;
    float origMeterSizeY = 0.0f;
    float opponentStruggleMax = 0.0f;
};
