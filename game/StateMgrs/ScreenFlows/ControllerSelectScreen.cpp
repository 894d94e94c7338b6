// The controller select screen.
#include "game/StateMgrs/ScreenFlows/ControllerSelectScreen.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/Draw.h"
#include "engine/Fade.h"
#include "engine/Font.h"
#include "engine/NGC/Wii_Cont.h"
#include "platform/wpad/wpad.h"
#include "engine/Pad.h"
#include "engine/Texture.h"
#include "game/GameGame/Presentation/ButtonBar.h"
#include "game/GameGame/Presentation/GameAnimHelpers.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Presentation/GenericWindow.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/ScreenFlows/TransitionScreen.h"
#include "game/StateMgrs/UISounds.h"

// Lets up to four controllers be moved onto player slots before a match. run() is the state
// machine: Init lays out icons and panels, Idle refreshes the connected controllers and then reads
// input, and the exit states end the screen with mNextScreen set. An assignment is held in
// m_CurrentAssignments, the slot panel, the controller icon and g_GameSettings, and assignSlot,
// moveSlot and clearSlot keep the four in step. Drawing happens in a separate render task, which
// takes its state from ControllerSelectRenderState and its animation time from the screen's m_Time
// through Clock().
ControllerSelectScreenFlow* ControllerSelectScreenFlow::mScreen = nullptr;
// Written by run() and read by render(), so drawing follows the state the flow has reached without
// touching the State object.
int32_t ControllerSelectRenderState = eControllerSelectScreen_Init;

namespace {

// Init starts a render task only while this is null, so running Init again does not start a second
// one.
s_thread* ControllerSelectScreenThread = nullptr;
s_font* controllerFont = nullptr;

// The order matters: the panels pick entries by number. Holders are 0 to 3, and each window top is
// followed directly by its bottom, because ControllerSelect::render draws m_WindowTex and then
// m_WindowTex + 1. The kControllerTex values index this table as well.
const char* const g_TextureNames[kControllerSelectTextures] = {
    "STN_ICON_HOLDER", "ERR_ICON_HOLDER", "ICONHOLDERGREEN", "ICONHOLDERYELLW", "ICON_PLAYER",     "ICON_COMPUTER",
    "WINDOWLARGETPBL", "WINDOWLARGEBTBL", "WINDOWLARGETPRD", "WINDOWLARGEBTRD", "WINDOW_TOP_BLU",  "WINDOW_BOT_BLU",
    "WINDOW_TOP_RED",  "WINDOW_BOT_RED",  "WINDOW_TOP_GRN",  "WINDOW_BOT_GRN",  "WINDOW_TOP_YLW",  "WINDOW_BOT_YLW",
    "PS2UNASSIGNEDSM", "RN_CONTROLLER",   "RN_WHITE",        "CL_CONTROLLER",   "CL_WHITE",        "GC_CONTROLLER",
    "GC_WHITE",        "PS2_UNASSIGNED",  "ARROW_IMG",       "SHARED_ART_ICF",  "SHARED_ART_ID1",  "SHARED_ART_ID3",
    "SHARED_ART_ID5"};
s_texture* g_Texture[kControllerSelectTextures] = {};

constexpr int kTexArrow = 26;
constexpr int kTexIconPlayer = 4;

// InterpValue gets the number of keys as a literal at each call, 3 for this table and 5 for the
// other three, so adding or removing a key means changing the call too.
const TimeValuePair SlotReadyLoopColor[] = {{0.0f, 204.0f}, {0.1f, 255.0f}, {1.0f, 153.0f}};
// The pop takes place in the first 0.1666 units and the rest of the loop holds at 1.0. The last
// key, 4.3, is repeated as the duration and as the restart limit in ControllerSelect::render, so
// the three must change together.
const TimeValuePair SlotReadyLoopScale[] = {
    {0.0f, 1.0f}, {0.0833f, 1.2f}, {0.1333f, 0.8f}, {0.1666f, 1.0f}, {4.3f, 1.0f}};
// The arrow is invisible from 0.6667 to 0.75, and the position table jumps back from 14 to 0
// inside that gap, so the return is not seen. Keep the key times of both tables aligned.
const TimeValuePair ArrowAnimAlpha[] = {{0.0f, 255.0f}, {0.6667f, 0.0f}, {0.7333f, 0.0f}, {0.75f, 0.0f}, {1.0f, 255.0f}};
const TimeValuePair ArrowAnimPosition[] = {{0.0f, 0.0f}, {0.6667f, 14.0f}, {0.7333f, 14.0f}, {0.75f, 0.0f}, {1.0f, 0.0f}};

constexpr float kTweenUnits = 0.25f;
constexpr float kFadeSeconds = 0.25f;
constexpr uint32_t kFadeColor = 0x000000FF;
constexpr uint32_t kConfirmTitle = 0x80008BA0, kConfirmBody = 0x80008BA1;
constexpr uint32_t kExtensionMessage = 0x800124AD;
constexpr uint32_t kFreeSlotText = 0x80002120, kReadyText = 0x80008B9F;
constexpr uint32_t kAcceptPrompt = 0x80000AB3, kBackPrompt = 0x80000AB4;
constexpr float kPi = 3.14159265f;

// The draw clock of the panels and icons: the screen's clock.
float Clock() { return ControllerSelectScreenFlow::mScreen ? ControllerSelectScreenFlow::mScreen->m_Time : 0.0f; }

// Answers false without a match manager or when the rule lies past the end of the rule set, so the
// layout code can ask about a rule without checking first.
bool RuleOn(int rule) {
    UGameMatchManager* mm = UGameMatchManager::Singleton();
    return mm && rule < mm->aoRuleSet.Num() && mm->IsMatchRuleOn(uint8_t(rule));
}

// Falls back to singles when there is no match manager, which leads LayOut to a layout chosen by
// rules and player count.
int MatchMode() {
    UGameMatchManager* mm = UGameMatchManager::Singleton();
    return mm ? int(mm->MatchMode) : int(EMatchMode_Singles);
}

// Takes layout coordinates and converts them to screen units here, so callers must not convert
// beforehand. A negative texture index draws a flat coloured rectangle, and swapping u0 and u1
// mirrors the picture.
void DrawLayoutRect(uint32_t color, int texture, const Transform2D& transform, const MenuElement& e,
                    float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f) {
    DrawTransformedRect(color, texture >= 0 ? g_Texture[texture] : nullptr, &transform,
                        LayoutToScreenX(e.m_Position.x), LayoutToScreenY(e.m_Position.y),
                        LayoutToScreenW(e.m_Size.x), LayoutToScreenH(e.m_Size.y), u0, v0, u1, v1, 1);
}

// A rectangle of `size` centred on a layout point.
MenuElement Centred(const s_Vector2& centre, float w, float h) {
    // A width of 0 leaves x on the centre itself, which suits text that is centred by its
    // justification.
    MenuElement e;
    e.m_Position = {centre.x - w / 2.0f, centre.y - h / 2.0f};
    e.m_Size = {w, h};
    return e;
}

// Colours are RGBA with alpha in the lowest byte. Clamping keeps an out-of-range alpha from
// spilling into the colour bytes: 300 becomes 255 and -5 becomes 0.
uint32_t WithAlpha(uint32_t rgb, long alpha) {
    if (alpha < 0) alpha = 0;
    if (alpha > 255) alpha = 255;
    return (rgb & 0xFFFFFF00u) | uint32_t(alpha);
}

// Null text draws nothing. The current font is saved and put back so that other drawing code keeps
// its own; if controllerFont did not load, the text uses whichever font is current.
void DrawText(float layoutX, float layoutY, float height, uint32_t color, const char* text) {
    if (!text) return;
    s_font* oldFont = CurrentFont;
    if (controllerFont) FontSet(controllerFont);
    FontSetJustification(FONT_JUSTIFY_CENTER);
    FontSetHeight(LayoutToScreenH(height));
    DrawSetFlatColor(color);
    FontDrawString(LayoutToScreenX(layoutX), LayoutToScreenY(layoutY), text, 0);
    FontSet(oldFont);
}

}  // namespace

// ---- ControllerSelect_Controller ----

void ControllerSelect_Controller::init(long x, long y, long controller) {
    m_ControllerID = controller;
    m_ControllerTex = kControllerTexNunchuk;
    m_BasePosition = {float(x), float(y)};
    m_TweenOffset = {0.0f, 0.0f};
    m_TweenTarget = m_BasePosition;
    m_Controller.m_Position = {float(x) - 64.0f, float(y) - 64.0f};
    m_Controller.m_Size = {128.0f, 128.0f};
    m_ArrowLeft = Centred({float(x) - 67.0f, float(y)}, 32.0f, 32.0f);
    m_ArrowRight = Centred({float(x) + 67.0f, float(y)}, 32.0f, 32.0f);
    m_Number = Centred({float(x), float(y)}, 0.0f, 24.0f);
    m_Alpha = 255;
    m_ArrowAlpha = 255;
    m_TweenStartTime = -1.0f;
    m_IsAssigned = 0;
    m_Active = 0;
}

// The flight starts from the base position each time, even when the controller comes from another
// slot, because render() interpolates only between m_BasePosition and m_TweenTarget.
void ControllerSelect_Controller::assign(const s_Vector2& target) {
    m_TweenTarget = target;
    m_TweenStartTime = Clock();
    m_IsAssigned = 1;
}

// m_TweenTarget is kept on purpose: render() needs it as the starting point of the flight back to
// the base position.
void ControllerSelect_Controller::clearAssigned() {
    m_TweenStartTime = Clock();
    m_IsAssigned = 0;
}

void ControllerSelect_Controller::render(const Transform2D& transform) {
    if (!m_Active) return;
    const float clock = Clock();
    // These are the resting values, used when no flight is running or it has ended: an assigned
    // icon sits invisible at its slot, a free one opaque at its base.
    s_Vector2 at = m_IsAssigned ? m_TweenTarget : m_BasePosition;
    m_Alpha = m_IsAssigned ? 0 : 255;
    if (m_TweenStartTime >= 0.0f) {
        const float p = (clock - m_TweenStartTime) / kTweenUnits;
        if (p < 1.0f) {
            // q is the distance from the base, 0 to 1, and runs backwards for a returning icon. A
            // quarter of the way through an assignment q is 0.25 and alpha 191; a quarter of the
            // way through a return q is 0.75 and alpha 63.
            const float q = m_IsAssigned ? p : 1.0f - p;
            at = {m_BasePosition.x + (m_TweenTarget.x - m_BasePosition.x) * q,
                  m_BasePosition.y + (m_TweenTarget.y - m_BasePosition.y) * q};
            m_Alpha = long(255.0f * (1.0f - q));
        }
    }
    m_TweenOffset = {at.x - m_BasePosition.x, at.y - m_BasePosition.y};
    // An icon that has arrived at its slot ends here, since the slot panel draws the controller's
    // picture from then on.
    if (m_Alpha <= 0) return;
    DrawLayoutRect(WithAlpha(0xFFFFFF00u, m_Alpha), int(m_ControllerTex), transform, Centred(at, 128.0f, 128.0f));
    // An icon on its way to a slot shows its picture but no arrows or number.
    if (m_IsAssigned) return;
    // A free icon's arrows bob outwards once per clock unit.
    m_ArrowAnimTime = clock - std::floor(clock);
    m_ArrowAnimXOffset = InterpValue(ArrowAnimPosition, m_ArrowAnimTime, 1.0f, 5);
    m_ArrowAlpha = long(InterpValue(ArrowAnimAlpha, m_ArrowAnimTime, 1.0f, 5));
    // The offset is applied to copies; adding it to the members would make the arrows drift
    // further out with each frame.
    MenuElement left = m_ArrowLeft, right = m_ArrowRight;
    left.m_Position.x -= m_ArrowAnimXOffset;
    right.m_Position.x += m_ArrowAnimXOffset;
    // The texture coordinates run from 1 to 0 horizontally, so one arrow image serves both
    // directions.
    DrawLayoutRect(WithAlpha(0xFFFFFF00u, m_ArrowAlpha), kTexArrow, transform, left, 1.0f, 0.0f, 0.0f, 1.0f);
    DrawLayoutRect(WithAlpha(0xFFFFFF00u, m_ArrowAlpha), kTexArrow, transform, right);
    char number[24];  // any long
    std::snprintf(number, sizeof number, "%ld", m_ControllerID + 1);
    DrawText(at.x, at.y + 40.0f, 24.0f, WithAlpha(0xFFFFFF00u, m_Alpha), number);
}

// ---- ControllerSelect (a slot panel) ----

void ControllerSelect::init(long x, long y, long player, int large) {
    m_ControllerID = -1;
    m_PlayerID = player;
    m_IsReady = 0;
    m_IsLarge = large;
    m_ControllerTex = kControllerTexNunchuk;
    m_ReadyAnimStartTime = m_ReadyAnimLoopColorTime = m_ReadyAnimLoopScaleTime = -1.0f;
    m_AssignedStartTime = -1.0f;
    const float fx = float(x), fy = float(y);
    if (large) {
        m_IsLeft = player == 0;
        m_WindowTex = m_IsLeft ? 6 : 8;
        m_HolderTex = m_IsLeft ? 0 : 1;
        const float holderX = m_IsLeft ? fx + 75.0f : fx + 427.0f;
        const float iconX = m_IsLeft ? fx + 82.0f : fx + 434.0f;
        m_IconHolder.m_Position = {holderX, fy + 120.0f};
        m_IconHolder.m_Size = {128.0f, 128.0f};
        m_Icon.m_Position = {iconX, fy + 108.0f};
        m_Icon.m_Size = {128.0f, 128.0f};
        m_WindowTop.m_Position = {fx + 78.0f, fy + 90.0f};
        m_WindowTop.m_Size = {512.0f, 256.0f};
        m_WindowBottom.m_Position = {fx + 78.0f, fy + 346.0f};
        m_WindowBottom.m_Size = {512.0f, 128.0f};
        m_NameText.m_Position = {fx + 334.0f, m_WindowTop.m_Position.y + 126.0f};
        m_NameText.m_Size = {0.0f, 24.0f};
        m_Controller = Centred({fx + 334.0f, m_WindowTop.m_Position.y + 262.0f}, 240.0f, 240.0f);
    } else {
        const bool mode1v2 = MatchMode() == EMatchMode_Handicap1v2, tag = MatchMode() == EMatchMode_TagTeam;
        switch (player) {
            case 0:
                m_WindowTex = 10, m_HolderTex = 0;
                // In a 1v1v1 match the icons stand to the left of the three panels, so slot 0
                // counts as a right-hand slot and is reached by pressing right.
                m_IsLeft = !RuleOn(EMatchRule_1v1v1);
                break;
            case 1:
                // Slot 1 shares slot 0's blue window when the two are partners. Otherwise it gets
                // the red one, and stands on the left only in a 1v1v1v1 match, where two panels
                // lie on each side of the icons.
                if (RuleOn(EMatchRule_2v2) || RuleOn(EMatchRule_2v2Tornado) || mode1v2) {
                    m_WindowTex = 10, m_HolderTex = 0, m_IsLeft = 1;
                } else {
                    m_WindowTex = 12, m_HolderTex = 1;
                    m_IsLeft = RuleOn(EMatchRule_1v1v1v1);
                }
                break;
            case 2:
                m_IsLeft = 0;
                // Slot 2 is an opponent of the blue side in handicap and tag matches and takes
                // red; elsewhere it has its own green window and holder.
                if (mode1v2 || tag) m_WindowTex = 12, m_HolderTex = 1;
                else m_WindowTex = 14, m_HolderTex = 2;
                break;
            default:
                m_IsLeft = 0;
                if (tag) m_WindowTex = 12, m_HolderTex = 1;
                else m_WindowTex = 16, m_HolderTex = 3;
                break;
        }
        m_IconHolder.m_Position = {m_IsLeft ? fx + 10.0f : fx + 217.0f, fy + 166.0f};
        m_IconHolder.m_Size = {96.0f, 96.0f};
        m_Icon.m_Position = {m_IsLeft ? fx + 19.0f : fx + 226.0f, fy + 169.0f};
        m_Icon.m_Size = {84.0f, 84.0f};
        m_WindowTop.m_Position = {fx + 40.0f, fy + 127.0f};
        m_WindowTop.m_Size = {256.0f, 256.0f};
        m_WindowBottom.m_Position = {fx + 40.0f, fy + 383.0f};
        m_WindowBottom.m_Size = {256.0f, 128.0f};
        m_NameText.m_Position = {fx + 168.0f, m_WindowTop.m_Position.y + 116.0f};
        m_NameText.m_Size = {0.0f, 20.0f};
        m_Controller = Centred({fx + 168.0f, m_WindowTop.m_Position.y + 263.0f}, 190.0f, 190.0f);
    }
    // render() draws the name one text height below m_NameText and the ready text half a height
    // above it. On a large panel these are 150 and 114 below the top of the window.
    m_ReadyText.m_Position = {m_NameText.m_Position.x, m_NameText.m_Position.y - m_NameText.m_Size.y / 2.0f};
    m_ReadyText.m_Size = m_NameText.m_Size;
    // The centre of the controller picture, where the flying icon ends. For the first large panel,
    // placed at -2, 0, this is 332, 352.
    m_Target = {m_Controller.m_Position.x + m_Controller.m_Size.x / 2.0f,
                m_Controller.m_Position.y + m_Controller.m_Size.y / 2.0f};
    std::snprintf(buffer, sizeof buffer, "P%ld", player + 1);
}

// Starts the picture's pop-in and both ready loops at the same moment. The picture itself is not
// chosen here: assignSlot copies it from the controller's icon afterwards.
void ControllerSelect::setAssigned(long controller) {
    m_ControllerID = controller;
    m_IsReady = 1;
    m_AssignedStartTime = Clock();
    m_ReadyAnimStartTime = m_ReadyAnimLoopColorTime = m_ReadyAnimLoopScaleTime = Clock();
}

// Setting m_ControllerID to -1 is what makes render() show the free-slot text and the computer
// icon instead of the ready animation.
void ControllerSelect::clearAssigned() {
    m_ControllerID = -1;
    m_IsReady = 0;
    m_ReadyAnimStartTime = m_ReadyAnimLoopColorTime = m_ReadyAnimLoopScaleTime = -1.0f;
}

void ControllerSelect::render(const Transform2D& transform) {
    const float clock = Clock();
    DrawLayoutRect(0xFFFFFFFF, int(m_WindowTex), transform, m_WindowTop);
    DrawLayoutRect(0xFFFFFFFF, int(m_WindowTex) + 1, transform, m_WindowBottom);
    DrawLayoutRect(0xFFFFFFFF, int(m_HolderTex), transform, m_IconHolder);
    // The entry after the player icon is the computer icon, so a slot without a controller is
    // shown as computer-controlled.
    DrawLayoutRect(0xFFFFFFFF, m_ControllerID >= 0 ? kTexIconPlayer : kTexIconPlayer + 1, transform, m_Icon);
    DrawSetTexture(nullptr, 0);
    DrawText(m_NameText.m_Position.x, m_NameText.m_Position.y + m_NameText.m_Size.y, m_NameText.m_Size.y, 0xFFFFFFFF,
             buffer);
    if (m_ControllerID < 0) {
        DrawText(m_ReadyText.m_Position.x, m_Controller.m_Position.y + m_Controller.m_Size.y / 2.0f,
                 m_NameText.m_Size.y, 0xFFFFFFFF, MenuStringText(long(kFreeSlotText)));
        return;
    }
    // The ready text pulses; the controller's picture pops in over half a clock unit.
    if (clock - m_ReadyAnimLoopColorTime > 1.0f) m_ReadyAnimLoopColorTime = clock;
    // Restarting the loop from the current clock keeps the time passed to InterpValue within the
    // table's 4.3 units.
    if (clock - m_ReadyAnimLoopScaleTime > 4.3f) m_ReadyAnimLoopScaleTime = clock;
    const long level = long(InterpValue(SlotReadyLoopColor, clock - m_ReadyAnimLoopColorTime, 1.0f, 3));
    scale = InterpValue(SlotReadyLoopScale, clock - m_ReadyAnimLoopScaleTime, 4.3f, 5);
    // The same level goes into red, green and blue: 204 is 0xCC and gives 0xCCCCCCFF.
    const uint32_t grey = uint32_t(level & 0xFF);
    DrawText(m_ReadyText.m_Position.x, m_ReadyText.m_Position.y, m_NameText.m_Size.y * scale,
             grey << 24 | grey << 16 | grey << 8 | 0xFF, MenuStringText(long(kReadyText)));
    const float t = clock - m_AssignedStartTime;
    float pictureScale = 1.0f;
    alpha = 255;
    // Just after the assignment an enlarged, half-transparent picture shrinks and fades: at t = 0
    // it has alpha 128 and 1.4 times its size, at t = 0.25 alpha 64 and 1.2 times.
    if (t < 0.5f) {
        alpha = long(128.0f - 256.0f * t);
        pictureScale = 1.4f - 0.8f * t;
    }
    const s_Vector2 centre = {m_Controller.m_Position.x + m_Controller.m_Size.x / 2.0f,
                              m_Controller.m_Position.y + m_Controller.m_Size.y / 2.0f};
    if (alpha > 0)
        DrawLayoutRect(WithAlpha(0xFFFFFF00u, alpha), int(m_ControllerTex), transform,
                       Centred(centre, m_Controller.m_Size.x * pictureScale, m_Controller.m_Size.y * pictureScale));
    if (t >= 0.5f) DrawLayoutRect(0xFFFFFFFF, int(m_ControllerTex), transform, m_Controller);
    DrawSetTexture(nullptr, 0);
}

// ---- ControllerSelectScreenFlow ----

ControllerSelectScreenFlow::ControllerSelectScreenFlow() {
    ScreenClaimInstance(mScreen, this, "ControllerSelectScreen", "ControllerSelectScreenFlow");
    mNextScreen = eMenuScreen_MenuDone;
}

// A screen released before it has finished takes its render task and resources with it.
ControllerSelectScreenFlow::~ControllerSelectScreenFlow() {
    // The render task uses the textures, the font and mScreen, so it has to be gone before these
    // are released and cleared.
    ScreenKillRenderTask(ControllerSelectScreenThread);
    freeResources();
    mScreen = nullptr;
}

// Loads the textures in table order and measures the extension message once, so render() can draw
// its box without measuring. The texture pointers are overwritten, so a second call needs
// freeResources first.
void ControllerSelectScreenFlow::initResources() {
    for (int i = 0; i < kControllerSelectTextures; ++i) g_Texture[i] = TextureLoad(g_TextureNames[i], nullptr);
    if (!controllerFont) controllerFont = FontLoad("EUROSTILE26", nullptr);
    m_ButtonController = 0;
    m_ButtonControllerStartTime = -1.0f;

    // The extension message's box fits its widest line.
    m_WarningText.m_Position = {640.0f, 40.0f};
    m_WarningText.m_Size = {0.0f, 16.0f};
    // The minimum width of the text area, which also stands when the message is missing.
    float widest = 200.0f;
    int lines = 1;
    if (const char* text = MenuStringText(long(kExtensionMessage))) {
        s_font* oldFont = CurrentFont;
        if (controllerFont) FontSet(controllerFont);
        FontSetHeight(16.0f);
        char line[256];
        const char* start = text;
        // The loop has no end condition because the terminator is handled as the end of the last
        // line: it is measured like the others and then breaks out, before the line count goes up.
        for (const char* c = text;; ++c) {
            if (*c == '\n' || *c == '\0') {
                // A line longer than 255 characters is cut to fit the buffer, so its box is sized
                // for the part that was kept.
                const size_t n = size_t(c - start) < sizeof line - 1 ? size_t(c - start) : sizeof line - 1;
                std::memcpy(line, start, n);
                line[n] = '\0';
                const float w = FontStringWidth(line) * 2.0f;
                if (w > widest) widest = w;
                if (*c == '\0') break;
                ++lines;
                start = c + 1;
            }
        }
        FontSet(oldFont);
    }
    const float charHeight = 16.0f;
    // Five layout units of margin on each side: two lines with a widest width of 300 give a box of
    // 310 by 42, placed at 485, 19.
    m_WarningBG.m_Size = {widest + 10.0f, charHeight * float(lines) + 10.0f};
    m_WarningBG.m_Position = {640.0f - m_WarningBG.m_Size.x / 2.0f, 40.0f - charHeight - 5.0f};
}

void ControllerSelectScreenFlow::freeResources() {
    // The loop variable is a reference, so the table entries themselves become null and a later
    // call, such as the one in the destructor, finds nothing left to free.
    for (s_texture*& texture : g_Texture) {
        if (texture) TextureFree(texture);
        texture = nullptr;
    }
    if (controllerFont) FontFree(controllerFont);
    controllerFont = nullptr;
}

void ControllerSelectScreenFlow::Go(State& state, int level, int next) {
    state.Set("ControllerSelectScreenFlow", level, next);
}

// Limits the setting to 0 to 4, because callers use the result to index the four slots.
long ControllerSelectScreenFlow::NumPlayers() const {
    const long n = g_GameSettings.m_Current.iNumPlayers;
    return n < 0 ? 0 : n > 4 ? 4 : n;
}

// Resets the icons, the panels and the assignments for the current match type. The handicap and
// 1v1v1 layouts are tested before the player count, since each needs its own panel positions and
// icon column.
void ControllerSelectScreenFlow::LayOut() {
    // The default column in the middle of the screen, with icons at y 165, 293, 421 and 549. The
    // handicap and 1v1v1 layouts initialise the icons again with another x.
    for (long c = 0; c < 4; ++c) m_Controllers[c].init(640, 165 + 128 * c, c);
    const auto moveIcons = [&](long x) {
        for (long c = 0; c < 4; ++c) m_Controllers[c].init(x, 165 + 128 * c, c);
    };
    if (MatchMode() == EMatchMode_Handicap1v2) {
        const long xs[3] = {45, 305, 840};
        for (long p = 0; p < 3; ++p) m_Slots[p].init(xs[p], -40, p, 0);
        // The fourth slot has no place in this layout but is still initialised, so no stale
        // controller or side remains in it.
        m_Slots[3].init(0, -40, 3, 0);
        moveIcons(742);
    } else if (RuleOn(EMatchRule_1v1v1)) {
        const long xs[3] = {328, 600, 872};
        for (long p = 0; p < 3; ++p) m_Slots[p].init(xs[p], -40, p, 0);
        m_Slots[3].init(0, -40, 3, 0);
        moveIcons(201);
    } else if (g_GameSettings.m_Current.iNumPlayers > 2) {
        const long xs[4] = {-25, 235, 710, 970};
        for (long p = 0; p < 4; ++p) m_Slots[p].init(xs[p], -40, p, 0);
    } else {
        m_Slots[0].init(-2, 0, 0, 1);
        m_Slots[1].init(638, 0, 1, 1);
        m_Slots[2].init(0, 0, 2, 0);
        m_Slots[3].init(0, 0, 3, 0);
    }
    // The panels and icons were reset above; clearing the assignments and the saved mapping here
    // as well makes the four records agree that nobody is assigned.
    for (long s = 0; s < 4; ++s) {
        m_CurrentAssignments[s] = -1;
        g_GameSettings.SetControllerMapping(int(s), -1);
    }
}

// Decides which controllers can be used: a connected one that is a GameCube controller, or a
// remote with a Nunchuk or Classic Controller. One that stops qualifying loses its slot at once,
// so an unplugged controller cannot keep a player.
void ControllerSelectScreenFlow::UpdateControllers() {
    m_bShowExtensionMessage = 0;
    for (long c = 0; c < 4; ++c) {
        ControllerSelect_Controller& icon = m_Controllers[c];
        ContGetStatus(int(c), &type, &status);
        const bool connected = Pad[c].status != 0;
        const bool gc = ContGetGCAvailable(int(c)) != 0;
        const int kind = ContGetType(int(c));
        // A remote without an extension cannot take a slot, but unlike an absent controller it
        // brings up the extension message.
        const bool bareRemote = connected && !gc && kind == int(WPAD_DEV_REMOTE);
        if (!connected || bareRemote || (!gc && kind != int(WPAD_DEV_NUNCHUK) && kind != int(WPAD_DEV_CLASSIC))) {
            const long slot = getSlotAssignment(c);
            if (slot >= 0) clearSlot(slot);
            icon.m_Active = 0;
            if (bareRemote) {
                m_bShowExtensionMessage = 1;
                // The time is set only when none is running, so the delay before the message
                // counts from the first sighting and does not restart on each call.
                if (m_ExtensionMessageTime < 0.0f) m_ExtensionMessageTime = m_Time;
            }
            continue;
        }
        icon.m_Active = 1;
        icon.m_ControllerTex = gc ? kControllerTexGC : kind == int(WPAD_DEV_CLASSIC) ? kControllerTexClassic
                                                                                     : kControllerTexNunchuk;
    }
    // With no bare remote left the timer goes back to -1, and the next one has to wait out the
    // full delay again.
    if (!m_bShowExtensionMessage) m_ExtensionMessageTime = -1.0f;
}

// Advances the clock and handles one state per call. Returns 1 once the screen has finished and 0
// while it is still running; the caller finds the destination in mNextScreen.
int ControllerSelectScreenFlow::run(State& state, const int level) {
    m_Time += kScreenClockStep;
    const int32_t current = state.Get(level);
    switch (current) {
        case eControllerSelectScreen_Init:
            if (!ControllerSelectScreenThread)
                ControllerSelectScreenThread = ScreenStartRenderTask(
                    "ControllerSelectScreenRenderThread", ScreenRenderTaskBody<ControllerSelectScreenFlow>);
            MainMenuFlow::RequestVideo("MOVIES/BACKGRND");
            m_Time = 0.0f;
            m_ButtonControllerStartTime = 0.0f;
            m_ExtensionMessageTime = 0.0f;
            // The layout is done before the state moves on, and render() draws nothing until
            // TransitionIn is published, so it does not show panels that have no position yet.
            LayOut();
            Go(state, level, eControllerSelectScreen_TransitionIn);
            break;

        case eControllerSelectScreen_TransitionIn:
            DrawFade(FADE_IN, kFadeSeconds, kFadeColor, 0);
            Go(state, level, eControllerSelectScreen_Idle);
            break;

        case eControllerSelectScreen_Idle: {
            // Controllers are refreshed before input is read, so one that was just unplugged can
            // neither move nor confirm in the same call.
            UpdateControllers();
            const int next = tickInput();
            if (next != eControllerSelectScreen_Idle) Go(state, level, next);
            break;
        }

        case eControllerSelectScreen_ConfirmPrompt:
            // Until the dialog has an answer the flow stays in this state, where neither
            // controllers nor slots are updated. An answer other than Yes returns to Idle with the
            // assignments untouched.
            if (GenPop.Run(eDialogStyle_YesNo, eDialogType_Normal, MenuStringText(long(kConfirmTitle)),
                           MenuStringText(long(kConfirmBody)), eDialogResult_None)) {
                if (GenPop.m_ReturnValue == eDialogResult_Yes) {
                    mNextScreen = eMenuScreen_PlayerSelect;
                    Go(state, level, eControllerSelectScreen_TransitionOut);
                } else {
                    Go(state, level, eControllerSelectScreen_Idle);
                }
            }
            break;

        case eControllerSelectScreen_WarningPrompt: break;

        case eControllerSelectScreen_TransitionOut:
            // Both ways out, accepting and going back, pass through here; mNextScreen already
            // holds the choice. The transition keeps its own state one level below this one.
            if (RunSharedTransition(state, level + 1, false)) {
                // The starting characters are 2, 3, 1, 17, or 2, 1, 3, 17 in tornado and 1v2
                // matches: slots 1 and 2 swap while the outer two stay.
                const bool partnersFirst = RuleOn(EMatchRule_2v2Tornado) || RuleOn(EMatchRule_1v2);
                const e_player_idx roster[4] = {2, partnersFirst ? 1 : 3, partnersFirst ? 3 : 1, 17};
                for (int s = 0; s < 4; ++s) g_GameSettings.SetSelectedCharacter(s, roster[s], 0, 0, -1);
                MainMenuFlow::UnrequestVideo(nullptr);
                Go(state, level, eControllerSelectScreen_None);
            }
            break;

        case eControllerSelectScreen_None:
            ScreenKillRenderTask(ControllerSelectScreenThread);
            // Set by hand because the early return skips the assignment after the switch.
            ControllerSelectRenderState = eControllerSelectScreen_None;
            Go(state, level, eControllerSelectScreen_TransitionIn);
            return 1;

        default: break;
    }
    // Published after the switch, so render() sees the state chosen during this call, not the one
    // it began with.
    ControllerSelectRenderState = state.Get(level);
    return 0;
}

// Returns the first free slot on the wanted side, searching from `from` towards `to`, or -1. `to`
// is excluded in both directions: from 3 to -1 in steps of -1 tests 3, 2, 1 and 0, and a start of
// -1 tests nothing.
long ControllerSelectScreenFlow::FindFreeSlot(bool left, long from, long to, int step) const {
    for (long s = from; step > 0 ? s < to : s > to; s += step)
        if (s >= 0 && s < 4 && m_Slots[s].m_IsLeft == int(left) && m_CurrentAssignments[s] < 0) return s;
    return -1;
}

// Reads the pads in order and returns the state to enter, Idle meaning no change. When several
// pads press buttons in one call, the later one overwrites the request.
int ControllerSelectScreenFlow::tickInput() {
    int requested = eControllerSelectScreen_Idle;
    const long n = NumPlayers();
    for (long c = 0; c < 4; ++c) {
        const uint32_t pressed = Pad[c].bnew;
        if (pressed & kPadBack) {
            PlayUISound(EUISound_Back);
            mNextScreen = eMenuScreen_MainMenu;
            requested = eControllerSelectScreen_TransitionOut;
        }
        // Back has been handled by now, so a controller that cannot take a slot can still leave
        // the screen, but it goes no further.
        if (!m_Controllers[c].m_Active) continue;
        const long s = getSlotAssignment(c);
        if (GetDirectionInputKey(int(c), kPadLeft)) {
            PlayUISound(EUISound_Previous);
            if (s < 0) {
                // Searching downwards from the last player finds the left slot closest to the
                // icons: with slots 0 and 1 on the left, 1 is tried before 0.
                const long to = FindFreeSlot(true, n - 1, -1, -1);
                if (to >= 0) assignSlot(c, to);
            } else if (m_Slots[s].m_IsLeft) {
                const long to = FindFreeSlot(true, s - 1, -1, -1);
                if (to >= 0) moveSlot(c, to);
            } else {
                // From the right side, left leads back towards the icons. From slot 3 the
                // controller takes slot 2 if it is free; otherwise it gives up its slot and its
                // icon returns to the column.
                const long to = FindFreeSlot(false, s - 1, -1, -1);
                if (to >= 0) moveSlot(c, to);
                else clearSlot(s);
            }
        } else if (GetDirectionInputKey(int(c), kPadRight)) {
            PlayUISound(EUISound_Next);
            if (s < 0) {
                // The mirror image of the left press: an upward search meets the right slot
                // closest to the icons first, and a controller on the left goes back towards the
                // middle.
                const long to = FindFreeSlot(false, 0, n, 1);
                if (to >= 0) assignSlot(c, to);
            } else if (!m_Slots[s].m_IsLeft) {
                const long to = FindFreeSlot(false, s + 1, n, 1);
                if (to >= 0) moveSlot(c, to);
            } else {
                const long to = FindFreeSlot(true, s + 1, n, 1);
                if (to >= 0) moveSlot(c, to);
                else clearSlot(s);
            }
        }
        if (pressed & kPadAccept) {
            // Counted after the movement above, so a slot taken in the same call is included.
            const long assigned = getNumAssignedSlots();
            if (assigned == 0) {
                PlayUISound(EUISound_Refused);
            } else if (assigned >= getNumControllers()) {
                PlayUISound(EUISound_Accept);
                mNextScreen = eMenuScreen_PlayerSelect;
                requested = eControllerSelectScreen_TransitionOut;
            } else {
                PlayUISound(EUISound_Accept);
                requested = eControllerSelectScreen_ConfirmPrompt;
            }
        }
    }
    return requested;
}

// Expects a controller number from 0 to 3. Free slots hold -1, so passing -1 would return the
// first free slot instead of reporting no assignment.
long ControllerSelectScreenFlow::getSlotAssignment(long controller) const {
    for (long s = 0; s < 4; ++s)
        if (m_CurrentAssignments[s] == controller) return s;
    return -1;
}

// Expects a free slot and a controller without one; FindFreeSlot and moveSlot see to that. Numbers
// out of range are ignored.
void ControllerSelectScreenFlow::assignSlot(long controller, long slot) {
    if (controller < 0 || controller > 3 || slot < 0 || slot > 3) return;
    m_Slots[slot].setAssigned(controller);
    // The picture is copied at this moment, after UpdateControllers has set it for the kind of
    // controller connected.
    m_Slots[slot].m_ControllerTex = m_Controllers[controller].m_ControllerTex;
    m_Controllers[controller].assign(m_Slots[slot].m_Target);
    m_CurrentAssignments[slot] = controller;
    g_GameSettings.SetControllerMapping(int(slot), int32_t(controller));
}

// Frees the old slot before taking the new one, so a controller never holds two. The icon is left
// alone because assignSlot gives it a new target and start time straight away. The target must be
// valid, as the old slot is given up first.
void ControllerSelectScreenFlow::moveSlot(long controller, long slot) {
    const long old = getSlotAssignment(controller);
    if (old >= 0) {
        m_Slots[old].clearAssigned();
        m_CurrentAssignments[old] = -1;
        g_GameSettings.SetControllerMapping(int(old), -1);
    }
    assignSlot(controller, slot);
}

void ControllerSelectScreenFlow::clearSlot(long slot) {
    if (slot < 0 || slot > 3) return;
    // Read before the entry is overwritten, since it is the only way here to find the icon that
    // has to fly back. For a slot that is already free it is -1 and no icon is touched.
    const long controller = m_CurrentAssignments[slot];
    m_Slots[slot].clearAssigned();
    if (controller >= 0 && controller < 4) m_Controllers[controller].clearAssigned();
    m_CurrentAssignments[slot] = -1;
    g_GameSettings.SetControllerMapping(int(slot), -1);
}

long ControllerSelectScreenFlow::getNumControllers() const {
    long count = 0;
    for (const ControllerSelect_Controller& icon : m_Controllers) count += icon.m_Active ? 1 : 0;
    return count;
}

// Looks only at slots that take part in the match, so the result never exceeds NumPlayers().
long ControllerSelectScreenFlow::getNumAssignedSlots() const {
    long count = 0;
    for (long s = 0; s < NumPlayers(); ++s) count += m_CurrentAssignments[s] >= 0 ? 1 : 0;
    return count;
}

void ControllerSelectScreenFlow::render() {
    // Copied once so that both comparisons test the same value, even if run() publishes a new
    // state in between.
    const int32_t shown = ControllerSelectRenderState;
    if (shown < eControllerSelectScreen_TransitionIn || shown > eControllerSelectScreen_TransitionOut) return;
    ScreenDrawState2D drawState;
    const Transform2D identity;
    for (ControllerSelect_Controller& icon : m_Controllers) icon.render(identity);
    for (long s = 0; s < NumPlayers(); ++s) m_Slots[s].render(identity);

    // The extension message once a bare remote has been there for 2 clock units.
    if (m_bShowExtensionMessage && m_ExtensionMessageTime >= 0.0f && m_Time - m_ExtensionMessageTime > 2.0f) {
        DrawLayoutRect(0x28282880, -1, identity, m_WarningBG);
        // The text pulses between alpha 127 and 255. One full wave takes 2 clock units, as long as
        // the prompts wait before changing controller, so resetting the start time below causes no
        // visible jump.
        const long alpha = long(191.0f + 64.0f * std::sin(kPi * (m_Time - m_ButtonControllerStartTime)));
        DrawText(m_WarningText.m_Position.x, m_WarningText.m_Position.y, m_WarningText.m_Size.y,
                 WithAlpha(0xFFFFFF00u, alpha), MenuStringText(long(kExtensionMessage)));
    }

    // The prompts show the buttons of the next usable controller every 2 clock units.
    if (m_ButtonControllerStartTime < 0.0f || m_Time - m_ButtonControllerStartTime > 2.0f) {
        m_ButtonControllerStartTime = m_Time;
        // The search begins after the current controller and ends with it: from 1 it tries 2, 3, 0
        // and 1. A lone controller therefore keeps its prompts, and if none is usable the old
        // choice stays.
        for (long step = 1; step <= 4; ++step) {
            const long c = (m_ButtonController + step) % 4;
            const int kind = ContGetType(int(c));
            if (Pad[c].status && (ContGetGCAvailable(int(c)) || kind == int(WPAD_DEV_NUNCHUK) ||
                                  kind == int(WPAD_DEV_CLASSIC))) {
                m_ButtonController = c;
                break;
            }
        }
    }
    // Selected before the prompts are drawn, so their button icons belong to the chosen
    // controller.
    FontSetCurrentIconController(int(m_ButtonController));
    DrawButtonPrompts(1, 1, 0, long(kAcceptPrompt), long(kBackPrompt), 0, 1);
}
