// End to end as the torvane program, from the debug selector's "Main Menu": the Duelcast screen's first
// event with one seated remote starts its story, whose match (won by the development shortcut) ends in
// the rewards popup; the extras' credits roll to their end and hand back to the menu; the Ascentia
// screen starts a campaign on its second path and goes on to player select.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/ProgramRun.h"
#include "tests/support/RunPictures.h"
#include "tests/support/SelectorScript.h"

namespace fs = std::filesystem;

namespace {

// The frames of the scripts below: the main menu is up at kMainMenu; the Duelcast match's boards have
// been confirmed and the rewards popup is up at kRewards.
constexpr int kMainMenu = 646;
constexpr int kRewards = 2300;

class CampaignScreensRun : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/torvane-campaignscreens-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
        fs::create_directory(m_Dir / "nand");
        fs::create_directory(m_Dir / "shots");
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    // The selector's "Main Menu", the start screen, then `menu` (what the main menu is asked for).
    std::string Script(const std::string& menu) {
        std::ostringstream s;
        s << "1 remote 0 connect nunchuk\n";
        m_Frame = 100;
        for (int i = 0; i < 10; ++i) Press(s, "down");
        Press(s, "a", 308);
        Press(s, "plus", 158);
        EXPECT_EQ(m_Frame, kMainMenu);
        return s.str() + menu;
    }
    void Press(std::ostringstream& s, const char* button, int gap = 8) {
        PressRemote(s, m_Frame, 0, button);
        m_Frame += gap;
    }
    ProgramRun Run(const std::string& script, int frames, const std::string& shown = "") {
        std::ofstream(m_Dir / "script.txt") << script;
        std::string command = TorvaneCommand() + " --trace-flows --nand " + (m_Dir / "nand").string() +
                              " --frames " + std::to_string(frames) + " --input " + (m_Dir / "script.txt").string();
        if (!shown.empty()) command += ScreenshotArgs((m_Dir / "shots").string(), shown);
        return RunCommand(command);
    }
    // The states a flow at `level` passed into, in order.
    static std::string StatesOf(const std::string& out, const std::string& flow, int level) {
        const std::string head = "Flow " + flow + " level " + std::to_string(level) + ": ";
        std::string states;
        for (size_t at = out.find(head); at != std::string::npos; at = out.find(head, at + 1)) {
            int before = 0, after = 0;
            if (std::sscanf(out.c_str() + at + head.size(), "%d -> %d", &before, &after) == 2)
                states += (states.empty() ? "" : " ") + std::to_string(after);
        }
        return states;
    }

    fs::path m_Dir;
    int m_Frame = 0;
};

TEST_F(CampaignScreensRun, DuelcastsFirstEventWithOneSeatedRemotePlaysItsStoryMatchToTheRewards) {
    std::ostringstream menu;
    m_Frame = kMainMenu;
    // Duelcast (third entry); after the intro: accept, remote 0 to the left seat, accept.
    Press(menu, "down", 12);
    Press(menu, "down", 12);
    Press(menu, "a", 320);
    Press(menu, "a", 60);
    Press(menu, "left", 60);
    Press(menu, "a", 200);
    // The match: the development shortcut gives it to remote 0's wrestler; A confirms the boards.
    for (int at = m_Frame + 600; at < kRewards + 100; at += 150)
        menu << at << " remote 0 hold minus 1 z\n" << at + 4 << " remote 0 hold\n"
             << at + 70 << " remote 0 hold a\n" << at + 72 << " remote 0 hold\n";
    const std::string script = Script(menu.str());
    const ProgramRun run = Run(script, kRewards + 5, std::to_string(kRewards));
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string& out = run.out;

    // The screen: intro, event 0, seats, out through the transition; the story flow takes over.
    EXPECT_EQ(StatesOf(out, "DuelcastScreenFlow", 3), "1 3 2 6 10 11 1") << out;
    const size_t story = out.find("Flow MainFlow level 0: 17 -> 18");
    ASSERT_NE(story, std::string::npos) << out;
    // The page's match: "Harbour Grudge", a standard match in arena 1, its left wrestler (1, Brannoch
    // Vale) in slot 0, played by remote 0, and its right one (2, Kestrel Mane) in slot 1 with no
    // controller. Their overlays load, never those of the selector's default wrestler 17 (Nadia Kerrow).
    const size_t level = out.find("LevelFlow: type ", story);
    ASSERT_NE(level, std::string::npos) << out;
    const std::string setUp = out.substr(level, out.find('\n', level) - level);
    EXPECT_EQ(setUp.rfind("LevelFlow: type 0, mode 0, 2 players, arena 1, ", 0), 0u) << setUp;
    EXPECT_NE(setUp.find("slot 0 {1, 0, AI 0, team 1, ctrl 0}, slot 1 {2, 0, AI 1, team 2, ctrl -1}"),
              std::string::npos)
        << setUp;
    EXPECT_NE(out.find("Loading AnimFSM Overlay ANIMFSM/BRV_AN.BIN", level), std::string::npos) << out;
    EXPECT_NE(out.find("Loading AnimFSM Overlay ANIMFSM/KMN_AN.BIN", level), std::string::npos) << out;
    EXPECT_EQ(out.find("NKR"), std::string::npos) << out;
    // The match played and left, then the Duelcast reward check opens its popup.
    const std::string storyStates = StatesOf(out, "StoryFlow", 1);
    EXPECT_NE(storyStates.find("12 13 19 20"), std::string::npos) << storyStates;
    EXPECT_EQ(storyStates.substr(storyStates.size() - 2), "20") << storyStates;

    const Picture shown = ReadPicture(m_Dir / "shots", kRewards);
    ASSERT_FALSE(shown.Empty());
    // The popup's lines in white and its OK in gold, in the middle of the screen.
    EXPECT_GT(shown.CountIn(180, 170, 460, 270, White), 300);
    EXPECT_GT(shown.CountIn(290, 278, 350, 298, Gold), 20);

    if (kRepeatRuns) {
        const ProgramRun again = Run(script, 1500);
        EXPECT_TRUE(PrintsTheStartOf(again, run));
    }
}

TEST_F(CampaignScreensRun, TheCreditsRollToTheirEndAndTheExtrasComeBack) {
    std::ostringstream menu;
    m_Frame = kMainMenu;
    // Extras (sixth entry), credits (third).
    for (int i = 0; i < 5; ++i) Press(menu, "down", 12);
    Press(menu, "a", 40);
    Press(menu, "down", 12);
    Press(menu, "down", 12);
    Press(menu, "a", 60);
    const int rolling = m_Frame + 400;
    const ProgramRun run = Run(Script(menu.str()), 2900, std::to_string(rolling));
    ASSERT_EQ(run.status, 0) << run.out;
    // In through the menu's slide, the credits, and out again to the idle menu.
    const std::string states = StatesOf(run.out, "MainMenuScreenFlow", 3);
    EXPECT_NE(states.find("20 21 22 2"), std::string::npos) << states;
    EXPECT_EQ(states.substr(states.size() - 1), "2") << states;
    // Mid-roll: the first line in red and the rest in white and gold, in the middle column.
    const Picture shown = ReadPicture(m_Dir / "shots", rolling);
    ASSERT_FALSE(shown.Empty());
    EXPECT_GT(shown.CountIn(200, 0, 440, 448, [](const uint8_t* p) { return Near(p, 0xFF0000, 60); }), 50);
    EXPECT_GT(shown.CountIn(200, 0, 440, 448, Gold), 100);
    EXPECT_EQ(shown.CountIn(0, 0, 160, 300, Gold), 0);
}

TEST_F(CampaignScreensRun, AscentiaStartsACampaignOnTheSecondPathAndGoesOnToPlayerSelect) {
    std::ostringstream menu;
    m_Frame = kMainMenu;
    // Ascentia (second entry); after the intro (the Legends path is pictured): right, accept.
    Press(menu, "down", 12);
    Press(menu, "a", 200);
    Press(menu, "right", 60);
    Press(menu, "a", 120);
    const int collage = kMainMenu + 12 + 190, end = m_Frame;
    const ProgramRun run = Run(Script(menu.str()), end, std::to_string(collage));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(StatesOf(run.out, "AscentiaScreenFlow", 3), "1 2 3 1 2 4 5 0") << run.out;
    // The flow leaves the screen for player select.
    EXPECT_NE(run.out.find("Flow MainMenuFlow level 2: 19 -> 9"), std::string::npos) << run.out;
    // The Legends path: its purple arrows at both sides of the plate.
    const Picture shown = ReadPicture(m_Dir / "shots", collage);
    ASSERT_FALSE(shown.Empty());
    const auto purple = [](const uint8_t* p) { return Near(p, 0xB060FF, 60); };
    EXPECT_GT(shown.CountIn(10, 300, 40, 360, purple), 100);
    EXPECT_GT(shown.CountIn(600, 300, 630, 360, purple), 100);
}

}  // namespace
