// The pooled buff base: what Init takes from a record, the status machine with its cooldown, the end by
// lifetime, by hit damage and by animation state, and the record identity.
#include "game/BuffManager/Buffs/GameActiveBuff.h"

#include "game/AnimFSM/AnimFSM.h"
#include "tests/game/BuffManager/BuffFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

class ActiveBuffTest : public BuffManagerTest {
protected:
    ProbeBuff<BT_IMPACT> m_Buff{&m_Pawn};
};

TEST_F(ActiveBuffTest, InitConvertsLifetimeButNotTheCooldownAndKeepsTheRecordIdentity) {
    auto Record = MakeRecord(BT_IMPACT, 120, true, 120);
    Record->ShouldKillOnHit = 1;
    Record->KillOnHitAmount = 75;
    UGameBuffParametersBase Copy(*Record);
    m_Buff.m_eStatus = BuffStatus_CoolingDown;
    ASSERT_EQ(m_Buff.Init(*Record), 1);
    EXPECT_EQ(m_Buff.m_fLifeTime, 2.0f);
    EXPECT_EQ(m_Buff.m_fTimeToCooldown, 120.0f);
    EXPECT_TRUE(m_Buff.m_bTimeBased);
    EXPECT_EQ(m_Buff.m_bKillOnHit, 1);
    EXPECT_EQ(m_Buff.m_fKillOnHitDamage, 75.0f);
    EXPECT_EQ(m_Buff.GetStatus(), BuffStatus_CoolingDown);  // Init leaves the status alone
    EXPECT_EQ(m_Buff.IsBasedOnParams(Record.get()), 1);
    EXPECT_EQ(m_Buff.IsBasedOnParams(&Copy), 0);
}

TEST_F(ActiveBuffTest, KillOnStateNamesAreKeptOnlyWhenTheRecordAsksForThem) {
    auto Record = MakeRecord(BT_IMPACT);
    new (Record->KillOn_StateNames) FName("Walk");
    new (Record->KillOn_StateNames) FName("Idle");
    for (uint8_t Flag : {uint8_t(0), uint8_t(1)}) {
        Record->ShouldKillOnState = Flag;
        m_Buff.Init(*Record);
        EXPECT_EQ(m_Buff.m_KillOnStateNames.Num(), Flag ? 2 : 0) << int(Flag);
    }
}

TEST_F(ActiveBuffTest, ATimeBasedBuffEndsOnTheFirstTickPastItsLifetime) {
    auto Record = MakeRecord(BT_IMPACT, 60);
    m_Buff.Init(*Record);
    m_Buff.Activate(1);
    for (int i = 0; i < 4; ++i) m_Buff.StatusDependentUpdate(0.25f);
    EXPECT_EQ(m_Buff.GetStatus(), BuffStatus_Active);  // exactly 1.0 s is not past the lifetime
    m_Buff.StatusDependentUpdate(0.25f);
    EXPECT_EQ(m_Buff.GetStatus(), BuffStatus_Inactive);
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"add 0", "remove 0"}));
}

TEST_F(ActiveBuffTest, ABuffThatIsNotTimeBasedKeepsCountingItsTime) {
    auto Record = MakeRecord(BT_IMPACT, 60, false);
    m_Buff.Init(*Record);
    m_Buff.Activate(1);
    for (int i = 0; i < 8; ++i) m_Buff.StatusDependentUpdate(0.25f);
    EXPECT_EQ(m_Buff.GetStatus(), BuffStatus_Active);
    EXPECT_EQ(m_Buff.m_fElapsedTime, 2.0f);
}

TEST_F(ActiveBuffTest, AKillOnHitBuffEndsWhenTheBodyDamageReachesItsAmount) {
    auto Record = MakeRecord(BT_IMPACT, 600);
    Record->ShouldKillOnHit = 1;
    Record->KillOnHitAmount = 100;
    m_Buff.Init(*Record);
    m_Buff.Activate(1);
    const int Hits[] = {40, 50, 10};
    for (int i = 0; i < 3; ++i) {
        m_Pawn.ReactInfo.DamageBody = Hits[i];
        m_Buff.RecieveEvent(BuffEvent_HIT_SUCCEEDED, nullptr);  // another event counts nothing
        EXPECT_EQ(m_Buff.GetStatus(), BuffStatus_Active) << i;
        m_Buff.RecieveEvent(BuffEvent_TOOK_HIT, nullptr);
        EXPECT_EQ(m_Buff.GetStatus(), i < 2 ? BuffStatus_Active : BuffStatus_Inactive) << i;
    }
}

TEST_F(ActiveBuffTest, EnteringAListedStateEndsTheBuffAndAPawnWithoutAMachineMatchesNothing) {
    auto Record = MakeRecord(BT_IMPACT, 600);
    Record->ShouldKillOnState = 1;
    new (Record->KillOn_StateNames) FName("Walk");
    m_Buff.Init(*Record);
    m_Buff.Activate(1);
    m_Buff.StatusDependentUpdate(0.1f);  // no machine: no state, no match
    EXPECT_EQ(m_Buff.GetStatus(), BuffStatus_Active);

    AnimFSMMachineInstance Machine;
    AnimFSMState Idle, Walk;
    Idle.InternalName = FName("Idle");
    Walk.InternalName = FName("WALK");
    m_Pawn.AnimFSM = &Machine;
    m_Buff.StatusDependentUpdate(0.1f);  // a machine without a current state
    Machine.CurrentState = &Idle;
    m_Buff.StatusDependentUpdate(0.1f);
    EXPECT_EQ(m_Buff.GetStatus(), BuffStatus_Active);
    Machine.CurrentState = &Walk;
    m_Buff.StatusDependentUpdate(0.1f);
    EXPECT_EQ(m_Buff.GetStatus(), BuffStatus_Inactive);
    m_Pawn.AnimFSM = nullptr;
}

TEST_F(ActiveBuffTest, ACooldownCountsDownInSecondsAndAnActivationMeanwhileIsRefused) {
    auto Record = MakeRecord(BT_IMPACT, 600, true, 1);
    m_Buff.Init(*Record);
    m_Buff.Activate(1);
    m_Buff.Deactivate(1);
    EXPECT_EQ(m_Buff.GetStatus(), BuffStatus_CoolingDown);
    EXPECT_EQ(m_Buff.GetTimeLeftInCooldown(), 1.0f);
    {
        ReportCapture Capture;
        m_Buff.Activate(1);
        EXPECT_EQ(Capture.Text(), "GameActiveBuff: Buff was not activated because it is on cooldown. Ticks remainig: 1.000000");
    }
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"add 0", "remove 0"}));
    for (int i = 0; i < 3; ++i) m_Buff.StatusDependentUpdate(0.25f);
    EXPECT_EQ(m_Buff.GetStatus(), BuffStatus_CoolingDown);
    m_Buff.StatusDependentUpdate(0.25f);  // exactly 0 left ends it
    EXPECT_EQ(m_Buff.GetStatus(), BuffStatus_Inactive);
}

TEST_F(ActiveBuffTest, DeactivateAndForceInactiveOnEachStatus) {
    auto Record = MakeRecord(BT_IMPACT, 600, true, 3);
    struct Case {
        BuffStatus From;
        bool Force;
        BuffStatus To;
        float CooldownLeft;
        bool Removed;
    };
    const Case Cases[] = {
        {BuffStatus_Active, false, BuffStatus_CoolingDown, 3.0f, true},
        {BuffStatus_CoolingDown, false, BuffStatus_CoolingDown, 3.0f, false},  // the full cooldown again
        {BuffStatus_Inactive, false, BuffStatus_CoolingDown, 3.0f, false},
        {BuffStatus_Active, true, BuffStatus_Inactive, 0.5f, true},
        {BuffStatus_CoolingDown, true, BuffStatus_Inactive, 0.0f, false},
    };
    for (const Case& C : Cases) {
        m_Buff.Init(*Record);
        m_Buff.m_eStatus = C.From;
        m_Buff.m_fCooldownLeft = 0.5f;
        ProbeLog().clear();
        if (C.Force)
            m_Buff.ForceInactive();
        else
            m_Buff.Deactivate(1);
        EXPECT_EQ(m_Buff.GetStatus(), C.To) << int(C.From) << C.Force;
        EXPECT_EQ(m_Buff.GetTimeLeftInCooldown(), C.CooldownLeft) << int(C.From) << C.Force;
        EXPECT_EQ(!ProbeLog().empty(), C.Removed) << int(C.From) << C.Force;
    }
}

TEST_F(ActiveBuffTest, ActivateWithoutCallbackAndAnOnAddThatEndsTheBuff) {
    auto Record = MakeRecord(BT_IMPACT, 600, true, 2);
    m_Buff.Init(*Record);
    m_Buff.Activate(0);
    EXPECT_EQ(m_Buff.GetStatus(), BuffStatus_Active);
    EXPECT_TRUE(ProbeLog().empty());
    m_Buff.Deactivate(0);  // no remove callback, straight to the cooldown
    EXPECT_EQ(m_Buff.GetStatus(), BuffStatus_CoolingDown);
    EXPECT_TRUE(ProbeLog().empty());

    m_Buff.Init(*Record);
    m_Buff.m_eStatus = BuffStatus_Inactive;
    m_Buff.DeactivateInAdd = true;
    m_Buff.Activate(1);
    EXPECT_EQ(m_Buff.GetStatus(), BuffStatus_CoolingDown);
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"add 0"}));
}

TEST_F(ActiveBuffTest, ResetKeepsTheBuffActiveUntilTheNextInit) {
    auto Record = MakeRecord(BT_IMPACT);
    m_Buff.Init(*Record);
    m_Buff.Activate(1);
    m_Buff.OnReset();
    EXPECT_EQ(m_Buff.GetStatus(), BuffStatus_Active);
    EXPECT_EQ(m_Buff.m_bIsInReset, 1);
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"add 0", "reset 0", "remove 0"}));
    m_Buff.Init(*Record);
    EXPECT_EQ(m_Buff.m_bIsInReset, 0);
}

TEST_F(ActiveBuffTest, AStatusOutsideTheThreeIsFatal) {
    m_Buff.m_eStatus = BuffStatus(7);
    EXPECT_DEATH(m_Buff.StatusDependentUpdate(0.1f), "Assertion Failure: \"0\"");
}

}  // namespace
