// The main menu as the torvane program plays it from the debug selector's "Main Menu": the extras rows
// say what A on them opens, and the highlight bar stands in the highlighted row only, also after the
// menus slid through options into the gameplay options, and follows the highlight down; the icon
// holders stay clear of the entries' texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/RunPictures.h"
#include "tests/support/SelectorScript.h"
#include "tools/lib/MatchStrings.h"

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

// The text of `symbol` in the game's English strings.
std::string Text(const std::vector<MatchString>& texts, int32_t symbol) {
    for (const MatchString& t : texts)
        if (t.symbol == symbol && t.texts.size() == 1) return t.texts[0];
    return "";
}

TEST_F(MainMenuRun, EachExtrasRowSaysWhatItsConfirmOpens) {
    std::vector<MatchString> texts;
    std::string error;
    ASSERT_TRUE(MatchStringsLoad(std::string(TORVANE_DATA_DIR) + "/strings/en.yaml", &texts, &error)) << error;

    // The extras' entry texts and descriptions are symbols 30469, 30471, 16468 and 30470, 30472, 16474
    // (the last also describes the main menu's "Extras").
    struct Row {
        int32_t text, description;
        const char* shown;
        const char* described;  // a word of the description
        const char* opened;     // the trace line that the row's confirm leads to
    };
    const Row rows[] = {
        {30469, 30470, "Player Capture", "wrestler", "Flow PlayerSelectScreenFlow level 3: 0 -> 2"},
        {30471, 30472, "Arena Capture", "arena", "Flow ArenaSelectScreenFlow level 3: 0 -> 2"},
        {16468, 16474, "Credits", "made the game", "Flow MainMenuScreenFlow level 3: 20 -> 21"},
    };
    for (int i = 0; i < 3; ++i) {
        const Row& r = rows[i];
        EXPECT_EQ(Text(texts, r.text), r.shown) << i;
        EXPECT_NE(Text(texts, r.description).find(r.described), std::string::npos) << Text(texts, r.description);

        // Down to "Extras", A; down to the row, A.
        std::vector<std::pair<const char*, int>> presses(5, {"down", 12});
        presses.push_back({"a", 40});
        for (int k = 0; k < i; ++k) presses.push_back({"down", 12});
        presses.push_back({"a", 200});
        const ProgramRun run = Run(WriteScript(presses));
        ASSERT_EQ(run.status, 0) << run.out;
        const size_t left = run.out.find("Flow MainMenuScreenFlow level 3: 2 -> 2", run.out.rfind("23 -> 2\n"));
        ASSERT_NE(left, std::string::npos) << r.shown;
        EXPECT_NE(run.out.find(r.opened, left), std::string::npos) << r.shown << "\n" << run.out.substr(left, 2000);
        for (const Row& other : rows) {
            if (&other == &r) continue;
            EXPECT_EQ(run.out.find(other.opened, left), std::string::npos) << r.shown;
        }
    }
    // The main menu's "Extras" is described by the credits row's text, which names all three.
    const std::string extras = Text(texts, 16474);
    for (const char* word : {"made the game", "wrestler", "arena"}) EXPECT_NE(extras.find(word), std::string::npos);
}

// Rows of the main menu's lists in the picture: row r's plate spans these lines.
int RowTop(int r) { return 141 + (65 * r) / 2; }
constexpr int kRowHeight = 32;
// Right of the icon holders, left of the option values' arrows.
constexpr int kBarLeft = 105, kBarRight = 300;

// The highlight bar's gold, also as dimmed as a row without the highlight would draw it (the plates,
// the texts and the backdrop are navy, grey and white).
bool BarGold(const uint8_t* p) { return p[0] > p[2] + 40 && p[1] > p[2] + 25; }

// The icon holders' blue-grey ring, lit or dimmed.
bool HolderRing(const uint8_t* p) { return p[2] >= 60 && p[2] > p[0] + 25 && p[1] > p[0] + 10; }
// The entries' texts start at x 92.
constexpr int kTextLeft = 92;

// The bar's pixels in each of the five rows of `p`.
std::vector<int> BarPixels(const Picture& p) {
    std::vector<int> rows;
    for (int r = 0; r < 5; ++r)
        rows.push_back(p.CountIn(kBarLeft, RowTop(r) + 2, kBarRight, RowTop(r) + kRowHeight - 2, BarGold));
    return rows;
}

TEST_F(MainMenuRun, OnlyTheHighlightedRowCarriesTheBarAndNoHolderReachesATextThroughOptionsIntoGameplayOptions) {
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
        int lit;   // the highlighted row
        int rows;  // the rows shown
        const char* moment;
    };
    const Shot shots[] = {{after[0], 4, 5, "main menu, Options lit"},
                          {after[1], 0, 3, "options, Sound Options lit"},
                          {after[2], 1, 3, "options, Gameplay Options lit"},
                          {after[3], 0, 5, "gameplay options, Difficulty lit"},
                          {after[4], 1, 5, "gameplay options, one Down: Subtitles lit"}};
    for (const Shot& s : shots) {
        const Picture p = ReadPicture(m_Dir / "shots", s.frame);
        ASSERT_FALSE(p.Empty()) << s.moment;
        const std::vector<int> bars = BarPixels(p);
        for (int r = 0; r < 5; ++r) {
            // Each row's holder rings its icon left of the row's text and ends before it.
            if (r < s.rows) {
                EXPECT_GT(p.CountIn(40, RowTop(r) - 6, kTextLeft, RowTop(r) + kRowHeight + 2, HolderRing), 100)
                    << s.moment << ", row " << r;
            }
            EXPECT_EQ(p.CountIn(kTextLeft, RowTop(r) - 6, kTextLeft + 12, RowTop(r) + kRowHeight + 2, HolderRing), 0)
                << s.moment << ", row " << r << ": the holder reaches the text";
            if (r == s.lit)
                EXPECT_GT(bars[r], kRowHeight * (kBarRight - kBarLeft) / 2) << s.moment << ", row " << r;
            else
                EXPECT_EQ(bars[r], 0) << s.moment << ", row " << r;
        }
    }
}

}  // namespace
