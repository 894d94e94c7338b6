// The controls screen (see the header).
#include "game/StateMgrs/ScreenFlows/ControlsScreen.h"

#include <cmath>
#include <cstring>

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/Pad.h"
#include "engine/Texture.h"
#include "game/GameGame/Presentation/InGameMenu.h"
#include "game/GameGame/Presentation/MenuDraw.h"

namespace {

constexpr uint32_t kBack = 0x800;
constexpr float kPi = 3.14159265f;

// A plain array can't be returned from a function, so the ids travel inside this struct and
// Sequence can fill the tables at compile time.
struct RowIds {
    uint32_t ids[kControlsScreenRows];
};

// Row i gets base + i, so the string ids of a table must run without gaps in row order: row 7 of
// Names is 0x8000FA77.
constexpr RowIds Sequence(uint32_t base) {
    RowIds Ids{};
    for (int i = 0; i < kControlsScreenRows; ++i) Ids.ids[i] = base + uint32_t(i);
    return Ids;
}

constexpr RowIds Names = Sequence(0x8000FA70);
constexpr RowIds Descriptions = Sequence(0x8000FA98);
constexpr RowIds RemoteButtons = Sequence(0x8000FABF);
constexpr RowIds ClassicButtons = Sequence(0x80010454);
constexpr RowIds GCButtons = Sequence(0x8001042D);

// The layout space drawn on the screen: x and sizes halved, y 60 lines down.
float ScreenX(float x) { return x / 2.0f; }
float ScreenY(float y) { return 60.0f + y / 2.0f; }

// The controller type a connected slot has, or -1 (an empty slot or a bare remote).
int SlotType(int slot) {
    // An empty slot leaves before its type is asked for. The GameCube test comes last, so a slot
    // reporting type 1 or 2 counts as that type whatever the GameCube query would say.
    if (!Pad[slot].status) return -1;
    const int Type = ContGetType(slot);
    if (Type == 1) return CT_WII;
    if (Type == 2) return CT_CLASSIC;
    if (ContGetGCAvailable(slot)) return CT_GC;
    return -1;
}

}  // namespace

const uint32_t (&ControlsScreen_LineItem_StringID)[kControlsScreenRows] = Names.ids;
const uint32_t (&ControlsScreen_LineItemDesc_StringID)[kControlsScreenRows] = Descriptions.ids;
const uint32_t (&ControlsScreen_LineItemButton_StringID)[kControlsScreenRows] = RemoteButtons.ids;
const uint32_t (&ControlsScreen_LineItemButton_ClassicController_StringID)[kControlsScreenRows] = ClassicButtons.ids;
const uint32_t (&ControlsScreen_LineItemButton_GCController_StringID)[kControlsScreenRows] = GCButtons.ids;
// These are row indexes, not string ids. With the remote shown, these rows get no button text and
// Render draws a turning picture there.
const int32_t ControlsScreen_LineItemButton_ShakeStick_StringIdx[kControlsShakeRows] = {7, 8, 9, 10, 11, 30, 31, 32};

ControlsScreen g_ControlsScreen;

bool ControlsScreenIsShakeRow(long row) {
    for (int32_t Shake : ControlsScreen_LineItemButton_ShakeStick_StringIdx)
        if (Shake == row) return true;
    return false;
}

ControlsScreen::ControlsScreen() = default;

// Sets up the menu rows, resources and animation keys. The null checks let it run again without
// loading twice, and the font that was current is put back after the load.
void ControlsScreen::Init() {
    if (!m_DescriptionFont) {
        s_font* Current = CurrentFont;
        m_DescriptionFont = FontLoad("EUROSTILE16", nullptr);
        FontSet(Current);
    }
    g_InGameMenu.ClearLineItems();
    g_InGameMenu.SetMaxVisibleLineItems(4);
    for (long i = 0; i < kControlsScreenRows; ++i) {
        g_InGameMenu.AddLineItem(long(ControlsScreen_LineItem_StringID[i]), long(ControlsScreen_LineItemButton_StringID[i]));
        g_InGameMenu.SetLineItem_PrimaryText_Justification(i, FONT_JUSTIFY_LEFT);
        g_InGameMenu.SetLineItem_SecondaryText_Justification(i, FONT_JUSTIFY_LEFT);
    }
    g_InGameMenu.SetTitleText(long(kControlsScreenTitleId));
    g_InGameMenu.GetCurrentLineItemIndexes(m_MinIdx, m_MaxIdx);

    // With zero seconds both keys sit at time 0, so the description has no fade-in time when the
    // screen opens.
    Fade(1, 0.0f);
    if (!m_WiiRemoteTexture) m_WiiRemoteTexture = TextureLoad("WIIREMOTE", nullptr);
    if (!m_ArrowTexture) m_ArrowTexture = TextureLoad("CAP_ARROW", nullptr);
    for (int& Present : m_DisplayControllerType) Present = 0;
    // The type shown last time is kept for now. This call replaces the remote ids added above, and
    // the next Tick switches type if no pad of that type is connected.
    SetWiiControllerDisplay(eControllerType(m_CurrentControllerDisplay));

    m_WiiRemoteRotate = 90.0f;
    // Angles in degrees over 0.3 seconds: 80, 100 and back to 80. First and last keys match, so
    // the looped swing has no jump.
    m_WiiRemoteShakeAnim[0] = {0.0f, 80.0f};
    m_WiiRemoteShakeAnim[1] = {0.15f, 100.0f};
    m_WiiRemoteShakeAnim[2] = {0.3f, 80.0f};
    m_WiiRemoteShakeDuration = 0.3f;
    m_WiiRemoteShakeTimeStart = m_Time;
}

// Clearing the pointers makes a second call do nothing and lets a later Init load everything
// again.
void ControlsScreen::Deinit() {
    if (m_DescriptionFont) FontFree(m_DescriptionFont);
    if (m_WiiRemoteTexture) TextureFree(m_WiiRemoteTexture);
    if (m_ArrowTexture) TextureFree(m_ArrowTexture);
    m_DescriptionFont = nullptr;
    m_WiiRemoteTexture = m_ArrowTexture = nullptr;
}

// Returns 1 when back is pressed on pad 0, otherwise 0. The pads are checked first so that left
// and right choose among the types present now. The else chain handles one action per call, with
// up first, then down, back, and left or right.
int ControlsScreen::Tick() {
    CheckWiiControllers();
    bool Moved = false;
    if (GetDirectionInputKey(0, 0x4))
        Moved = g_InGameMenu.LineItemPrevious();
    else if (GetDirectionInputKey(0, 0x8))
        Moved = g_InGameMenu.LineItemNext();
    else if (Pad[0].bnew & kBack)
        return 1;
    else if (GetDirectionInputKey(0, 0x1) || GetDirectionInputKey(0, 0x2)) {
        const bool Left = GetDirectionInputKey(0, 0x1) != 0;
        const int Current = m_CurrentControllerDisplay;
        // Searches outwards from the current type, then wraps round from the far end; Pick < 0
        // stops both loops at the first hit. With only types 0 and 2 present and 2 shown, right
        // finds nothing above 2, so the second loop picks 0.
        int Pick = -1;
        if (Left) {
            for (int t = Current - 1; t >= 0 && Pick < 0; --t)
                if (m_DisplayControllerType[t]) Pick = t;
            for (int t = eControllerType_NUM - 1; t >= 0 && Pick < 0; --t)
                if (m_DisplayControllerType[t]) Pick = t;
        } else {
            for (int t = Current + 1; t < eControllerType_NUM && Pick < 0; ++t)
                if (m_DisplayControllerType[t]) Pick = t;
            for (int t = 0; t < eControllerType_NUM && Pick < 0; ++t)
                if (m_DisplayControllerType[t]) Pick = t;
        }
        if (Pick >= 0) SetWiiControllerDisplay(eControllerType(Pick));
    }
    // Restarting the clock on arrival makes the newly selected row begin its swing at the first
    // key.
    if (Moved && ControlsScreenIsShakeRow(g_InGameMenu.m_SelectedLineItem)) m_WiiRemoteShakeTimeStart = m_Time;
    g_InGameMenu.GetCurrentLineItemIndexes(m_MinIdx, m_MaxIdx);
    return 0;
}

// Rebuilds the presence flags from the pads, then keeps the shown type if it is still there. A
// bare remote marks its slot active but adds no type.
void ControlsScreen::CheckWiiControllers() {
    for (int& Present : m_DisplayControllerType) Present = 0;
    for (int Slot = 0; Slot < PAD_COUNT; ++Slot) {
        m_ControllerActive[Slot] = Pad[Slot].status ? 1 : 0;
        const int Type = SlotType(Slot);
        if (Type >= 0) m_DisplayControllerType[Type] = 1;
    }
    if (m_DisplayControllerType[m_CurrentControllerDisplay]) return;
    int First = CT_WII;
    // Counting down lets lower types overwrite higher ones, so First ends as the lowest type
    // present, or stays CT_WII when there is none.
    for (int t = eControllerType_NUM - 1; t >= 0; --t)
        if (m_DisplayControllerType[t]) First = t;
    SetWiiControllerDisplay(eControllerType(First));
}

void ControlsScreen::SetWiiControllerDisplay(eControllerType type) {
    m_CurrentControllerDisplay = (unsigned char)type;
    // The first slot with this type becomes the current pad; if none matches, the old pad number
    // stays.
    for (int Slot = 0; Slot < PAD_COUNT; ++Slot) {
        if (SlotType(Slot) == int(type)) {
            m_CurrentNGCPad = (unsigned char)Slot;
            break;
        }
    }
    for (long i = 0; i < kControlsScreenRows; ++i) {
        long Id = 0;
        switch (type) {
            case CT_GC: Id = long(ControlsScreen_LineItemButton_GCController_StringID[i]); break;
            case CT_CLASSIC: Id = long(ControlsScreen_LineItemButton_ClassicController_StringID[i]); break;
            default: Id = ControlsScreenIsShakeRow(i) ? 0 : long(ControlsScreen_LineItemButton_StringID[i]); break;
        }
        g_InGameMenu.SetLineItem_SecondaryText_StringId(i, Id);
    }
}

int ControlsScreen::NumTypesPresent() const {
    return m_DisplayControllerType[0] + m_DisplayControllerType[1] + m_DisplayControllerType[2];
}

// Only sets the keys and start time; Render samples them. Alpha and text height share the same
// times, so the text grows as it fades in and shrinks as it fades out.
void ControlsScreen::Fade(int in, float seconds) {
    m_TextAlphaAnimTime = m_Time;
    m_TextAlphaAnim[0] = {0.0f, in ? 0.0f : 255.0f};
    m_TextAlphaAnim[1] = {seconds, in ? 255.0f : 0.0f};
    m_TextSizeAnim[0] = {0.0f, in ? 0.0f : m_TextHeight};
    m_TextSizeAnim[1] = {seconds, in ? m_TextHeight : 0.0f};
}

// Measures with the current font and height, so both must be set before the call. The width is in
// screen units. Null or empty text leaves an empty buffer and zero lines.
void ControlsScreen::WrapDescription(const char* text, float width) {
    // Greedy word wrap into the 128-character buffer, lines split by '\n'.
    m_DescriptionTextWrapped[0] = 0;
    m_NumLines = 0;
    if (!text) return;
    size_t Out = 0;
    size_t LineStart = 0;
    const size_t Max = sizeof m_DescriptionTextWrapped - 1;
    const char* p = text;
    while (*p && Out < Max) {
        while (*p == ' ') ++p;
        const char* WordEnd = p;
        while (*WordEnd && *WordEnd != ' ') ++WordEnd;
        const size_t WordLen = size_t(WordEnd - p);
        if (WordLen == 0) break;
        // Trial holds the current line plus the next word, so the whole line is measured before
        // anything is committed.
        char Trial[sizeof m_DescriptionTextWrapped];
        const size_t LineLen = Out - LineStart;
        std::memcpy(Trial, m_DescriptionTextWrapped + LineStart, LineLen);
        size_t T = LineLen;
        if (LineLen) Trial[T++] = ' ';
        // LineLen is at most 126 here, so T is at most 127 and Max - T can't wrap below zero. An
        // overlong word is clipped for measuring only.
        const size_t Take = WordLen < Max - T ? WordLen : Max - T;
        std::memcpy(Trial + T, p, Take);
        Trial[T + Take] = 0;
        // The first word of a line never breaks, so a word wider than the area gets a line of its
        // own instead of leaving an empty one.
        const bool Breaks = LineLen && FontStringWidth(Trial) > width;
        const size_t Need = (LineLen ? 1 : 0) + WordLen;
        // Only whole words go in. With 120 characters used, a 6-letter word and its separator just
        // fit in 127, but a 7-letter word ends the text there.
        if (Out + Need > Max) break;
        if (LineLen) m_DescriptionTextWrapped[Out++] = Breaks ? '\n' : ' ';
        // Out has already passed the '\n', so the new line is measured from its own first letter.
        if (Breaks) LineStart = Out;
        std::memcpy(m_DescriptionTextWrapped + Out, p, WordLen);
        Out += WordLen;
        if (m_NumLines == 0 || Breaks) ++m_NumLines;
        p = WordEnd;
    }
    m_DescriptionTextWrapped[Out] = 0;
}

// Advances the clock that the fade and the shake both run on, then draws the description, the
// remote pictures and the arrows. It relies on the row range and type flags left by Tick.
void ControlsScreen::Render(float deltaTime) {
    m_DeltaTime = deltaTime;
    m_Time += deltaTime;
    const float Elapsed = m_Time - m_TextAlphaAnimTime;
    m_Alpha = long(InterpValue(m_TextAlphaAnim, Elapsed, m_TextAlphaAnim[1].m_time, 2));
    m_TextAnimHeight = InterpValue(m_TextSizeAnim, Elapsed, m_TextSizeAnim[1].m_time, 2);

    // The description of the current action, in the menu's free area.
    const s_Frect32 Area = g_InGameMenu.GetAvailableArea();
    s_font* OldFont = CurrentFont;
    if (m_DescriptionFont) FontSet(m_DescriptionFont);
    FontSetJustification(FONT_JUSTIFY_LEFT);
    FontSetHeight(m_TextAnimHeight);
    const long Row = g_InGameMenu.m_SelectedLineItem;
    const char* Text =
        Row >= 0 && Row < kControlsScreenRows ? MenuStringText(long(ControlsScreen_LineItemDesc_StringID[Row])) : nullptr;
    // Wrapped anew on each call, after the font and height are set, because the height changes
    // during a fade.
    WrapDescription(Text, ScreenX(Area.w));
    // Alpha fills the low byte, so 128 gives 0xFFFFFF80; the mask keeps it out of the colour
    // bytes.
    DrawSetFlatColor(0xFFFFFF00u | uint32_t(m_Alpha & 0xFF));
    float Y = ScreenY(Area.y) + m_TextAnimHeight;
    // Each '\n' becomes a terminator while its line is drawn and is then put back, so the buffer
    // stays one wrapped text.
    for (char* Line = m_DescriptionTextWrapped; *Line;) {
        char* End = std::strchr(Line, '\n');
        if (End) *End = 0;
        FontDrawString(ScreenX(Area.x), Y, Line, 0);
        Y += m_TextAnimHeight;
        if (!End) break;
        *End = '\n';
        Line = End + 1;
    }
    FontSet(OldFont);

    // The remote picture on the shake rows in view.
    if (m_CurrentControllerDisplay == CT_WII) {
        // A row 100 high gives 85, halved to 42.5 for the screen, then a picture 17 high.
        const float Height = ScreenX(0.85f * g_InGameMenu.m_LineItemSize.y) / 2.5f;
        const s_Vector2 Size = {Height, Height};
        for (int32_t ShakeRow : ControlsScreen_LineItemButton_ShakeStick_StringIdx) {
            if (ShakeRow < m_MinIdx || ShakeRow > m_MaxIdx) continue;
            const s_Vector2 At = g_InGameMenu.GetLineItem_SecondaryText_Position(ShakeRow);
            float Angle = m_WiiRemoteRotate;
            if (ShakeRow == Row) {
                // Loops the swing: 0.75 seconds after the start, T is about 0.15, which is the 100
                // degree key. Other shake rows stay at 90.
                const float T = std::fmod(m_Time - m_WiiRemoteShakeTimeStart, m_WiiRemoteShakeDuration);
                Angle = InterpValue(m_WiiRemoteShakeAnim, T, m_WiiRemoteShakeDuration, 3);
            }
            // The picture turns about its centre, so half its size is added to the text's
            // position.
            const s_Vector3 Centre = {ScreenX(At.x) + Height / 2.0f, ScreenY(At.y) + Height / 2.0f, 0.0f, 0.0f};
            DrawFilledRectRot(m_WiiRemoteTexture, 0xFFFFFF00u | uint32_t(m_Alpha & 0xFF), &Centre, &Size,
                              Angle * kPi / 180.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        }
    }

    // Arrows beside the title bar when left and right change the controller type.
    if (NumTypesPresent() >= 2) {
        // Uses the end values of the bar's animation, so the arrows stand at its final place even
        // while the bar moves.
        const InGameMenu_Animation& Bar = g_InGameMenu.m_SpriteAnim[5].m_Anim;
        const float X = Bar.m_Position.x.end.m_value, W = Bar.m_Size.x.end.m_value;
        const float BarY = Bar.m_Position.y.end.m_value, H = Bar.m_Size.y.end.m_value;
        // Arrows are half the bar's height. A bar 80 high gives 20, and with centres 20 outside
        // the bar's ends a gap of 10 remains.
        const s_Vector2 Size = {ScreenX(H) * 0.5f, ScreenX(H) * 0.5f};
        const float Cy = ScreenY(BarY + H / 2.0f);
        const s_Vector3 LeftCentre = {ScreenX(X) - Size.x, Cy, 0.0f, 0.0f};
        const s_Vector3 RightCentre = {ScreenX(X + W) + Size.x, Cy, 0.0f, 0.0f};
        // Swapping the left and right texture coordinates mirrors the one arrow texture for this
        // side.
        DrawFilledRectRot(m_ArrowTexture, 0xFFFFFFFF, &LeftCentre, &Size, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f);
        DrawFilledRectRot(m_ArrowTexture, 0xFFFFFFFF, &RightCentre, &Size, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    }
    DrawSetTexture(nullptr, 0);
}
