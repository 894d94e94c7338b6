// --skip-unread-frames as a process: a match run that draws only the frames its listed pictures need
// prints the same lines (flows, pawns, heap figures), writes the same sound and the same listed pictures
// as a run that draws every frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/ProgramRun.h"
#include "tests/support/SelectorScript.h"
#include "tests/support/FileBytes.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// The selector is answered from frame 100; after the loading screen the match is on screen from about
// retrace 517 (bloom over the arena, the wrestlers' blob shadows) until the development shortcut at frame
// 732 gives it to player 1; by retrace 872 the selector shows again. Retrace 582 comes after 572 undrawn
// retraces, 652 and 653 after the match's first undrawn stretch, 744 on the winner's first frames, 872
// after the teardown.
static_assert(kLoadingScreenFrames == 132, "the retraces below count the loading screen's frames");
constexpr const char* kListed = "582,652-653,744,872";
const std::set<std::string> kPictures = {"frame_000582.png", "frame_000652.png", "frame_000653.png",
                                         "frame_000744.png", "frame_000872.png"};

TEST(SkipUnreadFrames, AMatchRunPrintsPlaysAndShowsTheSameAsARunThatDrawsEveryFrame) {
    if (!kRepeatRuns) GTEST_SKIP() << "two whole match runs take many minutes under the sanitizers; the "
                                      "graphics tests check the pixel switch there";
    char pattern[] = "/tmp/torvane-skip-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    std::ofstream(dir / "match.txt") << SelectorMatchScript({100});
    ProgramRun runs[2];
    for (int i = 0; i < 2; ++i) {
        const std::string name = i == 0 ? "drawn" : "skipped";
        fs::create_directories(dir / name);
        runs[i] = RunCommand(std::string(TORVANE_BIN) + " --frames 892 --gx-threads 1 --trace-flows --trace-pawns" +
                             " --input " + (dir / "match.txt").string() + " --audio-out " +
                             (dir / (name + ".wav")).string() + " --screenshot-dir " + (dir / name).string() +
                             " --screenshot-frames " + kListed + (i == 1 ? " --skip-unread-frames" : ""));
        EXPECT_EQ(runs[i].status, 0) << name << ":\n" << runs[i].out;
    }
    EXPECT_NE(runs[0].out.find("Heap LevelFlow: Systems Started Up"), std::string::npos) << runs[0].out;
    EXPECT_NE(runs[0].out.find("Heap LevelFlow: Exit Level"), std::string::npos) << runs[0].out;
    EXPECT_NE(runs[0].out.find("state VictoryWait"), std::string::npos) << runs[0].out;
    EXPECT_EQ(runs[1].out, runs[0].out);

    const std::string sound = FileText(dir / "drawn.wav");
    EXPECT_GT(sound.size(), 44u + 872u * 533u * 4u) << "about 872 frames of stereo sound";
    EXPECT_TRUE(FileText(dir / "skipped.wav") == sound) << "the sound differs";

    EXPECT_EQ(Names(dir / "drawn"), kPictures);
    EXPECT_EQ(Names(dir / "skipped"), kPictures);
    for (const std::string& picture : kPictures) {
        const std::string drawn = FileText(dir / "drawn" / picture);
        EXPECT_FALSE(drawn.empty()) << picture;
        EXPECT_TRUE(FileText(dir / "skipped" / picture) == drawn) << picture << " differs";
    }
    // The listed pictures show the match, then the selector.
    EXPECT_NE(FileText(dir / "drawn" / "frame_000582.png"), FileText(dir / "drawn" / "frame_000872.png"));
    uint32_t width = 0, height = 0;
    const std::vector<uint8_t> match = ReadPngRgb((dir / "drawn" / "frame_000582.png").string(), &width, &height);
    ASSERT_EQ(match.size(), size_t(640) * 448 * 3);
    size_t lit = 0;
    for (const uint8_t c : match) lit += c > 48;
    EXPECT_GT(lit, 1000u) << "the wrestlers and the ring are seen";
    fs::remove_all(dir);
}

}  // namespace
