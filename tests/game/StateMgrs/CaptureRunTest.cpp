// The capture runs end to end as torvane processes: the debug selector's "Player Capture" films one
// wrestler turning twice on the spot before the free camera (the second turn closer) and comes back to
// the selector; "Arena Capture" plays the arena's fly-through with four wrestlers standing in the ring.
// Neither shows the HUD; the player capture makes no crowd or commentary sound.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// The selector's answers from frame 100: `entry` rows down the top menu, then each of `answers` rows
// down its question, each answer taken with A.
std::string SelectorScript(int entry, const std::vector<int>& answers) {
    std::ostringstream s;
    s << "1 remote 0 connect\n";
    int frame = 100;
    auto press = [&](const char* button) {
        s << frame << " remote 0 hold " << button << "\n" << frame + 2 << " remote 0 hold\n";
        frame += 8;
    };
    std::vector<int> rows = {entry};
    rows.insert(rows.end(), answers.begin(), answers.end());
    for (int r : rows) {
        for (int i = 0; i < r; ++i) press("down");
        press("a");
        frame += 6;
    }
    return s.str();
}

// Pixels of the wrestlers' red trunks and shirts in a region.
int RedCount(const std::vector<uint8_t>& rgb, uint32_t width, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = &rgb[(size_t(y) * width + size_t(x)) * 3];
            n += p[0] > 70 && p[1] < 60 && p[2] < 60 && p[0] > 2 * p[1];
        }
    return n;
}

class CaptureRun : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/torvane-capture-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    ProgramRun Run(const std::string& script, int frames, const std::string& shots, const std::string& shown) {
        fs::create_directory(m_Dir / shots);
        std::ofstream(m_Dir / "script.txt") << script;
        return RunCommand(TorvaneCommand() + " --trace-flows --trace-hud --trace-audio --frames " +
                          std::to_string(frames) + " --input " + (m_Dir / "script.txt").string() +
                          ScreenshotArgs((m_Dir / shots).string(), shown));
    }
    std::vector<uint8_t> Picture(const std::string& shots, int frame, uint32_t* w, uint32_t* h) {
        char name[64];
        std::snprintf(name, sizeof name, "frame_%06d.png", frame);
        return ReadPngRgb((m_Dir / shots / name).string(), w, h);
    }

    fs::path m_Dir;
};

// "Player Capture" (13 rows down), wrestler 5, model A, controller "1", AI off. The turntable starts
// about frame 350: 60 frames of set-up, 1,800 of the first turn, 120 of the pause, 1,800 of the second.
constexpr int kPlayerCaptureFrames = 4400;
constexpr int kFirstTurnA = 900, kFirstTurnB = 1000, kSecondTurn = 3500;

TEST_F(CaptureRun, ThePlayerCaptureTurnsTheWrestlerTwiceBeforeTheFreeCameraAndReturnsToTheSelector) {
    const ProgramRun run = Run(SelectorScript(13, {4, 0, 0, 0}), kPlayerCaptureFrames, "shots",
                               std::to_string(kFirstTurnA) + "," + std::to_string(kFirstTurnB) + "," +
                                   std::to_string(kSecondTurn));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(StatesOf(run.out, "LevelFlow", 1), (std::vector<int>{1, 2, 3, 4, 8, 9, 11, 16, 35, 37})) << run.out;
    const size_t over = run.out.find("Flow LevelFlow level 1: 35 -> 37");
    ASSERT_NE(over, std::string::npos);
    EXPECT_NE(run.out.find("Flow PS2DebugMenu level 1: 0 -> 1", over), std::string::npos);  // the selector again
    EXPECT_NE(run.out.find("arena 7"), std::string::npos);
    // No HUD meters and no sound of crowd, commentary or announcer.
    EXPECT_EQ(run.out.find("HUD at "), std::string::npos);
    for (size_t a = run.out.find("Audio "); a != std::string::npos; a = run.out.find("Audio ", a + 1)) {
        const std::string line = run.out.substr(a, run.out.find('\n', a) - a);
        for (const char* word : {"rowd", "ommentary", "nnouncer"}) EXPECT_EQ(line.find(word), std::string::npos) << line;
    }

    uint32_t w = 0, h = 0;
    const std::vector<uint8_t> a = Picture("shots", kFirstTurnA, &w, &h);
    const std::vector<uint8_t> b = Picture("shots", kFirstTurnB, &w, &h);
    const std::vector<uint8_t> c = Picture("shots", kSecondTurn, &w, &h);
    ASSERT_FALSE(a.empty() || b.empty() || c.empty());
    // The wrestler stands in the middle and turns: 20 degrees between the two first-turn pictures.
    const int redA = RedCount(a, w, int(w) / 4, 0, 3 * int(w) / 4, int(h));
    EXPECT_GT(redA, 2000);
    int changed = 0;
    for (size_t i = 0; i < a.size(); ++i) changed += std::abs(int(a[i]) - int(b[i])) > 30;
    EXPECT_GT(changed, 1000);
    // The second turn is filmed closer: the wrestler fills more of the picture.
    EXPECT_GT(RedCount(c, w, 0, 0, int(w), int(h)), 2 * redA);
    // The top of the picture, where the HUD's meters would sit, shows the dark arena only.
    EXPECT_EQ(RedCount(c, w, 0, 0, int(w), 40) + RedCount(a, w, 0, 0, int(w), 40), 0);
}

// "Arena Capture" (14 rows down), the first arena.
constexpr int kArenaCaptureFrames = 1100, kFlyThrough = 700;

TEST_F(CaptureRun, TheArenaCapturePlaysTheFlyThroughWithFourWrestlersAndEndsWithIt) {
    const std::string script = SelectorScript(14, {0});
    const ProgramRun run = Run(script, kArenaCaptureFrames, "shots", std::to_string(kFlyThrough));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(StatesOf(run.out, "LevelFlow", 1), (std::vector<int>{1, 2, 3, 4, 8, 9, 11, 16, 36, 37})) << run.out;
    const size_t started = run.out.find("QorCutScenePlay: Starting cutscene INTROS/MATCH/ARENAAPR.CSF");
    ASSERT_NE(started, std::string::npos) << run.out;
    EXPECT_LT(started, run.out.find("Flow LevelFlow level 1: 16 -> 36"));
    EXPECT_NE(run.out.find("4 players"), std::string::npos);
    uint32_t w = 0, h = 0;
    const std::vector<uint8_t> shot = Picture("shots", kFlyThrough, &w, &h);
    ASSERT_FALSE(shot.empty());
    EXPECT_GT(RedCount(shot, w, 0, 0, int(w), int(h)), 500);  // the wrestlers in the ring
    if (!kRepeatRuns) return;
    const ProgramRun again = Run(script, kArenaCaptureFrames, "again", std::to_string(kFlyThrough));
    EXPECT_EQ(again.out, run.out);
    uint32_t w2 = 0, h2 = 0;
    EXPECT_TRUE(Picture("again", kFlyThrough, &w2, &h2) == shot);
}

}  // namespace
