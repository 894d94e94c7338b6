/*
 * Plays a banner of sprites and up to two text lines: it waits out a delay, slides and grows in,
 * holds, and leaves by running the intro backwards. Init loads the art, starts the render task and
 * turns the layout table into animation tracks; since that clears the texts, they are set after
 * Init and before Start. From then on Render, called by the task, advances one clock, evaluates
 * the tracks at the time since the current phase began and moves on through SetState. Positions
 * are kept in a 1280 x 720 design space and converted only when drawn.
 */
#include "game/GameGame/Presentation/Marquee.h"

#include <cstdio>
#include <cstring>

#include "GameTables.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/QorThread.h"
#include "engine/Sprite.h"
#include "engine/StringTable.h"
#include "engine/SymbolTrans.h"
#include "game/GameGame/Presentation/HUDElements.h"
#include "platform/host/HostTrace.h"
#include "platform/vi/vi.h"

Marquee g_Marquee;

// Indexed by win type. Entries 0, 6 and 7 share one string. The top bit marks each as a symbolic
// id, which StringOf sends to the symbol table.
const int32_t MarqueeMatchWinTypeStringID[EMatchWinTypes_MAX] = {
    int32_t(0x80008B7B), int32_t(0x80008B7C), int32_t(0x80008B7D), int32_t(0x80008B7E), int32_t(0x80008B7F),
    int32_t(0x80008B80), int32_t(0x80008B7B), int32_t(0x80008B7B), int32_t(0x80008B81), int32_t(0x80008B82),
    int32_t(0x80008B83), int32_t(0x80008B84), int32_t(0x80008B85), int32_t(0x80008B86)};

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr uint32_t kGleamColor = 0xFFFF00FF;

// Design space (1280 x 720, top-left positions) to the screen.
float ScreenX(float x) { return x * 640.0f / 1280.0f; }
// The 720 design lines become 360 screen lines starting at 60, so 0 maps to 60, 530 to 325 and 720
// to 420. Sizes go through ScreenH, which must not add the 60.
float ScreenY(float y) { return 60.0f + y * 360.0f / 720.0f; }
float ScreenW(float w) { return w * 640.0f / 1280.0f; }
float ScreenH(float h) { return h * 360.0f / 720.0f; }

// Clamped before the conversion, because a float outside the byte's range has no defined result:
// -5 gives 0, 127.9 gives 127 and 300 gives 255.
uint8_t AlphaByte(float a) { return uint8_t(a <= 0.0f ? 0 : (a >= 255.0f ? 255 : int32_t(a))); }

// The text of a string id: symbolic ids through the symbol table; null when it has none.
const char* StringOf(int32_t id) {
    if (id == 0) return nullptr;
    if (uint32_t(id) & SYMBOL_ID_FLAG) return HUDSymbolString(uint32_t(id) & ~SYMBOL_ID_FLAG);
    return StringTableGetString(uint32_t(id));
}

// One sprite element's intro tracks.
struct SpriteLayout {
    int32_t sprite;
    uint8_t flip;
    float x0, y0, t0, x1, y1, t1;   // position (x0, y0) at t0 to (x1, y1) at t1
    // Size, rotation and alpha have their own pairs of times, so an element can stand in place
    // while it grows, turns and fades in at different moments.
    float w0, h0, st0, w1, h1, st1;  // size
    float r0, rt0, r1, rt1;          // rotation
    float a0, at0, a1, at1;          // alpha
};

constexpr float kPi4 = kPi / 4.0f, kPi2 = kPi / 2.0f;
// The order is fixed by Render, which draws by index: 0 to 6 the bar, discs, plates and rails, 7
// and 8 the gleams, 9 the emblem, 10 and 11 the winner badge. Later rows cover earlier ones. Apart
// from the gleams, which run on their own clock, the last key is at 0.9; a later one needs longer
// intro and outro times in Init.
const SpriteLayout kSpriteLayout[Marquee::kNumSprites] = {
    // The long bar.
    {4, 1, -726, 532, 0, -726, 532, 0, 2732, 101, 0, 2732, 101, 0, 0, 0, 0, 0, 0, 0, 255, 0.2f},
    // The disc, turning into place.
    {0, 0, 24, 400, 0, 24, 400, 0, 282, 282, 0.3f, 365, 365, 0.4f, -kPi4, 0.3f, 0, 0.4f, 0, 0.3f, 255, 0.4f},
    // The right-hand disc, shrinking into place.
    {0, 0, 992, 370, 0, 992, 370, 0, 868, 608, 0.3f, 400, 400, 0.5f, 0, 0, 0, 0, 0, 0.3f, 255, 0.4f},
    // The side plates.
    {8, 1, 0, 530, 0, 0, 530, 0, 314, 104, 0, 314, 104, 0, 0, 0, 0, 0, 0, 0.2f, 255, 0.3f},
    {8, 0, 870, 530, 0, 870, 530, 0, 410, 104, 0, 410, 104, 0, 0, 0, 0, 0, 0, 0.2f, 255, 0.3f},
    // The rails, growing out from the middle.
    {5, 0, 626, 513, 0, -22, 513, 0.3f, 0, 32, 0, 1324, 32, 0.3f, 0, 0, 0, 0, 255, 0, 255, 0},
    {5, 0, 626, 622, 0, -22, 622, 0.3f, 0, 32, 0, 1324, 32, 0.3f, 0, 0, 0, 0, 255, 0, 255, 0},
    // The rails' gleams.
    {3, 0, -278, 513, 1.2f, 1325, 513, 1.5f, 272, 27, 0, 272, 27, 0, 0, 0, 0, 0, 255, 0, 255, 0},
    {3, 0, -296, 622, 1.2f, 1302, 622, 1.5f, 272, 27, 0, 272, 27, 0, 0, 0, 0, 0, 255, 0, 255, 0},
    // The emblem.
    {2, 0, 82, 450, 0, 82, 450, 0, 543, 543, 0.2f, 256, 256, 0.4f, -kPi2, 0.2f, 0, 0.4f, 0, 0.2f, 255, 0.4f},
    // The winner badge's glow and the badge.
    {7, 0, 610, 586, 0.6f, 920, 463, 0.9f, 702, 640, 0.6f, 280, 190, 0.9f, kPi4, 0.6f, -0.383972f, 0.9f, 0, 0.6f, 255,
     0.9f},
    {6, 0, 610, 586, 0.6f, 924, 451, 0.9f, 702, 640, 0.6f, 280, 190, 0.9f, kPi4, 0.6f, -0.383972f, 0.9f, 0, 0.6f, 255,
     0.9f},
};

// The two text lines slide in from the left.
constexpr float kTextX0 = -742.0f, kTextT0 = 0.4f, kTextX1 = 340.0f, kTextT1 = 0.6f;
// On the screen the two lines have their baselines at 360 and 375, before the offset for a lone
// primary line.
constexpr float kTextY[2] = {600.0f, 630.0f};
// Font heights, multiplied by the element's scale in DrawText but not converted from design space.
constexpr float kTextHeight[2] = {22.0f, 16.0f};

}  // namespace

// All tracks are reversed over the same duration, so position, size, rotation and alpha stay in
// step with each other.
Marquee_Animation Marquee_Animation::Reversed(float duration) const {
    Marquee_Animation r;
    r.m_Position = m_Position.Reversed(duration);
    r.m_Size = m_Size.Reversed(duration);
    r.m_Rotation = m_Rotation.Reversed(duration);
    r.m_Alpha = m_Alpha.Reversed(duration);
    return r;
}

// ---- The banner ----

Marquee::Marquee() = default;

// Can be called again: the task and each piece of art are checked against what is really alive or
// held, and only what is gone is made anew. A non-null pointer alone does not count.
void Marquee::Init() {
    if (!HUDTaskAlive(m_MarqueeThread, MarqueeRenderThread))
        m_MarqueeThread = ThreadInsertPriorityDebug("MarqueeRenderThread", nullptr, nullptr, MarqueeRenderThread,
                                                    nullptr, kRenderPriority);
    if (!HUDArtHeld(m_Sprites, "MARQUEE", "SPR")) m_Sprites = SpriteLoad("MARQUEE", nullptr);
    if (!HUDArtHeld(m_FontPrimary, "EUROSTILE22", "FNT")) m_FontPrimary = FontLoad("EUROSTILE22", nullptr);
    if (!HUDArtHeld(m_FontSecondary, "EUROSTILE14", "FNT")) m_FontSecondary = FontLoad("EUROSTILE14", nullptr);
    ShowWinnerLogo(0);
    // The times must be set before LayOut, which reverses the intro tracks over
    // m_MaxOutroAnimTime.
    m_MaxIntroAnimTime = 0.9f;
    m_MaxOutroAnimTime = 0.9f;
    m_MaxRailGleamAnimTime = 2.0f;
    m_MaxIdleAnimTime = 2.0f;
    LayOut();
}

// Builds the intro tracks from the table and derives each outro from its intro, so a change to the
// table changes both. It also clears both string ids, so calling Init again drops the texts.
void Marquee::LayOut() {
    for (int i = 0; i < kNumSprites; ++i) {
        const SpriteLayout& l = kSpriteLayout[i];
        Marquee_SpriteElement& e = m_SpriteElement[i];
        e.m_SpriteIndex = l.sprite;
        e.m_FlipFlag = l.flip;
        Marquee_Animation& a = e.m_IntroAnim;
        a.m_Position.x.Set(l.t0, l.x0, l.t1, l.x1);
        a.m_Position.y.Set(l.t0, l.y0, l.t1, l.y1);
        a.m_Size.x.Set(l.st0, l.w0, l.st1, l.w1);
        a.m_Size.y.Set(l.st0, l.h0, l.st1, l.h1);
        a.m_Rotation.Set(l.rt0, l.r0, l.rt1, l.r1);
        a.m_Alpha.Set(l.at0, l.a0, l.at1, l.a1);
        e.m_OutroAnim = a.Reversed(m_MaxOutroAnimTime);
    }
    s_font* fonts[2] = {m_FontPrimary, m_FontSecondary};
    for (int i = 0; i < 2; ++i) {
        Marquee_TextElement& t = m_TextElement[i];
        t.m_Font = fonts[i];
        t.m_StringID = 0;
        Marquee_Animation& a = t.m_IntroAnim;
        // Both lines share this slide: from x -742, off the left edge, at 0.4 to 340 at 0.6, which
        // is 170 on the screen.
        a.m_Position.x.Set(kTextT0, kTextX0, kTextT1, kTextX1);
        a.m_Position.y.SetStatic(kTextY[i]);
        // Text has no width track; DrawText reads only the y size, as the font height.
        a.m_Size.x.SetStatic(0.0f);
        a.m_Size.y.SetStatic(kTextHeight[i]);
        a.m_Rotation.SetStatic(0.0f);
        a.m_Alpha.SetStatic(255.0f);
        t.m_OutroAnim = a.Reversed(m_MaxOutroAnimTime);
    }
}

// The task is ended first because it draws with this art. Art is freed only if still held under
// its name, so a handle whose art has already gone is merely dropped.
void Marquee::Deinit() {
    if (HUDTaskAlive(m_MarqueeThread, MarqueeRenderThread)) ThreadKill(m_MarqueeThread);
    m_MarqueeThread = nullptr;
    if (HUDArtHeld(m_Sprites, "MARQUEE", "SPR")) SpriteFree(m_Sprites);
    m_Sprites = nullptr;
    if (HUDArtHeld(m_FontPrimary, "EUROSTILE22", "FNT")) FontFree(m_FontPrimary);
    if (HUDArtHeld(m_FontSecondary, "EUROSTILE14", "FNT")) FontFree(m_FontSecondary);
    m_FontPrimary = m_FontSecondary = nullptr;
    // These are copies of the two font pointers and would otherwise point to freed fonts.
    m_TextElement[0].m_Font = m_TextElement[1].m_Font = nullptr;
}

// Plays whatever texts are set. With a delay of 0.5 and an idle time of 2, the intro starts at
// 0.5, the outro at 3.4 (0.5 + 0.9 + 2) and the banner ends at 4.3, each to the nearest later
// frame.
void Marquee::Start(float delay, float idleTime) {
    m_StartDelayTime = delay;
    m_MaxIdleAnimTime = idleTime;
    SetState(MARQUEE_PLAYING_DELAYED);
    if (g_HostTraceHud) {
        const char* primary = m_UseCapName ? m_CapName : StringOf(m_TextElement[0].m_StringID);
        DEBUG_PRINT("Marquee at %u: start \"%s\", secondary 0x%08X\n", unsigned(VIGetRetraceCount()),
                    primary ? primary : "", unsigned(m_TextElement[1].m_StringID));
    }
}

// Enters a state and stamps its start from m_Time, which Render subtracts to get the time within
// the phase.
void Marquee::SetState(eMarqueeState state) {
    m_State = state;
    switch (state) {
        case MARQUEE_PLAYING_DELAYED:
            m_StartDelayTimeStart = m_Time;
            break;
        case MARQUEE_PLAYING_INTRO:
            // The gleams start together with the intro but have a stamp of their own, as Render
            // restarts them separately.
            m_IntroAnimTimeStart = m_RailGleamAnimTimeStart = m_Time;
            break;
        case MARQUEE_PLAYING_OUTRO:
            m_OutroAnimTimeStart = m_Time;
            break;
        // Idle gets no stamp on purpose: it goes on with the intro's, so the elements do not jump
        // back to the start of their tracks.
        default:
            break;
    }
    m_Finished = 0;
}

void Marquee::SetPlayerName_PrimaryText(e_player_idx player) {
    if (player == -1) {
        // The id is only a non-zero marker, so that DrawText does not take the line for empty. It
        // is not looked up, because m_UseCapName makes DrawText use m_CapName.
        m_TextElement[0].m_StringID = -1;
        const char* name = g_GameSettings.GetUIName(-1);
        // Copied into the marquee's own buffer; a longer name is cut to fit and a null one becomes
        // empty.
        std::snprintf(m_CapName, sizeof m_CapName, "%s", name ? name : "");
        m_UseCapName = 1;
    } else {
        // A number outside the roster names nobody: no text.
        m_TextElement[0].m_StringID =
            player >= 0 && player < PLAYER_DATA_SET_COUNT ? int32_t(PlayerNameStringId[player]) : 0;
        m_UseCapName = 0;
    }
    LayOutPrimaryText();
}

void Marquee::SetArenaName_PrimaryText(e_arena_idx arena) {
    m_TextElement[0].m_StringID = arena >= 0 && arena < ARENA_DATA_SET_COUNT ? int32_t(ArenaNameStrings[arena]) : 0;
    // Without this a name kept from an earlier SetPlayerName_PrimaryText would be drawn in place
    // of the arena's.
    m_UseCapName = 0;
    LayOutPrimaryText();
}

void Marquee::SetPrimaryText_StringID(long id) {
    m_TextElement[0].m_StringID = int32_t(id);
    LayOutPrimaryText();
}

void Marquee::SetSecondaryText_StringID(long id) {
    m_TextElement[1].m_StringID = int32_t(id);
    // The primary line is laid out again because its place and size depend on whether there is a
    // second line.
    LayOutPrimaryText();
}

void Marquee::SetWinType_SecondayText(EMatchWinTypes winType) {
    // A win type out of range gives id 0, meaning no second line, and the primary line is then
    // laid out as a lone one.
    SetSecondaryText_StringID(winType >= 0 && winType < EMatchWinTypes_MAX ? MarqueeMatchWinTypeStringID[winType] : 0);
}

// A lone primary line is drawn larger, lower and further right than one with a second line under it.
void Marquee::LayOutPrimaryText() {
    Marquee_TextElement& p = m_TextElement[0];
    const bool alone = m_TextElement[1].m_StringID == 0;
    // In design units, so 36 moves the baseline 18 down on the screen, from 360 to 378.
    p.m_Offset[1] = alone ? 36.0f : 0.0f;
    p.m_Scale[1] = alone ? 1.8f : 1.2f;
    // In screen units, since DrawText adds it after the conversion. DrawText adds it to both
    // lines, but it is non-zero only when the second is empty.
    m_PrimaryTextOffsetX = alone ? 80.0f : 0.0f;
}

void Marquee::DrawSprite(const Marquee_SpriteElement& e, const Marquee_Animation& anim, float t, uint32_t color) {
    const float x = anim.m_Position.x.Value(t), y = anim.m_Position.y.Value(t);
    const float w = anim.m_Size.x.Value(t), h = anim.m_Size.y.Value(t);
    // The tracks hold the top-left corner while the sprite is drawn about its centre, so half the
    // size is added before the conversion. The long bar at x -726, 2732 wide, is centred on 640,
    // which is 320 on the screen.
    const s_Vector3 centre = {ScreenX(x + w / 2.0f), ScreenY(y + h / 2.0f), 0.0f, 1.0f};
    const s_Vector2 size = {ScreenW(w), ScreenH(h)};
    SpriteDrawSprite2FlipRot(m_Sprites, e.m_SpriteIndex, &centre, &size, anim.m_Rotation.Value(t), e.m_FlipFlag,
                             AlphaByte(anim.m_Alpha.Value(t)), color);
}

void Marquee::DrawText(const Marquee_TextElement& e, const Marquee_Animation& anim, float t, bool primary) {
    if (e.m_StringID == 0) return;
    const char* text = primary && m_UseCapName ? m_CapName : StringOf(e.m_StringID);
    if (!text) return;
    const float x = ScreenX(anim.m_Position.x.Value(t) + e.m_Offset[0]) + m_PrimaryTextOffsetX;
    const float y = ScreenY(anim.m_Position.y.Value(t) + e.m_Offset[1]);
    const uint32_t alpha = AlphaByte(anim.m_Alpha.Value(t));
    // Without a font of its own the element is drawn in the current one, and nothing is put back
    // at the end.
    s_font* old = e.m_Font ? FontSet(e.m_Font) : nullptr;
    const int32_t oldJust = FontSetJustification(FONT_JUSTIFY_LEFT);
    FontSetHeight(anim.m_Size.y.Value(t) * e.m_Scale[1]);
    // The alpha alone as an RGBA colour is black at that alpha, so the shadow fades together with
    // the text.
    const uint32_t oldColor = DrawSetFlatColor(alpha);
    FontDrawString(x + 1.0f, y + 2.0f, text, 1);
    // The track's alpha replaces the low byte of the element's colour.
    DrawSetFlatColor((e.m_Color & 0xFFFFFF00u) | alpha);
    FontDrawString(x, y, text, 1);
    DrawSetFlatColor(oldColor);
    FontSetJustification(oldJust);
    if (e.m_Font) FontSet(old);
}

void Marquee::Render() {
    // The clock stands still while nothing plays. That does no harm, because every phase uses only
    // the difference from its own start stamp.
    if (m_State == MARQUEE_NOT_PLAYING) return;
    m_DeltaTime = RealDeltaTime;
    m_Time += m_DeltaTime;
    const uint32_t oldProj = DrawSetProjection(DC_PROJ_ORTHO);
    const uint32_t oldComb = DrawSetCombineMode(DC_COMBINE_ALPHA);
    const uint32_t oldWrap = DrawSetTextureWrapMode(2);
    const uint32_t oldColor = DrawSetFlatColor(0xFFFFFFFF);
    const uint32_t oldZ = DrawSetZBufferMode(0);
    const int oldZWrite = DrawSetZBufferWrite(0);

    switch (m_State) {
        case MARQUEE_PLAYING_DELAYED:
            // Nothing is drawn during the delay; the first intro frame comes with the next call.
            if (m_Time - m_StartDelayTimeStart >= m_StartDelayTime) SetState(MARQUEE_PLAYING_INTRO);
            break;
        case MARQUEE_PLAYING_INTRO:
        case MARQUEE_PLAYING_IDLE: {
            // Idle has no tracks of its own: t goes on from the intro's start, and the intro's
            // tracks are read at times past their last keys.
            const float t = m_Time - m_IntroAnimTimeStart;
            for (int i = 0; i <= 6; ++i) DrawSprite(m_SpriteElement[i], m_SpriteElement[i].m_IntroAnim, t, 0xFFFFFFFF);
            const float g = m_Time - m_RailGleamAnimTimeStart;
            // The gleams cross the rails between 1.2 and 1.5 of a cycle of 2, then the clock
            // restarts, so they repeat through the intro and idle.
            if (g < m_MaxRailGleamAnimTime) {
                for (int i = 7; i <= 8; ++i) DrawSprite(m_SpriteElement[i], m_SpriteElement[i].m_IntroAnim, g, kGleamColor);
            } else {
                m_RailGleamAnimTimeStart = m_Time;
            }
            DrawSprite(m_SpriteElement[9], m_SpriteElement[9].m_IntroAnim, t, 0xFFFFFFFF);
            if (m_ShowWinnerLogo)
                for (int i = 10; i <= 11; ++i) DrawSprite(m_SpriteElement[i], m_SpriteElement[i].m_IntroAnim, t, 0xFFFFFFFF);
            for (int i = 0; i < 2; ++i) DrawText(m_TextElement[i], m_TextElement[i].m_IntroAnim, t, i == 0);
            // The longer limit is tested first, so with an idle time of 0 the banner goes straight
            // from the intro to the outro at 0.9.
            if (t >= m_MaxIntroAnimTime + m_MaxIdleAnimTime) SetState(MARQUEE_PLAYING_OUTRO);
            else if (t >= m_MaxIntroAnimTime && m_State == MARQUEE_PLAYING_INTRO) SetState(MARQUEE_PLAYING_IDLE);
            break;
        }
        case MARQUEE_PLAYING_OUTRO: {
            // The same order of drawing as the intro, on the reversed tracks and without the
            // gleams.
            const float t = m_Time - m_OutroAnimTimeStart;
            for (int i = 0; i <= 6; ++i) DrawSprite(m_SpriteElement[i], m_SpriteElement[i].m_OutroAnim, t, 0xFFFFFFFF);
            DrawSprite(m_SpriteElement[9], m_SpriteElement[9].m_OutroAnim, t, 0xFFFFFFFF);
            if (m_ShowWinnerLogo)
                for (int i = 10; i <= 11; ++i) DrawSprite(m_SpriteElement[i], m_SpriteElement[i].m_OutroAnim, t, 0xFFFFFFFF);
            for (int i = 0; i < 2; ++i) DrawText(m_TextElement[i], m_TextElement[i].m_OutroAnim, t, i == 0);
            if (t >= m_MaxOutroAnimTime) {
                // From the next call on Render returns at once, until Start is called again.
                SetState(MARQUEE_NOT_PLAYING);
                if (g_HostTraceHud) DEBUG_PRINT("Marquee at %u: end\n", unsigned(VIGetRetraceCount()));
            }
            break;
        }
        default:
            break;
    }

    DrawSetZBufferWrite(oldZWrite);
    DrawSetZBufferMode(oldZ);
    DrawSetFlatColor(oldColor);
    DrawSetTextureWrapMode(oldWrap);
    DrawSetCombineMode(oldComb);
    DrawSetProjection(oldProj);
}

void MarqueeRenderThread(s_thread*, void*) { g_Marquee.Render(); }
