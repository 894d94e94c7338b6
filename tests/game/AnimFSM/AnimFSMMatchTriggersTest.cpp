// The match and meter triggers: the match trigger's type and rule lists, the timer's target and the
// health and finisher-meter triggers at their limits.
#include <gtest/gtest.h>

#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnStatTracker.h"

namespace {

// Ticks the match and meter triggers on a pawn built in each test and compares the answer, 0 or 1,
// on both sides of a limit. The pawn's PlayerNumber picks the slot of a trigger's per-player
// state, so a test must clear the same number it ticks with. The match type lives in a singleton
// shared by the whole process, so the test that changes it puts it back.
TEST(AnimFSMMatchTrigger, EmptyListsOrTwoExcludedTypesHoldInEveryMatchType) {
    AGamePawn Pawn;
    Pawn.PlayerNumber = 0;
    uint8_t Types[2] = {EMatchType_Standard, EMatchType_SteelCage};
    for (int Type = 0; Type < EMatchType_MAX; ++Type) {
        UGameMatchManager::Singleton()->SetMatchType(Type);
        UGameAnimFSMMatchTrigger Empty;
        EXPECT_EQ(Empty.Tick(0.0f, &Pawn), 1) << Type;
        UGameAnimFSMMatchTrigger NotThese;
        // With this flag and two types listed the trigger holds in every match type, the two
        // listed ones included.
        NotThese.bNotTheseTypes = 1;
        NotThese.MatchTypesNum = 2;
        NotThese.MatchTypes = Types;
        EXPECT_EQ(NotThese.Tick(0.0f, &Pawn), 1) << Type;
        // The array belongs to the test, not the trigger, so it is detached before the trigger
        // goes out of scope.
        NotThese.MatchTypes = nullptr;
        NotThese.MatchTypesNum = 0;
    }
    UGameMatchManager::Singleton()->SetMatchType(EMatchType_Standard);
    UGameMatchManager::Singleton()->ResetMatchRules();
}

TEST(AnimFSMTimerTrigger, ATimeNotAboveTheMinimumWaitsExactlyTheMinimum) {
    AGamePawn Pawn;
    Pawn.PlayerNumber = 1;
    UZQ_AnimFSMTimerTrigger Timer;
    Timer.TriggerTime = 30.0f;
    Timer.MaxTime = 30.0f;
    // Works out TargetTime, so it must run before the first tick. The 30 becomes 0.5, and two
    // ticks of 0.25 reach it exactly, which already counts.
    Timer.PostLoad(1);
    EXPECT_EQ(Timer.TargetTime, 0.5f);
    EXPECT_EQ(Timer.Tick(0.25f, &Pawn), 0);
    EXPECT_EQ(Timer.Tick(0.25f, &Pawn), 1);
    Timer.ClearSatisfy(1);
    EXPECT_EQ(Timer.AccumulatedTime[1], 0.0f);
    EXPECT_EQ(Timer.bSatisfied[1], 0);
}

TEST(AnimFSMHealthTriggers, AtExactlyThePercentTheHealthTypeHoldsAndTheMomentumOneDoesNot) {
    AGamePawn Pawn;
    Pawn.PlayerNumber = 0;
    Pawn.m_Body.total = 200;
    Pawn.m_Body.Current = 50;
    Pawn.CurrentMomentumState = 0;
    // The bonus is looked up by momentum state, so zeroing all of them leaves the plain limit for
    // the first check.
    for (int32_t& Bonus : Pawn.HealthTriggerMomentumBonus) Bonus = 0;
    UZQ_AnimFSMHealthTypeTrigger Type;
    Type.HealthPercent = 25;
    EXPECT_EQ(Type.Tick(0.0f, &Pawn), 1);
    UGameAnimFSMHealthMomentumTrigger Momentum;
    Momentum.HealthPercent = 25;
    EXPECT_EQ(Momentum.Tick(0.0f, &Pawn), 0);
    // The share is 50 of 200, or 25 percent. The momentum trigger needs less than its limit, and a
    // bonus of 1 is enough to tip it.
    Pawn.HealthTriggerMomentumBonus[0] = 1;
    EXPECT_EQ(Momentum.Tick(0.0f, &Pawn), 1);
}

TEST(AnimFSMRandomTrigger, OneDrawPerActivation) {
    AGamePawn Pawn;
    Pawn.PlayerNumber = 0;
    UZQ_AnimFSMRandomTrigger Random;
    // 99 and -1 make the outcome certain whatever number is drawn, so the test needs no seed.
    Random.Percent = 99;
    EXPECT_EQ(Random.Tick(0.0f, &Pawn), 1);
    EXPECT_EQ(Random.bTicked, 1);
    Random.Percent = -1;
    EXPECT_EQ(Random.Tick(0.0f, &Pawn), 1) << "no new draw before ClearSatisfy";
    Random.ClearSatisfy(0);
    EXPECT_EQ(Random.Tick(0.0f, &Pawn), 0);
}

}  // namespace

namespace {

// 51 of 200 is 25.5 percent, which would miss a limit of 25 if the fraction counted. Cut to 25 it
// meets the limit, but is still not below it for the momentum trigger.
TEST(AnimFSMHealthTriggers, TheShareIsTheWholePercentTheWrestlerReports) {
    AGamePawn Pawn;
    Pawn.PlayerNumber = 0;
    Pawn.m_Body.total = 200;
    Pawn.m_Body.Current = 51;  // 25.5 %, reported as 25
    Pawn.CurrentMomentumState = 0;
    for (int32_t& Bonus : Pawn.HealthTriggerMomentumBonus) Bonus = 0;
    UZQ_AnimFSMHealthTypeTrigger Type;
    Type.HealthPercent = 25;
    EXPECT_EQ(Type.Tick(0.0f, &Pawn), 1);
    UGameAnimFSMHealthMomentumTrigger Momentum;
    Momentum.HealthPercent = 25;
    EXPECT_EQ(Momentum.Tick(0.0f, &Pawn), 0);
}

TEST(AnimFSMImpactTriggers, BothHoldOnlyWithTheFinisherMeterExactlyFull) {
    AGamePawn Pawn;
    Pawn.PlayerNumber = 0;
    UGameAnimFSMImpactReadyTrigger Ready;
    UZQ_AnimFSMImpactActiveTrigger Active;
    EXPECT_EQ(Active.Tick(0.0f, &Pawn), 0) << "no tracker, no meter";
    UGamePawnStatTracker Tracker(&Pawn);
    Pawn.StatTracker = &Tracker;
    Tracker.MaxFinisherLevel = 100.0f;
    // Half a point short must not be rounded up to full.
    Tracker.m_FinisherLevel = 99.5f;
    EXPECT_EQ(Ready.Tick(0.0f, &Pawn), 0);
    EXPECT_EQ(Active.Tick(0.0f, &Pawn), 0);
    Tracker.m_FinisherLevel = 100.0f;
    EXPECT_EQ(Ready.Tick(0.0f, &Pawn), 1);
    EXPECT_EQ(Active.Tick(0.0f, &Pawn), 1);
    // The tracker is declared after the pawn and so destroyed first. Detaching it keeps the pawn
    // from holding a dead pointer.
    Pawn.StatTracker = nullptr;
}

}  // namespace
