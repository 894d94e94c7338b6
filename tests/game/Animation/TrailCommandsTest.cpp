// The trail commands and the slam particle: their script parameters and the effects they start on the
// pawn's mesh.
#include <gtest/gtest.h>

#include "game/Engine/TrailRendering.h"
#include "tests/game/Animation/AnimScriptFixture.h"
#include "tests/game/Engine/TrailModel.h"

namespace {

// Runs trail and slam commands built from binary images on a pawn's script player, then reads what
// they left in the shared `UTrailRenderingSingleton`. The fixture gives the rig's mesh a model
// before the test starts, because the effects are tied to that mesh and its bones. Trails are
// looked up in `m_TrailObjects` and rings in `m_RingObjects`, from slot 0 upwards. Tear-down
// releases the rendering object, so a trail or ring started by one test is not left for the next.
class TrailCommands : public AnimScriptTest {
protected:
    void SetUp() override {
        AnimScriptTest::SetUp();
        rig.mesh.HModel = model.Mesh.HModel;
    }
    void TearDown() override {
        UTrailRendering::Release();
        // The handle is borrowed from `model`, so the mesh lets go of it before the fixture's
        // members are destroyed.
        rig.mesh.HModel = nullptr;
        AnimScriptTest::TearDown();
    }
    // A trail command's image: duration, bone 1 with its scales and taper, bone 2 with its scales and the
    // unused value, the pair life and the colour index.
    static std::vector<uint8_t> TrailImage(int32_t material) {
        // The values differ, so a field read from the wrong place fails a comparison; only 0.3
        // occurs twice, as the duration and as bone 2's start scale.
        BeWriter w = Image();
        w.F32(0.3f);
        Str(w, "righthand").F32(0.1f).F32(0.2f).F32(0.25f);
        Str(w, "rightforearm").F32(0.3f).F32(0.4f).F32(7.0f);
        return w.F32(0.5f).S32(material).Bytes();
    }

    TrailModel model;
    PawnRig rig;
};

TEST_F(TrailCommands, AttachTrailReadsTheDurationFirstAndStartsTheTrailOnThePawnsMesh) {
    auto* cmd = MakeCmd<ZQ_AnimScriptCmd_AttachTrail>(TrailImage(3));
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->m_Duration, 0.3f);
    EXPECT_TRUE(cmd->m_Bone2_Name == FName("rightforearm"));
    // The unused value is still read, since the pair life behind it would otherwise come out as 7
    // instead of 0.5.
    EXPECT_EQ(cmd->m_NA, 7.0f);
    EXPECT_EQ(cmd->m_VertexDuration, 0.5f);
    cmd->Run(&rig.player);
    const FTrailObject& t = UTrailRenderingSingleton->m_TrailObjects[0];
    ASSERT_TRUE(t.m_IsActive);
    EXPECT_EQ(t.m_SkeletalMeshComp, &rig.mesh);
    EXPECT_TRUE(t.m_BoneName1 == FName("righthand"));
    EXPECT_EQ(t.m_TotalTime, 0.3f);
    EXPECT_EQ(t.m_Bone1_EndScaleDelta, 0.2f);
    EXPECT_EQ(t.m_TaperWeight, 0.25f);
    EXPECT_EQ(t.m_Bone2_StartScaleDelta, 0.3f);
    EXPECT_EQ(t.m_MaterialIndex, 3);
}

TEST_F(TrailCommands, TheParticleTrailAlwaysTakesColourZero) {
    // The image asks for colour 3, as in the test above, yet the trail gets 0.
    MakeCmd<ZQ_AnimScriptCmd_AttachParticleTrail>(TrailImage(3))->Run(&rig.player);
    ASSERT_TRUE(UTrailRenderingSingleton->m_TrailObjects[0].m_IsActive);
    EXPECT_EQ(UTrailRenderingSingleton->m_TrailObjects[0].m_MaterialIndex, 0);
}

TEST_F(TrailCommands, DefaultsAndAScriptPlayerWithoutAPawnStartNothing) {
    ZQ_AnimScriptCmd_AttachTrail defaults;
    EXPECT_TRUE(defaults.m_Bone1_Name == FName("hips"));
    EXPECT_TRUE(defaults.m_Bone2_Name == FName("head"));
    EXPECT_EQ(defaults.m_Duration, 1.0f);
    EXPECT_EQ(defaults.m_TaperWeight, 0.5f);
    EXPECT_EQ(defaults.m_VertexDuration, float(1.0 / 30.0));
    // The command reaches the pawn through the mesh's owner, so clearing it leaves nothing to
    // start a trail on.
    rig.mesh.Owner = nullptr;
    defaults.Run(&rig.player);
    // The rendering object may not exist here, as no effect has been started.
    if (UTrailRenderingSingleton) {
        EXPECT_FALSE(UTrailRenderingSingleton->m_TrailObjects[0].m_IsActive);
    }
}

TEST_F(TrailCommands, OnlyTheSlamParticleLaysARingAtItsBone) {
    model.Place("head", 20.0f, 170.0f, 40.0f);
    const struct {
        const char* particle;
        bool ring;
    } cases[] = {{"FX_SLAM.PARTICLES.DUST", false}, {"FX_SLAM.PARTICLES.SLAM_DISTORT", true}};
    // The dust case runs first because nothing clears the rings between cases: a ring seen in the
    // second round can only come from the second particle.
    for (const auto& c : cases) {
        BeWriter w = Image();
        Str(w, c.particle);
        Str(w, "head");
        for (int i = 0; i < 7; ++i) w.F32(0.0f);
        MakeCmd<ZQ_AnimScriptCmd_Particle>(w.Bytes())->Run(&rig.player);
        const bool ring = UTrailRenderingSingleton && UTrailRenderingSingleton->m_RingObjects[0].m_IsActive;  // the first
        EXPECT_EQ(ring, c.ring) << c.particle;
    }
    const FRingObject& r = UTrailRenderingSingleton->m_RingObjects[0];
    // The ring's height is the bone's height divided by 100: 170 becomes 1.7.
    EXPECT_FLOAT_EQ(r.m_VertexPrimary.y, 1.7f);
    EXPECT_FALSE(UTrailRenderingSingleton->m_RingObjects[1].m_IsActive);
}

}  // namespace
