// End to end: the finisher from the pad is earned. Wrestler 1 walks up to wrestler 2 with the nunchuk
// stick and, holding the stick toward him, presses KICK (Z held, A pressed). With his finisher meter
// below full that is the plain kick, which floors wrestler 2 and leaves the meter as it was; with a full
// meter it is the finisher, whose entry charges its attempt cost and whose landing empties the meter.
// The first finisher empties wrestler 2's body, the second knocks him out; the victory plays and the
// match's end tears the level down by itself. As a torvane process, the same press repeated from an
// empty meter never becomes a finisher and never wins.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameSettings.h"
#include "tests/game/GamePawn/PadMatchFixture.h"
#include "tests/game/GamePawn/PawnTraceLines.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ReportCapture.h"
#include "tests/support/RunPictures.h"
#include "tests/support/SelectorScript.h"

namespace {

namespace fs = std::filesystem;

// How near wrestler 1 walks before each finisher (apart on the floor, centre to centre).
constexpr float kWalkUpTo = 76.0f;

// The stick that reads as toward the opponent and is too little to walk: pointing on screen from
// wrestler 1 to wrestler 2, pushed less than half way.
constexpr float kToward = 0.2f;

// The lines a knockout prints, in order: the match's end, the knockout's victory stages and the level's
// teardown.
const std::vector<std::string> kKnockoutLines = {
    "Unknown Scene Event (SFX_UI_MatchEnd)!\n", "Unknown Scene Event (Play_Knockout)!\n",
    "Unknown Scene Event (TB_Win_02_Cinema_Play)!\n", "Heap LevelFlow: Exit Level: "};

// Expects each line of `lines` in `out`, each after the one before.
void ExpectInOrder(const std::string& out, const std::vector<std::string>& lines) {
    size_t from = 0;
    for (const std::string& line : lines) {
        const size_t at = out.find(line, from);
        ASSERT_NE(at, std::string::npos) << line << " (in order)\n" << out;
        from = at + line.size();
    }
}

class KnockoutPadMatchTest : public PadMatchTest {
protected:
    void SetUp() override {
        PadMatchTest::SetUp();
        // Nothing in the game sets the health limits: a match plays with both at 0.
        ASSERT_EQ(g_GameSettings.fCriticalHealthLimit, 0.0f);
        ASSERT_EQ(g_GameSettings.fDangerZoneLimit, 0.0f);
    }
};

// What the test saw of the match, frame by frame.
struct FSeen {
    std::vector<std::string> States;  // wrestler 1's states, in the order entered
    int Finishers = 0;                // finishers wrestler 1 has started
    int Kicks = 0;                    // kicks wrestler 1 has started
    float MeterAtKick = -1.0f;        // wrestler 1's finisher meter when his kick ended
    std::vector<float> MeterInFinisher;  // his meter on the first frame of each finisher (the cost charged)
    std::vector<float> MeterAfter;       // his meter once each finisher's round is over
    bool LoserDownAfterKick = false;
    int Health = -1;                  // wrestler 2's body after the first finisher landed, before the second
    int Percentage = -1;
    int DeadAfterFirst = -1;
    bool WinnerAfterFirst = true;
    int Dead = 0, DeathType = -1;  // wrestler 2 once he is dead
    bool WinnerIsFirst = false;
    int WinType = -1;
};

TEST_F(KnockoutPadMatchTest, BelowAFullMeterTheFinisherPressKicksAndTwoEarnedFinishersKnockOut) {
    FSeen Seen;
    // Three rounds of walking up, standing, and the press; a round starts once both stand again. The
    // first press comes with the meter as the match starts it (empty), the two after it with a full
    // meter: the test fills it, as the strikes he landed would have.
    enum { Wait, Walk, Stand, Press, Done } Phase = Wait;
    int Round = 0, PhaseAt = 0;
    ReportCapture Report;
    const bool Ended = RunMatchToItsEnd(3000, [&](int Frame, ControllerHostRemote& Remote) {
        AGamePawn* Winner = g_Pawns[0];
        AGamePawn* Loser = g_Pawns[1];
        ASSERT_NE(Winner, nullptr);
        ASSERT_NE(Loser, nullptr);
        UGameMatchManager* Match = UGameMatchManager::Singleton();
        const std::string Now = StateOf(Winner);
        UGamePawnStatTracker* Stats = Winner->StatTracker;
        ASSERT_NE(Stats, nullptr);
        if (Seen.States.empty() || Seen.States.back() != Now) {
            if (Seen.States.size() && Seen.States.back() == "Kick") Seen.MeterAtKick = Stats->GetFinisherLevel();
            Seen.States.push_back(Now);
            if (Now == "Finisher") {
                ++Seen.Finishers;
                Seen.MeterInFinisher.push_back(Stats->GetFinisherLevel());
            }
            if (Now == "Kick") ++Seen.Kicks;
        }
        if (StateOf(Loser) == "KnockedDown" && Round == 0) Seen.LoserDownAfterKick = true;
        const float Apart =
            std::hypot(Winner->Location.x - Loser->Location.x, Winner->Location.z - Loser->Location.z);
        Remote.stickX = Remote.stickY = 0.0f;
        Remote.buttons = 0;
        switch (Phase) {
            case Wait:
                if (Frame >= 20 && Now == "Idle" && StateOf(Loser) == "Idle") Phase = Walk;
                break;
            case Walk:
                Remote.stickX = StickToward(Winner, Loser, kWalkStick).x;
                Remote.stickY = StickToward(Winner, Loser, kWalkStick).y;
                if (Apart < kWalkUpTo) {
                    Phase = Stand;
                    PhaseAt = Frame;
                    Remote.stickX = Remote.stickY = 0.0f;
                }
                break;
            case Stand:
                if (Frame == PhaseAt + 20) {
                    Phase = Press;
                    PhaseAt = Frame;
                    if (Round > 0) Stats->AddFinisher(Stats->MaxFinisherLevel);
                }
                break;
            case Press: {
                // The stick toward him throughout; Z a frame before A, both held four frames.
                const int Into = Frame - PhaseAt;
                if (Into < 10) {
                    Remote.stickX = StickToward(Winner, Loser, kToward).x;
                    Remote.stickY = StickToward(Winner, Loser, kToward).y;
                }
                if (Into < 5) Remote.buttons = WPAD_BUTTON_Z | (Into >= 1 ? WPAD_BUTTON_A : 0u);
                if (Into >= 10 && Now == "Idle") {
                    if (Round > 0) Seen.MeterAfter.push_back(Stats->GetFinisherLevel());
                    Phase = ++Round < 3 ? Wait : Done;
                }
                break;
            }
            case Done: break;
        }
        if (Round == 2 && Phase == Wait) {
            Seen.Health = Loser->GetHealth(0);
            Seen.Percentage = Loser->GetHealthPercentage(0);
            Seen.DeadAfterFirst = Loser->bDead;
            Seen.WinnerAfterFirst = Match->MatchWinner != nullptr;
        }
        if (Loser->bDead && !Seen.Dead) {
            Seen.Dead = 1;
            Seen.DeathType = Loser->DeathType;
            Seen.WinnerIsFirst = Match->MatchWinner == Winner;
            Seen.WinType = Match->WinType;
        }
    });
    const std::string Out = Report.Text();
    ASSERT_TRUE(Ended) << "the match did not end by itself\n" << Out;
    EXPECT_EQ(Round, 3) << "the second finisher never ended";
    // Below a full meter the press is the plain kick: it floors him, costs nothing and fills the meter
    // by its damage (the brawler's strong strike, 42, at 0.9 a point).
    EXPECT_EQ(Seen.Kicks, 1);
    EXPECT_TRUE(Seen.LoserDownAfterKick);
    EXPECT_FLOAT_EQ(Seen.MeterAtKick, 42 * 0.9f);
    // With a full meter it is the finisher, never the kick: entry charges the attempt cost, the landing
    // empties the meter.
    EXPECT_EQ(Seen.Finishers, 2);
    ASSERT_EQ(Seen.MeterInFinisher.size(), 2u);
    for (float Meter : Seen.MeterInFinisher) EXPECT_EQ(Meter, 1000.0f - 25.0f) << "the sample attempt cost is 25";
    ASSERT_GE(Seen.MeterAfter.size(), 1u);
    for (float Meter : Seen.MeterAfter) EXPECT_EQ(Meter, 0.0f);
    // The first finisher empties the body and no more.
    EXPECT_EQ(Seen.Health, 0);
    EXPECT_EQ(Seen.Percentage, 0);
    EXPECT_EQ(Seen.DeadAfterFirst, 0);
    EXPECT_FALSE(Seen.WinnerAfterFirst);
    // The second knocks him out and wins.
    EXPECT_EQ(Seen.Dead, 1);
    EXPECT_EQ(Seen.DeathType, EMatchWinTypes_Knockout);
    EXPECT_TRUE(Seen.WinnerIsFirst);
    EXPECT_EQ(Seen.WinType, EMatchWinTypes_Knockout);
    ExpectInOrder(Out, kKnockoutLines);
    EXPECT_EQ(Out.find("Winner not found!"), std::string::npos) << Out;
}

// ---- the torvane program ----

// The selector's answers leave both wrestlers human; once the match runs the first remote carries a
// nunchuk. Wrestler 1 walks up to wrestler 2 and, standing, presses KICK with the stick toward him; then,
// every 90 frames, walks the few frames back to him and presses again. His meter starts empty and kicks
// fill it by little: none of the presses is a finisher, and nobody wins.
constexpr int kSpamFrames = 3600;

std::string SpamScript() {
    std::ostringstream s;
    s << "1 remote 0 connect\n";
    SelectorSinglesAnswers(s, 100, false);
    const int match = kLoadingScreenFrames;  // the match starts after the loading screen
    s << 400 + match << " remote 0 connect nunchuk\n";
    const FViewStick Toward = StickThroughMatchView(-1.0f, 0.0f, kToward);
    s << 500 + match << " remote 0 stick " << SinglesWalkStick() << "\n" << 520 + match << " remote 0 stick 0 0\n";
    for (int At = 540; At < 500 + kSpamFrames; At += 90) {
        const int Press = At + match;
        s << Press << " remote 0 stick " << Toward.x << " " << Toward.y << "\n"
          << Press << " remote 0 hold z\n"
          << Press + 1 << " remote 0 hold z a\n"
          << Press + 5 << " remote 0 hold\n"
          << Press + 10 << " remote 0 stick " << SinglesWalkStick() << "\n"
          << Press + 14 << " remote 0 stick 0 0\n";
    }
    return s.str();
}

ProgramRun RunSpamScript(int Frames) {
    char Pattern[] = "/tmp/torvane-spam-XXXXXX";
    if (mkdtemp(Pattern) == nullptr) return ProgramRun();
    const fs::path Dir = Pattern;
    std::ofstream(Dir / "spam.txt") << SpamScript();
    const ProgramRun Run = RunCommand(TorvaneCommand() + " --trace-pawns --frames " + std::to_string(Frames) +
                                      " --input " + (Dir / "spam.txt").string());
    fs::remove_all(Dir);
    return Run;
}

TEST(KnockoutPadMatchRun, TheFinisherPressRepeatedFromAnEmptyMeterKicksAndNeverWins) {
    SKIP_MATCH_RUN_CHECKED_IN_PROCESS();
    const ProgramRun Run = RunSpamScript(500 + kLoadingScreenFrames + kSpamFrames);
    ASSERT_EQ(Run.status, 0) << Run.out;
    EXPECT_EQ(Run.out.find(": state Finisher,"), std::string::npos) << Run.out;
    EXPECT_GE(Count(Run.out, "Pawn 0 at "), 1u);
    EXPECT_GE(Count(Run.out, ": state Kick, target 1"), 10u) << Run.out;
    EXPECT_NE(Run.out.find(": state KnockedDown,"), std::string::npos);
    EXPECT_EQ(Run.out.find(kKnockoutLines[0]), std::string::npos) << "nobody wins";
    EXPECT_EQ(Run.out.find("AttemptKill"), std::string::npos);
}

// Two runs of the script print the same.
TEST(KnockoutPadMatchRun, TheFinisherPressRepeatedPlaysTheSameEveryRun) {
    SKIP_UNLESS_RUNS_REPEAT();
    const int Frames = 500 + kLoadingScreenFrames + 600;
    const ProgramRun First = RunSpamScript(Frames);
    const ProgramRun Second = RunSpamScript(Frames);
    ASSERT_EQ(First.status, 0) << First.out;
    EXPECT_NE(First.out.find(": state Kick, target 1"), std::string::npos);
    EXPECT_EQ(Second.out, First.out);
}

}  // namespace
