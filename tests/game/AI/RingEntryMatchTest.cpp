// Out of the ring and back in. A human wrestler at the ropes climbs through them onto the apron with
// ACTION and the stick pushed out, walks along the apron, drops to the floor with ACTION, climbs back
// onto the apron with ACTION and the stick toward the ring, and into the ring the same way (a torvane
// run: the states and where they leave him, in --trace-pawns). A computer wrestler put down on the floor
// beside the ring finds its way back in by the same climbs, and each says where he is (in the test
// process).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "game/AI/Src/GameAIController.h"
#include "game/GamePawn/EReactionState.h"
#include "tests/game/GamePawn/PadMatchFixture.h"
#include "tests/support/PawnTrace.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SelectorScript.h"

namespace {

// Heights of a wrestler's location standing on the mat or the apron, and on the floor beside the ring.
constexpr float kOnPlatform = 179.3f, kOnFloor = 79.3f;

// The human's play, by frame of the run (the selector's answers from frame 100, both wrestlers human; the
// match's first frame is some 512). Wrestler 1 walks to the ropes on the -X side (the stick's +x walks
// him to -X through the match camera) and stops short of them; he walks on into the strip along the
// ropes with ACTION (Z and B) pressed and climbs through; on the apron the stick walks him along it; ACTION
// alone drops him to the floor; ACTION with the stick toward the ring takes him back up onto the apron
// and then into the ring.
std::string OutAndBackScript() {
    std::ostringstream s;
    s << "1 remote 0 connect\n";
    SelectorSinglesAnswers(s, 100, false);
    auto press = [&](int frame) { s << frame << " remote 0 hold z b\n" << frame + 2 << " remote 0 hold\n"; };
    s << "532 remote 0 connect nunchuk\n600 remote 0 stick 1 0\n722 remote 0 stick 0 0\n800 remote 0 stick 1 0\n";
    press(806);
    s << "840 remote 0 stick 0 0\n900 remote 0 stick 0 1\n940 remote 0 stick 0 0\n";
    press(980);
    s << "1100 remote 0 stick -1 0\n";
    press(1106);
    s << "1120 remote 0 stick 0 0\n1200 remote 0 stick -1 0\n";
    press(1206);
    s << "1220 remote 0 stick 0 0\n";
    return s.str();
}

struct FStateLine {
    std::string State;
    float x = 0, y = 0, z = 0;
};

// Wrestler `slot`'s state changes: "Pawn <slot> at <frame>: state <name>, ..., location <x> <y> <z>".
std::vector<FStateLine> StatesOf(const std::string& out, int slot) {
    std::vector<FStateLine> lines;
    std::istringstream in(out);
    const std::string head = "Pawn " + std::to_string(slot) + " at ";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(head, 0) != 0) continue;
        const size_t state = line.find(": state "), comma = line.find(',', state), at = line.find("location ");
        if (state == std::string::npos || comma == std::string::npos || at == std::string::npos) continue;
        FStateLine l;
        l.State = line.substr(state + 8, comma - state - 8);
        std::istringstream loc(line.substr(at + 9));
        loc >> l.x >> l.y >> l.z;
        lines.push_back(l);
    }
    return lines;
}

TEST(RingEntryRun, AHumanClimbsOutThroughTheRopesDownToTheFloorAndBackInTheSameEveryRun) {
    char dir[] = "/tmp/torvane-ringentry-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string script = std::string(dir) + "/outandback.txt";
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(OutAndBackScript().c_str(), f);
    std::fclose(f);
    const std::string command = TorvaneCommand() + " --trace-pawns --frames 1320 --input " + script;
    const ProgramRun run = RunCommand(command);
    const ProgramRun again = kRepeatRuns ? RunCommand(command) : run;
    std::remove(script.c_str());
    rmdir(dir);
    ASSERT_EQ(run.status, 0) << run.out;

    const std::vector<FStateLine> states = StatesOf(run.out, 0);
    const std::vector<std::string> order = {"ClimbThroughRopesToApron", "ApronIdle", "ApronWalk", "ApronIdle",
                                            "ApronDropToFloor", "Idle", "Walk", "ClimbOntoApron", "ApronIdle",
                                            "ApronWalk", "ClimbIntoRing", "Idle"};
    size_t from = 0;
    while (from < states.size() && states[from].State != order[0]) ++from;
    ASSERT_LE(from + order.size(), states.size()) << run.out;
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(states[from + i].State, order[i]) << i;
    // He leaves from the strip along the ropes and stands on the apron, 400 out, at the mat's height.
    EXPECT_GT(states[from].x, -361.5f);
    EXPECT_LT(states[from].x, -304.5f);
    const FStateLine& apron = states[from + 1];
    EXPECT_NEAR(apron.x, -400.0f, 2.0f);
    EXPECT_NEAR(apron.y, kOnPlatform, 0.1f);
    // Walking the apron keeps him on it; dropping lands him on the floor beside it.
    EXPECT_NEAR(states[from + 3].x, -400.0f, 2.0f);
    EXPECT_GT(std::abs(states[from + 3].z - apron.z), 40.0f);
    const FStateLine& floor = states[from + 5];
    EXPECT_NEAR(floor.y, kOnFloor, 0.1f);
    EXPECT_LT(floor.x, -434.0f);
    // Up again, and back in: inside the ropes, on the mat.
    EXPECT_NEAR(states[from + 8].x, -400.0f, 2.0f);
    EXPECT_NEAR(states[from + 8].y, kOnPlatform, 0.1f);
    const FStateLine& in = states[from + 11];
    EXPECT_GT(in.x, -304.5f);
    EXPECT_NEAR(in.y, kOnPlatform, 0.1f);
    EXPECT_EQ(again.out, run.out);
}

// ---- a computer wrestler put down on the floor ----

class RingEntryMatch : public PadMatchTest {};

TEST_F(RingEntryMatch, AComputerWrestlerOnTheFloorClimbsBackIntoTheRingSayingWhereHeIs) {
    g_GameSettings.m_Current.playerIsAI[1] = 1;
    constexpr int kPlaced = 5, kWithin = 1200;
    std::vector<std::string> seen;
    int inside = -1;
    bool apronSaid = false, outSaid = false;
    RunMatch(kPlaced + kWithin + 60, [&](int frame, ControllerHostRemote&) {
        AGamePawn* Pawn = g_Pawns[1];
        ASSERT_NE(Pawn, nullptr);
        // Out on the floor off the +X side, beyond the apron.
        if (frame == kPlaced) PutDown(Pawn, FVector(650.0f, kOnFloor, 120.0f));
        if (frame <= kPlaced || inside >= 0) return;
        const std::string state = StateOf(Pawn);
        if (seen.empty() || seen.back() != state) seen.push_back(state);
        if (state == "Idle" || state == "Walk") outSaid = outSaid || (Pawn->Location.y < 100.0f && Pawn->IsPawnOutOfRing());
        if (state == "ApronIdle")
            apronSaid = apronSaid || (Pawn->bOnApron && !Pawn->IsPawnOutOfRing() &&
                                      Pawn->GetCurrentReactionSet() == EReact_IDLE_ON_APRON);
        if (state == "Idle" && Pawn->Location.y > 170.0f && !Pawn->IsPawnOutOfRing() &&
            std::abs(Pawn->Location.x) < 365.0f)
            inside = frame - kPlaced;
    });
    ASSERT_GE(inside, 0) << "not back in the ring within " << kWithin << " frames: " << testing::PrintToString(seen);
    EXPECT_LE(inside, kWithin);
    EXPECT_TRUE(outSaid);
    EXPECT_TRUE(apronSaid);
    EXPECT_TRUE(InOrder(seen, {"ClimbOntoApron", "ApronIdle", "ClimbIntoRing", "Idle"})) << testing::PrintToString(seen);
}

TEST_F(RingEntryMatch, AComputerWrestlerFollowsATargetWhoStaysOutside) {
    g_GameSettings.m_Current.playerIsAI[1] = 1;
    constexpr int kPlaced = 5, kWithin = 1200;
    std::vector<std::string> seen;
    int outside = -1;
    RunMatch(kPlaced + kWithin + 60, [&](int frame, ControllerHostRemote&) {
        AGamePawn* Human = g_Pawns[0];
        AGamePawn* Pawn = g_Pawns[1];
        ASSERT_NE(Pawn, nullptr);
        // The human stands still on the floor off the -X side.
        if (frame == kPlaced) PutDown(Human, FVector(-600.0f, kOnFloor, 0.0f));
        if (frame <= kPlaced || outside >= 0) return;
        const std::string state = StateOf(Pawn);
        if (seen.empty() || seen.back() != state) seen.push_back(state);
        if (Pawn->Location.y < 100.0f && Pawn->IsPawnOutOfRing()) outside = frame - kPlaced;
    });
    ASSERT_GE(outside, 0) << "not out after him within " << kWithin << " frames: " << testing::PrintToString(seen);
    EXPECT_TRUE(InOrder(seen, {"ClimbThroughRopesToApron", "ApronIdle", "ApronDropToFloor"}))
        << testing::PrintToString(seen);
}

}  // namespace
