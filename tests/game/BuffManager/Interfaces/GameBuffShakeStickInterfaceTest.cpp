// The shake-stick counter: what counts as an input, the rate limit, the competitive target and
// meters, the opponent table, computer play, and the removal's HUD and AI side.
#include <gtest/gtest.h>

#include "game/AI/Src/GameAIController.h"
#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "game/BuffManager/Interfaces/GameBuffShakeStickInterface.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GamePawn/GamePawn.h"
#include "game/ZQ_Input/input.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RemoteKind.h"
#include "tests/support/FrameSeconds.h"

namespace {

// Drives one shake-stick counter with hand-set input signals and fixed ticks, and checks its
// counts, target, meters and removal. Health, targets and controllers are put on the two pawns
// before the counter is initialised, because the opponent's rate is picked at that moment. Signals
// written into a pawn's SignalArray stay set until overwritten, so a button counts as held until a
// test releases it. Results are read from the counter and from the global HUD's widget for the
// pawn's player number.
FGameShakeStickOpponentPPSPBTable Table() {
    FGameShakeStickOpponentPPSPBTable T;
    // The ten rows have ten different values, so the limit the counter ends up with tells which
    // row was picked.
    T.n90 = 9.0f, T.n80 = 8.0f, T.n70 = 7.0f, T.n60 = 6.0f, T.n50 = 5.0f;
    T.n40 = 4.0f, T.n30 = 3.0f, T.n20 = 2.0f, T.n10 = 1.0f, T.n00 = 0.5f;
    return T;
}

class ShakeStickTest : public EngineKernelTest {
protected:
    void SetUp() override {
        EngineKernelTest::SetUp();
        PlugRemoteKind(0, WPAD_DEV_NONE);  // a pad whose sticks read -128 to 127, no remote
        int32_t Player = 0;
        // The player number serves as pad number and as HUD panel index, so the two pawns must get
        // different ones, here 0 and 1.
        for (AGamePawn* Pawn : {&m_Wrestler, &m_Opponent}) {
            Pawn->PlayerNumber = Player++;
            Pawn->InputHandler->Disabled = 0;
            Pawn->InputHandler->padID = Pawn->PlayerNumber;
            // With a total of 100, setting Current alone sets the percentage: 95 is 95 %.
            Pawn->m_Body.Current = Pawn->m_Body.total = 100;
        }
        m_Wrestler.TargetPawn = &m_Opponent;
        m_Opponent.TargetPawn = &m_Wrestler;
    }
    void TearDown() override {
        PlugRemoteKind(0, WPAD_DEV_NONE);
    }
    // The arguments are not in InitShakeStick's order: target and limit come first here. Calling
    // it again on the same counter restarts the count at zero, which the tests with several cases
    // rely on.
    void Start(int Target, int Limit, int Competitive, int OpponentBase = 0, int StickOnly = 0, float Threshold = 0.5f) {
        m_Counter.InitShakeStick(&m_Wrestler, Threshold, Target, StickOnly, m_Names, Limit, OpponentBase, Table(),
                                 Competitive);
    }
    static void Press(AGamePawn& Pawn, int Button, int Down) { Pawn.InputHandler->SignalArray[Button] = Down; }
    static void Stick(AGamePawn& Pawn, int Slot, int Value) { Pawn.InputHandler->SignalArray[Slot] = Value; }
    // Ticks the counter Frames times, the wrestler's button 0 down in every frame when Held.
    void Mash(int Frames, bool Held = true) {
        // The signal is written in both cases, so Mash(n, false) also releases a button left down
        // earlier. Stick slots keep their values.
        Press(m_Wrestler, 0, Held ? 1 : 0);
        for (int i = 0; i < Frames; ++i) m_Counter.TickShakeStick(kFrameSeconds, &m_Wrestler);
    }
    ShakeStickWidget& Widget(const AGamePawn& Pawn) { return HUD.m_PlayerHUD[Pawn.PlayerNumber].m_ShakeStickMeter; }

    AGamePawn m_Wrestler, m_Opponent;
    TArray<FName> m_Names;
    GameBuffShakeStickInterface m_Counter;
};

TEST_F(ShakeStickTest, ALimitOfZeroCountsNothingForEitherPlayer) {
    Start(5, 0, 1, 5);
    Mash(30);
    EXPECT_EQ(m_Counter.m_iCurrentShakeCount, 0);

    FGameShakeStickOpponentPPSPBTable Zero = Table();
    // The opponent is at full health and so gets the n90 row; a zero there is a rate of zero for
    // him. The 30 long ticks that follow make 7.5 seconds, so a count of 0 cannot come from too
    // little time.
    Zero.n90 = 0.0f;
    m_Counter.InitShakeStick(&m_Wrestler, 0.5f, 5, 0, m_Names, 60, 5, Zero, 1);
    Press(m_Opponent, 1, 1);
    for (int i = 0; i < 30; ++i) m_Counter.TickShakeStick(0.25f, &m_Wrestler);
    EXPECT_EQ(m_Counter.m_iCurrentOpponentShakeCount, 0);
}

TEST_F(ShakeStickTest, AStickHeldStillCountsOnceAndAStickWithAButtonCountsOnce) {
    Start(100, 60, 0);
    // 127 / 128 is about 0.99, well over the threshold of 0.5. The twenty frames that follow hold
    // the same position, so they add one movement and not twenty.
    Stick(m_Wrestler, 4, 127);  // full deflection: one movement
    Mash(20, false);
    EXPECT_EQ(m_Counter.m_iCurrentShakeCount, 1);

    // Slot 4 swings from one end to the other while slot 6 and button 0 come in too. The three
    // inputs share a frame and add one, taking the count from 1 to 2.
    Stick(m_Wrestler, 4, -127);  // both sticks and a button in one frame
    Stick(m_Wrestler, 6, 127);
    Mash(1);
    EXPECT_EQ(m_Counter.m_iCurrentShakeCount, 2);
}

TEST_F(ShakeStickTest, PadsOfTypeOneReportSticksUnscaled) {
    struct Case {
        int Type;
        int Expected;
    };
    for (Case C : {Case{1, 1}, Case{0, 0}, Case{2, 0}}) {
        PlugRemoteKind(0, uint32_t(C.Type));
        Start(100, 60, 0);
        // For the other types the same reading becomes 1 / 128, about 0.008, and stays under the
        // threshold.
        Stick(m_Wrestler, 5, 1);  // 1 unit: the threshold 0.5 only when not divided by 128
        Mash(1, false);
        Stick(m_Wrestler, 5, 0);
        EXPECT_EQ(m_Counter.m_iCurrentShakeCount, C.Expected) << "controller type " << C.Type;
    }
}

TEST_F(ShakeStickTest, SlowInputsAllCountAndABurstPassesOnePerPeriod) {
    Start(100, 10, 0);
    // Each round is ten frames with one press, so presses lie a sixth of a second apart, longer
    // than the limit's period of a tenth, and none is dropped.
    for (int i = 0; i < 6; ++i) {  // six presses a second, below the limit of ten
        Mash(9, false);
        Mash(1);
    }
    EXPECT_EQ(m_Counter.m_iCurrentShakeCount, 6);

    Start(100, 10, 0);
    Mash(60);  // a press every frame for one second: about one per tenth of a second
    // A held button, unlike a held stick, counts again whenever the limit allows. Passing one
    // input per six frames gives 10 in 60 frames, and one per seven gives 9, so the range allows
    // for a period that ends a frame late through rounding.
    EXPECT_GE(m_Counter.m_iCurrentShakeCount, 9);
    EXPECT_LE(m_Counter.m_iCurrentShakeCount, 10);
}

TEST_F(ShakeStickTest, TheMeterIsTheCountOverTheTarget) {
    Start(20, 60, 0);
    for (int i = 0; i < 5; ++i) {
        Mash(1);
        Mash(1, false);
    }
    EXPECT_FLOAT_EQ(Widget(m_Wrestler).m_MeterPercentage, 0.25f);
    EXPECT_EQ(m_Counter.m_bMiniGameComplete, 0);
}

TEST_F(ShakeStickTest, TheOpponentRaisesTheTargetByAtMostItsBaseAndTheMeterNeverFalls) {
    // The health must be set before Start, which reads it to choose the row.
    m_Opponent.m_Body.Current = 95;  // n90: nine a second
    Start(4, 60, 1, 3);
    EXPECT_FLOAT_EQ(m_Counter.m_fOpponentPPSPBLimit, 9.0f);
    Mash(2);  // two of four
    // The release matters: at a limit of 60 a held button would go on counting through the 120
    // ticks below and hide what the opponent does.
    Mash(1, false);
    const float Before = Widget(m_Wrestler).m_MeterPercentage;
    EXPECT_GT(Before, 0.0f);

    Press(m_Opponent, 2, 1);  // the opponent mashes for two seconds
    for (int i = 0; i < 120; ++i) m_Counter.TickShakeStick(kFrameSeconds, &m_Wrestler);
    // Nine a second for two seconds would be about 18, but the opponent's count stops at his base
    // of 3. Two of seven is less than two of four, yet the wrestler's meter keeps its earlier
    // value.
    EXPECT_EQ(m_Counter.GetShakeCountToWin(), 4 + 3);
    EXPECT_EQ(m_Counter.m_iCurrentOpponentShakeCount, 3);
    EXPECT_FLOAT_EQ(Widget(m_Wrestler).m_MeterPercentage, Before);
    EXPECT_GE(Widget(m_Wrestler).m_OpponentMeterPercentage, 1.0f);
    // The opponent's ticks run the one clock again: two seconds of frames are four on it.
    EXPECT_NEAR(m_Counter.m_fTimeTicked, 2.0f * (123.0f / 60.0f), 1e-3f);
}

TEST_F(ShakeStickTest, TheOpponentTableIsChosenByHealthEvenAlone) {
    struct Case {
        int Health;
        float Limit;
    };
    // A row starts at its own percentage: 90 still takes n90 while 89 takes n80, and 10 takes n10
    // while 9 falls to n00. The competitive flag is 0 here, and the limit is set all the same.
    for (Case C : {Case{100, 9.0f}, Case{90, 9.0f}, Case{89, 8.0f}, Case{10, 1.0f}, Case{9, 0.5f}, Case{0, 0.5f}}) {
        m_Opponent.m_Body.Current = C.Health;
        Start(5, 60, 0);
        EXPECT_FLOAT_EQ(m_Counter.m_fOpponentPPSPBLimit, C.Limit) << C.Health << " %";
    }
}

TEST_F(ShakeStickTest, WithoutATargetTheGameIsPlayedAlone) {
    m_Wrestler.TargetPawn = nullptr;
    // At 5 % this pawn would give the n00 limit of 0.5. The expected 9.0 shows that his health is
    // not read once he is no longer the target.
    m_Opponent.m_Body.Current = 5;
    Start(2, 60, 1, 5);
    EXPECT_EQ(m_Counter.m_bIsCompetetive, 0);
    EXPECT_FLOAT_EQ(m_Counter.m_fOpponentPPSPBLimit, 9.0f);
    Mash(1);
    Mash(1, false);
    Mash(1);
    // The opponent base of 5 adds nothing without an opponent, so two presses are enough.
    EXPECT_EQ(m_Counter.GetShakeCountToWin(), 2);
    EXPECT_EQ(m_Counter.m_bMiniGameComplete, 1);
}

TEST_F(ShakeStickTest, AComputerWrestlerShakesByItsControllersStickPhase) {
    AGameAIController Controller;
    m_Wrestler.bIsAIControlled = 1;
    m_Wrestler.Controller = &Controller;
    Start(100, 60, 0);
    EXPECT_EQ(Controller.bShakeStickMinigameActive, 1);
    for (int i = 0; i < 10; ++i) m_Counter.TickShakeStick(kFrameSeconds, &m_Wrestler);  // centred
    EXPECT_EQ(m_Counter.m_iCurrentShakeCount, 0);
    // The position alternates between 0 and 1. The first 0 already counts, as a move away from the
    // centred start, so ten ticks give ten.
    for (int i = 0; i < 10; ++i) {
        Controller.ShakeStickPosition = i % 2;
        m_Counter.TickShakeStick(kFrameSeconds, &m_Wrestler);
    }
    EXPECT_EQ(m_Counter.m_iCurrentShakeCount, 10);
    // The controller is local to the test and dies before the pawn, which must not keep a pointer
    // to it.
    m_Wrestler.Controller = nullptr;
}

TEST_F(ShakeStickTest, RemovalEndsTheWidgetAndTheComputersPlayUnlessAStickOnlyGameMeetsAFullHUDOne) {
    AGameAIController Controllers[2];
    m_Wrestler.Controller = &Controllers[0];
    m_Opponent.Controller = &Controllers[1];
    m_Wrestler.bIsAIControlled = m_Opponent.bIsAIControlled = 1;
    Start(5, 60, 1, 2);  // the computer plays for both
    EXPECT_EQ(m_Wrestler.AIShakeStickMiniGame, 1);
    EXPECT_EQ(m_Opponent.AIShakeStickMiniGame, 1);
    EXPECT_EQ(Widget(m_Wrestler).m_RenderType, SSMR_FullHUD);

    // A second counter runs on the opponent while the first still uses him, so the two share his
    // widget, his HUD data and his controller.
    GameBuffShakeStickInterface StickOnly;
    StickOnly.InitShakeStick(&m_Opponent, 0.5f, 5, 1, m_Names, 60, 0, Table(), 0);
    Widget(m_Opponent).m_RenderType = SSMR_FullHUD;  // another game's full HUD owns it
    m_Opponent.HudData.bMGShakeStickActive = 1;
    StickOnly.OnRemoveShakeStick(&m_Opponent);
    EXPECT_EQ(m_Opponent.HudData.bMGShakeStickActive, 1);
    // The value is 2 and not 0: this removal leaves the opponent's computer play as it is.
    EXPECT_EQ(m_Opponent.AIShakeStickMiniGame, 2);

    m_Wrestler.HudData.bMGShakeStickActive = 1;
    // Cleared first, so that the 1 expected below can only come from the removal.
    m_Wrestler.HudData.bDirty = 0;
    m_Counter.OnRemoveShakeStick(&m_Wrestler);
    EXPECT_EQ(m_Wrestler.HudData.bMGShakeStickActive, 0);
    EXPECT_EQ(m_Wrestler.HudData.bDirty, 1);
    EXPECT_EQ(Widget(m_Wrestler).m_BuildMode, eHUDBuildMode_BuildOff);  // fading out
    EXPECT_EQ(m_Wrestler.AIShakeStickMiniGame, 0);
    EXPECT_EQ(Controllers[0].bShakeStickMinigameActive, 0);
    // Removing the game from the wrestler does not switch off the opponent's controller.
    EXPECT_EQ(Controllers[1].bShakeStickMinigameActive, 1);
    m_Wrestler.Controller = m_Opponent.Controller = nullptr;
}

using ShakeStickDeathTest = ShakeStickTest;

TEST_F(ShakeStickDeathTest, AHumanWithoutInputAndAComputerOpponentWithoutControllerAreFatal) {
    // Competitive with a base above zero, so that the opponent is played as well and the second
    // case can reach him.
    Start(5, 60, 1, 2);
    UZQ_InputHandler* Input = m_Wrestler.InputHandler;
    m_Wrestler.InputHandler = nullptr;
    EXPECT_DEATH(m_Counter.TickShakeStick(kFrameSeconds, &m_Wrestler),
                 EscapeRegex("Assertion Failure: \"pPawn->InputHandler\"\n  File: GameBuffShakeStickInterface\n"));
    // EXPECT_DEATH runs its statement in a child process, so this process goes on. The wrestler
    // needs his handler back, or the next tick would stop at him and never get to the opponent.
    m_Wrestler.InputHandler = Input;

    Input = m_Opponent.InputHandler;
    m_Opponent.InputHandler = nullptr;  // no pad: played by a controller it does not have
    EXPECT_DEATH(m_Counter.TickShakeStick(kFrameSeconds, &m_Wrestler), EscapeRegex("Assertion Failure: \"FALSE\"\n  File: GameBuffShakeStickInterface\n"));
    m_Opponent.InputHandler = Input;
}

}  // namespace
