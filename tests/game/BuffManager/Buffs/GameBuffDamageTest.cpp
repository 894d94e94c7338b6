// The damage modifier kinds: factors on and off in any order, damage over time, build-up and the
// one-off attribute change.
#include "tests/game/BuffManager/Buffs/KindFixture.h"

namespace {

std::unique_ptr<UGameBuffOutgoingDamageParams> Outgoing(float Damage, float Stun, float Momentum, bool Additive = false) {
    auto R = MakeKindRecord<UGameBuffOutgoingDamageParams>(BT_OUTGOING_DAMAGE);
    R->Damage = Damage;
    R->Stun = Stun;
    R->Momentum = Momentum;
    R->AlwaysAdditive = Additive ? 1 : 0;
    return R;
}

}  // namespace

TEST_F(BuffKindTest, OutgoingAdditiveBonusMultipliesAndComesOffAndZeroFactorsStayOut) {
    auto Record = Outgoing(0.5f, 0.0f, 0.0f, true);
    auto Plain = Outgoing(2.0f, 0.0f, 0.0f);
    ASSERT_EQ(Start(Record.get()), 1);
    EXPECT_FLOAT_EQ(m_Pawn.DamageMultiplier, 1.5f);
    EXPECT_FLOAT_EQ(m_Pawn.StunMultiplier, 1.0f);
    ASSERT_EQ(Start(Plain.get()), 1);
    EXPECT_FLOAT_EQ(m_Pawn.DamageMultiplier, 3.0f);
    EXPECT_EQ(m_Pawn.MomentumMultiplier, 1.0f);
    m_Manager->KillBuffsFromParams(Record.get(), &m_Pawn);
    m_Manager->KillBuffsFromParams(Plain.get(), &m_Pawn);
    EXPECT_FLOAT_EQ(m_Pawn.DamageMultiplier, 1.0f);
    EXPECT_EQ(m_Pawn.MomentumMultiplier, 1.0f);
}

class OutgoingOrderTest : public BuffKindTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OutgoingOrderTest, TwoDoublingBuffsStackAndComeOffInEitherOrder) {
    auto First = Outgoing(2.0f, 2.0f, 2.0f);
    auto Second = Outgoing(2.0f, 2.0f, 2.0f);
    Start(First.get());
    Start(Second.get());
    EXPECT_EQ(m_Pawn.DamageMultiplier, 4.0f);
    EXPECT_EQ(m_Pawn.StunMultiplier, 4.0f);
    UGameBuffParametersBase* Order[2] = {First.get(), Second.get()};
    if (GetParam()) std::swap(Order[0], Order[1]);
    m_Manager->KillBuffsFromParams(Order[0], &m_Pawn);
    EXPECT_EQ(m_Pawn.DamageMultiplier, 2.0f);
    m_Manager->KillBuffsFromParams(Order[1], &m_Pawn);
    EXPECT_EQ(m_Pawn.DamageMultiplier, 1.0f);
    EXPECT_EQ(m_Pawn.MomentumMultiplier, 1.0f);
}
INSTANTIATE_TEST_SUITE_P(Orders, OutgoingOrderTest, ::testing::Bool());

TEST_F(BuffKindTest, OutgoingLifetimeEndsTheFactor) {
    auto Record = Outgoing(1.5f, 0.0f, 0.0f);
    Record->Lifetime = 300;
    Start(Record.get());
    Run(299);
    EXPECT_FLOAT_EQ(m_Pawn.DamageMultiplier, 1.5f);
    Run(2);
    EXPECT_FLOAT_EQ(m_Pawn.DamageMultiplier, 1.0f);
    EXPECT_EQ(Active(BT_OUTGOING_DAMAGE), 0);
}

TEST_F(BuffKindTest, IncomingZeroFactorChangesNothingOnAddOrRemoval) {
    auto Record = MakeKindRecord<UGameBuffIncomingDamageParams>(BT_INCOMING_DAMAGE);
    Record->Damage = 0.5f;
    Record->Stun = 0.0f;
    Start(Record.get());
    EXPECT_EQ(m_Pawn.IncomingDamageMultiplier, 0.5f);
    EXPECT_EQ(m_Pawn.IncomingStunMultiplier, 1.0f);
    m_Manager->KillBuffsFromParams(Record.get(), &m_Pawn);
    EXPECT_EQ(m_Pawn.IncomingDamageMultiplier, 1.0f);
    EXPECT_EQ(m_Pawn.IncomingStunMultiplier, 1.0f);
}

// ---------------------------------------------------------------------------------------------------
// Build-up.

class BuildupTest : public BuffKindTest {
protected:
    std::unique_ptr<UGameBuffBuildUpBuffParams> Buildup(float Start, UGameBuffParametersBase* Apply) {
        auto R = MakeKindRecord<UGameBuffBuildUpBuffParams>(BT_BUILD_UP);
        R->fStartPercentage = Start;
        R->fPercentChange_PerSecond = 0.0f;
        R->fPercentChange_Limit = Start;
        R->oApplyBuff_Trigger = FName("BuildUpGo");
        R->bApplyOnlyOnce = 1;
        R->pBuffParamsToApply = Apply;
        return R;
    }
    void TearDown() override {
        // The nested records belong to the test.
        for (auto& R : m_Records) R->pBuffParamsToApply = nullptr;
        BuffKindTest::TearDown();
    }
    std::vector<std::unique_ptr<UGameBuffBuildUpBuffParams>> m_Records;
};

TEST_F(BuildupTest, TriggerStartsItsBuffScaledByThePercentageAndEndsWhenApplyOnce) {
    auto Double = Outgoing(2.0f, 2.0f, 0.0f);
    m_Records.push_back(Buildup(50.0f, Double.get()));
    ASSERT_EQ(Start(m_Records[0].get()), 1);
    m_Manager->ProcessBuffTriggerName(&m_Pawn, FName("SomethingElse"));
    EXPECT_EQ(Active(BT_OUTGOING_DAMAGE), 0);
    m_Manager->ProcessBuffTriggerName(&m_Pawn, FName("BuildUpGo"));
    EXPECT_EQ(Active(BT_OUTGOING_DAMAGE), 1);
    EXPECT_EQ(BuffOf<GameBuffOutgoingDamage>(BT_OUTGOING_DAMAGE)->m_fDamage, 1.0f);
    EXPECT_EQ(m_Pawn.DamageMultiplier, 1.0f);
    EXPECT_EQ(m_Pawn.StunMultiplier, 1.0f);
    EXPECT_EQ(m_Pawn.MomentumMultiplier, 1.0f);
    EXPECT_EQ(Active(BT_BUILD_UP), 0);
}

TEST_F(BuildupTest, ZeroPercentStartsNothingAndCoolingBuffIsNotScaled) {
    auto Double = Outgoing(2.0f, 0.0f, 0.0f);
    m_Records.push_back(Buildup(0.0f, Double.get()));
    Start(m_Records[0].get());
    m_Manager->ProcessBuffTriggerName(&m_Pawn, FName("BuildUpGo"));
    EXPECT_EQ(Active(BT_OUTGOING_DAMAGE), 0);
    EXPECT_EQ(m_Pawn.DamageMultiplier, 1.0f);
    EXPECT_EQ(Active(BT_BUILD_UP), 0);

    // Every pooled outgoing buff cooling down: the reserved one cannot activate and is left unscaled.
    GameBuffHolderBase* Holder = HolderOf(BT_OUTGOING_DAMAGE);
    for (int32_t i = 0; i < Holder->m_aoBuffList.Num(); ++i) Holder->m_aoBuffList(i).m_pBuff->StartCoolDown(5.0f);
    m_Records.push_back(Buildup(50.0f, Double.get()));
    Start(m_Records[1].get());
    m_Manager->ProcessBuffTriggerName(&m_Pawn, FName("BuildUpGo"));
    EXPECT_EQ(Active(BT_OUTGOING_DAMAGE), 0);
    EXPECT_EQ(m_Pawn.DamageMultiplier, 1.0f);
}

TEST_F(BuildupTest, PercentageGrowsToItsLimitAndFlagsTakeBitZero) {
    auto Double = Outgoing(2.0f, 0.0f, 0.0f);
    m_Records.push_back(Buildup(0.0f, Double.get()));
    m_Records[0]->fPercentChange_PerSecond = 20.0f;
    m_Records[0]->fPercentChange_Limit = 100.0f;
    m_Records[0]->bApplyOnlyOnce = 2;  // bit 0 clear: not apply-once
    Start(m_Records[0].get());
    Run(24, 0.25f);
    auto* Buff = BuffOf<GameBuffBuildupBuff>(BT_BUILD_UP);
    EXPECT_EQ(Buff->m_fCurrentPercentage, 100.0f);
    m_Manager->ProcessBuffTriggerName(&m_Pawn, FName("BuildUpGo"));
    EXPECT_EQ(Active(BT_BUILD_UP), 1);
    EXPECT_EQ(m_Pawn.DamageMultiplier, 2.0f);
}

// A build-up buff that lost the record it starts stops the game on its own trigger name; other names
// pass it by.
TEST_F(BuildupTest, ItsTriggerWithoutARecordToApplyStops) {
    auto Double = Outgoing(2.0f, 0.0f, 0.0f);
    m_Records.push_back(Buildup(50.0f, Double.get()));
    ASSERT_EQ(Start(m_Records[0].get()), 1);
    auto* Buff = BuffOf<GameBuffBuildupBuff>(BT_BUILD_UP);
    ASSERT_NE(Buff, nullptr);
    Buff->m_pBuffParamsToApply = nullptr;
    Buff->ProcessBuffTriggerName(FName("SomethingElse"));
    EXPECT_DEATH(Buff->ProcessBuffTriggerName(FName("BuildUpGo")), "Assertion Failure: \"m_pBuffParamsToApply\"");
}

// ---------------------------------------------------------------------------------------------------
// Damage over time and attributes.

TEST_F(BuffKindTest, DamageOverTimeAppliesOnceAFrameAndCarriesTheRest) {
    auto Record = MakeKindRecord<UGameBuffDamageOverTimeParams>(BT_DOT);
    Record->TicksBetweenDamaging = 30;
    Record->BodyDamage = 7.9f;
    Record->StunDamage = 3.0f;
    Start(Record.get());
    Run(1, 0.6f);
    EXPECT_EQ(m_Pawn.m_Body.Current, 993);
    EXPECT_EQ(m_Pawn.CurrentStunDamage, 3);
    EXPECT_EQ(BuffOf<GameBuffDamageOverTime>(BT_DOT)->m_fElapsedTimeSinceLastDamage, 0.6f - 0.5f);
}

struct PercentCase {
    float BodyDamage;
    int Expected;
};
class DamageOverTimePercentTest : public BuffKindTest, public ::testing::WithParamInterface<PercentCase> {};

TEST_P(DamageOverTimePercentTest, PercentOfTheTotalIsTruncated) {
    m_Pawn.m_Body.total = m_Pawn.m_Body.Current = 250;
    auto Record = MakeKindRecord<UGameBuffDamageOverTimeParams>(BT_DOT);
    Record->TicksBetweenDamaging = 30;
    Record->BodyDamage = GetParam().BodyDamage;
    Record->UsePercent = 1;
    Start(Record.get());
    Run(1, 0.75f);
    EXPECT_EQ(m_Pawn.m_Body.Current, 250 - GetParam().Expected);
}
INSTANTIATE_TEST_SUITE_P(Amounts, DamageOverTimePercentTest,
                         ::testing::Values(PercentCase{10.0f, 25}, PercentCase{12.5f, 31}));

class ModifyAttributesTest : public BuffKindTest, public ::testing::WithParamInterface<PercentCase> {};

TEST_P(ModifyAttributesTest, HealthChangeRoundsHalvesUp) {
    m_Pawn.m_Body.Current = 500;
    auto Record = MakeKindRecord<UGameBuffModifyAttributesParams>(BT_MOD_ATTR);
    Record->HealthChange = GetParam().BodyDamage;
    Start(Record.get());
    EXPECT_EQ(m_Pawn.m_Body.Current, 500 + GetParam().Expected);
}
INSTANTIATE_TEST_SUITE_P(Changes, ModifyAttributesTest, ::testing::Values(PercentCase{2.5f, 3}, PercentCase{-2.5f, -2}));

TEST_F(BuffKindTest, RecordOfAnotherKindIsFatal) {
    auto Incoming = MakeKindRecord<UGameBuffIncomingDamageParams>(BT_INCOMING_DAMAGE);
    GameBuffOutgoingDamage Buff(&m_Pawn);
    EXPECT_DEATH(Buff.Init(*Incoming), "Assertion Failure: \"params.BuffType == GetBuffType\\(\\)\"");
}
