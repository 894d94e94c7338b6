// The diminishing (momentum-change) holder and the taunt holder: strength and diminishing by the time
// since the last start.
#include "tests/game/BuffManager/Buffs/KindFixture.h"

namespace {

std::unique_ptr<UGameBuffMomentumChangeParams> Diminishing(float MaxPercent, float Seconds) {
    auto R = MakeKindRecord<UGameBuffMomentumChangeParams>(BT_MOMENTUM_CHANGE);
    R->fMaxPercent_DiminishingReturn = MaxPercent;
    R->fSecondsToDiminish = Seconds;
    R->iMomentumChange_PerSecond = 10;
    R->iMomentumChange_Limit = 500;
    return R;
}

}  // namespace

class DiminishingHolderTest : public BuffKindTest {
protected:
    GameBuffMomentumChangeHolder* Holder() {
        return static_cast<GameBuffMomentumChangeHolder*>(HolderOf(BT_MOMENTUM_CHANGE));
    }
    float Multiplier() { return BuffOf<GameBuffMomentumChange>(BT_MOMENTUM_CHANGE)->m_fCurrentDiminish; }
};

struct DiminishCase {
    float MaxPercent, Seconds, Gap, Expected;
};
class DiminishingCaseTest : public DiminishingHolderTest, public ::testing::WithParamInterface<DiminishCase> {};

TEST_P(DiminishingCaseTest, SecondStartGetsTheMultiplierOfItsGap) {
    const DiminishCase& C = GetParam();
    auto Record = Diminishing(C.MaxPercent, C.Seconds);
    ASSERT_EQ(Start(Record.get()), 1);
    EXPECT_EQ(Multiplier(), 1.0f);
    if (C.Gap > 0.0f) Run(1, C.Gap);
    Start(Record.get());
    EXPECT_FLOAT_EQ(Multiplier(), C.Expected);
    EXPECT_FLOAT_EQ(BuffOf<GameBuffMomentumChange>(BT_MOMENTUM_CHANGE)->m_fMomentumChange_PerSecond, 10.0f * C.Expected);
}
INSTANTIATE_TEST_SUITE_P(Gaps, DiminishingCaseTest,
                         ::testing::Values(DiminishCase{50.0f, 10.0f, 0.0f, 0.5f}, DiminishCase{50.0f, 10.0f, 4.0f, 0.7f},
                                           DiminishCase{50.0f, 10.0f, 10.0f, 1.0f},
                                           DiminishCase{150.0f, 10.0f, 0.0f, -0.5f},
                                           DiminishCase{50.0f, 0.0f, 0.0f, 1.0f}));

TEST_F(DiminishingHolderTest, ReservationRunsFullAndCountsAsAStart) {
    auto Record = Diminishing(50.0f, 10.0f);
    GameActiveBuff* Reserved = Holder()->ReserveBuff();
    ASSERT_NE(Reserved, nullptr);
    EXPECT_EQ(Multiplier(), 1.0f);
    Start(Record.get());
    EXPECT_EQ(Multiplier(), 0.5f);
}

TEST_F(DiminishingHolderTest, DisabledHolderRefusesButRestartsTheTimerAndPauseHoldsIt) {
    auto Record = Diminishing(50.0f, 10.0f);
    m_Manager->EnableBuffType(BT_MOMENTUM_CHANGE, 0, &m_Pawn);
    EXPECT_EQ(Start(Record.get()), 0);
    EXPECT_EQ(Holder()->m_fTimeSinceLastActivation, 0.0f);
    m_Manager->EnableBuffType(BT_MOMENTUM_CHANGE, 1, &m_Pawn);
    Run(1, 2.0f);
    EXPECT_EQ(Holder()->m_fTimeSinceLastActivation, 2.0f);
    Start(Record.get());
    EXPECT_FLOAT_EQ(Multiplier(), 0.6f);
}

TEST_F(DiminishingHolderTest, BrokenRecordsAreFatal) {
    auto Outgoing = MakeKindRecord<UGameBuffOutgoingDamageParams>(BT_OUTGOING_DAMAGE);
    EXPECT_DEATH(Holder()->AttachBuff(nullptr), "Assertion Failure: \"pParams\"");
    EXPECT_DEATH(Holder()->AttachBuff(Outgoing.get()), "Assertion Failure: \"pParams->BuffType == GetBuffType\\(\\)\"");
}

// ---------------------------------------------------------------------------------------------------
class TauntHolderTest : public BuffKindTest {
protected:
    GameBuffTauntHolder* Holder() { return static_cast<GameBuffTauntHolder*>(HolderOf(BT_TAUNT)); }
    int Diminished() { return BuffOf<GameBuffTaunt>(BT_TAUNT)->m_bShouldDiminish; }
};

struct TauntGap {
    float Gap;
    int Diminished;
};
class TauntGapTest : public TauntHolderTest, public ::testing::WithParamInterface<TauntGap> {};

TEST_P(TauntGapTest, TauntWithinTheDiminishTimeIsDiminished) {
    auto Record = MakeKindRecord<UGameBuffTauntParams>(BT_TAUNT);
    Record->DiminishTime = 10.0f;
    Record->Damage = 2.0f;
    Record->DiminishedAttackBonusPecentage = 50.0f;
    Start(Record.get());
    EXPECT_EQ(Diminished(), 0);
    Run(1, GetParam().Gap);
    Start(Record.get());
    EXPECT_EQ(Diminished(), GetParam().Diminished);
    EXPECT_EQ(BuffOf<GameBuffTaunt>(BT_TAUNT)->m_fDamage, GetParam().Diminished ? 1.0f : 2.0f);
}
INSTANTIATE_TEST_SUITE_P(Gaps, TauntGapTest, ::testing::Values(TauntGap{4.0f, 1}, TauntGap{10.0f, 0}));

TEST_F(TauntHolderTest, ReservedTauntIsNotDiminishedAndRestartsTheCount) {
    auto Record = MakeKindRecord<UGameBuffTauntParams>(BT_TAUNT);
    Record->DiminishTime = 10.0f;
    ASSERT_NE(Holder()->ReserveBuff(), nullptr);
    EXPECT_EQ(Diminished(), 0);
    Start(Record.get());
    EXPECT_EQ(Diminished(), 1);
    m_Manager->EnableBuffType(BT_TAUNT, 0, &m_Pawn);
    Run(1, 20.0f);
    EXPECT_EQ(Start(Record.get()), 0);
    EXPECT_EQ(Holder()->m_fTimeSinceLastActivation, 0.0f);
    EXPECT_DEATH(Holder()->AttachBuff(nullptr), "Assertion Failure: \"pParams\"");
}
