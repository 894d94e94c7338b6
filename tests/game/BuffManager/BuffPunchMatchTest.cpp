// End to end: the buffs the sample scripts start in a running singles match from
// the pad. The punch starts "OD_PUNCH", whose damage factor 1.5 holds for its 5 s and then goes; ACTION
// (shift and grab on the nunchuk remote) taunts, and the taunt played to its end starts "TAUNT_STD"'s
// attack bonus (1.2 for 5 s) and gives 50 momentum, so a punch within those 5 s hits with 1.5 x 1.2.
// Beside the opponent, that punch takes its share from his body; a taunt that the opponent's punch cuts
// short gives nothing. As a torvane process, the taunt and the punch after it play the same every run.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/GamePawn/PadMatchFixture.h"
#include "tests/game/GamePawn/PawnTraceLines.h"
#include "tests/support/PawnTrace.h"
#include "tests/support/SelectorScript.h"

namespace {

struct FPunchFrame {
    int Frame;
    std::string State;
    float DamageMultiplier;
    int Momentum;
};

TEST_F(PadMatchTest, PunchAndTauntStartTheirBuffsAndAFinishedTauntRaisesTheNextPunch) {
    std::vector<FPunchFrame> Seen;
    RunMatch(640, [&](int Frame, ControllerHostRemote& Remote) {
        // A punch; then, once its buff has run out, a taunt; a punch while the taunt's bonus runs.
        if (Frame == 30 || Frame == 500) Remote.buttons = WPAD_BUTTON_A;
        if (Frame == 400) Remote.buttons = WPAD_BUTTON_Z;
        if (Frame == 402) Remote.buttons = WPAD_BUTTON_Z | WPAD_BUTTON_B;
        if (Frame == 34 || Frame == 406 || Frame == 504) Remote.buttons = 0;
        AGamePawn* Pawn = g_Pawns[0];
        ASSERT_NE(Pawn, nullptr);
        Seen.push_back({Frame, StateOf(Pawn), Pawn->DamageMultiplier, Pawn->GetCurrentMomentum()});
    });
    ASSERT_EQ(Seen.size(), 640u);
    auto FirstIn = [&](const std::string& State, int From) {
        for (const FPunchFrame& F : Seen)
            if (F.Frame >= From && F.State == State) return F.Frame;
        return -1;
    };
    auto LastIn = [&](const std::string& State, int From) {
        int Last = -1;
        for (const FPunchFrame& F : Seen)
            if (F.Frame >= From) {
                if (F.State == State) Last = F.Frame;
                else if (Last >= 0) break;
            }
        return Last;
    };

    // The first punch: 1.5 from the script's first command for 300 ticks, then 1.0 again.
    const int Punch = FirstIn("Punch", 0);
    ASSERT_GT(Punch, 30);
    EXPECT_FLOAT_EQ(Seen[Punch - 1].DamageMultiplier, 1.0f);
    int Start = Punch;
    while (Start < Punch + 10 && Seen[Start].DamageMultiplier == 1.0f) ++Start;
    ASSERT_LT(Start, Punch + 10) << "the punch started no damage buff";
    for (int F = Start; F < Start + 295; ++F) ASSERT_FLOAT_EQ(Seen[F].DamageMultiplier, 1.5f) << "frame " << F;
    EXPECT_FLOAT_EQ(Seen[Start + 302].DamageMultiplier, 1.0f);
    EXPECT_EQ(Seen[Start + 302].Momentum, 0);

    // The taunt gives nothing while it plays and both the momentum and the bonus when it ends.
    const int Taunt = FirstIn("Taunt", 400);
    ASSERT_GT(Taunt, 400);
    const int TauntEnd = LastIn("Taunt", Taunt);
    ASSERT_GT(TauntEnd, Taunt + 30);
    EXPECT_EQ(Seen[TauntEnd - 1].Momentum, 0);
    EXPECT_FLOAT_EQ(Seen[TauntEnd - 1].DamageMultiplier, 1.0f);
    EXPECT_EQ(Seen[TauntEnd + 2].State, "Idle");
    EXPECT_EQ(Seen[TauntEnd + 2].Momentum, 50);
    EXPECT_FLOAT_EQ(Seen[TauntEnd + 2].DamageMultiplier, 1.2f);

    // The second punch within the bonus: both factors at once.
    const int Second = FirstIn("Punch", 500);
    ASSERT_GT(Second, 500);
    EXPECT_FLOAT_EQ(Seen[Second + 10].DamageMultiplier, 1.5f * 1.2f);
    EXPECT_EQ(Seen[Second + 10].Momentum, 50);
}

// Both wrestlers, frame by frame, for the taunts that wrestler 1 plays once he has walked up to
// wrestler 2.
struct FBoutFrame {
    int Frame;
    std::string First, Second;  // the two wrestlers' states
    int FirstHealth, SecondHealth, FirstMomentum;
    float FirstMultiplier;
};

class TauntBoutTest : public PadMatchTest {
protected:
    // Wrestler 1 walks up, taunts 20 frames after he stopped, and `More` plays the rest; every frame is
    // kept in m_Seen.
    void RunBout(int Frames, const std::function<void(int, ControllerHostRemote&, ControllerHostRemote&)>& More) {
        RunMatchWithBothRemotes(Frames, [&](int Frame, ControllerHostRemote& First, ControllerHostRemote& Second) {
            ASSERT_NE(g_Pawns[0], nullptr);
            ASSERT_NE(g_Pawns[1], nullptr);
            m_Walk.Step(Frame, First);
            const int StopAt = m_Walk.StopAt;
            if (StopAt >= 0 && Frame == StopAt + 20) First.buttons = WPAD_BUTTON_Z;
            if (StopAt >= 0 && Frame == StopAt + 22) First.buttons = WPAD_BUTTON_Z | WPAD_BUTTON_B;
            if (StopAt >= 0 && Frame == StopAt + 26) First.buttons = 0;
            More(Frame, First, Second);
            AGamePawn* One = g_Pawns[0];
            AGamePawn* Two = g_Pawns[1];
            m_Seen.push_back({Frame, StateOf(One), StateOf(Two), One->GetHealth(0), Two->GetHealth(0),
                              One->GetCurrentMomentum(), One->DamageMultiplier});
            m_Totals[0] = One->GetHealthTotal(0);
            m_Totals[1] = Two->GetHealthTotal(0);
        });
        ASSERT_EQ(m_Seen.size(), size_t(Frames));
        ASSERT_GE(m_Walk.StopAt, 0) << "wrestler 1 never came near wrestler 2\n" << Log();
    }

    // The first frame at or after `From` in which wrestler 1 (or 2) is in `State`; -1 when there is none.
    int FirstIn(bool Second, const std::string& State, int From = 0) const {
        for (const FBoutFrame& F : m_Seen)
            if (F.Frame >= From && (Second ? F.Second : F.First) == State) return F.Frame;
        return -1;
    }

    std::string Log() const {
        std::ostringstream Log;
        for (const FBoutFrame& F : m_Seen)
            Log << F.Frame << " " << F.First << "/" << F.Second << " health " << F.FirstHealth << "/"
                << F.SecondHealth << " mom " << F.FirstMomentum << " mult " << F.FirstMultiplier << "\n";
        return Log.str();
    }

    FWalkUp m_Walk;
    std::vector<FBoutFrame> m_Seen;
    int m_Totals[2] = {-1, -1};  // the wrestlers' body health totals
};

// The taunt runs to its end beside wrestler 2; a punch 20 frames later, inside the bonus's 5 s, hits
// with the punch's 1.5 and the taunt's 1.2: 12 x 1.8 = 21.6, of which the body loses the whole 21.
TEST_F(TauntBoutTest, APunchWithinTheFinishedTauntsBonusTakesTwentyOneFromTheVictimsBody) {
    int TauntEnd = -1;
    std::string Was;
    RunBout(320, [&](int Frame, ControllerHostRemote& First, ControllerHostRemote&) {
        const std::string Now = StateOf(g_Pawns[0]);
        if (Was == "Taunt" && Now != "Taunt" && TauntEnd < 0) TauntEnd = Frame;
        Was = Now;
        if (TauntEnd >= 0 && Frame == TauntEnd + 20) First.buttons = WPAD_BUTTON_A;
        if (TauntEnd >= 0 && Frame == TauntEnd + 24) First.buttons = 0;
    });
    const int Taunt = FirstIn(false, "Taunt", m_Walk.StopAt);
    ASSERT_GT(Taunt, m_Walk.StopAt) << Log();
    ASSERT_GT(TauntEnd, Taunt) << Log();
    // Played to its end: he stands again with the momentum and the bonus.
    ASSERT_EQ(m_Seen[TauntEnd].First, "Idle") << Log();
    EXPECT_EQ(m_Seen[TauntEnd + 2].FirstMomentum, 50);
    EXPECT_FLOAT_EQ(m_Seen[TauntEnd + 2].FirstMultiplier, 1.2f);
    const int Punch = FirstIn(false, "Punch", TauntEnd);
    const int React = FirstIn(true, "HitReact", Punch);
    ASSERT_GT(Punch, TauntEnd) << Log();
    ASSERT_LT(Punch, TauntEnd + 300);
    ASSERT_GT(React, Punch) << Log();
    EXPECT_EQ(m_Seen[Punch].SecondHealth, m_Totals[1]);
    for (int F = React + 1; F < int(m_Seen.size()); ++F)
        ASSERT_EQ(m_Seen[F].SecondHealth, m_Totals[1] - 21) << "frame " << F << "\n" << Log();
}

// Wrestler 2 punches wrestler 1 ten frames into his taunt: wrestler 1 reacts, and neither then nor when
// his reaction has played out, nor once his taunt would have ended, does he get its momentum or bonus.
// The taunt's healing stops with the hit too.
TEST_F(TauntBoutTest, ATauntCutShortByTheOpponentsPunchGrantsNeitherMomentumNorTheBonus) {
    int TauntStart = -1;
    RunBout(360, [&](int Frame, ControllerHostRemote&, ControllerHostRemote& Second) {
        if (TauntStart < 0 && StateOf(g_Pawns[0]) == "Taunt") TauntStart = Frame;
        if (TauntStart >= 0 && Frame == TauntStart + 10) Second.buttons = WPAD_BUTTON_A;
        if (TauntStart >= 0 && Frame == TauntStart + 14) Second.buttons = 0;
    });
    ASSERT_GT(TauntStart, m_Walk.StopAt) << Log();
    const int Punch = FirstIn(true, "Punch", TauntStart);
    const int React = FirstIn(false, "HitReact", TauntStart);
    ASSERT_GT(Punch, TauntStart) << Log();
    ASSERT_GT(React, Punch) << Log();
    // Cut short: from the taunt straight into the reaction, and the reaction played to its end.
    for (int F = TauntStart; F < React; ++F) ASSERT_EQ(m_Seen[F].First, "Taunt") << "frame " << F << "\n" << Log();
    const int Stands = FirstIn(false, "Idle", React);
    ASSERT_GT(Stands, React) << Log();
    ASSERT_GT(int(m_Seen.size()), TauntStart + 150) << "the run ends before the taunt would have";
    for (int F = TauntStart; F < int(m_Seen.size()); ++F) {
        ASSERT_EQ(m_Seen[F].FirstMomentum, 0) << "frame " << F << "\n" << Log();
        ASSERT_FLOAT_EQ(m_Seen[F].FirstMultiplier, 1.0f) << "frame " << F << "\n" << Log();
    }
    // The punch (with its own 1.5) is all he lost, and nothing of the taunt heals him afterwards.
    EXPECT_EQ(m_Seen[Punch].FirstHealth, m_Totals[0]);
    for (int F = React + 1; F < int(m_Seen.size()); ++F)
        ASSERT_EQ(m_Seen[F].FirstHealth, m_Totals[0] - 18) << "frame " << F << "\n" << Log();
}

// ---- the torvane program ----

// The selector with both wrestlers human; in the match the first remote's nunchuk stick walks wrestler
// 1 up to wrestler 2, ACTION (Z, then Z and B) taunts, and PUNCH punches once the taunt has run out;
// the development shortcut at frame 760 (after the loading screen's frames) ends the match.
constexpr int kTauntShortcutAt = 760 + kLoadingScreenFrames;
std::string TauntPunchScript() {
    std::ostringstream Script;
    Script << "1 remote 0 connect\n";
    SelectorSinglesAnswers(Script, 100, false);
    const int M = kLoadingScreenFrames;
    Script << 400 + M << " remote 0 connect nunchuk\n"
           << 500 + M << " remote 0 stick " << SinglesWalkStick() << "\n" << 520 + M << " remote 0 stick 0 0\n"
           << 540 + M << " remote 0 hold z\n" << 542 + M << " remote 0 hold z b\n" << 546 + M << " remote 0 hold\n"
           << 640 + M << " remote 0 hold a\n" << 643 + M << " remote 0 hold\n"
           << kTauntShortcutAt << " remote 0 hold minus 1 z\n" << kTauntShortcutAt + 4 << " remote 0 hold\n";
    PostMatchExit(Script, kTauntShortcutAt + kShortcutBoardsShown, true);
    return Script.str();
}

TEST(TauntPunchMatchRun, AFinishedTauntAndThePunchInItsBonusPlay) {
    SKIP_MATCH_RUN_CHECKED_IN_PROCESS();
    const ProgramRun First = RunWithInputScript(TorvaneCommand() + " --trace-pawns --frames " + std::to_string(kTauntShortcutAt + 100 + kPostMatchExitFrames),
                                                 TauntPunchScript());
    ASSERT_EQ(First.status, 0) << First.out;
    const std::vector<std::string> Lines = PawnTraceLines(First.out);
    const size_t Taunt = FindPawnLine(Lines, 0, "Pawn 0 at ", "state Taunt, target 1");
    ASSERT_LT(Taunt, Lines.size()) << First.out;
    // The taunt plays to its end: his next change stands him again, and nobody touched wrestler 2.
    const size_t TauntEnd = FindPawnLine(Lines, Taunt + 1, "Pawn 0 at ", "state");
    ASSERT_LT(TauntEnd, Lines.size()) << First.out;
    EXPECT_NE(Lines[TauntEnd].find("state Idle, target 1"), std::string::npos) << First.out;
    const size_t Punch = FindPawnLine(Lines, TauntEnd, "Pawn 0 at ", "state Punch, target 1");
    const size_t React = FindPawnLine(Lines, Punch, "Pawn 1 at ", "state HitReact, target 0");
    ASSERT_LT(React, Lines.size()) << First.out;
    EXPECT_EQ(FindPawnLine(Lines, 2, "Pawn 1 at ", "state"), React) << First.out;
    // The punch comes inside the bonus's 5 s.
    EXPECT_LT(PawnLineFrame(Lines[Punch]) - PawnLineFrame(Lines[TauntEnd]), 300);
    EXPECT_NE(First.out.find("Heap LevelFlow: Exit Level"), std::string::npos);
}

// Two runs of the taunt and the punch, up to the shortcut that ends the match, print the same.
TEST(TauntPunchMatchRun, AFinishedTauntAndThePunchInItsBonusPlayTheSameEveryRun) {
    SKIP_UNLESS_RUNS_REPEAT();
    const std::string Command = TorvaneCommand() + " --trace-pawns --frames " + std::to_string(kTauntShortcutAt);
    const ProgramRun First = RunWithInputScript(Command, TauntPunchScript());
    const ProgramRun Second = RunWithInputScript(Command, TauntPunchScript());
    ASSERT_EQ(First.status, 0) << First.out;
    EXPECT_NE(First.out.find("state HitReact, target 0"), std::string::npos) << First.out;
    EXPECT_EQ(Second.out, First.out);
}

}  // namespace
