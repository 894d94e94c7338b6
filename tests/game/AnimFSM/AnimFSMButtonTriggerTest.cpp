// Button triggers: the press window, the human delay, spam and the cage's swapped sides.
#include <gtest/gtest.h>

#include "game/AI/Src/GameAIController.h"
#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/EngineFixture.h"

namespace {

// Feeds presses to one button trigger by hand and reads the outcome from Tick, the window test or
// the trigger's own hit and spam fields. The fixture's single pawn supplies the surroundings the
// trigger looks at: the ticks in the current animation, AI control, the cage side and
// disqualification. Delivering a press and evaluating it are separate steps, so a test sets the
// pawn up before the press and calls Tick afterwards.
class ButtonTriggerTest : public EngineKernelTest {
protected:
    void SetUp() override {
        EngineKernelTest::SetUp();
        m_Pawn.PlayerNumber = 1;
    }
    // The pawn's press of a button, as its input sends it.
    void Press(UZQ_AnimFSMButtonTrigger& Trigger, uint8_t Button) {
        // A press travels as a second button trigger with only Button set. It is gone when this
        // returns, so tests see just what TrySatisfy left in the tested trigger.
        UZQ_AnimFSMButtonTrigger Event;
        Event.Button = Button;
        Trigger.TrySatisfy(&Event, &m_Pawn);
    }
    AGamePawn m_Pawn;
};

// The window bounds and Ticks are animation ticks; a FromInterpStart of 0 sets no limit.
struct WindowCase {
    const char* Rule;
    int32_t StartTick, EndTick;
    float FromInterpStart;
    float Ticks;
    bool Inside;
};

class ButtonWindowTest : public ButtonTriggerTest, public testing::WithParamInterface<WindowCase> {};

TEST_P(ButtonWindowTest, APressCountsOnlyInsideTheWindow) {
    const WindowCase& c = GetParam();
    UZQ_AnimFSMButtonTrigger Trigger;
    Trigger.StartTick = c.StartTick;
    Trigger.EndTick = c.EndTick;
    Trigger.TickWindowFromInterpStart = c.FromInterpStart;
    m_Pawn.TicksInCurrentAnim = c.Ticks;
    EXPECT_EQ(Trigger.IsWithinTimeRange(0.0f, &m_Pawn) != 0, c.Inside);
}

// In the last two rows FromInterpStart takes the place of the window: tick 10 passes although
// 50..60 excludes it, and tick 11 fails although 0..-1 is open.
INSTANTIATE_TEST_SUITE_P(
    Button, ButtonWindowTest,
    testing::Values(WindowCase{"an end tick of minus one leaves the window open to the end", 0, -1, 0.0f, 5000.0f, true},
                    WindowCase{"an end tick of zero does too", 0, 0, 0.0f, 5000.0f, true},
                    WindowCase{"the start tick is inside", 12, 20, 0.0f, 12.0f, true},
                    WindowCase{"the end tick is inside", 12, 20, 0.0f, 20.0f, true},
                    WindowCase{"a tick before the start is outside", 12, 20, 0.0f, 11.0f, false},
                    WindowCase{"the first ten ticks from the blend's start are inside", 50, 60, 10.0f, 10.0f, true},
                    WindowCase{"the eleventh is outside whatever the window", 0, -1, 10.0f, 11.0f, false}),
    RuleName<WindowCase>);

TEST_F(ButtonTriggerTest, AHumanPressLatchesOnTheThirdTickAndAnAIPressOnTheFirst) {
    UZQ_AnimFSMButtonTrigger Trigger;
    Trigger.Button = EButton_PUNCH;
    Press(Trigger, EButton_PUNCH);
    EXPECT_EQ(Trigger.Tick(1.0f / 60, &m_Pawn), 0);
    EXPECT_EQ(Trigger.Tick(1.0f / 60, &m_Pawn), 0);
    EXPECT_EQ(Trigger.Tick(1.0f / 60, &m_Pawn), 1);

    // Without this clear the first press could still satisfy the trigger and hide a delayed AI
    // press.
    Trigger.ClearSatisfy(1);
    AGameAIController AI;
    m_Pawn.bIsAIControlled = 1;
    m_Pawn.Controller = &AI;
    Press(Trigger, EButton_PUNCH);
    EXPECT_EQ(Trigger.Tick(1.0f / 60, &m_Pawn), 1);
    // The controller is a local and the pawn outlives it, so the pointer must not stay behind.
    m_Pawn.Controller = nullptr;
}

TEST_F(ButtonTriggerTest, TwoSpamPressesBeforeTheWindowFailItForTheState) {
    UZQ_AnimFSMButtonTrigger Trigger;
    Trigger.bIsReversalClass = 1;  // hits at once, so only spam decides
    Trigger.AllowSpamming = 0;
    Trigger.StartTick = 20;
    m_Pawn.TicksInCurrentAnim = 5;
    Press(Trigger, 0);
    Press(Trigger, 0);
    EXPECT_EQ(Trigger.iButtonSpammed, 2);
    // Tick 25 lies inside the window, as the last press below shows, so the refusal comes from the
    // count of 2.
    m_Pawn.TicksInCurrentAnim = 25;
    Press(Trigger, 0);
    EXPECT_EQ(Trigger.Tick(1.0f / 60, &m_Pawn), 0);

    // A clear starts the count afresh.
    Trigger.ClearSatisfy(1);
    Press(Trigger, 0);
    EXPECT_EQ(Trigger.Tick(1.0f / 60, &m_Pawn), 1);
}

TEST_F(ButtonTriggerTest, OnTheCagesSecondSideLeftAndRightSwap) {
    UZQ_AnimFSMButtonTrigger Trigger;
    Trigger.bIsReversalClass = 1;
    Trigger.Button = EButton_CHARACTER_LEFT;
    m_Pawn.OnCage = 1;
    m_Pawn.OnCageIndex = 2;
    Press(Trigger, EButton_CHARACTER_LEFT);
    EXPECT_EQ(Trigger.bButtonHit[1], 0);
    Press(Trigger, EButton_CHARACTER_RIGHT);
    EXPECT_EQ(Trigger.bButtonHit[1], 1);
}

TEST_F(ButtonTriggerTest, ALinkFrameHoldsTheHitUntilTheScriptReachesIt) {
    UZQ_AnimFSMButtonTrigger Trigger;
    Trigger.bIsReversalClass = 1;
    Trigger.LinkFrame = 30;
    Press(Trigger, 0);
    EXPECT_EQ(Trigger.Tick(1.0f / 60, &m_Pawn), 0);  // no script player: its time reads 0
    // Waiting for frame 30 does not use up the press: Tick gave 0 but the hit stays set.
    EXPECT_EQ(Trigger.bButtonHit[1], 1);
}

TEST_F(ButtonTriggerTest, ADisqualifiedPawnNeverHolds) {
    UZQ_AnimFSMButtonTrigger Trigger;
    // A reversal press would otherwise hold on the first Tick, so the 0 is due to the
    // disqualification alone.
    Trigger.bIsReversalClass = 1;
    m_Pawn.bDisqualified = 1;
    Press(Trigger, 0);
    EXPECT_EQ(Trigger.Tick(1.0f / 60, &m_Pawn), 0);
}

TEST_F(ButtonTriggerTest, APawnOfAnotherClassIsFatal) {
    UZQ_AnimFSMButtonTrigger Trigger;
    APawn Plain;
    EXPECT_DEATH(Trigger.Tick(0.0f, &Plain), QuotedAssert("pZQ_Pawn", "AnimFSM"));
}

}  // namespace
