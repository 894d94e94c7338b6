// The credits.
#include "game/StateMgrs/ScreenFlows/CreditsScreen.h"

#include <cstdlib>
#include <cstring>

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Pad.h"
#include "engine/QorThread.h"
#include "engine/StringTable.h"
#include "engine/SymbolTrans.h"
#include "engine/Wad.h"
#include "game/StateMgrs/ScreenFlows/ScreenFlowCommon.h"

// Scrolls a list of text lines up the screen and reports when the roll is over. Init loads the
// resources and starts a task that calls Render, which moves the clock on, stacks the lines by
// height and draws those in view. Tick draws nothing: it reads the back button and
// m_LastPositionY, which Render leaves behind, so the roll's speed follows Render calls. Deinit
// stops the task before it frees the fonts drawn with.
CreditsScreen g_CreditsScreen;
s_thread* CreditsScreenThread = nullptr;

namespace {

constexpr uint32_t kRegularColor = 0xFFFFFFFFu;
constexpr uint32_t kTitleColor = 0xFFCC00FFu;
constexpr uint32_t kHeaderColor = 0xFFFF00FFu;
constexpr uint32_t kFirstLineColor = 0xFF0000FFu;
// Where the size markup sits in a sized line, and where its visible text starts.
constexpr size_t kSizeMacroAt = 28, kSizeAt = 35, kVisibleAt = 39;

void CreditsRenderTask(s_thread*, void*) { g_CreditsScreen.Render(); }

s_font* LoadOnce(s_font* font, const char* name) { return font ? font : FontLoad(name, nullptr); }

// Takes the pointer by reference and clears it, so a second Deinit does nothing and LoadOnce loads
// the font again at the next Init.
void FreeFont(s_font*& font) {
    if (font) FontFree(font);
    font = nullptr;
}

}  // namespace

CreditsScreen::CreditsScreen() {
    m_Font = nullptr;
    m_Time = 0.0f;
}

long CreditsScreen::LineSize(const char* text, char* visible, unsigned long size) {
    const size_t length = std::strlen(text);
    // The length test comes first: with at least 39 characters the digits at 35 and 36 exist, and
    // the visible text is empty at worst.
    if (length < kVisibleAt || std::strncmp(text + kSizeMacroAt, "size =", 6) != 0) return kRegularSize;
    char sizeText[3] = {text[kSizeAt], text[kSizeAt + 1], '\0'};
    const long value = std::strtol(sizeText, nullptr, 10);
    if (visible && size > 0) {
        const char* from = text + kVisibleAt;
        const char* end = std::strchr(from, '<');
        size_t n = end ? size_t(end - from) : std::strlen(from);
        if (n > size - 1) n = size - 1;
        std::memcpy(visible, from, n);
        visible[n] = '\0';
    }
    // Marked sizes other than 40 count as a title: "25" gives 30.
    return value == kHeaderSize ? kHeaderSize : kTitleSize;
}

void CreditsScreen::Init() {
    if (!CreditsScreenThread)
        CreditsScreenThread = ThreadInsertPriorityDebug("CreditsScreenRenderThread", nullptr, nullptr, CreditsRenderTask,
                                                        nullptr, kScreenRenderPriority);
    if (!m_Wad) m_Wad = WadLoad("CREDITS", 0);
    m_HeaderFont = LoadOnce(m_HeaderFont, "EUROSTILE40");
    m_TitleFont = LoadOnce(m_TitleFont, "EUROSTILE30");
    m_Font = LoadOnce(m_Font, "EUROSTILE18");
    m_ScrollOffset = 0.0f;
    // m_Time keeps running from one showing to the next, so the scroll is measured from this
    // moment.
    m_ScrollStartTime = m_Time;
    m_StartingPosition = {float(DrawContext.screenSize.x) / 2.0f, float(DrawContext.screenSize.y) + 40.0f};
    // A new roll starts below the screen, whatever the last one left behind.
    m_LastPositionY = m_StartingPosition.y;
}

void CreditsScreen::Deinit() {
    ScreenKillRenderTask(CreditsScreenThread);
    if (m_Wad) WadFree(m_Wad);
    m_Wad = nullptr;
    FreeFont(m_HeaderFont);
    FreeFont(m_TitleFont);
    FreeFont(m_Font);
}

int CreditsScreen::Tick() {
    if (40.0f + m_LastPositionY < 0.0f) return 1;
    return (Pad[0].bnew & kPadBack) ? 1 : 0;
}

void CreditsScreen::Render() {
    ScreenDrawState2D drawState;
    const int32_t oldJustification = FontSetJustification(FONT_JUSTIFY_CENTER);
    s_font* oldFont = CurrentFont;

    // The clock gains 1/3 per call and the offset is twice the elapsed time, so the text climbs
    // 2/3 of a unit per call and a regular line of 20 passes in 30 calls.
    m_Time += 1.0f / 3.0f;
    m_DeltaTime = m_Time - m_ScrollStartTime;
    m_ScrollOffset = 2.0f * m_DeltaTime;

    m_NumHeadersDrawn = m_NumTitlesDrawn = m_NumRegularTextDrawn = 0;
    m_RenderPosition = {m_StartingPosition.x, m_StartingPosition.y - m_ScrollOffset};
    const float screenHeight = float(DrawContext.screenSize.y);

    // The lines run until "CREDITS_END", and never past the end of their string table.
    const int32_t firstId = SymbolTransLookup(kFirstLineSymbol);
    const int32_t available = firstId > 0 ? StringTableStringsFrom(uint32_t(firstId)) : 0;
    const char** lines = available > 0 ? StringTableGetStringAsArray(uint32_t(firstId)) : nullptr;
    for (m_Idx = 0; lines && m_Idx < available; ++m_Idx) {
        const char* line = lines[m_Idx];
        if (!line || std::strcmp(line, kEndLine) == 0) break;
        std::strncpy(m_String, line, sizeof m_String - 1);
        m_String[sizeof m_String - 1] = '\0';
        m_StrLen = long(std::strlen(line));
        m_FontSize = LineSize(line, m_String2, sizeof m_String2);
        m_FoundSizeMacro = m_FontSize != kRegularSize;
        if (m_FoundSizeMacro) std::memcpy(m_String, m_String2, sizeof m_String);

        s_font* font = m_Font;
        uint32_t color = kRegularColor;
        if (m_FontSize == kHeaderSize) {
            font = m_HeaderFont;
            color = kHeaderColor;
            ++m_NumHeadersDrawn;
        } else if (m_FontSize == kTitleSize) {
            font = m_TitleFont;
            color = kTitleColor;
            ++m_NumTitlesDrawn;
        } else {
            ++m_NumRegularTextDrawn;
        }
        if (m_Idx == 0) color = kFirstLineColor;

        // The counters already include this line, so y is its lower edge: a header and two regular
        // lines sit at 40, 60 and 80 below the scrolled start. Lines out of view are counted too,
        // or the ones after them would jump.
        m_RenderPosition.y = m_StartingPosition.y - m_ScrollOffset + float(kHeaderSize * m_NumHeadersDrawn) +
                             float(kTitleSize * m_NumTitlesDrawn) + float(kRegularSize * m_NumRegularTextDrawn);
        if (font && m_RenderPosition.y - float(m_FontSize) < screenHeight && m_RenderPosition.y > 0.0f) {
            FontSet(font);
            FontSetHeight(float(m_FontSize));
            DrawSetFlatColor(color);
            FontDrawString(m_RenderPosition.x, m_RenderPosition.y, m_String, 0);
        }
    }
    // With no lines to show this is the scrolled start itself, so Tick still ends the roll once
    // that has left the screen.
    m_LastPositionY = m_RenderPosition.y;

    FontSet(oldFont);
    FontSetJustification(oldJustification);
}
