// The campaign end to end as torvane processes on a console flash folder of their own. The debug
// selector's "Story Mode", "Legends": the chapter, its load screen, the match set up from the story's
// events and won by the development shortcut, the statistics' "Continue", the autosave (the save file
// created on "Yes", then its notices), the hub, quitting it (confirmed) back to the selector. A second
// process on the folder loads the save as it starts and continues through the main menu's campaign entry
// at the event after the autosave. A declined save leaves the folder empty and the story goes on; a lost
// match ends the story with nothing saved, or its "Restart" plays it again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/RunPictures.h"
#include "tests/support/FileBytes.h"

namespace fs = std::filesystem;

namespace {

// Frames of the first process's script: the selector answered from 100; the match's shortcut; the
// statistics (the boards, then "Continue"); the save's popups; the hub's quit (left to "Quit", A, then
// "Yes" to the question).
constexpr int kShortcut = 900;
// The boards come up at 917 and take the confirm once the player's has landed, 33 frames later.
constexpr int kBoardsConfirm = 953, kContinue = 970;
constexpr int kSaveQuestion = 1130, kCreatedNotice = 1230, kAutosaveNotice = 1290;
constexpr int kDeclineQuestion = 1190, kAutosaveOffNotice = 1260;
constexpr int kHubQuit = 1410, kQuitYes = 1460;
constexpr int kHubShown = 1405;
constexpr int kFirstRunFrames = 1620;
// The second process: the selector's "Main Menu", the start screen, the campaign entry, "Continue".
constexpr int kSecondRunFrames = 1500;
constexpr int kResumedHubShown = 1490;

void Press(std::ostringstream& s, int frame, const char* button) {
    s << frame << " remote 0 hold " << button << "\n" << frame + 2 << " remote 0 hold\n";
}

// The first process: `save` answers the creation question with "Yes", else declines it (and confirms
// playing on without save data).
std::string FirstScript(bool save) {
    std::ostringstream s;
    s << "1 remote 0 connect\n";
    int frame = 100;
    for (int i = 0; i < 11; ++i, frame += 8) Press(s, frame, "down");  // "Story Mode"
    Press(s, frame, "a");
    Press(s, frame + 14, "a");  // "Legends"
    s << kShortcut << " remote 0 hold minus 1 z\n" << kShortcut + 4 << " remote 0 hold\n";
    Press(s, kBoardsConfirm, "a");
    Press(s, kContinue, "a");
    if (save) {
        Press(s, kSaveQuestion, "left");
        Press(s, kSaveQuestion + 10, "a");
        Press(s, kCreatedNotice, "a");
        Press(s, kAutosaveNotice, "a");
    } else {
        Press(s, kSaveQuestion + 10, "a");
        Press(s, kDeclineQuestion, "left");
        Press(s, kDeclineQuestion + 10, "a");
        Press(s, kAutosaveOffNotice, "a");
    }
    Press(s, kHubQuit, "left");
    Press(s, kHubQuit + 10, "a");
    Press(s, kQuitYes, "left");
    Press(s, kQuitYes + 10, "a");
    return s.str();
}

// The first process, the match given to the computer's wrestler instead: the statistics' "Quit", or
// with `retry` their "Restart".
std::string LostScript(bool retry = false) {
    std::ostringstream s;
    s << "1 remote 0 connect\n";
    int frame = 100;
    for (int i = 0; i < 11; ++i, frame += 8) Press(s, frame, "down");
    Press(s, frame, "a");
    Press(s, frame + 14, "a");
    s << kShortcut << " remote 0 hold minus 2 c\n" << kShortcut + 4 << " remote 0 hold\n";
    Press(s, kBoardsConfirm, "a");
    if (!retry) Press(s, kContinue, "down");
    Press(s, kContinue + 10, "a");
    return s.str();
}

std::string SecondScript() {
    std::ostringstream s;
    s << "1 remote 0 connect nunchuk\n";
    int frame = 300;
    for (int i = 0; i < 10; ++i, frame += 8) Press(s, frame, "down");  // "Main Menu"
    Press(s, frame, "a");
    Press(s, frame += 300, "plus");   // the start screen
    Press(s, frame += 150, "down");   // the campaign
    Press(s, frame += 12, "a");
    Press(s, frame += 40, "a");       // "Continue"
    return s.str();
}

// The big-endian word at `at`.
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Pixels of the rectangle close to the colour (0xRRGGBB) in every channel.
int CountPixels(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t color, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = &rgb[(size_t(y) * width + size_t(x)) * 3];
            const int r = int(color >> 16 & 0xFF), g = int(color >> 8 & 0xFF), b = int(color & 0xFF);
            if (std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40) ++n;
        }
    return n;
}

class StoryRun : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/torvane-story-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
        fs::create_directory(m_Dir / "nand");
        fs::create_directory(m_Dir / "shots");
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    ProgramRun Run(const std::string& script, int frames, const std::string& nand, const std::string& shown) {
        std::ofstream(m_Dir / "script.txt") << script;
        return RunCommand(TorvaneCommand() + " --trace-flows --trace-hud --frames " + std::to_string(frames) +
                          " --nand " + (m_Dir / nand).string() + " --input " + (m_Dir / "script.txt").string() +
                          ScreenshotArgs((m_Dir / "shots").string(), shown));
    }
    // The hub's picture: the construction stripes' yellow along the bottom, the carousel's icons.
    void ExpectHub(int frame) {
        uint32_t w = 0, h = 0;
        char name[64];
        std::snprintf(name, sizeof name, "frame_%06d.png", frame);
        const std::vector<uint8_t> rgb = ReadPngRgb((m_Dir / "shots" / name).string(), &w, &h);
        ASSERT_FALSE(rgb.empty()) << name;
        EXPECT_GT(CountPixels(rgb, w, 0xFFCC00, 0, int(h) - 60, int(w), int(h)), 2000) << name;
        // The selected option, "Continue", in the middle of the carousel: its green disc.
        EXPECT_GT(CountPixels(rgb, w, 0x207040, 120, int(h) - 140, 260, int(h) - 60), 500) << name;
    }

    fs::path m_Dir;
};

TEST_F(StoryRun, AWonMatchIsSavedTheHubLeadsBackAndASecondProcessContinuesAfterTheSave) {
    const ProgramRun first = Run(FirstScript(true), kFirstRunFrames, "nand", std::to_string(kHubShown));
    ASSERT_EQ(first.status, 0) << first.out;
    // The story: chapter, load screen, match set-up, the match, the autosave, the chapter again, the hub,
    // and out.
    EXPECT_EQ(StatesOf(first.out, "StoryFlow", 2),
              (std::vector<int>{23, 1, 2, 9, 10, 8, 8, 12, 13, 15, 16, 23, 24, 25, 29}))
        << first.out;
    EXPECT_NE(first.out.find("stats menu choice 0x80011F47"), std::string::npos);
    // The autosave made the file: created on "Yes", its notices, back to the story.
    EXPECT_EQ(StatesOf(first.out, "LoadSaveFlow", 3), (std::vector<int>{29, 9, 37, 38, 3, 40, 43, 49, 0}));
    EXPECT_NE(first.out.find("Flow PS2DebugMenu level 1: 19 -> 0"), std::string::npos);
    ExpectHub(kHubShown);

    const std::vector<uint8_t> save = FileBytes(m_Dir / "nand" / "SAVEDATA.BIN");
    ASSERT_EQ(save.size(), 7360u);
    EXPECT_EQ(Be32(save, 4), 0x00020004u);
    uint32_t sum = 0;
    for (size_t i = 4; i < save.size(); ++i) sum += save[i];
    EXPECT_EQ(Be32(save, 0), sum);
    // The profile: the player's wrestler, the Legends story, the event after the autosave.
    EXPECT_EQ(Be32(save, 7320), 17u);
    EXPECT_EQ(Be32(save, 7336), 0u);
    EXPECT_EQ(Be32(save, 7340), 8u);
    EXPECT_TRUE(fs::exists(m_Dir / "nand" / "banner.bin"));

    if (kRepeatRuns) {
        // The same run again on a fresh folder prints the same and writes the same bytes.
        fs::create_directory(m_Dir / "nand2");
        const ProgramRun again = Run(FirstScript(true), kFirstRunFrames, "nand2", std::to_string(kHubShown));
        EXPECT_EQ(again.out, first.out);
        EXPECT_EQ(FileBytes(m_Dir / "nand2" / "SAVEDATA.BIN"), save);
    }

    // The second process loads the save at start-up and the campaign continues at the chapter after the
    // autosave, straight to the hub, not from the story's start.
    const ProgramRun second = Run(SecondScript(), kSecondRunFrames, "nand", std::to_string(kResumedHubShown));
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_EQ(StatesOf(second.out, "LoadSaveFlow", 1), (std::vector<int>{18, 20, 21, 3, 22, 49, 0}));
    EXPECT_EQ(StatesOf(second.out, "StoryFlow", 1), (std::vector<int>{23, 24, 25})) << second.out;
    ExpectHub(kResumedHubShown);
}

TEST_F(StoryRun, ADeclinedSaveLeavesTheFlashEmptyAndTheStoryGoesOn) {
    const ProgramRun run = Run(FirstScript(false), kFirstRunFrames, "nand", std::to_string(kHubShown));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(StatesOf(run.out, "StoryFlow", 2),
              (std::vector<int>{23, 1, 2, 9, 10, 8, 8, 12, 13, 15, 16, 23, 24, 25, 29}))
        << run.out;
    ExpectHub(kHubShown);
    EXPECT_TRUE(fs::is_empty(m_Dir / "nand"));
}

TEST_F(StoryRun, ALostMatchEndsTheStoryWithoutASaveOrAnUnlock) {
    const ProgramRun run = Run(LostScript(), 1230, "nand", "1229");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("stats menu choice 0x80008B91"), std::string::npos);
    EXPECT_EQ(StatesOf(run.out, "StoryFlow", 2), (std::vector<int>{23, 1, 2, 9, 10, 8, 8, 12, 13, 29})) << run.out;
    EXPECT_TRUE(StatesOf(run.out, "LoadSaveFlow", 3).empty());
    EXPECT_NE(run.out.find("Flow PS2DebugMenu level 1: 19 -> 0"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(m_Dir / "nand"));
}

TEST_F(StoryRun, RestartAfterALostMatchPlaysItAgainUnderOneLoadingScreen) {
    const ProgramRun run = Run(LostScript(true), 1430, "nand", "1429");
    ASSERT_EQ(run.status, 0) << run.out;
    const size_t chosen = run.out.find("stats menu choice 0x80008B8D");
    ASSERT_NE(chosen, std::string::npos) << run.out;
    // The match flow tears the level down and loads it again under one loading screen (its last
    // picture), the story flow still playing the match.
    const std::string reload = ReloadLines(run.out, chosen, "Flow LevelFlow level 3: 19 -> 22");
    ASSERT_FALSE(reload.empty()) << run.out;
    EXPECT_NE(reload.find("Flow LevelFlow level 3: 37 -> 0"), std::string::npos) << reload;
    EXPECT_TRUE(StatesOf(reload, "StoryFlow", 2).empty()) << reload;
    EXPECT_TRUE(OneLoadingScreen(reload)) << reload;
    EXPECT_TRUE(fs::is_empty(m_Dir / "nand"));
}

}  // namespace
