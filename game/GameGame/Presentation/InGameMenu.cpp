/*
 * Draws and animates an in-game list menu: a framed panel with title and logo, a column of rows,
 * and a scroll bar shared as a global. Layout calls don't draw; they write start and end keys into
 * animation tracks and stamp a start time, and the Render methods advance a clock and evaluate
 * those keys. Coordinates are kept in virtual screen units and converted at draw time. Rows take
 * their horizontal extent from the keys of the panel body, so the panel must be laid out before
 * them. Init loads the resources before rows are added, Open lays the panel out, and Deinit
 * releases what was loaded.
 */
#include "game/GameGame/Presentation/InGameMenu.h"

#include <initializer_list>

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Sprite.h"
#include "game/GameGame/Presentation/MenuDraw.h"

InGameMenu g_InGameMenu;
MenuScrollBar g_MenuScrollBar;

InGameMenu_LineItem_Resources* InGameMenu_LineItem_Resources::m_Instance = nullptr;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
// Colours are packed red, green, blue, alpha from the high byte down. The low byte is 0 here
// because the text drawing replaces it with the animated alpha.
constexpr uint32_t kOrangeYellow = 0xFFCC0000u;
constexpr float kRowPitch = 0.85f;  // rows overlap by 15 %

void SetKeys(Anim_TimeValuePair& track, float t0, float v0, float t1, float v1) { track.Set(t0, v0, t1, v1); }

// The 1280 x 720 virtual screen on the 640 x 480 frame.
struct Mapped {
    float x, y, w, h;
};
// Halving both axes keeps the aspect ratio, and the 60 centres the picture vertically: virtual y 0
// maps to 60 and y 720 to 420, which leaves a band of 60 above and below. Widths and heights are
// halved without the shift.
Mapped Map(float x, float y, float w, float h) { return {x / 2.0f, 60.0f + y / 2.0f, w / 2.0f, h / 2.0f}; }

struct Evaluated {
    float x, y, w, h, rotation, alpha;
};
// Alpha has its own time argument because rows and the scroll bar time their lighting separately
// from their motion. A fade can then start or restart without replaying a move, and the reverse.
Evaluated Evaluate(const InGameMenu_Animation& a, float t, float alphaTime) {
    return {a.m_Position.x.Value(t), a.m_Position.y.Value(t), a.m_Size.x.Value(t), a.m_Size.y.Value(t),
            a.m_Rotation.Value(t), a.m_Alpha.Value(alphaTime)};
}

uint8_t AlphaByte(float alpha) {
    // Written as a negated comparison so that NaN also ends up as 0 and never reaches the integer
    // conversion.
    if (!(alpha > 0.0f)) return 0;
    if (alpha >= 255.0f) return 255;
    return uint8_t(alpha);
}

// A sprite centred on its mapped rectangle.
void DrawSpriteElement(s_sprite_set* set, const InGameMenu_Sprite_Animation& s, const Evaluated& e) {
    // The keys describe a top-left corner and a size, while the sprite call takes a centre, so
    // half the mapped size is added. Rotation therefore turns an element about its own middle.
    const Mapped m = Map(e.x, e.y, e.w, e.h);
    const s_Vector3 centre = {m.x + m.w / 2.0f, m.y + m.h / 2.0f, 0.0f, 0.0f};
    const s_Vector2 size = {m.w, m.h};
    SpriteDrawSprite2FlipRot(set, s.m_SpriteIndex, &centre, &size, e.rotation, uint32_t(s.m_FlipFlag) & 0xFFu,
                             AlphaByte(e.alpha), kWhite);
}

// Moves an element's end keys by the layout change.
enum class Anchor { None, Right, RightBottom, Left, LeftBottom, Stretch };
// The start keys stay as they are, so the element travels from its old start to the shifted end.
// Right anchors follow the right edge of the panel: if x goes from 320 to 240 and the width from
// 640 to 800, d.x + d.w is -80 + 160 = 80, just as the edge goes from 960 to 1040. Stretch is the
// one anchor that also changes a size.
void ApplyAnchor(InGameMenu_Animation& a, Anchor anchor, const s_Frect32& d) {
    switch (anchor) {
    case Anchor::Right:
    case Anchor::RightBottom:
        a.m_Position.x.end.m_value += d.x + d.w;
        a.m_Position.y.end.m_value += d.y + (anchor == Anchor::RightBottom ? d.h : 0.0f);
        break;
    case Anchor::Left:
    case Anchor::LeftBottom:
        a.m_Position.x.end.m_value += d.x;
        a.m_Position.y.end.m_value += d.y + (anchor == Anchor::LeftBottom ? d.h : 0.0f);
        break;
    case Anchor::Stretch:
        a.m_Position.x.end.m_value += d.x;
        a.m_Size.x.end.m_value += d.w;
        a.m_Position.y.end.m_value += d.y;
        break;
    case Anchor::None:
        break;
    }
}

// Indexed like m_SpriteAnim: three corners, the two body halves, the title bar, the two rules and
// the logo. The body halves have no anchor because Open and AnimateMenuExpansion compute their end
// values directly from the panel rectangle; an anchor would count the change twice.
const Anchor kFrameAnchor[InGameMenu::kNumFrameElements] = {
    Anchor::RightBottom, Anchor::LeftBottom, Anchor::Right,   Anchor::None, Anchor::None,
    Anchor::Stretch,     Anchor::Stretch,    Anchor::Stretch, Anchor::Left,
};
constexpr Anchor kTitleAnchor = Anchor::Stretch;

// Position and size run from their current end values (both keys equal, the end at `duration`), ready
// for new end values; rotation and alpha hold their current end values.
void HoldFromCurrentEnd(InGameMenu_Animation& a, float duration) {
    for (Anim_TimeValuePair* track : {&a.m_Position.x, &a.m_Position.y, &a.m_Size.x, &a.m_Size.y}) {
        const float v = track->end.m_value;
        track->Set(0.0f, v, duration, v);
    }
    a.m_Rotation.SetStatic(a.m_Rotation.end.m_value);
    a.m_Alpha.SetStatic(a.m_Alpha.end.m_value);
}

}  // namespace

// ---- Row resources ----

InGameMenu_LineItem_Resources* InGameMenu_LineItem_Resources::GetInstance() {
    // Created on first use. Rows fetch their font and sprites through here, so the instance lives
    // until DestroyInstance.
    if (!m_Instance) m_Instance = new InGameMenu_LineItem_Resources;
    return m_Instance;
}

void InGameMenu_LineItem_Resources::DestroyInstance() {
    if (!m_Instance) return;
    m_Instance->FreeResources();
    delete m_Instance;
    m_Instance = nullptr;
}

void InGameMenu_LineItem_Resources::InitResources() {
    if (!m_Sprites) m_Sprites = SpriteLoad("INGAMEMENU", nullptr);
    // The sprite set is loaded once and kept, but the font is freed and loaded again on each call.
    // Font pointers that rows copied earlier are stale from here on, which is why InGameMenu::Init
    // runs this before it initialises the rows.
    if (m_PrimaryFont) FontFree(m_PrimaryFont);
    m_PrimaryFont = FontLoad("EUROSTILE14", nullptr);
}

void InGameMenu_LineItem_Resources::FreeResources() {
    if (m_Sprites) SpriteFree(m_Sprites);
    if (m_PrimaryFont) FontFree(m_PrimaryFont);
    // Clearing the pointers lets InitResources load again and keeps a second call from freeing the
    // same resources twice.
    m_Sprites = nullptr;
    m_PrimaryFont = nullptr;
}

// ---- One row ----

void InGameMenu_LineItem::Init() { Init(0.0f, 0.0f, 0.0f, 0.0f); }

void InGameMenu_LineItem::Init(float x, float y, float width, float height) {
    // Copies the pointer without owning it; the shared resources free the font. InitResources must
    // have run before this for the row to have a font to draw with.
    s_font* font = InGameMenu_LineItem_Resources::GetInstance()->m_PrimaryFont;
    m_TextAnim[0].m_Font = font;
    m_TextAnim[1].m_Font = font;
    m_TextAnim[1].m_Justification = FONT_JUSTIFY_LEFT;
    m_SpriteAnim[0].m_SpriteIndex = 2;
    m_SpriteAnim[1].m_SpriteIndex = 5;
    // Size comes last because AnimateSize repeats the position step with the new sizes, which
    // leaves the backing and text offsets consistent.
    SetLighting(UNLIT, 0.2f, 0.0f);
    SetPosition(x, y);
    SetSize(width, height);
}

// Places the four parts of a row from the top-left corner of its highlight bar. Offsets are read
// from the size keys, so the sizes must be set first. m_Position takes the target at once, so
// getters and later layout see the resting place while the row is still moving.
void InGameMenu_LineItem::AnimatePosition(s_Vector2 start, s_Vector2 end, float duration) {
    m_Position = end;
    InGameMenu_Animation& bar = m_SpriteAnim[1].m_Anim;
    InGameMenu_Animation& backing = m_SpriteAnim[0].m_Anim;
    SetKeys(bar.m_Position.x, 0.0f, start.x, duration, end.x);
    SetKeys(bar.m_Position.y, 0.0f, start.y, duration, end.y);

    const float barH0 = bar.m_Size.y.start.m_value, barH1 = bar.m_Size.y.end.m_value;
    const float backW0 = backing.m_Size.x.start.m_value, backW1 = backing.m_Size.x.end.m_value;
    const float backH0 = backing.m_Size.y.start.m_value, backH1 = backing.m_Size.y.end.m_value;
    // Centres the backing vertically on the bar. For a row 78 high the backing is 0.7 * 78 = 54.6
    // high and starts (78 - 54.6) / 2 = 11.7 below the top of the bar.
    const float backY0 = start.y + (barH0 - backH0) / 2.0f, backY1 = end.y + (barH1 - backH1) / 2.0f;
    SetKeys(backing.m_Position.x, 0.0f, start.x, duration, end.x);
    SetKeys(backing.m_Position.y, 0.0f, backY0, duration, backY1);

    // Continuing with a row 78 high, the text starts 11.7 + 0.125 * 54.6 + 6 = 24.525 below the
    // top of the bar. The primary text begins at 5 % of the backing width and the secondary at 60
    // %, which forms the two columns.
    const float textY0 = backY0 + 0.125f * backH0 + 6.0f, textY1 = backY1 + 0.125f * backH1 + 6.0f;
    SetKeys(m_TextAnim[0].m_Anim.m_Position.x, 0.0f, start.x + 0.05f * backW0, duration, end.x + 0.05f * backW1);
    SetKeys(m_TextAnim[0].m_Anim.m_Position.y, 0.0f, textY0, duration, textY1);
    SetKeys(m_TextAnim[1].m_Anim.m_Position.x, 0.0f, start.x + 0.6f * backW0, duration, end.x + 0.6f * backW1);
    SetKeys(m_TextAnim[1].m_Anim.m_Position.y, 0.0f, textY0, duration, textY1);

    bar.m_TimeStart = backing.m_TimeStart = m_Time;
    m_TextAnim[0].m_Anim.m_TimeStart = m_TextAnim[1].m_Anim.m_TimeStart = m_Time;
    // The 5 % offset above has just overwritten the primary text's x, so the justification is
    // applied again. Without this a centred or left-justified label would lose its place on every
    // move.
    SetPrimaryText_Justification(m_TextAnim[0].m_Justification);
}

// Sizes the bar, backing and text, then lays the positions out again, since those depend on the
// sizes. The position keeps its start and end values but is retimed to this duration. The bar gets
// the full row width whatever the lighting, so lighting that should narrow it has to be set
// afterwards.
void InGameMenu_LineItem::AnimateSize(s_Vector2 start, s_Vector2 end, float duration) {
    m_Size = end;
    InGameMenu_Animation& bar = m_SpriteAnim[1].m_Anim;
    InGameMenu_Animation& backing = m_SpriteAnim[0].m_Anim;
    SetKeys(bar.m_Size.x, 0.0f, start.x, duration, end.x);
    SetKeys(bar.m_Size.y, 0.0f, start.y, duration, end.y);
    SetKeys(backing.m_Size.x, 0.0f, 0.9895f * start.x, duration, 0.9895f * end.x);
    SetKeys(backing.m_Size.y, 0.0f, 0.7f * start.y, duration, 0.7f * end.y);
    for (InGameMenu_LineItem_Text_Animation& text : m_TextAnim)
        SetKeys(text.m_Anim.m_Size.y, 0.0f, 0.7f * backing.m_Size.y.start.m_value, duration,
                0.7f * backing.m_Size.y.end.m_value);
    AnimatePosition({bar.m_Position.x.start.m_value, bar.m_Position.y.start.m_value},
                    {bar.m_Position.x.end.m_value, bar.m_Position.y.end.m_value}, duration);
}

void InGameMenu_LineItem::SetPosition(float x, float y) { AnimatePosition({x, y}, {x, y}, 0.0f); }

void InGameMenu_LineItem::SetSize(float width, float height) { AnimateSize({width, height}, {width, height}, 0.0f); }

// The bar shows in HIGH_LIGHT alone, at alpha 128 over the full row width. Backing and text go to
// 255 when highlighted, 128 in LOW_LIGHT and 0 in UNLIT. delayStart shifts both keys, so the
// change runs from delayStart to delayStart + animDuration.
void InGameMenu_LineItem::SetLighting(eLighting lighting, float animDuration, float delayStart) {
    float barAlpha = 0.0f, barWidth = 0.0f, backingAlpha = 0.0f, textAlpha = 0.0f;
    if (lighting == HIGH_LIGHT) {
        barAlpha = 128.0f;
        barWidth = m_Size.x;
        backingAlpha = textAlpha = 255.0f;
    } else if (lighting == LOW_LIGHT) {
        backingAlpha = textAlpha = 128.0f;
    }
    const float t0 = delayStart, t1 = delayStart + animDuration;
    // Starts from the previous target, so successive calls chain: UNLIT with no duration followed
    // by LOW_LIGHT over 0.3 gives a fade from 0 to 128, which LayOutRows uses to bring rows in.
    auto Move = [&](Anim_TimeValuePair& track, float target) { track.Set(t0, track.end.m_value, t1, target); };
    Move(m_SpriteAnim[1].m_Anim.m_Alpha, barAlpha);
    Move(m_SpriteAnim[1].m_Anim.m_Size.x, barWidth);
    Move(m_SpriteAnim[0].m_Anim.m_Alpha, backingAlpha);
    Move(m_TextAnim[0].m_Anim.m_Alpha, textAlpha);
    Move(m_TextAnim[1].m_Anim.m_Alpha, textAlpha);
    m_SpriteLightingTimer[0] = m_SpriteLightingTimer[1] = m_Time;
    m_TextLightingTimer[0] = m_TextLightingTimer[1] = m_Time;
    // The bar's width runs on the motion clock and not on the lighting clock, so that clock must
    // restart too. This also restarts the bar's position keys, which is why SetSelectedLineItem
    // settles a row before lighting it.
    m_SpriteAnim[1].m_Anim.m_TimeStart = m_Time;
}

void InGameMenu_LineItem::SetPrimaryText(long stringID) { m_TextAnim[0].m_StringID = int32_t(stringID); }

void InGameMenu_LineItem::SetPrimaryText_Color(unsigned long color) { m_TextAnim[0].m_Color = uint32_t(color); }

// Left puts the text 80 units inside the backing, for both keys, so it moves with the row. Centre
// uses the middle of the backing's final rectangle for both keys, so the text stands at its
// destination while the row moves. Other values keep the x that AnimatePosition gave.
void InGameMenu_LineItem::SetPrimaryText_Justification(e_font_justify justification) {
    m_TextAnim[0].m_Justification = justification;
    const InGameMenu_Animation& backing = m_SpriteAnim[0].m_Anim;
    Anim_TimeValuePair& x = m_TextAnim[0].m_Anim.m_Position.x;
    if (justification == FONT_JUSTIFY_LEFT) {
        x.start.m_value = backing.m_Position.x.start.m_value + 80.0f;
        x.end.m_value = backing.m_Position.x.end.m_value + 80.0f;
    } else if (justification == FONT_JUSTIFY_CENTER) {
        x.SetStatic(backing.m_Position.x.end.m_value + backing.m_Size.x.end.m_value / 2.0f);
    }
}

void InGameMenu_LineItem::SetSecondaryText(long stringID) { m_TextAnim[1].m_StringID = int32_t(stringID); }

void InGameMenu_LineItem::SetSecondaryText_Justification(e_font_justify justification) {
    m_TextAnim[1].m_Justification = justification;
}

s_Vector2 InGameMenu_LineItem::GetSecondaryText_Position() const {
    return {m_TextAnim[1].m_Anim.m_Position.x.end.m_value, m_TextAnim[1].m_Anim.m_Position.y.end.m_value};
}

// Each row has its own clock, which advances only here. InGameMenu::Render calls this for the
// visible rows, so an animation started on a row outside the window waits and plays once the row
// scrolls into view.
void InGameMenu_LineItem::Render(float deltaTime) {
    m_DeltaTime = deltaTime;
    m_Time += deltaTime;
    DrawSetFlatColor(kWhite);
    s_sprite_set* sprites = InGameMenu_LineItem_Resources::GetInstance()->m_Sprites;
    for (int i = 0; i < 2; ++i) {
        const InGameMenu_Animation& a = m_SpriteAnim[i].m_Anim;
        const Evaluated e = Evaluate(a, m_Time - a.m_TimeStart, m_Time - m_SpriteLightingTimer[i]);
        DrawSpriteElement(sprites, m_SpriteAnim[i], e);
    }
    for (int i = 0; i < 2; ++i) {
        const InGameMenu_LineItem_Text_Animation& t = m_TextAnim[i];
        // String id 0 marks an unused text, such as the second column of a plain row.
        if (t.m_StringID == 0) continue;
        const char* text = MenuStringText(t.m_StringID);
        if (!text || !t.m_Font) continue;
        const Evaluated e = Evaluate(t.m_Anim, m_Time - t.m_Anim.m_TimeStart, m_Time - m_TextLightingTimer[i]);
        const Mapped m = Map(e.x, e.y, e.w, e.h);
        const uint8_t alpha = AlphaByte(e.alpha);
        FontSet(t.m_Font);
        FontSetJustification(t.m_Justification);
        FontSetHeight(m.h);
        // Only the primary text gets a shadow: the same string in black, offset by 1 and 2 frame
        // units and drawn first so that the coloured text covers it. Passing the bare alpha gives
        // black because the three colour bytes are 0.
        if (i == 0) {
            DrawSetFlatColor(alpha);
            FontDrawString(m.x + 1.0f, m.y + m.h + m_TextOffsetY[i] + 2.0f, text, 0);
        }
        DrawSetFlatColor((t.m_Color & 0xFFFFFF00u) | alpha);
        // The y passed is the bottom of the mapped text rectangle, not its top.
        FontDrawString(m.x, m.y + m.h + m_TextOffsetY[i], text, 0);
    }
}

// ---- Scroll bar ----

MenuScrollBar::MenuScrollBar() : m_Size{32.0f, 356.0f} {
    m_SpriteAnim[0].m_SpriteIndex = 0;
    m_SpriteAnim[0].m_FlipFlag = 2;
    m_SpriteAnim[1].m_SpriteIndex = 0;
    m_SpriteAnim[2].m_SpriteIndex = 1;
    m_SpriteAnim[3].m_SpriteIndex = 2;
}

void MenuScrollBar::Init() {
    if (!m_Sprites) m_Sprites = SpriteLoad("MENUSCROLLBAR", nullptr);
    m_SpriteAnim[0].m_SpriteIndex = 0;
    m_SpriteAnim[0].m_FlipFlag = 2;
    m_SpriteAnim[1].m_SpriteIndex = 0;
    m_SpriteAnim[1].m_FlipFlag = 0;
    m_SpriteAnim[2].m_SpriteIndex = 1;
    m_SpriteAnim[2].m_FlipFlag = 0;
    m_SpriteAnim[3].m_SpriteIndex = 2;
    m_SpriteAnim[3].m_FlipFlag = 0;
    CalculateDimensions();
    SetAlpha(255);
}

void MenuScrollBar::Deinit() {
    if (m_Sprites) SpriteFree(m_Sprites);
    m_Sprites = nullptr;
}

void MenuScrollBar::SetPosition(float x, float y) {
    m_Position = {x, y};
    CalculateDimensions();
}

void MenuScrollBar::SetSize(float width, float height) {
    m_Size = {width, height};
    CalculateDimensions();
}

// SetPosition first lays the parts out at rest at the start, then each end key is shifted by the
// same distance, so the bar moves as one piece. LayOutRows passes equal y values for start and
// end, which keeps the thumb base computed at the start valid after the move.
void MenuScrollBar::AnimatePosition(s_Vector2 start, s_Vector2 end, float duration) {
    SetPosition(start.x, start.y);
    m_Position = end;
    const float dx = end.x - start.x, dy = end.y - start.y;
    for (InGameMenu_Sprite_Animation& part : m_SpriteAnim) {
        InGameMenu_Animation& a = part.m_Anim;
        a.m_Position.x.end = {duration, a.m_Position.x.end.m_value + dx};
        a.m_Position.y.end = {duration, a.m_Position.y.end.m_value + dy};
        a.m_Size.x.end.m_time = duration;
        a.m_Size.y.end.m_time = duration;
        a.m_TimeStart = m_Time;
    }
}

void MenuScrollBar::AnimateAlpha(long start, long end, float duration) {
    for (int i = 0; i < 4; ++i) {
        m_SpriteAnim[i].m_Anim.m_Alpha.Set(0.0f, float(start), duration, float(end));
        m_SpriteLightingTimer[i] = m_Time;
    }
    // Remembers the target so that InGameMenu::Close can begin its fade from the present alpha.
    m_MasterAlpha = end;
}

void MenuScrollBar::SetAlpha(long alpha) { AnimateAlpha(alpha, alpha, 0.0f); }

void MenuScrollBar::PlaceThumb() {
    m_SpriteAnim[3].m_Anim.m_Position.y.SetStatic(m_KnobBasePositionY + float(m_CurrentNotch) * m_KnobMovePercentage);
}

// Pulls the current notch back into range when the list shrinks: with the notch at 6 and 4 notches
// left it becomes 3. With no notches it would be -1, which the second test turns into 0. The final
// layout recomputes the thumb step for the new count.
void MenuScrollBar::SetNumNotches(long numNotches) {
    if (numNotches < 0) numNotches = 0;
    m_NumNotches = int32_t(numNotches);
    if (m_CurrentNotch >= m_NumNotches) {
        m_CurrentNotch = m_NumNotches - 1;
        PlaceThumb();
    }
    if (m_CurrentNotch < 0) {
        m_CurrentNotch = 0;
        PlaceThumb();
    }
    CalculateDimensions();
}

// Out-of-range notches are refused and the thumb stays where it is; with no notches that applies
// to 0 as well.
bool MenuScrollBar::SetNotch(long notch) {
    if (notch < 0 || notch >= m_NumNotches) return false;
    m_CurrentNotch = int32_t(notch);
    PlaceThumb();
    return true;
}

// Derives the parts from position and size, ending any move in progress at m_Position. For a
// height of 356 the caps are 32.04 high, the track between them 291.92 and the thumb 46.28. With 5
// notches the step is (291.92 - 46.28) / 4 = 61.41, so the thumb touches the bottom cap at the
// last notch.
void MenuScrollBar::CalculateDimensions() {
    const float x = m_Position.x, y = m_Position.y, w = m_Size.x, h = m_Size.y;
    auto Place = [](InGameMenu_Animation& a, float px, float py, float pw, float ph) {
        a.m_Position.SetStatic(px, py);
        a.m_Size.SetStatic(pw, ph);
    };
    const float capH = 0.09f * h;
    Place(m_SpriteAnim[0].m_Anim, x, y, w, capH);
    const float bottomY = y + h - capH;
    Place(m_SpriteAnim[1].m_Anim, x, bottomY, w, capH);
    m_KnobBasePositionY = y + capH;
    m_SliderSizeY = bottomY - m_KnobBasePositionY;
    Place(m_SpriteAnim[2].m_Anim, x + 0.25f * w, m_KnobBasePositionY, 0.5f * w, m_SliderSizeY);
    const float thumbH = 0.13f * h;
    Place(m_SpriteAnim[3].m_Anim, x, m_KnobBasePositionY, w, thumbH);
    // The thumb's top travels the track length less its own height, divided over the gaps between
    // notches. One notch or none has no gap, so the step is 0 and no division by zero or by a
    // negative count occurs.
    m_KnobMovePercentage = m_NumNotches >= 2 ? (m_SliderSizeY - thumbH) / float(m_NumNotches - 1) : 0.0f;
    for (InGameMenu_Sprite_Animation& part : m_SpriteAnim) part.m_Anim.m_TimeStart = m_Time;
    // Place has just put the thumb at the top of the track; this returns it to the current notch
    // using the new step.
    SetNotch(m_CurrentNotch);
}

void MenuScrollBar::Render(float deltaTime) {
    m_DeltaTime = deltaTime;
    m_Time += deltaTime;
    DrawSetFlatColor(m_Color);
    for (int i = 0; i < 4; ++i) {
        const InGameMenu_Animation& a = m_SpriteAnim[i].m_Anim;
        Evaluated e = Evaluate(a, m_Time - a.m_TimeStart, m_Time - m_SpriteLightingTimer[i]);
        e.rotation = 0.0f;
        DrawSpriteElement(m_Sprites, m_SpriteAnim[i], e);
    }
}

// ---- The menu ----

InGameMenu::InGameMenu()
    : m_DefaultDimension{320.0f, 74.0f, 640.0f, 512.0f}, m_BaseDimension{320.0f, 74.0f, 640.0f, 512.0f},
      m_DimensionDifference{0.0f, 0.0f, 0.0f, 0.0f}, m_LineItemActive{}, m_LineItemSize{0.0f, 78.0f},
      m_SelectedLineItem(0), m_NumActiveLineItem(0), m_MaxVisibleLineItem(0), m_MinLineItem(0),
      m_MaxVisibleLineItemCap(0), m_UseLineItemCap(0), m_DrawKRLogo(1), m_Sprites(nullptr), m_FontPrimary(nullptr),
      m_Time(0.0f), m_DeltaTime(0.0f), m_MaxIterate(0), m_Vect3{}, m_RenderPosition{}, m_RenderSize{}, m_Rotation(0.0f),
      m_Alpha(0.0f), m_Color(kWhite), m_AnimPosition{} {
    // A start time of -1 marks an element that has not been opened yet, and Render skips it. The
    // menu clock starts at 0, so a real start time doesn't collide with the mark.
    for (InGameMenu_Sprite_Animation& e : m_SpriteAnim) e.m_Anim.m_TimeStart = -1.0f;
    for (InGameMenu_Text_Animation& t : m_TextAnim) t.m_Anim.m_TimeStart = -1.0f;
}

// Prepares an empty menu with the default panel rectangle; nothing of the frame is drawn until
// Open stamps the start times. skipScrollBar leaves the loading of the global scroll bar to the
// caller, though adding rows and laying them out still write to that bar.
void InGameMenu::Init(int skipScrollBar) {
    if (!m_Sprites) m_Sprites = SpriteLoad("INGAMEMENU", nullptr);
    if (!m_FontPrimary) m_FontPrimary = FontLoad("EUROSTILE22", nullptr);
    if (!skipScrollBar) g_MenuScrollBar.Init();
    m_DefaultDimension = m_BaseDimension = {320.0f, 74.0f, 640.0f, 512.0f};
    m_DimensionDifference = {0.0f, 0.0f, 0.0f, 0.0f};
    static const int32_t kSprite[kNumFrameElements] = {0, 0, 0, 1, 1, 2, 3, 3, 4};
    for (int i = 0; i < kNumFrameElements; ++i) {
        m_SpriteAnim[i].m_SpriteIndex = kSprite[i];
        // Elements 3 and 4 are the two halves of the body and share a sprite, so one of them is
        // mirrored.
        m_SpriteAnim[i].m_FlipFlag = (i == 0 || i == 4) ? 1 : 0;
        m_SpriteAnim[i].m_Anim.m_TimeStart = -1.0f;
    }
    for (InGameMenu_Text_Animation& t : m_TextAnim) {
        t.m_Font = m_FontPrimary;
        t.m_Anim.m_TimeStart = -1.0f;
    }
    // Must come before the row loop, because each row copies the font pointer that this loads.
    InGameMenu_LineItem_Resources::GetInstance()->InitResources();
    for (int i = 0; i < kMaxLineItems; ++i) {
        m_LineItem[i].Init();
        m_LineItemActive[i] = 0;
    }
    SetLineItemHeight(78.0f);
    m_SelectedLineItem = 0;
    m_NumActiveLineItem = 0;
    m_MinLineItem = 0;
    m_MaxVisibleLineItemCap = 0;
    m_UseLineItemCap = 0;
    m_DrawKRLogo = 1;
}

void InGameMenu::Deinit(int skipScrollBar) {
    if (m_Sprites) SpriteFree(m_Sprites);
    if (m_FontPrimary) FontFree(m_FontPrimary);
    m_Sprites = nullptr;
    m_FontPrimary = nullptr;
    // The titles and rows hold copies of fonts that are now freed. Null makes the drawing code
    // skip their text, which it tests for.
    for (InGameMenu_Text_Animation& t : m_TextAnim) t.m_Font = nullptr;
    InGameMenu_LineItem_Resources::DestroyInstance();
    for (InGameMenu_LineItem& row : m_LineItem) row.m_TextAnim[0].m_Font = row.m_TextAnim[1].m_Font = nullptr;
    if (!skipScrollBar) g_MenuScrollBar.Deinit();
    // Changes row, selection and notch state without touching sprites or fonts, so it can follow
    // their release.
    ClearLineItems();
}

// Starts the opening animation from fixed keys written for the default rectangle. Those end keys
// are then shifted by the difference to the requested one; with the default arguments the
// differences are 0 and the keys stand as written.
void InGameMenu::Open(float x, float y, float width, float height) {
    m_BaseDimension = m_DefaultDimension;
    m_BaseDimension = {x, y, width, height};
    const s_Frect32& def = m_DefaultDimension;
    m_DimensionDifference = {x - def.x, y - def.y, width - def.w, height - def.h};

    InGameMenu_Animation* a[kNumFrameElements];
    for (int i = 0; i < kNumFrameElements; ++i) {
        a[i] = &m_SpriteAnim[i].m_Anim;
        a[i]->m_Rotation.SetStatic(0.0f);
        a[i]->m_Alpha.SetStatic(255.0f);
    }
    // Corners.
    for (int i = 0; i < 3; ++i) a[i]->m_Alpha.Set(0.2f, 0.0f, 0.3f, 255.0f);
    m_SpriteAnim[0].m_FlipFlag = 1;
    a[0]->m_Position.SetStatic(680.0f, 300.0f);
    a[0]->m_Size.SetStatic(400.0f, 400.0f);
    a[1]->m_Position.SetStatic(200.0f, 300.0f);
    a[1]->m_Size.SetStatic(400.0f, 400.0f);
    a[2]->m_Position.SetStatic(700.0f, -42.0f);
    a[2]->m_Size.SetStatic(440.0f, 450.0f);
    a[2]->m_Rotation.SetStatic(-1.2217305f);
    // Body halves.
    m_SpriteAnim[4].m_FlipFlag = 1;
    // The halves start as two strips 10.5 wide at 619 and 629.5, so the left one ends where the
    // right one begins. The same holds for the end keys, x + width / 2, so the seam is closed at
    // both ends of the growth.
    a[3]->m_Position.x.Set(0.0f, 619.0f, 0.3f, x);
    a[3]->m_Position.y.Set(0.0f, 313.0f, 0.3f, y);
    a[4]->m_Position.x.Set(0.0f, 629.5f, 0.3f, x + width / 2.0f);
    a[4]->m_Position.y.Set(0.0f, 313.0f, 0.3f, y);
    for (int i = 3; i <= 4; ++i) {
        a[i]->m_Size.x.Set(0.0f, 10.5f, 0.3f, width / 2.0f);
        a[i]->m_Size.y.Set(0.0f, 17.0f, 0.3f, height);
    }
    // Title bar and rules.
    a[5]->m_Position.x.Set(0.1f, 593.5f, 0.3f, 331.5f);
    a[5]->m_Position.y.Set(0.1f, 113.0f, 0.3f, 113.0f);
    a[5]->m_Size.x.Set(0.1f, 91.0f, 0.3f, 615.0f);
    a[5]->m_Size.y.Set(0.1f, 72.0f, 0.3f, 72.0f);
    a[5]->m_Alpha.Set(0.3f, 0.0f, 0.3f, 255.0f);
    // The rules enter from opposite sides. One starts at 1293.5, past the right edge of the
    // 1280-wide screen; the other starts at -616.5 with a width of 611, so its right end is at
    // -5.5.
    a[6]->m_Position.x.Set(0.0f, 1293.5f, 0.2f, 333.5f);
    a[6]->m_Position.y.Set(0.0f, 102.0f, 0.2f, 102.0f);
    a[6]->m_Size.SetStatic(611.0f, 16.0f);
    a[7]->m_Position.x.Set(0.0f, -616.5f, 0.2f, 333.5f);
    a[7]->m_Position.y.Set(0.0f, 182.0f, 0.2f, 182.0f);
    a[7]->m_Size.SetStatic(611.0f, 16.0f);
    // Logo.
    a[8]->m_Position.x.Set(0.0f, 326.0f, 0.3f, 260.0f);
    a[8]->m_Position.y.Set(0.0f, 116.0f, 0.3f, 41.0f);
    a[8]->m_Size.x.Set(0.0f, 65.0f, 0.3f, 200.0f);
    a[8]->m_Size.y.Set(0.0f, 65.0f, 0.3f, 200.0f);
    a[8]->m_Rotation.SetStatic(0.153589f);
    a[8]->m_Alpha.Set(0.0f, 0.0f, 0.3f, 255.0f);

    // Titles sit on the bar and shrink into place.
    const float titleY = 113.0f + 0.125f * 72.0f + 6.0f;
    // Two copies of the title lie on each other. The coloured one stays opaque, while the white
    // one is drawn after it and fades from 255 to 0, so the title appears white and settles into
    // its colour. Later expansions hold the end alpha, which keeps the white copy invisible.
    for (int t = 0; t < 2; ++t) {
        InGameMenu_Animation& ta = m_TextAnim[t].m_Anim;
        ta.m_Position.SetStatic(393.0f, titleY);
        ta.m_Size.x.SetStatic(494.0f);
        ta.m_Size.y.Set(0.0f, 366.0f, 0.3f, 54.0f);
        ta.m_Rotation.SetStatic(0.0f);
    }
    m_TextAnim[0].m_Color = kOrangeYellow;
    m_TextAnim[0].m_Anim.m_Alpha.SetStatic(255.0f);
    m_TextAnim[1].m_Color = kWhite;
    m_TextAnim[1].m_Anim.m_Alpha.Set(0.0f, 255.0f, 0.3f, 0.0f);

    for (int i = 0; i < kNumFrameElements; ++i) {
        ApplyAnchor(*a[i], kFrameAnchor[i], m_DimensionDifference);
        a[i]->m_TimeStart = m_Time;
    }
    for (InGameMenu_Text_Animation& t : m_TextAnim) {
        ApplyAnchor(t.m_Anim, kTitleAnchor, m_DimensionDifference);
        t.m_Anim.m_TimeStart = m_Time;
    }

    // The frame keys must be final by now, since rows are placed from the lower rule and the body.
    // LayOutRows puts row 0 at the top, so the visible window restarts at 0 too, and the selection
    // is applied last because it may scroll.
    LayOutRows(0.3f);
    m_MinLineItem = 0;
    CalculateMaxLineItem();
    SetSelectedLineItem(m_SelectedLineItem, 0.3f, 0.0f);
}

// Rows under the lower rule at the row pitch, fitted to the body; the scroll bar beside the panel.
void InGameMenu::LayOutRows(float scrollDuration) {
    SetLineItemHeight(m_LineItemSize.y);
    const InGameMenu_Animation& rule = m_SpriteAnim[7].m_Anim;
    const float top = rule.m_Position.y.end.m_value + rule.m_Size.y.end.m_value;
    for (int i = 0; i < kMaxLineItems; ++i) {
        InGameMenu_LineItem& row = m_LineItem[i];
        // Sets just the y; the x of 0 is replaced by FitLineItemHorizontal, which keeps the y and
        // reads the body's keys. In the default layout the lower rule ends at 182 + 16 = 198, so
        // row 2 starts at 198 + 2 * 66.3 = 330.6.
        row.SetPosition(0.0f, top + float(i) * kRowPitch * m_LineItemSize.y);
        FitLineItemHorizontal(i, 0.3f);
        if (m_LineItemActive[i]) {
            // Lighting follows the fitting, because fitting resets the bar to full width. Dropping
            // to UNLIT first makes the row fade in from 0 instead of from its last alpha.
            row.SetLighting(InGameMenu_LineItem::UNLIT, 0.0f, 0.0f);
            row.SetLighting(InGameMenu_LineItem::LOW_LIGHT, 0.3f, 0.0f);
        }
        row.SetPrimaryText_Color(kWhite);
    }
    const InGameMenu_Animation& body = m_SpriteAnim[3].m_Anim;
    g_MenuScrollBar.SetSize(32.0f, 0.65f * m_BaseDimension.h);
    // Stands the bar to the left of the body with its right edge on the body's left edge, 32 being
    // its width, and gives it the body's start and end x so both move together.
    g_MenuScrollBar.AnimatePosition({body.m_Position.x.start.m_value - 32.0f, top},
                                    {body.m_Position.x.end.m_value - 32.0f, top}, scrollDuration);
}

void InGameMenu::AnimateMenuExpansion(float width, float height, float duration, int isClosing) {
    const s_Frect32 old = m_BaseDimension;
    // Resizes about the horizontal centre and keeps the top: going from 640 to 800 wide moves x
    // from 320 to 240, and the centre stays at 640. The difference is taken from the previous
    // rectangle, not the default one, because the anchors are added to the current end keys.
    m_BaseDimension = {old.x - (width - old.w) / 2.0f, old.y, width, height};
    m_DimensionDifference = {m_BaseDimension.x - old.x, m_BaseDimension.y - old.y, m_BaseDimension.w - old.w,
                             m_BaseDimension.h - old.h};
    const s_Frect32& n = m_BaseDimension;

    for (int i = 0; i < kNumFrameElements; ++i) {
        InGameMenu_Animation& a = m_SpriteAnim[i].m_Anim;
        HoldFromCurrentEnd(a, duration);
        if (i == 3 || i == 4) {
            a.m_Position.x.end.m_value = i == 3 ? n.x : n.x + n.w / 2.0f;
            a.m_Position.y.end.m_value = n.y;
            a.m_Size.x.end.m_value = n.w / 2.0f;
            a.m_Size.y.end.m_value = n.h;
        } else {
            ApplyAnchor(a, kFrameAnchor[i], m_DimensionDifference);
        }
        a.m_TimeStart = m_Time;
    }
    for (InGameMenu_Text_Animation& t : m_TextAnim) {
        HoldFromCurrentEnd(t.m_Anim, duration);
        ApplyAnchor(t.m_Anim, kTitleAnchor, m_DimensionDifference);
        t.m_Anim.m_TimeStart = m_Time;
    }
    if (!isClosing) SetLineItemHeight(m_LineItemSize.y);
    LayOutRows(duration);
    if (!isClosing) {
        CalculateMaxLineItem();
        SetSelectedLineItem(m_SelectedLineItem, duration, 0.0f);
    }
}

void InGameMenu::Close(float duration) {
    AnimateMenuExpansion(0.0f, 0.0f, duration, 1);
    for (InGameMenu_Sprite_Animation& e : m_SpriteAnim)
        e.m_Anim.m_Alpha.Set(0.0f, e.m_Anim.m_Alpha.end.m_value, duration, 0.0f);
    for (InGameMenu_Text_Animation& t : m_TextAnim) {
        t.m_Anim.m_Alpha.Set(0.0f, t.m_Anim.m_Alpha.end.m_value, duration, 0.0f);
        t.m_Anim.m_Size.y.Set(0.0f, t.m_Anim.m_Size.y.end.m_value, duration, 0.0f);
    }
    const int32_t last = m_MinLineItem + m_MaxVisibleLineItem < kMaxLineItems ? m_MinLineItem + m_MaxVisibleLineItem
                                                                               : kMaxLineItems;
    for (int32_t i = m_MinLineItem; i < last; ++i) {
        InGameMenu_LineItem& row = m_LineItem[i];
        const s_Vector2 pos = row.m_Position, size = row.m_Size;
        row.SetLighting(InGameMenu_LineItem::UNLIT, duration, 0.0f);
        row.AnimateSize(size, {size.x / 2.0f, 0.0f}, duration);
        row.AnimatePosition(pos, {pos.x + size.x / 2.0f, pos.y}, duration);
    }
    g_MenuScrollBar.AnimateAlpha(g_MenuScrollBar.m_MasterAlpha, 0, duration);
}

void InGameMenu::SetTitleText(long stringID) {
    for (InGameMenu_Text_Animation& t : m_TextAnim) t.m_StringID = int32_t(stringID);
}

s_Vector2 InGameMenu::GetTitleBarPosition() const {
    const InGameMenu_Animation& a = m_SpriteAnim[5].m_Anim;
    return {a.m_Position.x.end.m_value, a.m_Position.y.end.m_value};
}

s_Vector2 InGameMenu::GetTitleBarSize() const {
    const InGameMenu_Animation& a = m_SpriteAnim[5].m_Anim;
    return {a.m_Size.x.end.m_value, a.m_Size.y.end.m_value};
}

// Rows fill up from index 0, and the count is also the next free index; a full menu returns false.
// The row is only marked active here. Its lighting comes with the next layout, selection or
// SetLineItemActive.
bool InGameMenu::AddLineItem(long primaryTextStringID, long secondaryTextStringID) {
    if (m_NumActiveLineItem >= kMaxLineItems) return false;
    InGameMenu_LineItem& row = m_LineItem[m_NumActiveLineItem];
    m_LineItemActive[m_NumActiveLineItem] = 1;
    row.SetPrimaryText(primaryTextStringID);
    row.SetSecondaryText(secondaryTextStringID);
    ++m_NumActiveLineItem;
    g_MenuScrollBar.SetNumNotches(m_NumActiveLineItem);
    return true;
}

namespace {
bool RowIndex(long idx) { return idx >= 0 && idx < InGameMenu::kMaxLineItems; }
}  // namespace

// Changes the flag and the lighting but not the row count, so LineItemNext and LineItemPrevious
// still step onto an inactive row. Selecting such a row changes its text colour without lighting
// it.
void InGameMenu::SetLineItemActive(long idx, int active) {
    if (!RowIndex(idx)) return;
    m_LineItemActive[idx] = active;
    m_LineItem[idx].SetLighting(active ? InGameMenu_LineItem::LOW_LIGHT : InGameMenu_LineItem::UNLIT, 0.2f, 0.0f);
}

void InGameMenu::SetLineItem_SecondaryText_StringId(long idx, long stringId) {
    if (RowIndex(idx)) m_LineItem[idx].SetSecondaryText(stringId);
}

void InGameMenu::SetLineItem_PrimaryText_Justification(long lineNum, e_font_justify justification) {
    if (RowIndex(lineNum)) m_LineItem[lineNum].SetPrimaryText_Justification(justification);
}

void InGameMenu::SetLineItem_SecondaryText_Justification(long lineNum, e_font_justify justification) {
    if (RowIndex(lineNum)) m_LineItem[lineNum].SetSecondaryText_Justification(justification);
}

// Returns the resting place in virtual units even while the row is moving; an index outside the
// table gives zeros.
s_Vector2 InGameMenu::GetLineItem_Position(long index) const {
    return RowIndex(index) ? m_LineItem[index].m_Position : s_Vector2{0.0f, 0.0f};
}

s_Vector2 InGameMenu::GetLineItem_SecondaryText_Position(long index) const {
    return RowIndex(index) ? m_LineItem[index].GetSecondaryText_Position() : s_Vector2{0.0f, 0.0f};
}

// Applies to the whole table, used or not, and settles each row at its target, ending moves in
// progress. The visible count depends on the height and is worked out again.
void InGameMenu::SetLineItemHeight(float height) {
    m_LineItemSize.y = height;
    for (InGameMenu_LineItem& row : m_LineItem) row.SetSize(row.m_Size.x, height);
    CalculateMaxLineItem();
}

void InGameMenu::FitLineItemHorizontal(long idx, float duration) {
    if (!RowIndex(idx)) return;
    InGameMenu_LineItem& row = m_LineItem[idx];
    const InGameMenu_Animation& body = m_SpriteAnim[3].m_Anim;
    const float y = row.m_Position.y, h = row.m_Size.y;
    row.AnimatePosition({body.m_Position.x.start.m_value, y}, {body.m_Position.x.end.m_value, y}, duration);
    // The body's element 3 is one half of the panel, hence the doubled width. Using both its start
    // and end keys makes the rows open out along with the body.
    row.AnimateSize({2.0f * body.m_Size.x.start.m_value, h}, {2.0f * body.m_Size.x.end.m_value, h}, duration);
}

// Divides the body height left under the lower rule by the row pitch. By default the rule ends at
// 198 and the body starts at 74, so 512 - 124 = 388 is free, and 388 / 66.3 = 5.85 gives 5 whole
// rows. A pitch or space that isn't positive gives 0, and the upper limit is applied before the
// conversion to an integer.
int32_t InGameMenu::RowsThatFit() const {
    const InGameMenu_Animation& body = m_SpriteAnim[3].m_Anim;
    const InGameMenu_Animation& rule = m_SpriteAnim[7].m_Anim;
    const float free = body.m_Size.y.end.m_value -
                       (rule.m_Position.y.end.m_value + rule.m_Size.y.end.m_value - body.m_Position.y.end.m_value);
    const float pitch = kRowPitch * m_LineItemSize.y;
    if (!(pitch > 0.0f) || !(free > 0.0f)) return 0;
    const float n = free / pitch;
    return n >= float(kMaxLineItems) ? kMaxLineItems : int32_t(n);
}

void InGameMenu::CalculateMaxLineItem() {
    m_MaxVisibleLineItem = RowsThatFit();
    if (m_UseLineItemCap && m_MaxVisibleLineItem > m_MaxVisibleLineItemCap) m_MaxVisibleLineItem = m_MaxVisibleLineItemCap;
}

// The cap can only lower the number of rows that fit. It lasts until ClearLineItems or Init
// removes it.
void InGameMenu::SetMaxVisibleLineItems(long maxVisibleLineItems) {
    m_MaxVisibleLineItemCap = int32_t(maxVisibleLineItems);
    m_UseLineItemCap = 1;
    CalculateMaxLineItem();
}

// Gives the space between the last capped row and the last row that would fit, for other content.
// With a cap of 3, 5 rows fitting and the default layout, that runs from the bottom of row 2 at
// 408.6 to the bottom of row 4 at 541.2, a height of 132.6, inset by 5 % of the row width on each
// side. Without a cap the result is all zeros.
s_Frect32 InGameMenu::GetAvailableArea() const {
    if (!m_UseLineItemCap) return {0.0f, 0.0f, 0.0f, 0.0f};
    const long a = m_MinLineItem + m_MaxVisibleLineItemCap - 1;
    const long b = m_MinLineItem + RowsThatFit() - 1;
    if (!RowIndex(a) || !RowIndex(b)) return {0.0f, 0.0f, 0.0f, 0.0f};
    const InGameMenu_LineItem& A = m_LineItem[a];
    const InGameMenu_LineItem& B = m_LineItem[b];
    const float bottomA = A.m_Position.y + A.m_Size.y;
    return {A.m_Position.x + 0.05f * A.m_Size.x, bottomA, 0.9f * A.m_Size.x, B.m_Position.y + B.m_Size.y - bottomA};
}

bool InGameMenu::SetSelectedLineItem(long lineIdx, float duration, float delayStart) {
    if (!RowIndex(lineIdx)) return false;
    InGameMenu_LineItem& old = m_LineItem[m_SelectedLineItem];
    InGameMenu_LineItem& row = m_LineItem[lineIdx];
    // White goes first because both references can be the same row, as when Open selects the
    // current one again; the colour must win.
    old.SetPrimaryText_Color(kWhite);
    row.SetPrimaryText_Color(kOrangeYellow);
    // Ends a row's move at its target so that lighting it doesn't replay the move. It also sets
    // the bar to full width: the newly selected row's bar fades in at that width, while the old
    // one's narrows to nothing as it fades.
    auto Snap = [](InGameMenu_LineItem& r) {
        const s_Vector2 pos = r.m_Position, size = r.m_Size;
        r.SetSize(size.x, size.y);
        r.SetPosition(pos.x, pos.y);
    };
    if (m_LineItemActive[m_SelectedLineItem]) {
        Snap(old);
        old.SetLighting(InGameMenu_LineItem::LOW_LIGHT, duration, delayStart);
    }
    m_SelectedLineItem = int32_t(lineIdx);
    if (m_LineItemActive[lineIdx]) {
        Snap(row);
        row.SetLighting(InGameMenu_LineItem::HIGH_LIGHT, duration, delayStart);
    }
    const float pitch = kRowPitch * m_LineItemSize.y;
    float slide = 0.0f;
    if (m_SelectedLineItem < m_MinLineItem) {
        m_MinLineItem = m_SelectedLineItem;
        // Scrolls when the selection leaves the window. With rows 0 to 4 visible, selecting row 5
        // makes the window start at 5 - 5 + 1 = 1 and moves the rows up one pitch, 66.3 at a
        // height of 78. The test for a positive count skips this when no row fits, where the
        // formula would put the start past the selection.
        slide = pitch;
    } else if (m_MaxVisibleLineItem > 0 && m_SelectedLineItem >= m_MinLineItem + m_MaxVisibleLineItem) {
        m_MinLineItem = m_SelectedLineItem - m_MaxVisibleLineItem + 1;
        if (m_MinLineItem > kMaxLineItems - 1) m_MinLineItem = kMaxLineItems - 1;
        slide = -pitch;
    }
    if (slide != 0.0f)
        for (InGameMenu_LineItem& r : m_LineItem) r.AnimatePosition(r.m_Position, {r.m_Position.x, r.m_Position.y + slide}, 0.1f);
    g_MenuScrollBar.SetNotch(m_SelectedLineItem);
    return true;
}

bool InGameMenu::SetSelectedLineItem(long lineIdx) { return SetSelectedLineItem(lineIdx, 0.2f, 0.0f); }

// The last index is inclusive: it is first - 1 when no row is visible, and it can lie beyond the
// rows in use when the list is short.
void InGameMenu::GetCurrentLineItemIndexes(long& first, long& last) const {
    first = m_MinLineItem;
    last = m_MinLineItem + m_MaxVisibleLineItem - 1;
}

// Stops at the last row without wrapping and returns false there, so a caller can tell that
// nothing moved.
bool InGameMenu::LineItemNext() {
    if (m_SelectedLineItem + 1 < m_NumActiveLineItem) return SetSelectedLineItem(m_SelectedLineItem + 1);
    return false;
}

bool InGameMenu::LineItemPrevious() {
    if (m_SelectedLineItem - 1 >= 0) return SetSelectedLineItem(m_SelectedLineItem - 1);
    return false;
}

void InGameMenu::ClearLineItems() {
    m_UseLineItemCap = 0;
    m_MaxVisibleLineItemCap = 0;
    for (int i = 0; i < kMaxLineItems; ++i) {
        m_LineItemActive[i] = 0;
        m_LineItem[i].SetLighting(InGameMenu_LineItem::UNLIT, 0.2f, 0.0f);
    }
    m_NumActiveLineItem = 0;
    // Resetting the window before selecting row 0 keeps the selection from starting a slide. The
    // next layout puts the rows back at their unscrolled places.
    m_MinLineItem = 0;
    SetSelectedLineItem(0);
}

void InGameMenu::Render(float deltaTime) {
    m_DeltaTime = deltaTime;
    m_Time += deltaTime;
    DrawSetFlatColor(kWhite);
    for (int i = 0; i < kNumFrameElements; ++i) {
        const InGameMenu_Animation& a = m_SpriteAnim[i].m_Anim;
        // Besides elements that were never opened, this leaves out the logo, element 8, when it is
        // switched off.
        if (a.m_TimeStart == -1.0f || (i == 8 && !m_DrawKRLogo)) continue;
        const float t = m_Time - a.m_TimeStart;
        // Frame elements use a single clock for motion and alpha, unlike rows.
        DrawSpriteElement(m_Sprites, m_SpriteAnim[i], Evaluate(a, t, t));
    }
    FontSetJustification(FONT_JUSTIFY_CENTER);
    for (const InGameMenu_Text_Animation& text : m_TextAnim) {
        const InGameMenu_Animation& a = text.m_Anim;
        if (a.m_TimeStart == -1.0f) continue;
        const char* str = MenuStringText(text.m_StringID);
        if (!str || !text.m_Font) continue;
        const float t = m_Time - a.m_TimeStart;
        const Evaluated e = Evaluate(a, t, t);
        const Mapped m = Map(e.x, e.y, e.w, e.h);
        const uint8_t alpha = AlphaByte(e.alpha);
        FontSet(text.m_Font);
        FontSetJustification(FONT_JUSTIFY_CENTER);
        FontSetHeight(m.h);
        DrawSetFlatColor(alpha);
        FontDrawString(m.x + m.w / 2.0f + 1.0f, m.y + m.h + 2.0f, str, 0);
        DrawSetFlatColor((text.m_Color & 0xFFFFFF00u) | alpha);
        FontDrawString(m.x + m.w / 2.0f, m.y + m.h, str, 0);
    }
    const int32_t last = m_MinLineItem + m_MaxVisibleLineItem < kMaxLineItems ? m_MinLineItem + m_MaxVisibleLineItem
                                                                               : kMaxLineItems;
    // Draws the window of visible rows, cut off at the end of the table, after the frame so that
    // they lie over the body.
    for (int32_t i = m_MinLineItem; i < last; ++i) m_LineItem[i].Render(deltaTime);
    // The scroll bar is drawn only when there are more rows than fit. While it is hidden its clock
    // stands still, so its pending animations wait as well.
    if (g_MenuScrollBar.m_NumNotches > m_MaxVisibleLineItem) g_MenuScrollBar.Render(deltaTime);
}
