// The debug module: its display slot cycled from the first remote, the debug assets of the sample disc,
// the bar panel and the memory display as drawn into the frame, and the frame-timing display's counts.
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/Data.h"
#include "engine/Debug.h"
#include "engine/Font.h"
#include "engine/Mouse.h"
#include "engine/NGC/NGC_File.h"
#include "engine/Pad.h"
#include "platform/dvd/dvd.h"
#include "platform/pad/controllers.h"
#include "platform/wpad/wpad.h"
#include "tests/engine/draw/DrawFixture.h"

namespace {

bool HasTask(const char* name) {
    for (s_thread* t = ThreadFirst(); t; t = t->Next())
        if (std::strncmp(t->name, name, 32) == 0) return true;
    return false;
}

uint32_t Red(uint32_t argb) { return (argb >> 16) & 0xFF; }
uint32_t Green(uint32_t argb) { return (argb >> 8) & 0xFF; }
uint32_t Blue(uint32_t argb) { return argb & 0xFF; }

uint32_t Pixel(uint16_t x, uint16_t y) {
    uint32_t argb = 0;
    GXPeekARGB(x, y, &argb);
    return argb;
}

// The colour of a one-pixel line drawn at (x, y): lines on whole coordinates light the row above a
// horizontal line and the column left of a vertical one; this takes whichever of the two is lit.
uint32_t LineAt(int x, int y, bool horizontal) {
    const uint32_t on = Pixel(uint16_t(x), uint16_t(y)) & 0xFFFFFF;
    const uint32_t before = Pixel(uint16_t(horizontal ? x : x - 1), uint16_t(horizontal ? y - 1 : y)) & 0xFFFFFF;
    return before > on ? before : on;
}

// Whether any pixel of the box has all three channels at least `level`.
bool AnyAtLeast(int x0, int y0, int x1, int y1, uint32_t level) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = Pixel(uint16_t(x), uint16_t(y));
            if (Red(p) >= level && Green(p) >= level && Blue(p) >= level) return true;
        }
    return false;
}

// The engine booted on the sample disc, whose root holds the "DEBUG" and "SYSTEM" archives.
class DebugTest : public DrawEngineTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(DVDHostSetRoot(TORVANE_DEFAULT_DISC));
        DrawEngineTest::SetUp();
    }

    // The panel's line height for the debug font and a gap.
    static int LineHeight(int gap) { return int(DebugFont->heightAdvance) + gap; }
};

TEST_F(DebugTest, TheSlotListsTheMemoryDisplayThenTheFrameTimingAndTakesNoFifth) {
    ASSERT_EQ(NumDebugTimingFunc, 2);
    EXPECT_EQ(DebugTimingFuncList[0], &DebugDrawMemory);
    EXPECT_EQ(DebugTimingFuncList[1], &DrawDrawTiming);
    static int s_Calls;
    DebugTimingAddFunc([] { ++s_Calls; });
    DebugTimingAddFunc([] { s_Calls += 10; });
    DebugTimingAddFunc([] { s_Calls += 100; });
    EXPECT_EQ(NumDebugTimingFunc, 4);
    s_Calls = 0;
    DebugTimingFuncList[3]();
    EXPECT_EQ(s_Calls, 10) << "the fifth registration changed the list";

    // Only the power-on reset empties the list.
    EXPECT_EQ(DebugColdReset(), RET_NO_ERROR);
    EXPECT_EQ(NumDebugTimingFunc, 1);
    EXPECT_EQ(DebugTimingFuncList[0], &DebugDrawMemory);
}

// Minus held with a new press of 2 on the first remote: nothing, memory, timing, nothing.
TEST_F(DebugTest, MinusWithTwoOnTheFirstRemoteCyclesTheDisplays) {
    ControllerHostRemote* r = ControllerHostGetRemote(0);
    *r = ControllerHostRemote();
    r->connected = true;
    r->devType = WPAD_DEV_REMOTE;
    EventWait(3);
    ASSERT_EQ(DebugTimingFuncIndex, -1);

    r->buttons = WPAD_BUTTON_2;  // without the shift button
    EventWait(3);
    EXPECT_EQ(DebugTimingFuncIndex, -1);

    std::vector<long> seen;
    for (int press = 0; press < 3; ++press) {
        r->buttons = WPAD_BUTTON_MINUS;
        EventWait(2);
        r->buttons = WPAD_BUTTON_MINUS | WPAD_BUTTON_2;
        EventWait(5);  // held: one step only
        seen.push_back(DebugTimingFuncIndex);
    }
    EXPECT_EQ(seen, (std::vector<long>{0, 1, -1}));
}

TEST_F(DebugTest, TheDebugArchiveGivesTheFontsAndTheCurrentDirectoryIsKept) {
    EXPECT_NE(DebugWad, nullptr);
    ASSERT_NE(DebugFont, nullptr);
    EXPECT_EQ(DataFindEntry("ARIAL10", "FNT")->record, DebugFont);
    EXPECT_EQ(DataFindEntry("ARIAL20", "FNT")->record, DebugFontLarge);
    EXPECT_EQ(DataFindEntry("SYSICONS", "FNT")->record, DebugIconFont);
    EXPECT_GT(DebugFontLarge->heightAdvance, DebugFont->heightAdvance);
    // Every icon the tool windows draw has its own picture in the icon font; other codes draw nothing.
    ASSERT_NE(DebugIconFont, nullptr);
    auto glyph = [](uint8_t c) { return DebugIconFont->charDefs[DebugIconFont->charIndex[c]]; };
    const char icons[] = "ABOHMNKL";
    for (const char* c = icons; *c; ++c) {
        const s_char_def g = glyph(uint8_t(*c));
        EXPECT_GE(g.tindex, 0) << *c;
        EXPECT_GT(g.u1, g.u0) << *c;
        for (const char* d = icons; d != c; ++d)
            EXPECT_FALSE(glyph(uint8_t(*d)).u0 == g.u0 && glyph(uint8_t(*d)).v0 == g.v0) << *c << " drawn as " << *d;
    }
    EXPECT_LT(glyph('Z').tindex, 0);
    ASSERT_NE(DebugSphere, nullptr);  // the unit sphere of the sample disc
    EXPECT_EQ(DataFindEntry("SPHERE", "PHM")->record, DebugSphere);
    EXPECT_EQ(DebugTimingFuncIndex, -1);
    EXPECT_TRUE(HasTask("DebugTimingThread"));

    DebugShutdown();
    EXPECT_EQ(DebugFont, nullptr);
    EXPECT_EQ(DebugIconFont, nullptr);
    EXPECT_EQ(DebugSphere, nullptr);
    EXPECT_EQ(DataFindEntry("SPHERE", "PHM"), nullptr);
    EXPECT_EQ(DebugWad, nullptr);
    EXPECT_EQ(DebugTimingThreadPtr, nullptr);
    EXPECT_FALSE(HasTask("DebugTimingThread"));
    DebugShutdown();  // a second shutdown finds nothing to free

    FileChangeDirectory("DATA");
    DebugWarmReset();
    EXPECT_NE(DebugFont, nullptr) << "the archive is read from the disc's root";
    char directory[256];
    FileGetDirectory(directory);
    EXPECT_STREQ(directory, "DATA");
}

TEST_F(DebugTest, TheBarPanelSpansTheTitleSafeBottomWithBarsOfTwoFrames) {
    float rows[4] = {1.0f / 60.0f, 0.5f / 60.0f, 10.0f / 60.0f, 0.0f};  // one frame, half, ten, none
    const s_timing_list list[4] = {
        {"Cpu", &rows[0], 0xFF0000FF}, {"Gpu", &rows[1], 0x00FF00FF}, {"Mesh", &rows[2], 0x0000FFFF}, {"Test", &rows[3], 0xFFFF00FF}};
    DrawSetZBufferMode(DC_ZMODE_LESS);
    s_Irect16 rect = {};
    DebugDrawTiming(&rect, list, 4);

    const int L = LineHeight(1);
    EXPECT_EQ(rect.x, 24);
    EXPECT_EQ(rect.w, 640 - 48);
    EXPECT_EQ(rect.h, 5 * L);
    EXPECT_EQ(rect.y, 448 - 20 - 5 * L);
    EXPECT_EQ(DrawContext.zBufferMode, uint32_t(DC_ZMODE_LESS));
    EXPECT_EQ(DrawContext.color, 0xFFFFFFFFu);

    const int barX = 24 + 164, W = 592 - 172;
    auto rowY = [&](int row) { return rect.y + row * L + 3; };  // inside the bar, clear of its outline
    // One frame fills half the bar; half a frame a quarter; ten frames stop at the full width.
    EXPECT_EQ(Peek(uint16_t(barX + 5), uint16_t(rowY(1))) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(Peek(uint16_t(barX + W / 2 - 3), uint16_t(rowY(1))) & 0xFFFFFF, 0xFF0000u);
    EXPECT_LT(Red(Peek(uint16_t(barX + W / 2 + 3), uint16_t(rowY(1)))), 0x40u);
    EXPECT_EQ(Peek(uint16_t(barX + W / 4 - 3), uint16_t(rowY(2))) & 0xFFFFFF, 0x00FF00u);
    EXPECT_LT(Green(Peek(uint16_t(barX + W / 4 + 3), uint16_t(rowY(2)))), 0x40u);
    EXPECT_EQ(Peek(uint16_t(barX + W - 3), uint16_t(rowY(3))) & 0xFFFFFF, 0x0000FFu);
    EXPECT_LT(Blue(Peek(uint16_t(barX + W + 3), uint16_t(rowY(3)))), 0x40u);
    // The one-frame mark crosses the empty row; the panel around it is the dark fill.
    EXPECT_EQ(Peek(uint16_t(barX + W / 2), uint16_t(rowY(4))) & 0xFFFFFF, 0xFFFFFFu);
    const uint32_t fill = Peek(uint16_t(barX + W / 4), uint16_t(rowY(4)));
    EXPECT_GT(Red(fill), 0u);
    EXPECT_LT(Red(fill), 0x30u);

    // Labels on the left, percentages right-justified against the gap before the bars.
    const int textTop = rect.y + 2 * L - int(DebugFont->height), textBottom = rect.y + 2 * L;
    EXPECT_TRUE(AnyAtLeast(rect.x + 8, textTop, rect.x + 40, textBottom, 0xC0));
    EXPECT_TRUE(AnyAtLeast(barX - 30, textTop, barX - 8, textBottom, 0xC0));
    EXPECT_FALSE(AnyAtLeast(barX - 6, textTop, barX - 1, textBottom, 0x60));
    EXPECT_EQ(LineAt(barX, rowY(4), false), 0x808080u);  // the empty bar's outline
}

TEST_F(DebugTest, TheMemoryDisplayShowsHowFullEachHeapIsAndSwitchesHeapsOnShiftA) {
    unsigned long avail = 0, total = 0;
    MainHeapMemoryInfo(&avail, &total);
    ASSERT_GT(total, avail);
    const float used = 1.0f - float(avail) / float(total);
    static unsigned long s_ExtraTotal;
    s_ExtraTotal = 0;
    HeapDefs[1].memoryInfo = [](unsigned long* a, unsigned long* t) { *a = 0, *t = s_ExtraTotal; };

    DebugDrawMemory();
    const int L = LineHeight(2);
    const int top = 448 - 20 - 3 * L, barX = 24 + 164, W = 592 - 172;
    const int fillEnd = barX + int(float(W) * used);
    EXPECT_EQ(Peek(uint16_t(fillEnd - 2), uint16_t(top + L + 3)) & 0xFFFFFF, 0xFF0000u);
    EXPECT_LT(Red(Peek(uint16_t(fillEnd + 3), uint16_t(top + L + 3))), 0x40u);
    // A heap of no size shows its name only: no outline over its row.
    EXPECT_EQ(LineAt(barX + W / 2, top + L, true), 0x808080u);
    EXPECT_NE(LineAt(barX + W / 2, top + 2 * L, true), 0x808080u);
    // The selected heap's name is white, the other grey.
    const int nameX = 24 + 8;
    EXPECT_TRUE(AnyAtLeast(nameX, top + 2 * L - int(DebugFont->height), nameX + 40, top + 2 * L, 0xF0));
    EXPECT_FALSE(AnyAtLeast(nameX, top + 3 * L - int(DebugFont->height), nameX + 40, top + 3 * L, 0x90));

    Pad[0].bdown = DEBUG_SHIFT_BUTTON;
    Pad[0].shift.bnew = PAD_A;
    DebugDrawMemory();
    EXPECT_EQ(HeapDefIndex, 1);
    DebugDrawMemory();
    EXPECT_EQ(HeapDefIndex, 0);
    Pad[0].bdown = 0;
    DebugDrawMemory();
    EXPECT_EQ(HeapDefIndex, 0) << "A without the shift button";
}

TEST_F(DebugTest, TheTimingDisplayCountsEveryFrameOfEachSecond) {
    // Ten polygons and thirty vertices drawn each frame.
    AddTask(3500, [] {
        DrawContext.stats[0] += 10;
        DrawContext.stats[9] += 30;
    });
    DebugTimingFuncIndex = 1;
    EventWait(130);
    EXPECT_EQ(DebugFrameCountPerSec, 60u);
    EXPECT_EQ(DebugPolyCountPerSec, 600u);
    EXPECT_EQ(DebugVertCountPerSec, 1800u);
}

TEST_F(DebugTest, TheTimingDisplayPrintsItsRateAndCountsInYellowAndKeepsTheTextState) {
    FontSetScale(2.0f, 2.0f);
    FontSetJustification(FONT_JUSTIFY_CENTER);
    DrawDrawTiming();
    float sx = 0, sy = 0;
    FontGetScale(&sx, &sy);
    EXPECT_EQ(sx, 2.0f);
    EXPECT_EQ(FontJustification, int32_t(FONT_JUSTIFY_CENTER));

    const int L = LineHeight(1), top = 448 - 20 - 5 * L;
    auto yellowIn = [&](int x0, int x1) {
        for (int y = top + 1; y < top + L; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = Peek(uint16_t(x), uint16_t(y));
                if (Red(p) > 0xC0 && Green(p) > 0xC0 && Blue(p) < 0x40) return true;
            }
        return false;
    };
    EXPECT_TRUE(yellowIn(24 + 4, 24 + 30));     // "0Hz" at the left
    EXPECT_TRUE(yellowIn(616 - 40, 616));       // the counts, ending at the right edge
    EXPECT_FALSE(yellowIn(617, 630));
}

TEST_F(DebugTest, TheMouseCursorIsTheIconFontsGlyphBelowThePointer) {
    s_font* const before = CurrentFont;
    MouseEnable();
    MouseDrawThread(nullptr, nullptr);  // the pointer starts at (50, 50)
    EXPECT_EQ(CurrentFont, before);
    EXPECT_TRUE(AnyAtLeast(50, 50, 64, 70, 0xF0));
    EXPECT_FALSE(AnyAtLeast(0, 0, 640, 44, 0x20));
    EXPECT_FALSE(AnyAtLeast(0, 0, 46, 448, 0x20));
}

// An engine whose disc has no debug archive.
class DebugWithoutArchiveTest : public DrawEngineTest {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/torvane-nodebug-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Disc = pattern;
        ASSERT_TRUE(DVDHostSetRoot(m_Disc.c_str()));
        DrawEngineTest::SetUp();
    }
    void TearDown() override { rmdir(m_Disc.c_str()); }
    std::string m_Disc;
};

TEST_F(DebugWithoutArchiveTest, TheFontsStayUnsetAndThePanelAndCursorStillDraw) {
    EXPECT_EQ(DebugWad, nullptr);
    EXPECT_EQ(DebugFont, nullptr);
    EXPECT_EQ(DebugIconFont, nullptr);
    EXPECT_TRUE(HasTask("DebugTimingThread"));
    DebugTimingFuncIndex = 1;
    EventWait(2);
    s_Irect16 rect = {};
    float t = 0.0f;
    const s_timing_list row = {"Cpu", &t, 0xFF0000FF};
    DebugDrawTiming(&rect, &row, 1);
    EXPECT_EQ(rect.h, 2);  // no font: lines of one pixel

    // Fonts of an earlier reset do not survive one that finds no archive.
    static s_font s_Stale;
    DebugShutdown();
    DebugFontLarge = DebugIconFont = &s_Stale;
    DebugWarmReset();
    EXPECT_EQ(DebugFontLarge, nullptr);
    EXPECT_EQ(DebugIconFont, nullptr);

    // Without the icon font the cursor is a cross of size 10 at the pointer.
    MouseEnable();
    MouseDrawThread(nullptr, nullptr);
    for (const auto& [x, y] : {std::pair{42, 50}, {58, 50}})
        EXPECT_EQ(LineAt(x, y, true), 0xFFFFFFu) << x << "," << y;
    for (const auto& [x, y] : {std::pair{50, 42}, {50, 58}})
        EXPECT_EQ(LineAt(x, y, false), 0xFFFFFFu) << x << "," << y;
    EXPECT_EQ(Peek(45, 45) & 0xFFFFFF, 0u);
}

}  // namespace
