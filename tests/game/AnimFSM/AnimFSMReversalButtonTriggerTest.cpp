// The reversal trigger: its window and the link-time clamp, the reward of a latched reversal, and a
// pawn without a target.
#include <gtest/gtest.h>

#include "game/GameGame/Match/GameCombatHistogram.h"
#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/EngineFixture.h"

namespace {

// A window closing at 0.5 s after 0.2 s open (ReversalEndFrame 30, 12 ticks at play rate 1).
void HalfSecondWindow(UGameAnimFSMReversalButtonTrigger& Trigger, int32_t LinkFrame) {
    // The frames count at 60 a second: 30 / 60 gives the end at 0.5 s, and 12 / 60 gives 0.2 s of
    // window, so it opens at 0.3 s. The times are filled in by hand and must agree with their
    // frame fields.
    Trigger.ReversalEndFrame = 30;
    Trigger.ReversalWindowDurationTicks = 12;
    Trigger.ReversalWindowDuration = 12 / 60.0f;
    Trigger.fEndTime = 0.5f;
    Trigger.LinkFrame = LinkFrame;
    Trigger.fLinkTime = float(LinkFrame) / 60.0f;
}

// Mod is the total widening in seconds, shared equally by both ends: 0.1 moves each end by 0.05.
struct WindowCase {
    const char* Rule;
    int32_t LinkFrame;
    float Mod;
    float Time;
    bool Inside;
};

class ReversalWindowTest : public testing::TestWithParam<WindowCase> {};

TEST_P(ReversalWindowTest, TheWindowWidensByHalfEachSideButNotPastTheLinkTime) {
    const WindowCase& c = GetParam();
    UGameAnimFSMReversalButtonTrigger Trigger;
    HalfSecondWindow(Trigger, c.LinkFrame);
    EXPECT_EQ(Trigger.IsTimeInReversalWindow(c.Time, c.Mod) != 0, c.Inside);
}

INSTANTIATE_TEST_SUITE_P(
    Reversal, ReversalWindowTest,
    testing::Values(WindowCase{"unmodified it opens at three tenths", 60, 0.0f, 0.301f, true},
                    WindowCase{"unmodified it is shut just before", 60, 0.0f, 0.29f, false},
                    WindowCase{"unmodified it closes at the end time", 60, 0.0f, 0.51f, false},
                    WindowCase{"a tenth widens the end by a twentieth", 60, 0.1f, 0.549f, true},
                    WindowCase{"and the start by a twentieth", 60, 0.1f, 0.251f, true},
                    WindowCase{"a link time inside the widening moves the excess to the front", 31, 0.1f, 0.2175f, true},
                    WindowCase{"so the window ends at the link time", 31, 0.1f, 0.52f, false},
                    WindowCase{"without a link frame the window stays where it is", 0, 0.0f, 0.40f, true},
                    WindowCase{"and is not pushed before the start of the animation", 0, 0.1f, 0.0f, false}),
    RuleName<WindowCase>);

// Prepares a pawn and a trigger whose reversal is already latched, so one Tick pays the reward.
// The player number 2 is the index used for the button hit and for the combat histogram alike.
class ReversalRewardTest : public EngineKernelTest {
protected:
    void SetUp() override {
        EngineKernelTest::SetUp();
        m_Pawn.PlayerNumber = 2;
        m_Pawn.m_Body.total = 200;
        m_Pawn.ReversalHealthRegain = 5;
        // The two limits are percentages of the total: with 200 the danger zone ends at 50 and the
        // critical share is 60.
        g_GameSettings.fDangerZoneLimit = 25.0f;
        g_GameSettings.fCriticalHealthLimit = 30.0f;
        // The histogram is a singleton; dropping it makes the event counts start from zero in each
        // test.
        CombatHistogram::DestroyInstance();
        // A window already set up, latching at once.
        m_Trigger.StartTimeInitialized = 1;
        m_Trigger.LinkFrame = 0;
        m_Trigger.fEndTime = 0.0f;
        m_Trigger.ReversalWindowDuration = 0.0f;
        m_Trigger.bButtonHit[2] = 1;
    }
    void TearDown() override {
        CombatHistogram::DestroyInstance();
        g_GameSettings.fDangerZoneLimit = 0.0f;
        g_GameSettings.fCriticalHealthLimit = 0.0f;
    }
    AGamePawn m_Pawn;
    UGameAnimFSMReversalButtonTrigger m_Trigger;
};

TEST_F(ReversalRewardTest, InTheDangerZoneTheBodyGoesToTheCriticalShare) {
    m_Pawn.m_Body.Current = 50;  // 25 percent: at the limit
    EXPECT_EQ(m_Trigger.Tick(1.0f / 60, &m_Pawn), 1);
    // 30 percent of 200 is 60. Adding the regain of 5 to 50 would have given 55, so the two
    // rewards can be told apart.
    EXPECT_EQ(m_Pawn.m_Body.Current, 60);
    EXPECT_EQ(CombatHistogram::GetInstance()->GetCombatEventCount(2, ECombatEvent_Reversal), 1);
}

TEST_F(ReversalRewardTest, AboveItTheRegainIsAddedOnEveryTickWhileLatched) {
    // 150 is 75 percent, well above the limit, so each tick adds the regain of 5. The latch is not
    // used up, and each tick is counted as a reversal too.
    m_Pawn.m_Body.Current = 150;
    EXPECT_EQ(m_Trigger.Tick(1.0f / 60, &m_Pawn), 1);
    EXPECT_EQ(m_Pawn.m_Body.Current, 155);
    EXPECT_EQ(m_Trigger.Tick(1.0f / 60, &m_Pawn), 1);
    EXPECT_EQ(m_Pawn.m_Body.Current, 160);
    EXPECT_EQ(CombatHistogram::GetInstance()->GetCombatEventCount(2, ECombatEvent_Reversal), 2);
}

// The regain goes through the pawn's health: near the total it stops at the total.
TEST_F(ReversalRewardTest, TheRegainNeverLiftsTheBodyAboveItsTotal) {
    // 198 + 5 would be 203, so the first tick already meets the cap and the second starts at it.
    m_Pawn.m_Body.Current = 198;
    EXPECT_EQ(m_Trigger.Tick(1.0f / 60, &m_Pawn), 1);
    EXPECT_EQ(m_Pawn.m_Body.Current, 200);
    EXPECT_EQ(m_Trigger.Tick(1.0f / 60, &m_Pawn), 1);
    EXPECT_EQ(m_Pawn.m_Body.Current, 200);
}

TEST_F(ReversalRewardTest, APawnWithoutATargetTicksAndOneWithATargetClearsItsPress) {
    m_Trigger.ClearSatisfy(2);  // the set-up runs and gives up: the pawn has no animation
    EXPECT_EQ(m_Trigger.Tick(1.0f / 60, &m_Pawn), 0);
    // The set-up counts as done even after giving up, so it is not tried again on each tick.
    EXPECT_EQ(m_Trigger.StartTimeInitialized, 1);

    AGamePawn Target;
    // The tick takes the target's press away and counts it, so one press is not seen twice.
    Target.bPressedReversal = 1;
    m_Pawn.TargetPawn = &Target;
    m_Trigger.Tick(1.0f / 60, &m_Pawn);
    EXPECT_EQ(Target.bPressedReversal, 0);
    EXPECT_EQ(m_Trigger.m_nTimesOppPressedReversal, 1);
    // Target is a local and dies before the fixture's pawn, which must not keep a pointer to it.
    m_Pawn.TargetPawn = nullptr;
}

TEST_F(ReversalRewardTest, ASpammedReversalDropsItsHit) {
    m_Trigger.AllowSpamming = 0;
    // With spamming disallowed, the spammed mark makes the tick clear the latched hit itself, so
    // the reversal does not come back on a later tick.
    m_Pawn.ReversalSpammed = 1;
    EXPECT_EQ(m_Trigger.Tick(1.0f / 60, &m_Pawn), 0);
    EXPECT_EQ(m_Trigger.bButtonHit[2], 0);
}

TEST_F(ReversalRewardTest, APawnOfAnotherClassIsFatal) {
    // The trigger needs an AGamePawn; a plain APawn stops at the assertion before any reversal is
    // handled.
    APawn Plain;
    EXPECT_DEATH(m_Trigger.Tick(0.0f, &Plain), QuotedAssert("pGamePawn", "AnimFSM"));
}

}  // namespace
