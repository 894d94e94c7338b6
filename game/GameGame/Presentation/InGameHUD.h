// The in-match HUD: one panel per wrestler in the screen corners (portrait, name, health, super and
// finisher meters, hit flash, KO and elimination marks, reversal icon, message and the mini-game
// widgets), the dimmers that fade a panel while a wrestler's head is behind it, the cinematic letterbox
// and the help messages. Gameplay reaches it through the facade `HUD` and the widgets of its panels.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "engine/Draw.h"
#include "game/GameGame/Presentation/HUDWidgets.h"

struct s_font;
struct s_sprite_set;
struct s_texture;
struct s_thread;
struct s_wad_toc;
class AGamePawn;

extern s_font* namefont;
extern s_texture* FillStripeTex;
extern s_wad_toc* portraitWadTOC;
extern s_thread* hudthread;

enum EHUD_SuperSectionActivateType : int32_t {
    EHUD_SSAT_None = 0,
    EHUD_SSAT_Fill = 1,
    EHUD_SSAT_Drain = 2,
};

// Points of the finisher arc: 85 along the arc, then its centre.
constexpr int32_t HUD_FINISHER_SPLINE_POINTS = 86;

class PlayerHUDElement {
public:
    void Init(long playerNum);
    void Tick();
    void Deinit();

    void RenderHUD_Tex1();
    void RenderHUD_Portrait();
    void RenderHUD_Tex2();
    void RenderHUD_PlayerName();
    void RenderHUD_Tex3();
    void RenderHUD_Tex4();

    void BuildOn();
    void BuildOff();
    float GetTimelineInterp(float Tstart, float Tend, float Vstart, float Vend) const;
    s_Vector3 GetBaseCenterPosition() const;
    void SetHUDAlphaMod(unsigned char a);
    uint32_t GetTeamColor() const;
    void SetName(const char* name);
    void UpdatePawnHealth();
    void PlayerHit(long damage);
    void ShowReversalIcon();
    void HideReversalIcon();
    void SetPlayerKOed(int on);
    void SetPlayerEliminated(int on);
    void ShowTableHUD(int on);
    void SetTableCount(long count);
    void SetOvrakTableLimit(long limit);
    void SetStruggleProgression(float progress);

    // True for players 1 and 3, whose panels stand on the right and draw mirrored.
    bool IsRightPanel() const { return m_PlayerID == 1 || m_PlayerID == 3; }
    // The sprite the reversal icon shows for the controller mapped to the player.
    uint32_t ReversalIconSprite() const;
    // Where the reversal icon is drawn: below the plate of an upper panel, at its kept place above the
    // plate of a lower one.
    s_Vector3 ReversalIconPosition() const;

    // The health meter as drawn: the lower level at full width, the current level at its width (pulsing
    // at full width when the health is 0).
    struct HealthLevels {
        uint32_t previousBody, previousTip, currentBody, currentTip;
        float currentWidth;
        bool pulsing;
    };
    HealthLevels GetHealthLevels() const;

    int32_t m_PlayerID = 0;
    eHUDMode m_Mode = eHUDMode_Disabled;
    s_Vector3 m_BasePosition = {0.0f, 0.0f, 0.0f, 0.0f};
    s_Vector3 m_Position = {0.0f, 0.0f, 0.0f, 0.0f};
    eHUDBuildMode m_BuildMode = eHUDBuildMode_OffScreen;
    float m_OffsetX = 200.0f;
    float m_BuildStartTime = 0.0f;
    float m_BuildOnAlpha = 1.0f;

    uint8_t m_HUDAlphaMod = 255;
    uint8_t m_HUDPortraitAlphaMod = 255;
    bool m_ClearAlphaModAfterRender = true;

    HUD_SpriteElement m_BaseBackground, m_Base, m_BaseWhite;

    HUD_SpriteElement m_SuperMeterTip, m_SuperMeterBody;
    HUD_AnimatedElement m_SuperSectionIcons[3];
    int32_t m_SuperSectionsActive = 0;
    int32_t m_SuperStartValue = 0;
    int32_t m_SuperMeterValue = 0;
    float m_SuperRatio = 0.0f;
    float m_SuperStartTime = 0.0f;
    float m_SuperSectionActivateStartTime = 0.0f;
    EHUD_SuperSectionActivateType m_SuperSectionActivateType = EHUD_SSAT_None;
    float m_SuperExplosionSize = 0.0f;
    int32_t m_SuperExplosionAlpha = 0;
    float m_SuperExplosionTime = 0.0f;

    int32_t m_FinisherStartValue = 0;
    int32_t m_FinisherMeterValue = 0;
    float m_FinisherRatio = 0.0f;
    float m_FinisherFullChaserRatio = 0.0f;
    float m_FinisherLightChaserRatio = 0.0f;
    float m_FinisherStartTime = 0.0f;
    int32_t m_ShouldTickFinisher = 0;
    int32_t m_FinisherReady = 0;
    HUD_AnimatedElement m_FinisherLightning;
    s_Vector2 m_FinisherStarPosition = {0.0f, 0.0f};
    uint32_t m_FinisherStarBase = 39, m_FinisherStarColor = 41, m_FinisherStarGlow = 40;
    s_Vector3 m_FinisherMeterSpline[HUD_FINISHER_SPLINE_POINTS] = {};

    HUD_SpriteElement m_ReversalIcon;
    float m_ReversalStartTime = -1.0f;

    HUD_SpriteElement m_HealthMeterBody, m_HealthMeterTip;
    float m_ScaledHealth = 0.0f;
    float m_HealthValue = 100.0f;
    int32_t m_CurrentHealthLevel = 0;
    int32_t m_PreviousHealthLevel = 0;
    float m_CurrentHealth = 100.0f;

    HUD_AnimatedElement m_Portrait;
    s_texture* m_PortraitTexture = nullptr;

    HUD_SpriteElement m_HitNotification;
    int32_t m_nPlayerDamage = 0;
    int32_t m_HitFlashAlpha = 0;
    float m_nHitIntensity = 0.0f;

    HUD_SpriteElement m_KO_Elim;
    int32_t m_ElimSpriteIndex = 61;
    float m_KOElimAnimStartTime = 0.0f;
    int32_t m_bKOed = 0;
    int32_t m_bEliminated = 0;

    int32_t m_nTableCount = 0;
    int32_t m_nOvrakTableLimit = 0;
    int32_t m_bShowTableHUD = 0;
    HUD_TextElement m_NumTablesText;

    HUD_TextElement m_NameplateText;

    // Seconds of stun the panel shows; a stun shake-off game drains it shake by shake.
    float m_StunTimer = 0.0f;
    ShakeStickWidget m_ShakeStickMeter;
    SimonSaysWidget m_SimonSaysGame;
    PinCountWidget m_PinCounter;
    BouncingBarWidget m_BouncingBar;
    MessagingWidget m_Messaging;

private:
    bool IsOut() const { return m_bKOed || m_bEliminated; }
    // A pass of mode Initialize turns the panel Normal and draws nothing.
    bool PassDraws();
    void RenderHealthMeter();
    void RenderSuperMeter();
    void RenderFinisherMeter();
    void RenderSuperExplosion();
    void RenderFinisherText();
    void RenderFinisherStar();
    void RenderKOElim(uint32_t sprite);
    void RenderReversalIcon();
    void DrawPanelSprite(const HUD_SpriteElement& e, float x, float y, float w, float h, uint8_t alpha, bool mirror);
    void LoadPortrait();
};

class PlayerHUDDimmer {
public:
    void SetHUD(PlayerHUDElement* hud);
    void Reset();
    void InitBoundingBoxes();
    bool IsIntersectingHUD(s_Vector2 p) const;
    bool Tick(float time, s_Vector2 screenPosition, long playerIdx);

    PlayerHUDElement* m_HUD = nullptr;
    float m_AlphaTimer = 0.0f;
    bool m_Active = false;
    bool m_TransitionOut = false;
    int32_t m_OffendingPlayerIdx = -1;
    uint8_t m_CurrentAlphaIn = 75;
    uint8_t m_CurrentAlphaOut = 255;
    s_Irect16 m_BoundingBox[1] = {};
};

class InGameHUD {
public:
    InGameHUD();
    ~InGameHUD();

    void Init();
    void Deinit();
    void Tick();
    void Render();

    void AddLetterbox(float time, AGamePawn* pawn);
    void RemoveLetterbox(float time, AGamePawn* pawn);
    void DisplayStandardMessage(long player, const char* text, unsigned long color);
    void DisplayStyleMessage(long player, long points);
    void SetPlayerKOed(long player);
    void SetPlayerEliminated(long player);
    void SetTableCount(long player, long count);
    void SetStruggleProgression(long player, float progress);
    void ActivatePinCount(long player, float time);
    void DeactivatePinCount(long player);
    void ShowReversalIcon(long player);
    void HideReversalIcon(long player);

    // The panel of a wrestler's player slot (0 to 3), for the mini-games that drive its widgets.
    PlayerHUDElement& Panel(long player) { return m_PlayerHUD[player & 3]; }

    PlayerHUDDimmer m_PlayerHUDDimmer[4];
    PlayerHUDElement m_PlayerHUD[4];
    float m_LetterboxDepth = 0.0f;
    float m_LetterboxTime = 0.0f;
    eHUDBuildMode m_LetterboxMode = eHUDBuildMode_OffScreen;
    AGamePawn* m_LetterBoxSettingPawn = nullptr;
    int32_t m_Enabled = 0;

private:
    // The players of the match: 0 to the settings' player count, at most 4.
    static int32_t NumPlayers();
    static bool InMatch(long player) { return player >= 0 && player < NumPlayers(); }

    uint32_t m_SavedProjection = 0;
    uint32_t m_SavedCombineMode = 0;
    uint32_t m_SavedColor = 0;
    s_font* m_SavedFont = nullptr;
};
extern InGameHUD HUD;

// The HUD render task's function: draws the HUD unless the hardware error message is up.
void HUDRenderThread(s_thread*, void*);
