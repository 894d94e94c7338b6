// The widgets of a player's HUD panel (see the header).
#include "game/GameGame/Presentation/HUDWidgets.h"

#include <cmath>
#include <cstring>

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "game/GameGame/Presentation/GameAnimHelpers.h"
#include "game/GameGame/Presentation/HUDTrace.h"
#include "game/GameSettings.h"

namespace {

// Animates and draws a pin counter, a timed text message, a timing bar and a shake meter from
// numbered pieces of the shared `hudsprites` set. Each of these is placed by its `Init`, aged by
// its `Tick` and drawn by its `Render`, which returns early while the widget is idle. Percentages
// and events arrive through setters between ticks, and fades are held as alpha values that the
// next `Render` reads. The draw routines change the global flat colour and put the old one back
// before returning. The button-sequence widget keeps only a mode and a button count.
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

float ScreenW() { return float(DrawContext.screenSize.x); }
float ScreenH() { return float(DrawContext.screenSize.y); }

// Draws sprite `index` centred at (x, y) with the flat colour's red, green and blue.
void Sprite(uint32_t index, float x, float y, float w, float h, uint8_t alpha, uint32_t flip = 0) {
    s_Vector3 pos = {x, y, 0.0f, 0.0f};
    const s_Vector2 size = {w, h};
    SpriteDrawSprite2Flip(hudsprites, int32_t(index), &pos, &size, flip, alpha);
}

// Takes `m_Position` as the centre of the piece, so the elements placed in this file hold centres,
// unlike the top-left positions of the window pieces in `GenericWindow`.
void Sprite(const HUD_SpriteElement& e, uint8_t alpha, uint32_t flip = 0) {
    Sprite(e.m_SpriteIndex, e.m_Position.x, e.m_Position.y, e.m_Size.x, e.m_Size.y, alpha, flip);
}

// Clamps before the cast, because a value outside 0 to 255 would not survive the narrowing to a
// byte: 300 becomes 255, -5 becomes 0, and 127.5 is cut to 127.
uint8_t ToAlpha(float a) { return uint8_t(int32_t(a < 0.0f ? 0.0f : (a > 255.0f ? 255.0f : a))); }

// The message tables; time in seconds, all read with a maximum time of 0.9.
const TimeValuePair GlowAlphaAnim[] = {{0.0f, 0.0f}, {0.05333f, 0.2f}, {0.73333f, 0.0f}, {0.9f, 0.0f}};
// The large background copy stays invisible until 0.21666, peaks at 0.3 opacity at 0.28888 and is
// gone by 0.81666, when its drift to the right ends.
const TimeValuePair MessageBackgroundTextAlphaAnim[] = {
    {0.0f, 0.0f}, {0.21666f, 0.0f}, {0.28888f, 0.3f}, {0.81666f, 0.0f}, {0.9f, 0.0f}};
// Horizontal offsets from the message's x position, not screen positions: the background copy
// starts 29 to the left and ends 46 to the right.
const TimeValuePair MessageBackgroundTextPositionAnim[] = {{0.0f, -29.0f},   {0.21666f, -29.0f}, {0.28888f, -7.0f},
                                                           {0.73333f, 6.0f}, {0.81666f, 46.0f},  {0.9f, 46.0f}};
const TimeValuePair MessageDarkTextAlphaAnim[] = {{0.0f, 0.0f}, {0.05333f, 0.5f}, {0.81666f, 0.0f}, {0.9f, 0.0f}};
// The front text is at its resting place from 0.05333 to 0.81666 and then leaves to the right. The
// dark copy uses the same offsets, so the two stay together.
const TimeValuePair MessageFrontTextPositionAnim[] = {{0.0f, -30.0f}, {0.05333f, 0.0f}, {0.81666f, 0.0f}, {0.9f, 38.0f}};
// Opacity falls to 0 at 0.11666 and again at 0.18888, which makes the text blink twice before it
// stays solid from 0.21666 on.
const TimeValuePair MessageFrontTextAlphaAnim[] = {{0.0f, 0.0f},    {0.05333f, 1.0f}, {0.11666f, 0.0f},
                                                   {0.15f, 1.0f},   {0.18888f, 0.0f}, {0.21666f, 1.0f},
                                                   {0.81666f, 1.0f}, {0.9f, 0.0f}};

float Message(const TimeValuePair* table, float t) { return InterpValue(table, t, MessagingWidget::kMessageTime, -1); }

}  // namespace

// A character without a team (-1) gets a colour by player slot instead: player 0 counts as team 1
// and takes the default blue, player 1 as team 2 and takes red. Team numbers outside 2 to 4 also
// end in the default, so there is a colour for any input.
uint32_t HUDTeamColor(long playerID) {
    int32_t team = g_GameSettings.GetCharacterTeamNumber(int(playerID));
    if (team == -1) team = int32_t(playerID) + 1;
    switch (team) {
        case 2:
            return 0xDC0606FF;
        case 3:
            return 0x48DC00FF;
        case 4:
            return 0xF2C700FF;
        default:
            return 0x0629F2FF;
    }
}

// Returns the index that the timing bar uses to choose its icon sheet: 1 for a GameCube pad, 2
// when the reported type is 2, otherwise 0. The GameCube test comes first and wins. A player
// outside the settings slots gives 0 without reading `controllerMap`.
int HUDControllerKind(long playerID) {
    if (playerID < 0 || playerID >= GAME_SETTINGS_SLOTS) return 0;
    const int32_t pad = g_GameSettings.m_Current.controllerMap[playerID];
    if (ContGetGCAvailable(pad)) return 1;
    uint32_t type = 0;
    int32_t result = 0;
    ContGetStatus(pad, &type, &result);
    return type == 2 ? 2 : 0;
}

// ---- Pin count ----

PinCountWidget::PinCountWidget() { Init(); }

void PinCountWidget::Init() {
    m_NumberSprite.m_SpriteIndex = 88;
    m_BlobSpriteIndex = 91;
    m_BackSpriteIndex = 92;
    m_bEnabled = 0;
    m_fPinCountTimer = -0.5f;
    m_PinCountStartTime = 0.0f;
    m_iCurNumber = 0;
    m_fBlobAlpha = m_fNumberAlpha = 0.0f;
    m_HUDAlphaMod = 255;
    BackgroundOffset = {-20.0f, 20.0f};
    // `BackgroundOffset` has to be set before this line. It is subtracted here and added again in
    // `RenderBackground`, so changing it moves the number and leaves the background centred at
    // 0.71 of the width minus 24 and 0.55 of the height minus 72.
    m_BasePosition = {0.71f * ScreenW() - 24.0f - BackgroundOffset.x, 0.55f * ScreenH() - 72.0f - BackgroundOffset.y};
    OffsetStart = {-80.0f, 40.0f};
    OffsetEnd = {0.0f, 0.0f};
    StartSize = {40.0f, 40.0f};
    EndSize = {80.0f, 80.0f};
    shakeDistance = 20.0f;
    numShakes = 10.0f;
    m_RenderPosition = {m_BasePosition.x, m_BasePosition.y, 0.0f, 0.0f};
    m_RenderSize = StartSize;
}

// Only records the start time. The number, position and alphas keep their earlier values until the
// next `Tick` works them out from `HUDTime`.
void PinCountWidget::Activate() {
    m_PinCountStartTime = HUDTime;
    m_bEnabled = 1;
}

// `Tick` returns early once disabled, so the number's alpha is cleared here; otherwise it would
// keep its last value.
void PinCountWidget::Deactivate() {
    m_fNumberAlpha = 0.0f;
    m_bEnabled = 0;
}

void PinCountWidget::Tick() {
    if (!m_bEnabled) return;
    m_fPinCountTimer = HUDTime - m_PinCountStartTime;
    m_iCurNumber = int32_t(std::floor(m_fPinCountTimer));
    const float f = m_fPinCountTimer - float(m_iCurNumber);
    const float a = 2.0f * f;
    // The cubic ease reaches 1 at half a second, while the size grows evenly over the full second.
    // With `f` at 0.25, `k` is 0.125: the number is still 70 left of and 35 below its end point,
    // is 50 wide, and has an alpha of about 32.
    const float k = Clamp01(a * a * a);
    const float sx = m_BasePosition.x + OffsetStart.x, sy = m_BasePosition.y + OffsetStart.y;
    const float ex = m_BasePosition.x + OffsetEnd.x, ey = m_BasePosition.y + OffsetEnd.y;
    m_RenderPosition = {sx * (1.0f - k) + ex * k, sy * (1.0f - k) + ey * k, 0.0f, 0.0f};
    m_RenderSize = {StartSize.x + (EndSize.x - StartSize.x) * f, StartSize.y + (EndSize.y - StartSize.y) * f};
    m_fNumberAlpha = 255.0f * k;
    const float b = 10.0f * f;
    // The blob flashes: the first factor is full after 0.1 seconds and the second falls to 0 at
    // 0.5, just as the number arrives.
    m_fBlobAlpha = 255.0f * Clamp01(b * b * b) * Clamp01(1.0f - a);
    // In the second half the number shakes sideways. `2 - a` runs from 1 down to 0, so the swing
    // shrinks from `shakeDistance` to nothing before the next number starts.
    if (a > 1.0f) m_RenderPosition.x += shakeDistance * (2.0f - a) * AnimatePulse((2.0f - a) * numShakes, -1.0f, 1.0f);
}

void PinCountWidget::RenderBackground() {
    if (!Showing()) return;
    const float x = m_BasePosition.x + BackgroundOffset.x, y = m_BasePosition.y + BackgroundOffset.y;
    const uint32_t old = DrawSetFlatColor(0xFFFFFFFF);
    // The background is one sprite drawn twice, the upper copy with flip 2. The copies are 40 high
    // with centres 30 apart, so they overlap by 10 and leave no gap.
    Sprite(uint32_t(m_BackSpriteIndex), x, y - 15.0f, 80.0f, 40.0f, m_HUDAlphaMod, 2);
    Sprite(uint32_t(m_BackSpriteIndex), x, y + 15.0f, 80.0f, 40.0f, m_HUDAlphaMod);
    DrawSetFlatColor(old);
}

void PinCountWidget::Render() {
    if (!Showing()) return;
    const uint32_t old = DrawSetFlatColor(0xFFFFFFFF);
    const float x = m_RenderPosition.x, y = m_RenderPosition.y, w = m_RenderSize.x, h = m_RenderSize.y;
    Sprite(uint32_t(NumberSprite()), x, y, w, h, ToAlpha(m_fNumberAlpha));
    // The blob sprites run downwards from 91 as the number rises: number 0 uses 91, number 1 uses
    // 90 and number 2 uses 89.
    Sprite(uint32_t(m_BlobSpriteIndex - m_iCurNumber), x, y, w, h, ToAlpha(m_fBlobAlpha));
    DrawSetFlatColor(old);
}

// ---- Button sequence ----

SimonSaysWidget::SimonSaysWidget() { Init(float(DrawContext.screenCenter.x), 100.0f, 0); }

// The button-sequence panel is never drawn, so it has no place or player to take.
void SimonSaysWidget::Init(float, float, long) {}

// Starts only from the disabled mode, so a repeated call while the panel is in another mode does
// not restart it.
void SimonSaysWidget::Activate() {
    if (m_Status == eHUDMode_Disabled) m_Status = eHUDMode_Initialize;
}

void SimonSaysWidget::Deactivate() { m_Status = eHUDMode_Deinitialize; }

// The panel shows no buttons, so adding or advancing one changes nothing.
void SimonSaysWidget::AddButton(long) {}
void SimonSaysWidget::AdvanceButtonSelection() {}

void SimonSaysWidget::Fail() { m_TotalButtons = 0; }

// ---- Text message ----

void MessagingWidget::Init(float x, float y) {
    m_Position = {x, y, 0.0f, 0.0f};
    m_Message.m_Position = m_Position;
    m_fTime = 0.0f;
    m_Message.m_TextSize = 14.0f;
    m_Glow.Set(x, y, 64.0f, 14.0f, 42);
}

// Replaces the current message and restarts its animation. Null text, or text longer than 50
// characters, is ignored and leaves a running message as it was. Exactly 50 characters still fit,
// since the zeroed buffer has one more byte for the terminator.
void MessagingWidget::DisplayStandardMessage(const char* text, unsigned long color) {
    if (!text || std::strlen(text) > size_t(HUD_TEXT_LENGTH)) return;
    std::memset(m_Message.m_Text, 0, sizeof m_Message.m_Text);
    std::memcpy(m_Message.m_Text, text, std::strlen(text));
    // Measured in the font it is drawn in.
    s_font* old = hudfont ? FontSet(hudfont) : nullptr;
    FontSetHeight(14.0f);
    m_Glow.m_Size.x = FontStringWidth(m_Message.m_Text);
    if (hudfont) FontSet(old);
    // Starts at one step rather than 0, because `Tick` and `Render` take a time of 0 or less to
    // mean that there is no message.
    m_fTime = kAgeStep;
    m_bIsStandardMessage = 1;
    m_RenderColor = uint32_t(color);
}

// Style points produce no message.
void MessagingWidget::DisplayStyleMessage(long) {}

// Ages the message by a fixed step per call, not by measured time, so its duration depends on how
// often this is called. Setting the time back to 0 is what ends a standard message.
void MessagingWidget::Tick() {
    if (m_fTime <= 0.0f) return;
    m_fTime += kAgeStep;
    if (m_bIsStandardMessage && m_fTime > kMessageTime) m_fTime = 0.0f;
}

// Layers the message from back to front: glow, enlarged faint copy, dark copy one unit lower, then
// the coloured text. It selects no font itself, so the caller needs `hudfont` current for the text
// to match the glow width measured in `DisplayStandardMessage`. Justification and colour are
// restored, but the font height is left changed.
void MessagingWidget::Render() {
    if (m_fTime <= 0.0f) return;
    const float t = m_fTime;
    const float x = m_Position.x, y = m_Position.y;
    const uint32_t oldColour = DrawSetFlatColor(0xFFFFFFFF);
    const int32_t oldJustify = FontSetJustification(FONT_JUSTIFY_CENTER);
    Sprite(m_Glow, ToAlpha(255.0f * Message(GlowAlphaAnim, t)));
    // Drops the caller's alpha byte, since each text layer puts its own animated alpha there.
    const uint32_t rgb = m_RenderColor & 0xFFFFFF00u;

    FontSetHeight(1.2f * 14.0f);
    DrawSetFlatColor(rgb | HUDMixAlpha(ToAlpha(255.0f * Message(MessageBackgroundTextAlphaAnim, t)), m_HUDAlphaMod));
    // `FontCharHeight` is read after the height has been set to 16.8, so the downward shift
    // follows the enlarged text.
    FontDrawString(x + Message(MessageBackgroundTextPositionAnim, t), y + FontCharHeight() / 2.0f, m_Message.m_Text, 1);

    FontSetHeight(0.8f * 14.0f);
    const float frontX = x + Message(MessageFrontTextPositionAnim, t);
    // Only the alpha byte is filled in here, leaving red, green and blue at 0, so this copy is
    // black whatever the message colour.
    DrawSetFlatColor(HUDMixAlpha(ToAlpha(255.0f * Message(MessageDarkTextAlphaAnim, t)), m_HUDAlphaMod));
    FontDrawString(frontX, y + 1.0f, m_Message.m_Text, 1);
    DrawSetFlatColor(rgb | HUDMixAlpha(ToAlpha(255.0f * Message(MessageFrontTextAlphaAnim, t)), m_HUDAlphaMod));
    FontDrawString(frontX, y, m_Message.m_Text, 1);

    FontSetJustification(oldJustify);
    DrawSetFlatColor(oldColour);
}

// ---- Timing bar ----

void BouncingBarWidget::Init(long playerID, const s_Vector3& base) {
    m_PlayerID = int32_t(playerID);
    // Players 1 and 3 get the bar 190 to the left of the base position, the others 190 to the
    // right.
    const float mx = (playerID == 1 || playerID == 3) ? base.x - 190.0f : base.x + 190.0f;
    const float my = base.y;
    m_BG.Set(mx, my + 5.0f, 128.0f, 80.0f, 70);
    m_BarFill.Set(mx, my + 5.0f, 96.0f, 12.0f, 6);
    m_HitZone.Set(mx, my + 5.0f, 80.0f, 12.0f, 6);
    m_Meter.Set(mx, my, 128.0f, 32.0f, 64);
    m_LaserLine.Set(mx, my + 22.0f, 80.0f, 8.0f, 65);
    // The indicator starts at the left end of the 80-wide track. `Render` adds 80 times the
    // percentage, so 0 is the left end, 0.5 the centre and 1 the right end.
    m_Indicator.Set(mx - 40.0f, my + 5.0f, 16.0f, 16.0f, 69);
    m_Button.Set(mx, my - 7.0f, 16.0f, 16.0f, 0);
    for (int i = 0; i < 5; ++i) m_Bubbles[i].Set(mx + float(i - 2) * 18.0f, my + 22.0f, 16.0f, 16.0f, 68);
    m_WindowAlpha = 0;
    m_Enabled = 0;
    m_HitZonePercent = m_BarFillPercent = 0.0f;
    m_Mode = eHUDMode_Disabled;
    m_Time = 0.0f;
    m_bOutroComplete = 0;
    m_RenderColor = 0xFFFFFFFF;
    m_IconTexture = nullptr;
}

// Stores the new value in a ring and points drawing at the entry three behind, so the indicator
// lags the input by three calls; `kRing` must stay above 3 for that. A fill index of 1 gives -2,
// which wraps to `kRing - 2`. Calls during the outro are ignored, which keeps the final position
// still.
void BouncingBarWidget::SetIndicatorPosition(float pct) {
    if (m_Mode == eHUDMode_Disabled || m_Mode == eHUDMode_Deinitialize) return;
    m_IndicatorPercentFillIndex = (m_IndicatorPercentFillIndex + 1) % kRing;
    m_IndicatorPercentDrawIndex = m_IndicatorPercentFillIndex - 3;
    if (m_IndicatorPercentDrawIndex < 0) m_IndicatorPercentDrawIndex += kRing;
    m_IndicatorPercent[m_IndicatorPercentFillIndex] = Clamp01(pct);
}

void BouncingBarWidget::SetHitzonePct(float pct) { m_HitZonePercent = Clamp01(pct); }

void BouncingBarWidget::SetBarFillPct(float pct) { m_BarFillPercent = Clamp01(pct); }

void BouncingBarWidget::PlayIntroAnimation() {
    m_Time = 0.0f;
    m_Mode = eHUDMode_Initialize;
    // Clears the delayed samples, so the indicator starts from 0 instead of replaying positions
    // from the previous round.
    for (float& p : m_IndicatorPercent) p = 0.0f;
}

void BouncingBarWidget::PlayOutroAnimation(int won, float pct) {
    m_Time = 0.0f;
    m_Mode = eHUDMode_Deinitialize;
    m_bGameWon = uint32_t(won);
    // A `pct` of 0 or more skips the three-call delay by pointing both indices at the one entry,
    // so the indicator jumps to the final position. A negative `pct` leaves it where it was last
    // drawn.
    if (pct >= 0.0f) {
        m_IndicatorPercentFillIndex = m_IndicatorPercentDrawIndex = 0;
        m_IndicatorPercent[0] = Clamp01(pct);
    }
}

// The completion flag stays set until `Reset` or `Init` clears it; playing a new intro does not.
void BouncingBarWidget::OnOutroAnimComplete() {
    m_Mode = eHUDMode_Disabled;
    m_bOutroComplete = 1;
}

void BouncingBarWidget::Reset() {
    m_Time = 0.0f;
    m_Mode = eHUDMode_Disabled;
    m_bOutroComplete = 0;
}

void BouncingBarWidget::Tick(float dt) {
    switch (m_Mode) {
        case eHUDMode_Initialize:
            m_RenderColor = 0xFFFFFFFF;
            m_Time += dt;
            // The fade-in takes one unit of time: 0.5 gives an alpha of 127. Past 1 the product
            // would exceed 255, so the end of the intro sets it exactly.
            m_WindowAlpha = int32_t(255.0f * m_Time);
            if (m_Time > 1.0f) {
                m_WindowAlpha = 255;
                m_Time = 0.0f;
                m_Mode = eHUDMode_Normal;
            }
            break;
        case eHUDMode_Normal:
            m_RenderColor = 0xFFFFFFFF;
            m_Time += dt;
            break;
        case eHUDMode_Deinitialize: {
            m_Time += dt;
            const uint32_t p = uint32_t(int32_t(AnimatePulse(9.0f * m_Time, 0.0f, 255.0f))) & 0xFF;
            // Colours are red, green, blue, alpha from the top byte down. A win holds green at
            // full and pulses the other two, between white and green; a loss holds red, between
            // white and red. With `p` at 0 these are 0x00FF00FF and 0xFF0000FF.
            m_RenderColor = m_bGameWon ? (p << 24 | 0xFF0000 | p << 8 | 0xFF) : (0xFF000000 | p << 16 | p << 8 | 0xFF);
            m_WindowAlpha = int32_t(255.0f - 255.0f * m_Time);
            if (m_Time > 1.0f) {
                m_WindowAlpha = 0;
                m_Time = 0.0f;
                OnOutroAnimComplete();
            }
            break;
        }
        default:
            break;
    }
}

void BouncingBarWidget::Render() {
    if (m_Mode == eHUDMode_Disabled) return;
    const int32_t w = m_WindowAlpha < 0 ? 0 : (m_WindowAlpha > 255 ? 255 : m_WindowAlpha);
    const uint32_t rgb = m_RenderColor & 0xFFFFFF00u;
    const uint32_t old = DrawSetFlatColor(rgb);
    Sprite(m_BG, uint8_t(w / 2));
    DrawSetFlatColor(0x00000000);
    Sprite(m_BarFill, uint8_t(w));
    DrawSetFlatColor(HUDTeamColor(m_PlayerID));
    // The hit zone is drawn from its centre, so a larger percentage widens it to both sides: 0.25
    // gives a width of 20 around the middle of the track.
    Sprite(m_HitZone.m_SpriteIndex, m_HitZone.m_Position.x, m_HitZone.m_Position.y, 80.0f * m_HitZonePercent,
           m_HitZone.m_Size.y, uint8_t(w));
    DrawSetFlatColor(rgb);
    Sprite(m_Meter, uint8_t(w));
    Sprite(m_LaserLine, uint8_t(w));
    Sprite(m_Indicator.m_SpriteIndex, m_Indicator.m_Position.x + 80.0f * m_IndicatorPercent[m_IndicatorPercentDrawIndex],
           m_Indicator.m_Position.y, m_Indicator.m_Size.x, m_Indicator.m_Size.y, uint8_t(w));

    const int kind = HUDControllerKind(m_PlayerID);
    const char* icons = kind == 1 ? "WII_ICONS_GC" : (kind == 2 ? "WII_ICONS_CC" : "WII_ICONS_BASE");
    // The sheet is chosen again on every draw, so the icon follows a change of controller. Each
    // load is paired with the free below.
    m_IconTexture = TextureLoad(icons, nullptr);
    const float vMax = kind == 0 ? 0.5f : 0.25f;
    // This call takes its alpha inside the colour, unlike the `Sprite` helper, so the window alpha
    // is merged into the low byte.
    DrawFilledRectRot(m_IconTexture, rgb | uint32_t(w), &m_Button.m_Position, &m_Button.m_Size, 0.0f, 0.0f, 0.0f,
                      0.125f, vMax);
    TextureFree(m_IconTexture);
    m_IconTexture = nullptr;

    for (int i = 0; i < 5; ++i) {
        // Bubbles light in steps of 0.2: a fill of 0.5 reaches the thresholds 0.2 and 0.4 and
        // lights two of the five.
        const uint32_t sprite = 0.2f + 0.2f * float(i) <= m_BarFillPercent ? 67 : 68;
        Sprite(sprite, m_Bubbles[i].m_Position.x, m_Bubbles[i].m_Position.y, m_Bubbles[i].m_Size.x,
               m_Bubbles[i].m_Size.y, uint8_t(w));
    }
    DrawSetFlatColor(old);
}

// ---- Shake meter ----

void ShakeStickWidget::Init(long playerID, s_Vector3 parentPosition) {
    m_PlayerID = int32_t(playerID);
    m_ParentPosition = parentPosition;
    const float bx = 0.71f * ScreenW(), by = 0.55f * ScreenH();
    m_Base.Set(bx, by, 64.0f, 64.0f, 78);
    // The pieces stack without gaps: the base's top edge is at `by - 32`, the vertical fill covers
    // the 32 above it, and the cap sits on that from `by - 64` to `by - 80`. The small version
    // below repeats this at half size, so a change to one height means moving its neighbours.
    m_VertFill.Set(bx, by - 32.0f - 16.0f, 64.0f, 32.0f, 77);
    m_TopCap.Set(bx, m_VertFill.m_Position.y - 16.0f - 8.0f, 64.0f, 16.0f, 76);
    m_Meter.Set(bx, by - 24.0f, 48.0f, 96.0f, 6);
    // The unstretched position and height are kept as the reference from which `Layout` works out
    // the lengthened meter.
    origMeterPosY = m_Meter.m_Position.y;
    origMeterSizeY = m_Meter.m_Size.y;
    m_FillOverlay.Set(bx, by - 24.0f, 48.0f, 96.0f, 80);
    m_ButtonOffset = {-30.0f, 50.0f, 0.0f, 0.0f};
    m_Button.Set(bx + m_ButtonOffset.x, m_Meter.m_Position.y + m_ButtonOffset.y, 48.0f, 48.0f, 82);
    m_Button.SetLoop(82, 2);
    opponentStruggleMax = 32.0f;

    const float sx = (playerID == 1 || playerID == 3) ? parentPosition.x - 190.0f : parentPosition.x + 190.0f;
    const float sy = parentPosition.y;
    m_MiniBase.Set(sx, sy, 32.0f, 32.0f, 78);
    m_MiniMeter.Set(sx, sy - 12.0f, 24.0f, 48.0f, 6);
    m_MiniVertFill.Set(sx, sy - 16.0f - 8.0f, 32.0f, 16.0f, 77);
    m_MiniTopCap.Set(sx, m_MiniVertFill.m_Position.y - 8.0f - 4.0f, 32.0f, 8.0f, 76);
    m_MiniButton.Set(sx - 15.0f, sy + 25.0f, 24.0f, 24.0f, 82);
    m_MiniButton.SetLoop(82, 2);

    m_MeterPercentage = m_OpponentMeterPercentage = 0.0f;
    m_BuildMode = eHUDBuildMode_OffScreen;
    m_BuildOffFadeTimeRemaining = 0.0f;
    m_Alpha = 1.0f;
    m_Active = 0;
    m_RenderType = SSMR_StickOnly;
}

void ShakeStickWidget::Activate(EGameShakeStickMiniGameRenderType type) {
    m_Active = 1;
    m_RenderType = type;
    m_MeterPercentage = m_OpponentMeterPercentage = 0.0f;
    m_BuildMode = eHUDBuildMode_BuildOn;
    m_BuildOffFadeTimeRemaining = kFadeTime;
    m_ButtonTextureSwitchTime = 0.2f;
    HUDTraceShakeMeter(m_PlayerID, true, type);
}

void ShakeStickWidget::Deactivate() {
    // Traces only the first call of a fade-out. A repeated call prints nothing but still restarts
    // the fade time below.
    if (m_Active && m_BuildMode != eHUDBuildMode_BuildOff) HUDTraceShakeMeter(m_PlayerID, false, m_RenderType);
    m_BuildMode = eHUDBuildMode_BuildOff;
    m_BuildOffFadeTimeRemaining = kFadeTime;
}

// Moves the fade along by `RealDeltaTime`. `Deactivate` leaves the meter active, so it is still
// ticked and drawn while fading; `m_Active` is cleared here when the fade-out time runs out.
void ShakeStickWidget::Tick(s_Vector3 parentPosition) {
    if (!m_Active) return;
    m_ParentPosition = parentPosition;
    switch (m_BuildMode) {
        case eHUDBuildMode_OffScreen:
            m_Alpha = 0.0f;
            break;
        case eHUDBuildMode_OnScreen:
            m_Alpha = 1.0f;
            break;
        case eHUDBuildMode_BuildOn:
            m_BuildOffFadeTimeRemaining -= RealDeltaTime;
            // The last step can take the remaining time below 0 and the alpha slightly above 1;
            // `ToAlpha` clamps that in `Render`.
            m_Alpha = 1.0f - m_BuildOffFadeTimeRemaining / kFadeTime;
            if (m_BuildOffFadeTimeRemaining <= 0.0f) {
                m_BuildOffFadeTimeRemaining = 0.0f;
                m_BuildMode = eHUDBuildMode_OnScreen;
            }
            break;
        case eHUDBuildMode_BuildOff:
            m_BuildOffFadeTimeRemaining -= RealDeltaTime;
            m_Alpha = m_BuildOffFadeTimeRemaining / kFadeTime;
            if (m_BuildOffFadeTimeRemaining <= 0.0f) {
                m_Active = 0;
                m_BuildOffFadeTimeRemaining = 0.0f;
                m_BuildMode = eHUDBuildMode_OffScreen;
            }
            break;
    }
}

// Builds the stretched pieces as copies, so the stored elements never accumulate the stretch from
// frame to frame.
ShakeStickWidget::FullMeterLayout ShakeStickWidget::Layout() const {
    // The opponent's struggle lengthens the meter and the vertical fill upwards.
    const float o = m_OpponentMeterPercentage * opponentStruggleMax;
    FullMeterLayout L;
    const float x = m_Meter.m_Position.x;
    const float height = origMeterSizeY + o;
    // Moving the centre up by half the added length keeps the bottom edge fixed. With the opponent
    // at 0.5, `o` is 16: the height goes from 96 to 112 and the centre rises by 8.
    L.meter.Set(x, origMeterPosY - o / 2.0f, m_Meter.m_Size.x, height, m_Meter.m_SpriteIndex);
    const float bottom = L.meter.m_Position.y + height / 2.0f;
    const float fill = height * m_MeterPercentage;
    L.fill.Set(x, bottom - fill / 2.0f, 48.0f, fill, m_Meter.m_SpriteIndex);
    L.vertFill.Set(m_VertFill.m_Position.x, m_VertFill.m_Position.y - o / 2.0f, m_VertFill.m_Size.x,
                   m_VertFill.m_Size.y + o, m_VertFill.m_SpriteIndex);
    // The cap keeps its size, so it moves by the whole of `o` to stay on top of the vertical fill,
    // whose top edge rises by the same amount.
    L.topCap.Set(m_TopCap.m_Position.x, m_TopCap.m_Position.y - o, m_TopCap.m_Size.x, m_TopCap.m_Size.y,
                 m_TopCap.m_SpriteIndex);
    return L;
}

void ShakeStickWidget::Render() {
    if (!m_Active) return;
    const uint8_t a = HUDMixAlpha(ToAlpha(255.0f * m_Alpha), m_HUDAlphaMod);
    const uint32_t team = HUDTeamColor(m_PlayerID);
    // Flooring a saw tooth between 82 and 84 alternates the button sprites 82 and 83, the two
    // frames given to `SetLoop`.
    const uint32_t frame = uint32_t(int32_t(std::floor(AnimateSawTooth(4.0f * HUDTime, 82.0f, 84.0f))));
    const uint32_t old = DrawSetFlatColor(0xFFFFFFFF);
    if (m_RenderType == SSMR_FullHUD) {
        const FullMeterLayout L = Layout();
        const float x = L.meter.m_Position.x;
        m_RenderPosition = L.meter.m_Position;
        m_RenderSize = L.meter.m_Size;
        DrawSetFlatColor(0x333333FF);
        Sprite(L.meter, a);
        DrawSetFlatColor(team);
        Sprite(L.fill, a);
        DrawSetFlatColor(0xFFFFFFFF);
        // The overlay takes the fill's centre and height rather than its own, so it covers just
        // the filled part.
        Sprite(m_FillOverlay.m_SpriteIndex, x, L.fill.m_Position.y, L.fill.m_Size.x, L.fill.m_Size.y, a, 2);
        Sprite(m_Base, a);
        Sprite(L.vertFill, a);
        Sprite(L.topCap, a);
        // Placed from the unstretched meter position, so the button stays put while the meter
        // grows. It is drawn at full alpha, outside the fade.
        Sprite(frame, x + m_ButtonOffset.x, origMeterPosY + m_ButtonOffset.y, 48.0f, 48.0f, 255);
    } else {
        const float fill = m_MiniMeter.m_Size.y * m_MeterPercentage;
        // The small fill also grows from a fixed bottom edge: at 0.25 it is 12 high with its
        // centre 6 above that edge. The opponent's percentage plays no part in this version.
        const float bottom = m_MiniMeter.m_Position.y + m_MiniMeter.m_Size.y / 2.0f;
        DrawSetFlatColor(team);
        Sprite(m_MiniMeter.m_SpriteIndex, m_MiniMeter.m_Position.x, bottom - fill / 2.0f, 24.0f, fill, a);
        DrawSetFlatColor(0xFFFFFFFF);
        Sprite(80, m_MiniMeter.m_Position.x, bottom - fill / 2.0f, 24.0f, fill, a, 2);
        Sprite(m_MiniBase, a);
        Sprite(m_MiniVertFill, a);
        Sprite(m_MiniTopCap, a);
        Sprite(frame, m_MiniButton.m_Position.x, m_MiniButton.m_Position.y, 24.0f, 24.0f, 255);
    }
    DrawSetFlatColor(old);
}
