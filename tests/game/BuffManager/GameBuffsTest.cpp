// The momentum data: states from the ranges, the buffs of a range on a change of state, the drift
// back to the middle and the tagged-in attack reduction.
#include "game/BuffManager/GameBuffs.h"
#include "game/GameGame/Match/GameCharacterData.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "tests/game/BuffManager/Buffs/KindFixture.h"

class MomentumDataTest : public BuffKindTest {
protected:
    void SetUp() override {
        BuffKindTest::SetUp();
        const float Minimums[5] = {0.0f, 20.0f, 40.0f, 60.0f, 80.0f};
        for (int i = 0; i < 5; ++i) {
            m_Ranges[i].fMinMomentumValue = Minimums[i];
            m_Data.MomentumRanges[i] = &m_Ranges[i];
        }
        m_Data.MomentumReturnDelay = 1000.0f;
        m_Pawn.MaximumMomentum = 100.0f;
    }
    void TearDown() override {
        for (auto& R : m_Ranges) {
            R.BuffList.Empty();
            R.EnteringFromAboveBuffList.Empty();
            R.EnteringFromBelowBuffList.Empty();
        }
        UGameMatchManager::Singleton()->SetMatchRule(EMatchRule_2v2, 0);
        BuffKindTest::TearDown();
    }
    UGameMomentumRange m_Ranges[5];
    UGameMomentumData m_Data;
};

TEST_F(MomentumDataTest, StateIsTheHighestRangeReached) {
    const std::pair<int, EMomentumState> Cases[] = {{59, EMom_Mid}, {60, EMom_High}, {100, EMom_Highest}, {-5, EMom_Lowest}};
    for (const auto& [Momentum, State] : Cases) EXPECT_EQ(m_Data.FindCurrentState(Momentum), State) << Momentum;
}

TEST_F(MomentumDataTest, ChangeOfStateEndsTheOldListsAndStartsTheNewOnesByDirection) {
    auto Run = MakeKindRecord<UGameBuffOutgoingDamageParams>(BT_OUTGOING_DAMAGE);
    Run->Damage = 2.0f;
    auto Above = MakeKindRecord<UGameBuffIncomingDamageParams>(BT_INCOMING_DAMAGE);
    Above->Damage = 0.5f;
    auto Below = MakeKindRecord<UGameBuffMomentumWalkSpeedParams>(BT_MOMENTUM_WALK_SPEED);
    Below->WalkSpeedMultiplier = 1.5f;
    auto HighRun = MakeKindRecord<UGameBuffMomentumDamageParams>(BT_MOMENTUM_DAMAGE);
    HighRun->Damage = 3.0f;
    new (m_Ranges[EMom_Mid].BuffList) UGameBuffParametersBase*(Run.get());
    new (m_Ranges[EMom_Mid].EnteringFromAboveBuffList) UGameBuffParametersBase*(Above.get());
    new (m_Ranges[EMom_Mid].EnteringFromBelowBuffList) UGameBuffParametersBase*(Below.get());
    new (m_Ranges[EMom_High].BuffList) UGameBuffParametersBase*(HighRun.get());
    new (m_Ranges[EMom_High].BuffList) UGameBuffParametersBase*(nullptr);

    m_Pawn.CurrentMomentumState = EMom_High;
    m_Pawn.Momentum = 50.0f;
    m_Data.Initialize(&m_Pawn);
    EXPECT_EQ(m_Pawn.CurrentMomentumState, EMom_Mid);
    EXPECT_EQ(m_Pawn.DamageMultiplier, 2.0f);
    EXPECT_EQ(m_Pawn.IncomingDamageMultiplier, 0.5f);
    EXPECT_EQ(m_Pawn.WalkSpeed, 200.0f);

    // Rising from Mid to Highest skips High and ends every list of Mid.
    m_Data.ChangeMomenumState(&m_Pawn, EMom_Highest);
    EXPECT_EQ(m_Pawn.DamageMultiplier, 1.0f);
    EXPECT_EQ(m_Pawn.IncomingDamageMultiplier, 1.0f);
    EXPECT_EQ(m_Pawn.MomentumDamageMultiplier, 1.0f);
    m_Data.ChangeMomenumState(&m_Pawn, EMom_Mid);
    EXPECT_EQ(m_Pawn.WalkSpeed, 200.0f);
    m_Data.ChangeMomenumState(&m_Pawn, EMom_Low);
    m_Data.ChangeMomenumState(&m_Pawn, EMom_Mid);
    EXPECT_EQ(m_Pawn.WalkSpeed, 300.0f);
    EXPECT_EQ(m_Pawn.IncomingDamageMultiplier, 1.0f);
}

TEST_F(MomentumDataTest, MomentumDriftsBackToTheMiddleByTheRatePerCall) {
    m_Data.MomentumReturnRate = 2.0f;
    m_Data.MomentumReturnDelay = 1.0f;
    m_Pawn.LastTimeSuccessfulAttack = -5.0f;
    const std::pair<float, float> Cases[] = {{57.5f, 55.5f}, {51.0f, 50.0f}, {40.0f, 42.0f}};
    for (const auto& [From, To] : Cases) {
        m_Pawn.Momentum = From;
        m_Data.UpdateMomentum(&m_Pawn);
        EXPECT_EQ(m_Pawn.Momentum, To) << From;
    }
    m_Pawn.bImpactReady = 1;
    m_Pawn.Momentum = 57.5f;
    m_Data.UpdateMomentum(&m_Pawn);
    EXPECT_EQ(m_Pawn.Momentum, 57.5f);
}

TEST_F(MomentumDataTest, TaggedInReductionRampsBetweenItsTimes) {
    m_Data.TaggedInReductionStartTime = 10.0f;
    m_Data.TaggedInReductionMaxTime = 30.0f;
    m_Data.TaggedInReductionMaxPct = 40.0f;
    UGameCharacterData Character;
    Character.MomentumData = &m_Data;
    m_Pawn.CharacterDataAsset = &Character;
    m_Pawn.LastTimeTaggedIn = -20.0f;
    EXPECT_EQ(m_Pawn.GetTaggedInAttackModifier(), 0.0f);  // no tag-team rule
    UGameMatchManager::Singleton()->SetMatchRule(EMatchRule_2v2, 1);
    const std::pair<float, float> Cases[] = {{-20.0f, 0.2f}, {-45.0f, 0.4f}, {-10.0f, 0.0f}};
    for (const auto& [Since, Expected] : Cases) {
        m_Pawn.LastTimeTaggedIn = Since;
        EXPECT_FLOAT_EQ(m_Pawn.GetTaggedInAttackModifier(), Expected) << Since;
    }
    m_Data.TaggedInReductionMaxTime = 10.0f;  // a ramp without length
    m_Pawn.LastTimeTaggedIn = -20.0f;
    EXPECT_FLOAT_EQ(m_Pawn.GetTaggedInAttackModifier(), 0.4f);
    m_Pawn.CharacterDataAsset = nullptr;
    Character.MomentumData = nullptr;
}
