// The credits: a sub-screen of the main menu's extras that scrolls the credits text upwards over the
// menu background. The text is a run of consecutive strings in the credits string table (archive
// "CREDITS"), from the string the symbol 0x1204C names up to the line "CREDITS_END". A line with the
// markup "size =" at position 28 is a header (size 40) or a title (any other size, drawn at 30), its
// visible text from position 39 to the next "<"; every other line is regular text at 20.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"

struct s_wad;
struct s_font;
struct s_thread;

class CreditsScreen {
public:
    // The symbol of the credits' first line, and the text of the line after their last.
    static constexpr uint32_t kFirstLineSymbol = 0x1204C;
    static constexpr const char* kEndLine = "CREDITS_END";
    // Rows a line of each kind takes, and its font height.
    static constexpr long kHeaderSize = 40, kTitleSize = 30, kRegularSize = 20;

    CreditsScreen();

    // Starts the render task, loads the archive and the fonts, and puts the text below the screen.
    void Init();
    // Kills the render task and frees the archive and the fonts.
    void Deinit();
    // 1 once the last line has left the top of the screen or back is newly pressed on controller 0.
    int Tick();
    // Draws one frame and moves the text on.
    void Render();

    // The kind of line `text` is: 40 for a header, 30 for a title, 20 for regular text; for a header
    // or a title its visible text is copied into `visible` (at most size - 1 characters).
    static long LineSize(const char* text, char* visible, unsigned long size);

    s_wad* m_Wad = nullptr;
    s_font* m_HeaderFont = nullptr;
    s_font* m_TitleFont = nullptr;
    s_font* m_Font = nullptr;
    char m_String[128] = {};
    char m_String2[128] = {};
    char m_FontSizeString[3] = {};
    const char* m_pChar = nullptr;
    char m_Char = 0;
    long m_Idx = 0;
    long m_StrLen = 0;
    int m_FoundSizeMacro = 0;
    long m_FontSize = kRegularSize;
    long m_NumHeadersDrawn = 0;
    long m_NumTitlesDrawn = 0;
    long m_NumRegularTextDrawn = 0;
    s_Vector2 m_StartingPosition = {0.0f, 0.0f};
    s_Vector2 m_RenderPosition = {0.0f, 0.0f};
    float m_LastPositionY = 0.0f;
    float m_ScrollOffset = 0.0f;
    float m_Time = 0.0f;
    float m_DeltaTime = 0.0f;
    float m_ScrollStartTime = 0.0f;
};

// The credits' render task, null when they are not shown.
extern s_thread* CreditsScreenThread;
extern CreditsScreen g_CreditsScreen;
