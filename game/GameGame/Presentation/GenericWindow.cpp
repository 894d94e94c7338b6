// Framed windows and the popup dialog (see the header). The dialog's archive, sprite set and font are
// loaded once and kept; its render task lives exactly while a dialog is on screen.
#include "game/GameGame/Presentation/GenericWindow.h"

#include <cstdio>
#include <cstring>

#include "engine/Draw.h"
#include "engine/Fade.h"
#include "engine/Font.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/Pad.h"
#include "engine/QorThread.h"
#include "engine/Sprite.h"
#include "engine/Wad.h"
#include "game/StateMgrs/UISounds.h"
#include "platform/host/HostTrace.h"
#include "platform/vi/vi.h"

// Null until the first window is laid out, then shared by every window. Render draws with it
// unchecked, so Init has to come first.
s_sprite_set* windowsprites = nullptr;
s_font* bodyfont = nullptr;
// The one dialog that the render task draws; a popup run on another instance would start the task
// but not be drawn by it.
GenericPopupWindow GenPop;
s_wad* g_WAD_GenPop = nullptr;
// Null means no render task is running. SetUp tests it so as not to start a second one, and Run
// clears it after killing the task.
s_thread* GenPopThread = nullptr;

namespace {

constexpr uint32_t PAD_DIRECTIONS = PAD_LEFT | PAD_RIGHT | PAD_UP | PAD_DOWN | PAD_LSTICK_LEFT | PAD_LSTICK_RIGHT |
                                    PAD_LSTICK_UP | PAD_LSTICK_DOWN;
constexpr uint32_t PAD_ACCEPT = PAD_A;
constexpr uint32_t PAD_BACK = PAD_B;

constexpr float BODY_TEXT_SIZE = 18.0f;
constexpr float BUTTON_TEXT_SIZE = 18.0f;
constexpr float TITLE_TEXT_SIZE = 20.0f;
constexpr float CONFIRMATION_TEXT_SIZE = 14.0f;
constexpr uint32_t GENPOP_PRIORITY = 4298;

// String symbols of the buttons and the window's confirmation line.
constexpr uint32_t SYM_OK = 0xAAA, SYM_YES = 0xAAB, SYM_NO = 0xAAC, SYM_RETRY = 0xAAD, SYM_CONTINUE = 0xAAE,
                   SYM_CONTINUE_LOAD = 0xAAF, SYM_CONTINUE_SAVE = 0xAB0, SYM_WII_MENU = 0xAB1, SYM_DELETE = 0xAB2,
                   SYM_CONFIRM = 0xAB3, SYM_ADHOC_PAUSE = 0xAA6, SYM_CANCEL = 0xB1D;
// Button icons of the body font.
constexpr char GLYPH_ADHOC = '\x90', GLYPH_CANCEL = '\x91', GLYPH_CONFIRM = '\x9E';

// Each style's buttons: offsets from (screen centre x, window bottom), an icon glyph before the text
// (0 for none) and the text's symbol.
struct ButtonPlace {
    // A negative dy lies above the window's bottom edge, so buttons at -38 and -20 are stacked
    // with the first one on top.
    float dx, dy;
    char glyph;
    uint32_t symbol;
};
struct ButtonLayout {
    int32_t count;
    ButtonPlace buttons[2];
};
// Indexed by eDialogStyle, as is AcceptResults below; a new or moved style needs its row at the
// same place in both tables.
constexpr ButtonLayout ButtonLayouts[eDialogStyle_Total] = {
    {1, {{0, -20, 0, SYM_OK}}},                                                 // OK
    {1, {{0, -20, GLYPH_CANCEL, SYM_CANCEL}}},                                  // Cancel
    {1, {{0, -20, 0, SYM_CONTINUE}}},                                           // Continue
    {0, {}},                                                                    // TimeOut
    {1, {{0, -20, GLYPH_ADHOC, SYM_ADHOC_PAUSE}}},                              // AdhocPause
    {0, {}},                                                                    // CodeControlled
    {0, {}},                                                                    // ControllerCodeControlled
    {2, {{-50, -20, 0, SYM_RETRY}, {50, -20, 0, SYM_CONTINUE}}},                // RetryContinue
    {2, {{-50, -20, 0, SYM_YES}, {50, -20, 0, SYM_NO}}},                        // YesNo
    {2, {{0, -38, 0, SYM_CONTINUE_LOAD}, {0, -20, 0, SYM_DELETE}}},             // ContinueLoadOrDelete
    {2, {{0, -38, 0, SYM_CONTINUE_SAVE}, {0, -20, 0, SYM_DELETE}}},             // ContinueSaveOrDelete
    {2, {{0, -38, 0, SYM_CONTINUE_SAVE}, {0, -20, 0, SYM_WII_MENU}}},           // ContinueSaveOrWiiMenu
};

// What accept chooses, by style, for selection 0 and 1.
struct AcceptResult {
    // The choice for selection 1 is `second`; any other selection takes `first`.
    eDialogResult first, second;
};
constexpr AcceptResult AcceptResults[eDialogStyle_Total] = {
    {eDialogResult_OK, eDialogResult_OK},                    // OK
    {eDialogResult_None, eDialogResult_None},                // Cancel: accept does nothing
    {eDialogResult_Continue, eDialogResult_Continue},        // Continue
    {eDialogResult_None, eDialogResult_None},                // TimeOut: accept does nothing
    {eDialogResult_Yes, eDialogResult_Yes},                  // AdhocPause (handled before)
    {eDialogResult_None, eDialogResult_None},                // CodeControlled
    {eDialogResult_None, eDialogResult_None},                // ControllerCodeControlled
    {eDialogResult_Retry, eDialogResult_Continue},           // RetryContinue
    {eDialogResult_Yes, eDialogResult_No},                   // YesNo
    {eDialogResult_Continue, eDialogResult_Delete},          // ContinueLoadOrDelete
    {eDialogResult_Continue, eDialogResult_Delete},          // ContinueSaveOrDelete
    {eDialogResult_Continue, eDialogResult_ReturnToWiiMenu}, // ContinueSaveOrWiiMenu
};

constexpr uint32_t WindowTints[eDialogType_Total] = {0x0629F2FF, 0xF2C700FF, 0xDC0606FF};

// Guards the style-indexed tables against a value outside the enumeration.
bool IsStyle(int style) { return style >= 0 && style < eDialogStyle_Total; }
// Works by range, so the two-button styles must stay next to each other in the enumeration.
bool IsTwoButtonStyle(int style) {
    return style >= eDialogStyle_RetryContinue && style <= eDialogStyle_ContinueSaveOrWiiMenu;
}
bool IsCodeControlled(int style) {
    return style == eDialogStyle_CodeControlled || style == eDialogStyle_ControllerCodeControlled;
}

// Remembers the current font and selects it again after the load, so a window can be set up in the
// middle of other text drawing.
void LoadBodyFont() {
    if (bodyfont) return;
    s_font* Current = CurrentFont;
    bodyfont = FontLoad("EUROSTILE18", nullptr);
    QOR_ASSERT_MSG(bodyfont, "bodyfont", "GenericWindow", __LINE__, "Failed to load font: %s\n", "EUROSTILE18");
    FontSet(Current);
}

void LoadWindowSprites() {
    if (windowsprites) return;
    windowsprites = SpriteLoad("GENPOP_POF_V4", nullptr);
    QOR_ASSERT_MSG(windowsprites, "windowsprites", "GenericWindow", __LINE__, "Failed to load sprites: %s\n",
                   "GENPOP_POF_V4");
}

// Always terminates the copy and cuts off what does not fit; a null source gives an empty string.
void CopyText(char* to, size_t size, const char* from) { std::snprintf(to, size, "%s", from ? from : ""); }

// Draws a sprite element whose position is its top-left corner, centred on its rectangle.
void DrawBar(const HUD_SpriteElement& e, uint8_t alpha) {
    // The sprite call takes a centre: a bar at (100, 50) measuring 200 by 16 is drawn around (200,
    // 58).
    s_Vector3 Centre = {e.m_Position.x + e.m_Size.x * 0.5f, e.m_Position.y + e.m_Size.y * 0.5f, 0.0f, 0.0f};
    SpriteDrawSprite2(windowsprites, int32_t(e.m_SpriteIndex), &Centre, &e.m_Size, alpha);
}

}  // namespace

// ---- GenericWindow ----

GenericWindow::GenericWindow() = default;

// Lays out every piece from the centre and the content size, and loads the shared sprites and font
// on first use. The frame pieces are stored by their centres, the three bars by their top-left
// corners.
void GenericWindow::Init(long centreX, long centreY, long width, long height) {
    LoadWindowSprites();
    LoadBodyFont();
    long W = width, H = height + 60;
    // The minimum of 100 by 86 is what the corners cover. A 64-unit corner centred 18 in from the
    // side and 11 in from the top reaches 50 inwards and 43 down, and two of them make 100 and 86.
    if (W < 100) W = 100;
    if (H < 86) H = 86;
    // Rounding down to even sizes keeps the halves whole. A content size of 301 by 121 becomes 301
    // by 181 with the added 60, then 300 by 180.
    W &= ~1L;
    H &= ~1L;
    const float cx = float(centreX), cy = float(centreY), w = float(W), h = float(H);
    const float L = cx - w / 2, T = cy - h / 2;
    m_WindowLocation = {L, T, 0.0f, 0.0f};
    m_WindowSize = {w, h};
    m_BlackPoly.Set(cx, cy, w, h, 0);
    m_Frame[eFrame_TopLeft].Set(L + 18, T + 11, 64, 64, 0);
    m_Frame[eFrame_TopRight].Set(L + w - 18, T + 11, 64, 64, 0);
    m_Frame[eFrame_BottomLeft].Set(L + 18, T + h - 11, 64, 64, 3);
    m_Frame[eFrame_BottomRight].Set(L + w - 18, T + h - 11, 64, 64, 3);
    // Emptied first because a window can be laid out again at a smaller size: an edge left over
    // from the earlier layout would still be drawn, while Render skips empty pieces.
    m_Frame[eFrame_Top] = m_Frame[eFrame_Bottom] = m_Frame[eFrame_Left] = m_Frame[eFrame_Right] = {};
    if (W > 100) {
        // The edges fill exactly the gap between the corners. For a width of 300 the top edge is
        // 200 wide and runs from 50 to 250 within the window.
        m_Frame[eFrame_Top].Set(cx, T + 11, w - 100, 64, 2);
        m_Frame[eFrame_Bottom].Set(cx, T + h - 11, w - 100, 64, 4);
    }
    if (H > 86) {
        m_Frame[eFrame_Left].Set(L + 18, cy, 64, h - 86, 1);
        m_Frame[eFrame_Right].Set(L + w - 18, cy, 64, h - 86, 1);
    }
    // The bars overlap on purpose of the layout: measured from the window's top they cover 0 to
    // 16, 6 to 38 and 30 to 46.
    m_TopBar.Set(L, T, w, 16, 5);
    m_TitleBar.Set(L, T + 6, w, 32, 6);
    m_BottomBar.Set(L, T + 30, w, 16, 5);
    m_TitleText.m_Position = {L + w / 2, m_TitleBar.m_Position.y + 16, 0.0f, 0.0f};
    m_TitleText.m_TextSize = TITLE_TEXT_SIZE;
    m_ConfirmationText.m_Position = {L + 35, T + h, 0.0f, 0.0f};
    m_ConfirmationText.m_TextSize = CONFIRMATION_TEXT_SIZE;
    const char* Confirm = HUDSymbolString(SYM_CONFIRM);
    std::snprintf(m_ConfirmationText.m_Text, sizeof m_ConfirmationText.m_Text, "%c %s", GLYPH_CONFIRM,
                  Confirm ? Confirm : "");
}

void GenericWindow::InitSize(long width, long height) {
    Init(DrawContext.screenCenter.x, DrawContext.screenCenter.y, width, height);
}

// Clearing the whole buffer and copying one character less than its size keeps the title
// terminated however long it is. A null title leaves it empty, and Render then draws none.
void GenericWindow::SetTitle(const char* title) {
    std::memset(m_TitleBuffer, 0, sizeof m_TitleBuffer);
    if (title) std::strncpy(m_TitleBuffer, title, sizeof m_TitleBuffer - 1);
}

// Windows show no icon.
void GenericWindow::SetIcon(const char*) {}

void GenericWindow::SetColor(unsigned long tint) { m_WindowTint = uint32_t(tint); }

// Takes a fraction from 0 to 1, unlike the popup's own alpha, which counts from 0 to 255.
void GenericWindow::SetAlpha(float alpha) { m_WindowAlpha = alpha; }

// Draws from back to front: black backing, frame, bars, title, confirmation line. It leaves its
// own font, justification and colour set, so a caller that needs the earlier ones must save them,
// as GenericPopupWindow::Render does.
void GenericWindow::Render() {
    const uint8_t Alpha = uint8_t(255.0f * m_WindowAlpha);
    DrawSetTexture(nullptr, 0);
    // The lowest byte of a colour is its alpha, so combining it with zero gives black at the
    // window's opacity.
    DrawSetFlatColor(0x00000000u | Alpha);
    const s_Vector3 A = {m_WindowLocation.x, m_WindowLocation.y, 0.0f, 0.0f};
    const s_Vector3 B = {m_WindowLocation.x + m_WindowSize.x, m_WindowLocation.y + m_WindowSize.y, 0.0f, 0.0f};
    DrawFilledRect(&A, &B);

    DrawSetFlatColor(0xFFFFFF00u | Alpha);
    // Edges first (only those laid out), then the corners; the right-hand pieces are mirrored.
    static constexpr int Order[eFrame_Count] = {eFrame_Top,     eFrame_Bottom,   eFrame_Left,       eFrame_Right,
                                                eFrame_TopLeft, eFrame_TopRight, eFrame_BottomLeft, eFrame_BottomRight};
    for (int Piece : Order) {
        HUD_SpriteElement& e = m_Frame[Piece];
        if (e.m_Size.x <= 0.0f || e.m_Size.y <= 0.0f) continue;
        const bool Mirrored = Piece == eFrame_TopRight || Piece == eFrame_BottomRight || Piece == eFrame_Right;
        // The draw call gets a pointer to this copy, so the stored layout cannot be altered
        // through it.
        m_RenderPosition = e.m_Position;
        SpriteDrawSprite2Flip(windowsprites, int32_t(e.m_SpriteIndex), &m_RenderPosition, &e.m_Size, Mirrored ? 1 : 0,
                              Alpha);
    }
    DrawBar(m_TitleBar, Alpha);
    DrawBar(m_TopBar, Alpha);
    DrawBar(m_BottomBar, Alpha);

    if (m_TitleBuffer[0]) {
        FontSet(bodyfont);
        FontSetHeight(m_TitleText.m_TextSize);
        FontSetJustification(FONT_JUSTIFY_CENTER);
        const float half = m_TitleText.m_TextSize / 2;
        // The title is drawn twice: first in black, one unit to the right and two lower, then in
        // white on top, which leaves a drop shadow.
        DrawSetFlatColor(0x00000000u | Alpha);
        FontDrawString(m_TitleText.m_Position.x + 1, m_TitleText.m_Position.y + half + 6, m_TitleBuffer, 0);
        DrawSetFlatColor(0xFFFFFF00u | Alpha);
        FontDrawString(m_TitleText.m_Position.x, m_TitleText.m_Position.y + half + 4, m_TitleBuffer, 0);
    }
    // Selected again because the title block, which also sets the font, is skipped for an empty
    // title.
    FontSet(bodyfont);
    FontSetHeight(m_ConfirmationText.m_TextSize);
    FontSetJustification(FONT_JUSTIFY_LEFT);
    DrawSetFlatColor(0xFFFFFF00u | Alpha);
    FontDrawString(m_ConfirmationText.m_Position.x, m_ConfirmationText.m_Position.y, m_ConfirmationText.m_Text, 0);
}

// ---- GenericPopupWindow ----

GenericPopupWindow::GenericPopupWindow() = default;

// The archive, sprite set and font stay for the program's life; by the time the static objects go, the
// engine's heaps that hold them are gone with the process, so there is nothing left to release.
GenericPopupWindow::~GenericPopupWindow() = default;

// Puts the dialog in the disabled mode, from which the next Run opens it. It also makes sure of
// the body font, which SetUp needs for measuring before its window is laid out.
void GenericPopupWindow::Init() {
    m_ReturnValue = eDialogResult_None;
    m_Style = eDialogStyle_OK;
    m_Mode = eDialogMode_Disabled;
    if (!g_WAD_GenPop) {
        g_WAD_GenPop = WadLoad("GENPOP.WAD", 0);
        QOR_ASSERT_MSG(g_WAD_GenPop, "g_WAD_GenPop", "GenericWindow", __LINE__, "Failed to load WAD: %s\n", "GENPOP");
    }
    m_Selection = 0;
    std::memset(m_BodyText, 0, 256);
    m_WindowSize = {0.0f, 0.0f};
    LoadBodyFont();
}

// Prepares a dialog when Run finds none open: it copies and measures the body, sizes the window
// around it, picks the preselected button, places the buttons and starts the render task. The mode
// is still disabled meanwhile, so Render draws nothing half laid out.
void GenericPopupWindow::SetUp(eDialogStyle style, eDialogType type, const char* title, const char* body,
                               eDialogResult defaultResult) {
    // Drops a close request left from before this dialog opened, which would otherwise end a
    // code-controlled one at once.
    m_CloseWindow = 0;
    m_Style = style;
    m_Type = type;
    CopyText(m_BodyText, sizeof m_BodyText, body);

    // The lines of the body as it is drawn; the longest one is measured in place, so a line longer
    // than the copy kept of it still fits the window.
    s_font* Previous = FontSet(bodyfont);
    // Must be the height Render draws the body with, or the window would not fit the text.
    FontSetHeight(BODY_TEXT_SIZE);
    m_NumLines = 0;
    m_MaxStringLength = 0;
    m_SubStringText[0] = 0;
    const char* Longest = m_BodyText;
    // Splits at newlines and handles the terminator like one, so the last line counts too:
    // "AB\nCDE" gives two lines and a longest length of 3, and an empty body counts as one line.
    // Lines are compared by characters, not by drawn width.
    for (m_it = m_SubString = m_BodyText;; ++m_it) {
        if (*m_it != '\n' && *m_it != 0) continue;
        const int32_t Length = int32_t(m_it - m_SubString);
        ++m_NumLines;
        if (Length > m_MaxStringLength) {
            m_MaxStringLength = Length;
            Longest = m_SubString;
            // The copy is cut to leave room for its terminator; Longest still points at the whole
            // line.
            const int32_t Kept = Length < GENPOP_LINE_LENGTH - 1 ? Length : GENPOP_LINE_LENGTH - 1;
            std::memcpy(m_SubStringText, m_SubString, size_t(Kept));
            m_SubStringText[Kept] = 0;
        }
        if (*m_it == 0) break;
        m_SubString = m_it + 1;
    }
    float Width = FontStringWidth(Longest) + 32.0f;
    // The styles from ContinueLoadOrDelete on stack their two buttons, so they need one row more
    // than those with a single row of buttons.
    const int32_t ExtraRows = style >= eDialogStyle_ContinueLoadOrDelete && style <= eDialogStyle_ContinueSaveOrWiiMenu ? 3 : 2;
    const float Height = FontCharHeight() * float(m_NumLines + ExtraRows);
    // This style's menu label can be wider than a short body, so the window grows to hold it: a
    // label of 200 against a width of 190 makes 232.
    if (style == eDialogStyle_ContinueSaveOrWiiMenu) {
        const float Menu = FontStringWidth(HUDSymbolString(SYM_WII_MENU));
        if (Width < Menu) Width = Menu + 32.0f;
    }
    FontSet(Previous);

    const float cx = float(DrawContext.screenCenter.x), cy = float(DrawContext.screenCenter.y);
    m_WindowSize = {Width, Height};
    // x is the centre here and not the left edge; only y is an edge, the top one.
    m_WindowLocation = {cx, cy - Height / 2, 0.0f, 0.0f};
    m_Window.InitSize(long(Width), long(Height));
    m_Window.SetColor(WindowTints[type >= 0 && type < eDialogType_Total ? type : eDialogType_Normal]);
    m_Window.SetTitle(title);

    // The preselected button depends on the default result passed in. Without a matching one,
    // YesNo starts on No and the two delete styles on Delete, so a caller who wants Continue there
    // must pass it; the other two styles start on their first button.
    switch (style) {
        case eDialogStyle_RetryContinue:
            m_Selection = defaultResult == eDialogResult_Continue ? 1 : 0;
            break;
        case eDialogStyle_YesNo:
            m_Selection = defaultResult == eDialogResult_Yes ? 0 : 1;
            break;
        case eDialogStyle_ContinueLoadOrDelete:
        case eDialogStyle_ContinueSaveOrDelete:
            m_Selection = defaultResult == eDialogResult_Continue ? 0 : 1;
            break;
        case eDialogStyle_ContinueSaveOrWiiMenu:
            m_Selection = defaultResult == eDialogResult_ReturnToWiiMenu ? 1 : 0;
            break;
        default:
            m_Selection = 0;
            break;
    }

    // A style outside the table borrows the empty TimeOut row, so it gets no buttons.
    const ButtonLayout& Layout = ButtonLayouts[IsStyle(style) ? style : eDialogStyle_TimeOut];
    m_MaxButtons = Layout.count;
    // Taken from the window and not from Height, because the window's Init adds 60 and applies its
    // minimum and rounding.
    const float Bottom = m_Window.m_WindowLocation.y + m_Window.m_WindowSize.y;
    for (int32_t i = 0; i < 2; ++i) {
        HUD_TextElement& Button = m_Buttons[i];
        // Both buttons are cleared even when the style uses fewer, so no text of the previous
        // dialog stays behind.
        Button = {};
        if (i >= Layout.count) continue;
        const ButtonPlace& Place = Layout.buttons[i];
        Button.m_Position = {cx + Place.dx, Bottom + Place.dy, 0.0f, 0.0f};
        Button.m_TextSize = BUTTON_TEXT_SIZE;
        const char* Text = HUDSymbolString(Place.symbol);
        // A zero glyph makes this an empty string, so the button text starts directly with the
        // label.
        const char Glyph[2] = {Place.glyph, 0};
        std::snprintf(Button.m_Text, sizeof Button.m_Text, "%s%s", Glyph, Text ? Text : "");
    }

    // Started last, once everything the task reads is laid out, and only if none is running.
    if (!GenPopThread)
        GenPopThread = ThreadInsertPriorityDebug("GenPopRenderThread", nullptr, nullptr, GenPopRenderThread, nullptr,
                                                 GENPOP_PRIORITY);
    if (g_HostTraceHud) DEBUG_PRINT("Popup at %u: open style %d\n", unsigned(VIGetRetraceCount()), int(style));
}

void GenericPopupWindow::StartDrawingOut() { m_Mode = eDialogMode_DrawingOut; }

// Handles at most one action per call and tests in order, so a direction pressed together with
// accept only moves the selection. Closing is not immediate: StartDrawingOut changes the mode and
// Run fades the dialog out over its next calls.
void GenericPopupWindow::Input() {
    const uint32_t Pressed = PadAny.bnew;
    const uint32_t Repeated = PadAny.bnew | PadAny.brepeat;
    const eDialogStyle Style = m_Style;
    if (IsTwoButtonStyle(Style) && (Repeated & PAD_DIRECTIONS)) {
        // With only two buttons, any direction means the other one, so the selection flips between
        // 0 and 1.
        m_Selection ^= 1;
        PlayUISound(EUISound_Previous);
        return;
    }
    if (Style == eDialogStyle_AdhocPause) {
        if (Pressed & PAD_ACCEPT) {
            PlayUISound(EUISound_Accept);
            m_ReturnValue = eDialogResult_Yes;
            StartDrawingOut();
        } else {
            // The result stands at No until accept turns it into Yes, so a forced end of this
            // style does not depend on an older answer.
            m_ReturnValue = eDialogResult_No;
        }
        return;
    }
    // Back answers No for these two styles only; in the others it has no effect.
    if ((Style == eDialogStyle_Cancel || Style == eDialogStyle_YesNo) && (Pressed & PAD_BACK)) {
        m_ReturnValue = eDialogResult_No;
        PlayUISound(EUISound_Accept);
        StartDrawingOut();
        return;
    }
    // The excluded styles have no result to accept. Without these tests accept would close them
    // with eDialogResult_None.
    if ((Pressed & PAD_ACCEPT) && IsStyle(Style) && Style != eDialogStyle_Cancel && Style != eDialogStyle_TimeOut &&
        !IsCodeControlled(Style)) {
        const AcceptResult& Choice = AcceptResults[Style];
        m_ReturnValue = m_Selection == 1 ? Choice.second : Choice.first;
        PlayUISound(EUISound_Accept);
        StartDrawingOut();
        return;
    }
    if (Style == eDialogStyle_TimeOut) {
        // Run sets the counter to 2.0 on opening, and the dialog closes itself with OK once the
        // elapsed time has used that up. No button shortens it.
        m_TimeOutCounter -= RealDeltaTime;
        if (m_TimeOutCounter <= 0.0f) {
            m_ReturnValue = eDialogResult_OK;
            StartDrawingOut();
        }
    } else if (IsCodeControlled(Style) && m_CloseWindow) {
        // The request is consumed here. The result is not touched, so it normally stays at the
        // None that Run set on opening.
        m_CloseWindow = 0;
        // With the alpha at zero the fade is skipped: the next call of Run goes below zero and
        // closes the dialog.
        if (Style == eDialogStyle_ControllerCodeControlled) m_WindowAlpha = 0;
        StartDrawingOut();
    }
}

// Advances the dialog by one step and must be called repeatedly until it ends. It returns 0 while
// the dialog is open and hands out the result once, in the call that finishes the fade-out. Title,
// body, type and default result are read only by the call that opens it.
int GenericPopupWindow::Run(eDialogStyle style, eDialogType type, const char* title, const char* body,
                            eDialogResult defaultResult) {
    // A forced close goes straight to the end of the fade-out, so this same call reaches the
    // DrawingOut case, closes and returns OK. If no dialog was open, none is opened.
    if (m_bForceClose == 1) {
        m_ReturnValue = eDialogResult_OK;
        m_CloseWindow = 1;
        m_Mode = eDialogMode_DrawingOut;
        m_WindowAlpha = 0;
        m_bForceClose = 0;
    }
    switch (m_Mode) {
        case eDialogMode_Disabled:
            SetUp(style, type, title, body, defaultResult);
            m_Mode = eDialogMode_DrawingIn;
            m_TimeOutCounter = 2.0f;
            m_ReturnValue = eDialogResult_None;
            DrawFade(FADE_IN, 0.0f, 0x000000FF, 0);
            break;
        case eDialogMode_DrawingIn:
            // From zero it takes eleven calls to become opaque: ten reach 250 and the eleventh is
            // cut to 255. Fading out also takes eleven, from 255 to 5 and then below zero. Input
            // is read only between the two.
            m_WindowAlpha += 25;
            if (m_WindowAlpha >= 255) {
                m_WindowAlpha = 255;
                m_Mode = eDialogMode_Running;
            }
            break;
        case eDialogMode_Running:
            // The style may change while the dialog runs and then alters how input is handled, but
            // the buttons and the window size stay as SetUp made them.
            m_Style = style;
            Input();
            break;
        case eDialogMode_DrawingOut:
            m_WindowAlpha -= 25;
            if (m_WindowAlpha <= 0) {
                m_CloseWindow = 0;
                m_WindowAlpha = 0;
                m_Mode = eDialogMode_Disabled;
                // The task is killed before its handle is cleared; with the handle null, the next
                // SetUp starts a new one.
                if (GenPopThread) ThreadKill(GenPopThread);
                GenPopThread = nullptr;
                if (g_HostTraceHud)
                    DEBUG_PRINT("Popup at %u: closed style %d, result %d\n", unsigned(VIGetRetraceCount()),
                                int(m_Style), int(m_ReturnValue));
                return int(m_ReturnValue);
            }
            break;
        default:
            break;
    }
    m_bForceClose = 0;
    return 0;
}

// Called from the render task. It saves the draw states it changes and puts them back at the end,
// so a state added here needs both halves.
void GenericPopupWindow::Render() {
    if (m_Mode == eDialogMode_Disabled || !m_Enabled) return;
    oldProjMode = DrawSetProjection(DC_PROJ_ORTHO);
    oldCombMode = DrawSetCombineMode(DC_COMBINE_ALPHA);
    oldWrapMode = DrawSetTextureWrapMode(DC_TEXTURE_WRAP_CLAMP);
    const uint32_t oldZMode = DrawSetZBufferMode(DC_ZMODE_ALWAYS);
    const int oldZWrite = DrawSetZBufferWrite(0);
    const uint32_t oldCull = DrawSetCullMode(DC_CULL_NONE);
    const uint8_t Alpha = uint8_t(m_WindowAlpha < 0 ? 0 : m_WindowAlpha > 255 ? 255 : m_WindowAlpha);
    // Darkens the whole screen behind the window. Only the alpha byte is set, so the colour is
    // black, and at full opacity its strength is 0.78 * 255, cut to 198.
    oldColor = DrawSetFlatColor(uint32_t(0.78f * float(Alpha)));
    DrawSetTexture(nullptr, 0);
    const s_Vector3 A = {0.0f, 0.0f, 0.0f, 0.0f};
    const s_Vector3 B = {float(DrawContext.screenSize.x), float(DrawContext.screenSize.y), 0.0f, 0.0f};
    DrawFilledRect(&A, &B);

    oldFont = FontSet(bodyfont);
    const int32_t oldJustify = FontSetJustification(FONT_JUSTIFY_CENTER);
    m_Window.SetAlpha(float(Alpha) / 255.0f);
    m_Window.Render();

    // The window's own Render has just left its confirmation font size and left justification set,
    // so all three are set again for the body.
    FontSet(bodyfont);
    FontSetHeight(BODY_TEXT_SIZE);
    FontSetJustification(FONT_JUSTIFY_CENTER);
    DrawSetFlatColor(0xFFFFFF00u | Alpha);
    const HUD_SpriteElement& Bar = m_Window.m_BottomBar;
    // The bottom bar ends 46 below the window's top, which puts the body text at 64.
    FontDrawString(float(DrawContext.screenCenter.x), Bar.m_Position.y + Bar.m_Size.y + 18.0f, m_BodyText, 0);

    for (int32_t i = 0; i < m_MaxButtons && i < 2; ++i) {
        const HUD_TextElement& Button = m_Buttons[i];
        // The selected button is drawn in yellow at full opacity, the other in white at half, for
        // example 127 when the dialog is opaque.
        DrawSetFlatColor(i == m_Selection ? 0xFFCC0000u | Alpha : 0xFFFFFF00u | uint8_t(Alpha / 2));
        FontSetHeight(Button.m_TextSize);
        FontDrawString(Button.m_Position.x, Button.m_Position.y, Button.m_Text, 0);
    }

    FontSetJustification(oldJustify);
    DrawSetCullMode(oldCull);
    DrawSetZBufferWrite(oldZWrite);
    DrawSetZBufferMode(oldZMode);
    DrawSetProjection(oldProjMode);
    DrawSetCombineMode(oldCombMode);
    DrawSetTextureWrapMode(oldWrapMode);
    DrawSetFlatColor(oldColor);
    FontSet(oldFont);
}

// While a hardware error message is up only the drawing pauses; the dialog's mode and result are
// still driven by Run.
void GenPopRenderThread(s_thread*, void*) {
    if (!IsHardwareErrorMsgOn()) GenPop.Render();
}
