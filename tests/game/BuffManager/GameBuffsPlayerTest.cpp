// A wrestler's own buff list: admission and the stacking rule, the frame's pass, event delivery, the
// fatal cases of the dispatch, and the buffs left at the wrestler's end.
#include <gtest/gtest.h>

#include <memory>

#include "game/BuffManager/GameBuffsKinds.h"
#include "game/GamePawn/GamePawn.h"
#include "tests/game/BuffManager/PlayerBuffFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "platform/host/HostTrace.h"
#include "platform/vi/vi.h"
#include "tests/support/ReportCapture.h"

namespace {

TEST_F(PlayerBuffTest, ANonStackableNameHeldRefusesTheNewBuffAStackableOneRunsBeside) {
    UGamePlayerBuff* First = m_Pawn.AddBuff(Bonus("Bonus", 0));
    EXPECT_EQ(First->pPawn, &m_Pawn);
    EXPECT_EQ(m_Pawn.AddBuff(Bonus("Bonus", 0)), First);
    EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), 1);
    EXPECT_FLOAT_EQ(m_Pawn.DamageMultiplier, 1.5f);  // one start only

    UGamePlayerBuff* Second = m_Pawn.AddBuff(Bonus("Bonus", 1));
    EXPECT_NE(Second, First);
    EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), 2);
    EXPECT_FLOAT_EQ(m_Pawn.DamageMultiplier, 2.25f);
    EXPECT_FLOAT_EQ(m_Pawn.MomentumMultiplier, 4.0f);

    // A finished buff's name still refuses until the pass has removed it.
    First->bDeleteMe = 1;
    EXPECT_EQ(m_Pawn.AddBuff(Bonus("Bonus", 0)), First);
    m_Pawn.TickPlayerBuffs(kFrameSeconds);
    EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), 1);
    EXPECT_FLOAT_EQ(m_Pawn.DamageMultiplier, 1.5f);
    // Only the new buff's flag counts: the stackable one held refuses a non-stackable newcomer.
    EXPECT_EQ(m_Pawn.AddBuff(Bonus("Bonus", 0)), Second);
    EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), 1);
}

TEST_F(PlayerBuffTest, ABuffFinishedAtItsStartIsListedGetsNoEventsAndGoesAtTheNextPass) {
    m_Pawn.bStunned = 1;  // a stun already runs: the instant stun ends itself in its start
    auto* Count = new UGameCountDamageInterface(100, 0, 0);
    auto* Stun = new UGameInstantStunBuff(new UGameTimerInterface(), Count, new UGameStunInterface());
    EXPECT_EQ(m_Pawn.AddBuff(Stun), Stun);
    ASSERT_EQ(m_Pawn.CurrentBuffs.Num(), 1);
    EXPECT_EQ(Stun->bDeleteMe, 1);
    m_Pawn.ReactInfo.DamageBody = 40;
    m_Pawn.RecieveBuffEvent(BuffEvent_TOOK_HIT, nullptr);
    EXPECT_EQ(Count->CurrentAccumulatedDamage, 0);
    m_Pawn.TickPlayerBuffs(kFrameSeconds);
    EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), 0);
    EXPECT_EQ(m_Pawn.bStunned, 1);  // its removal undoes nothing it did not do
}

TEST_F(PlayerBuffTest, APausedOrHiddenWrestlerNeitherTicksNorRemovesItsBuffs) {
    for (int Hidden : {0, 1}) {
        UGameTagTeamInRingBuff* Running = InRing(1.0f);
        m_Pawn.AddBuff(Running);
        UGameTagTeamInRingBuff* Finished = InRing(1.0f);
        m_Pawn.AddBuff(Finished);
        Finished->bDeleteMe = 1;
        m_Pawn.bPauseAnimation = uint8_t(1 - Hidden);
        m_Pawn.bHidePawnFromGameplay = uint8_t(Hidden);
        m_Pawn.TickSpecial(0.5f);
        EXPECT_EQ(Running->GameTimer->fTime, 1.0f);
        EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), 2);
        m_Pawn.FreePlayerBuffs();
    }
}

// Each buff listed when the pass starts is visited once: the one after a removed buff still ticks in
// that pass, and a buff added during the pass waits for the next.
TEST_F(PlayerBuffTest, ThePassVisitsEveryBuffListedAtItsStartOnce) {
    UGameTagTeamInRingBuff* Gone = InRing(1.0f);
    UGameTagTeamInRingBuff* Next = InRing(1.0f);
    m_Pawn.AddBuff(Gone);
    m_Pawn.AddBuff(Next);
    Gone->bDeleteMe = 1;
    m_Pawn.TickPlayerBuffs(0.25f);
    ASSERT_EQ(m_Pawn.CurrentBuffs.Num(), 1);
    EXPECT_EQ(m_Pawn.CurrentBuffs(0), Next);
    EXPECT_EQ(Next->GameTimer->fTime, 0.75f);
    EXPECT_EQ(m_Pawn.TagTeamCoolDownTimer, 3.0f);  // the removed buff was stopped

    // Many buffs: no cap on the pass.
    for (int i = 0; i < 40; ++i) m_Pawn.AddBuff(InRing(1.0f));
    m_Pawn.TickPlayerBuffs(0.25f);
    for (int32_t i = 0; i < m_Pawn.CurrentBuffs.Num(); ++i)
        EXPECT_EQ(static_cast<UGameTagTeamInRingBuff*>(m_Pawn.CurrentBuffs(i))->GameTimer->fTime,
                  i == 0 ? 0.5f : 0.75f);
}

TEST_F(PlayerBuffTest, ABuffAddedDuringThePassWaitsForTheNextFrame) {
    // A pulse whose stun reaches the limit: its tick stuns the wrestler, whose native stun is added.
    auto* Pulse = new UGameTagTeamRegenBuff(new UGameTimerInterface(10.0f, 1),
                                            new UGameDamageOverTimeInterface(0.0f, 0.0f, 0.0f, 0.0f, 200.0f, 0.1f, 0),
                                            nullptr);
    Pulse->InitializedFromName = FName("Pulse");
    m_Pawn.AddBuff(Pulse);
    m_Pawn.TickPlayerBuffs(0.25f);
    ASSERT_EQ(m_Pawn.CurrentBuffs.Num(), 2);
    ASSERT_EQ(m_Pawn.CurrentBuffs(1)->BuffType, PLAYERBUFF_STUN_NATIVE);
    auto* Stun = static_cast<UGameStunBuffNative*>(m_Pawn.CurrentBuffs(1));
    EXPECT_EQ(Stun->TimeStunned->fTime, 9.0f);  // not ticked in the pass that added it
    m_Pawn.TickPlayerBuffs(0.25f);
    EXPECT_EQ(Stun->TimeStunned->fTime, 8.75f);
}

TEST_F(PlayerBuffTest, ABuffListedTwiceIsRemovedAndDeletedOnce) {
    UGameTagTeamInRingBuff* Twice = InRing(1.0f);
    m_Pawn.AddBuff(Twice);
    new (m_Pawn.CurrentBuffs) UGamePlayerBuff*(Twice);
    Twice->bDeleteMe = 1;
    m_Pawn.TickPlayerBuffs(kFrameSeconds);
    EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), 0);
}

TEST_F(PlayerBuffTest, EventsSkipFinishedBuffsAndAKindWithoutAHandler) {
    auto* Live = new UGameCountDamageOverTimeBuff(nullptr, nullptr, nullptr, nullptr, 1.0f, 5.0f);
    auto* Dead = new UGameCountDamageOverTimeBuff(nullptr, nullptr, nullptr, nullptr, 1.0f, 5.0f);
    Dead->bStackable = Live->bStackable = 1;
    m_Pawn.AddBuff(new UGameImpactBuff());
    m_Pawn.AddBuff(Live);
    m_Pawn.AddBuff(Dead);
    Dead->bDeleteMe = 1;
    m_Pawn.ReactInfo.DamageBody = 30;
    m_Pawn.RecieveBuffEvent(BuffEvent_TOOK_HIT, nullptr);
    EXPECT_EQ(Live->DamageCount->CurrentAccumulatedDamage, 30);
    EXPECT_EQ(Dead->DamageCount->CurrentAccumulatedDamage, 0);
}

TEST_F(PlayerBuffTest, ANullBuffAndAnUnknownKindAreFatalInEveryDispatch) {
    EXPECT_DEATH(m_Pawn.AddBuff(nullptr), Fatal("pBuff", "GamePawnBuffs"));
    const std::string Unknown = BareAssert("false", "GameBuffs", "Unknown Buff");
    for (int32_t Code : {-1, 332, 348}) {
        auto Odd = std::make_unique<UGamePlayerBuff>();
        Odd->BuffType = Code;
        EXPECT_DEATH(m_Pawn.AddBuff(Odd.get()), Unknown);
        EXPECT_DEATH(m_Pawn.TickBuff(Odd.get(), kFrameSeconds), Unknown);
        new (m_Pawn.CurrentBuffs) UGamePlayerBuff*(Odd.get());
        EXPECT_DEATH(m_Pawn.RecieveBuffEvent(BuffEvent_TOOK_HIT, nullptr), Unknown);
        Odd->bDeleteMe = 1;
        EXPECT_DEATH(m_Pawn.TickPlayerBuffs(kFrameSeconds), Unknown);
        m_Pawn.CurrentBuffs.Empty();
    }
}

// The buffs a wrestler still holds at its end are freed with it and not stopped (the leak check of the
// sanitizer build sees the rest).
TEST_F(PlayerBuffTest, AWrestlersEndFreesItsBuffsWithoutStoppingThem) {
    auto Pawn = std::make_unique<AGamePawn>();
    Pawn->WalkSpeed = 3.0f;
    Pawn->MaximumMomentum = 1000.0f;
    Pawn->AddBuff(Bonus("A", 1));
    Pawn->AddBuff(Bonus("A", 1));
    Pawn->AddBuff(new UGameImpactBuff());
    Pawn->FreePlayerBuffs();
    EXPECT_EQ(Pawn->CurrentBuffs.Num(), 0);
    EXPECT_EQ(Pawn->WalkSpeed, 4.5f);        // the impact's removal would have restored 3.0
    EXPECT_EQ(Pawn->bImpactActive, 1);
    Pawn->AddBuff(Bonus("B", 0));
    Pawn.reset();
}

TEST_F(PlayerBuffTest, TheTraceNamesEachBuffAddedAndRemovedByItsWrestler) {
    g_HostTracePawns = true;
    const unsigned Frame = unsigned(VIGetRetraceCount());
    ReportCapture Report;
    m_Other.AddBuff(Bonus("Game_Buffs.GameBuff_Ground_Count_Damage", 0));
    m_Other.AddBuff(Bonus("Game_Buffs.GameBuff_Ground_Count_Damage", 0));  // refused: no line
    m_Other.CurrentBuffs(0)->bDeleteMe = 1;
    m_Other.TickPlayerBuffs(kFrameSeconds);
    g_HostTracePawns = false;
    m_Pawn.AddBuff(Bonus("Quiet", 0));
    const std::string At = "Pawn 1 at " + std::to_string(Frame) + ": player buff Game_Buffs.GameBuff_Ground_Count_Damage ";
    EXPECT_EQ(Report.Text(), At + "added\n" + At + "removed\n");
}

}  // namespace
