// End to end: a lone human against the computer in the main menu's standard exhibition match, played by
// tools/fairness-sweep.sh (the difficulty set in the gameplay options of the same run). Seed 0 of each
// pattern at each difficulty: a human who never moves loses, one who only punches never wins (on medium
// seed 0 leaves the match undecided), one who walks up, kicks and pins again and again wins on easy,
// loses seed 0 on medium (he wins four of ten there) and never wins on hard. The finisher pressed over and over (KICK with the stick toward the opponent) wins
// nothing in a minute: the meter is empty.
// One sweep script played twice prints the same and sounds the same.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

std::string Sweep(const std::string& args) {
    return "bash " + std::string(TORVANE_SOURCE_ROOT) + "/tools/fairness-sweep.sh --torvane " + TORVANE_BIN +
           " --jobs 1 " + args;
}

// The outcome word of the sweep's line for one run ("<difficulty> <pattern> <seed> <outcome> <frames>").
std::string Outcome(const std::string& out, const std::string& difficulty, const std::string& pattern) {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string d, p, seed, outcome;
        if (words >> d >> p >> seed >> outcome && d == difficulty && p == pattern && seed == "0") return outcome;
    }
    return "";
}

struct FSeedZero {
    const char* Difficulty;
    const char* Pattern;
    bool Is;              // seed 0 comes to Outcome (true) or to anything else (false)
    const char* Outcome;  // "human-won", "computer-won" or "undecided"
};

std::ostream& operator<<(std::ostream& os, const FSeedZero& c) { return os << c.Difficulty << " " << c.Pattern; }

class FairnessSeedZero : public testing::TestWithParam<FSeedZero> {};

TEST_P(FairnessSeedZero, EndsAsTheSweepTableSays) {
    if (!kRepeatRuns) GTEST_SKIP() << "whole matches of the sweep are played in the normal build";
    const FSeedZero& c = GetParam();
    const ProgramRun run =
        RunCommand(Sweep(std::string("--seeds 1 --patterns ") + c.Pattern + " --difficulties " + c.Difficulty));
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string outcome = Outcome(run.out, c.Difficulty, c.Pattern);
    ASSERT_NE(outcome, "") << run.out;
    if (c.Is)
        EXPECT_EQ(outcome, c.Outcome) << run.out;
    else
        EXPECT_NE(outcome, c.Outcome) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    MainMenuStandard, FairnessSeedZero,
    testing::Values(FSeedZero{"easy", "idle", true, "computer-won"}, FSeedZero{"medium", "idle", true, "computer-won"},
                    FSeedZero{"hard", "idle", true, "computer-won"}, FSeedZero{"easy", "punch", false, "human-won"},
                    FSeedZero{"medium", "punch", true, "undecided"}, FSeedZero{"hard", "punch", false, "human-won"},
                    FSeedZero{"easy", "wkp", true, "human-won"}, FSeedZero{"medium", "wkp", true, "computer-won"},
                    FSeedZero{"hard", "wkp", false, "human-won"}),
    [](const testing::TestParamInfo<FSeedZero>& info) {
        return std::string(info.param.Difficulty) + "_" + info.param.Pattern;
    });

TEST(FairnessSweep, TheFinisherPressedOverAndOverWinsNothingInAMinute) {
    if (!kRepeatRuns) GTEST_SKIP() << "whole matches of the sweep are played in the normal build";
    const ProgramRun run = RunCommand(Sweep("--seeds 1 --frames 3600 --patterns finisher --difficulties medium"));
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string outcome = Outcome(run.out, "medium", "finisher");
    ASSERT_NE(outcome, "") << run.out;
    EXPECT_NE(outcome, "human-won") << run.out;
}

TEST(FairnessSweep, OneScriptPlayedTwicePrintsAndSoundsTheSame) {
    SKIP_UNLESS_RUNS_REPEAT();
    char pattern[] = "/tmp/torvane-fairness-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const ProgramRun script = RunCommand(Sweep("--frames 1500 --script medium wkp 3"));
    ASSERT_EQ(script.status, 0) << script.out;
    const size_t end = script.out.rfind("# frames ");
    ASSERT_NE(end, std::string::npos) << script.out;
    const int frames = std::stoi(script.out.substr(end + 9));
    std::ofstream(dir / "script.txt") << script.out;
    ProgramRun runs[2];
    std::string sounds[2];
    for (int i = 0; i < 2; ++i) {
        const fs::path wav = dir / ("run" + std::to_string(i) + ".wav");
        runs[i] = RunCommand(TorvaneCommand() + " --trace-pawns --trace-flows --trace-audio --frames " +
                             std::to_string(frames) + " --audio-out " + wav.string() + " --input " +
                             (dir / "script.txt").string());
        std::ifstream in(wav, std::ios::binary);
        sounds[i].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::remove_all(dir);
    ASSERT_EQ(runs[0].status, 0) << runs[0].out;
    ASSERT_EQ(runs[1].status, 0) << runs[1].out;
    // The match was played: the human's kicks and the computer's blows are in the trace.
    EXPECT_NE(runs[0].out.find("Pawn 0 at "), std::string::npos);
    EXPECT_NE(runs[0].out.find(": state Kick,"), std::string::npos);
    EXPECT_EQ(runs[0].out, runs[1].out);
    ASSERT_GT(sounds[0].size(), 44u);
    EXPECT_TRUE(sounds[0] == sounds[1]) << sounds[0].size() << " and " << sounds[1].size() << " bytes";
}

}  // namespace
