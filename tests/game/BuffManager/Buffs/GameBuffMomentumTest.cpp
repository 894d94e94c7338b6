// The momentum kinds, the stun kinds and the impact kinds.
#include "tests/game/BuffManager/Buffs/KindFixture.h"

namespace {

// The 6000 ticks outlast the longest run in these tests, 600 frames, so a change that stops has
// stopped at its limit and not at the end of its life.
std::unique_ptr<UGameBuffMomentumChangeParams> Change(int32_t PerSecond, int32_t Limit, bool Percent = false) {
    auto R = MakeKindRecord<UGameBuffMomentumChangeParams>(BT_MOMENTUM_CHANGE, 6000);
    R->iMomentumChange_PerSecond = PerSecond;
    R->iMomentumChange_Limit = Limit;
    R->bAreValuesPercentages = Percent ? 1 : 0;
    return R;
}

}  // namespace

struct ChangeCase {
    int32_t PerSecond, Limit;
    float From;
    int Frames;
    float Expected;
};
class MomentumChangeTest : public BuffKindTest, public ::testing::WithParamInterface<ChangeCase> {};

// Momentum moves by whole points, and a step that would land on the limit is not taken, so the
// value comes to rest one point short of it in either direction.
TEST_P(MomentumChangeTest, MovesInWholeStepsAndStopsShortOfTheLimit) {
    const ChangeCase& C = GetParam();
    m_Pawn.Momentum = C.From;
    auto Record = Change(C.PerSecond, C.Limit);
    Start(Record.get());
    Run(C.Frames);
    EXPECT_EQ(m_Pawn.Momentum, C.Expected);
}
// At 30 per second two frames gather one point, 40 to 41. The same rate over 600 frames would add
// 300 but stops at 99, below the limit of 100; the falling case stops at 11, above its limit of
// 10.
INSTANTIATE_TEST_SUITE_P(Rates, MomentumChangeTest,
                         ::testing::Values(ChangeCase{30, 100, 40.0f, 2, 41.0f}, ChangeCase{30, 100, 40.0f, 600, 99.0f},
                                           ChangeCase{-25, 10, 12.0f, 600, 11.0f}));

TEST_F(BuffKindTest, MomentumChangePercentagesAndDiminishScaleTheRate) {
    m_Pawn.MaximumMomentum = 200.0f;
    auto Record = Change(10, 50, true);
    Start(Record.get());
    auto* Buff = BuffOf<GameBuffMomentumChange>(BT_MOMENTUM_CHANGE);
    // Both values are percentages of MaximumMomentum: 10 percent of 200 is 20 and 50 percent is
    // 100.
    EXPECT_EQ(Buff->m_fMomentumChange_PerSecond, 20.0f);
    EXPECT_EQ(Buff->m_iMomentumChange_Limit, 100);

    // The rate is worked out when Init reads a record, so the factor is set first and the running
    // buff is then given a new one: 30 * 0.5 = 15.
    Buff->SetDiminish(0.5f);
    auto Plain = Change(30, 100);
    Buff->Init(*Plain);
    EXPECT_EQ(Buff->m_fMomentumChange_PerSecond, 15.0f);
}

// The starting values 0.25 and 7 are not zero, so the end of the buff has to take off just its own
// share; resetting the fields would fail. The modifier is in frames, so 6 widens a window by a
// tenth of a second.
TEST_F(BuffKindTest, ReversalWidensBothWindowsAndComesOffExactly) {
    m_Pawn.CurrentReversalWindowMod = 0.25f;
    m_Pawn.ReversalHealthRegain = 7;
    auto Record = MakeKindRecord<UGameBuffMomentumReversalParams>(BT_MOMENTUM_REVERSAL);
    Record->ReversalWindowModifier = 6;
    Record->HealthGain = 5;
    Start(Record.get());
    EXPECT_EQ(m_Pawn.CurrentReversalWindowMod, 0.25f + 6.0f / 60.0f);
    EXPECT_EQ(m_Pawn.CurrentCounterWindowMod, 6.0f / 60.0f);
    EXPECT_EQ(m_Pawn.ReversalHealthRegain, 12);
    m_Manager->KillBuffsFromParams(Record.get(), &m_Pawn);
    EXPECT_EQ(m_Pawn.CurrentReversalWindowMod, 0.25f);
    EXPECT_EQ(m_Pawn.CurrentCounterWindowMod, 0.0f);
    EXPECT_EQ(m_Pawn.ReversalHealthRegain, 7);
}

// The stun factor is left at 0 in the record, and 0 means no change. Taken literally it would wipe
// out the wrestler's multiplier, and no division could bring it back when the buff ends.
TEST_F(BuffKindTest, MomentumFactorsOfZeroChangeNothing) {
    auto Damage = MakeKindRecord<UGameBuffMomentumDamageParams>(BT_MOMENTUM_DAMAGE);
    Damage->Damage = 1.5f;
    auto Walk = MakeKindRecord<UGameBuffMomentumWalkSpeedParams>(BT_MOMENTUM_WALK_SPEED);
    Walk->fWalkSpeed = 3.0f;  // not read
    Start(Damage.get());
    Start(Walk.get());
    EXPECT_EQ(m_Pawn.MomentumDamageMultiplier, 1.5f);
    EXPECT_EQ(m_Pawn.MomentumStunMultiplier, 1.0f);
    EXPECT_EQ(m_Pawn.WalkSpeed, 200.0f);
    m_Manager->KillBuffsFromParams(Damage.get(), &m_Pawn);
    m_Manager->KillBuffsFromParams(Walk.get(), &m_Pawn);
    EXPECT_EQ(m_Pawn.MomentumDamageMultiplier, 1.0f);
    EXPECT_EQ(m_Pawn.MomentumStunMultiplier, 1.0f);
    EXPECT_EQ(m_Pawn.WalkSpeed, 200.0f);
}

// ---------------------------------------------------------------------------------------------------
// Stuns.

// Counts the unstun events a wrestler receives.
class UnstunCounter final : public ProbeBase<BT_PIN_GAME> {
public:
    using ProbeBase::ProbeBase;
    // Counts first and then hands the event on to the GameActiveBuff handling, so the probe
    // otherwise reacts as a buff does.
    void RecieveEvent(unsigned char Event, void* Data) override {
        if (Event == BuffEvent_PLAYER_UNSTUNNED) ++Unstunned;
        GameActiveBuff::RecieveEvent(Event, Data);
    }
    int Unstunned = 0;
};

class StunTest : public BuffKindTest {
protected:
    // The counter takes the place of the pin kind, which the stun tests do not use, and its 60000
    // ticks keep it alive through each of them. It is started before any stun so that no event is
    // missed.
    void SetUp() override {
        BuffKindTest::SetUp();
        m_Counter = Install<GameBuffKindHolder<GameBuffHolder_SingleInstance<UnstunCounter>, BT_PIN_GAME>>(1);
        m_CounterRecord = MakeRecord(BT_PIN_GAME, 60000);
        Start(m_CounterRecord.get());
    }
    // Reads the probe in the first slot; the cast relies on SetUp having installed the
    // UnstunCounter holder.
    int Unstunned() { return static_cast<UnstunCounter*>(m_Counter->m_aoBuffList(0).m_pBuff)->Unstunned; }
    GameBuffHolderBase* m_Counter = nullptr;
    BuffRecordPtr m_CounterRecord;
};

struct StunCase {
    int State;
    float Seconds;
};
class InstantStunTest : public StunTest, public ::testing::WithParamInterface<StunCase> {};

// The long single step of 3 s runs past each of the listed times, so the stun ends in one update
// and sends exactly one unstun event.
TEST_P(InstantStunTest, TimeOfTheBandShrinksWithTheMomentumState) {
    m_Pawn.CurrentMomentumState = uint8_t(GetParam().State);
    auto Record = MakeKindRecord<UGameBuffInstantStunParams>(BT_INSTANT_STUN);
    Record->HealthiestStunTime = 120;
    Record->CriticallyInjuredStunTime = 600;
    Start(Record.get());
    EXPECT_EQ(m_Pawn.bStunned, 1);
    EXPECT_EQ(BuffOf<GameBuffInstantStun>(BT_INSTANT_STUN)->m_fLifeTime, GetParam().Seconds);
    Run(1, 3.0f);
    EXPECT_EQ(m_Pawn.bStunned, 0);
    EXPECT_EQ(Unstunned(), 1);
}
// The healthiest time of 120 ticks is 2 s. State 3 shortens it, while 0, 4 and 7 leave it whole,
// so the shortening does not go on into the higher states.
INSTANTIATE_TEST_SUITE_P(States, InstantStunTest,
                         ::testing::Values(StunCase{0, 2.0f}, StunCase{3, 0.98247981f}, StunCase{4, 2.0f},
                                           StunCase{7, 2.0f}));

TEST_F(StunTest, NativeStunUsesTheDefaultTimesAndARestartSendsNoUnstun) {
    m_Pawn.m_Body.Current = 50;  // 5 %: critically injured
    Start(GameBuffStunNative::s_pDefaultParams);
    EXPECT_EQ(m_Pawn.StunTime, 13.0f);
    EXPECT_EQ(m_Pawn.bStunned, 1);
    // The restart replaces the running stun without letting the wrestler go in between: no unstun
    // event, and the flag stays up.
    Start(GameBuffStunNative::s_pDefaultParams);
    EXPECT_EQ(Unstunned(), 0);
    EXPECT_EQ(m_Pawn.bStunned, 1);

    // An instant stun on a stunned wrestler changes nothing and ends at once.
    auto Instant = MakeKindRecord<UGameBuffInstantStunParams>(BT_INSTANT_STUN);
    Instant->CriticallyInjuredStunTime = 60;
    Start(Instant.get());
    EXPECT_EQ(Active(BT_INSTANT_STUN), 0);
    EXPECT_EQ(m_Pawn.bStunned, 1);

    // Winning the stun game is what ends a native stun early. The count of 1 covers the whole
    // test, so neither the restart nor the refused instant stun sent an event of its own.
    m_Pawn.RecieveBuffEvent(BuffEvent_STUN_MINIGAME_WON, nullptr);
    EXPECT_EQ(Active(BT_STUN_NATIVE), 0);
    EXPECT_EQ(m_Pawn.bStunned, 0);
    EXPECT_EQ(Unstunned(), 1);
}

// ---------------------------------------------------------------------------------------------------
// Impact.

TEST_F(BuffKindTest, ImpactPinsTheMeterChangesTheWalkAndLeavesHalf) {
    m_Pawn.MaximumMomentum = 99.0f;
    m_Pawn.bImpactReady = 1;
    auto Record = MakeKindRecord<UGameBuffImpactParams>(BT_IMPACT, 120);
    Record->fWalkSpeed = 1.5f;
    Start(Record.get());
    EXPECT_EQ(m_Pawn.Momentum, 99.0f);
    EXPECT_EQ(m_Pawn.WalkSpeed, 300.0f);
    EXPECT_EQ(m_Pawn.bImpactActive, 1);
    EXPECT_EQ(m_Pawn.bImpactReady, 0);

    Run(1, 1.5f);
    // Dropping the flag by hand makes the next update begin the impact anew. The elapsed time then
    // reads 0.25 and not 1.75, and the meter is pulled from 10 back up to its maximum.
    m_Pawn.bImpactActive = 0;
    m_Pawn.Momentum = 10.0f;
    Run(1, 0.25f);
    auto* Buff = BuffOf<GameBuffImpact>(BT_IMPACT);
    EXPECT_EQ(Buff->m_fElapsedTime, 0.25f);
    EXPECT_EQ(m_Pawn.Momentum, 99.0f);
    // 0.25 + 2.0 s goes past the lifetime of 120 ticks. Half of 99 is 49.5, and the wrestler keeps
    // the whole points, 49.
    Run(1, 2.0f);
    EXPECT_EQ(Active(BT_IMPACT), 0);
    EXPECT_EQ(m_Pawn.Momentum, 49.0f);
    EXPECT_EQ(m_Pawn.WalkSpeed, 200.0f);
    EXPECT_EQ(m_Pawn.bImpactActive, 0);
}

// The damage that would end the buff is taken from the wrestler's ImpactDamageThreshold, not from
// the shared default record. bImpactReady is not set in this test, so one update is enough to end
// it.
TEST_F(BuffKindTest, ImpactReadyEndsOnItsFirstUpdateWithoutTheFlag) {
    m_Pawn.ImpactDamageThreshold = 40.0f;
    Start(GameBuffImpactReady::s_pDefaultParams);
    auto* Buff = BuffOf<GameBuffImpactReady>(BT_IMPACT_READY);
    EXPECT_EQ(Buff->m_bKillOnHit, 1);
    EXPECT_EQ(Buff->m_fKillOnHitDamage, 40.0f);
    Run(1);
    EXPECT_EQ(Active(BT_IMPACT_READY), 0);
}
