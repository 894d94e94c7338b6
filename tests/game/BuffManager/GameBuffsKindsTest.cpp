// The player buff kinds on a wrestler: stuns, the damage count, the impact window, the attack bonus
// and the taunt, the reaction counter and the tag-team buffs.
#include <gtest/gtest.h>

#include <vector>

#include "game/AnimFSM/AnimFSM.h"
#include "game/BuffManager/GameBuffsKinds.h"
#include "tests/game/BuffManager/PlayerBuffFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

// The five stun times, 9 to 13 s, all differ, so the time on the timer shows which health band was
// chosen. Each call makes fresh parts, so no two stuns share a timer.
UGameInstantStunBuff* InstantStun() {
    return new UGameInstantStunBuff(new UGameTimerInterface(), new UGameCountDamageInterface(100, 0, 0),
                                    new UGameStunInterface(9, 10, 11, 12, 13));
}

// A body value and the stun time it must lead to. The lower the body, the longer the stun.
struct BandCase {
    int32_t Body;
    float Seconds;
};
class PlayerInstantStunTest : public PlayerBuffTest, public testing::WithParamInterface<BandCase> {};

TEST_P(PlayerInstantStunTest, TheStunLastsTheTimeOfTheBodysBand) {
    // The body is set before the buff is added, because the stun picks its time while it is being
    // added; no tick comes before the checks.
    m_Pawn.m_Body.Current = GetParam().Body;
    auto* Stun = static_cast<UGameInstantStunBuff*>(m_Pawn.AddBuff(InstantStun()));
    EXPECT_EQ(m_Pawn.bStunned, 1);
    EXPECT_EQ(Stun->TimeStunned->fTime, GetParam().Seconds);
}

// One body value for each of the five times: a whole body of 1000 gives the first, 9 s, and 30
// gives the last, 13 s.
INSTANTIATE_TEST_SUITE_P(Bands, PlayerInstantStunTest,
                         testing::Values(BandCase{1000, 9.0f}, BandCase{700, 10.0f}, BandCase{500, 11.0f},
                                         BandCase{300, 12.0f}, BandCase{30, 13.0f}));

TEST_F(PlayerBuffTest, ASecondInstantStunEndsItselfAndLeavesTheFirstStunning) {
    UGamePlayerBuff* First = m_Pawn.AddBuff(InstantStun());
    auto* Second = InstantStun();
    // Marked stackable so that being of the same kind is no bar to adding it; what ends it is that
    // the wrestler is already stunned.
    Second->bStackable = 1;
    m_Pawn.AddBuff(Second);
    // Ending only raises the flag, so Second can still be read here. The next tick takes it off
    // the list, after which the test leaves it alone.
    EXPECT_EQ(Second->bDeleteMe, 1);
    m_Pawn.TickPlayerBuffs(kFrameSeconds);
    ASSERT_EQ(m_Pawn.CurrentBuffs.Num(), 1);
    EXPECT_EQ(m_Pawn.CurrentBuffs(0), First);
    // Removing the second stun must not clear the flag that the first one still needs.
    EXPECT_EQ(m_Pawn.bStunned, 1);
    // The first runs out (9 s) and is removed the frame after.
    m_Pawn.TickPlayerBuffs(9.0f);
    // Running out and leaving the list are two steps: the 9 s tick marks the buff, this one
    // removes it, and the removal clears bStunned.
    m_Pawn.TickPlayerBuffs(kFrameSeconds);
    EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), 0);
    EXPECT_EQ(m_Pawn.bStunned, 0);
}

TEST_F(PlayerBuffTest, ANativeStunEndsOnAFinisherVictimsAnimationEndOnly) {
    // The stun ends only when three things meet: the victim's StateType is 6, the master's
    // CombatType is 5 and the event is the animation's end. The test first offers the right event
    // with the wrong CombatType, then the right CombatType with the wrong event, then both.
    AnimFSMMachineInstance VictimFSM, MasterFSM;
    AnimFSMState VictimState, MasterState;
    VictimState.StateType = 6;
    MasterState.CombatType = 4;  // not a finisher yet
    VictimFSM.CurrentState = &VictimState;
    MasterFSM.CurrentState = &MasterState;
    m_Pawn.AnimFSM = &VictimFSM;
    m_Other.AnimFSM = &MasterFSM;
    m_Pawn.OwningPuppetMaster = &m_Other;
    UGamePlayerBuff* Stun = m_Pawn.AddBuff(new UGameStunBuffNative());
    m_Pawn.RecieveBuffEvent(BuffEvent_ANIM_FINISHED_SENT, nullptr);
    EXPECT_EQ(Stun->bDeleteMe, 0);
    MasterState.CombatType = 5;
    m_Pawn.RecieveBuffEvent(BuffEvent_TOOK_HIT, nullptr);
    EXPECT_EQ(Stun->bDeleteMe, 0);
    m_Pawn.RecieveBuffEvent(BuffEvent_ANIM_FINISHED_SENT, nullptr);
    EXPECT_EQ(Stun->bDeleteMe, 1);
    // The event only marked the stun; bStunned falls when the tick removes it.
    m_Pawn.TickPlayerBuffs(kFrameSeconds);
    EXPECT_EQ(m_Pawn.bStunned, 0);
    // The machines and states are locals of this test, so both wrestlers must drop their pointers
    // before it returns.
    m_Pawn.AnimFSM = m_Other.AnimFSM = nullptr;
    m_Pawn.OwningPuppetMaster = nullptr;
}

// Hits and CountAfter run in step and must be equally long and not empty: the test indexes both
// with one counter and reads the last count with back().
struct CountCase {
    const char* Rule;
    std::vector<int32_t> Hits;
    std::vector<int32_t> CountAfter;  // the count after each hit (0 after the trigger fired)
};
class CountDamageTest : public PlayerBuffTest, public testing::WithParamInterface<CountCase> {};

TEST_P(CountDamageTest, TheLimitResetsTheCountAndTheWindow) {
    // The null parts are replaced by the buff's own, which is why DamageCount and GameTimer can be
    // read below. Of the two numbers, 1.0f is the time each hit adds and 4.0f is what the timer is
    // set to when the limit is reached.
    auto* Buff = static_cast<UGameCountDamageOverTimeBuff*>(
        m_Pawn.AddBuff(new UGameCountDamageOverTimeBuff(nullptr, nullptr, nullptr, nullptr, 1.0f, 4.0f)));
    for (size_t i = 0; i < GetParam().Hits.size(); ++i) {
        // The event itself carries no damage. The counter reads it from ReactInfo, so this must be
        // written before the event is sent.
        m_Pawn.ReactInfo.DamageBody = GetParam().Hits[i];
        m_Pawn.RecieveBuffEvent(BuffEvent_TOOK_HIT, nullptr);
        EXPECT_EQ(Buff->DamageCount->CurrentAccumulatedDamage, GetParam().CountAfter[i]) << i;
    }
    // A last count of 0 means that the limit was reached: the window is back at 4 s and the buff
    // waits in state 0. Otherwise it is still counting in state 1.
    if (GetParam().CountAfter.back() == 0) {
        EXPECT_EQ(Buff->GameTimer->fTime, 4.0f);
        EXPECT_EQ(Buff->CurrentState, 0);
    } else {
        EXPECT_EQ(Buff->CurrentState, 1);
    }
}

// The limit is 100 and reaching it is enough: 60 + 40 resets the count. A single hit of 150 also
// leaves 0, so the surplus 50 is not carried over.
INSTANTIATE_TEST_SUITE_P(Hits, CountDamageTest,
                         testing::Values(CountCase{"sixty then forty", {60, 40}, {60, 0}},
                                         CountCase{"one hundred fifty at once", {150}, {0}},
                                         CountCase{"under the limit", {30, 30}, {30, 60}}),
                         RuleName<CountCase>);

TEST_F(PlayerBuffTest, TheDamageWindowWaitsForTheFirstHitAndGrowsWithEach) {
    auto* Buff = static_cast<UGameCountDamageOverTimeBuff*>(m_Pawn.AddBuff(new UGameCountDamageOverTimeBuff(
        nullptr, nullptr, new UGameTimerInterface(2.0f, 1), nullptr, 1.0f, 4.0f)));
    // No hit has come yet, so 1.5 s pass without touching the 2 s window.
    m_Pawn.TickPlayerBuffs(1.5f);
    EXPECT_EQ(Buff->GameTimer->fTime, 2.0f);
    m_Pawn.ReactInfo.DamageBody = 10;
    m_Pawn.RecieveBuffEvent(BuffEvent_TOOK_HIT, nullptr);
    // The hit starts the window and adds its 1 s: 2 + 1 = 3. The 3 s tick below then brings it to
    // 0, and the timer's kill flag ends the buff.
    EXPECT_EQ(Buff->GameTimer->fTime, 3.0f);
    m_Pawn.TickPlayerBuffs(3.0f);
    EXPECT_EQ(Buff->bDeleteMe, 1);
}

// Seconds left of the 30 s window, and the momentum the meter must show then.
struct DrainCase {
    float Left;
    int Momentum;
};
class ImpactDrainTest : public PlayerBuffTest, public testing::WithParamInterface<DrainCase> {};

TEST_P(ImpactDrainTest, TheMeterIsKeptForHalfTheWindowThenDrains) {
    // Nothing adds a buff here by hand: filling the meter to 1000 opens the impact window by
    // itself.
    m_Pawn.AddMomentum(1000);
    ASSERT_EQ(m_Pawn.CurrentBuffs.Num(), 1);
    auto* Impact = static_cast<UGameImpactBuff*>(m_Pawn.CurrentBuffs(0));
    EXPECT_EQ(Impact->GameTimer->fTime, 30.0f);
    m_Pawn.TickPlayerBuffs(30.0f - GetParam().Left);
    EXPECT_EQ(m_Pawn.GetCurrentMomentum(), GetParam().Momentum);
}

// The meter stays full until 15 s are left, then falls evenly: with 7.5 s left it holds 7.5 / 15
// of 1000, which is 500.
INSTANTIATE_TEST_SUITE_P(Left, ImpactDrainTest,
                         testing::Values(DrainCase{20.0f, 1000}, DrainCase{7.5f, 500}, DrainCase{0.0f, 0}));

TEST_F(PlayerBuffTest, AnImpactWindowThatRunsOutLeavesHalfTheMeterAndTheOldWalkSpeed) {
    // Set before the meter fills, because the window remembers the walk speed it finds when it
    // opens.
    m_Pawn.WalkSpeed = 3.0f;
    m_Pawn.AddMomentum(1000);
    m_Pawn.TickPlayerBuffs(30.0f);
    EXPECT_EQ(m_Pawn.GetCurrentMomentum(), 0);
    m_Pawn.WalkSpeed = 7.0f;  // changed by something else meanwhile
    // This tick removes the buff, and the removal does the rest: it puts back half of the 1000 and
    // writes the remembered speed 3 over the 7 set meanwhile.
    m_Pawn.TickPlayerBuffs(kFrameSeconds);
    EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), 0);
    EXPECT_EQ(m_Pawn.GetCurrentMomentum(), 500);
    EXPECT_EQ(m_Pawn.bImpactActive, 0);
    EXPECT_EQ(m_Pawn.WalkSpeed, 3.0f);
}

TEST_F(PlayerBuffTest, AFinisherStateEndsTheImpactWindowWithAnEmptyMeter) {
    AnimFSMMachineInstance FSM;
    AnimFSMState Finisher;
    Finisher.InternalName = FName("Fin_Finisher_A");
    m_Pawn.AddMomentum(1000);
    // After 5 s the meter is still in its undrained half, so the 0 checked at the end can only
    // come from the finisher.
    m_Pawn.TickPlayerBuffs(5.0f);
    FSM.CurrentState = &Finisher;
    m_Pawn.AnimFSM = &FSM;
    // This tick sees the listed state and ends the window; the next one removes the buff. The
    // machine is needed for the first only and, being a local, is detached in between.
    m_Pawn.TickPlayerBuffs(kFrameSeconds);
    m_Pawn.AnimFSM = nullptr;
    m_Pawn.TickPlayerBuffs(kFrameSeconds);
    EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), 0);
    // Unlike a window that runs out, this one gives no 500 back.
    EXPECT_EQ(m_Pawn.GetCurrentMomentum(), 0);
    EXPECT_EQ(m_Pawn.bImpactActive, 0);
}

TEST_F(PlayerBuffTest, TheFinisherStateListIsMadeAtStartAndSharedByEveryWindow) {
    TArray<FName>* List = KOSCI_TArray_GameImpactBuff;
    ASSERT_NE(List, nullptr);
    // Only the first two names are pinned, so the list may grow behind them.
    ASSERT_GE(List->Num(), 2);
    EXPECT_TRUE((*List)(0) == FName("Fin_Finisher_A"));
    EXPECT_TRUE((*List)(1) == FName("Fin_Finisher_A_ToOutside"));
    UGameImpactBuff First, Second;
    EXPECT_EQ(First.KOSC->StateNames, List);
    EXPECT_EQ(Second.KOSC->StateNames, List);
    // Buffs keep the bare pointer to the list, so a second call must leave the existing list in
    // place rather than make a new one.
    initKOSCI_TArrays();
    EXPECT_EQ(KOSCI_TArray_GameImpactBuff, List);
}

TEST_F(PlayerBuffTest, AHitSpoilsTheTauntItsEndHandsOverTheBonusOnce) {
    m_Pawn.AddBuff(new UGameTauntBuff(nullptr, nullptr));
    // The hit ends the taunt, and its removal gives no bonus: the damage multiplier stays at 1.
    m_Pawn.RecieveBuffEvent(BuffEvent_TOOK_HIT, nullptr);
    m_Pawn.TickPlayerBuffs(kFrameSeconds);
    EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), 0);
    EXPECT_EQ(m_Pawn.DamageMultiplier, 1.0f);

    m_Pawn.AddBuff(new UGameTauntBuff(nullptr, nullptr));
    m_Pawn.RecieveBuffEvent(BuffEvent_ANIM_FINISHED_SENT, nullptr);
    // The repeated end event finds the taunt still on the list but already finished. A second
    // bonus would make three buffs and a damage multiplier of 2.25.
    m_Pawn.RecieveBuffEvent(BuffEvent_ANIM_FINISHED_SENT, nullptr);
    ASSERT_EQ(m_Pawn.CurrentBuffs.Num(), 2);
    EXPECT_EQ(m_Pawn.CurrentBuffs(1)->BuffType, PLAYERBUFF_ATTACK_BONUS);
    // The bonus records the buff that handed it over, so its source can be told later.
    EXPECT_TRUE(m_Pawn.CurrentBuffs(1)->InitializedFromName == FName("UGameTauntBuff"));
    EXPECT_FLOAT_EQ(m_Pawn.DamageMultiplier, 1.5f);
    EXPECT_FLOAT_EQ(m_Pawn.MomentumMultiplier, 2.0f);
    m_Pawn.TickPlayerBuffs(kFrameSeconds);
    EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), 1);  // the taunt went, its bonus runs on
}

TEST_F(PlayerBuffTest, ATauntingWrestlerIsHealedEveryThreeTenthsOfASecond) {
    m_Pawn.m_Body.Current = 500;
    m_Pawn.AddBuff(new UGameTauntBuff(nullptr, nullptr));
    m_Pawn.TickPlayerBuffs(0.25f);
    EXPECT_EQ(m_Pawn.m_Body.Current, 500);
    // The two ticks add up to 0.5 s, past the 0.3 s interval, so one pulse of 1 % of 1000 is paid:
    // 500 becomes 510.
    m_Pawn.TickPlayerBuffs(0.25f);
    EXPECT_EQ(m_Pawn.m_Body.Current, 510);
}

TEST_F(PlayerBuffTest, AReactionCounterEndsOnACounterVolumeHitAndSwitchesNothingWithoutItsButton) {
    m_Pawn.CounterVolumeSize = FVector(1.0f, 1.0f, 1.0f);
    auto* Counter = new UGameReactionCounterBuff(new UGameTimerInterface(), new UGameKillOnHitTakenInterface(),
                                                 new UGameKillOnStateChangeInterface(), 3, 10.0f, 20.0f, 30.0f,
                                                 0.5f, 1.0f, 2.0f, 3.0f);
    m_Pawn.AddBuff(Counter);
    // The press carries no button, so it must neither resize the counter volume nor end the buff.
    m_Pawn.RecieveBuffEvent(BuffEvent_BUTTON_PRESS, nullptr);
    EXPECT_EQ(m_Pawn.CounterVolumeSize.x, 1.0f);
    EXPECT_EQ(Counter->bDeleteMe, 0);
    m_Pawn.RecieveBuffEvent(BuffEvent_COUNTER_VOLUME_HIT, nullptr);
    EXPECT_EQ(Counter->bDeleteMe, 1);
}

TEST_F(PlayerBuffTest, TheInRingTimeSetsTheCoolDownHoweverItEnds) {
    // The 3 is the cool-down in seconds. It reaches TagTeamCoolDownTimer only when the buff is
    // removed, one tick after its 1 s has run out.
    m_Pawn.AddBuff(new UGameTagTeamInRingBuff(new UGameTimerInterface(1.0f, 1), 3));
    m_Pawn.RecieveBuffEvent(BuffEvent_TOOK_HIT, nullptr);  // no effect on it
    m_Pawn.TickPlayerBuffs(1.0f);
    m_Pawn.TickPlayerBuffs(kFrameSeconds);
    EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), 0);
    EXPECT_EQ(m_Pawn.TagTeamCoolDownTimer, 3.0f);
    EXPECT_EQ(m_Pawn.bTempAIControl, 0);  // not a tagged-in wrestler
}

TEST_F(PlayerBuffTest, ARegenerationBuffHealsOnlyAHurtWrestlerUntilItsTimeRunsOut) {
    m_Pawn.AddBuff(new UGameTagTeamRegenBuff(nullptr, nullptr, nullptr));
    // Twenty ticks of 1 s use up the buff's own default time exactly. It is still listed after the
    // last of them and goes with the next tick.
    for (int s = 0; s < 20; ++s) m_Pawn.TickPlayerBuffs(1.0f);
    EXPECT_EQ(m_Pawn.m_Body.Current, 1000);
    EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), 1);
    m_Pawn.TickPlayerBuffs(kFrameSeconds);
    EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), 0);

    // Hurt legs alone are enough for a pulse, here 10 points.
    m_Pawn.m_Legs.Current = 900;
    m_Pawn.AddBuff(new UGameTagTeamRegenBuff(nullptr, nullptr, nullptr));
    m_Pawn.TickPlayerBuffs(1.0f);
    EXPECT_EQ(m_Pawn.m_Legs.Current, 910);
}

}  // namespace
