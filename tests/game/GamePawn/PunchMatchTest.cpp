// End to end: the punch of the pad in a running singles match. In the test process, a press of PUNCH
// on the first remote takes wrestler 1 into "Punch", whose script opens the right hand's hit volume for
// its window and stands him again at its end; wrestler 2, out of reach where the match placed him, is
// left as he was, and once wrestler 1 has walked up to him the punch lands. As a torvane process, a
// match with those punches plays the same way every run.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/GamePawn/GamePawnCollision.h"
#include "game/GamePawn/GamePawnStatTracker.h"
#include "tests/game/GamePawn/PadMatchFixture.h"
#include "tests/game/GamePawn/PawnTraceLines.h"
#include "tests/support/PawnTrace.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SelectorScript.h"

namespace {

namespace fs = std::filesystem;

// How near wrestler 1 walks before he punches (apart on the floor, centre to centre).
constexpr float kPunchWalkUpTo = 76.0f;

TEST_F(PadMatchTest, APunchFromThePadOpensTheRightHandForItsWindowAndStandsAgain) {
    const long Row = PawnGetCollisionIndex(FName("RightHand"));
    ASSERT_GE(Row, 0);
    const uint32_t RightHand = PawnCollisionTable[Row].groupId;
    std::vector<std::string> States;  // wrestler 1's states, in the order entered
    std::vector<int> Open;            // the frames of the punch with the right hand's volume open
    int PunchStart = -1;
    int Health = -1, HealthTotal = -1, Stun = -1, Taken = -1;
    RunMatch(200, [&](int Frame, ControllerHostRemote& Remote) {
        if (Frame == 30) Remote.buttons = WPAD_BUTTON_A;
        if (Frame == 34) Remote.buttons = 0;
        AGamePawn* Puncher = g_Pawns[0];
        AGamePawn* Other = g_Pawns[1];
        ASSERT_NE(Puncher, nullptr);
        ASSERT_NE(Other, nullptr);
        const std::string Now = StateOf(Puncher);
        if (States.empty() || States.back() != Now) {
            States.push_back(Now);
            if (Now == "Punch") PunchStart = Frame;
        }
        if (Puncher->ActiveCollisionVolumeMask & RightHand) Open.push_back(Frame - PunchStart);
        Health = Other->GetHealth(0);
        HealthTotal = Other->GetHealthTotal(0);
        Stun = Other->CurrentStunDamage;
        Taken = Other->StatTracker ? Other->StatTracker->m_nRegularHitsTaken : -1;
    });
    EXPECT_EQ(States, (std::vector<std::string>{"Idle", "Punch", "Idle"}));
    // The press counts after the human's few frames of delay.
    EXPECT_GT(PunchStart, 30);
    EXPECT_LT(PunchStart, 40);
    // One stretch of the script's frames 8 to 16, counted from the start of its time line.
    ASSERT_FALSE(Open.empty());
    EXPECT_EQ(Open.back() - Open.front() + 1, int(Open.size()));
    EXPECT_EQ(Open.size(), 8u);
    EXPECT_GE(Open.front(), 8);
    EXPECT_EQ(Health, HealthTotal);
    EXPECT_EQ(Stun, 0);
    EXPECT_EQ(Taken, 0);
}

// Walks wrestler 1 up to wrestler 2 with the nunchuk stick and punches him: the punch lands once.
// The punch's own script starts its damage buff (1.5) before the right hand opens, so the first hit
// already counts 12 x 1.5.
TEST_F(PadMatchTest, AWalkUpToTheOpponentAndAPunchLandsOnceWithItsDamageStunMomentumAndMeters) {
    struct FSeen {
        int Frame;
        std::string Puncher, Victim;
        float Apart;
        int Health, Stun, Momentum;
        float Energy, Finisher;
        int Hits, Taken;
        bool HandOpen;
    };
    const long Row = PawnGetCollisionIndex(FName("RightHand"));
    ASSERT_GE(Row, 0);
    const uint32_t RightHand = PawnCollisionTable[Row].groupId;
    std::vector<FSeen> Seen;
    int HealthTotal = -1;
    FWalkUp Walk;
    Walk.Reach = kPunchWalkUpTo;
    RunMatch(160, [&](int Frame, ControllerHostRemote& Remote) {
        AGamePawn* Puncher = g_Pawns[0];
        AGamePawn* Other = g_Pawns[1];
        ASSERT_NE(Puncher, nullptr);
        ASSERT_NE(Other, nullptr);
        ASSERT_NE(Puncher->StatTracker, nullptr);
        ASSERT_NE(Other->StatTracker, nullptr);
        const float Apart = ApartOnFloor(Puncher, Other);
        Walk.Step(Frame, Remote);
        const int StopAt = Walk.StopAt;
        if (StopAt >= 0 && Frame == StopAt + 20) Remote.buttons = WPAD_BUTTON_A;
        if (StopAt >= 0 && Frame == StopAt + 24) Remote.buttons = 0;
        HealthTotal = Other->GetHealthTotal(0);
        Seen.push_back({Frame, StateOf(Puncher), StateOf(Other), Apart, Other->GetHealth(0), Other->CurrentStunDamage,
                        Puncher->GetCurrentMomentum(), Puncher->StatTracker->GetEnergyLevel(),
                        Puncher->StatTracker->GetFinisherLevel(), Puncher->StatTracker->m_nRegularHits,
                        Other->StatTracker->m_nRegularHitsTaken, (Puncher->ActiveCollisionVolumeMask & RightHand) != 0});
    });
    std::ostringstream Log;
    for (const FSeen& F : Seen)
        Log << F.Frame << " " << F.Puncher << "/" << F.Victim << " apart " << F.Apart << " health " << F.Health
            << " stun " << F.Stun << " mom " << F.Momentum << " en " << F.Energy << " fin " << F.Finisher << " hits "
            << F.Hits << "/" << F.Taken << (F.HandOpen ? " open" : "") << "\n";
    const int StopAt = Walk.StopAt;
    ASSERT_GE(StopAt, 0) << "wrestler 1 never came near wrestler 2\n" << Log.str();
    ASSERT_EQ(Seen.size(), 160u);
    auto FirstIn = [&](const std::string& State, bool Victim) {
        for (const FSeen& F : Seen)
            if ((Victim ? F.Victim : F.Puncher) == State) return F.Frame;
        return -1;
    };
    const int Punch = FirstIn("Punch", false);
    ASSERT_GT(Punch, StopAt) << Log.str();
    const int React = FirstIn("HitReact", true);
    ASSERT_GT(React, Punch) << Log.str();
    // Once the punch has landed, and to the end of the run: one hit's worth, however often the open
    // hand touched him afterwards. The punch is a regular attack: both trackers count it once.
    EXPECT_TRUE(Seen[React + 1].HandOpen) << "the hand closed at the first contact\n" << Log.str();
    for (int F = React + 1; F < int(Seen.size()); ++F) {
        const FSeen& At = Seen[F];
        ASSERT_EQ(At.Health, HealthTotal - 18) << "frame " << F << "\n" << Log.str();
        ASSERT_EQ(At.Stun, 5) << "frame " << F;
        ASSERT_EQ(At.Momentum, 24) << "frame " << F;
        ASSERT_FLOAT_EQ(At.Energy, 20.0f) << "frame " << F;
        ASSERT_NEAR(At.Finisher, 10.8f, 1e-4f) << "frame " << F;
        ASSERT_EQ(At.Hits, 1) << "frame " << F << "\n" << Log.str();
        ASSERT_EQ(At.Taken, 1) << "frame " << F;
    }
    // Before it, nothing.
    const FSeen& Before = Seen[Punch];
    EXPECT_EQ(Before.Health, HealthTotal);
    EXPECT_EQ(Before.Stun, 0);
    EXPECT_EQ(Before.Momentum, 0);
    EXPECT_EQ(Before.Hits, 0);
    EXPECT_EQ(Before.Taken, 0);
}

// The selector with both wrestlers human, then punches of the first remote (with its nunchuk) while the
// match runs, until the development shortcut at frame 600 (after the loading screen's frames) ends it.
std::string PunchRunScript() {
    std::ostringstream Punches;
    const int match = kLoadingScreenFrames;
    Punches << 380 + match << " remote 0 connect nunchuk\n";
    for (int Frame = 400 + match; Frame < 590 + match; Frame += 20)
        Punches << Frame << " remote 0 hold a\n" << Frame + 3 << " remote 0 hold\n";
    return MergeInputScripts(SelectorMatchScript({100}, false), Punches.str());
}

// Runs torvane on the punch script for `Frames` frames.
ProgramRun RunPunchScript(int Frames) {
    char Pattern[] = "/tmp/torvane-punch-XXXXXX";
    if (mkdtemp(Pattern) == nullptr) return ProgramRun();
    const fs::path Dir = Pattern;
    std::ofstream(Dir / "punch.txt") << PunchRunScript();
    const ProgramRun Run =
        RunCommand(TorvaneCommand() + " --frames " + std::to_string(Frames) + " --input " + (Dir / "punch.txt").string());
    fs::remove_all(Dir);
    return Run;
}

// The frames of a punch run up to the shortcut that ends its match: all its punches.
constexpr int kPunchesFrames = 600 + kLoadingScreenFrames;

TEST(PunchMatchRun, AMatchWithPunchesFromThePadPlaysToItsEnd) {
    const ProgramRun First = RunPunchScript(700 + kPostMatchExitFrames + kLoadingScreenFrames);
    ASSERT_EQ(First.status, 0) << First.out;
    EXPECT_NE(First.out.find("slot 1 {9, 1, AI 0, team 2, ctrl 1}"), std::string::npos) << First.out;
    EXPECT_EQ(First.out.find("Switched to AI Control"), std::string::npos);
    EXPECT_NE(First.out.find("Heap LevelFlow: Exit Level"), std::string::npos);
}

TEST(PunchMatchRun, AMatchWithPunchesFromThePadPlaysTheSameEveryRun) {
    SKIP_UNLESS_RUNS_REPEAT();
    const ProgramRun First = RunPunchScript(kPunchesFrames);
    const ProgramRun Second = RunPunchScript(kPunchesFrames);
    ASSERT_EQ(First.status, 0) << First.out;
    EXPECT_NE(First.out.find("slot 1 {9, 1, AI 0, team 2, ctrl 1}"), std::string::npos) << First.out;
    EXPECT_EQ(Second.out, First.out);
}

// The selector with both wrestlers human; in the match the first remote's nunchuk stick walks wrestler
// 1 up to wrestler 2 (twenty frames bring him within reach) and PUNCH punches; the development shortcut
// at frame 600 (after the loading screen's frames) ends the match.
std::string WalkUpPunchScript() {
    std::ostringstream s;
    const int match = kLoadingScreenFrames;
    s << 400 + match << " remote 0 connect nunchuk\n"
      << 500 + match << " remote 0 stick " << SinglesWalkStick() << "\n" << 520 + match << " remote 0 stick 0 0\n"
      << 540 + match << " remote 0 hold a\n" << 543 + match << " remote 0 hold\n";
    return MergeInputScripts(SelectorMatchScript({100}, false), s.str());
}

TEST(PunchMatchRun, WrestlerOneWalksUpAndHisPunchSendsWrestlerTwoIntoHisReaction) {
    SKIP_MATCH_RUN_CHECKED_IN_PROCESS();
    const ProgramRun First = RunWithInputScript(TorvaneCommand() + " --trace-pawns --frames " + std::to_string(700 + kPostMatchExitFrames + kLoadingScreenFrames),
                                                 WalkUpPunchScript());
    ASSERT_EQ(First.status, 0) << First.out;
    const std::vector<std::string> Lines = PawnTraceLines(First.out);
    const size_t Walk = FindPawnLine(Lines, 0, "Pawn 0 at ", "state Walk, target 1");
    const size_t Stop = FindPawnLine(Lines, Walk, "Pawn 0 at ", "state Idle, target 1");
    const size_t Punch = FindPawnLine(Lines, Stop, "Pawn 0 at ", "state Punch, target 1");
    const size_t React = FindPawnLine(Lines, Punch, "Pawn 1 at ", "state HitReact, target 0");
    const size_t Stands = FindPawnLine(Lines, React, "Pawn 1 at ", "state Idle, target 0");
    ASSERT_LT(Stands, Lines.size()) << First.out;
    // Wrestler 2 stood still until the punch reached him: his reaction is his first change.
    EXPECT_EQ(FindPawnLine(Lines, 2, "Pawn 1 at ", "state"), React) << First.out;
    // The reaction starts while the punch plays, a few frames into it.
    const int PunchFrame = PawnLineFrame(Lines[Punch]);
    const int ReactFrame = PawnLineFrame(Lines[React]);
    EXPECT_GT(ReactFrame, PunchFrame);
    EXPECT_LT(ReactFrame, PunchFrame + 30);
    EXPECT_GT(FindPawnLine(Lines, Punch + 1, "Pawn 0 at ", "state"), React);
    EXPECT_NE(First.out.find("Heap LevelFlow: Exit Level"), std::string::npos);
}

// Two runs of the walk-up and punch, up to the shortcut that ends the match, print the same.
TEST(PunchMatchRun, WrestlerOneWalksUpAndHisPunchSendsWrestlerTwoIntoHisReactionTheSameEveryRun) {
    SKIP_UNLESS_RUNS_REPEAT();
    const std::string Command = TorvaneCommand() + " --trace-pawns --frames " + std::to_string(kPunchesFrames);
    const ProgramRun First = RunWithInputScript(Command, WalkUpPunchScript());
    const ProgramRun Second = RunWithInputScript(Command, WalkUpPunchScript());
    ASSERT_EQ(First.status, 0) << First.out;
    EXPECT_NE(First.out.find("state HitReact, target 0"), std::string::npos) << First.out;
    EXPECT_EQ(Second.out, First.out);
}

}  // namespace
