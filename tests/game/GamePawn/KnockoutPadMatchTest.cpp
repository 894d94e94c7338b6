// End to end: a knockout from the pad. Wrestler 1 walks up to wrestler 2 with the nunchuk stick and,
// holding the stick toward him, presses KICK (Z held, A pressed): the finisher. The first finisher
// empties wrestler 2's body, the second knocks him out; the victory plays and the match's end tears the
// level down by itself. In the test process, and as a torvane process that goes back to the selector.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "game/GameSettings.h"
#include "tests/game/GamePawn/PadMatchFixture.h"
#include "tests/game/GamePawn/PawnTraceLines.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ReportCapture.h"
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
    int Health = -1;                  // wrestler 2's body after the first finisher landed, before the second
    int Percentage = -1;
    int DeadAfterFirst = -1;
    bool WinnerAfterFirst = true;
    int Dead = 0, DeathType = -1;  // wrestler 2 once he is dead
    bool WinnerIsFirst = false;
    int WinType = -1;
};

TEST_F(KnockoutPadMatchTest, TwoFinishersFromThePadKnockOutAndTheMatchEndsByItself) {
    FSeen Seen;
    // Two rounds of walking up, standing, and the finisher; a round starts once both stand again.
    enum { Wait, Walk, Stand, Press, Done } Phase = Wait;
    int Round = 0, PhaseAt = 0;
    ReportCapture Report;
    const bool Ended = RunMatchToItsEnd(2000, [&](int Frame, ControllerHostRemote& Remote) {
        AGamePawn* Winner = g_Pawns[0];
        AGamePawn* Loser = g_Pawns[1];
        ASSERT_NE(Winner, nullptr);
        ASSERT_NE(Loser, nullptr);
        UGameMatchManager* Match = UGameMatchManager::Singleton();
        const std::string Now = StateOf(Winner);
        if (Seen.States.empty() || Seen.States.back() != Now) {
            Seen.States.push_back(Now);
            if (Now == "Finisher") ++Seen.Finishers;
        }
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
                if (Into >= 10 && Now == "Idle") Phase = ++Round < 2 ? Wait : Done;
                break;
            }
            case Done: break;
        }
        if (Round == 1 && Phase == Wait) {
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
    EXPECT_EQ(Round, 2) << "the second finisher never ended";
    EXPECT_EQ(Seen.Finishers, 2);
    // KICK with the stick toward him is the finisher, never the plain kick.
    for (const std::string& State : Seen.States) EXPECT_NE(State, "Kick");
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
// nunchuk. Wrestler 1 walks up for twenty frames and, standing, presses KICK with the stick toward
// wrestler 2: the finisher. When both stand again he walks the three frames back to him that the hit
// pushed his opponent away and lands the second finisher. Nothing more: the match ends by itself.
// The post-match boards come up at this frame of the knockout script's run.
constexpr int kKnockoutBoardsShown = 1355;

std::string KnockoutScript() {
    std::ostringstream s;
    s << "1 remote 0 connect\n";
    SelectorSinglesAnswers(s, 100, false);
    const int match = kLoadingScreenFrames;  // the match starts after the loading screen
    s << 400 + match << " remote 0 connect nunchuk\n";
    const FViewStick Toward = StickThroughMatchView(-1.0f, 0.0f, kToward);
    for (const auto& [From, To, At] : {std::tuple{500, 520, 540}, std::tuple{620, 623, 640}}) {
        const int WalkFrom = From + match, WalkTo = To + match, Press = At + match;
        s << WalkFrom << " remote 0 stick " << SinglesWalkStick() << "\n"
          << WalkTo << " remote 0 stick 0 0\n"
          << Press << " remote 0 stick " << Toward.x << " " << Toward.y << "\n"
          << Press << " remote 0 hold z\n"
          << Press + 1 << " remote 0 hold z a\n"
          << Press + 5 << " remote 0 hold\n"
          << Press + 10 << " remote 0 stick 0 0\n";
    }
    // Both wrestlers are human: both post-match boards are confirmed, then "Exit".
    PostMatchExit(s, kKnockoutBoardsShown, true);
    return s.str();
}

// The frames of a knockout script's run up to the knockout's victory stage.
constexpr int kKnockoutRunFrames = 720 + kLoadingScreenFrames;

// What follows the first `head` in `out`, to the end of its line; empty without one.
std::string RestOfLine(const std::string& out, const std::string& head) {
    const size_t at = out.find(head);
    if (at == std::string::npos) return "";
    return out.substr(at + head.size(), out.find('\n', at) - at - head.size());
}

// Runs torvane on the knockout script with the flows, the wrestlers and the cameras traced, `Frames`
// frames.
ProgramRun RunKnockoutScript(int Frames) {
    char Pattern[] = "/tmp/torvane-knockout-XXXXXX";
    if (mkdtemp(Pattern) == nullptr) return ProgramRun();
    const fs::path Dir = Pattern;
    std::ofstream(Dir / "knockout.txt") << KnockoutScript();
    const ProgramRun Run = RunCommand(TorvaneCommand() + " --trace-flows --trace-pawns --trace-camera --frames " +
                                      std::to_string(Frames) + " --input " + (Dir / "knockout.txt").string());
    fs::remove_all(Dir);
    return Run;
}

TEST(KnockoutPadMatchRun, TwoFinishersFromThePadKnockOutAndTheSelectorReturns) {
    SKIP_MATCH_RUN_CHECKED_IN_PROCESS();
    const ProgramRun First = RunKnockoutScript(1300 + kPostMatchExitFrames + kLoadingScreenFrames);
    ASSERT_EQ(First.status, 0) << First.out;
    // Two finishers, never the plain kick, then the knockout; the loser is dejected before the victory
    // plays; the level tears down and the main flow goes back to the selector.
    EXPECT_EQ(First.out.find(": state Kick,"), std::string::npos);
    ExpectInOrder(First.out, {": state Finisher, target 1", ": state Finisher, target 1", kKnockoutLines[0],
                              kKnockoutLines[1], ": state Dejected, target 0", kKnockoutLines[2], kKnockoutLines[3],
                              "Flow MainFlow level 0: 22 -> 15", "Flow MainFlow level 0: 15 -> 16"});
    EXPECT_EQ(First.out.find("Winner not found!"), std::string::npos);
    // The intro shot is unknown and the match camera takes the view; each finisher's shot owns it for
    // its second, then the match camera again.
    ExpectInOrder(First.out, {"Unknown Camera MATCHINTROCAM\n", ": match\n", ": shot Finisher_Cinema_Play\n",
                              ": match\n", ": shot Finisher_Cinema_Play\n", ": match\n"});
    const size_t Intro = First.out.find("Unknown Camera MATCHINTROCAM");
    EXPECT_EQ(First.out.find("Unknown Camera MATCHINTROCAM", Intro + 1), std::string::npos);
    // The level's heap ends as it started.
    const std::string Start = RestOfLine(First.out, "Heap LevelFlow: Start: ");
    ASSERT_FALSE(Start.empty()) << First.out;
    EXPECT_EQ(RestOfLine(First.out, "Heap LevelFlow: Exit Level: "), Start);
}

// Two runs of the script up to the knockout print the same.
TEST(KnockoutPadMatchRun, TheFinishersAndTheKnockoutPlayTheSameEveryRun) {
    SKIP_UNLESS_RUNS_REPEAT();
    const ProgramRun First = RunKnockoutScript(kKnockoutRunFrames);
    const ProgramRun Second = RunKnockoutScript(kKnockoutRunFrames);
    ASSERT_EQ(First.status, 0) << First.out;
    ExpectInOrder(First.out, {": state Finisher, target 1", ": state Finisher, target 1", kKnockoutLines[0],
                              kKnockoutLines[1]});
    EXPECT_EQ(Second.out, First.out);
}

}  // namespace
