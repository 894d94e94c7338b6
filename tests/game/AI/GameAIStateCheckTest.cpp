// The AI's condition leaves: comparisons at their edges, the two random tests, the leaves that change
// what they read, the cone test, and parameters outside their range, which answer false.
#include "game/AI/Src/GameAIStateCheck.h"

#include <gtest/gtest.h>

#include "game/AI/Src/GameAIWeapons.h"
#include "engine/Draw.h"
#include "game/GameGame/Match/GameCombatHistogram.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameSettings.h"
#include "game/GamePawn/GameWeapon.h"
#include "game/Logic/Src/ZQ_Formula.h"
#include "tests/game/AI/AILogicFixture.h"

namespace {

class StateCheck : public AILogicTest {};

TEST_F(StateCheck, GetHealthComparesWholePercentagesWithTheOperator) {
    target.m_Body.Current = 50;
    struct Case {
        uint8_t op;
        int32_t health;
        int32_t want;
    };
    for (const Case& c : {Case{3, 50, 1}, Case{1, 50, 0}, Case{0, 50, 1}, Case{2, 51, 1}, Case{4, 49, 0}, Case{5, 50, 0}}) {
        UGameAITransitionLogic_GetHealth leaf;
        leaf.OpType = c.op;
        leaf.Health = c.health;
        EXPECT_EQ(Test(leaf), c.want) << int(c.op) << " " << c.health;
    }
    // Own health instead of the target's.
    UGameAITransitionLogic_GetHealth own;
    own.OpType = 2;
    own.Health = 75;
    own.OwnPawn = 1;
    EXPECT_EQ(Test(own), 0);
    own.OwnPawn = 0;
    EXPECT_EQ(Test(own), 1);
}

TEST_F(StateCheck, CompareHealthWithEqualHealthsAndNoMarginIsAtLeast) {
    UGameAITransitionLogic_CompareHealth leaf;
    leaf.ComparisonOperation = 2;
    EXPECT_EQ(Test(leaf), 1);
    me.m_Body.Current = 40;
    leaf.ComparisonOperation = 4;
    leaf.HealthValue = 60.0f;
    EXPECT_EQ(Test(leaf), 1);
    leaf.ComparisonOperation = 3;
    EXPECT_EQ(Test(leaf), 0);
    leaf.ComparisonOperation = 7;
    EXPECT_EQ(Test(leaf), 0);
}

TEST_F(StateCheck, PercentageChanceDrawsAnewAndFrameWideRandomSharesTheStepsRoll) {
    UGameAITransitionLogic_PercentageChance never, always;
    never.CompareTo = 0.0f;
    always.CompareTo = 100.0f;
    const uint32_t seed = GSRandSeed;
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(Test(never), 0);
        EXPECT_EQ(Test(always), 1);
    }
    EXPECT_NE(GSRandSeed, seed);

    UGameAITransitionLogic_FrameWideRandom thirty, sixty;
    thirty.CompareTo = 30.0f;
    sixty.CompareTo = 60.0f;
    const uint32_t before = GSRandSeed;
    int bothTrue = 0;
    for (int step = 0; step < 100; ++step) {
        controller.CurrentFrameRandomNumber = float(step) / 100.0f;
        const int32_t a = Test(thirty), b = Test(sixty);
        if (a) {
            EXPECT_EQ(b, 1) << step;
        }
        bothTrue += a && b;
    }
    EXPECT_EQ(bothTrue, 30);
    // The frame-wide test draws nothing of its own.
    EXPECT_EQ(GSRandSeed, before);
}

TEST_F(StateCheck, TheReversalWindowIsTakenOnce) {
    UGameAITransitionLogic_IsReversalWindowOpen leaf;
    me.bReversalWindowOpen = 1;
    EXPECT_EQ(Test(leaf), 1);
    EXPECT_EQ(Test(leaf), 0);
    EXPECT_EQ(me.bReversalWindowOpen, 0);
}

TEST_F(StateCheck, DistanceAngleCheckBandAndCone) {
    UGameAITransitionLogic_DistanceAngleCheck leaf;
    leaf.ConeWidthDegrees = 90.0f;
    leaf.MaxDistance = 200.0f;
    leaf.MinDistance = 0.0f;
    // Facing +X, the target 100 ahead.
    EXPECT_EQ(Test(leaf), 1);
    // On me: no distance is above a minimum of 0.
    target.Location = me.Location;
    EXPECT_EQ(Test(leaf), 0);
    // Behind, and outside the band.
    target.Location = FVector(-100.0f, 0.0f, 0.0f);
    EXPECT_EQ(Test(leaf), 0);
    target.Location = FVector(300.0f, 0.0f, 0.0f);
    EXPECT_EQ(Test(leaf), 0);
    target.Location = FVector(200.0f, 0.0f, 0.0f);
    EXPECT_EQ(Test(leaf), 0);
    // 40 degrees to the side is inside a 90-degree cone, 50 is not.
    target.Location = FVector(100.0f * std::cos(0.698132f), 0.0f, 100.0f * std::sin(0.698132f));
    EXPECT_EQ(Test(leaf), 1);
    target.Location = FVector(100.0f * std::cos(0.872665f), 0.0f, 100.0f * std::sin(0.872665f));
    EXPECT_EQ(Test(leaf), 0);
    // Turning the facing by either sign of the offset (a negative table index wraps).
    target.Location = FVector(0.0f, 0.0f, 100.0f);
    for (float offset : {90.0f, -90.0f}) {
        leaf.AngleOffset = offset;
        const int32_t hit = Test(leaf);
        leaf.AngleOffset = -offset;
        EXPECT_NE(hit, Test(leaf)) << offset;
    }
}

TEST_F(StateCheck, DistanceAngleCheckKeepsTheValuesOfItsVariables) {
    machine->MachineVarsStorageSize = 16;
    controller.AIFSMComponent->DestroyInstance();
    controller.AIFSMComponent->InitComponent();
    FZQ_FSMVariable width;
    width.VarScope = fsm_vs_Machine;
    width.VarType = fsm_vtype_Float;
    width.VarOffset = 8;
    Context()->SetFloatVariable(width, 10.0f);
    UGameAITransitionLogic_DistanceAngleCheck leaf;
    leaf.ConeWidthDegrees = 90.0f;
    leaf.MaxDistance = 200.0f;
    leaf.bUseConeWidthVariable = 1;
    leaf.ConeWidthVariable = width;
    target.Location = FVector(100.0f * std::cos(0.174533f), 0.0f, 100.0f * std::sin(0.174533f));
    EXPECT_EQ(Test(leaf), 0);
    EXPECT_EQ(leaf.ConeWidthDegrees, 10.0f);
    // Without a target the variables are still taken.
    Context()->SetFloatVariable(width, 30.0f);
    controller.CurrentTarget = nullptr;
    EXPECT_EQ(Test(leaf), 0);
    EXPECT_EQ(leaf.ConeWidthDegrees, 30.0f);
}

TEST_F(StateCheck, IsOnTheSameXWireIsAlwaysFalse) {
    UGameAITransitionLogic_IsOnTheSameXWire leaf;
    EXPECT_EQ(Test(leaf), 0);
    me.CurrentReactionState = target.CurrentReactionState = 20;
    EXPECT_EQ(Test(leaf), 0);
}

TEST_F(StateCheck, ParametersOutsideTheirRangeAnswerFalse) {
    UGameAITransitionLogic_GetHealth health;
    health.Bodypart = 4;
    health.OpType = 3;
    EXPECT_EQ(Test(health), 0);
    UGameAITransitionLogic_CompareHealth compare;
    compare.Bodypart = 4;
    compare.ComparisonOperation = 2;
    EXPECT_EQ(Test(compare), 0);
    UGameAITransitionLogic_IsInVolume volume;
    volume.ZoneType = 54;
    EXPECT_EQ(Test(volume), 0);
    volume.ZoneType = 255;
    EXPECT_EQ(Test(volume), 0);
    UGameMatchManager::Singleton()->ResetMatchRules();
    UGameAITransitionLogic_GetMatchRule rule;
    rule.MatchRule = EMatchRule_MAX;
    EXPECT_EQ(Test(rule), 0);
    rule.MatchRule = 255;
    EXPECT_EQ(Test(rule), 0);
}

TEST_F(StateCheck, LeavesAboutTheTargetAreFalseWithoutOne) {
    controller.CurrentTarget = nullptr;
    UGameAITransitionLogic_GetHealth health;
    health.OpType = 3;
    UGameAITransitionLogic_IsTargetInReactState react;
    UGameAITransitionLogic_IsTargetStateType stateType;
    UGameAITransitionLogic_IsOpponentOutsideRing outside;
    UGameAITransitionLogic_IsTargetTargetingMe targeting;
    UGameAITransitionLogic_HoldingWeapon holding;
    UGameAITransitionLogic_GetPlayerSkillLevel skill;
    skill.OpType = 3;
    UGameAITransitionLogic_CompareHealth compare;
    compare.ComparisonOperation = 2;
    EXPECT_EQ(Test(health), 0);
    EXPECT_EQ(Test(react), 0);
    EXPECT_EQ(Test(stateType), 0);
    EXPECT_EQ(Test(outside), 0);
    EXPECT_EQ(Test(targeting), 0);
    EXPECT_EQ(Test(holding), 0);
    EXPECT_EQ(Test(skill), 0);
    EXPECT_EQ(Test(compare), 0);
    // The counters fall back on me.
    me.StatTracker = new UGamePawnStatTracker;
    me.StatTracker->LastAttackAttemptNumOccurences = 2;
    UGameAITransitionLogic_AttackNumOccurances count;
    count.NumOccurances = 2;
    EXPECT_EQ(Test(count), 1);
}

TEST_F(StateCheck, SubjectsByFlag) {
    // Inside the ring: neither out of it nor on the apron or the cable.
    me.bOverrideOutOfRing = target.bOverrideOutOfRing = 1;
    me.bOutOfRing = 0;
    target.bOutOfRing = 1;
    UGameAITransitionLogic_IsInsideRing inside;
    EXPECT_EQ(Test(inside), 0);
    inside.bSelf = 1;
    EXPECT_EQ(Test(inside), 1);
    me.CurrentReactionState = 26;
    EXPECT_EQ(Test(inside), 0);
    UGameAITransitionLogic_IsOnXWire wire;
    wire.bSelf = 1;
    EXPECT_EQ(Test(wire), 1);
    // Out of the ring but standing on the apron is not outside.
    UGameAITransitionLogic_IsOpponentOutsideRing outside;
    EXPECT_EQ(Test(outside), 1);
    target.CurrentReactionState = 7;
    EXPECT_EQ(Test(outside), 0);
    // Hittable: the target's flag wins over the teammate's (I have none).
    me.bCanBeHit = 1;
    target.bCanBeHit = 0;
    UGameAITransitionLogic_IsHittable hittable;
    EXPECT_EQ(Test(hittable), 1);
    hittable.bTeammate = 1;
    EXPECT_EQ(Test(hittable), 0);
    hittable.bTarget = 1;
    target.bCanBeHit = 1;
    EXPECT_EQ(Test(hittable), 1);
}

TEST_F(StateCheck, WeaponLeavesCountOnlyFreeWeapons) {
    AGameWeapon chair;
    chair.WeaponType = 1;
    g_GameWeapons[2] = &chair;
    UGameAITransitionLogic_AvailableWeapon available;
    EXPECT_EQ(Test(available), 1);
    chair.IsHeld = 1;
    EXPECT_EQ(Test(available), 0);
    g_GameWeapons[2] = nullptr;
    EXPECT_EQ(Test(available), 0);
}

class HistogramCheck : public AILogicTest {
protected:
    void SetUp() override {
        AILogicTest::SetUp();
        CombatHistogram::DestroyInstance();
        me.PlayerNumber = 0;
        target.PlayerNumber = 1;
        GameTime = 50.0f;
    }
    void TearDown() override {
        CombatHistogram::DestroyInstance();
        GameTime = 0.0f;
    }
};

TEST_F(HistogramCheck, CountsByEventsOrSecondsAgainstTheValue) {
    CombatHistogram* H = CombatHistogram::GetInstance();
    H->OnCombatEvent(&target, &me, ECombatEvent_Strike, 5, 0);
    GameTime = 53.0f;
    H->OnCombatEvent(&target, &me, ECombatEvent_Strike, 5, 0);
    H->OnCombatEvent(&target, &me, ECombatEvent_Grab, 0, 0);
    struct Case {
        uint8_t Own, Units, Comparison;
        int32_t Period, Value, Want;
    };
    for (const Case& c : {Case{0, 0, 0, 0, 2, 1}, Case{0, 0, 0, 2, 2, 0}, Case{0, 1, 0, 2, 1, 1},
                          Case{0, 1, 1, 2, 1, 1}, Case{0, 1, 1, 5, 1, 0}, Case{1, 0, 1, 0, 0, 1},
                          Case{1, 0, 0, 0, 1, 0}}) {
        UGameAITransitionLogic_CombatHistogram leaf;
        leaf.OwnPawn = c.Own;
        leaf.CombatEvent = ECombatEvent_Strike;
        leaf.Units = c.Units;
        leaf.Comparison = c.Comparison;
        leaf.Period = c.Period;
        leaf.Value = c.Value;
        EXPECT_EQ(Test(leaf), c.Want) << int(c.Own) << int(c.Units) << int(c.Comparison) << " " << c.Period << " "
                                      << c.Value;
    }
}

TEST_F(HistogramCheck, WithoutItsPawnOrWithBadCodesAConditionIsFalse) {
    UGameAITransitionLogic_CombatHistogram atMost;
    atMost.Comparison = 1;  // at most 0 strikes: true with an empty history
    EXPECT_EQ(Test(atMost), 1);
    atMost.Units = 2;
    EXPECT_EQ(Test(atMost), 0);
    atMost.Units = 0;
    controller.CurrentTarget = nullptr;
    EXPECT_EQ(Test(atMost), 0);
    UGameAITransitionLogic_IsMyTargetOverwhelmed overwhelmed;
    overwhelmed.LastSeconds = 5.0f;
    overwhelmed.HitsTaken = -1;  // any hit count is over it
    EXPECT_EQ(Test(overwhelmed), 0);
    controller.CurrentTarget = &target;
    EXPECT_EQ(Test(overwhelmed), 1);
}

TEST_F(HistogramCheck, OverwhelmedCountsMyHitsOnMyTargetOrEveryoneElses) {
    g_GameSettings.m_Current.iNumPlayers = 3;
    AGamePawn other;
    other.PlayerNumber = 2;
    CombatHistogram* H = CombatHistogram::GetInstance();
    H->OnCombatEvent(&me, &target, ECombatEvent_Strike, 20, 0);
    H->OnCombatEvent(&other, &target, ECombatEvent_Strike, 5, 0);
    UGameAITransitionLogic_IsMyTargetOverwhelmed leaf;
    leaf.LastSeconds = 2.0f;
    leaf.DamageTaken = 10;
    leaf.HitsTaken = 5;
    leaf.Me = 1;
    EXPECT_EQ(Test(leaf), 1);
    leaf.Me = 0;
    EXPECT_EQ(Test(leaf), 0);
    leaf.DamageTaken = 4;
    EXPECT_EQ(Test(leaf), 1);
    g_GameSettings.m_Current.iNumPlayers = 0;
}

}  // namespace
