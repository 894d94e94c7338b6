// The time-scale command on the game loop's ramp, and the muscle-flex commands on a skeleton's bone
// effects.
#include <gtest/gtest.h>

#include "game/GamePawn/GamePawnUpdate.h"
#include "game/GameSettings.h"
#include "tests/game/Animation/AnimScriptFixture.h"

namespace {

// Two fixtures, one for game speed and one for muscle flexing. The time-scale commands act on the
// global game loop and look at the global player count and pawn slots, so SetUp prepares these
// globals and TearDown puts them back. A command sets the target and GEngineLoop.Tick then moves
// the current scale towards it. The flex commands instead search the bone constraints of the rig's
// mesh, and the tests read the values back from the constraint objects.
class TimeScaleCommand : public AnimScriptTest {
protected:
    void SetUp() override {
        AnimScriptTest::SetUp();
        GEngineLoop.Reset();
        // Saved before it is overwritten, since the settings are global and outlive the fixture.
        m_Players = g_GameSettings.m_Current.iNumPlayers;
        g_GameSettings.m_Current.iNumPlayers = 2;
        g_Pawns[0] = &rig.pawn;
        g_Pawns[1] = &other.pawn;
    }
    void TearDown() override {
        // The slots point at pawns inside the fixture's rigs, which are destroyed after TearDown.
        // Clearing the whole array also covers slot 2, which one test fills itself.
        for (AGamePawn*& slot : g_Pawns) slot = nullptr;
        g_GameSettings.m_Current.iNumPlayers = m_Players;
        GEngineLoop.Reset();
        AnimScriptTest::TearDown();
    }
    // Hands the command back after the run so that a test can see which values it corrected in
    // itself.
    ZQ_AnimScriptCmd_TimeScale* Scale(float scale, int32_t ticks) {
        auto* cmd = MakeCmd<ZQ_AnimScriptCmd_TimeScale>(Image().F32(scale).S32(ticks).Bytes());
        cmd->Run(&rig.player);
        return cmd;
    }
    PawnRig rig, other, third;
    int32_t m_Players = 0;
};

TEST_F(TimeScaleCommand, ARampOfTenTicksStepsEachFrameAndLandsOnTheTargetExactly) {
    Scale(0.5f, 10);
    EXPECT_EQ(GEngineLoop.m_pPawnIntiatingTimeScale, &rig.pawn);
    EXPECT_EQ(GEngineLoop.m_GameTimeScaleCurrent, 1.0f) << "the ramp starts with the next frame";
    for (int tick = 1; tick <= 10; ++tick) {
        GEngineLoop.Tick();
        if (tick < 10) {
            // The step is (1.0 - 0.5) / 10 = 0.05, so tick 1 gives 0.95 and tick 9 gives 0.55. The
            // tolerance allows for rounding on the way; the end value below is compared exactly.
            EXPECT_NEAR(GEngineLoop.m_GameTimeScaleCurrent, 1.0f - 0.05f * float(tick), 1e-6f) << tick;
        }
    }
    EXPECT_EQ(GEngineLoop.m_GameTimeScaleCurrent, 0.5f);
    // One tick past the end must not step beyond the target.
    GEngineLoop.Tick();
    EXPECT_EQ(GEngineLoop.m_GameTimeScaleCurrent, 0.5f);
}

TEST_F(TimeScaleCommand, NoDurationOrOneOutOfRangeChangesAtOnceAndTheCommandKeepsZero) {
    // 0 has no duration, 1001 is just past the longest one accepted, 1000, and -5 is below the
    // range. The reset on each pass makes sure the 0.25 is newly written.
    for (int32_t ticks : {0, 1001, -5}) {
        GEngineLoop.Reset();
        ZQ_AnimScriptCmd_TimeScale* cmd = Scale(0.25f, ticks);
        EXPECT_EQ(GEngineLoop.m_GameTimeScaleCurrent, 0.25f) << ticks;
        EXPECT_EQ(GEngineLoop.m_GameTimeScaleTarget, 0.25f) << ticks;
        EXPECT_EQ(GEngineLoop.m_GameTimeScaleTickCount, 0) << ticks;
        EXPECT_EQ(cmd->mTickDuration, 0) << ticks;
    }
    Scale(0.5f, 1000);
    EXPECT_EQ(GEngineLoop.m_GameTimeScaleTickCount, 1000);
}

TEST_F(TimeScaleCommand, OnlyMatchesOfAtMostTwoWrestlersChangeSpeed) {
    // A pawn in slot 2 beyond the player count is not counted.
    g_Pawns[2] = &third.pawn;
    Scale(0.5f, 0);
    EXPECT_EQ(GEngineLoop.m_GameTimeScaleCurrent, 0.5f);
    GEngineLoop.Reset();
    // Now slot 2 lies within the player count, so three wrestlers are found and the command leaves
    // both the scale and the initiating pawn as the reset left them.
    g_GameSettings.m_Current.iNumPlayers = 3;
    Scale(0.5f, 0);
    EXPECT_EQ(GEngineLoop.m_GameTimeScaleCurrent, 1.0f);
    EXPECT_EQ(GEngineLoop.m_pPawnIntiatingTimeScale, nullptr);
    // Without a wrestler the scale still changes.
    g_GameSettings.m_Current.iNumPlayers = 2;
    UZQ_AnimNodeScriptPlayer alone;
    MakeCmd<ZQ_AnimScriptCmd_TimeScale>(Image().F32(0.75f).S32(0).Bytes())->Run(&alone);
    EXPECT_EQ(GEngineLoop.m_GameTimeScaleCurrent, 0.75f);
}

class FlexCommands : public AnimScriptTest {
protected:
    void SetUp() override {
        AnimScriptTest::SetUp();
        // Two biceps (left and right), the belly, the chest.
        for (int i = 0; i < 2; ++i) {
            auto* b = new UBoneConstraintBiceps();
            b->m_constrainId = BONECONSTRAINT_Biceps;
            // The sign mirrors the two arms: the same command amplitude is stored positive on the
            // first and negative on the second.
            b->m_sign = i == 0 ? 1.0f : -1.0f;
            new (rig.mesh.BoneConstraintArray) UBoneConstraint*(b);
            biceps[i] = b;
        }
        belly = new UBoneConstraintAbs();
        belly->m_constrainId = BONECONSTRAINT_Abs;
        chest = new UBoneConstraintChest();
        chest->m_constrainId = BONECONSTRAINT_Chest;
        new (rig.mesh.BoneConstraintArray) UBoneConstraint*(belly);
        new (rig.mesh.BoneConstraintArray) UBoneConstraint*(chest);
    }
    // The meaning of a and b depends on the command: frequency and amplitude for the belly and
    // chest, scale and amplitude for the biceps.
    template <class T>
    T* Run(int32_t enable, float a, float b) {
        T* cmd = MakeCmd<T>(Image().S32(enable).F32(a).F32(b).Bytes());
        cmd->Run(&rig.player);
        return cmd;
    }
    PawnRig rig;
    UBoneConstraintBiceps* biceps[2] = {};
    UBoneConstraintAbs* belly = nullptr;
    UBoneConstraintChest* chest = nullptr;
};

TEST_F(FlexCommands, TheSwingTakesItsKindsEffectsAndRaisesASmallAmplitude) {
    // Two swings a second give a period of 1 / 2 = 0.5 and an angular frequency of 2 * pi * 2 = 4
    // * pi. The amplitude 0.05 lies under the minimum and becomes 0.1.
    auto* abs = Run<ZQ_AnimScriptCmd_FlexAbs>(1, 2.0f, 0.05f);
    EXPECT_EQ(belly->m_constraintActive, 1);
    EXPECT_EQ(belly->m_scale, 0.1f);
    EXPECT_EQ(belly->m_period, 0.5f);
    EXPECT_NEAR(belly->m_freq, 4.0f * 3.14159265f, 1e-3f);
    EXPECT_EQ(abs->mAmplitude, 0.1f) << "the command keeps the raised amplitude";
    EXPECT_EQ(chest->m_constraintActive, 0);
    // A negative amplitude is raised to 0.1 as well; its sign is not stripped, or 3 would be
    // stored.
    Run<ZQ_AnimScriptCmd_FlexChest>(1, 1.0f, -3.0f);
    EXPECT_EQ(chest->m_constraintActive, 1);
    EXPECT_EQ(chest->m_scale, 0.1f);
    EXPECT_EQ(chest->m_period, 1.0f);
    EXPECT_EQ(belly->m_period, 0.5f);
}

TEST_F(FlexCommands, BicepsOffStillTakesItsValuesOnEveryArm) {
    Run<ZQ_AnimScriptCmd_FlexBiceps>(1, 1.5f, 4.0f);
    // Different numbers from the first run, so finding 2 and 3 proves that the values are written
    // even though the effect is switched off.
    Run<ZQ_AnimScriptCmd_FlexBiceps>(0, 2.0f, 3.0f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(biceps[i]->m_constraintActive, 0) << i;
        EXPECT_EQ(biceps[i]->m_scale, 2.0f) << i;
        EXPECT_EQ(biceps[i]->m_amplitud, i == 0 ? 3.0f : -3.0f) << i;
    }
    EXPECT_EQ(belly->m_constraintActive, 0);
    // No skeletal component: nothing happens.
    UZQ_AnimNodeScriptPlayer alone;
    MakeCmd<ZQ_AnimScriptCmd_FlexBiceps>(Image().S32(1).F32(1.0f).F32(1.0f).Bytes())->Run(&alone);
    MakeCmd<ZQ_AnimScriptCmd_FlexAbs>(Image().S32(1).F32(1.0f).F32(1.0f).Bytes())->Run(&alone);
}

}  // namespace
