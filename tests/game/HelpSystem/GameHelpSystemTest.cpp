// The help rule book: which hint a human player is shown, once, and when the book stays silent.
#include <gtest/gtest.h>

#include "game/AI/Src/GameAIController.h"
#include "game/HelpSystem/GameHelpSystem.h"
#include "tests/game/HelpSystem/HelpFixture.h"

namespace {

using HelpRuleBook = HelpFixture;

// The stopwatch is set by hand to just under the limit, so a minute need not be run. Update
// advances it before the rules look at it, which is why each value is written one frame short: the
// tick brings it to 59.9, too early, and then to about 60, when the hint fires.
TEST_F(HelpRuleBook, TheFinisherHintWaitsForAMinuteOfAFullMeterThenStopsItsStopwatch) {
    UGamePawnStatTracker& Stats = *Pawns[0].StatTracker;
    Stats.AddFinisher(Stats.MaxFinisherLevel);  // full: the stopwatch starts
    GameTimer& Finisher = Help.Timers(0).GetTimer(EGTT_FinisherTimer);
    ASSERT_TRUE(Finisher.bEnabled);
    Run(61);  // the finisher condition has sampled the full meter
    Finisher.fTime = 59.9f - kFrameSeconds;
    Run(1);
    EXPECT_EQ(Shown(0), nullptr);
    EXPECT_EQ(Help.Flags(0).GetFlags(EGMNF_SeenFinisherHelp), 0u);
    Finisher.fTime = 60.0f - kFrameSeconds;
    Run(1);
    ASSERT_NE(Shown(0), nullptr);
    EXPECT_EQ(Shown(0)->m_ID, HelpMessageID_FinisherHelp);
    EXPECT_EQ(Help.Flags(0).GetFlags(EGMNF_SeenFinisherHelp), 1u);
    EXPECT_FALSE(Finisher.bEnabled);
    EXPECT_EQ(Finisher.fTime, 0.0f);
    EXPECT_EQ(Shown(1), nullptr);
}

TEST_F(HelpRuleBook, AFinisherUsedPassesTheFinisherHintOver) {
    Pawns[0].StatTracker->AddFinisher(Pawns[0].StatTracker->MaxFinisherLevel);
    Help.Flags(0).SetFlags(EGMNF_UsedFinisher, 1);
    Run(61);
    // 100 seconds is well past the minute and the meter is full and sampled, so the used flag
    // alone holds the hint back.
    Help.Timers(0).GetTimer(EGTT_FinisherTimer).fTime = 100.0f;
    Run(1);
    EXPECT_EQ(Shown(0), nullptr);
}

TEST_F(HelpRuleBook, TheCornerHintStartsItsStopwatchOnTheFirstTickAndFiresOncePastASecond) {
    GameTimer& Match = Help.Timers(0).GetTimer(EGTT_MatchTimer);
    Match.bEnabled = true;
    Match.fTime = 31.0f;
    Pawns[0].InsideVolumes.InsideVolumeTypeArray[0] = 1;
    Run(1);
    GameTimer& Climb = Help.Timers(0).GetTimer(EGTT_ClimbTBTimer);
    EXPECT_TRUE(Climb.bEnabled);
    EXPECT_EQ(Climb.fTime, 0.0f);  // started only
    EXPECT_EQ(Shown(0), nullptr);

    Pawns[0].InsideVolumes.InsideVolumeTypeArray[0] = 0;  // leaving the corner: the stopwatch runs on
    // 70 frames are a little over a second, long enough for the hint, but it also needs the player
    // in the corner, so nothing shows yet.
    Run(70);
    EXPECT_GT(Climb.fTime, 1.0f);
    EXPECT_EQ(Shown(0), nullptr);
    Pawns[0].InsideVolumes.InsideVolumeTypeArray[0] = 1;
    // Back in the corner, the hint fires on the first tick because the time gathered outside
    // counts.
    Run(1);
    ASSERT_NE(Shown(0), nullptr);
    EXPECT_EQ(Shown(0)->m_ID, HelpMessageID_ClimbTBHelp);
    EXPECT_FALSE(Climb.bEnabled);
    EXPECT_EQ(Climb.fTime, 0.0f);
    Run(1000);
    EXPECT_EQ(Climb.fTime, 0.0f);  // fired once: never started again
}

TEST_F(HelpRuleBook, NothingIsShownOnceTheMatchHasAWinner) {
    Pawns[0].m_Body.Current = 0;  // the danger zone
    UGameMatchManager::Singleton()->MatchWinner = &Pawns[1];
    Run(1);
    EXPECT_EQ(Shown(0), nullptr);
    // The flag stays clear while there is a winner, so the hint is held back, not used up.
    EXPECT_EQ(Help.Flags(0).GetFlags(EGMNF_SeenDangerZoneHelp), 0u);
    UGameMatchManager::Singleton()->MatchWinner = nullptr;
    Run(1);
    ASSERT_NE(Shown(0), nullptr);
    EXPECT_EQ(Shown(0)->m_ID, HelpMessageID_DangerZoneHelp);
}

TEST_F(HelpRuleBook, WithHelpOffTheRulesStillMarkTheirFlagsButShowNothing) {
    Help->m_bEnabled = 0;
    Pawns[0].m_Body.Current = 0;
    // Placement new on the array appends an element, here a single counter of one warning.
    new (Pawns[0].aWarnings) int32_t(1);
    Run(1);
    EXPECT_EQ(Help.Flags(0).GetFlags(EGMNF_SeenDangerZoneHelp), 1u);
    EXPECT_EQ(Help.Flags(0).GetFlags(EGMNF_SeenDQHelp), 1u);
    EXPECT_EQ(Shown(0), nullptr);
    EXPECT_EQ(Help->Draw(), 0);
    Help->m_bEnabled = 1;
    // Both causes still hold, but the flags set while help was off count as seen, so these hints
    // are lost for the match.
    Run(1);
    EXPECT_EQ(Shown(0), nullptr);  // each hint once a match
}

TEST_F(HelpRuleBook, AComputerPlayerWithAControllerAndADeadPlayerAreLeftAlone) {
    AGameAIController Controller;
    Pawns[0].bIsAIControlled = 1;
    Pawns[0].Controller = &Controller;
    Pawns[1].bDead = 1;
    // Zero health makes the danger zone hint due on both pawns, so the silence below comes from
    // skipping them.
    for (AGamePawn& P : Pawns) P.m_Body.Current = 0;
    GameTimer& Match = Help.Timers(0).GetTimer(EGTT_MatchTimer);
    Match.bEnabled = true;
    Run(120);
    // The stopwatch is enabled yet stays at 0 for 120 frames: a skipped player's timers and
    // condition samplers are not ticked at all, not merely his hints.
    EXPECT_EQ(Match.fTime, 0.0f);
    EXPECT_EQ(Listener(0).Conditions[GCI_EnergyLevel]->m_fTimeSinceLastUpdate, 0.0f);
    EXPECT_EQ(Shown(0), nullptr);
    EXPECT_EQ(Shown(1), nullptr);
    Pawns[0].Controller = nullptr;  // flagged but not driven: a human
    Run(1);
    EXPECT_NE(Shown(0), nullptr);
}

TEST_F(HelpRuleBook, SeveralRulesFireInOneTickAndTheLaterOneWaitsInTheQueue) {
    Pawns[0].m_Body.Current = 0;
    new (Pawns[0].aWarnings) int32_t(1);
    Run(1);
    EXPECT_EQ(Help.Flags(0).GetFlags(EGMNF_SeenDangerZoneHelp), 1u);
    EXPECT_EQ(Help.Flags(0).GetFlags(EGMNF_SeenDQHelp), 1u);
    ASSERT_NE(Shown(0), nullptr);
    EXPECT_EQ(Shown(0)->m_ID, HelpMessageID_DangerZoneHelp);
    // Both flags are set in the same tick, yet the window has one current message; the danger zone
    // rule comes first and takes it.
    ASSERT_NE(Help->Messages[0].m_QueuedMessage, nullptr);
    EXPECT_EQ(Help->Messages[0].m_QueuedMessage->m_ID, HelpMessageID_DQHelp);
}

TEST_F(HelpRuleBook, TheDisqualificationHintFollowsTheFirstWarningOfAnyKind) {
    // One counter per kind of warning, as a wrestler's set-up leaves them; the hint is marked seen the
    // first time they add up to one warning, so the case that fires comes last.
    struct Case {
        int32_t Counters[4];
        bool Fires;
    };
    // The middle case adds up to 2 and must stay silent, so the rule fires on a total of exactly
    // 1, not on any total above zero.
    const Case Cases[] = {{{0, 0, 0, 0}, false}, {{1, 1, 0, 0}, false}, {{0, 0, 1, 0}, true}};
    for (const Case& C : Cases) {
        // Without emptying, the counters would pile up: by the third case they would total 3 and
        // the hint would not fire.
        Pawns[0].aWarnings.Empty();
        for (int32_t Counter : C.Counters) new (Pawns[0].aWarnings) int32_t(Counter);
        Run(1);
        EXPECT_EQ(Help.Flags(0).GetFlags(EGMNF_SeenDQHelp), C.Fires ? 1u : 0u)
            << C.Counters[0] << C.Counters[1] << C.Counters[2] << C.Counters[3];
    }
    Pawns[0].aWarnings.Empty();
}

TEST_F(HelpRuleBook, TheChargedMoveHintWaitsUntilBothChargedKindsAreUsed) {
    struct Case {
        bool Strike, Grab, Fires;
    };
    for (const Case& c : {Case{false, false, true}, Case{true, false, true}, Case{false, true, true},
                          Case{true, true, false}}) {
        SCOPED_TRACE(testing::Message() << "strike " << c.Strike << ", grab " << c.Grab);
        GMessageManager->Init();
        Run(60);
        auto& Combat = Condition<GameConditionCombatType>(0, GCI_CombatType);
        Combat.nNumTimesUsedCombatType[ECombatTYPE_CHARGED_STRIKE] = c.Strike;
        Combat.nNumTimesUsedCombatType[ECombatTYPE_CHARGED_GRAB] = c.Grab;
        Condition<GameConditionPawnState>(0, GCI_PawnState).curStateName = FName("IDLE");
        GameTimer& Match = Help.Timers(0).GetTimer(EGTT_MatchTimer);
        Match.fTime = 120.0f;
        // The flag is cleared so that it reports on the single tick below; left at 1 it would hold
        // the hint back and hide the outcome.
        Help.Flags(0).SetFlags(EGMNF_SeenChargedMoveHelp, 0);
        Help->ConditionManager.Tick(kFrameSeconds);
        EXPECT_EQ(Help.Flags(0).GetFlags(EGMNF_SeenChargedMoveHelp), c.Fires ? 1u : 0u);
    }
}

}  // namespace
