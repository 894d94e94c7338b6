// The fight triggers: damage thresholds, uninterrupted hits, body-part, counter, combat-type and
// reaction-set events, stun.
#include <gtest/gtest.h>

#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnStatTracker.h"
#include "game/GameSettings.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

// Checks the fight triggers one at a time, with no animation machine running. Each test sets a
// trigger's fields, then either ticks it on a pawn or hands it a second trigger as the event, and
// reads the returned 0 or 1 or the latch in bSatisfied[0]. The fixture gives the pawn a stat
// tracker, so a value written through Stats is what a trigger finds through the pawn. Some
// triggers hold their last answer between ticks, which is why tests call ClearSatisfy(0) before
// expecting a fresh one.
class FightTriggerTest : public testing::Test {
protected:
    void SetUp() override {
        Stats = new UGamePawnStatTracker(&Pawn);
        Stats->Init();
        Pawn.StatTracker = Stats;
    }
    AGamePawn Pawn;
    UGamePawnStatTracker* Stats = nullptr;
};

TEST_F(FightTriggerTest, DamageThresholdCountsEntriesYoungerThanItsWindow) {
    UGameAnimFSMDamageThresholdTrigger Trigger;
    Trigger.AmountOfDamage = 0;
    EXPECT_EQ(Trigger.Tick(0.0f, &Pawn), 1);  // holds at the first count, even on an empty list

    Trigger.AmountOfDamage = 10;
    Trigger.AmountOfTime = 5.0f;
    // The tick above answered 1. Without this clear that answer would stand and the new threshold
    // would not be tried.
    Trigger.ClearSatisfy(0);
    Stats->MatchTime = 10.0f;
    Stats->DamagesTaken(0).DamageBody = 10;
    Stats->DamagesTaken(0).Time = 5.0f;  // exactly AmountOfTime old: not counted
    EXPECT_EQ(Trigger.Tick(0.0f, &Pawn), 0);
    Stats->DamagesTaken(0).Time = 5.5f;
    EXPECT_EQ(Trigger.Tick(0.0f, &Pawn), 0);  // nothing changed: the last count stands
    // A fresh count now finds the entry 10 - 5.5 = 4.5 old, inside the window of 5, and its 10
    // damage meets the threshold of 10 exactly.
    Trigger.ClearSatisfy(0);
    EXPECT_EQ(Trigger.Tick(0.0f, &Pawn), 1);
}

TEST_F(FightTriggerTest, UninterruptedHitsWithASpanEqualToTheWindowNeitherHoldNorTrim) {
    UGameAnimFSMUninterruptedHitsTrigger Trigger;
    Trigger.NumOfUninterruptedAttacks = 2;
    Trigger.Time = 1.0f;
    Trigger.CombatType = 1;
    // Placement new on the list appends an element. Two entries of type 1 meet the required count,
    // so only the time span decides the ticks below.
    new (Stats->m_UninterruptedAttackTypes) uint8_t(1);
    new (Stats->m_UninterruptedAttackTypes) uint8_t(1);
    Stats->m_TimeOfFirstUninterruptedAttack = 2.0f;
    Stats->m_TimeOfLastUninterruptedAttack = 3.0f;
    EXPECT_EQ(Trigger.Tick(0.0f, &Pawn), 0);
    EXPECT_EQ(Trigger.ClearAllButOne, 0);
    // The span drops from 3.0 - 2.0 = 1.0, equal to the window, to 0.5, which is inside it.
    Stats->m_TimeOfLastUninterruptedAttack = 2.5f;
    EXPECT_EQ(Trigger.Tick(0.0f, &Pawn), 1);
    // Clearing after the trigger has held also uses up the hits: the tracker's list goes from two
    // entries to none and the first-attack time returns to 0.
    Trigger.ClearSatisfy(0);
    EXPECT_EQ(Stats->m_UninterruptedAttackTypes.Num(), 0);
    EXPECT_EQ(Stats->m_TimeOfFirstUninterruptedAttack, 0.0f);
}

TEST(FightTriggerDeathTest, UninterruptedHitsNeedAWrestler) {
    UGameAnimFSMUninterruptedHitsTrigger Trigger;
    EXPECT_DEATH(Trigger.Tick(0.0f, nullptr), QuotedAssert("pGamePawn", "AnimFSMTriggerClasses"));
}

// The player-reaction-state trigger reads the state of each pawn it selects: a selected pawn without a
// machine stops the game, whether the test runs on an event or on the tick.
TEST(FightTriggerDeathTest, PlayerReactionStateNeedsTheSelectedPawnsMachine) {
    // Runs inside EXPECT_DEATH, in a child process, so the changes to g_Pawns and the settings
    // never reach later tests.
    auto Selecting = [](bool OnEvent) {
        static AGamePawn Self, Target;
        Self.TargetPawn = &Target;  // TargetType 1: the machine pawn's target
        Target.AnimFSM = nullptr;
        g_Pawns[0] = &Self;
        g_Pawns[1] = &Target;
        g_GameSettings.m_Current.iNumPlayers = 2;
        UZQ_AnimFSMPlayerReactStateTrigger Trigger;
        Trigger.TargetType = 1;
        UZQ_AnimFSMTrigger Event;
        if (OnEvent)
            Trigger.TrySatisfy(&Event, &Self);
        else
            Trigger.Tick(0.0f, &Self);
    };
    // The expected text carries the asserted condition itself, so rewording that condition in the
    // trigger must be matched here.
    const std::string Text =
        QuotedAssert("ptempPawn->AnimFSM && ptempPawn->AnimFSM->GetCurrentState()", "AnimFSMTriggerClasses");
    EXPECT_DEATH(Selecting(true), Text);
    EXPECT_DEATH(Selecting(false), Text);
}

TEST_F(FightTriggerTest, EventsLatchOnlyOnTheirOwnChannel) {
    UZQ_AnimFSMBodypartHitTrigger Part, Hit;
    Part.Bodypart = FName("Head");
    Hit.Bodypart = FName("Head");
    // The body part already matches, so the channel number alone explains the refusal: 5 is
    // ignored, 6 latches.
    Hit.nTriggerType = 5;
    Part.TrySatisfy(&Hit, &Pawn);
    EXPECT_EQ(Part.bSatisfied[0], 0);
    Hit.nTriggerType = 6;
    Part.TrySatisfy(&Hit, &Pawn);
    EXPECT_EQ(Part.bSatisfied[0], 1);

    UZQ_AnimFSMCounterTypeTrigger Counter;
    UZQ_AnimFSMTrigger Other;
    Other.nTriggerType = 17;
    Counter.TrySatisfy(&Other, &Pawn);
    EXPECT_EQ(Counter.bSatisfied[0], 0);
    Other.nTriggerType = 18;
    Counter.TrySatisfy(&Other, &Pawn);
    EXPECT_EQ(Counter.bSatisfied[0], 1);

    UZQ_AnimFSMCombatTypeTrigger Combat, Event;
    Combat.CombatType = 1;
    Event.nTriggerType = 7;
    Event.CombatType = 1;
    Combat.TrySatisfy(&Event, &Pawn);
    EXPECT_EQ(Combat.bSatisfied[0], 1);
    Event.CombatType = 2;  // another combat type clears it again
    Combat.TrySatisfy(&Event, &Pawn);
    EXPECT_EQ(Combat.bSatisfied[0], 0);
}

TEST_F(FightTriggerTest, ReactionSetAndStunFollowThePawn) {
    UZQ_AnimFSMReactionSetTrigger Set, Event;
    Set.ReactionState = 4;
    Event.nTriggerType = 3;
    Event.ReactionState = 4;
    Set.TrySatisfy(&Event, &Pawn);
    EXPECT_EQ(Set.bSatisfied[0], 1);
    // The event latched because both states were 4. The tick compares the pawn's own state
    // instead, and 9 is not 4.
    Pawn.CurrentReactionState = 9;
    EXPECT_EQ(Set.Tick(0.0f, &Pawn), 0);  // every tick overwrites what an event latched

    UZQ_AnimFSMStunTrigger Stun;
    Stun.Stunned = 1;
    EXPECT_EQ(Stun.Tick(0.0f, &Pawn), 0);
    Pawn.bStunned = 1;
    EXPECT_EQ(Stun.Tick(0.0f, &Pawn), 1);
    // The pawn itself is still stunned, yet the answer drops to 0, because the check has moved to
    // its target.
    Stun.CheckTarget = 1;
    EXPECT_EQ(Stun.Tick(0.0f, &Pawn), 0);  // no target
}

}  // namespace
