// End to end, in the test process: the buffs the sample scripts start in a running singles match from
// the pad. The punch starts "OD_PUNCH", whose damage factor 1.5 holds for its 5 s and then goes; ACTION
// (shift and grab on the nunchuk remote) taunts, and the taunt played to its end starts "TAUNT_STD"'s
// attack bonus (1.2 for 5 s) and gives 50 momentum, so a punch within those 5 s hits with 1.5 x 1.2.
#include <string>
#include <vector>

#include "tests/game/GamePawn/PadMatchFixture.h"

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

}  // namespace
