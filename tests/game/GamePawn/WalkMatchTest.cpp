// End to end: in a singles match of two human wrestlers, the first one's nunchuk stick walks him
// toward the other; he stays on the ring's floor and closes the distance at walking speed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/game/GamePawn/PawnTraceLines.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SelectorScript.h"

namespace {

// A wrestler's line of the pawn trace: the retrace and where he stands.
struct TracedAt {
    unsigned Retrace = 0;
    float X = 0.0f, Y = 0.0f, Z = 0.0f;
};

// The first trace line of wrestler `slot` entering `state`.
bool FindTrace(const std::string& out, int slot, const std::string& state, TracedAt* at) {
    std::istringstream in(out);
    const std::string head = "Pawn " + std::to_string(slot) + " at ";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(head, 0) != 0 || line.find(": state " + state + ",") == std::string::npos) continue;
        const size_t where = line.find("location ");
        if (where == std::string::npos) return false;
        at->Retrace = unsigned(std::stoul(line.substr(head.size())));
        return std::sscanf(line.c_str() + where, "location %f %f %f", &at->X, &at->Y, &at->Z) == 3;
    }
    return false;
}

float DistanceApart(const TracedAt& a, const TracedAt& b) { return std::hypot(a.X - b.X, a.Z - b.Z); }

// Both wrestlers human; once the match runs the first remote carries a nunchuk whose stick points,
// through the match camera's view, from wrestler 1 toward wrestler 2 for twelve frames.
std::string WalkScript() {
    std::ostringstream s;
    s << "1 remote 0 connect\n";
    SelectorSinglesAnswers(s, 100, false);
    const int match = kLoadingScreenFrames;
    s << 400 + match << " remote 0 connect nunchuk\n"
      << 500 + match << " remote 0 stick " << SinglesWalkStick() << "\n"
      << 512 + match << " remote 0 stick 0 0\n";
    return s.str();
}

TEST(WalkMatch, TheStickWalksTheWrestlerAlongTheFloorTowardHisOpponentAtWalkingSpeed) {
    char pattern[] = "/tmp/torvane-walk-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    std::ofstream(dir / "walk.txt") << WalkScript();
    const ProgramRun run =
        RunCommand(TorvaneCommand() + " --trace-pawns --frames " + std::to_string(560 + kLoadingScreenFrames) + " --input " + (dir / "walk.txt").string());
    std::filesystem::remove_all(dir);
    ASSERT_EQ(run.status, 0) << run.out;
    TracedAt Start, Other, Walking, Stopped;
    ASSERT_TRUE(FindTrace(run.out, 0, "Idle", &Start)) << run.out;
    ASSERT_TRUE(FindTrace(run.out, 1, "Idle", &Other)) << run.out;
    ASSERT_TRUE(FindTrace(run.out, 0, "Walk", &Walking)) << run.out;
    const size_t WalkAt = run.out.find("state Walk");
    ASSERT_TRUE(FindTrace(run.out.substr(WalkAt), 0, "Idle", &Stopped)) << run.out;
    // The wrestlers start about 180 apart, on the ring's floor.
    EXPECT_NEAR(DistanceApart(Start, Other), 180.0f, 5.0f);
    for (const TracedAt& At : {Walking, Stopped}) EXPECT_NEAR(At.Y, Start.Y, 0.01f) << At.Retrace;
    // He moves on every frame from the one that starts the walk to the one before he stands again.
    const unsigned Frames = Stopped.Retrace - Walking.Retrace;
    ASSERT_GE(Frames, 10u);
    const float PerFrame = DistanceApart(Start, Stopped) / float(Frames);
    // At least the walking speed of the stick (4.2 a frame), at most that and the walk animation's
    // own stride.
    EXPECT_GE(PerFrame, 4.2f);
    EXPECT_LE(PerFrame, 7.0f);
    EXPECT_NEAR(DistanceApart(Stopped, Other), DistanceApart(Start, Other) - PerFrame * float(Frames), 3.0f);
}

}  // namespace
