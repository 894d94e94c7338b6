// End to end: the torvane program on the sample disc, driven by an input script through the debug
// selector into a match set-up, with the flows traced; its output lines and its shown frames, and two
// runs into the match that print and show the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/SelectorScript.h"
#include "tests/support/FileBytes.h"

namespace {

namespace fs = std::filesystem;

struct TorvaneRun : ProgramRun {
    fs::path shots;
};

class BootToMatchTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/torvane-boot-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
        std::ofstream(m_Dir / "selector.txt") << SelectorMatchScript();
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    // A run of `frames` frames that writes the pictures `shown` names into the folder `name`.
    TorvaneRun RunTorvane(const std::string& name, int frames, const std::string& shown) {
        TorvaneRun r;
        r.shots = m_Dir / name;
        fs::create_directory(r.shots);
        static_cast<ProgramRun&>(r) =
            RunCommand(TorvaneCommand() + " --trace-flows --frames " + std::to_string(frames) + " --input " +
                       (m_Dir / "selector.txt").string() + ScreenshotArgs(r.shots.string(), shown));
        return r;
    }

    fs::path m_Dir;
};

std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

std::string FrameName(int retrace) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", retrace);
    return name;
}

TEST_F(BootToMatchTest, TheSelectorSetsUpAStandardMatchThatReachesTheMatchFlowAndReturns) {
    constexpr int kLastFrame = 900 + kLoadingScreenFrames;
    const TorvaneRun first = RunTorvane("first", kLastFrame, std::to_string(kLastFrame));
    ASSERT_EQ(first.status, 0) << first.out;

    EXPECT_EQ(LinesStartingWith(first.out, "Flow MainFlow "),
              (std::vector<std::string>{
                  "Flow MainFlow level 0: 0 -> 6", "Flow MainFlow level 0: 6 -> 8", "Flow MainFlow level 0: 8 -> 15",
                  "Flow MainFlow level 0: 15 -> 16", "Flow MainFlow level 0: 16 -> 20",
                  "Flow MainFlow level 0: 20 -> 22", "Flow MainFlow level 0: 22 -> 15",
                  "Flow MainFlow level 0: 15 -> 16"}));
    EXPECT_EQ(LinesStartingWith(first.out, "LevelFlow: "),
              std::vector<std::string>{"LevelFlow: type 0, mode 0, 2 players, arena 3, rules 1000000111010001, "
                                       "slot 0 {5, 0, AI 0, team 1, ctrl 0}, slot 1 {9, 1, AI 1, team 2, ctrl -1}"});
    // The match loads, runs until the shortcut ends it and tears down; the heap ends as it started.
    const std::vector<std::string> heap = LinesStartingWith(first.out, "Heap L");
    ASSERT_EQ(heap.size(), 4u) << first.out;
    EXPECT_EQ(heap[0].rfind("Heap LevelFlow: Start: ", 0), 0u);
    EXPECT_EQ(heap[1].rfind("Heap LevelFlow: Systems Started Up: ", 0), 0u);
    EXPECT_EQ(heap[2].rfind("Heap LevelMgr: Game Data Freed: ", 0), 0u);
    EXPECT_EQ(heap[3].rfind("Heap LevelFlow: Exit Level: ", 0), 0u);
    EXPECT_EQ(heap[0].substr(heap[0].find(": ", 15)), heap[3].substr(heap[3].find(": ", 15)));
    EXPECT_EQ(LinesStartingWith(first.out, "Flow LevelFlow ").back(), "Flow LevelFlow level 1: 32 -> 37");

    // The top list is up again on the last frame: its title bar and the window's grey on the centre column.
    uint32_t w = 0, h = 0;
    const std::vector<uint8_t> rgb = ReadPngRgb((first.shots / FrameName(kLastFrame)).string(), &w, &h);
    ASSERT_FALSE(rgb.empty());
    auto near = [](const uint8_t* px, uint32_t colour) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(px[c]) - int((colour >> (16 - 8 * c)) & 0xFF)) > 6) return false;
        return true;
    };
    int titleRows = 0, greyRows = 0;
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* px = &rgb[(size_t(y) * w + w / 2) * 3];
        titleRows += near(px, 0x000040);
        greyRows += near(px, 0x505050);
    }
    EXPECT_GE(titleRows, 10);
    EXPECT_GE(greyRows, 10);

}

// The frames of a run from the boot into the match's first frames; it shows those from kFirstShown on:
// the selector's answers and the match's start.
constexpr int kIntoTheMatch = 390 + kLoadingScreenFrames, kFirstShown = 340 + kLoadingScreenFrames;

// Two runs into the match print the same and show the same frames.
TEST_F(BootToMatchTest, TheSelectorSetsUpAStandardMatchThatReachesTheMatchFlowTheSameWayEveryRun) {
    SKIP_UNLESS_RUNS_REPEAT();
    const std::string shown = std::to_string(kFirstShown) + "-" + std::to_string(kIntoTheMatch);
    const TorvaneRun first = RunTorvane("first", kIntoTheMatch, shown);
    const TorvaneRun second = RunTorvane("second", kIntoTheMatch, shown);
    ASSERT_EQ(first.status, 0) << first.out;
    ASSERT_EQ(second.status, 0);
    EXPECT_NE(first.out.find("Flow MainFlow level 0: 20 -> 22"), std::string::npos) << first.out;
    EXPECT_EQ(second.out.size(), first.out.size());
    EXPECT_TRUE(second.out == first.out);
    for (int retrace = kFirstShown; retrace <= kIntoTheMatch; ++retrace) {
        const std::vector<uint8_t> picture = FileBytes(first.shots / FrameName(retrace));
        ASSERT_FALSE(picture.empty()) << FrameName(retrace);
        ASSERT_TRUE(FileBytes(second.shots / FrameName(retrace)) == picture) << FrameName(retrace);
    }
}

}  // namespace
