// The in-match HUD (see the header).
#include "game/GameGame/Presentation/InGameHUD.h"

#include <cstdio>
#include <cstring>

#include "engine/Data.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/QorThread.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/Wad.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Presentation/GameAnimHelpers.h"
#include "game/GameGame/Presentation/HUDTrace.h"
#include "game/GameGame/Presentation/PauseMenu.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnStatTracker.h"
#include "game/GameSettings.h"
#include "game/HelpSystem/IngameMessageManager.h"
#include "game/LevelMgrTables.h"

// Keeps and draws the in-match HUD: up to four player panels, their dimmers and a letterbox, built
// on one clock, HUDTime. InGameHUD::Init loads the art, builds the panels and inserts the render
// task, and it leaves m_Enabled at 0, so the HUD's Tick and the panel drawing do nothing until
// that is set. Tick then moves the clock, the letterbox and the panels, which turn wrestler values
// into ratios and offsets. HUDRenderThread calls Render, which draws these in passes. Event calls
// mostly store a value or a start time, and a later tick or draw works out the animation from it.
InGameHUD HUD;
// Start times across the HUD are stored as values of this clock, and an animation's age is HUDTime
// minus its start. InGameHUD::Tick advances it, so nothing timed moves while the HUD is disabled.
float HUDTime = 0.0f;
s_sprite_set* hudsprites = nullptr;
s_font* hudfont = nullptr;
s_font* namefont = nullptr;
s_texture* FillStripeTex = nullptr;
// Open only while InGameHUD::Init builds the panels. LoadPortrait gives up without a portrait when
// this is null.
s_wad_toc* portraitWadTOC = nullptr;
s_thread* hudthread = nullptr;

namespace {

// Seconds a panel's slide takes. The letterbox divides its remaining time by the same value.
constexpr float kBuildTime = 0.75f;
constexpr float kOffScreenOffset = 200.0f;
// Once the clock passes this value it is stepped back by kHUDClockStepBack, so 129600.01 becomes
// about 97200.01. Staying below 131072 keeps a float's step at 1/128 s; above that it doubles to
// 1/64 s.
constexpr float kHUDClockWrap = 129600.0f;
constexpr float kHUDClockStepBack = 32400.0f;
// Equals the last key of both CounterWindow tables and is passed along with them, so change the
// three together.
constexpr float kCounterWindowTime = 0.8667f;
// Equals the last key of both KOElim tables, which are read with it.
constexpr float kKOElimTime = 0.25f;

// Factors for the mark's 80-unit size: it starts at 48, overshoots to 96, dips to 72 and settles
// at 80.
const TimeValuePair KOElimAnimScale[] = {{0.0f, 0.6f}, {0.1333f, 1.2f}, {0.1833f, 0.9f}, {0.25f, 1.0f}};
const TimeValuePair KOElimAnimAlpha[] = {{0.0f, 0.0f}, {0.1333f, 255.0f}, {0.25f, 255.0f}};
const TimeValuePair CounterWindowScaleAnim[] = {{0.0f, 0.0f}, {0.05f, 1.353f}, {0.0833f, 1.0f}, {0.8667f, 1.0f}};
// The icon is fully faded by 0.5 s, yet its window lasts until 0.8667 s. For that last third of a
// second RenderReversalIcon still runs and the panel's message stays held back.
const TimeValuePair CounterWindowAlphaAnim[] = {
    {0.0f, 0.0f}, {0.0833f, 255.0f}, {0.4167f, 255.0f}, {0.5f, 0.0f}, {0.8667f, 0.0f}};

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// Clamps before the cast, because a value outside 0 to 255 would not survive the narrowing: -5
// gives 0, 300 gives 255, and 127.9 is cut to 127.
uint8_t ToAlpha(float a) { return uint8_t(int32_t(Clamp(a, 0.0f, 255.0f))); }

// The frame's time, as the level manager's frame counts it (paused or not).
float DeltaSeconds() { return RealDeltaTime; }

bool PauseMenuShowing() { return PauseMenu.m_Enabled != 0; }

// Guards the index into g_Pawns. A null result makes the panel's Init disable it and its Tick
// return at once.
AGamePawn* PawnOf(int32_t player) { return player >= 0 && player < 4 ? g_Pawns[player] : nullptr; }

// A colour's channels doubled, each at most 255.
uint32_t Doubled(uint32_t c) {
    // The low byte is alpha and is copied undoubled; the loop starts at the next byte. For example
    // 0x4080FF20 becomes 0x80FFFF20: 0x40 doubles to 0x80, while 0x80 and 0xFF both stop at 0xFF.
    uint32_t out = c & 0xFF;
    for (int shift = 8; shift < 32; shift += 8) {
        uint32_t ch = ((c >> shift) & 0xFF) * 2;
        out |= (ch > 255 ? 255 : ch) << shift;
    }
    return out;
}

}  // namespace

// ---- The panel ----

float PlayerHUDElement::GetTimelineInterp(float Tstart, float Tend, float Vstart, float Vend) const {
    // Linear between the two values, held at Vstart before Tstart and at Vend after Tend because
    // the share is clamped. From 2.0 to 2.5 s and 0 to 100, a clock of 2.25 gives 50. Tstart and
    // Tend must differ, since their difference is the divisor.
    return Vstart + Clamp((HUDTime - Tstart) / (Tend - Tstart), 0.0f, 1.0f) * (Vend - Vstart);
}

// Uses the panel's resting place, not the sliding m_Position, so the dimmer's box built from it is
// right even while the panel is still off screen. The upper left panel gives (48 + 38, 44) = (86,
// 44).
s_Vector3 PlayerHUDElement::GetBaseCenterPosition() const {
    return {m_BasePosition.x + m_Base.m_Position.x, m_BasePosition.y + m_Base.m_Position.y, 0.0f, 0.0f};
}

// The widgets keep their own copy of the value, so it has to be passed on here. When
// m_ClearAlphaModAfterRender is set, InGameHUD::Render puts 255 back after drawing, so a dimmed
// panel must be dimmed again before the next draw.
void PlayerHUDElement::SetHUDAlphaMod(unsigned char a) {
    m_HUDAlphaMod = m_HUDPortraitAlphaMod = a;
    m_PinCounter.m_HUDAlphaMod = a;
    m_ShakeStickMeter.m_HUDAlphaMod = a;
    m_BouncingBar.m_HUDAlphaMod = a;
    m_Messaging.m_HUDAlphaMod = a;
}

uint32_t PlayerHUDElement::GetTeamColor() const { return HUDTeamColor(m_PlayerID); }

// A null name keeps the old one. strncpy writes no terminator when the name has 32 characters or
// more, so the text relies on the zeros written first and on m_Text being longer than 32.
void PlayerHUDElement::SetName(const char* name) {
    if (!name) return;
    std::memset(m_NameplateText.m_Text, 0, sizeof m_NameplateText.m_Text);
    std::strncpy(m_NameplateText.m_Text, name, 32);
}

// The health meter reads the wrestler every tick, so there is nothing to refresh.
void PlayerHUDElement::UpdatePawnHealth() {}

// Only stores the damage. The next Tick that runs starts the flash and sets it back to 0; a second
// hit before then replaces the first and is not added to it.
void PlayerHUDElement::PlayerHit(long damage) { m_nPlayerDamage = int32_t(damage); }

// The start time doubles as the visible flag: zero or more means showing. Calling this again while
// the icon shows restarts its animation.
void PlayerHUDElement::ShowReversalIcon() { m_ReversalStartTime = HUDTime; }

// Hidden must be a negative number, because 0 is a valid start time on a clock that begins at 0.
void PlayerHUDElement::HideReversalIcon() { m_ReversalStartTime = -1.0f; }

// Shares its start time with SetPlayerEliminated, so whichever is called last restarts the mark's
// pop-in.
void PlayerHUDElement::SetPlayerKOed(int on) {
    m_bKOed = on;
    m_KOElimAnimStartTime = on ? HUDTime : 0.0f;
}

void PlayerHUDElement::SetPlayerEliminated(int on) {
    m_bEliminated = on;
    m_KOElimAnimStartTime = on ? HUDTime : 0.0f;
}

void PlayerHUDElement::ShowTableHUD(int on) { m_bShowTableHUD = on; }

// While the table display is on, Tick calls this with the wrestler's own count, so a count set
// from elsewhere lasts until the next panel tick.
void PlayerHUDElement::SetTableCount(long count) {
    m_nTableCount = int32_t(count);
    std::snprintf(m_NumTablesText.m_Text, sizeof m_NumTablesText.m_Text, "%d", m_nTableCount);
}

void PlayerHUDElement::SetOvrakTableLimit(long limit) { m_nOvrakTableLimit = int32_t(limit); }

void PlayerHUDElement::SetStruggleProgression(float progress) { m_ShakeStickMeter.m_MeterPercentage = progress; }

// Starts only from fully off screen. A call during a slide is dropped, not queued, so a slide
// under way is never restarted halfway.
void PlayerHUDElement::BuildOn() {
    if (m_BuildMode != eHUDBuildMode_OffScreen) return;
    m_BuildStartTime = HUDTime;
    m_BuildMode = eHUDBuildMode_BuildOn;
}

// The counterpart of BuildOn: it starts only from fully on screen, and a call during a slide is
// likewise dropped.
void PlayerHUDElement::BuildOff() {
    if (m_BuildMode != eHUDBuildMode_OnScreen) return;
    m_BuildStartTime = HUDTime;
    m_BuildMode = eHUDBuildMode_BuildOff;
}

// RenderReversalIcon asks this again at each draw, so the picture follows a change of controller
// during the match.
uint32_t PlayerHUDElement::ReversalIconSprite() const {
    switch (HUDControllerKind(m_PlayerID)) {
        case 1:
            return 73;
        case 2:
            return 74;
        default:
            return 75;
    }
}

// Sets the pointer to null without freeing a texture, so Deinit has to run between two calls of
// Init. The panel owns what is loaded here.
void PlayerHUDElement::LoadPortrait() {
    m_PortraitTexture = nullptr;
    if (!portraitWadTOC) return;
    const e_player_idx character = g_GameSettings.GetSelectedCharacter(m_PlayerID);
    char name[32];
    // Character numbers start at 1 while the table starts at 0, so character 5 reads
    // PlayerDataSet[4]. -1, 0 and numbers from PLAYER_DATA_SET_COUNT up take the custom portrait
    // instead of indexing the table.
    if (character == -1 || character == 0 || character >= PLAYER_DATA_SET_COUNT)
        std::snprintf(name, sizeof name, "PORTRAIT_CUSTOM");
    else
        std::snprintf(name, sizeof name, "PORTRAIT_%s", PlayerDataSet[character - 1].shortName);
    // Tries the character's own portrait, then the custom one. A name missing from the wad, or a
    // texture that fails to load, moves on to the next try; if both fail, the pointer stays null
    // and RenderHUD_Portrait draws nothing.
    for (const char* tryName : {static_cast<const char*>(name), "PORTRAIT_CUSTOM"}) {
        if (WadReadData(portraitWadTOC, tryName, "TIM")) {
            m_PortraitTexture = TextureLoad(tryName, nullptr);
            if (m_PortraitTexture) return;
        }
    }
}

void PlayerHUDElement::Init(long playerNum) {
    // Makes the first draw pass after this skip itself and move the mode on to Normal (see
    // PassDraws).
    m_Mode = eHUDMode_Initialize;
    // Must come before BuildOn, which does nothing from any other state.
    m_BuildMode = eHUDBuildMode_OffScreen;
    m_OffsetX = kOffScreenOffset;
    BuildOn();
    m_bKOed = m_bEliminated = 0;
    m_bShowTableHUD = 0;
    // Has to be set before the steps below, as LoadPortrait, ReversalIconSprite and the screen
    // position read it.
    m_PlayerID = int32_t(playerNum);
    // Mirrors the layout: horizontal offsets are multiplied by this, so one set of numbers serves
    // both sides of the screen. They are relative to m_Position, so the parts slide along with the
    // panel.
    const float s = IsRightPanel() ? -1.0f : 1.0f;

    m_BaseBackground.Set(38.0f * s, 0.0f, 160.0f, 80.0f, 0);
    m_Base.Set(38.0f * s, 0.0f, 160.0f, 80.0f, 1);
    m_BaseWhite.Set(38.0f * s, 0.0f, 160.0f, 80.0f, 59);
    m_HitNotification.Set(0.0f, 0.0f, 80.0f, 80.0f, 38);
    const float sectionX[3] = {29.0f, 51.0f, 73.0f};
    for (int i = 0; i < 3; ++i) {
        m_SuperSectionIcons[i].Set(sectionX[i] * s, 13.0f, 28.0f, 12.0f, 22);
        m_SuperSectionIcons[i].SetLoop(22, 16);
    }
    m_SuperMeterBody.Set(15.0f * s, 13.0f, 16.0f, 10.0f, 6);
    m_SuperMeterTip.Set(15.0f * s, 13.0f, 16.0f, 10.0f, 7);
    m_HealthMeterBody.Set(14.0f * s, -3.0f, 91.0f, 16.0f, 8);
    m_HealthMeterTip.Set(14.0f * s, -3.0f, 16.0f, 16.0f, 9);
    m_Portrait.Set(0.0f, -4.0f, 64.0f, 64.0f, 0);
    m_FinisherLightning.Set(-25.0f * s, -10.0f, 40.0f, 80.0f, 43);
    m_FinisherLightning.SetLoop(43, 16);
    m_FinisherStarPosition = {-22.0f * s, -26.0f};
    m_FinisherStarBase = 39;
    m_FinisherStarColor = 41;
    m_FinisherStarGlow = 40;
    m_ElimSpriteIndex = 61;
    m_KO_Elim.Set(0.0f, 0.0f, 80.0f, 80.0f, 62);
    m_ReversalIcon.Set(0.0f, 0.0f, 64.0f, 48.0f, ReversalIconSprite());

    LoadPortrait();

    std::memset(m_NameplateText.m_Text, 0, sizeof m_NameplateText.m_Text);
    m_NameplateText.m_Position = {28.0f * s, -8.0f, 0.0f, 0.0f};
    m_NameplateText.m_TextSize = 14.0f;

    // On a 640 by 480 screen the panels rest at x = 48 or 592 and at y = 44 for players 0 and 1 or
    // 426 for players 2 and 3. With the starting offset of 200 they begin at x = -152 or 792,
    // outside the screen.
    const float W = float(DrawContext.screenSize.x), H = float(DrawContext.screenSize.y);
    const float bx = IsRightPanel() ? W - 48.0f : 48.0f;
    const float by = m_PlayerID >= 2 ? H - 54.0f : 44.0f;
    m_BasePosition = {bx, by, 0.0f, 0.0f};
    m_Position = {bx - s * m_OffsetX, by, 0.0f, 0.0f};

    m_ShakeStickMeter.Init(playerNum, m_BasePosition);
    const bool upper = m_PlayerID < 2;
    m_ReversalIcon.m_Position = {bx + m_Base.m_Position.x, by + m_Base.m_Position.y + (upper ? 10.0f : -15.0f), 0.0f,
                                 0.0f};
    m_Messaging.Init(bx + m_Base.m_Position.x, by + m_Base.m_Position.y + (upper ? 30.0f : -35.0f));
    m_PinCounter.Init();
    m_BouncingBar.Init(playerNum, m_BasePosition);
    m_BouncingBar.m_Enabled = 0;

    // The last entry is not on the curve: it is the centre from which RenderFinisherMeter draws
    // its triangles.
    m_FinisherMeterSpline[HUD_FINISHER_SPLINE_POINTS - 1] = {0.0f, 0.0f, 0.0f, 0.0f};
    const long k = IsRightPanel() ? -1 : 1;
    // The control points go in first, and CalcBezierXPos and CalcBezierYPos then take just t, so
    // no other curve may be set up between this call and the end of the loop.
    InitBezierCurve(-14 * k, 27, -49 * k, 18, -48 * k, -18, -22 * k, -33);
    for (int v = 0; v < HUD_FINISHER_SPLINE_POINTS - 1; ++v) {
        // RenderFinisherMeter divides by the same 84 to compare a point with the fill ratios, so
        // the two divisors must stay equal.
        const float t = float(v) / 84.0f;
        m_FinisherMeterSpline[v] = {float(CalcBezierXPos(t)), float(CalcBezierYPos(t)), 0.0f, 0.0f};
    }

    m_SuperSectionsActive = 0;
    m_SuperStartValue = m_SuperMeterValue = 0;
    m_SuperRatio = 0.0f;
    m_SuperSectionActivateType = EHUD_SSAT_None;
    m_FinisherRatio = m_FinisherFullChaserRatio = m_FinisherLightChaserRatio = 0.0f;
    m_ShouldTickFinisher = 0;
    m_FinisherReady = 0;
    m_FinisherStartValue = m_FinisherMeterValue = 0;
    m_HealthValue = 100.0f;
    m_CurrentHealth = 100.0f;
    m_nPlayerDamage = 0;
    m_HitFlashAlpha = 0;
    m_ReversalStartTime = -1.0f;
    m_KOElimAnimStartTime = 0.0f;
    m_BuildOnAlpha = 1.0f;

    SetName(g_GameSettings.GetPlayerName(m_PlayerID));

    AGamePawn* pawn = PawnOf(m_PlayerID);
    // Without a wrestler the panel is still set up in full, but PassDraws refuses the passes that
    // ask it.
    if (!pawn) m_Mode = eHUDMode_Disabled;

    UGameMatchManager* match = UGameMatchManager::Singleton();
    if (match->MatchType == EMatchType_TablesMatch || match->MatchType == EMatchType_Ovrak) {
        ShowTableHUD(1);
        SetTableCount(pawn ? pawn->nTableVictimsCount : 0);
        SetOvrakTableLimit(match->MatchType == EMatchType_Ovrak ? match->nTablesToUnlockBriefcase : 0);
    } else {
        ShowTableHUD(0);
        SetOvrakTableLimit(0);
    }

    // Comes after the widgets' Init calls, so that they all start from the same full alpha.
    SetHUDAlphaMod(255);
    m_ClearAlphaModAfterRender = true;
}

void PlayerHUDElement::Deinit() {
    m_Mode = eHUDMode_Disabled;
    // Clearing the pointer after the free makes a second Deinit harmless and stops
    // RenderHUD_Portrait from using the texture.
    if (m_PortraitTexture) TextureFree(m_PortraitTexture);
    m_PortraitTexture = nullptr;
}

void PlayerHUDElement::Tick() {
    AGamePawn* pawn = PawnOf(m_PlayerID);
    // The pause menu freezes the panel's state but not HUDTime, which InGameHUD::Tick keeps
    // moving. A slide interrupted by a pause therefore continues from where the clock has got to,
    // not from where it stopped.
    if (!pawn || PauseMenuShowing()) return;
    const float dt = DeltaSeconds();

    // Health: the body's share, followed by 0.1 a tick.
    const float r = pawn->m_Body.total > 0 ? float(pawn->m_Body.Current) / float(pawn->m_Body.total) : 0.0f;
    // The true health from 0 to 100, while m_HealthValue is the figure the meter draws. A wrestler
    // whose total is 0 counts as having no health.
    m_CurrentHealth = 100.0f * r;
    const float gap = m_CurrentHealth - m_HealthValue;
    // Snapping inside one step keeps the drawn value from swinging around its target. The step is
    // per tick and not scaled by time: a drop from 100 to 80 takes about 200 ticks.
    if (gap > -0.1f && gap < 0.1f)
        m_HealthValue = m_CurrentHealth;
    else
        m_HealthValue += gap > 0.0f ? 0.1f : -0.1f;

    // Hit flash: bigger hits fade more slowly.
    if (m_nPlayerDamage > 0) {
        m_HitFlashAlpha = 255;
        // Used as a fade speed, so a smaller number means a longer flash: damage of 8 or more
        // gives 1, a fade of about a second, and damage of 1 gives 4, about a quarter of a second.
        m_nHitIntensity = m_nPlayerDamage >= 8 ? 1.0f : (m_nPlayerDamage >= 4 ? 2.0f : (m_nPlayerDamage >= 2 ? 3.0f : 4.0f));
        m_nPlayerDamage = 0;
    }
    if (m_HitFlashAlpha > 0) {
        // The step is cut to a whole number. At speed 1 and 1/60 s a tick, 4.25 becomes 4 and the
        // flash takes 64 ticks.
        m_HitFlashAlpha -= int32_t(255.0f * dt * m_nHitIntensity);
        if (m_HitFlashAlpha < 0) m_HitFlashAlpha = 0;
    }

    // Super meter and its three sections.
    const UGamePawnStatTracker* stats = pawn->StatTracker;
    m_SuperStartValue = m_SuperMeterValue;
    m_SuperMeterValue = stats ? int32_t(stats->GetEnergyLevel()) : 0;
    if (m_SuperMeterValue > m_SuperStartValue || m_SuperStartValue - m_SuperMeterValue == 1) m_SuperStartTime = HUDTime;
    const float maxEnergy = stats ? stats->MaxEnergyLevel : 0.0f;
    const float super = GetTimelineInterp(m_SuperStartTime, m_SuperStartTime + 0.5f, float(m_SuperStartValue),
                                          float(m_SuperMeterValue));
    m_SuperRatio = maxEnergy > 0.0f ? super / maxEnergy : 0.0f;
    for (HUD_AnimatedElement& icon : m_SuperSectionIcons)
        icon.m_CurrentFrame = float(icon.m_LoopStart + int32_t(AnimateSawTooth(0.5f * HUDTime, 0.0f, 16.0f)));
    // The count moves by at most one section a tick. If the ratio jumps from 0.2 to 0.9, 3 * 0.9 =
    // 2.7 lights the first section in this tick and the second in the next, whose burst then
    // replaces the first one's.
    if (3.0f * m_SuperRatio >= float(m_SuperSectionsActive + 1)) {
        ++m_SuperSectionsActive;
        m_SuperSectionActivateType = EHUD_SSAT_Fill;
        m_SuperSectionActivateStartTime = HUDTime;
    } else if (3.0f * m_SuperRatio < float(m_SuperSectionsActive)) {
        --m_SuperSectionsActive;
        m_SuperSectionActivateType = EHUD_SSAT_Drain;
        m_SuperSectionActivateStartTime = HUDTime;
    }

    // Finisher meter: the arc fills, a light chaser and a full chaser follow.
    const float L = stats ? stats->GetFinisherLevel() : 0.0f;
    const float M = stats ? stats->MaxFinisherLevel : 0.0f;
    const float share = M > 0.0f ? L / M : 0.0f;
    // At rest, a new run starts when the level has moved by more than 0.01 of the maximum, or
    // whenever the meter is full. This tick only records the start; the ratios move from the next
    // one.
    if (!m_ShouldTickFinisher) {
        const float diff = m_FinisherRatio - share;
        if (diff > 0.01f || diff < -0.01f || share >= 1.0f) {
            m_ShouldTickFinisher = 1;
            m_FinisherStartTime = HUDTime;
            m_FinisherStartValue = m_FinisherMeterValue;
            m_FinisherMeterValue = int32_t(L);
        }
    } else {
        const float s = m_FinisherStartTime;
        const float a = float(m_FinisherStartValue), b = float(m_FinisherMeterValue);
        // The three ratios are levels, not shares, until they are divided by M below. For a rise
        // from 20 to 60 of 100 starting at 10 s, the arc moves from 11.0 to 11.35 s, the light
        // chaser from 11.3 to 12.3 s and the full chaser from 13.0 to 14.0 s.
        m_FinisherRatio = GetTimelineInterp(s + 1.0f, s + 1.35f, a, b);
        m_FinisherLightChaserRatio = GetTimelineInterp(s + 1.3f, s + 2.3f, a, b);
        m_FinisherFullChaserRatio = GetTimelineInterp(s + 3.0f, s + 4.0f, a, b);
        // Compared before the division, while both are in the same unit. The four seconds are
        // needed as well, because the two are also equal during the first second, before anything
        // has moved.
        if (m_FinisherFullChaserRatio == m_FinisherRatio && HUDTime - s >= 4.0f) m_ShouldTickFinisher = 0;
        if (M > 0.0f) {
            m_FinisherRatio /= M;
            m_FinisherLightChaserRatio /= M;
            m_FinisherFullChaserRatio /= M;
        }
        // The target follows the level during a run, so a change made meanwhile is picked up
        // without starting again.
        m_FinisherMeterValue = int32_t(L);
    }
    // Ready waits for the last chaser, about four seconds after the level fills up. The exact
    // comparison works with a whole maximum: 100 / 100 is 1. Runs restarted at a full meter go
    // from 100 to 100, so the flag stays on.
    m_FinisherReady = m_FinisherFullChaserRatio == 1.0f ? 1 : 0;
    if (m_FinisherReady)
        m_FinisherLightning.m_CurrentFrame =
            float(m_FinisherLightning.m_LoopStart + int32_t(AnimateSawTooth(1.6f * HUDTime, 0.0f, 16.0f)));

    // Sliding on and off.
    switch (m_BuildMode) {
        case eHUDBuildMode_OffScreen:
            m_OffsetX = kOffScreenOffset;
            m_BuildOnAlpha = 1.0f;
            break;
        case eHUDBuildMode_OnScreen:
            m_OffsetX = 0.0f;
            m_BuildOnAlpha = 0.0f;
            break;
        case eHUDBuildMode_BuildOff: {
            // Runs from 0 to 1 over the slide. The white sheet's alpha rises twice as fast and is
            // full halfway: after 0.1875 s the share is 0.25, the offset 50 and the alpha 0.5.
            const float a = (HUDTime - m_BuildStartTime) / kBuildTime;
            if (a > 1.0f) {
                m_BuildOnAlpha = 1.0f;
                m_OffsetX = kOffScreenOffset;
                m_BuildMode = eHUDBuildMode_OffScreen;
            } else {
                m_OffsetX = kOffScreenOffset * a;
                m_BuildOnAlpha = Clamp(2.0f * a, 0.0f, 1.0f);
            }
            break;
        }
        case eHUDBuildMode_BuildOn: {
            // Runs from 1 down to 0, so the white sheet stays full for the first half and clears
            // in the second: after 0.5625 s the offset is 50 and the alpha 0.5.
            const float a = 1.0f - (HUDTime - m_BuildStartTime) / kBuildTime;
            if (a < 0.0f) {
                // Must be exactly 0: the star, the lightning and the portrait compare the alpha
                // with 0 to tell that the panel has settled.
                m_BuildOnAlpha = m_OffsetX = 0.0f;
                m_BuildMode = eHUDBuildMode_OnScreen;
            } else {
                m_OffsetX = kOffScreenOffset * a;
                m_BuildOnAlpha = Clamp(2.0f * a, 0.0f, 1.0f);
            }
            break;
        }
    }
    // Left panels leave to the left and right panels to the right.
    m_Position = {IsRightPanel() ? m_BasePosition.x + m_OffsetX : m_BasePosition.x - m_OffsetX, m_BasePosition.y, 0.0f,
                  0.0f};
    // Takes the sliding position, so it has to follow the assignment above or the meter would
    // trail the panel by a tick.
    m_ShakeStickMeter.Tick(m_Position);

    if (m_bShowTableHUD) SetTableCount(pawn->nTableVictimsCount);

    m_PinCounter.Tick();
    m_Messaging.Tick();
}

// ---- Drawing of a panel ----

void PlayerHUDElement::DrawPanelSprite(const HUD_SpriteElement& e, float x, float y, float w, float h, uint8_t alpha,
                                       bool mirror) {
    // The offsets are from the sliding m_Position, and w and h replace the element's own size. The
    // flip needs both the caller's wish and a right-hand panel. Callers set the flat colour
    // beforehand.
    s_Vector3 pos = {m_Position.x + x, m_Position.y + y, 0.0f, 0.0f};
    const s_Vector2 size = {w, h};
    SpriteDrawSprite2Flip(hudsprites, int32_t(e.m_SpriteIndex), &pos, &size, mirror && IsRightPanel() ? 1 : 0, alpha);
}

// Asking has a side effect: the first call after Init returns false and moves the mode to Normal.
// In that frame the pass that asks first is skipped, and the later ones draw.
bool PlayerHUDElement::PassDraws() {
    if (m_Mode == eHUDMode_Disabled) return false;
    if (m_Mode == eHUDMode_Initialize) {
        m_Mode = eHUDMode_Normal;
        return false;
    }
    return true;
}

// Splits health into four layers of 25, each a body and tip sprite pair. At 60, scaled is 240 and
// c is 3: the layer below is sprites 12 and 13 at full width, and the current one is 14 and 15 at
// 91 * 40 / 100 = 36.4. At exactly 50 the current width is 0 and the layer below shows as a full
// bar. At 0 the current layer is full width and pulses.
PlayerHUDElement::HealthLevels PlayerHUDElement::GetHealthLevels() const {
    HealthLevels L;
    const float scaled = 4.0f * m_HealthValue;
    const int32_t c = int32_t(scaled / 100.0f) + 1;
    L.previousBody = uint32_t(8 + 2 * (c - 1));
    L.previousTip = L.previousBody + 1;
    L.currentBody = uint32_t(8 + 2 * c);
    L.currentTip = L.currentBody + 1;
    L.pulsing = m_HealthValue == 0.0f;
    L.currentWidth = L.pulsing ? 91.0f : 91.0f * float(int32_t(scaled) % 100) / 100.0f;
    return L;
}

void PlayerHUDElement::RenderHealthMeter() {
    const HealthLevels L = GetHealthLevels();
    m_ScaledHealth = 4.0f * m_HealthValue;
    m_CurrentHealthLevel = int32_t(m_ScaledHealth / 100.0f) + 1;
    m_PreviousHealthLevel = m_CurrentHealthLevel - 1;
    const float s = IsRightPanel() ? -1.0f : 1.0f;
    const float bodyX = m_HealthMeterBody.m_Position.x, tipX = m_HealthMeterTip.m_Position.x;
    const float y = m_HealthMeterBody.m_Position.y, tipW = m_HealthMeterTip.m_Size.x;
    // Sprites are placed by their centre, so half the width is added to keep the bar's inner end
    // fixed as it shrinks. At width 36.4 on the left the body sits at 14 + 18.2 = 32.2 and the tip
    // at 14 + 36.4 + 7 = 57.4, overlapping the body by one unit to hide the seam.
    auto bar = [&](uint32_t body, uint32_t tip, float width, uint8_t alpha) {
        HUD_SpriteElement e = m_HealthMeterBody;
        e.m_SpriteIndex = body;
        DrawPanelSprite(e, bodyX + s * width / 2.0f, y, width, 16.0f, alpha, true);
        e.m_SpriteIndex = tip;
        DrawPanelSprite(e, tipX + s * (width + tipW / 2.0f - 1.0f), y, tipW, 16.0f, alpha, true);
    };
    DrawSetFlatColor(0xFFFFFF00 | m_HUDAlphaMod);
    // The lower layer goes first, so that the current one covers it from the inner end and the
    // rest shows what lies beneath.
    bar(L.previousBody, L.previousTip, 91.0f, m_HUDAlphaMod);
    if (L.pulsing)
        bar(L.currentBody, L.currentTip, 91.0f,
            HUDMixAlpha(int32_t(255.0f * AnimatePulse(HUDTime, 0.0f, 1.0f)), m_HUDAlphaMod));
    else
        bar(L.currentBody, L.currentTip, L.currentWidth, m_HUDAlphaMod);
}

void PlayerHUDElement::RenderSuperMeter() {
    const float s = IsRightPanel() ? -1.0f : 1.0f;
    DrawSetFlatColor((GetTeamColor() & 0xFFFFFF00u) | m_HUDAlphaMod);
    // Same placing as the health bar: at a ratio of 0.5 the body is 32.5 wide with its centre at
    // 15 + 16.25 = 31.25, and the tip follows at 55.5.
    const float width = 65.0f * m_SuperRatio;
    DrawPanelSprite(m_SuperMeterBody, m_SuperMeterBody.m_Position.x + s * width / 2.0f, m_SuperMeterBody.m_Position.y,
                    width, m_SuperMeterBody.m_Size.y, m_HUDAlphaMod, false);
    DrawPanelSprite(m_SuperMeterTip, m_SuperMeterTip.m_Position.x + s * (width + m_SuperMeterTip.m_Size.x / 2.0f),
                    m_SuperMeterTip.m_Position.y, m_SuperMeterTip.m_Size.x, m_SuperMeterTip.m_Size.y, m_HUDAlphaMod,
                    true);
    DrawSetFlatColor(0xFFFFFF00 | m_HUDAlphaMod);
    for (int i = 0; i < 3; ++i) {
        // An icon lights once its whole third is filled: a ratio of 0.7 gives 2.1, so two of them
        // show.
        if (!(3.0f * m_SuperRatio >= float(i + 1))) continue;
        HUD_SpriteElement e = m_SuperSectionIcons[i];
        e.m_SpriteIndex = uint32_t(m_SuperSectionIcons[i].m_CurrentFrame);
        DrawPanelSprite(e, e.m_Position.x, e.m_Position.y, e.m_Size.x, e.m_Size.y, m_HUDAlphaMod, true);
    }
}

void PlayerHUDElement::RenderFinisherMeter() {
    const uint32_t team = GetTeamColor();
    const s_Vector3& centre = m_FinisherMeterSpline[HUD_FINISHER_SPLINE_POINTS - 1];
    // The triangles are plain colour, so the texture left by earlier drawing has to be taken off
    // first.
    DrawSetTexture(nullptr, 0);
    for (int i = 0; i < HUD_FINISHER_SPLINE_POINTS - 1; ++i) {
        const float t = float(i) / 84.0f;
        uint32_t colour;
        // The tests run from the outer end inwards, so their order matters. With the arc at 0.6,
        // the light chaser at 0.4 and the full one at 0.2, the colours are team up to 0.2,
        // brighter team up to 0.4, a white edge up to 0.418, grey up to 0.6, then black.
        if (t > m_FinisherRatio)
            colour = 0x00000000;
        else if (t > m_FinisherLightChaserRatio + 0.018f)
            colour = 0x80808000;
        else if (t > m_FinisherLightChaserRatio)
            colour = 0xFFFFFF00;
        else if (t > m_FinisherFullChaserRatio)
            colour = Doubled(team) & 0xFFFFFF00u;
        else
            colour = team & 0xFFFFFF00u;
        // The low byte is zero in all five colours, so adding the alpha here also makes the black
        // part beyond the fill visible.
        DrawSetFlatColor(colour | m_HUDAlphaMod);
        // On the last round this is the centre entry itself, so that triangle has no area and the
        // index stays inside the array.
        const s_Vector3& a = m_FinisherMeterSpline[i + 1];
        const s_Vector3& b = m_FinisherMeterSpline[i];
        const s_Vector3 p0 = {m_Position.x + a.x, m_Position.y + a.y, 0.0f, 0.0f};
        const s_Vector3 p1 = {m_Position.x + centre.x, m_Position.y + centre.y, 0.0f, 0.0f};
        const s_Vector3 p2 = {m_Position.x + b.x, m_Position.y + b.y, 0.0f, 0.0f};
        DrawTriangle(&p0, &p1, &p2);
    }
}

void PlayerHUDElement::RenderSuperExplosion() {
    // Tick has already changed the count when this runs. A fill from 1 to 2 therefore bursts on
    // index 1, the count less one, and a drain from 2 to 1 also on index 1, the count itself.
    if (m_SuperSectionActivateType == EHUD_SSAT_None) return;
    const int32_t section =
        m_SuperSectionActivateType == EHUD_SSAT_Fill ? m_SuperSectionsActive - 1 : m_SuperSectionsActive;
    const float start = m_SuperSectionActivateStartTime;
    const float e = HUDTime - start;
    if (e / 0.5f > 1.0f) {
        m_SuperSectionActivateType = EHUD_SSAT_None;
        return;
    }
    // The burst first shrinks from double size to nothing while it brightens, for 0.125 s, then
    // grows back to double size while it fades, until 0.5 s.
    if (e < 0.125f) {
        m_SuperExplosionSize = GetTimelineInterp(start, start + 0.125f, 2.0f, 0.0f);
        m_SuperExplosionAlpha = int32_t(GetTimelineInterp(start, start + 0.125f, 0.0f, 255.0f));
    } else {
        m_SuperExplosionSize = GetTimelineInterp(start + 0.125f, start + 0.5f, 0.0f, 2.0f);
        m_SuperExplosionAlpha = int32_t(GetTimelineInterp(start + 0.125f, start + 0.5f, 255.0f, 0.0f));
    }
    if (section < 0 || section > 2) return;
    const HUD_AnimatedElement& icon = m_SuperSectionIcons[section];
    HUD_SpriteElement burst = icon;
    burst.m_SpriteIndex = 44;
    DrawSetFlatColor(0xFFFFFFFF);
    DrawPanelSprite(burst, icon.m_Position.x, icon.m_Position.y, icon.m_Size.x * m_SuperExplosionSize,
                    icon.m_Size.y * m_SuperExplosionSize, HUDMixAlpha(m_SuperExplosionAlpha, m_HUDAlphaMod), false);
}

void PlayerHUDElement::RenderFinisherText() {
    // Waits for a fully settled panel, so the lightning does not appear during a slide.
    if (!m_FinisherReady || m_BuildOnAlpha != 0.0f) return;
    DrawSetFlatColor((GetTeamColor() & 0xFFFFFF00u) | m_HUDAlphaMod);
    HUD_SpriteElement e = m_FinisherLightning;
    e.m_SpriteIndex = uint32_t(m_FinisherLightning.m_CurrentFrame);
    DrawPanelSprite(e, e.m_Position.x, e.m_Position.y, 40.0f, 80.0f, m_HUDAlphaMod, true);
}

void PlayerHUDElement::RenderFinisherStar() {
    if (IsOut()) return;
    float size = 40.0f, pulse = 0.0f;
    if (m_FinisherReady) {
        // Scaled by how far the white sheet has cleared, so the glow comes in gradually as the
        // panel arrives.
        pulse = (1.0f - m_BuildOnAlpha) * AnimatePulse(2.0f * HUDTime, 0.0f, 1.0f);
        size = AnimatePulse(2.0f * HUDTime, 40.0f, 45.0f);
    }
    const float mod = float(m_HUDAlphaMod) / 255.0f;
    // During a slide the two alphas are averaged: a sheet at 0.5 and a full modifier give 0.75.
    // The portrait uses the same formula, so both fade together.
    const float baseAlpha = m_BuildOnAlpha == 0.0f ? mod : ((1.0f - m_BuildOnAlpha) + mod) / 2.0f;
    HUD_SpriteElement e;
    e.m_SpriteIndex = m_FinisherStarBase;
    DrawSetFlatColor(0xFFFFFFFF);
    DrawPanelSprite(e, m_FinisherStarPosition.x, m_FinisherStarPosition.y, size, size, ToAlpha(255.0f * baseAlpha), false);
    if (!m_FinisherReady) return;
    // HUDMixAlpha averages and does not multiply: at the bottom of the pulse, with a modifier of
    // 255, the layers are still drawn at 127.
    const uint8_t alpha = HUDMixAlpha(int32_t(255.0f * pulse), m_HUDAlphaMod);
    DrawSetFlatColor(GetTeamColor());
    e.m_SpriteIndex = m_FinisherStarColor;
    DrawPanelSprite(e, m_FinisherStarPosition.x, m_FinisherStarPosition.y, size, size, alpha, false);
    DrawSetFlatColor(0xFFFFFFFF);
    e.m_SpriteIndex = m_FinisherStarGlow;
    DrawPanelSprite(e, m_FinisherStarPosition.x, m_FinisherStarPosition.y, size, size, alpha, false);
}

void PlayerHUDElement::RenderKOElim(uint32_t sprite) {
    // A flat colour of 0 turns the white sheet black, darkening the plate before the mark is drawn
    // over it.
    DrawSetFlatColor(0x00000000);
    DrawPanelSprite(m_BaseWhite, m_BaseWhite.m_Position.x, m_BaseWhite.m_Position.y, m_BaseWhite.m_Size.x,
                    m_BaseWhite.m_Size.y, m_HUDAlphaMod, true);
    const float e = HUDTime - m_KOElimAnimStartTime;
    const float alpha = InterpValue(KOElimAnimAlpha, e, kKOElimTime, -1);
    const float scale = InterpValue(KOElimAnimScale, e, kKOElimTime, -1);
    HUD_SpriteElement mark = m_KO_Elim;
    mark.m_SpriteIndex = sprite;
    DrawSetFlatColor(0xFFFFFFFF);
    DrawPanelSprite(mark, mark.m_Position.x, mark.m_Position.y, 80.0f * scale, 80.0f * scale,
                    HUDMixAlpha(int32_t(alpha), m_HUDAlphaMod), false);
}

s_Vector3 PlayerHUDElement::ReversalIconPosition() const {
    // The upper panels draw it just below the plate; the lower panels at the place kept for it, above
    // their plate (the sum would put it below the screen).
    if (m_PlayerID < 2) return {m_ReversalIcon.m_Position.x, m_ReversalIcon.m_Position.y + m_Position.y, 0.0f, 0.0f};
    // On a screen 480 high this is 426 - 15 = 411. The upper panels get 54 + 44 = 98 from the line
    // above.
    return m_ReversalIcon.m_Position;
}

void PlayerHUDElement::RenderReversalIcon() {
    const float e = HUDTime - m_ReversalStartTime;
    // The icon expires in the draw, not in a tick. Hiding it here lets RenderHUD_PlayerName go
    // back to drawing messages from the next frame.
    if (e > kCounterWindowTime) {
        HideReversalIcon();
        return;
    }
    const float scale = InterpValue(CounterWindowScaleAnim, e, kCounterWindowTime, -1);
    const int32_t alpha = int32_t(InterpValue(CounterWindowAlphaAnim, e, kCounterWindowTime, -1));
    s_Vector3 pos = ReversalIconPosition();
    const s_Vector2 size = {64.0f * scale, 48.0f * scale};
    DrawSetFlatColor(0xFFFFFFFF);
    // The panel's alpha modifier is left out, so a dimmed panel still shows this icon at full
    // strength.
    SpriteDrawSprite2Flip(hudsprites, int32_t(ReversalIconSprite()), &pos, &size, 0, ToAlpha(float(alpha)));
}

void PlayerHUDElement::RenderHUD_Tex1() {
    if (!PassDraws() || IsOut()) return;
    DrawSetFlatColor(0xFFFFFF00 | m_HUDAlphaMod);
    DrawPanelSprite(m_BaseBackground, m_BaseBackground.m_Position.x, m_BaseBackground.m_Position.y,
                    m_BaseBackground.m_Size.x, m_BaseBackground.m_Size.y, m_HUDAlphaMod, true);
    RenderFinisherMeter();
    RenderSuperMeter();
    RenderHealthMeter();
    DrawSetFlatColor(0xFFFFFF00 | m_HUDAlphaMod);
    // The frame goes last because it overlaps the meters drawn before it.
    DrawPanelSprite(m_Base, m_Base.m_Position.x, m_Base.m_Position.y, m_Base.m_Size.x, m_Base.m_Size.y, m_HUDAlphaMod,
                    true);
}

void PlayerHUDElement::RenderHUD_Portrait() {
    if (!m_PortraitTexture) return;
    const float mod = float(m_HUDPortraitAlphaMod) / 255.0f;
    const float alpha = m_BuildOnAlpha == 0.0f ? mod : ((1.0f - m_BuildOnAlpha) + mod) / 2.0f;
    const s_Vector3 centre = {m_Position.x + m_Portrait.m_Position.x, m_Position.y + m_Portrait.m_Position.y, 0.0f,
                              0.0f};
    const s_Vector2 size = {64.0f, 64.0f};
    const bool mirror = IsRightPanel();
    // The right-hand picture is mirrored by swapping the left and right texture coordinates.
    DrawFilledRectRot(m_PortraitTexture, 0xFFFFFF00 | ToAlpha(255.0f * alpha), &centre, &size, 0.0f, mirror ? 1.0f : 0.0f,
                      0.0f, mirror ? 0.0f : 1.0f, 1.0f);
}

void PlayerHUDElement::RenderHUD_Tex2() {
    if (!PassDraws() || IsOut()) return;
    if (m_HitFlashAlpha > 0) {
        DrawSetFlatColor(0xFFFFFFFF);
        DrawPanelSprite(m_HitNotification, m_HitNotification.m_Position.x, m_HitNotification.m_Position.y,
                        m_HitNotification.m_Size.x, m_HitNotification.m_Size.y,
                        HUDMixAlpha(m_HitFlashAlpha, m_HUDAlphaMod), false);
    }
    RenderSuperExplosion();
    RenderFinisherText();
    RenderFinisherStar();
}

void PlayerHUDElement::RenderHUD_PlayerName() {
    // Repeats the first-frame step of PassDraws, for the case where this is the first pass to run
    // after Init.
    if (m_Mode == eHUDMode_Initialize) {
        m_Mode = eHUDMode_Normal;
        return;
    }
    if (IsOut()) return;
    s_font* old = namefont ? FontSet(namefont) : nullptr;
    FontSetHeight(14.0f);
    FontSetJustification(IsRightPanel() ? FONT_JUSTIFY_RIGHT : FONT_JUSTIFY_LEFT);
    const float x = m_Position.x + m_NameplateText.m_Position.x, y = m_Position.y + m_NameplateText.m_Position.y;
    // Only the alpha byte is set, so the colour is black. Four copies shifted by one unit
    // diagonally form an outline, and the white name is drawn over them.
    DrawSetFlatColor(m_HUDAlphaMod);
    const float offsets[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};
    for (const auto& o : offsets) FontDrawString(x + o[0], y + o[1], m_NameplateText.m_Text, 1);
    DrawSetFlatColor(0xFFFFFF00 | m_HUDAlphaMod);
    FontDrawString(x, y, m_NameplateText.m_Text, 1);
    if (namefont) FontSet(old);
    // The icon and the message share the area beside the plate, so a showing icon holds the
    // message back.
    if (m_ReversalStartTime < 0.0f)
        m_Messaging.Render();
    else
        RenderReversalIcon();
    FontSetJustification(FONT_JUSTIFY_LEFT);
}

// Does not ask IsOut, unlike the first two sprite passes, so that the mark can still appear on the
// panel of a player who is out.
void PlayerHUDElement::RenderHUD_Tex3() {
    if (!PassDraws()) return;
    if (m_BuildOnAlpha > 0.0f) {
        DrawSetFlatColor(0xFFFFFFFF);
        DrawPanelSprite(m_BaseWhite, m_BaseWhite.m_Position.x, m_BaseWhite.m_Position.y, m_BaseWhite.m_Size.x,
                        m_BaseWhite.m_Size.y, HUDMixAlpha(int32_t(255.0f * m_BuildOnAlpha), m_HUDAlphaMod), true);
    }
    // Elimination wins when both flags are set.
    if (m_bEliminated)
        RenderKOElim(uint32_t(m_ElimSpriteIndex));
    else if (m_bKOed)
        RenderKOElim(62);
}

void PlayerHUDElement::RenderHUD_Tex4() {
    if (!PassDraws()) return;
    // The pin count is split around the shake meter: its background lies under the meter and its
    // number on top.
    m_PinCounter.RenderBackground();
    m_ShakeStickMeter.Render();
    m_PinCounter.Render();
    m_BouncingBar.Render();
}

// ---- The dimmers ----

void PlayerHUDDimmer::SetHUD(PlayerHUDElement* hud) {
    // InitBoundingBoxes reads the panel through m_HUD, so the pointer has to be set first. In a
    // match the panel's own Init must also have run, since that sets the position and size used.
    m_HUD = hud;
    Reset();
    InitBoundingBoxes();
}

void PlayerHUDDimmer::Reset() {
    m_AlphaTimer = 0.0f;
    m_Active = false;
    m_TransitionOut = false;
    m_OffendingPlayerIdx = -1;
    m_CurrentAlphaIn = 75;
    m_CurrentAlphaOut = 255;
}

void PlayerHUDDimmer::InitBoundingBoxes() {
    if (!m_HUD) return;
    const s_Vector3 c = m_HUD->GetBaseCenterPosition();
    const float w = m_HUD->m_Base.m_Size.x, h = m_HUD->m_Base.m_Size.y;
    // Cuts a third off the height, below the plate's centre line. For a centre of (86, 44) and a
    // size of 160 by 80 the box is x 6, y 17, width 160, height 53, with fractions dropped.
    m_BoundingBox[0] = {int16_t(c.x - w / 2.0f), int16_t(c.y - h / 3.0f), int16_t(w), int16_t(h - h / 3.0f)};
}

bool PlayerHUDDimmer::IsIntersectingHUD(s_Vector2 p) const {
    const s_Irect16& b = m_BoundingBox[0];
    return float(b.x) <= p.x && p.x <= float(b.x + b.w) && float(b.y) <= p.y && p.y <= float(b.y + b.h);
}

bool PlayerHUDDimmer::Tick(float time, s_Vector2 screenPosition, long playerIdx) {
    if (IsIntersectingHUD(screenPosition)) {
        m_TransitionOut = false;
        // The first tick inside only notes the time and the player; the panel starts to dim with
        // the following tick.
        if (!m_Active) {
            m_Active = true;
            m_AlphaTimer = time;
            m_OffendingPlayerIdx = int32_t(playerIdx);
        } else if (time - m_AlphaTimer <= 0.5f && playerIdx == m_OffendingPlayerIdx) {
            // Dims towards 75 over half a second: starting from 255, after 0.25 s it is 255 - 90 =
            // 165. Past that time, or when a different player is inside, the branch below uses 75
            // directly.
            m_CurrentAlphaIn = uint8_t(m_CurrentAlphaOut -
                                       int32_t(float(m_CurrentAlphaOut - 75) * (time - m_AlphaTimer) / 0.5f));
            if (m_HUD) m_HUD->SetHUDAlphaMod(m_CurrentAlphaIn);
        } else {
            m_CurrentAlphaIn = 75;
            if (m_HUD) m_HUD->SetHUDAlphaMod(75);
        }
        return true;
    }
    // Only the player who started the dimming can end it; other players outside the box leave it
    // alone.
    if (m_Active && playerIdx == m_OffendingPlayerIdx) {
        if (!m_TransitionOut) {
            m_AlphaTimer = time;
            m_TransitionOut = true;
        } else if (time - m_AlphaTimer <= 1.0f) {
            // Brightens over one second from the last dimmed value: from 75, after 0.5 s it is 75
            // + 90 = 165. When the second is over, Reset makes the dimmer ready for the next
            // entry.
            m_CurrentAlphaOut =
                uint8_t(m_CurrentAlphaIn + int32_t(float(255 - m_CurrentAlphaIn) * (time - m_AlphaTimer)));
            if (m_HUD) m_HUD->SetHUDAlphaMod(m_CurrentAlphaOut);
        } else {
            Reset();
        }
    }
    return false;
}

// ---- The facade ----

InGameHUD::InGameHUD() { m_Enabled = 0; }

// The HUD is a static object, destroyed when the program ends, after the engine that holds its art and
// task: there is nothing left to release then.
InGameHUD::~InGameHUD() = default;

// Clamped to the four entries of m_PlayerHUD, since the loops use it as their bound.
int32_t InGameHUD::NumPlayers() {
    const int32_t n = g_GameSettings.m_Current.iNumPlayers;
    return n < 0 ? 0 : (n > 4 ? 4 : n);
}

void InGameHUD::Init() {
    // Art still held from an earlier match is not loaded again. Deinit frees the sprite set but
    // not the fonts or the stripe texture, so these can carry over.
    if (!HUDArtHeld(hudsprites, "HUD_POF_V3", "SPR")) hudsprites = SpriteLoad("HUD_POF_V3", nullptr);
    if (!HUDArtHeld(hudfont, "EUROSTILE14", "FNT")) hudfont = FontLoad("EUROSTILE14", nullptr);
    if (!HUDArtHeld(namefont, "EUROSTILE14", "FNT")) namefont = FontLoad("EUROSTILE14", nullptr);
    if (!HUDArtHeld(FillStripeTex, "HUD_FILLSTRIPES", "TIM")) {
        FillStripeTex = TextureLoad("HUD_FILLSTRIPES", nullptr);
        QOR_ASSERT_MSG(FillStripeTex, "FillStripeTex", "InGameHUD", __LINE__, "Failed to load texture: %s\n",
                       "HUD_FILLSTRIPES");
    }
    // Has to be open before the loop below, where LoadPortrait reads from it, and can be closed
    // once the panels are built.
    if (!portraitWadTOC) portraitWadTOC = WadOpen("PORTRAIT");

    for (int32_t i = 0; i < NumPlayers(); ++i) m_PlayerHUD[i].Init(i);

    if (portraitWadTOC) WadClose(portraitWadTOC);
    portraitWadTOC = nullptr;

    // Inserted after the art and panels are ready, and only when no such task is alive, so a
    // repeated Init does not draw the HUD twice a frame.
    if (!HUDTaskAlive(hudthread, HUDRenderThread))
        hudthread = ThreadInsertPriorityDebug("HudRenderThread", nullptr, nullptr, HUDRenderThread, nullptr, 4500);

    m_Enabled = 0;
    m_LetterboxMode = eHUDBuildMode_OffScreen;
    m_LetterboxDepth = m_LetterboxTime = 0.0f;
    m_LetterBoxSettingPawn = nullptr;

    delete GMessageManager;
    GMessageManager = new IngameMessageManager;
    GMessageManager->Init();
    GMessageManager->m_bEnabled = g_GameSettings.m_Current.bInGameHelp;

    // After the panels' Init, because the dimmers take their boxes from the panels' positions.
    for (int i = 0; i < 4; ++i) m_PlayerHUDDimmer[i].SetHUD(&m_PlayerHUD[i]);
}

void InGameHUD::Deinit() {
    // Counts the players from the settings again, so the number must still be the one Init saw, or
    // some portraits would stay loaded.
    for (int32_t i = 0; i < NumPlayers(); ++i) m_PlayerHUD[i].Deinit();
    if (hudsprites) SpriteFree(hudsprites);
    hudsprites = nullptr;
    if (HUDTaskAlive(hudthread, HUDRenderThread)) ThreadKill(hudthread);
    hudthread = nullptr;
    // The match's help manager goes with the match.
    delete GMessageManager;
    // Tick and Render test this pointer before using it.
    GMessageManager = nullptr;
}

void InGameHUD::Tick() {
    if (!m_Enabled) return;
    const float dt = DeltaSeconds();
    // Moved first, so the panels ticked below see this frame's time.
    HUDTime += dt;
    if (HUDTime > kHUDClockWrap) HUDTime -= kHUDClockStepBack;
    if (m_LetterboxTime > 0.0f && !PauseMenuShowing()) m_LetterboxTime -= dt;

    // Full depth of a bar: an eighth of the screen's height, 60 on a screen 480 high.
    const float D = float(DrawContext.screenSize.y) / 8.0f;
    switch (m_LetterboxMode) {
        case eHUDBuildMode_OffScreen:
            m_LetterboxDepth = 0.0f;
            break;
        case eHUDBuildMode_OnScreen:
            m_LetterboxDepth = D;
            break;
        case eHUDBuildMode_BuildOff: {
            // The depth follows the time left, measured against 0.75 s and not against the time
            // asked for. A removal given 0.75 s starts at full depth; one given 0.375 s starts at
            // half, 30 of 60.
            const float r = m_LetterboxTime / kBuildTime;
            if (r < 0.0f) {
                m_LetterboxDepth = 0.0f;
                m_LetterboxMode = eHUDBuildMode_OffScreen;
            } else {
                m_LetterboxDepth = r * D;
            }
            break;
        }
        case eHUDBuildMode_BuildOn: {
            const float r = 1.0f - m_LetterboxTime / kBuildTime;
            if (r > 1.0f) {
                m_LetterboxDepth = D;
                m_LetterboxMode = eHUDBuildMode_OnScreen;
            } else {
                m_LetterboxDepth = r * D;
            }
            break;
        }
    }

    for (int32_t i = 0; i < NumPlayers(); ++i) m_PlayerHUD[i].Tick();
    if (GMessageManager) GMessageManager->Update(dt);
}

void InGameHUD::Render() {
    // Other drawing shares these settings, so the old values are kept and put back in reverse
    // order at the end.
    m_SavedProjection = DrawSetProjection(DC_PROJ_ORTHO);
    m_SavedCombineMode = DrawSetCombineMode(DC_COMBINE_ALPHA);
    m_SavedColor = DrawSetFlatColor(0xFFFFFFFF);
    m_SavedFont = FontSet(hudfont);
    // Flat 2D over the scene: no depth test or write, no culling.
    const uint32_t oldZ = DrawSetZBufferMode(0);
    const int oldZWrite = DrawSetZBufferWrite(0);
    const uint32_t oldCull = DrawSetCullMode(DC_CULL_NONE);
    s_texture* oldTexture = DrawSetTexture(nullptr, 0);

    if (m_Enabled && !PauseMenuShowing()) {
        const int32_t n = NumPlayers();
        // Goes pass by pass across the panels, not panel by panel, so a later pass of one panel
        // lies over an earlier pass of another.
        for (int32_t i = 0; i < n; ++i) m_PlayerHUD[i].RenderHUD_Tex1();
        for (int32_t i = 0; i < n; ++i) m_PlayerHUD[i].RenderHUD_Portrait();
        for (int32_t i = 0; i < n; ++i) m_PlayerHUD[i].RenderHUD_Tex2();
        for (int32_t i = 0; i < n; ++i) m_PlayerHUD[i].RenderHUD_PlayerName();
        for (int32_t i = 0; i < n; ++i) m_PlayerHUD[i].RenderHUD_Tex3();
        for (int32_t i = 0; i < n; ++i) m_PlayerHUD[i].RenderHUD_Tex4();
        if (GMessageManager) GMessageManager->Draw();
    }
    // Outside the test above, so the bars stay up while the HUD is disabled or the pause menu
    // shows. They cover the panels because they are drawn last.
    if (m_LetterboxMode != eHUDBuildMode_OffScreen) DrawLetterbox(0x000000FF, m_LetterboxDepth);
    // Dimming holds for one frame, and a dimmer has to ask for it again before the next. This also
    // runs for panels not in use.
    for (PlayerHUDElement& panel : m_PlayerHUD)
        if (panel.m_ClearAlphaModAfterRender) panel.SetHUDAlphaMod(255);

    DrawSetTexture(oldTexture, 0);
    DrawSetCullMode(oldCull);
    DrawSetZBufferWrite(oldZWrite);
    DrawSetZBufferMode(oldZ);
    FontSet(m_SavedFont);
    DrawSetFlatColor(m_SavedColor);
    DrawSetCombineMode(m_SavedCombineMode);
    DrawSetProjection(m_SavedProjection);
}

// Does nothing unless the letterbox is fully away, so the first caller keeps it. The wrestler is
// remembered because RemoveLetterbox checks it, and the panels slide off to make room.
void InGameHUD::AddLetterbox(float time, AGamePawn* pawn) {
    if (m_LetterboxMode != eHUDBuildMode_OffScreen) return;
    m_LetterboxTime = time;
    m_LetterboxMode = eHUDBuildMode_BuildOn;
    m_LetterBoxSettingPawn = pawn;
    for (int32_t i = 0; i < NumPlayers(); ++i) m_PlayerHUD[i].BuildOff();
}

void InGameHUD::RemoveLetterbox(float time, AGamePawn* pawn) {
    if (m_LetterboxMode != eHUDBuildMode_OnScreen) return;
    // Only the wrestler who set the letterbox may remove it; a null wrestler removes anyone's.
    if (pawn && pawn != m_LetterBoxSettingPawn) return;
    m_LetterboxTime = time;
    m_LetterboxMode = eHUDBuildMode_BuildOff;
    for (int32_t i = 0; i < NumPlayers(); ++i) m_PlayerHUD[i].BuildOn();
}

// Like the other calls by player number below, this ignores a player for whom InMatch fails, which
// guards the index into m_PlayerHUD.
void InGameHUD::DisplayStandardMessage(long player, const char* text, unsigned long color) {
    if (InMatch(player)) m_PlayerHUD[player].m_Messaging.DisplayStandardMessage(text, color);
}

void InGameHUD::DisplayStyleMessage(long player, long points) {
    if (InMatch(player)) m_PlayerHUD[player].m_Messaging.DisplayStyleMessage(points);
}

// Can only set the mark. It goes away with the panel's next Init, or with a call of the panel's
// own method with 0.
void InGameHUD::SetPlayerKOed(long player) {
    if (InMatch(player)) m_PlayerHUD[player].SetPlayerKOed(1);
}

void InGameHUD::SetPlayerEliminated(long player) {
    if (InMatch(player)) m_PlayerHUD[player].SetPlayerEliminated(1);
}

void InGameHUD::SetTableCount(long player, long count) {
    if (InMatch(player)) m_PlayerHUD[player].SetTableCount(count);
}

void InGameHUD::SetStruggleProgression(long player, float progress) {
    if (InMatch(player)) m_PlayerHUD[player].SetStruggleProgression(progress);
}

// The second argument is ignored; the count's timing belongs to the widget.
void InGameHUD::ActivatePinCount(long player, float) {
    if (!InMatch(player)) return;
    m_PlayerHUD[player].m_PinCounter.Activate();
    HUDTracePinCount(player, true);
}

void InGameHUD::DeactivatePinCount(long player) {
    if (!InMatch(player)) return;
    PinCountWidget& pin = m_PlayerHUD[player].m_PinCounter;
    // Tested before Deactivate, so that ending a count that is not running leaves no trace entry.
    if (pin.m_bEnabled) HUDTracePinCount(player, false);
    pin.Deactivate();
}

void InGameHUD::ShowReversalIcon(long player) {
    if (InMatch(player)) m_PlayerHUD[player].ShowReversalIcon();
}

void InGameHUD::HideReversalIcon(long player) {
    if (InMatch(player)) m_PlayerHUD[player].HideReversalIcon();
}

// The body of the task inserted by InGameHUD::Init. It draws nothing while a hardware error
// message is up, so the HUD does not cover it.
void HUDRenderThread(s_thread*, void*) {
    if (!IsHardwareErrorMsgOn()) HUD.Render();
}
