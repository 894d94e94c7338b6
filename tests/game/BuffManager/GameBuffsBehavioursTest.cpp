// The behaviour objects player buffs are built from: the timer, the damage pulse, the multipliers, the
// trigger senders without a receiver, and their fatal checks.
#include <gtest/gtest.h>

#include "game/BuffManager/GameBuffsBehaviours.h"
#include "tests/game/BuffManager/PlayerBuffFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

// A buff of a known kind the behaviours can work for, on the fixture's wrestler.
class BehaviourTest : public PlayerBuffTest {
protected:
    void SetUp() override {
        PlayerBuffTest::SetUp();
        // Behaviours take no wrestler of their own: they reach the pawn through the parent buff's
        // pPawn, so without this line each tick below would stop at the fatal check.
        m_Buff.pPawn = &m_Pawn;
    }
    void TearDown() override {
        // m_Buff is a member and outlives TearDown, so it lets go of the pawn before the base
        // fixture tears down.
        m_Buff.pPawn = nullptr;
        PlayerBuffTest::TearDown();
    }
    UGameTagTeamInRingBuff m_Buff{nullptr, 0};
};

TEST_F(BehaviourTest, ATimerStopsAtZeroAndOnlyItsKillFlagFinishesTheBuff) {
    // The same run with both kill flags: 0.25 s less a 0.5 s tick would be -0.25, which is held at
    // 0. Only flag 1 marks the buff for deletion.
    for (uint8_t Kill : {0, 1}) {
        m_Buff.bDeleteMe = 0;
        UGameTimerInterface Timer(0.25f, Kill);
        Timer.TickTimer(0.5f, &m_Buff);
        EXPECT_EQ(Timer.fTime, 0.0f);
        EXPECT_EQ(m_Buff.bDeleteMe, Kill);
        Timer.TickTimer(0.5f, &m_Buff);
        EXPECT_EQ(Timer.fTime, 0.0f);
    }
}

TEST_F(BehaviourTest, ARegenerationPulseWaitsWhileTheWrestlerIsWholeAndFiresOnTheTickAfterAHurt) {
    // Negative damage heals. -1.0f is worth one percent of a part's total, 10 points of 1000, once
    // 0.3 s have gathered.
    UGameDamageOverTimeInterface Regen(-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 0.3f, 1);
    Regen.TickDamageOverTime(0.5f, &m_Buff);
    EXPECT_EQ(m_Pawn.m_Body.Current, 1000);
    EXPECT_EQ(Regen.fCurrentTime, 0.5f);  // not reset: the pulse is due
    m_Pawn.m_Body.Current = 900;
    // The 0.5 s already gathered exceed 0.3, so the smallest tick after the hurt fires. The clock
    // then restarts at 0 and drops the surplus 0.21 s.
    Regen.TickDamageOverTime(0.01f, &m_Buff);
    EXPECT_EQ(m_Pawn.m_Body.Current, 910);  // 1 % of 1000
    EXPECT_EQ(Regen.fCurrentTime, 0.0f);
    Regen.TickDamageOverTime(0.25f, &m_Buff);
    EXPECT_EQ(m_Pawn.m_Body.Current, 910);
}

TEST_F(BehaviourTest, APercentPulseWorthLessThanAPointRestoresNothing) {
    // One percent of 99 is 0.99, which is cut to 0 points. The wrestler is hurt, though, so the
    // pulse counts as fired and its clock is reset.
    m_Pawn.m_Body.total = 99;
    m_Pawn.m_Body.Current = 50;
    UGameDamageOverTimeInterface Regen(-1.0f, -1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1);
    Regen.TickDamageOverTime(1.0f, &m_Buff);
    EXPECT_EQ(m_Pawn.m_Body.Current, 50);
    EXPECT_EQ(Regen.fCurrentTime, 0.0f);
}

TEST_F(BehaviourTest, MultipliersComposeAndComeOffByDivision) {
    UGameDamageMultiplierInterface A(1.5f, 1.5f), B(1.5f, 1.5f);
    UGameImpactMultiplierInterface Impact(2.0f);
    A.InitDamageMultiplier(&m_Buff);
    B.InitDamageMultiplier(&m_Buff);
    Impact.InitImpactMultiplier(&m_Buff);
    EXPECT_FLOAT_EQ(m_Pawn.DamageMultiplier, 2.25f);
    EXPECT_FLOAT_EQ(m_Pawn.StunMultiplier, 2.25f);
    EXPECT_FLOAT_EQ(m_Pawn.MomentumMultiplier, 2.0f);
    // Taking B off divides 2.25 by 1.5, so A's share of 1.5 remains whatever the order of removal.
    B.OnRemoveDamageMultiplier(&m_Buff);
    Impact.OnRemoveImpactMultiplier(&m_Buff);
    EXPECT_FLOAT_EQ(m_Pawn.DamageMultiplier, 1.5f);
    EXPECT_FLOAT_EQ(m_Pawn.MomentumMultiplier, 1.0f);
}

TEST_F(BehaviourTest, TriggersWithoutAReceiverGoNowhere) {
    // There is nothing to compare afterwards: the test passes if all four calls return with their
    // receivers missing.
    UGameSendTriggerInterface Send(FName("Anything"));
    m_Pawn.TargetPawn = nullptr;
    m_Pawn.OwningPuppetMaster = nullptr;
    Send.SendTrigger(&m_Buff);  // no machine
    Send.SendTriggerToTarget(&m_Buff, FName("Anything"));
    Send.SendTriggerToMaster(&m_Buff, FName("Anything"));
    Send.SendTriggerToSlave(&m_Buff, FName("Anything"));
    SUCCEED();
}

TEST_F(BehaviourTest, ABehaviourWithoutABuffOrWrestlerOrIconPawnIsFatal) {
    UGameTimerInterface Timer;
    UGameShowIconInterface Icon(0);
    EXPECT_DEATH(Timer.TickTimer(kFrameSeconds, nullptr), Fatal("Parent", "GameBuffs"));
    // Nothing sets this buff's pPawn, so the first check passes and the second one fires. The
    // expected text names the checked expression and thus tells the two apart.
    UGameTagTeamInRingBuff Orphan(nullptr, 0);
    EXPECT_DEATH(Timer.TickTimer(kFrameSeconds, &Orphan), Fatal("Parent->pPawn", "GameBuffs"));
    EXPECT_DEATH(Icon.ShowIcon(&m_Buff, nullptr), Fatal("PawnForIcon", "GameBuffs"));
}

}  // namespace
