// The trail renderer on a pawn model whose bones the test places: starting trails and rings, their
// ageing on the game clock, the ribbon's strip and the rings' layers, and the task's life.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/Draw.h"
#include "engine/HModel.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorThread.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/Engine/TrailRendering.h"
#include "game/GamePawn/GamePawnUpdate.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/game/Engine/TrailModel.h"

namespace {

class TrailRenderingTest : public DrawEngineTest {
protected:
    void SetUp() override {
        DrawEngineTest::SetUp();
        AnimScriptStaticInit();
        GEngineLoop.Reset();
        SetGamePause(0);
        m_Model.Place("righthand", 0.0f, 100.0f, 0.0f);
        m_Model.Place("rightforearm", 0.0f, 130.0f, 0.0f);
        m_Model.Place("hips", 50.0f, 90.0f, -20.0f);
        m_Trails = UTrailRendering::Singleton();
        ASSERT_NE(m_Trails, nullptr);
    }
    void TearDown() override { UTrailRendering::Release(); }

    FTrailObject* Start(float duration, float vertexDuration, int material = 0) {
        return m_Trails->Initiate(&m_Model.Mesh, FName("righthand"), FName("rightforearm"), FVector(0.0f, 0.0f, 0.5f),
                                  FVector(0.0f, 0.0f, 0.0f), duration, vertexDuration, material);
    }
    // One frame of the task's work for the trails: age, then add a pair (and draw).
    void TrailFrame(FTrailObject* t) {
        m_Trails->UpdateTrail(nullptr);
        if (t->m_IsActive) m_Trails->CreateTrail(t);
    }
    // Moves the hand so that the next frame stores a new pair.
    void Swing(float x) {
        m_Model.Place("righthand", x, 100.0f, 0.0f);
        m_Model.Place("rightforearm", x, 130.0f, 0.0f);
    }

    TrailModel m_Model;
    UTrailRendering* m_Trails = nullptr;
};

TEST_F(TrailRenderingTest, SingletonMakesTheTaskOnceAndReleaseEndsItAndEveryTrail) {
    EXPECT_EQ(UTrailRendering::Singleton(), m_Trails);
    ASSERT_NE(TrailSysRenderThreadPtr, nullptr);
    EXPECT_STREQ(TrailSysRenderThreadPtr->name, "TrailSysRenderThread");
    EXPECT_EQ(TrailSysRenderThreadPtr->priority, 5099u);
    int tasks = 0;
    for (s_thread* t = ThreadFirst(); t; t = t->Next()) tasks += std::strcmp(t->name, "TrailSysRenderThread") == 0;
    EXPECT_EQ(tasks, 1);
    for (int i = 0; i < RING_OBJECT_COUNT; ++i) EXPECT_EQ(m_Trails->m_RingObjects[i].m_CurrentDuration, -1.0f);
    FTrailObject* t = Start(1.0f, 1.0f);
    ASSERT_NE(t, nullptr);
    UTrailRendering::Release();
    EXPECT_EQ(UTrailRenderingSingleton, nullptr);
    EXPECT_EQ(TrailSysRenderThreadPtr, nullptr);
    for (s_thread* th = ThreadFirst(); th; th = th->Next()) EXPECT_STRNE(th->name, "TrailSysRenderThread");
    UTrailRendering::Release();  // nothing left to release
    m_Trails = UTrailRendering::Singleton();  // a new match makes a new one
    EXPECT_NE(TrailSysRenderThreadPtr, nullptr);
    EXPECT_FALSE(m_Trails->m_TrailObjects[0].m_IsActive);
}

TEST_F(TrailRenderingTest, TwentyTrailsAtMostAndMissingBonesStartNothing) {
    for (int i = 0; i < TRAIL_OBJECT_COUNT; ++i) EXPECT_EQ(Start(1.0f, 1.0f), &m_Trails->m_TrailObjects[i]) << i;
    EXPECT_EQ(Start(1.0f, 1.0f), nullptr);  // the 21st
    m_Trails->m_TrailObjects[7].m_IsActive = 0;
    const struct {
        const char *bone1, *bone2;
    } missing[] = {{"nosuchbone", "rightforearm"}, {"righthand", "nosuchbone"}, {"(NULL)", "head"}};
    for (const auto& m : missing) {
        EXPECT_EQ(m_Trails->Initiate(&m_Model.Mesh, FName(m.bone1), FName(m.bone2), FVector(0, 0, 0), FVector(0, 0, 0),
                                     1.0f, 1.0f, 0),
                  nullptr)
            << m.bone1 << " " << m.bone2;
        EXPECT_FALSE(m_Trails->m_TrailObjects[7].m_IsActive);
    }
    EXPECT_EQ(Start(1.0f, 1.0f), &m_Trails->m_TrailObjects[7]);
    // A model without the bone (too few bones) starts nothing either.
    m_Model.Matrix.numBones = 20;
    EXPECT_EQ(m_Trails->InitiateRing(&m_Model.Mesh, FName("righthand"), 0), nullptr);
}

TEST_F(TrailRenderingTest, ParametersLandInTheirFieldsAndTheColourIndexIsHeldToTheTable) {
    FTrailObject* t = m_Trails->Initiate(&m_Model.Mesh, FName("righthand"), FName("rightforearm"),
                                         FVector(0.1f, 0.2f, 0.3f), FVector(0.4f, 0.5f, 9.0f), 0.3f, 0.25f, 2);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_Bone1_StartScaleDelta, 0.1f);
    EXPECT_EQ(t->m_Bone1_EndScaleDelta, 0.2f);
    EXPECT_EQ(t->m_TaperWeight, 0.3f);
    EXPECT_EQ(t->m_Bone2_StartScaleDelta, 0.4f);
    EXPECT_EQ(t->m_Bone2_EndScaleDelta, 0.5f);
    EXPECT_EQ(t->m_TotalTime, 0.3f);
    EXPECT_EQ(t->m_VertexDuration, 0.25f);
    EXPECT_EQ(t->m_MaterialIndex, 2);
    EXPECT_EQ(TrailColorRGBA8(MaterialColors[2]), 0xFF0200FFu);
    const struct {
        int asked, kept;
    } clamps[] = {{15, 15}, {16, 15}, {1000, 15}, {-1, 0}};
    for (const auto& c : clamps) EXPECT_EQ(Start(1.0f, 1.0f, c.asked)->m_MaterialIndex, c.kept) << c.asked;
    EXPECT_EQ(m_Trails->InitiateRing(&m_Model.Mesh, FName("hips"), 40)->m_MaterialIndex, 15);
}

TEST_F(TrailRenderingTest, LaterPairsLiveShorterAndUnchangedBonesStoreNothing) {
    FTrailObject* t = Start(1.0f, 0.8f);
    m_Trails->CreateTrail(t);  // the first pair, at the start: the full life
    ASSERT_EQ(t->m_NumActiveVertices, 1);
    EXPECT_FLOAT_EQ(t->m_TrailVertex[0].m_LifeTimer, 0.8f);
    EXPECT_FLOAT_EQ(t->m_TrailVertex[0].m_VertexPrimary.y, 1.0f);  // engine units
    TrailFrame(t);  // the bones did not move
    EXPECT_EQ(t->m_NumActiveVertices, 1);
    t->m_CurrentDuration = 0.5f - 1.0f / 60.0f;  // the next frame is at half time
    Swing(10.0f);
    TrailFrame(t);
    ASSERT_EQ(t->m_NumActiveVertices, 2);
    EXPECT_FLOAT_EQ(t->m_TrailVertex[1].m_LifeTimer, 0.4f);
    EXPECT_FLOAT_EQ(t->m_TrailVertex[1].m_VertexPrimary.x, 0.1f);
}

TEST_F(TrailRenderingTest, ADurationOfZeroStoresNoPairsAndKeepsItsSlot) {
    FTrailObject* t = Start(0.0f, 1.0f);
    for (int f = 0; f < 120; ++f) {
        Swing(float(f));
        TrailFrame(t);
    }
    EXPECT_EQ(t->m_NumActiveVertices, 0);
    EXPECT_TRUE(t->m_IsActive);
}

TEST_F(TrailRenderingTest, ASinglePairTrailEndsWhenItsPairDies) {
    FTrailObject* t = Start(1.0f, 0.1f);
    TrailFrame(t);
    for (int f = 0; f < 5; ++f) TrailFrame(t);  // 0.083 s of the pair's 0.1 s
    EXPECT_TRUE(t->m_IsActive);
    TrailFrame(t);
    EXPECT_FALSE(t->m_IsActive);
    EXPECT_EQ(t->m_SkeletalMeshComp, nullptr);
}

TEST_F(TrailRenderingTest, ASwingLeavesLivePairsThatDieOutAfterItsDuration) {
    FTrailObject* t = Start(0.3f, 0.2f);
    int most = 0;
    for (int f = 0; f < 60 && t->m_IsActive; ++f) {
        Swing(5.0f * float(f));
        TrailFrame(t);
        most = std::max(most, t->m_NumActiveVertices);
        EXPECT_LE(t->m_CurrentDuration, 0.3f);
    }
    EXPECT_GE(most, 2);
    EXPECT_FALSE(t->m_IsActive);  // ended well within the second
}

TEST_F(TrailRenderingTest, TheTimeScaleSlowsTrailsButNotRings) {
    GEngineLoop.m_GameTimeScaleCurrent = 0.5f;
    FTrailObject* t = Start(1.0f, 1.0f);
    m_Trails->CreateTrail(t);
    FRingObject* r = m_Trails->InitiateRing(&m_Model.Mesh, FName("hips"), 0);
    ASSERT_NE(r, nullptr);
    for (int f = 0; f < 6; ++f) {
        m_Trails->UpdateTrail(nullptr);
        m_Trails->UpdateRing(nullptr);
    }
    EXPECT_FLOAT_EQ(t->m_CurrentDuration, 0.05f);
    EXPECT_FLOAT_EQ(t->m_TrailVertex[0].m_LifeTimer, 0.95f);
    EXPECT_FLOAT_EQ(r->m_CurrentDuration, 0.1f);
}

TEST_F(TrailRenderingTest, NothingAgesWhileThePauseHolds) {
    FTrailObject* t = Start(1.0f, 1.0f);
    m_Trails->CreateTrail(t);
    FRingObject* r = m_Trails->InitiateRing(&m_Model.Mesh, FName("hips"), 0);
    SetGamePause(1);
    for (int f = 0; f < 10; ++f) TrailFrame(t), m_Trails->UpdateRing(nullptr);
    EXPECT_EQ(t->m_CurrentDuration, 0.0f);
    EXPECT_EQ(t->m_TrailVertex[0].m_LifeTimer, 1.0f);
    EXPECT_EQ(r->m_CurrentDuration, 0.0f);
    SetGamePause(0);
}

TEST_F(TrailRenderingTest, TheStripWidensFromTheTaperPointToTheFullSpan) {
    FTrailObject* t = Start(1.0f, 1.0f);
    for (int f = 0; f < 3; ++f) {
        Swing(10.0f * float(f));
        TrailFrame(t);
    }
    ASSERT_EQ(t->m_NumActiveVertices, 3);
    s_draw_vertex strip[2 * UCONST_TRAIL_VERTEX_MAX];
    ASSERT_EQ(TrailStripVertices(*t, strip), 6);
    // Oldest pair: both edges at the taper point, halfway from hand (y 1.0) to forearm (y 1.3).
    EXPECT_FLOAT_EQ(strip[0].coord.y, 1.15f);
    EXPECT_FLOAT_EQ(strip[1].coord.y, 1.15f);
    EXPECT_FLOAT_EQ(strip[0].u, 0.0f);
    EXPECT_FLOAT_EQ(strip[1].v, 1.0f);
    // Middle pair: a quarter of the span from the point each way.
    EXPECT_FLOAT_EQ(strip[2].coord.y, 1.075f);
    EXPECT_FLOAT_EQ(strip[3].coord.y, 1.225f);
    EXPECT_FLOAT_EQ(strip[2].coord.x, 0.1f);
    // Newest pair: the full span, at the end of the texture.
    EXPECT_FLOAT_EQ(strip[4].coord.y, 1.0f);
    EXPECT_FLOAT_EQ(strip[5].coord.y, 1.3f);
    EXPECT_FLOAT_EQ(strip[5].u, 1.0f);
    EXPECT_EQ(strip[4].color, TrailColorRGBA8(MaterialColors[0]));
    // A dead pair inside the live range is skipped; the oldest one is always drawn.
    t->m_TrailVertex[1].m_LifeTimer = 0.0f;
    t->m_TrailVertex[0].m_LifeTimer = 0.0f;
    EXPECT_EQ(TrailStripVertices(*t, strip), 4);
    EXPECT_FLOAT_EQ(strip[2].coord.y, 1.0f);
}

TEST_F(TrailRenderingTest, RingLayersFollowTheKeyFrames) {
    FRingObject* r = m_Trails->InitiateRing(&m_Model.Mesh, FName("hips"), 0);
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->m_VertexPrimary.x, 0.5f);
    EXPECT_FLOAT_EQ(r->m_VertexPrimary.z, -0.2f);
    EXPECT_FLOAT_EQ(r->m_TotalTime, 1.7f);
    const struct {
        float age;
        int layers;
        float half1, half2;
    } cases[] = {
        {0.5f, 2, 1.72222f, 2.44444f},  // key 30: frames 30 and 19
        {0.1f, 1, 0.38889f, 0.0f},      // key 6: the first layer only
        {0.2f, 2, 0.72222f, 0.24444f},  // key 12
        {1.6f, 2, 5.0f, 9.65556f},      // key held at 89: frames 89 and 78
    };
    for (const auto& c : cases) {
        r->m_CurrentDuration = c.age;
        FRingLayer layers[2];
        ASSERT_EQ(RingLayers(*r, layers), c.layers) << c.age;
        EXPECT_NEAR(layers[0].halfSize, c.half1, 1e-4f) << c.age;
        if (c.layers == 2) {
            EXPECT_NEAR(layers[1].halfSize, c.half2, 1e-4f) << c.age;
        }
    }
    // The colours: frame 0 a ninth of the way from white to the frame-8 grey, frame 89 nothing.
    EXPECT_FLOAT_EQ(Ring1Frames[0].color.x, 1.0f - 0.5f / 9.0f);
    EXPECT_FLOAT_EQ(Ring2Frames[8].color.y, 0.6f);
    r->m_CurrentDuration = 1.6f;
    FRingLayer layers[2];
    RingLayers(*r, layers);
    EXPECT_EQ(layers[0].color, 0u);
}

TEST_F(TrailRenderingTest, SixRingsLiveOneAndSevenTenthsSecondsOfUnscaledTime) {
    for (int i = 0; i < RING_OBJECT_COUNT; ++i) EXPECT_NE(m_Trails->InitiateRing(&m_Model.Mesh, FName("hips"), 0), nullptr);
    EXPECT_EQ(m_Trails->InitiateRing(&m_Model.Mesh, FName("hips"), 0), nullptr);
    FRingObject* r = &m_Trails->m_RingObjects[0];
    int frames = 0;
    while (r->m_IsActive && frames < 200) {
        m_Trails->UpdateRing(nullptr);
        ++frames;
    }
    // 1.7 s at 1/60 s a frame, ending on the frame whose sum passes it.
    EXPECT_GE(frames, 102);
    EXPECT_LE(frames, 103);
    EXPECT_EQ(r->m_SkeletalMeshComp, nullptr);
    EXPECT_NE(m_Trails->InitiateRing(&m_Model.Mesh, FName("hips"), 0), nullptr);
}

}  // namespace
