// The pawn's stat tracker: what a landed attack credits (momentum with diminishing returns, style
// points, energy, finisher, counters, histories), a received hit, the match clock and its pulses and
// pruning, attack attempts by difficulty, the meters, the special-move cooldowns and the fatal checks.
#include <gtest/gtest.h>

#include "game/AI/Src/GameAISubsystem.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/GameGame/Match/GameCharacterData.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Match/ZQ_DamageSetter.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnStatTracker.h"
#include "game/GameSettings.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/HelpMessageRig.h"
#include "tests/support/FrameSeconds.h"

namespace {

// Builds the pattern that EXPECT_DEATH looks for in the output of the dying process, from the
// asserted expression and the source name.
std::string TrackerAssert(const std::string& Expression) { return QuotedAssert(Expression, "GamePawnStatTracker"); }

// Two pawns with trackers, the attacker in an attack state of its machine.
class StatTrackerTest : public testing::Test {
protected:
    void SetUp() override {
        // Rules and the match-over flag live in a singleton. They are reset before and after each
        // test, since a tag rule changes the momentum credits and a finished match stops the
        // clock.
        UGameMatchManager::Singleton()->ResetMatchRules();
        UGameMatchManager::Singleton()->bMatchOver = 0;
        for (AGamePawn* P : {&Attacker, &Victim}) {
            P->MaximumMomentum = 1000.0f;
            P->ImpactMultiplier = 1.0f;
            // Each tracker is given its pawn as owner. Momentum and style points are credited to
            // that pawn, and its state machine supplies the name of the move.
            P->StatTracker = new UGamePawnStatTracker(P);
            P->StatTracker->Init();
        }
        Attacker.PlayerNumber = 0;
        Victim.PlayerNumber = 1;
        Victim.Momentum = 500.0f;
        // Landed attacks enter the history under this state name, so repeated attacks in a test
        // count as the same move unless the name is changed.
        State.InternalName = FName("Punch");
        Machine.CurrentState = &State;
        Machine.DamageSet = &Setter;
        Attacker.AnimFSM = &Machine;
        Attacker.AttackCategory = 1;
        Attacker.CombatType = ECombatType_STRIKE;
    }
    void TearDown() override {
        // The machine is declared after the pawns and so is destroyed before them. Detaching it
        // here keeps the attacker from holding a dangling pointer while it is destroyed.
        Attacker.AnimFSM = nullptr;
        UGameMatchManager::Singleton()->ResetMatchRules();
        UGameMatchManager::Singleton()->bMatchOver = 0;
    }

    // An attack of the attacker on the victim.
    FGameAttackInfo Attack(int32_t Body = 12, int32_t Momentum = 100, int32_t Style = 20) {
        FGameAttackInfo A;
        // The four damage values differ, so a total that mixed up or left out a body part would
        // come out wrong.
        A.DamageBody = Body;
        A.DamageHead = 1;
        A.DamageArms = 2;
        A.DamageLegs = 3;
        A.MomentumAmountAttacker = Momentum;
        A.MomentumAmountVictim = Momentum;
        A.StylePointAmount = Style;
        // Type and category are copied when the attack is made. A test that changes them on the
        // attacker must do so before it calls Attack.
        A.CombatType = Attacker.CombatType;
        A.AttackCategory = Attacker.AttackCategory;
        A.Attacker = &Attacker;
        A.RealVictim = &Victim;
        return A;
    }
    UGamePawnStatTracker& Stats() { return *Attacker.StatTracker; }
    GameTimer& FinisherTimer() { return m_Help.Timers(0).GetTimer(EGTT_FinisherTimer); }
    // Declared ahead of the pawns, so it is built before them and outlives them.
    FScopedHelpManager m_Help;
    // Both clocks move on by Seconds in one step, so ages come out exact.
    void Run(float Seconds) {
        // Both trackers advance by the same amount, because the attacker's history and the
        // victim's are each dated by their own tracker's clock.
        Attacker.StatTracker->Tick(Seconds);
        Victim.StatTracker->Tick(Seconds);
    }

    AGamePawn Attacker, Victim;
    AnimFSMState State;
    AnimFSMMachineInstance Machine;
    UZQ_DamageSetter Setter;
};

TEST_F(StatTrackerTest, AFirstLandingCreditsMomentumStyleEnergyFinisherAndTheHistories) {
    FGameAttackInfo A = Attack();
    Stats().SuccessfulAttack(A);
    EXPECT_EQ(Attacker.Momentum, 100.0f);
    // The victim loses its own momentum amount, 500 - 100, in the same call that credits the
    // attacker.
    EXPECT_EQ(Victim.Momentum, 400.0f);
    EXPECT_EQ(A.StylePointAmount, 20);
    EXPECT_EQ(Attacker.m_PawnStylePointAmount, 20);
    // Energy is four times the style points, 20 x 4 = 80, and the finisher gains 0.9 of the body
    // damage alone, 12 x 0.9 = 10.8.
    EXPECT_FLOAT_EQ(Stats().GetEnergyLevel(), 80.0f);
    EXPECT_FLOAT_EQ(Stats().GetFinisherLevel(), 12.0f * 0.9f);
    EXPECT_EQ(Stats().GetDamageDealt(), 12 + 1 + 2 + 3);
    EXPECT_EQ(Stats().m_nRegularHits, 1);
    EXPECT_EQ(Victim.StatTracker->m_nRegularHitsTaken, 1);
    // The history of landed attacks keeps its newest entry at the end, unlike the history of
    // received hits, which has it at index 0.
    const FUsefullAttackInfo& Last = Stats().DamagesDone(Stats().DamagesDone.Num() - 1);
    EXPECT_TRUE(Last.Attack == FName("Punch"));
    EXPECT_EQ(Last.Impact, 100.0f);
    // Init fills the history with 20 zeroed entries. The new landing pushes one out, so the length
    // does not tell how many attacks have landed.
    EXPECT_EQ(Stats().DamagesDone.Num(), 20);
    EXPECT_EQ(Stats().NumUninterruptedAttacks, 1);
}

TEST_F(StatTrackerTest, ALandingGivesTheAIAggroBothWays) {
    UGameAISubsystem* Sub = UGameAISubsystem::GetSubsystem();
    // Both pawns are registered first, since the aggro is read from the entry that each
    // participant keeps for the other.
    Sub->AddParticipant(&Attacker);
    Sub->AddParticipant(&Victim);
    FGameAttackInfo A = Attack();
    Stats().SuccessfulAttack(A);
    // A human victim: the attacker half the body damage towards it, the victim the whole towards him.
    EXPECT_EQ(Sub->Participants.Find(&Attacker)->Peers.Find(&Victim)->Aggro, 6.0f);
    EXPECT_EQ(Sub->Participants.Find(&Victim)->Peers.Find(&Attacker)->Aggro, 12.0f);
    // The subsystem is global and has entries for these pawns, so it is shut down before they are
    // destroyed.
    UGameAISubsystem::ShutdownSubsystem();
}

TEST_F(StatTrackerTest, TheSameMoveWithinTheFadeTimeGivesLessAndStopsCountingAfterIt) {
    FGameAttackInfo First = Attack();
    Stats().SuccessfulAttack(First);
    Run(5.0f);
    // Taken after the clock has moved, so that anything the ticks themselves do to the meters
    // stays out of the differences below.
    const float Momentum = Attacker.Momentum, VictimMomentum = Victim.Momentum, Energy = Stats().GetEnergyLevel();
    FGameAttackInfo Second = Attack();
    Stats().SuccessfulAttack(Second);
    // Recurrence (20 - 5) / 20 = 0.75, occurrence 1.5 of 5: 70 % of the momentum; style 5 + 0.7 x 15.
    EXPECT_EQ(Attacker.Momentum - Momentum, 70.0f);
    EXPECT_EQ(VictimMomentum - Victim.Momentum, 70.0f);
    EXPECT_EQ(Second.StylePointAmount, 15);
    // The style is 5 + 0.7 x 15 = 15.5. The integer field cuts it to 15, but the energy is worked
    // out from the uncut value: 15.5 x 4 = 62.
    EXPECT_FLOAT_EQ(Stats().GetEnergyLevel() - Energy, 15.5f * 4.0f);

    // The first landing is now 25 s old and the second 20 s, the full fade time, so neither counts
    // and the third attack earns the whole amount.
    Run(20.0f);
    const float Before = Attacker.Momentum;
    FGameAttackInfo Third = Attack();
    Stats().SuccessfulAttack(Third);
    EXPECT_EQ(Attacker.Momentum - Before, 100.0f);
    EXPECT_EQ(Third.StylePointAmount, 20);
}

TEST_F(StatTrackerTest, CountersAndReversalsAreNeverDiminished) {
    for (uint8_t Category : {uint8_t(5), uint8_t(6)}) {
        Attacker.AttackCategory = Category;
        FGameAttackInfo A = Attack();
        Stats().SuccessfulAttack(A);
        const float Before = Attacker.Momentum;
        // Repeated at the same moment, when fading would be at its strongest: an ordinary move
        // would get 100 x (5 - 2) / 5 = 60.
        FGameAttackInfo B = Attack();
        Stats().SuccessfulAttack(B);
        EXPECT_EQ(Attacker.Momentum - Before, 100.0f) << int(Category);
        EXPECT_EQ(B.StylePointAmount, 20);
        Attacker.Momentum = 0.0f;
    }
}

TEST_F(StatTrackerTest, EachCategoryCountsOnItsOwnCounters) {
    // Pointers to members name the one counter that should move on each side, with null for none.
    // Categories 5 and 6 have no counter for the victim, while 0 and 8 lie outside the counted
    // range and move nothing.
    struct Case {
        uint8_t Category;
        int32_t UGamePawnStatTracker::*Landed;
        int32_t UGamePawnStatTracker::*Received;
    };
    const Case Cases[] = {
        {1, &UGamePawnStatTracker::m_nRegularHits, &UGamePawnStatTracker::m_nRegularHitsTaken},
        {2, &UGamePawnStatTracker::m_nStrongHits, &UGamePawnStatTracker::m_nStrongHitsTaken},
        {3, &UGamePawnStatTracker::m_nPowerMoves, &UGamePawnStatTracker::m_nPowerMovesTaken},
        {4, &UGamePawnStatTracker::m_nAerialMoves, &UGamePawnStatTracker::m_nAerialMovesTaken},
        {5, &UGamePawnStatTracker::m_nCounters, nullptr},
        {6, &UGamePawnStatTracker::m_nReversals, nullptr},
        {7, &UGamePawnStatTracker::m_nSubmissions, &UGamePawnStatTracker::m_nSubmissionsTaken},
        {0, nullptr, nullptr},
        {8, nullptr, nullptr},
    };
    for (const Case& C : Cases) {
        // Both trackers are cleared for each case, because the sums below expect a single hit at
        // most.
        Stats().ResetMoveStats();
        Victim.StatTracker->ResetMoveStats();
        FGameAttackInfo A = Attack();
        // Only the attack record is changed, not the pawn, so the counters must follow the
        // category in the record.
        A.AttackCategory = C.Category;
        Stats().SuccessfulAttack(A);
        int Landed = 0, Received = 0;
        // Adding up all landed counters shows that no second one moved too. The check on the named
        // counter then shows that the right one did.
        for (int32_t UGamePawnStatTracker::*Field :
             {&UGamePawnStatTracker::m_nRegularHits, &UGamePawnStatTracker::m_nStrongHits,
              &UGamePawnStatTracker::m_nPowerMoves, &UGamePawnStatTracker::m_nAerialMoves,
              &UGamePawnStatTracker::m_nCounters, &UGamePawnStatTracker::m_nReversals,
              &UGamePawnStatTracker::m_nSubmissions}) {
            Landed += Stats().*Field;
        }
        for (int32_t UGamePawnStatTracker::*Field :
             {&UGamePawnStatTracker::m_nRegularHitsTaken, &UGamePawnStatTracker::m_nStrongHitsTaken,
              &UGamePawnStatTracker::m_nPowerMovesTaken, &UGamePawnStatTracker::m_nAerialMovesTaken,
              &UGamePawnStatTracker::m_nSubmissionsTaken}) {
            Received += Victim.StatTracker->*Field;
        }
        EXPECT_EQ(Landed, C.Landed ? 1 : 0) << int(C.Category);
        EXPECT_EQ(Received, C.Received ? 1 : 0) << int(C.Category);
        if (C.Landed) {
            EXPECT_EQ(Stats().*C.Landed, 1) << int(C.Category);
        }
        if (C.Received) {
            EXPECT_EQ(Victim.StatTracker->*C.Received, 1) << int(C.Category);
        }
    }
}

TEST_F(StatTrackerTest, AFinisherEmptiesTheMeterAndSetsMomentumToItsPostFinisherShare) {
    Attacker.CombatType = ECombatType_FINISHER;
    // Half fills the meter first, so that the 0 afterwards is a real emptying. The finisher's own
    // damage must not be left in it either.
    Stats().AddFinisher(500.0f);
    FGameAttackInfo A = Attack(100, 100, 20);
    Stats().SuccessfulAttack(A);
    EXPECT_EQ(Stats().GetFinisherLevel(), 0.0f);
    // Without character data the share is 75 percent of the maximum of 1000. The 100 momentum
    // carried by the attack does not show, since the value is set and not added.
    EXPECT_EQ(Attacker.Momentum, 750.0f);
    EXPECT_FLOAT_EQ(Stats().GetEnergyLevel(), 80.0f);

    UGameCharacterData Data;
    UGameMomentumData MomentumData;
    MomentumData.PostFinisherPercent = 40.0f;
    Data.MomentumData = &MomentumData;
    Attacker.CharacterDataAsset = &Data;
    FGameAttackInfo B = Attack(100, 100, 20);
    Stats().SuccessfulAttack(B);
    // With character data the share comes from there: 40 percent of 1000. The 750 from the first
    // finisher has no influence.
    EXPECT_EQ(Attacker.Momentum, 400.0f);
    // Both data objects are locals of this test, so the links to them are cut before they go out
    // of scope.
    Attacker.CharacterDataAsset = nullptr;
    Data.MomentumData = nullptr;
}

TEST_F(StatTrackerTest, AnExtremeSignatureGivesNoEnergyAndFillsTheFinisherTwice) {
    Attacker.CombatType = ECombatType_EXTREME_SIGNATURE;
    Setter.SignatureDamageMultiplier = 2.0f;
    FGameAttackInfo A = Attack(100);
    Stats().SuccessfulAttack(A);
    EXPECT_EQ(Stats().GetEnergyLevel(), 0.0f);
    // The body damage is credited once with the signature multiplier and once plainly: 90 x 2 + 90
    // = 270. That is below the full 1000, so the stopwatch stays off.
    EXPECT_FLOAT_EQ(Stats().GetFinisherLevel(), 100.0f * 0.9f * (2.0f + 1.0f));
    EXPECT_FALSE(FinisherTimer().bEnabled);

    // 500 x 0.9 x 3 would be 1350, more than the meter holds, so it stops at 1000 and the
    // stopwatch starts from 0.
    FGameAttackInfo Big = Attack(500);
    Stats().SuccessfulAttack(Big);
    EXPECT_EQ(Stats().GetFinisherLevel(), 1000.0f);
    EXPECT_TRUE(FinisherTimer().bEnabled);
    EXPECT_EQ(FinisherTimer().fTime, 0.0f);
}

TEST_F(StatTrackerTest, ATaggedOutAttackerInATagMatchMovesNoMomentum) {
    for (uint8_t Rule : {uint8_t(EMatchRule_2v2), uint8_t(EMatchRule_2v2Tornado)}) {
        UGameMatchManager::Singleton()->ResetMatchRules();
        UGameMatchManager::Singleton()->SetMatchRule(Rule, 1);
        Attacker.TagStatus = 1;
        Attacker.Momentum = 0.0f;
        Victim.Momentum = 500.0f;
        // Clears what the first rule's attack left, so that the second one starts again with empty
        // meters and an undiminished first landing.
        Stats().ResetStatCounter();
        FGameAttackInfo A = Attack();
        Stats().SuccessfulAttack(A);
        EXPECT_EQ(Attacker.Momentum, 0.0f) << int(Rule);
        EXPECT_EQ(Victim.Momentum, 500.0f);
        // Being tagged out blocks only the momentum, on both sides. The hit, the style points, the
        // energy and the finisher are credited as usual.
        EXPECT_EQ(Stats().m_nRegularHits, 1);
        EXPECT_EQ(A.StylePointAmount, 20);
        EXPECT_FLOAT_EQ(Stats().GetEnergyLevel(), 80.0f);
        EXPECT_FLOAT_EQ(Stats().GetFinisherLevel(), 12.0f * 0.9f);
    }
}

TEST_F(StatTrackerTest, ALegalAttackerInATagMatchLosesTheTaggedInShare) {
    UGameMatchManager::Singleton()->SetMatchRule(EMatchRule_2v2, 1);
    Attacker.TagStatus = 0;
    const float m = Attacker.GetTaggedInAttackModifier();
    FGameAttackInfo A = Attack();
    Stats().SuccessfulAttack(A);
    // The modifier is the part taken away, not the part kept, and the result is cut to a whole
    // number before it is stored as a float.
    EXPECT_EQ(Attacker.Momentum, float(int(100.0f - 100.0f * m)));
}

TEST_F(StatTrackerTest, AChangedHistoryIsDirtyFromTheNextTickUntilTheOneAfter) {
    FGameAttackInfo A = Attack();
    Stats().SuccessfulAttack(A);
    // The same tracker also receives a hit, so both histories change before a single tick.
    Stats().RecieveHit(Attack());
    EXPECT_FALSE(Stats().m_bDamageDoneDirty);
    EXPECT_FALSE(Stats().m_bDamageTakenDirty);
    // A change is only noted at first and shown as dirty by the following tick. Readers thus see
    // it for one whole tick, whatever moment within the frame the hit came at, and the tick after
    // that clears it.
    Stats().Tick(kFrameSeconds);
    EXPECT_TRUE(Stats().m_bDamageDoneDirty);
    EXPECT_TRUE(Stats().m_bDamageTakenDirty);
    Stats().Tick(kFrameSeconds);
    EXPECT_FALSE(Stats().m_bDamageDoneDirty);
    EXPECT_FALSE(Stats().m_bDamageTakenDirty);
}

TEST_F(StatTrackerTest, AReceivedHitIsRecordedNewestFirstAndWithoutAttackerOnlyInTheTotals) {
    UGamePawnStatTracker& V = *Victim.StatTracker;
    // Moves the clock off 0, so that the recorded time of 2.0 can be told from a zeroed entry.
    V.Tick(2.0f);
    V.RecieveHit(Attack(12));
    V.RecieveHit(Attack(30));
    EXPECT_EQ(V.DamagesTaken.Num(), 20);
    EXPECT_EQ(V.DamagesTaken(0).DamageBody, 30);
    EXPECT_EQ(V.DamagesTaken(1).DamageBody, 12);
    EXPECT_TRUE(V.DamagesTaken(0).Attack == FName("Punch"));
    EXPECT_EQ(V.DamagesTaken(0).Time, 2.0f);
    EXPECT_EQ(V.NumConsecutiveReceivedHits, 2);
    EXPECT_EQ(V.TotalDamageTakenBody, 42);

    FGameAttackInfo Anonymous = Attack(7);
    Anonymous.Attacker = nullptr;
    // Without an attacker there is no move to name, so no history entry is made and the run of
    // consecutive hits stays at 2. The damage still counts: 42 + 7 = 49.
    V.RecieveHit(Anonymous);
    EXPECT_EQ(V.TotalDamageTakenBody, 49);
    EXPECT_EQ(V.DamagesTaken(0).DamageBody, 30);
    EXPECT_EQ(V.NumConsecutiveReceivedHits, 2);
}

TEST_F(StatTrackerTest, WithoutOwnerOnlyTheTotalsAndCountersChange) {
    UGamePawnStatTracker Loose(nullptr);
    Loose.Init();
    FGameAttackInfo A = Attack();
    Loose.SuccessfulAttack(A);
    EXPECT_EQ(Loose.TotalDamageDoneBody, 12);
    EXPECT_EQ(Loose.m_nRegularHits, 1);
    // The victim is reached through the attack record, so its counter rises even though the
    // attacking tracker has no owner. Momentum and energy need the owner and stay as they were.
    EXPECT_EQ(Victim.StatTracker->m_nRegularHitsTaken, 1);
    EXPECT_EQ(Loose.GetEnergyLevel(), 0.0f);
    EXPECT_EQ(Victim.Momentum, 500.0f);
}

TEST_F(StatTrackerTest, TheClockStandsWhileTheMatchIsOverAndOldLandingsArePruned) {
    FGameAttackInfo A = Attack();
    Stats().SuccessfulAttack(A);
    // At 19 s everything is still inside the 20 s window.
    Run(19.0f);
    // The zeroed entries of the start are as old as the landing.
    EXPECT_EQ(Stats().DamagesDone.Num(), 20);
    UGameMatchManager::Singleton()->bMatchOver = 1;
    const float Frozen = Stats().MatchTime;
    // These 5 s must not count. If they did, the entries would be 24 s old and gone by the next
    // check.
    Run(5.0f);
    EXPECT_EQ(Stats().MatchTime, Frozen);
    EXPECT_EQ(Stats().DamagesDone.Num(), 20);
    UGameMatchManager::Singleton()->bMatchOver = 0;
    // Brings the clock to exactly 20 s, and the entries go: an age equal to the window is already
    // too old.
    Run(1.0f);
    EXPECT_EQ(Stats().DamagesDone.Num(), 0);
}

TEST_F(StatTrackerTest, AttemptsCountOnlyAtThePercentageDifficultyWithinAMinute) {
    struct Case {
        ECharacterAIDifficulty Difficulty;
        int32_t Expected;
    };
    // The settings are global, so the player's difficulty is saved here and put back at the end.
    const ECharacterAIDifficulty Saved = g_GameSettings.playerStats[0].AIDifficulty;
    for (const Case& C : {Case{eCAID_Easy, 0}, Case{eCAID_Medium, 0}, Case{eCAID_Hard, 0}, Case{eCAID_Percentage, 2}}) {
        g_GameSettings.playerStats[0].AIDifficulty = C.Difficulty;
        Stats().Init();
        Stats().RegisterAttackAttempt(FName("Punch"));
        Run(30.0f);
        Stats().RegisterAttackAttempt(FName("Kick"));
        Stats().RegisterAttackAttempt(FName("Punch"));
        // The count covers earlier attempts with the same name and leaves out the one being
        // registered. Here these are the Punch of 30 s ago and the one just before, so 2, and the
        // Kick is ignored.
        Stats().RegisterAttackAttempt(FName("Punch"));
        EXPECT_EQ(Stats().LastAttackAttemptNumOccurences, C.Expected) << int(C.Difficulty);
        Run(45.0f);
        Stats().RegisterAttackAttempt(FName("Punch"));
        // The first attempt is 75 s old now, the other two 45 s.
        EXPECT_EQ(Stats().LastAttackAttemptNumOccurences, C.Expected) << int(C.Difficulty);
    }
    g_GameSettings.playerStats[0].AIDifficulty = Saved;
}

TEST_F(StatTrackerTest, AttemptsOlderThanTheLongestWindowDoNotPileUp) {
    const ECharacterAIDifficulty Saved = g_GameSettings.playerStats[0].AIDifficulty;
    g_GameSettings.playerStats[0].AIDifficulty = eCAID_Percentage;
    for (int i = 0; i < 200; ++i) {
        Stats().RegisterAttackAttempt(FName("Punch"));
        Stats().Tick(1.0f);
    }
    // One a second: the 60 of the last minute and the first older one, which ends every scan.
    EXPECT_LE(Stats().LastAttackAttempts.Num(), 62);
    Stats().RegisterAttackAttempt(FName("Punch"));
    // The clock stands at 200 s and the attempts of seconds 140 to 199 count, which makes 60. The
    // oldest of them is exactly 60 s old, so the limit itself is still inside.
    EXPECT_EQ(Stats().LastAttackAttemptNumOccurences, 60);
    g_GameSettings.playerStats[0].AIDifficulty = Saved;
}

TEST_F(StatTrackerTest, MetersStayWithinTheirLimits) {
    UGamePawnStatTracker& S = Stats();
    S.AddEnergy(1500.0f);
    EXPECT_EQ(S.GetEnergyLevel(), 1000.0f);
    // Taking 1200 from 1000 stops at 0, so removal clamps at the bottom just as adding does at the
    // top.
    S.RemoveEnergy(1200.0f);
    EXPECT_EQ(S.GetEnergyLevel(), 0.0f);
    S.AddEnergy(-5.0f);
    EXPECT_EQ(S.GetEnergyLevel(), -5.0f);  // only the top is clamped on adding
    S.AddFinisher(999.0f);
    EXPECT_FALSE(FinisherTimer().bEnabled);
    // 999 + 5 passes the maximum. The meter stops at 1000, and reaching it is what starts the
    // stopwatch.
    S.AddFinisher(5.0f);
    EXPECT_TRUE(FinisherTimer().bEnabled);
    // Moved off 0 by hand, so that the restart below can be seen.
    FinisherTimer().fTime = 3.0f;
    S.AddFinisher(0.0f);  // still full: the stopwatch starts again
    EXPECT_EQ(S.GetFinisherLevel(), 1000.0f);
    EXPECT_EQ(FinisherTimer().fTime, 0.0f);
    S.RemoveFinisher(2000.0f);
    EXPECT_EQ(S.GetFinisherLevel(), 0.0f);
}

TEST_F(StatTrackerTest, SpecialMoveSlotsFollowLevelCompletionAndCooldown) {
    UGamePawnStatTracker& S = Stats();
    // The percentages are worked out in Tick, so before the first one even the open slot reads 0.
    EXPECT_EQ(S.GetSpecialMoveCooldownPct(0), 0.0f);
    S.Tick(kFrameSeconds);
    // With no experience the pawn is at level 0, where only slot 0 is open. The locked slots stay
    // at 0 however long the clock runs.
    EXPECT_EQ(S.GetSpecialMoveCooldownPct(0), 1.0f);
    EXPECT_EQ(S.GetSpecialMoveCooldownPct(1), 0.0f);
    EXPECT_EQ(S.GetSpecialMoveCooldownPct(2), 0.0f);

    // The move first runs for 2 s and only then does the 10 s cooldown begin. After 7 s in all the
    // slot is at (7 - 2) / 10 = 0.5, and after 12 s it is full.
    S.SetSpecialMoveCooldown(0, 10.0f, 2.0f);
    S.Tick(1.0f);
    EXPECT_EQ(S.GetSpecialMoveCooldownPct(0), 0.0f);  // still running
    S.Tick(6.0f);
    EXPECT_FLOAT_EQ(S.GetSpecialMoveCooldownPct(0), 0.5f);
    S.Tick(5.0f);
    EXPECT_EQ(S.GetSpecialMoveCooldownPct(0), 1.0f);

    // Each pair sits on both sides of a threshold: level 1 begins at exactly 500 points and level
    // 2 at exactly 1500.
    for (int Points : {499, 500, 1499, 1500}) {
        S.m_ExperiencePoints = Points;
        EXPECT_EQ(S.GetPlayerLevel(), Points >= 1500 ? 2 : Points >= 500 ? 1 : 0) << Points;
    }
}

TEST_F(StatTrackerTest, ACombatTypeTakenCountsWithinTheTime) {
    UGamePawnStatTracker& V = *Victim.StatTracker;
    EXPECT_EQ(V.CombatTypeTakenDeltaTime(ECombatType_NONE, 0.0f), 1);  // the zeroed entries
    V.Tick(1.0f);
    // The zeroed entries carry time 0 and are 1 s old now, so they fall outside half a second.
    EXPECT_EQ(V.CombatTypeTakenDeltaTime(ECombatType_NONE, 0.5f), 0);
    FGameAttackInfo A = Attack();
    A.CombatType = ECombatType_GRAB;
    V.RecieveHit(A);
    V.Tick(3.0f);
    // The hit is exactly 3 s old: a limit of 3.0 still includes it and 2.9 does not.
    EXPECT_EQ(V.CombatTypeTakenDeltaTime(ECombatType_GRAB, 3.0f), 1);
    EXPECT_EQ(V.CombatTypeTakenDeltaTime(ECombatType_GRAB, 2.9f), 0);
    EXPECT_EQ(V.CombatTypeTakenDeltaTime(ECombatType_STRIKE, 10.0f), 0);
}

TEST(StatTrackerDiminish, FollowsTheCurve) {
    struct Case {
        float Min, Max, Occurrences, MaxOccurrence, Factor, Expected;
    };
    // Occurrences are multiplied by the factor and capped at the maximum, and the part above Min
    // shrinks by what remains: 0.75 x 2 = 1.5 gives 5 + 15 x 3.5 / 5 = 15.5. The cap matters for 9
    // occurrences, where 18 of 5 would otherwise turn the result negative.
    const Case Cases[] = {
        {0.0f, 100.0f, 0.75f, 5.0f, 2.0f, 70.0f},   // scaled by (5 - 1.5) / 5
        {0.0f, 100.0f, 2.5f, 5.0f, 2.0f, 0.0f},     // capped at the maximum occurrence
        {0.0f, 100.0f, 9.0f, 5.0f, 2.0f, 0.0f},
        {5.0f, 20.0f, 0.75f, 5.0f, 2.0f, 15.5f},    // from the minimum up
        {5.0f, 4.0f, 1.0f, 5.0f, 2.0f, 4.0f},       // below the minimum: unchanged
        {0.0f, 100.0f, 0.0f, 5.0f, 2.0f, 100.0f},   // no occurrence
        {0.0f, 100.0f, 1.0f, 5.0f, 0.0f, 100.0f},   // no factor
    };
    for (const Case& C : Cases) {
        EXPECT_FLOAT_EQ(UGamePawnStatTracker::DiminishValue(C.Min, C.Max, C.Occurrences, C.MaxOccurrence, C.Factor),
                        C.Expected);
    }
}

using StatTrackerDeathTest = StatTrackerTest;

// Each EXPECT_DEATH runs its statement in a child process, so values broken inside a block never
// reach this one and need no repair. Only the state pointer is cleared outside a block, and it has
// to be restored before the next attack.
TEST_F(StatTrackerDeathTest, EachBrokenInvariantStops) {
    FGameAttackInfo A = Attack();
    Machine.CurrentState = nullptr;
    EXPECT_DEATH(Stats().SuccessfulAttack(A), TrackerAssert("pState"));
    Machine.CurrentState = &State;

    // The checks on the fade values are reached only when the same move is found in the history,
    // so one landing must succeed first.
    Stats().SuccessfulAttack(A);  // the move is in the history now
    EXPECT_DEATH(
        {
            Stats().DiminishFadeTime = 0.0f;
            Stats().SuccessfulAttack(A);
        },
        TrackerAssert("DiminishFadeTime > 0.0f"));
    EXPECT_DEATH(
        {
            Stats().DiminishFactor_Attacker = 0.0f;
            Stats().SuccessfulAttack(A);
        },
        TrackerAssert("DiminishFactor_Attacker != 0.0"));
    EXPECT_DEATH(
        {
            Stats().DiminishFactor_Victim = 0.0f;
            Stats().SuccessfulAttack(A);
        },
        TrackerAssert("DiminishFactor_Victim != 0.0f"));
    EXPECT_DEATH(
        {
            Stats().NumMovesToTrack = 0;
            Stats().SuccessfulAttack(A);
        },
        TrackerAssert("NumMovesToTrack > 0"));
    // Dates an entry 5 s ahead of a clock still at 0, which gives it a negative age when the tick
    // comes to prune.
    EXPECT_DEATH(
        {
            Stats().DamagesDone(0).Time = 5.0f;
            Stats().Tick(kFrameSeconds);
        },
        TrackerAssert("fLife >= 0.0f"));
    // Valid slots are 0 to 2. One call goes just past the top and the other just below the bottom,
    // so each half of the condition is tried, once on reading and once on setting.
    const std::string Slot = TrackerAssert("(index >=0) && (index < UCONST_NUM_SPECIAL_MOVE_SLOTS)");
    EXPECT_DEATH(Stats().GetSpecialMoveCooldownPct(3), Slot);
    EXPECT_DEATH(Stats().SetSpecialMoveCooldown(-1, 1.0f, 1.0f), Slot);
}

}  // namespace
