// Animated hierarchical models: placement once per game time, scale flags, the animation layers and
// their root motion, bone queries, and a written skinned bar bent by a written animation, drawn.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Collision.h"
#include "engine/Data.h"
#include "engine/HAnim.h"
#include "engine/HModel.h"
#include "tests/engine/anim/HAnimFixture.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/engine/model/ModelFixture.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/PhaWriter.h"

namespace {

constexpr int32_t BANK_ID = 7;
constexpr uint32_t ANIM_BEND = BANK_ID << 16, ANIM_RUN = (BANK_ID << 16) | 1;

class HModelTest : public DrawEngineTest {
protected:
    void SetUp() override {
        DrawEngineTest::SetUp();
        DeltaTime = RealDeltaTime = 1.0f / 60.0f;
        PhmSpec bar = SkinnedBar();
        bar.spheres = {{{0, 0.5f, 0, 0}, 0, 0, -1, 0x80000000u, 0.3f}};
        bar.linkPoints = {{{0, 1.0f, 0, 0}, 0, 1, -1, 0, 0.0f}};
        ASSERT_NE(LoadPhm("BAR", bar), nullptr);
        // Bone 1 turned a quarter turn about z; and a run moving bone 35 half a unit along z.
        const float s = std::sqrt(0.5f);
        PhaBank desc;
        desc.anims.push_back({"BEND", HANIM_Repeat, 0.0f, 1.0f, 0.0f, {KeyedVec(ANIM_FQUAT, 1, {0.0f}, {{0, 0, s, s}})}});
        desc.anims.push_back({"RUN", HANIM_Repeat, 0.0f, 1.0f, 0.0f,
                              {KeyedVec(ANIM_FPOS, 35, {0.0f, 1.0f}, {{0, 0, 0, 0}, {0, 0, 0.5f, 0}})}});
        const std::vector<uint8_t> bytes = PhaBytes(desc);
        ASSERT_NE(HAnimLoad("BARANIM", ChunkBlock(bytes), 0, uint32_t(bytes.size())), nullptr);
        DataRegister("BARANIM", "PHA", BANK_ID);
    }

    static s_Matrix4 At(float x, float y, float z) {
        s_Matrix4 m = IDMatrix4;
        m.element[3] = x;
        m.element[7] = y;
        m.element[11] = z;
        return m;
    }
};

TEST_F(HModelTest, ALoadedHModelIsBoundAndNeverUpdated) {
    s_hmodel* h = HModelLoad("BAR", 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->flags, HMODEL_BOUND | HMODEL_NOT_UPDATED);
    EXPECT_EQ(h->prevModel, -1);
    EXPECT_EQ(h->numBones, 2);
    ASSERT_NE(h->collisionInfo, nullptr);
    EXPECT_EQ(h->collisionInfo->numSpheres, 1u);
    ASSERT_NE(h->linkInfo, nullptr);
    EXPECT_EQ(h->model->dataEntry->refCount, 2);
    HModelFree(h);
    EXPECT_EQ(ModelLoad("BAR", nullptr)->dataEntry->refCount, 2);

    ReportCapture capture;
    EXPECT_EQ(HModelLoad("NOTHERE", 0), nullptr);
    EXPECT_NE(capture.Text().find("HMODEL: Unable load model or model group NOTHERE\n"), std::string::npos);
    s_hmodel* empty = HModelLoad("NOTHERE", HMODEL_BOUND);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->model, nullptr);
    HModelFree(empty);
}

TEST_F(HModelTest, ASecondUpdateInOneGameTimeChangesNothing) {
    s_hmodel* h = HModelLoad("BAR", 0);
    const s_Matrix4 first = At(1, 2, 3), second = At(4, 5, 6);
    HModelUpdateMatrix(h, &first);
    EXPECT_FALSE(h->flags & HMODEL_NOT_UPDATED);
    EXPECT_EQ(h->worldMatrix.element[3], 1.0f);
    HModelUpdateMatrix(h, &second);
    EXPECT_EQ(h->worldMatrix.element[3], 1.0f);
    s_Vector3 p;
    HModelGetBonePosition(h, 1, &p);
    EXPECT_FLOAT_EQ(p.y, 3.0f);  // bone 1 one unit above the placement
    EXPECT_FLOAT_EQ(h->collisionInfo->sphereList[0].world.y, 2.5f);
    GameTime += 1.0f / 60.0f;
    HModelUpdateMatrix(h, &second);
    EXPECT_EQ(h->worldMatrix.element[3], 4.0f);
    HModelFree(h);
}

TEST_F(HModelTest, AScaleWithinAThousandthOfOneClearsTheScaledFlag) {
    s_hmodel* h = HModelLoad("BAR", 0);
    const s_Vector3 slight = {1.0005f, 1, 1, 0}, real = {1.01f, 1, 1, 0};
    HModelUpdateMatrixAndScale(h, &IDMatrix4, &real);
    EXPECT_TRUE(h->flags & HMODEL_SCALED);
    EXPECT_FLOAT_EQ(h->worldMatrix.element[0], 1.01f);
    GameTime += 1.0f / 60.0f;
    HModelUpdateMatrixAndScale(h, &IDMatrix4, &slight);
    EXPECT_FALSE(h->flags & HMODEL_SCALED);
    HModelFree(h);
}

TEST_F(HModelTest, TheSecondaryLayerNeedsAPrimary) {
    s_hmodel* h = HModelLoad("BAR", 0);
    EXPECT_EQ(HModelPlayAnim2(h, ANIM_BEND, 0, 0.5f), nullptr);
    EXPECT_EQ(h->layer[ANIM_LAYER_SECONDARY].hanim, nullptr);
    ASSERT_NE(HModelPlayAnim(h, ANIM_RUN, 1.0f, HANIM_Blend_Static, 0), nullptr);
    EXPECT_TRUE(h->flags & HMODEL_PLAYED);
    h->layer[0].hanim->time = 0.25f;
    s_hanim* second = HModelPlayAnim2(h, ANIM_BEND, 0, 0.5f);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->time, 0.25f);  // in step with the primary
    EXPECT_EQ(second->dynamicBlendPercent, 0.5f);
    s_hanim* own = HModelPlayAnim2(h, ANIM_BEND, HANIM_Reset_Time, 0.5f);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->time, 0.0f);
    HModelStopAnim(h);
    EXPECT_NE(h->layer[ANIM_LAYER_SECONDARY].hanim, nullptr);  // stopping the primary leaves the secondary
    HModelFree(h);
}

TEST_F(HModelTest, TheExportLayerGivesTheMotionOnceAndThenZero) {
    PhmSpec big = SkinnedBar();
    big.bones.resize(36);  // bone 35 carries the root motion
    for (int i = 1; i < 35; ++i) big.bones[size_t(i)].sibling = int16_t(i + 1);
    big.bones[0].child = -1;
    big.bones[0].sibling = 1;
    big.bones[1].parent = -1;
    ASSERT_NE(LoadPhm("RUNNER", big), nullptr);
    s_hmodel* h = HModelLoad("RUNNER", 0);
    ASSERT_NE(h, nullptr);
    Matrix4CreateXYZ(&h->worldMatrix, 0.0f, 1.5707964f, 0.0f);  // turned a quarter about y
    ASSERT_NE(HModelPlayAnim(h, ANIM_RUN, 1.0f, HANIM_Export, 0), nullptr);
    h->layer[0].hanim->exportTrans = {0, 0, 0.5f, 0};
    s_Vector3 t;
    s_Matrix4 r;
    HModelGetExportLayer(h, ANIM_LAYER_PRIMARY, &t, &r);
    EXPECT_NEAR(std::fabs(t.x), 0.5f, 1e-3f);  // model z turned onto world x
    EXPECT_NEAR(t.z, 0.0f, 1e-3f);
    HModelGetExportLayer(h, ANIM_LAYER_PRIMARY, &t, &r);
    EXPECT_EQ(t.x, 0.0f);
    EXPECT_EQ(t.z, 0.0f);
    EXPECT_EQ(0, std::memcmp(&r, &IDMatrix4, sizeof r));
    HModelGetExportLayer(h, ANIM_LAYER_SECONDARY, &t, &r);  // nothing playing there
    EXPECT_EQ(t.z, 0.0f);
    EXPECT_DEATH(HModelGetExportLayer(h, 2, &t, &r), "HModelGetExportLayer: Invalid layerId: 2.");
    HModelFree(h);
}

TEST_F(HModelTest, BoneQueriesTranslateSymbolsAndStopOutOfRange) {
    s_hmodel* h = HModelLoad("BAR", 0);
    const s_Matrix4 place = At(0, 0, 0);
    HModelUpdateMatrix(h, &place);
    const s_Vector3 offset = {1, 0, 0, 0};
    s_Vector3 p;
    HModelGetBonePositionWithOffset(h, 1, &offset, &p);
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    EXPECT_EQ(HModelGetBoneMatrix(h, 1), &h->hmatrix->boneList[1].worldMatrix);
    EXPECT_DEATH(HModelGetBonePosition(h, 2, &p), "HModelGetBonePosition: boneId out of range!");
    EXPECT_DEATH(HModelFindBone(nullptr, 0), "HModelFindBone: hmodel == NULL!");
    HModelFree(h);
}

// The bar placed 10 units ahead, one unit down: straight it covers x in [-0.25, 0.25] from y = -1 to 1;
// bent by the animation its top half lies along -x around y = 0.
TEST_F(HModelTest, AWrittenBarBentByAWrittenAnimationDrawsItsBentEnd) {
    auto render = [&](std::vector<uint32_t>& pixels) {
        s_hmodel* h = HModelLoad("BAR", 0);
        ASSERT_NE(h, nullptr);
        ASSERT_NE(HModelPlayAnim(h, ANIM_BEND, 1.0f, 0, 0), nullptr);
        GameTime += 1.0f / 60.0f;
        const s_Matrix4 place = At(0, -1, -10);
        HModelUpdateMatrix(h, &place);
        GXSetCopyClear({0, 0, 0, 0}, 0x00FFFFFF);
        DrawSetFlatColor(0xFFFFFFFF);
        HModelDraw(h);
        HModelDraw(h);  // a second draw in the same frame reuses the skinned vertices
        pixels.clear();
        auto peekWorld = [&](float x, float y) {
            s_Vector3 screen;
            const s_Vector3 w = {x, y, -10.0f, 0.0f};
            DrawWorld2Screen(&screen, &w);
            return Peek(uint16_t(std::lround(screen.x)), uint16_t(std::lround(screen.y))) & 0xFFFFFF;
        };
        // The middle of the bent upper half, from the skinned positions of its four corners.
        float cx = 0.0f, cy = 0.0f;
        for (int32_t v = 2; v < 6; ++v) {
            s_Vector3 c, n;
            ModelGetTransformedVertexCoordNormal(h->model, h->hmatrix, v, &c, &n);
            cx += c.x * 0.25f;
            cy += c.y * 0.25f - 0.25f;
        }
        EXPECT_GT(std::fabs(cx), 0.3f);  // well to one side of the straight bar
        pixels.push_back(peekWorld(cx, cy));         // the bent end
        pixels.push_back(peekWorld(0.0f, 0.8f));     // where the straight top would be
        pixels.push_back(peekWorld(0.0f, -0.5f));    // the lower half, unbent
        pixels.push_back(peekWorld(-cx, cy));        // nothing on the other side
        for (uint16_t y = 200; y < 260; y += 4)
            for (uint16_t x = 280; x < 340; x += 4) pixels.push_back(Peek(x, y));
        HModelFree(h);
    };
    std::vector<uint32_t> first, second;
    render(first);
    EXPECT_EQ(first[0], 0xFFFFFFu);
    EXPECT_EQ(first[1], 0u);
    EXPECT_EQ(first[2], 0xFFFFFFu);
    EXPECT_EQ(first[3], 0u);
    EventWait(1);
    render(second);
    EXPECT_EQ(first, second);
}

}  // namespace
