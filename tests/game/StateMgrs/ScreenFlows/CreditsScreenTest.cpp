// The credits: the height each kind of line takes, the size markup, the end of the roll and back, and
// credits text that breaks the rules (no end line, a line longer than the screen holds).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Pad.h"
#include "game/StateMgrs/ScreenFlows/CreditsScreen.h"
#include "tests/game/StateMgrs/ScreenFlows/SelectScreenFixture.h"
#include "tools/lib/CreditsText.h"

namespace {

class CreditsScreenTest : public SelectScreenTest {
protected:
    void TearDown() override {
        g_CreditsScreen.Deinit();
        g_CreditsScreen = CreditsScreen();
        SelectScreenTest::TearDown();
    }
    // "CREDITS.WAD" holding only the credits' string table of `lines` (no end line added).
    void WriteCredits(const std::vector<std::string>& lines) {
        WriteFile(m_Disc + "/DATA/CREDITS.WAD",
                  WadBytes({{CREDITS_STRING_TABLE_NAME, "TXT",
                             TxtBytes(LANGUAGE_American | LANGUAGE_English, CREDITS_STRING_TABLE_ID, lines),
                             uint32_t(CREDITS_STRING_TABLE_ID)}}));
    }
    static CreditsScreen& Start() {
        g_CreditsScreen.Init();
        return g_CreditsScreen;
    }
};

TEST_F(CreditsScreenTest, EachKindOfLineAddsItsOwnHeightWhateverItsText) {
    struct Case {
        const char* name;
        std::string line;
        float height;
        long headers, titles, regular;
    };
    const Case cases[] = {
        {"header", CreditsLine("header", "A"), 40.0f, 1, 0, 0},
        {"title", CreditsLine("title", "A much longer title than the header"), 30.0f, 0, 1, 0},
        {"plain", "Plain", 20.0f, 0, 0, 1},
        {"empty", "", 20.0f, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteCredits({"First", c.line, "CREDITS_END", "after the end"});
        CreditsScreen& credits = Start();
        credits.Render();
        EXPECT_EQ(credits.m_NumHeadersDrawn, c.headers);
        EXPECT_EQ(credits.m_NumTitlesDrawn, c.titles);
        EXPECT_EQ(credits.m_NumRegularTextDrawn, c.regular + 1);
        // The first line's 20 and this line's own height, under the scroll of one frame (2/3).
        EXPECT_NEAR(credits.m_LastPositionY, credits.m_StartingPosition.y - 2.0f / 3.0f + 20.0f + c.height, 1e-3f);
        credits.Deinit();
    }
}

TEST_F(CreditsScreenTest, TheSizeMarkupPicksTheFontAndTheVisibleText) {
    struct Case {
        std::string line;
        long size;
        const char* visible;
    };
    std::string sized35 = CreditsLine("title", "Thirty-five");
    sized35[35] = '3', sized35[36] = '5';
    const Case cases[] = {
        {CreditsLine("header", "Header text"), 40, "Header text"},
        {CreditsLine("title", "Title text"), 30, "Title text"},
        {sized35, 30, "Thirty-five"},
        {"size = 40 but not at position 28", 20, ""},
        {std::string(28, ' ') + "size = 40", 20, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        char visible[128] = {};
        EXPECT_EQ(CreditsScreen::LineSize(c.line.c_str(), visible, sizeof visible), c.size);
        EXPECT_STREQ(visible, c.visible);
    }
}

TEST_F(CreditsScreenTest, TheRollEndsOneFrameAfterTheLastLineLeavesAndAgainFromTheBottom) {
    WriteCredits({"One", CreditsLine("header", "Two"), "Three", "CREDITS_END"});
    CreditsScreen& credits = Start();
    EXPECT_EQ(credits.Tick(), 0);
    int frames = 0;
    float before = credits.m_LastPositionY;
    while (credits.Tick() == 0 && frames < 2000) {
        before = credits.m_LastPositionY;
        credits.Render();
        ++frames;
    }
    EXPECT_LT(credits.m_LastPositionY, -40.0f);
    EXPECT_GE(before, -40.0f);
    // From below the screen to above -40, 80 rows of text included, at 2/3 of a row a frame.
    const float climb = credits.m_StartingPosition.y + 80.0f + 40.0f;
    EXPECT_NEAR(float(frames), climb * 1.5f, 2.0f);
    // A second roll starts below the screen again.
    credits.Deinit();
    Start();
    EXPECT_EQ(credits.Tick(), 0);
}

TEST_F(CreditsScreenTest, BackOnTheFirstControllerEndsTheCreditsAtOnce) {
    WriteCredits({"One", "CREDITS_END"});
    CreditsScreen& credits = Start();
    credits.Render();
    Pad[1].bnew = kPadBack;
    EXPECT_EQ(credits.Tick(), 0);
    Pad[1].bnew = 0;
    Pad[0].bnew = kPadBack;
    EXPECT_EQ(credits.Tick(), 1);
    Pad[0].bnew = 0;
}

TEST_F(CreditsScreenTest, TextWithoutAnEndLineStopsAtItsTableAndLongLinesAreCut) {
    WriteCredits({"One", std::string(300, 'w'), "Three"});
    CreditsScreen& credits = Start();
    credits.Render();
    EXPECT_EQ(credits.m_NumRegularTextDrawn, 3);
    EXPECT_EQ(credits.m_Idx, 3);
    credits.Render();
    EXPECT_EQ(std::string(credits.m_String), "Three");
    // The long line was held in the 128 characters of the line buffer.
    credits.m_Time = 0.0f;
    WriteCredits({std::string(300, 'w')});
    credits.Deinit();
    Start();
    credits.Render();
    EXPECT_EQ(std::string(credits.m_String), std::string(127, 'w'));
}

TEST_F(CreditsScreenTest, ALinesMarkupSitsWhereTheScreenReadsIt) {
    const std::string line = CreditsLine("header", "Torvane");
    EXPECT_EQ(line.substr(28, 6), "size =");
    EXPECT_EQ(line.substr(35, 2), "40");
    EXPECT_EQ(line.substr(39, 7), "Torvane");
    EXPECT_EQ(line[46], '<');
    EXPECT_EQ(CreditsLine("plain", "Torvane"), "Torvane");
}

}  // namespace
