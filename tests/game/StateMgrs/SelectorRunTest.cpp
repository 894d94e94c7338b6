// End to end as the torvane program, on the repository's sample match (data/scripts/match.txt): the debug
// selector shows a list on every frame from its first list to its last answer. The list that follows an
// answer opens in the frame the answer is taken, so the screen is never left black between two lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/game/GamePawn/PawnTraceLines.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RunPictures.h"

namespace fs = std::filesystem;

namespace {

const std::string kSampleMatchScript = std::string(TORVANE_SOURCE_ROOT) + "/data/scripts/match.txt";

// The first list is up by frame 95; the answers run to the arena's at 338.
constexpr int kFirstListFrame = 95;

TEST(SelectorRun, EveryFrameBetweenTheAnswersShowsAList) {
    const fs::path dir = ScriptFolder("match.txt", Bytes(kSampleMatchScript));
    ASSERT_FALSE(dir.empty());
    const std::string command = TorvaneCommand() + " --trace-hud --frames 420 --input " + (dir / "match.txt").string();
    const ProgramRun traced = RunCommand(command);
    ASSERT_EQ(traced.status, 0) << traced.out;
    // The selector's exit fades in from black and the match's loading screen starts from black (4 frames
    // before it prints its start): the frames from the selector's list to there are the ones checked.
    const int loading = RetraceOf(traced.out, "LoadingScreen at ", "start ");
    ASSERT_GT(loading, 340) << traced.out;
    const int last = loading - 5;

    const fs::path shots = dir / "shots";
    fs::create_directory(shots);
    const ProgramRun shot = RunCommand(command + ScreenshotArgs(shots.string(), std::to_string(kFirstListFrame) + "-" +
                                                                              std::to_string(last)));
    ASSERT_EQ(shot.status, 0) << shot.out;
    EXPECT_TRUE(shot.out == traced.out) << "a run with pictures printed differently";
    int black = 0;
    for (int f = kFirstListFrame; f <= last; ++f) {
        const Picture p = ReadPicture(shots, f);
        ASSERT_FALSE(p.Empty()) << f;
        const int lit = p.CountIn(0, 0, int(p.width), int(p.height), [](const uint8_t* c) { return c[0] + c[1] + c[2] > 0; });
        if (lit == 0) {
            ADD_FAILURE() << "frame " << f << " is black";
            if (++black == 5) break;
        }
    }
    fs::remove_all(dir);
}

}  // namespace
