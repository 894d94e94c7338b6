// Counters, reversals and finisher checks: the reversal-spam guard, the counter window report, the
// success rates, the finisher-victim test, the delayed body-zone reset and the clearing of contacts.
#include <gtest/gtest.h>

#include <string>

#include "game/AnimFSM/AnimFSM.h"
#include "game/Animation/Src/AnimScriptPawnLinks.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/GamePawn/GamePawn.h"
#include "tests/support/ReportCapture.h"

namespace {

// The spam time is in ticks, sixty to the second, so 60 means one second. A gap of 0.5 s is 30
// ticks and counts as spamming; a gap of exactly 1.0 s is 60 ticks and does not, so the comparison
// is strict.
TEST(GamePawnCountersTest, PressesCloserThanTheSpamTimeInTheSameAnimationAreSpamming) {
    struct Case {
        float Gap;
        bool Spammed;
    };
    for (const Case& c : {Case{0.5f, true}, Case{1.0f, false}}) {
        AGamePawn P;
        UZQ_AnimNodePlayAnimation Anim;
        P.CurrentAnimSeq = &Anim;
        P.ReversalSpamTime = 60;
        ReportCapture Report;
        Anim.CurrentTime = 2.0f;
        P.ReversalKeyPress();
        // The first press just sets the time stamp. Whatever it did to the flag and the report is
        // wiped, so that the checks see the second press alone.
        P.ReversalSpammed = 0;
        Report.Clear();
        Anim.CurrentTime = 2.0f + c.Gap;
        P.ReversalKeyPress();
        EXPECT_EQ(P.ReversalSpammed != 0, c.Spammed) << c.Gap;
        EXPECT_EQ(Report.Text(), c.Spammed ? "Reversal spamming triggered" : "");
        // The stamp moves with each press, spammed or not, so the gap is measured from the latest
        // press and not from the first.
        EXPECT_EQ(P.ReversalTimeStamp, 2.0f + c.Gap);
        Report.Clear();
        // Clearing reports its message even when the flag was not set, as the 1.0 s case shows.
        P.ClearReversalSpamFlag();
        EXPECT_EQ(P.ReversalSpammed, 0);
        EXPECT_EQ(Report.Text(), "Reversal spamming cleared");
    }
}

// With time taken as 0 and the old stamp at 5, the gap is -5 s. The difference is signed and so
// lies below the limit, which makes this press count as spamming.
TEST(GamePawnCountersTest, WithoutAnAnimationAPressIsAtTimeZero) {
    AGamePawn P;
    P.ReversalSpamTime = 60;
    P.ReversalTimeStamp = 5.0f;
    P.ReversalKeyPress();
    EXPECT_EQ(P.ReversalTimeStamp, 0.0f);
    EXPECT_EQ(P.ReversalSpammed, 1);
}

// The length is the duration plus sixty ticks for each unit of the modifier: 30 + 0.5 * 60 = 60
// and 40 + 0.3 * 60 = 58. The start does not enter into it.
TEST(GamePawnCountersTest, TheCounterWindowReportGivesItsLengthInTicks) {
    struct Case {
        int Start, Duration;
        float Mod;
        const char* Text;
    };
    for (const Case& c : {Case{10, 30, 0.5f, "The counter window will be 60 long"},
                          Case{10, 30, 0.0f, "The counter window will be 30 long"},
                          Case{5, 40, 0.3f, "The counter window will be 58 long"},
                          Case{0, 30, 2.0f, "The counter window will be 150 long"}}) {
        AGamePawn P;
        P.CurrentCounterWindowMod = c.Mod;
        ReportCapture Report;
        P.EnableTimeBasedCounter(c.Start, c.Duration);
        EXPECT_EQ(Report.Text(), c.Text);
    }
}

TEST(GamePawnCountersTest, SuccessRatesArePercentagesAndZeroWithoutAttempts) {
    AGamePawn P;
    // A pawn may have no tracker at all, and a new tracker has no attempts. Both give 0 instead of
    // a null access or a division by zero.
    EXPECT_EQ(P.GetSuccessRate_Counters(), 0.0f);
    UGamePawnStatTracker Stats;
    P.StatTracker = &Stats;
    EXPECT_EQ(P.GetSuccessRate_Counters(), 0.0f);
    EXPECT_EQ(P.GetSuccessRate_Reversals(), 0.0f);
    // Attempts are the counters plus the hits that could have been countered: 3 / (3 + 4 + 3 + 2)
    // is 25 percent. Power moves are left out, and the 50 set here would push the rate far down if
    // they were counted.
    Stats.m_nCounters = 3;
    Stats.m_nRegularHitsTaken = 4;
    Stats.m_nStrongHitsTaken = 3;
    Stats.m_nAerialMovesTaken = 2;
    Stats.m_nPowerMovesTaken = 50;
    EXPECT_EQ(P.GetSuccessRate_Counters(), 25.0f);
    // Reversals are measured against power moves and submissions instead: 1 / (1 + 1 + 2) is again
    // 25 percent.
    Stats.m_nReversals = 1;
    Stats.m_nPowerMovesTaken = 1;
    Stats.m_nSubmissionsTaken = 2;
    EXPECT_EQ(P.GetSuccessRate_Reversals(), 25.0f);
    P.StatTracker = nullptr;
}

TEST(GamePawnCountersTest, AFinisherVictimIsHeldInAStateOfTypeSixByAFinisher) {
    struct Case {
        uint8_t VictimType, MasterCombat;
        bool Linked;
        int Victim;
    };
    // All three conditions are needed: the victim's state has type 6, the pawn holding it is in a
    // state of combat type 5, and the link to that pawn exists. Each later case breaks one of
    // them.
    for (const Case& c : {Case{6, 5, true, 1}, Case{5, 5, true, 0}, Case{6, 4, true, 0}, Case{6, 5, false, 0}}) {
        AGamePawn Victim, Master;
        AnimFSMMachineInstance VictimFSM, MasterFSM;
        AnimFSMState VictimState, MasterState;
        VictimState.StateType = c.VictimType;
        MasterState.CombatType = c.MasterCombat;
        VictimFSM.CurrentState = &VictimState;
        MasterFSM.CurrentState = &MasterState;
        Victim.AnimFSM = &VictimFSM;
        Master.AnimFSM = &MasterFSM;
        Victim.OwningPuppetMaster = c.Linked ? &Master : nullptr;
        EXPECT_EQ(Victim.AmIFinisherVictim(), c.Victim) << int(c.VictimType) << int(c.MasterCombat) << c.Linked;
        // The states are destroyed before the machines and the machines before the pawns, so the
        // pointers are cleared first and no destructor meets an object that is already gone.
        VictimFSM.CurrentState = MasterFSM.CurrentState = nullptr;
        Victim.AnimFSM = Master.AnimFSM = nullptr;
    }
}

TEST(GamePawnCountersTest, TheBodyZoneResetRestoresTheFourFlippedZonesWhenItsCountReachesZero) {
    AGamePawn P;
    // Each original has its own x value, so a zone restored from the wrong source would be
    // noticed.
    const FVector Original[5] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}};
    P.BZD_OriginalPoint_1 = Original[0];
    P.BZD_OriginalPoint_2 = Original[1];
    P.BZD_OriginalPoint_3 = Original[2];
    P.BZD_OriginalPoint_4 = Original[3];
    P.BZD_OriginalPoint_5 = Original[4];
    const FVector Flipped(9.0f, 9.0f, 9.0f);
    P.BZD_RegistrationPoint_1 = P.BZD_RegistrationPoint_2 = P.BZD_RegistrationPoint_3 = P.BZD_RegistrationPoint_4 =
        P.BZD_RegistrationPoint_5 = Flipped;
    P.BodyZoneRotation = 90;
    // With no count running the call changes nothing, so it can be made on each update.
    P.CheckResetBodyZones();
    EXPECT_EQ(P.BZD_RegistrationPoint_1.x, 9.0f);
    // A count of 2 means two calls: the first lowers it to 1 and leaves the points alone, the
    // second reaches 0 and restores them.
    P.BodyZoneResetDelayCount = 2;
    P.CheckResetBodyZones();
    EXPECT_EQ(P.BZD_RegistrationPoint_1.x, 9.0f);
    P.CheckResetBodyZones();
    EXPECT_EQ(P.BodyZoneResetDelayCount, 0);
    EXPECT_EQ(P.BZD_RegistrationPoint_1.x, 1.0f);
    EXPECT_EQ(P.BZD_RegistrationPoint_2.x, 2.0f);
    EXPECT_EQ(P.BZD_RegistrationPoint_3.x, 3.0f);
    EXPECT_EQ(P.BZD_RegistrationPoint_4.x, 4.0f);
    // Zone 5 keeps its current point although an original exists for it; the reset covers zones 1
    // to 4.
    EXPECT_EQ(P.BZD_RegistrationPoint_5.x, 9.0f);
    EXPECT_EQ(P.BodyZoneRotation, 0);
}

// Despite its name, the method also drops the queued collision events. Contacts left over from the
// old attack would otherwise be processed against the emptied list and could hit the same defender
// again.
TEST(GamePawnCountersTest, ClearingContactsEmptiesBothLists) {
    AGamePawn P, Other;
    P.DefenderAttackList.Resize(1);
    P.DefenderAttackList(0) = &Other;
    P.m_aCollisionEvents.Resize(2);
    P.ClearDefenderAttackList();
    EXPECT_EQ(P.DefenderAttackList.Num(), 0);
    EXPECT_EQ(P.m_aCollisionEvents.Num(), 0);
}

}  // namespace
