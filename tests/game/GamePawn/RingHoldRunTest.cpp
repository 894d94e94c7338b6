// The ring holds, as the torvane program plays it: in the selector's standard match (both wrestlers human)
// and its steel-cage match, wrestler 1's stick is held 1,200 frames toward the ropes (toward +X, then into
// the corner at +X +Z) or toward the cage's near wall. Every place --trace-pawns gives him is inside the
// ropes, and he has come up against them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "tests/game/GamePawn/PawnTraceLines.h"
#include "tests/support/ProgramRun.h"

namespace {

constexpr int kSteelCageRow = 2;  // "Steel Cage" in the selector's match list
constexpr int kHoldFrom = 700, kHoldFrames = 1200;
// The ropes' faces stand 3.85 m out; a wrestler's sphere is 37.5 units across the middle.
constexpr float kRunRopeHold = 385.0f - 37.5f + 0.01f;

// The selector's answers, then wrestler 1's stick held along the floor directions `ways` (each for
// kHoldFrames frames, through the match camera's view) and let go.
std::string HoldScript(int matchRow, std::initializer_list<std::pair<float, float>> ways) {
    std::ostringstream s;
    s << "1 remote 0 connect\n";
    SelectorSinglesAnswers(s, 100, false, false, matchRow);
    s << kHoldFrom - 50 << " remote 0 connect nunchuk\n";
    int at = kHoldFrom;
    for (const auto& way : ways) {
        const FViewStick Stick = StickThroughMatchView(way.first, way.second, 1.0f);
        s << at << " remote 0 stick " << Stick.x << " " << Stick.y << "\n";
        at += kHoldFrames;
    }
    s << at << " remote 0 stick 0 0\n";
    return s.str();
}

struct Places {
    int Lines = 0;
    float Farthest = 0.0f;  // the largest |x| or |z| of wrestler 1's places
    float LastX = 0.0f, LastZ = 0.0f;
};

Places PlacesOfWrestlerOne(const std::string& out) {
    Places P;
    for (const std::string& line : PawnTraceLines(out)) {
        if (line.rfind("Pawn 0 at ", 0) != 0) continue;
        const size_t at = line.find("location ");
        float x = 0.0f, y = 0.0f, z = 0.0f;
        if (at == std::string::npos || std::sscanf(line.c_str() + at, "location %f %f %f", &x, &y, &z) != 3) continue;
        ++P.Lines;
        P.Farthest = std::max({P.Farthest, std::fabs(x), std::fabs(z)});
        P.LastX = x;
        P.LastZ = z;
    }
    return P;
}

ProgramRun RunHold(const std::string& script, int frames) {
    return RunWithInputScript(TorvaneCommand() + " --trace-pawns --frames " + std::to_string(frames), script);
}

TEST(RingHoldRun, TheStickHeldTowardTheRopesAndIntoACornerLeavesTheWrestlerInside) {
    SKIP_MATCH_RUN_CHECKED_IN_PROCESS();
    const int Frames = kHoldFrom + 2 * kHoldFrames + 40;
    const ProgramRun Run = RunHold(HoldScript(0, {{1.0f, 0.0f}, {1.0f, 1.0f}}), Frames);
    ASSERT_EQ(Run.status, 0) << Run.out;
    const Places P = PlacesOfWrestlerOne(Run.out);
    ASSERT_GE(P.Lines, 3) << Run.out;
    EXPECT_LE(P.Farthest, kRunRopeHold) << Run.out;
    // Let go in the corner, where the post keeps him a little farther off than the ropes do.
    EXPECT_GT(P.LastX, kRunRopeHold - 50.0f) << Run.out;
    EXPECT_GT(P.LastZ, kRunRopeHold - 50.0f) << Run.out;
}

TEST(RingHoldRun, TheStickHeldTowardTheCagesNearWallLeavesTheWrestlerInside) {
    SKIP_MATCH_RUN_CHECKED_IN_PROCESS();
    const ProgramRun Run = RunHold(HoldScript(kSteelCageRow, {{0.0f, -1.0f}}), kHoldFrom + kHoldFrames + 40);
    ASSERT_EQ(Run.status, 0) << Run.out;
    EXPECT_NE(Run.out.find("Wad Load: STLCAGE"), std::string::npos) << Run.out;
    const Places P = PlacesOfWrestlerOne(Run.out);
    ASSERT_GE(P.Lines, 2) << Run.out;
    EXPECT_LE(P.Farthest, kRunRopeHold) << Run.out;
    EXPECT_LT(P.LastZ, -(kRunRopeHold - 15.0f)) << Run.out;
}

}  // namespace
