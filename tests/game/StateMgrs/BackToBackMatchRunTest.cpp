// End to end: one torvane process plays twelve singles matches in a row from the debug selector, both
// wrestlers the computer's. The first eleven are given to wrestler 1 by the development shortcut once the
// wrestlers have fought a while, their boards confirmed and left for the selector; the twelfth is fought
// to its end. Every match's wrestlers walk and strike or grapple, the last one is won by a wrestler of its
// own and its boards come up: what a match leaves behind (its tasks among them) never keeps a later one from
// starting its wrestlers. The task list never runs out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/RunPictures.h"
#include "tests/support/SelectorScript.h"

namespace {

namespace fs = std::filesystem;

// The matches start kMatchEvery frames apart from frame 100: one short match's answers, fight, shortcut,
// boards and way back to the selector.
constexpr int kMatches = 12;
constexpr int kMatchEvery = 1000;
constexpr int kLastStart = 100 + (kMatches - 1) * kMatchEvery;
// The last match is decided within this many frames of its answers.
constexpr int kLastDecidedWithin = 5000;

// The lines of `out` starting with `head`, from `from` up to `to`.
std::vector<std::string> LinesOf(const std::string& out, const std::string& head, size_t from, size_t to) {
    std::vector<std::string> lines;
    std::istringstream in(out.substr(from, to - from));
    for (std::string line; std::getline(in, line);)
        if (line.rfind(head, 0) == 0) lines.push_back(line);
    return lines;
}

// The script: remote 0 answers the selector for each match, both wrestlers on "AI On"; the first
// kMatches - 1 matches are given to wrestler 1 by the shortcut some 230 frames into their fight and left
// for the selector; the last is answered and left to its wrestlers.
std::string BackToBackScript() {
    std::ostringstream s;
    s << SelectorMatchScript({100, 1100, 2100, 3100, 4100, 5100, 6100, 7100, 8100, 9100, 10100}, true, true);
    SelectorSinglesAnswers(s, kLastStart, true, true);
    return s.str();
}

// The first retrace at or after `from` at which a wrestler's state line holds `rest`, or -1.
int PawnRetraceOf(const std::string& out, const std::string& rest, size_t from) {
    int first = -1;
    for (const char* head : {"Pawn 0 at ", "Pawn 1 at "}) {
        const int at = RetraceOf(out, head, rest, from);
        if (at >= 0 && (first < 0 || at < first)) first = at;
    }
    return first;
}

TEST(BackToBackMatchRun, TwelveMatchesInOneProcessAllMoveAndTheLastEndsByItself) {
    if (!kRepeatRuns) GTEST_SKIP() << "twelve matches in a row are played in the normal build";
    char pattern[] = "/tmp/torvane-backtoback-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    std::ofstream(dir / "matches.txt") << BackToBackScript();
    const ProgramRun run = RunCommand(TorvaneCommand() + " --trace-pawns --trace-hud --frames " +
                                      std::to_string(kLastStart + kLastDecidedWithin) + " --input " +
                                      (dir / "matches.txt").string());
    fs::remove_all(dir);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string& out = run.out;
    EXPECT_EQ(out.find("RAN OUT OF THREADS"), std::string::npos);

    std::vector<size_t> level;
    for (size_t at = out.find("LevelFlow: type "); at != std::string::npos; at = out.find("LevelFlow: type ", at + 1))
        level.push_back(at);
    ASSERT_EQ(int(level.size()), kMatches) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    for (int m = 0; m < kMatches; ++m) {
        SCOPED_TRACE("match " + std::to_string(m + 1));
        const size_t to = m + 1 < kMatches ? level[m + 1] : out.size();
        // Both wrestlers walk up and strike (or lock the other up in a grapple): neither stands where the
        // match put him.
        for (const char* pawn : {"Pawn 0 at ", "Pawn 1 at "}) {
            const std::vector<std::string> lines = LinesOf(out, pawn, level[m], to);
            bool walked = false, struck = false;
            for (const std::string& line : lines) {
                walked = walked || line.find(": state Walk,") != std::string::npos;
                struck = struck || line.find(": state Punch,") != std::string::npos ||
                         line.find(": state Kick,") != std::string::npos ||
                         line.find(": state NeutralLockupMasterIdle,") != std::string::npos;
            }
            EXPECT_TRUE(walked && struck) << pawn << "\n" << testing::PrintToString(lines);
        }
    }
    // The last match: a wrestler wins and waits, and the boards come up after.
    const int won = PawnRetraceOf(out, "state VictoryWait", level.back());
    EXPECT_GT(won, kLastStart) << out.substr(level.back());
    EXPECT_GT(RetraceOf(out, "HUD at ", "stats boards 2 shown", level.back()), won) << out.substr(level.back());
}

}  // namespace
