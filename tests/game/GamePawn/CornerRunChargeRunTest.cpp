// End to end, per style set: a human wrestler of each of the two sample bodies (wrestler 5, the brawler
// on body A, and wrestler 6, the grappler on body B) plays the corner, running and charged moves in a
// torvane run, and --trace-pawns names every state they pass through, in order: the charged strike (the
// held L of the classic controller, let go) and the charged grab (B held beside the opponent, let go);
// the walk into a corner, ACTION up the turnbuckle, five seconds perched until he climbs down by himself,
// up again and PUNCH for the dive; the run (ZR held, the stick pushed) with PUNCH for the running strike, and the run into
// the ropes that throws him back off them. No state of these has a special-move shot.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/PawnTrace.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SelectorScript.h"

namespace {

// The match starts at about this frame of the run; the moves come at fixed frames after it.
constexpr int kChargeMatch = 500 + kLoadingScreenFrames;

// The selector's answers with the first wrestler `firstRows` rows down the list; both wrestlers human, the
// second on a controller nobody touches. Then the match's lines (put in frame order when merged).
std::string Script(int firstRows) {
    std::ostringstream selector, match;
    selector << "1 remote 0 connect\n";
    SelectorSinglesAnswers(selector, 100, false, false, 0, firstRows);
    const int M = kChargeMatch;
    auto line = [&](int at, const std::string& what) { match << at << " " << what << "\n"; };
    auto classic = [&](int at, const char* buttons, int frames) {
        line(at, std::string("remote 0 classic ") + buttons);
        line(at + frames, "remote 0 classic");
    };
    auto stick = [&](int at, const char* xy, int frames) {
        line(at, std::string("remote 0 lstick ") + xy);
        line(at + frames, "remote 0 lstick 0 0");
    };
    line(M - 20, "remote 0 connect classic");
    stick(M, "0.5 0", 22);         // up to wrestler 2
    classic(M + 40, "l", 40);      // the charged strike floors him
    stick(M + 540, "0.5 0", 30);   // up to him again once he stands, B held on the way: the charged grab
    classic(M + 560, "b", 40);
    stick(M + 700, "0.3 -0.55", 60);  // into the corner at (-X, -Z)
    classic(M + 780, "a", 4);      // up the turnbuckle; down by himself five seconds later
    classic(M + 1220, "a", 4);     // up again
    classic(M + 1320, "y", 4);     // the dive
    line(M + 1420, "remote 0 classic zr");  // running at him
    stick(M + 1420, "-0.1 0.5", 20);
    classic(M + 1435, "zr y", 3);  // the running strike
    line(M + 1500, "remote 0 classic zr");  // into the ropes
    line(M + 1600, "remote 0 classic");
    stick(M + 1500, "-0.18 0.5", 20);
    return MergeInputScripts(selector.str(), match.str());
}

class CornerRunChargeRun : public testing::TestWithParam<int> {};

TEST_P(CornerRunChargeRun, EveryNewStateShowsInTheTraceInItsOrderAndNoShotPlays) {
    const std::string command = TorvaneCommand() + " --trace-pawns --trace-camera --frames " + std::to_string(kChargeMatch + 1720);
    const ProgramRun run = RunWithInputScript(command, Script(GetParam()));
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> seen = PawnStates(run.out, 0);
    const std::vector<std::string> order = {"ChargeStrike", "ChargedStrike", "Idle",        "ChargeGrab", "ChargedGrab",
                                            "Idle",         "TBClimb",       "TBIdle",      "TBClimbDown", "Idle",
                                            "TBClimb",      "TBIdle",        "TBDive",      "Idle",        "Run",
                                            "RunStrike",    "Idle",          "Run",         "RopeRebound", "Run",
                                            "Idle"};
    EXPECT_TRUE(InOrder(seen, order)) << testing::PrintToString(seen);
    // The charged strike lands: wrestler 2 goes down (where the other blows land is the in-process tests'
    // business).
    const std::vector<std::string> lines = PawnTraceLines(run.out);
    const size_t strike = FindPawnLine(lines, 0, "Pawn 0 at ", "state ChargedStrike,");
    EXPECT_LT(FindPawnLine(lines, strike, "Pawn 1 at ", "state KnockedDown,"), lines.size()) << run.out;
    // The view stays with the match camera: none of these moves plays a shot.
    EXPECT_NE(run.out.find("Camera at "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(": shot "), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(StyleSets, CornerRunChargeRun, testing::Values(4, 5),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == 4 ? std::string("BodyA") : std::string("BodyB");
                         });

}  // namespace
