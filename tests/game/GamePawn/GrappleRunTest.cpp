// End to end, per style set: a human wrestler of each of the two sample bodies (wrestler 5 on body A,
// wrestler 6 on body B) grapples wrestler 2, whose controller nobody touches, in a torvane run. He
// walks up to him and presses GRAB (B of the classic controller) standing: the two lock up; mashing
// PUNCH (Y) wins the duel and he slams him. Once wrestler 2 is up again he walks up, grabs him again and presses
// nothing: the duel runs out and he throws him. --trace-pawns names both wrestlers' states in order, the
// view stays with the match camera (neither move has a shot), and --trace-audio plays the moves'
// sounds: the slam's and the throw's landings, the grunts of the lift and of the fall, all from banks
// the match has loaded.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/PawnTrace.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SelectorScript.h"

namespace {

constexpr int kMatch = 500 + kLoadingScreenFrames;

// The selector's answers (the first wrestler `firstRows` rows down the list, both human, the second on a
// controller nobody touches), then the match's input.
std::string Script(int firstRows) {
    std::ostringstream selector, match;
    selector << "1 remote 0 connect\n";
    SelectorSinglesAnswers(selector, 100, false, false, 0, firstRows);
    const int M = kMatch;
    auto line = [&](int at, const std::string& what) { match << at << " " << what << "\n"; };
    line(M - 20, "remote 0 connect classic");
    line(M, "remote 0 lstick 0.5 0");  // up to wrestler 2
    line(M + 22, "remote 0 lstick 0 0");
    line(M + 40, "remote 0 classic b");  // the grab, standing
    line(M + 44, "remote 0 classic");
    for (int at = M + 60; at < M + 240; at += 6) {  // mashing Y (PUNCH): the slam
        line(at, "remote 0 classic y");
        line(at + 3, "remote 0 classic");
    }
    line(M + 700, "remote 0 lstick 0.5 0");  // up to him again once he stands
    line(M + 710, "remote 0 lstick 0 0");
    line(M + 760, "remote 0 classic b");  // grabbed again, and nothing pressed: the throw
    line(M + 764, "remote 0 classic");
    return MergeInputScripts(selector.str(), match.str());
}

class GrappleRun : public testing::TestWithParam<int> {};

TEST_P(GrappleRun, TheSlamAndTheThrowShowInTheTraceInOrderWithTheirSounds) {
    const std::string command =
        TorvaneCommand() + " --trace-pawns --trace-camera --trace-audio --frames " + std::to_string(kMatch + 1200);
    const ProgramRun run = RunWithInputScript(command, Script(GetParam()));
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> mine = PawnStates(run.out, 0), his = PawnStates(run.out, 1);
    EXPECT_TRUE(InOrder(mine, {"NeutralLockupMasterIdle", "GrappleSlam", "Idle", "NeutralLockupMasterIdle",
                               "GrappleThrow", "Idle"}))
        << testing::PrintToString(mine);
    EXPECT_TRUE(InOrder(his, {"NeutralLockupSlaveIdle", "GrappleSlamVictim", "GrappleLanded", "Grounded", "GetUp",
                              "NeutralLockupSlaveIdle", "GrappleThrowVictim", "GrappleLanded", "Grounded"}))
        << testing::PrintToString(his);
    EXPECT_NE(run.out.find("Camera at "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(": shot "), std::string::npos) << run.out;
    // The slam's landing (the ground table's medium slam), the throw's (the regular slam), the held
    // one's grunts in the hold, at the slam's impact and at the throw's.
    for (const char* sound : {"sfx group 8 kind 12 ", "sfx group 7 kind 12 ", "sfx group 3 kind 13 ",
                              "sfx group 5 kind 13 ", "sfx group 2 kind 13 "})
        EXPECT_NE(run.out.find(sound), std::string::npos) << sound;
    // Every one of them from a bank the match has loaded.
    EXPECT_EQ(run.out.find("Sfx bank not loaded"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(StyleSets, GrappleRun, testing::Values(4, 5), [](const testing::TestParamInfo<int>& info) {
    return info.param == 4 ? std::string("BodyA") : std::string("BodyB");
});

}  // namespace
