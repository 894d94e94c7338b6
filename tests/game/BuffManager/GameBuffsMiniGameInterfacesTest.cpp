// The older mini-game behaviours: the stick shake in both HUD modes, the bouncing bar, the meter and
// the combined stick-and-button game.
#include <gtest/gtest.h>

#include <cmath>

#include "game/BuffManager/GameBuffsMiniGameInterfaces.h"
#include "tests/game/BuffManager/OldMiniGameFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/FrameSeconds.h"

namespace {

TEST_F(OldMiniGameTest, AttackButtonsAloneCountOneShakeAFrameUntilTheTarget) {
    UGameShakeStickMiniGameInterface Game(3);
    Game.InitShakeStick(&m_Parent);
    EXPECT_EQ(Panel(m_Pawn).m_ShakeStickMeter.m_RenderType, SSMR_FullHUD);
    EXPECT_EQ(m_Pawn.HudData.bMGShakeStickActive, 1);
    // Each button is released after its tick, so the next one counts as a new press. Three presses
    // meet the target of 3 and fill the meter to 3 / 3.
    for (int Button : {0, 3, 2}) {
        Press(Button);
        Game.TickShakeStick(kFrameSeconds, &m_Parent);
        Press(Button, 0);
    }
    EXPECT_EQ(Game.nCurrentShakeCount, 3);
    EXPECT_EQ(Game.bMiniGameComplete, 1);
    EXPECT_FLOAT_EQ(Panel(m_Pawn).m_ShakeStickMeter.m_MeterPercentage, 1.0f);
}

// Positions of both sticks and the shakes they must score; one stick is enough to score.
struct StickCase {
    const char* Name;
    int LX, LY, RX, RY;  // held from the start
    int Shakes;          // after three frames
};
class ShakeStickMoveTest : public OldMiniGameTest, public testing::WithParamInterface<StickCase> {};

TEST_P(ShakeStickMoveTest, OnlyTravelBeyondTheThresholdCounts) {
    UGameShakeStickMiniGameInterface Game(10);
    Game.InitShakeStick(&m_Parent);
    Sticks(GetParam().LX, GetParam().LY, GetParam().RX, GetParam().RY);
    // The stick jumps from rest in the first frame and is then held, so the two later frames see
    // no travel. That is why three frames score at most one shake.
    for (int i = 0; i < 3; ++i) Game.TickShakeStick(kFrameSeconds, &m_Parent);
    EXPECT_EQ(Game.nCurrentShakeCount, GetParam().Shakes);
    EXPECT_EQ(Game.bMiniGameComplete, 0);
}

// Travel is compared squared, with 128 as full deflection: 96 gives exactly 0.5625, which is not
// beyond the limit, and 100 gives about 0.61, which is. On the diagonal, 80 and 80 add up to about
// 0.78, though 80 alone would fall short.
INSTANTIATE_TEST_SUITE_P(Sticks, ShakeStickMoveTest,
                         testing::Values(StickCase{"Still", 0, 0, 0, 0, 0},
                                         StickCase{"ShortOfTheThreshold", 96, 0, 0, 0, 0},  // 0.75 squared exactly
                                         StickCase{"LeftAcross", 100, 0, 0, 0, 1},
                                         StickCase{"RightDiagonal", 0, 0, 80, 80, 1}),
                         [](const testing::TestParamInfo<StickCase>& I) { return std::string(I.param.Name); });

TEST_F(OldMiniGameTest, AComputerScoresEachChangeOfItsStickSide) {
    // With m_Other as its wrestler the game takes the stick from that wrestler's controller, not
    // from the pad.
    m_Parent.pPawn = &m_Other;
    UGameShakeStickMiniGameInterface Game(10);
    Game.InitShakeStick(&m_Parent);
    // The controller's stick play is at rest until it is ticked; a still stick counts nothing.
    Game.TickShakeStick(kFrameSeconds, &m_Parent);
    EXPECT_EQ(Game.nCurrentShakeCount, 0);
}

// One shake takes StunTime / Target off the timer. The game is complete once the timer is at or
// below 0, or if there is no target.
struct InterfaceDrainCase {
    float StunTime, Timer;
    int Target;
    float TimerAfter;  // after one shake
    int Complete;
};
class StickOnlyDrainTest : public OldMiniGameTest, public testing::WithParamInterface<InterfaceDrainCase> {};

TEST_P(StickOnlyDrainTest, EachShakeDrainsTheStunTimerAndNeverTheMeter) {
    m_Pawn.StunTime = GetParam().StunTime;
    Panel(m_Pawn).m_StunTimer = GetParam().Timer;
    UGameShakeStickMiniGameInterface Game(GetParam().Target);
    // Must be set before InitShakeStick, which chooses the widget's mode from it.
    Game.bRenderStickOnly = 1;
    Game.InitShakeStick(&m_Parent);
    // A value the game would not write itself, set after the start, so that any write to the meter
    // would show.
    Panel(m_Pawn).m_ShakeStickMeter.m_MeterPercentage = 0.5f;
    EXPECT_EQ(Panel(m_Pawn).m_ShakeStickMeter.m_RenderType, SSMR_StickOnly);
    Press(1);
    Game.TickShakeStick(kFrameSeconds, &m_Parent);
    EXPECT_FLOAT_EQ(Panel(m_Pawn).m_StunTimer, GetParam().TimerAfter);
    EXPECT_EQ(Game.bMiniGameComplete, GetParam().Complete);
    EXPECT_EQ(Panel(m_Pawn).m_ShakeStickMeter.m_MeterPercentage, 0.5f);
}

// 4 s over 40 shakes is 0.1 s each. The timer is not held at 0: 0.05 becomes -0.05. A target of 0
// must skip the division, leaves the timer at 2 and completes at once.
INSTANTIATE_TEST_SUITE_P(Drains, StickOnlyDrainTest,
                         testing::Values(InterfaceDrainCase{4.0f, 4.0f, 40, 3.9f, 0},  // 0.1 s a shake
                                         InterfaceDrainCase{4.0f, 0.0f, 40, -0.1f, 1},  // already drained: done
                                         InterfaceDrainCase{4.0f, 0.05f, 40, -0.05f, 1},
                                         InterfaceDrainCase{4.0f, 2.0f, 0, 2.0f, 1}));  // no target drains nothing

TEST_F(OldMiniGameTest, AStickOnlyEndLeavesAWidgetAFullGameHasTaken) {
    UGameShakeStickMiniGameInterface StickOnly(5), Full(5);
    StickOnly.bRenderStickOnly = 1;
    StickOnly.InitShakeStick(&m_Parent);
    // Both games draw on the panel's single widget, so the later start turns it to full mode. The
    // stick-only game must notice on its way out that the mode is no longer its own; otherwise it
    // would switch off a game still running.
    Full.InitShakeStick(&m_Parent);
    StickOnly.OnRemoveShakeStick(&m_Parent);
    EXPECT_EQ(Panel(m_Pawn).m_ShakeStickMeter.m_RenderType, SSMR_FullHUD);
    EXPECT_EQ(m_Pawn.HudData.bMGShakeStickActive, 1);
    Full.OnRemoveShakeStick(&m_Parent);
    EXPECT_EQ(m_Pawn.HudData.bMGShakeStickActive, 0);
}

TEST_F(OldMiniGameTest, TheShakeGameNeedsABuffWithAWrestler) {
    UGameShakeStickMiniGameInterface Game(5);
    UGamePlayerBuff Orphan;
    // The closing quote is part of the pattern, so this cannot be satisfied by the check on
    // Parent->pPawn.
    EXPECT_DEATH(Game.InitShakeStick(nullptr), EscapeRegex("\"Parent\""));
    EXPECT_DEATH(Game.TickShakeStick(kFrameSeconds, &Orphan), EscapeRegex("\"Parent->pPawn\""));
}

// ---- bouncing bar

TEST_F(OldMiniGameTest, TheBarWaitsWithoutReadingPresses) {
    EnterState("XRope_UnHookingX_Cycle");
    // In order: the zone's size in percent, the length of one cycle, the wait before the bar moves
    // and the number of cycles.
    UGameBouncingBarMiniGameInterface Bar(21.0f, 1.4f, 0.7f, 4);
    Bar.InitBouncingBar(&m_Parent);
    Press(1);
    // Seven ticks of 0.1 s use up the 0.7 s wait. The button is down all the while, yet the bar
    // neither moves nor decides.
    for (int i = 0; i < 7; ++i) Bar.TickBouncingBar(0.1f, &m_Parent);
    EXPECT_EQ(Bar.fCurrentBarTime, 0.0f);
    EXPECT_EQ(Bar.GetMiniGameStatus(), GameBuffBOUNCINGBARSTATUS_INPROGRESS);
    // The held button is read on the first moving tick. At 0.1 s the bar is far short of the zone
    // around a quarter of 1.4 s, 0.35, so the press misses.
    Bar.TickBouncingBar(0.1f, &m_Parent);
    EXPECT_EQ(Bar.fCurrentBarTime, 0.1f);
    EXPECT_EQ(Bar.GetMiniGameStatus(), GameBuffBOUNCINGBARSTATUS_MISSED);
}

// A press at a distance from the zone's far edge, and the status it must bring.
struct PressCase {
    float OffsetFrames;  // from the zone's edge, in bar-time frames: 0 on the edge
    uint8_t Status;
};
class BarPressTest : public OldMiniGameTest, public testing::WithParamInterface<PressCase> {};

TEST_P(BarPressTest, APressOnTheZonesEdgeSucceedsAndAFrameOutsideMisses) {
    EnterState("XRope_UnHookingX_Alternate_Cycle");
    const float L = 1.0f;
    UGameBouncingBarMiniGameInterface Bar(20.0f, L, 0.0f, 4);
    Bar.InitBouncingBar(&m_Parent);
    const float Quarter = 0.25f * L, Zone = (20.0f / 100.0f) * Quarter;
    // The bar's time when the press is read: the zone edge after the 1/30 s offset, then moved.
    const float Edge = Quarter + Zone + 1.0f / 30.0f;
    // For a cycle of 1 s the zone is 0.25 give or take 0.05, so the edge lies at 0.3 + 1/30, about
    // 0.333 s.
    Bar.fCurrentBarTime = Edge + GetParam().OffsetFrames * kFrameSeconds;
    Press(1);
    // A tick of no length reads the press without moving the bar, so the time set above is judged
    // exactly.
    Bar.TickBouncingBar(0.0f, &m_Parent);
    EXPECT_EQ(Bar.GetMiniGameStatus(), GetParam().Status);
}

// The edge itself belongs to the zone. At 60 frames a second, 30 frames later is 0.8 after the
// offset, the edge of the second zone around 0.75; 15 frames earlier is 0.05, short of the first
// zone.
INSTANTIATE_TEST_SUITE_P(Edges, BarPressTest,
                         testing::Values(PressCase{0.0f, GameBuffBOUNCINGBARSTATUS_SUCCESS},
                                         PressCase{-1.0f, GameBuffBOUNCINGBARSTATUS_SUCCESS},
                                         PressCase{1.0f, GameBuffBOUNCINGBARSTATUS_MISSED},
                                         PressCase{0.5f * 60.0f, GameBuffBOUNCINGBARSTATUS_SUCCESS},  // way back
                                         PressCase{-0.5f * 60.0f * 0.5f, GameBuffBOUNCINGBARSTATUS_MISSED}));

TEST_F(OldMiniGameTest, PressesOutsideTheUnhookingStatesAreIgnoredUntilTheCyclesRunOut) {
    UGameBouncingBarMiniGameInterface Bar(21.0f, 1.0f, 0.0f, 2);
    Bar.InitBouncingBar(&m_Parent);
    // No unhooking state was entered, so this press, though held throughout, must decide nothing.
    Press(1);
    Bar.TickBouncingBar(0.5f, &m_Parent);
    EXPECT_EQ(Bar.GetMiniGameStatus(), GameBuffBOUNCINGBARSTATUS_INPROGRESS);
    // 0.5 + 0.6 passes the 1 s cycle. The new cycle starts at 0 and does not inherit the extra 0.1
    // s.
    Bar.TickBouncingBar(0.6f, &m_Parent);  // first cycle over: a fresh one
    EXPECT_EQ(Bar.fCurrentBarTime, 0.0f);
    EXPECT_EQ(Bar.iCurrentNumberOfCycles, 1);
    // This uses up the last of the two cycles, and only then does the bar time out.
    Bar.TickBouncingBar(1.1f, &m_Parent);
    EXPECT_EQ(Bar.GetMiniGameStatus(), GameBuffBOUNCINGBARSTATUS_TIMEOUT);
    // A decided bar stands still until its owner resets it.
    Bar.TickBouncingBar(0.5f, &m_Parent);
    EXPECT_EQ(Bar.fCurrentBarTime, 0.0f);
    Bar.ResetMiniGame();
    EXPECT_EQ(Bar.iCurrentNumberOfCycles, 2);
    EXPECT_EQ(Bar.GetMiniGameStatus(), GameBuffBOUNCINGBARSTATUS_INPROGRESS);
}

TEST_F(OldMiniGameTest, AComputersBarTakesItsControllersPress) {
    m_Parent.pPawn = &m_Other;
    // The bar reads the state from its own wrestler, so the computer's pawn needs the machine too.
    // It is taken off again at the end.
    m_Other.AnimFSM = &m_FSM;
    EnterState("XRope_UnHookingX_Cycle");
    UGameBouncingBarMiniGameInterface Bar(21.0f, 1.0f, 0.0f, 4);
    Bar.InitBouncingBar(&m_Parent);
    // The bar makes itself known to the controller at the start, which lets the controller follow
    // it and choose its press.
    EXPECT_EQ(m_Controllers[1].BouncingBarMinigameBuffInterface, &Bar);
    // The middle of the zone: a quarter of the 1 s cycle plus the 1/30 s offset.
    Bar.fCurrentBarTime = 0.25f + 1.0f / 30.0f;
    m_Controllers[1].BouncingBarButtonPressed = 1;
    Bar.TickBouncingBar(0.0f, &m_Parent);
    EXPECT_EQ(Bar.GetMiniGameStatus(), GameBuffBOUNCINGBARSTATUS_SUCCESS);
    Bar.OnRemoveBouncingBar(&m_Parent);
    EXPECT_EQ(m_Other.HudData.bMGBouncingBarReset, 1);
    m_Other.AnimFSM = nullptr;
}

TEST_F(OldMiniGameTest, TheMeterShowsAClampedFraction) {
    UGameStandardMeterInterface Meter;
    // Percent in, fraction out: values outside 0 to 100 are held at the ends, and 42.9 keeps its
    // decimal.
    const struct {
        float Percent, Shown;
    } Cases[] = {{150.0f, 1.0f}, {-5.0f, 0.0f}, {42.9f, 0.429f}};
    for (const auto& Case : Cases) {
        Meter.SetMeterPercentage(Case.Percent, &m_Parent);
        EXPECT_FLOAT_EQ(Panel(m_Pawn).m_ShakeStickMeter.m_MeterPercentage, Case.Shown) << Case.Percent;
    }
}

TEST_F(OldMiniGameTest, TheCountClockIsFiveSecondsWhateverItsArguments) {
    UGameThreeCountInterface Count(1.0f, 9.0f);
    EXPECT_EQ(Count.fCountTime, 5.0f);
    // A count left over from before, to show that the start clears it.
    m_Pawn.HudData.nPinCountState = 3;
    Count.InitThreeCount(&m_Parent);
    EXPECT_EQ(m_Pawn.HudData.nPinCountState, 0);
    Count.TickThreeCount(0.25f, &m_Parent);
    Count.TickThreeCount(0.5f, &m_Parent);
    // The clock counts upward. 0.25 and 0.5 are exact in binary, so the sum can be compared
    // without tolerance.
    EXPECT_EQ(Count.fCurrentTime, 0.75f);
}

// ---- combined stick and buttons

TEST_F(OldMiniGameTest, TheCombinedGameCountsSwingsFromSideToSide) {
    UGameMiniGameInterface Game;
    // Sets how far the stick must go to be on a side: 100 is beyond 50, while 0 is on neither.
    Game.m_ShakeStickInterface.fThresholdEpsilon = 50.0f;
    Game.TickShakeStick(kFrameSeconds, &m_Parent);  // not started: nothing
    Game.InitShakeStick(&m_Parent);
    // Holding a side scores once. The centre scores nothing and does not clear the last side, so
    // 100 counts again at the end only because -100 came before it.
    const struct {
        int X, Count;
    } Steps[] = {{100, 1}, {100, 1}, {-100, 2}, {-100, 2}, {0, 2}, {100, 3}};
    for (const auto& Step : Steps) {
        Sticks(Step.X, 0, 0, 0);
        Game.TickShakeStick(kFrameSeconds, &m_Parent);
        EXPECT_EQ(Game.m_ShakeStickInterface.nShakeCountCurrent, Step.Count) << Step.X;
    }
    EXPECT_EQ(Game.m_bMiniGameComplete, 0);
}

TEST_F(OldMiniGameTest, TheCombinedGameListsButtonsOnlyOnceStarted) {
    UGameMiniGameInterface Game;
    TArray<FName> Names;
    Names.Resize(2);
    Names(0) = FName("A");
    Names(1) = FName("B");
    // Before InitButtons the list is dropped, not kept for later, so it has to be registered again
    // after the start.
    Game.RegisterButtons(Names);
    EXPECT_EQ(Game.m_ButtonInterface.ButtonSignalNames.Num(), 0);
    Game.InitButtons(&m_Parent);
    Game.RegisterButtons(Names);
    // Source and target are the same array here; clearing it before copying would lose both names.
    Game.RegisterButtons(Game.m_ButtonInterface.ButtonSignalNames);  // itself: ignored
    ASSERT_EQ(Game.m_ButtonInterface.ButtonSignalNames.Num(), 2);
    EXPECT_EQ(Game.m_ButtonInterface.ButtonSignalNames(1), FName("B"));
}

}  // namespace
