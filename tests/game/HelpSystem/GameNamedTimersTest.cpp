// The help system's named stopwatches and flags, and its condition samplers.
#include <gtest/gtest.h>

#include <cmath>

#include "game/GamePawn/GameWorldPoints.h"
#include "game/HelpSystem/GameMatchNamedFlags.h"
#include "game/HelpSystem/GameNamedTimers.h"
#include "tests/game/HelpSystem/HelpFixture.h"

namespace {

TEST(GameNamedTimers, ANewKeyTakesTheNextSlotStoppedAtZeroAndOnlyEnabledOnesRun) {
    GameNamedTimers Timers;
    GameTimer& Pin = Timers.GetTimer(EGTT_PinnedTimer);
    EXPECT_EQ(Timers.iNumTimers, 1);
    EXPECT_FALSE(Pin.bEnabled);
    GameTimer& Match = Timers.GetTimer(EGTT_MatchTimer);
    Match.bEnabled = true;
    Timers.Tick(0.5f);
    Timers.Tick(0.25f);
    EXPECT_EQ(Match.fTime, 0.75f);
    EXPECT_EQ(Pin.fTime, 0.0f);
    // Adding a second key must not move the first slot, since the tests keep the reference
    // GetTimer returns.
    EXPECT_EQ(&Timers.GetTimer(EGTT_PinnedTimer), &Pin);
    EXPECT_EQ(Timers.iNumTimers, 2);

    Timers.Reset();
    EXPECT_EQ(Timers.iNumTimers, 0);
    // After Reset the lookup makes the key anew, so neither the 0.75 nor the enabled state
    // survives.
    EXPECT_EQ(Timers.GetTimer(EGTT_MatchTimer).fTime, 0.0f);
    EXPECT_FALSE(Timers.GetTimer(EGTT_MatchTimer).bEnabled);
}

TEST(GameNamedTimers, EveryKeyHasASlot) {
    GameNamedTimers Timers;
    // Slots are filled in the reverse of key order and each timer holds its own key as its time,
    // so a lookup that mixed up slots would show.
    for (int t = EGTT_MAX - 1; t >= 0; --t) Timers.GetTimer(EGameTimerType(t)).fTime = float(t);
    EXPECT_EQ(Timers.iNumTimers, EGTT_MAX);
    for (int t = 0; t < EGTT_MAX; ++t) EXPECT_EQ(Timers.GetTimer(EGameTimerType(t)).fTime, float(t));
}

TEST(GameMatchNamedFlags, AnUnsetFlagReadsZeroAndTakesASlot) {
    GameMatchNamedFlags Flags;
    EXPECT_EQ(Flags.GetFlags(EGMNF_SeenDQHelp), 0u);
    // Reading is enough to claim a slot; the later SetFlags on the same key finds it, which keeps
    // the count at 2 rather than 3.
    EXPECT_EQ(Flags.iNumFlags, 1);
    Flags.SetFlags(EGMNF_UsedFinisher, 1);
    Flags.SetFlags(EGMNF_SeenDQHelp, 1);
    EXPECT_EQ(Flags.iNumFlags, 2);
    EXPECT_EQ(Flags.GetFlags(EGMNF_SeenDQHelp), 1u);
    EXPECT_EQ(Flags.GetFlags(EGMNF_UsedFinisher), 1u);
    // The values are whole numbers, not single bits, and the two flags already present are
    // overwritten in place, so the count ends at EGMNF_MAX.
    for (int f = 0; f < EGMNF_MAX; ++f) Flags.SetFlags(EGameMatchNamedFlags(f), uint32_t(f));
    EXPECT_EQ(Flags.iNumFlags, EGMNF_MAX);
    for (int f = 0; f < EGMNF_MAX; ++f) EXPECT_EQ(Flags.GetFlags(EGameMatchNamedFlags(f)), uint32_t(f));
    Flags.Reset();
    EXPECT_EQ(Flags.iNumFlags, 0);
    EXPECT_EQ(Flags.GetFlags(EGMNF_UsedFinisher), 0u);
}

using HelpConditions = HelpFixture;

TEST_F(HelpConditions, AConditionKeepsItsFirstValueForASecondThenSamplesEveryTick) {
    Pawns[0].StatTracker->AddEnergy(Pawns[0].StatTracker->MaxEnergyLevel * 0.5f);
    auto& Energy = Condition<GameConditionEnergyLevel>(0, GCI_EnergyLevel);
    for (int i = 0; i < 59; ++i) Listener(0).Tick(kFrameSeconds);
    EXPECT_EQ(Energy.curValue, 0.0f);  // 59 frames are just short of the second
    // Two more ticks, 61 in all, carry the clock past the second even if the sum of 60 rounded
    // frames falls just short of it.
    Listener(0).Tick(kFrameSeconds);
    Listener(0).Tick(kFrameSeconds);
    EXPECT_EQ(Energy.curValue, 0.5f);
    Pawns[0].StatTracker->AddEnergy(Pawns[0].StatTracker->MaxEnergyLevel * 0.5f);
    Listener(0).Tick(kFrameSeconds);
    EXPECT_EQ(Energy.curValue, 1.0f);
    EXPECT_TRUE(Energy.Check(0, 1.0f));
    EXPECT_FALSE(Energy.Check(0, 1.01f));
}

TEST_F(HelpConditions, AReactionHeldCountsOnceAndReEnteredTwice) {
    auto& Reactions = Condition<GameConditionReactionState>(0, GCI_ReactionState);
    // One long tick gets the samplers past their first second, so that each later tick samples.
    Listener(0).Tick(1.0f);
    Pawns[0].CurrentReactionState = 21;
    for (int i = 0; i < 30; ++i) Listener(0).Tick(kFrameSeconds);
    // The count goes up on a change of state, so 30 ticks in state 21 give 1, not 30.
    EXPECT_EQ(Reactions.nNumTimesUsedReactionState[21], 1);
    EXPECT_TRUE(Reactions.Check(&Pawns[0], 21, 1));
    EXPECT_FALSE(Reactions.Check(&Pawns[0], 21, 2));
    EXPECT_FALSE(Reactions.Check(nullptr, 21, 1));
    Pawns[0].CurrentReactionState = 0;
    // State 0 must be sampled for a tick in between; without it the sampler would see 21 follow 21
    // and count nothing.
    Listener(0).Tick(kFrameSeconds);
    Pawns[0].CurrentReactionState = 21;
    Listener(0).Tick(kFrameSeconds);
    EXPECT_EQ(Reactions.nNumTimesUsedReactionState[21], 2);
}

TEST_F(HelpConditions, LeavingTheRingStartsTheEnterRingStopwatchOnceAndTheLatchesStay) {
    auto& Ring = Condition<GameConditionPawnRingStatus>(0, GCI_PawnRingStatus);
    GameTimer& EnterRing = Help.Timers(0).GetTimer(EGTT_EnterRingTimer);
    Listener(0).Tick(1.0f);
    EXPECT_FALSE(Ring.Check(0, true));
    EXPECT_FALSE(EnterRing.bEnabled);

    Pawns[0].bOutOfRing = 1;
    Listener(0).Tick(kFrameSeconds);
    EXPECT_TRUE(Ring.Check(0, true));
    // Having started in the ring does not count as being back: the latch for false is set by a
    // return after a trip out.
    EXPECT_FALSE(Ring.Check(0, false));
    EXPECT_TRUE(EnterRing.bEnabled);
    // 4 seconds is a marker. Listener ticks do not advance the named stopwatches, so it stays at
    // 4.0 unless the second trip restarts it.
    EnterRing.fTime = 4.0f;

    Pawns[0].bOutOfRing = 0;
    Listener(0).Tick(kFrameSeconds);
    EXPECT_TRUE(Ring.Check(0, false));

    Pawns[0].bOutOfRing = 1;  // a second trip out
    Listener(0).Tick(kFrameSeconds);
    EXPECT_EQ(EnterRing.fTime, 4.0f);
    // Both answers are now true together, because they record what has happened, not where he
    // stands.
    EXPECT_TRUE(Ring.Check(0, false));
    EXPECT_TRUE(Ring.Check(0, true));
}

TEST_F(HelpConditions, TheReactionBranchesSetTheirFlagsAndATargetStopsTheCageBranches) {
    Listener(0).Tick(1.0f);
    Pawns[0].CurrentReactionState = 53;  // straddling the cage top, with a target
    Pawns[0].TargetPawn = &Pawns[1];
    Listener(0).Tick(kFrameSeconds);
    EXPECT_EQ(Help.Flags(0).GetFlags(EGMNF_SeenEscapeCageHelp), 0u);
    EXPECT_FALSE(Help.Timers(0).GetTimer(EGTT_StraddleCageTimer).bEnabled);

    Pawns[1].CurrentReactionState = 65;  // the target is whipped
    Listener(0).Tick(kFrameSeconds);
    EXPECT_EQ(Help.Flags(0).GetFlags(EGMNF_SeenIrishWhipHelp), 1u);

    // State 53 was entered some ticks ago and has not changed, so the cage branch is judged on
    // later ticks too, not just on entry to the state.
    Pawns[0].TargetPawn = nullptr;
    Listener(0).Tick(kFrameSeconds);
    EXPECT_EQ(Help.Flags(0).GetFlags(EGMNF_SeenEscapeCageHelp), 1u);
    GameTimer& Straddle = Help.Timers(0).GetTimer(EGTT_StraddleCageTimer);
    EXPECT_TRUE(Straddle.bEnabled);
    Straddle.fTime = 1.0f;
    Listener(0).Tick(kFrameSeconds);
    EXPECT_EQ(Straddle.fTime, 1.0f);  // a running stopwatch is left alone

    Pawns[0].CurrentReactionState = 5;
    Listener(0).Tick(kFrameSeconds);
    EXPECT_EQ(Help.Flags(0).GetFlags(EGMNF_SeenClimbTBHelp), 1u);
}

TEST_F(HelpConditions, ARunningAttackMarksItsHintAndCombatTypesCountPerChange) {
    auto& Combat = Condition<GameConditionCombatType>(0, GCI_CombatType);
    Listener(0).Tick(1.0f);
    for (int i = 0; i < 3; ++i) {
        Pawns[0].CombatType = ECombatTYPE_CHARGED_GRAB;
        // Two ticks in the grab and one at NONE: three passes give 3 changes into the grab, not 6
        // samples.
        Listener(0).Tick(kFrameSeconds);
        Listener(0).Tick(kFrameSeconds);
        Pawns[0].CombatType = ECombatType_NONE;
        Listener(0).Tick(kFrameSeconds);
    }
    EXPECT_EQ(Combat.nNumTimesUsedCombatType[ECombatTYPE_CHARGED_GRAB], 3);
    EXPECT_EQ(Help.Flags(0).GetFlags(EGMNF_SeenAttackWhileRunningHelp), 0u);
    Pawns[0].CombatType = ECombatType_RUNNING_STRONG_GRAB;
    Listener(0).Tick(kFrameSeconds);
    EXPECT_EQ(Help.Flags(0).GetFlags(EGMNF_SeenAttackWhileRunningHelp), 1u);
}

TEST_F(HelpConditions, PredicatesWithoutAPawnOrOutOfRangeAreFalse) {
    GameConditionsListener& L = Listener(0);
    EXPECT_FALSE(L.Conditions[GCI_Health]->Check(static_cast<AGamePawn*>(nullptr), 100.0f));
    EXPECT_FALSE(L.Conditions[GCI_BuffActive]->Check(&Pawns[0], 31));
    EXPECT_FALSE(L.Conditions[GCI_RangeToActor]->Check(&Pawns[0], static_cast<AGamePawn*>(nullptr), 1e9f));
    EXPECT_TRUE(L.Conditions[GCI_ShakestickInput]->Check(0, 0));
    EXPECT_FALSE(L.Conditions[GCI_ShakestickInput]->Check(0, -1));
    // Health is out of 100 here, so points and percent agree. The check holds at or below its
    // limit: 33 passes for 33.0 and fails for 32.0.
    Pawns[0].m_Body.Current = 33;
    EXPECT_TRUE(L.Conditions[GCI_Health]->Check(&Pawns[0], 33.0f));
    EXPECT_FALSE(L.Conditions[GCI_Health]->Check(&Pawns[0], 32.0f));
    // SetUp puts the second pawn at x = 1000, so a limit of 1000 is just met and 999 misses.
    EXPECT_TRUE(L.Conditions[GCI_RangeToActor]->Check(&Pawns[0], &Pawns[1], 1000.0f));
    EXPECT_FALSE(L.Conditions[GCI_RangeToActor]->Check(&Pawns[0], &Pawns[1], 999.0f));
}

TEST_F(HelpConditions, TheNearestWorldPointOfATypeDecidesAndAMissingTypeHolds) {
    GameBaseCondition& Range = *Listener(0).Conditions[GCI_RangeToWorldPoint];
    int Type = -1;
    for (const AGameWorldPoint& Point : g_WorldPoints)
        if (Point.ThisPointType == 26) Type = 26;
    ASSERT_EQ(Type, 26);
    float Nearest = -1.0f;
    for (const AGameWorldPoint& Point : g_WorldPoints) {
        if (Point.ThisPointType != 26) continue;
        const float d = (Point.Location.x - Pawns[0].Location.x) * (Point.Location.x - Pawns[0].Location.x) +
                        (Point.Location.y - Pawns[0].Location.y) * (Point.Location.y - Pawns[0].Location.y) +
                        (Point.Location.z - Pawns[0].Location.z) * (Point.Location.z - Pawns[0].Location.z);
        if (Nearest < 0.0f || d < Nearest) Nearest = d;
    }
    const float r = std::sqrt(Nearest);
    // A margin of a tenth of a percent either way absorbs float rounding around the exact
    // distance.
    EXPECT_TRUE(Range.Check(&Pawns[0], 26, r * 1.001f));
    EXPECT_FALSE(Range.Check(&Pawns[0], 26, r * 0.999f));
    // A type with no point in the table passes, even at range 0, so true is no proof that such a
    // point exists.
    EXPECT_TRUE(Range.Check(&Pawns[0], 9999, 0.0f));
}

}  // namespace
