// A help hint's window: its layout from the hint's texts for the controller that reads it, and its
// nine-piece frame, title and word-wrapped message.
#include <cstring>

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/Sprite.h"
#include "engine/StringTable.h"
#include "engine/SymbolTrans.h"
#include "game/HelpSystem/IngameMessageManager.h"

// Turns one hint into a window around a given centre and draws it. Init looks up the text for the
// reader's controller, wraps it into the window's buffer and lets LayOut work out the size and
// top-left corner. Render draws from those stored values each frame, repeating the wrap and layout
// only when the controller kind changes for the one message that has several texts. The sprite set
// and font here are shared by all windows: Init loads them when they are null, and ~IngameMessage
// frees them and sets them back to null.
s_sprite_set* messagesprites = nullptr;
s_font* windowfont = nullptr;

namespace {

// Frame pieces of the HUD sprite set.
constexpr int32_t SPRITE_CORNER = 84, SPRITE_HORIZONTAL_EDGE = 85, SPRITE_VERTICAL_EDGE = 93, SPRITE_BODY = 94;
constexpr float WINDOW_FONT_HEIGHT = 12.0f;
// The message wraps this much narrower than the window.
constexpr int32_t MESSAGE_MARGIN = 24;
// The one message with a text per controller kind.

// The controller kind a slot's texts are for: 1 a pad, 2 a classic controller, 0 a remote (and no slot).
int32_t ControllerKind(int32_t controllerID, int32_t hasMultiTitle) {
    // Kind 0 is also the answer for a hint without per-controller titles, so such a hint does not
    // react to a change of controller. The pad test comes first and wins over the reported type.
    if (controllerID < 0 || !hasMultiTitle) return 0;
    if (ContGetGCAvailable(controllerID)) return 1;
    if (ContGetType(controllerID) == 2) return 2;
    return 0;
}

// Wraps the message into the window's buffer (cut to fit, always terminated); returns the line count.
int32_t WrapMessage(const char* text, int32_t width, char (&buffer)[HELP_MESSAGE_BUFFER_SIZE]) {
    buffer[0] = '\0';
    if (!text || !windowfont) return 0;
    s_font* OldFont = FontSet(windowfont);
    FontSetHeight(WINDOW_FONT_HEIGHT);
    int32_t Lines = 0;
    const char* Wrapped = FontWordWrapStringMetaNoAlloc(text, float(width - MESSAGE_MARGIN), &Lines, 0);
    std::strncpy(buffer, Wrapped, HELP_MESSAGE_BUFFER_SIZE - 1);
    // strncpy adds no terminator when the text fills the limit, so the last byte is set by hand.
    buffer[HELP_MESSAGE_BUFFER_SIZE - 1] = '\0';
    FontSet(OldFont);
    return Lines;
}

float WindowCharHeight() {
    if (!windowfont) return 0.0f;
    s_font* OldFont = FontSet(windowfont);
    FontSetHeight(WINDOW_FONT_HEIGHT);
    const float Height = FontCharHeight();
    FontSet(OldFont);
    return Height;
}

}  // namespace

const char* HelpGetRunString(uint32_t symbolicId, int32_t kind) {
    const int32_t Id = SymbolTransDataId(symbolicId);
    if (Id == -1) return nullptr;
    const int32_t Count = StringTableStringsFrom(uint32_t(Id));
    if (Count <= 0) return nullptr;
    // A kind beyond the strings present falls back to the last one: with one string, kind 2
    // becomes 0; with three, it stays 2.
    if (kind >= Count) kind = Count - 1;
    if (kind < 0) kind = 0;
    return StringTableGetStringAsArray(uint32_t(Id))[kind];
}

void InGameHelpWindow::Init(long controllerID, long x, long y, long width, long height, const HelpMessageDef* message) {
    if (!messagesprites) messagesprites = SpriteLoad("HUD_POF_V3", nullptr);
    if (!windowfont) windowfont = FontLoad("EUROSTILE18", nullptr);
    m_Position = {float(x), float(y)};
    m_Width = int32_t(width < 64 ? 64 : width);
    // LayOut can raise m_Height but not lower it, so it goes back to the requested height for each
    // new message; otherwise a short hint would keep the height of a long one.
    m_Height = int32_t(height);
    m_HelpTitle = message->m_Title;
    m_HelpMessage = message->m_Message;
    m_ControllerID = int32_t(controllerID);
    m_MultiLineTitle = 0;
    m_bHasMultiTitle = message->m_ID >= HELP_FIRST_MULTI_TITLE;
    m_ControllerType = ControllerKind(m_ControllerID, m_bHasMultiTitle);
    m_CurrentControllerType = m_ControllerType;
    const eHelpMessageIDs Id = message->m_ID;
    if (m_ControllerType == 0 && (Id == HelpMessageID_PinningOpponentHelp || Id == HelpMessageID_ClimbTBHelp ||
                                  Id == HelpMessageID_ExitRingHelp || Id == HelpMessageID_EnterRingHelp))
        m_MultiLineTitle = 1;
    const int32_t Kind = m_HelpMessage == HELP_MULTI_MESSAGE ? m_ControllerType : 0;
    const int32_t Lines = WrapMessage(HelpGetRunString(m_HelpMessage, Kind), m_Width, m_MessageBuffer);
    LayOut(Lines, m_MultiLineTitle);
}

void InGameHelpWindow::LayOut(int32_t lines, int32_t extraLine) {
    // With 3 lines and a character height of 12 this gives 4 * 12 + 32 = 80, which replaces a
    // requested 56. One line gives 56, which the minimum below lifts to 64.
    const uint32_t Laid = uint32_t(float(lines + 1) * WindowCharHeight() + 32.0f) + (extraLine ? 1u : 0u);
    if (int64_t(Laid) > m_Height) m_Height = int32_t(Laid);
    if (m_Height < 64) m_Height = 64;
    // Rounded down to an even size so that half of it is a whole number: a height of 81 becomes
    // 80, and the top lies 40 above the centre.
    m_WindowSize = {float(m_Width / 2 * 2), float(m_Height / 2 * 2)};
    m_WindowPosition = {m_Position.x - m_WindowSize.x * 0.5f, m_Position.y - m_WindowSize.y * 0.5f};
}

void InGameHelpWindow::Render(float alpha) {
    const float P_x = m_WindowPosition.x, P_y = m_WindowPosition.y;
    const uint8_t SpriteAlpha = uint8_t(128.0f * alpha);
    const uint8_t TextAlpha = uint8_t(255.0f * alpha);

    const uint32_t OldColour = DrawSetFlatColor(0xFFFFFFFFu);
    s_font* OldFont = FontSet(windowfont);
    if (windowfont) FontSetHeight(WINDOW_FONT_HEIGHT);
    const int32_t OldJustify = FontSetJustification(FONT_JUSTIFY_CENTER);

    m_CurrentControllerType = ControllerKind(m_ControllerID, m_bHasMultiTitle);
    if (m_CurrentControllerType != m_ControllerType) {
        m_ControllerType = m_CurrentControllerType;
        if (m_HelpMessage == HELP_MULTI_MESSAGE) {
            const int32_t Lines = WrapMessage(HelpGetRunString(m_HelpMessage, m_ControllerType), m_Width, m_MessageBuffer);
            LayOut(Lines, 0);
        }
    }
    const float W = m_WindowSize.x, H = m_WindowSize.y;
    if (m_ControllerID >= 0) FontSetCurrentIconController(m_ControllerID);

    if (messagesprites) {
        struct FPiece {
            int32_t Sprite;
            float X, Y, Width, Height;
            uint32_t Flip;
        };
        // Pieces are placed by their centres. For a width of 180 the left corner covers 0 to 16,
        // the edge 16 to 164 and the right corner 164 to 180. The body comes first and reaches
        // under the edges, which are drawn over it.
        const FPiece Pieces[] = {
            {SPRITE_BODY, P_x + W / 2, P_y + H / 2, W - 8, H - 8, 0},
            {SPRITE_HORIZONTAL_EDGE, P_x + W / 2, P_y + 8, W - 32, 16, 2},
            {SPRITE_HORIZONTAL_EDGE, P_x + W / 2, P_y + H - 8, W - 32, 16, 0},
            {SPRITE_VERTICAL_EDGE, P_x + 8, P_y + H / 2, 16, H - 32, 0},
            {SPRITE_VERTICAL_EDGE, P_x + W - 8, P_y + H / 2, 16, H - 32, 1},
            {SPRITE_CORNER, P_x + 8, P_y + 8, 16, 16, 2},
            {SPRITE_CORNER, P_x + W - 8, P_y + 8, 16, 16, 3},
            {SPRITE_CORNER, P_x + 8, P_y + H - 8, 16, 16, 0},
            {SPRITE_CORNER, P_x + W - 8, P_y + H - 8, 16, 16, 1},
        };
        for (const FPiece& Piece : Pieces) {
            m_RenderPosition = {Piece.X, Piece.Y, 0.0f, 0.0f};
            m_RenderSize = {Piece.Width, Piece.Height};
            SpriteDrawSprite2Flip(messagesprites, Piece.Sprite, &m_RenderPosition, &m_RenderSize, Piece.Flip, SpriteAlpha);
        }
    }

    if (windowfont) {
        if (const char* Title = HelpGetRunString(m_HelpTitle, m_ControllerType)) {
            // The low byte of the colour is the alpha: at half fade 127 is or'ed in, giving
            // 0xFFFF007F.
            DrawSetFlatColor(0xFFFF0000u | TextAlpha);
            FontDrawString(P_x + W / 2, P_y + 24, Title, 0);
        }
        DrawSetFlatColor(0xFFFFFF00u | TextAlpha);
        FontDrawString(P_x + W / 2, P_y + (m_MultiLineTitle ? 50.0f : 45.0f), m_MessageBuffer, 0);
    }

    FontSetJustification(OldJustify);
    FontSet(OldFont);
    DrawSetFlatColor(OldColour);
}
