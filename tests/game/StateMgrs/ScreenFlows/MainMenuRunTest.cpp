// The main menu as the torvane program plays it from the debug selector's "Main Menu": the highlight bar
// stands in the highlighted row only, also after the menus slid through options into the gameplay
// options, and follows the highlight down.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/RunPictures.h"
#include "tests/support/SelectorScript.h"

namespace fs = std::filesystem;

namespace {

// The frame the main menu is up on "Exhibition" in a run of MenuScript.
constexpr int kMainMenuUp = 638;

class MainMenuRun : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/torvane-mainmenu-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    // Remote 0 answers the selector's "Main Menu", passes the start screen and then presses `presses` in
    // turn, each followed by its gap in frames. Returns the frame after the last gap.
    int WriteScript(const std::vector<std::pair<const char*, int>>& presses) {
        std::ostringstream s;
        s << "1 remote 0 connect nunchuk\n";
        int frame = 100;
        for (int i = 0; i < 10; ++i, frame += 8) PressRemote(s, frame, 0, "down");
        PressRemote(s, frame, 0, "a");
        frame += 308;
        PressRemote(s, frame, 0, "plus");
        frame += 150;
        EXPECT_EQ(frame, kMainMenuUp);
        for (const auto& [button, gap] : presses) {
            PressRemote(s, frame, 0, button);
            frame += gap;
        }
        std::ofstream(m_Dir / "script.txt") << s.str();
        return frame;
    }
    ProgramRun Run(int frames, const std::string& shown = "") {
        std::string command = TorvaneCommand() + " --trace-flows --frames " + std::to_string(frames) + " --input " +
                              (m_Dir / "script.txt").string();
        if (!shown.empty()) {
            fs::create_directory(m_Dir / "shots");
            command += ScreenshotArgs((m_Dir / "shots").string(), shown);
        }
        return RunCommand(command);
    }

    fs::path m_Dir;
};

// Rows of the main menu's lists in the picture: row r's plate spans these lines.
int RowTop(int r) { return 141 + (65 * r) / 2; }
constexpr int kRowHeight = 32;
// Right of the icon holders, left of the option values' arrows.
constexpr int kBarLeft = 105, kBarRight = 300;

// The highlight bar's gold, also as dimmed as a row without the highlight would draw it (the plates,
// the texts and the backdrop are navy, grey and white).
bool BarGold(const uint8_t* p) { return p[0] > p[2] + 40 && p[1] > p[2] + 25; }

// The bar's pixels in each of the five rows of `p`.
std::vector<int> BarPixels(const Picture& p) {
    std::vector<int> rows;
    for (int r = 0; r < 5; ++r)
        rows.push_back(p.CountIn(kBarLeft, RowTop(r) + 2, kBarRight, RowTop(r) + kRowHeight - 2, BarGold));
    return rows;
}

TEST_F(MainMenuRun, OnlyTheHighlightedRowCarriesTheBarThroughOptionsIntoGameplayOptions) {
    // "Options" (the fifth entry) lit, A; "Gameplay Options" (the second) lit, A; one Down in the
    // gameplay options. Each picture is taken 30 frames after the press before it: the slide has ended
    // and the bar has had its 0.4 s.
    const std::vector<std::pair<const char*, int>> presses = {
        {"down", 12}, {"down", 12}, {"down", 12}, {"down", 32}, {"a", 32}, {"down", 32}, {"a", 32}, {"down", 32}};
    const int end = WriteScript(presses);
    std::vector<int> after;  // the picture after presses 4, 5, 6, 7 and 8
    for (int frame = kMainMenuUp, i = 0; i < int(presses.size()); frame += presses[i++].second)
        if (i >= 3) after.push_back(frame + 30);
    std::string shown;
    for (int frame : after) shown += (shown.empty() ? "" : ",") + std::to_string(frame);
    const ProgramRun run = Run(end, shown);
    ASSERT_EQ(run.status, 0) << run.out;

    struct Shot {
        int frame;
        int lit;  // the highlighted row
        const char* moment;
    };
    const Shot shots[] = {{after[0], 4, "main menu, Options lit"},
                          {after[1], 0, "options, Sound Options lit"},
                          {after[2], 1, "options, Gameplay Options lit"},
                          {after[3], 0, "gameplay options, Difficulty lit"},
                          {after[4], 1, "gameplay options, one Down: Subtitles lit"}};
    for (const Shot& s : shots) {
        const Picture p = ReadPicture(m_Dir / "shots", s.frame);
        ASSERT_FALSE(p.Empty()) << s.moment;
        const std::vector<int> bars = BarPixels(p);
        for (int r = 0; r < 5; ++r) {
            if (r == s.lit)
                EXPECT_GT(bars[r], kRowHeight * (kBarRight - kBarLeft) / 2) << s.moment << ", row " << r;
            else
                EXPECT_EQ(bars[r], 0) << s.moment << ", row " << r;
        }
    }
}

}  // namespace
