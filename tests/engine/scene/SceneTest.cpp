// The arena scene: its tasks, its animation and materials, and the glow's numbers.
#include <cmath>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "engine/Data.h"
#include "engine/HAnim.h"
#include "engine/Model.h"
#include "engine/QorMaterial.h"
#include "engine/QorScene.h"
#include "engine/QorMalloc.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/engine/model/ModelFixture.h"
#include "tools/lib/OctreeBuilder.h"
#include "tools/lib/PhaWriter.h"

namespace {

// An arena of three meshes, one per material (opaque, emissive, alpha), and a mesh octree over the first
// `listed` of them: meshes drawn through the octree are queued per material.
std::vector<uint8_t> ThreeMaterialArena(int listed, const s_QOR_MATERIAL* materials) {
    PhmSpec arena = PhmUnitSphere(1, 3);  // one strip per mesh
    arena.materials.assign(materials, materials + 3);
    // Meshes 1 and 2 are copies of mesh 0 that differ only in the parm8 of their first command,
    // which gives mesh i material i.
    for (uint8_t i = 1; i < 3; ++i) {
        arena.meshes.push_back(arena.meshes[0]);
        arena.meshes.back().commands[0].parm8 = i;
    }
    std::vector<uint8_t> bytes = PhmBytes(arena);
    // The items are identical, so only their number matters: with `listed` 2, mesh 2 is in the
    // file but not in the tree.
    OctreeAttach(bytes, phm::H_OCT_TREE, OctreeBuild(std::vector<OctreeItem>(size_t(listed), OctreeItem{{0, 0, 0}, 1.0f})));
    return bytes;
}

// Registers a model under "ARENA" and a bank under "ARENAANM", which Startup("ARENA", ...) then
// finds by name. The model and its materials are members of the fixture, so a case shuts the scene
// down before it ends.
class SceneTest : public DrawEngineTest {
protected:
    void SetUp() override {
        DrawEngineTest::SetUp();
        // Material 1 keeps everything of material 0 except its mode, so a difference in how the
        // two animate can only come from the mode.
        for (int i = 0; i < 3; ++i) m_Materials[i] = QorMaterial.GetMaterialMode(MATERIAL_MODE_ANIMATE);
        m_Materials[1].mode = MATERIAL_MODE_DOUBLE_SIDED_ANIMATE_ALPHA;
        m_Materials[2] = QorMaterial.GetMaterialMode(MATERIAL_MODE_ALPHA);
        for (s_QOR_MATERIAL& m : m_Materials) m.texturePassList[0].parms[0] = 0.5f;  // scroll u
        m_Model = {};
        m_Model.numQorMaterials = 3;
        m_Model.qorMaterialList = m_Materials;
        m_Model.dataEntry = DataAdd("ARENA", "PHM", nullptr, -1);
        m_Model.dataEntry->record = &m_Model;
        // One repeating animation without channels.
        PhaBank desc;
        desc.anims.push_back({"LOOP", 0x8000, 0.0f, 10.0f, 0.0f, {}});
        const std::vector<uint8_t> bytes = PhaBytes(desc);
        // The vector is freed when SetUp returns, so the loader gets a block from the engine's
        // allocator that outlives it.
        void* block = QorMalloc(uint32_t(bytes.size()), "Malloc", "SceneTest", __LINE__);
        std::memcpy(block, bytes.data(), bytes.size());
        m_Bank = HAnimLoad("ARENAANM", block, 0, uint32_t(bytes.size()));
        // A fatal failure in SetUp skips the test body, so the cases use m_Bank without checking
        // it.
        ASSERT_NE(m_Bank, nullptr);
    }

    // Collects name and priority of the tasks whose name starts with the 11 characters
    // "CQorScene::". Two tasks of one name would share an entry, and the later one in the list
    // would win.
    static std::map<std::string, uint32_t> SceneTasks() {
        std::map<std::string, uint32_t> found;
        for (s_thread* t = ThreadFirst(); t; t = t->Next())
            if (std::strncmp(t->name, "CQorScene::", 11) == 0) found[t->name] = t->priority;
        return found;
    }

    s_QOR_MATERIAL m_Materials[3];
    s_model m_Model;
    s_hanim_header* m_Bank = nullptr;
};

TEST_F(SceneTest, StartupInsertsTheFiveTasksAndShutdownRemovesThem) {
    EXPECT_EQ(QorScene.Startup("ARENA", nullptr), 0);
    const std::map<std::string, uint32_t> expected = {
        {"CQorScene::RenderThread", 5300},        {"CQorScene::AlphaRenderThread", 5100},
        {"CQorScene::EmissiveRenderThread", 5098}, {"CQorScene::StencilRenderThread", 5000},
        {"CQorScene::UpdateThread", 6500}};
    // Comparing whole maps also catches an extra scene task, not just a missing one or a wrong
    // priority.
    EXPECT_EQ(SceneTasks(), expected);
    EXPECT_EQ(QorScene.m_Model, &m_Model);
    EXPECT_NE(QorScene.m_Anim, nullptr);
    ASSERT_NE(QorScene.m_FMatrix, nullptr);
    EventWait(2);
    QorScene.Shutdown();
    EXPECT_TRUE(SceneTasks().empty());
    EXPECT_EQ(QorScene.m_Model, nullptr);
    EXPECT_EQ(QorScene.m_Anim, nullptr);
}

TEST_F(SceneTest, ASceneWithoutItsBankHasNoAnimation) {
    // No data is registered under "NOSKY", so the skydome stays null while the rest of the scene
    // starts.
    QorScene.Startup("ARENA", "NOSKY");
    EXPECT_NE(QorScene.m_Anim, nullptr);
    EXPECT_EQ(QorScene.m_SkydomeModel, nullptr);
    QorScene.Shutdown();
    // The record is cleared between the two runs, once Shutdown has let go of the animation.
    m_Bank->dataEntry->record = nullptr;  // as if the bank had not loaded
    QorScene.Startup("ARENA", nullptr);
    EXPECT_EQ(QorScene.m_Anim, nullptr);
    EXPECT_EQ(QorScene.m_FMatrix, nullptr);
    EventWait(2);  // the passes draw the model without animation
    QorScene.Shutdown();
}

TEST_F(SceneTest, ASkydomeNeitherTestsNorWritesDepth) {
    s_QOR_MATERIAL sky[1] = {QorMaterial.GetMaterialMode(MATERIAL_MODE_DEFAULT)};
    s_model skydome = {};
    skydome.numQorMaterials = 1;
    skydome.qorMaterialList = sky;
    skydome.dataEntry = DataAdd("SKY", "PHM", nullptr, -1);
    skydome.dataEntry->record = &skydome;
    QorScene.Startup("ARENA", "SKY");
    // Startup changes the registered material in place, so the local array shows the new modes
    // before any frame has run.
    EXPECT_EQ(sky[0].drawModes.zbuffer, DC_ZMODE_ALWAYS);
    EXPECT_EQ(sky[0].drawModes.zbufwrite, 0);
    EventWait(1);
    QorScene.Shutdown();
}

TEST_F(SceneTest, TheSceneAnimatesOnlyItsAnimateModesAndNothingWhileDisabled) {
    QorScene.Startup("ARENA", nullptr);
    EventWait(3);
    // Each step stamps the material with the game time it ran at.
    const float animated = MaterialLastStepTime(&m_Materials[0]);
    EXPECT_GT(animated, 0.0f);
    // This material has the same scroll parameter as material 0, so a step would have stamped it
    // too.
    EXPECT_EQ(MaterialLastStepTime(&m_Materials[1]), 0.0f);  // double-sided animate alpha is left alone
    const float animTime = QorScene.m_Anim->time;
    EXPECT_GT(animTime, 0.0f);
    EXPECT_EQ(QorScene.SetEnable(0), 1);
    EventWait(3);
    // Exact float comparison is right here: while disabled, the values must stay untouched, not
    // merely close.
    EXPECT_EQ(MaterialLastStepTime(&m_Materials[0]), animated);
    EXPECT_EQ(QorScene.m_Anim->time, animTime);
    QorScene.Shutdown();
}

TEST_F(SceneTest, TheArenaPassDrawsOpaqueAndEmissiveMaterialsAndTheAlphaPassTheRest) {
    // A written arena with one mesh per material in place of the registered record.
    DataRemove(m_Model.dataEntry);
    s_model* model = LoadPhm("ARENA", ThreeMaterialArena(3, m_Materials));
    ASSERT_NE(model, nullptr);
    // The flags are set by hand on the loaded model, before Startup, so that each material belongs
    // to one known kind.
    model->qorMaterialList[0].flags = MF_Has_Opaque;
    model->qorMaterialList[1].flags = MF_Has_Emmisive;
    model->qorMaterialList[2].flags = MF_Has_Alpha;
    QorScene.Startup("ARENA", nullptr);
    int32_t opaque = -1, alpha = -1;
    // Higher priorities run first, so 5299 samples the count right after the render task at 5300,
    // and 5099 falls between the alpha pass at 5100 and the emissive task at 5098. A count still
    // at -1 means that the sampling task never ran.
    AddTask(5299, [&] { opaque = ModelLastDrawnPieces(); });
    AddTask(5099, [&] { alpha = ModelLastDrawnPieces(); });
    EventWait(1);
    EXPECT_EQ(opaque, 1);
    EXPECT_EQ(alpha, 1);
    // A filter left set by a pass would carry over into later drawing.
    EXPECT_EQ(QorMaterial.m_Filter, MATERIAL_FILTER_DEFAULT);
    QorScene.Shutdown();
    // The scene points at the model until Shutdown, so the model is freed after it.
    ModelFree(model);
}

// The arena's meshes come from its octree: a mesh the tree does not list is not drawn.
TEST_F(SceneTest, TheArenaPassDrawsTheMeshesItsOctreeLists) {
    DataRemove(m_Model.dataEntry);
    s_model* model = LoadPhm("ARENA", ThreeMaterialArena(2, m_Materials));
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->meshTree, nullptr);
    // With all three materials opaque, the flags exclude no mesh, and a count of 2 must come from
    // the tree.
    model->qorMaterialList[0].flags = MF_Has_Opaque;
    model->qorMaterialList[1].flags = MF_Has_Opaque;
    model->qorMaterialList[2].flags = MF_Has_Opaque;
    QorScene.Startup("ARENA", nullptr);
    int32_t opaque = -1;
    AddTask(5299, [&] { opaque = ModelLastDrawnPieces(); });
    EventWait(1);
    EXPECT_EQ(opaque, 2);
    QorScene.Shutdown();
    ModelFree(model);
}

TEST_F(SceneTest, AFogFadeApproachesItsTargetAndEnds) {
    QorScene.Startup("ARENA", nullptr);
    QorScene.m_FogNearZ = 10.0f;
    QorScene.m_TargetFogNearZ = 20.0f;
    QorScene.m_FogFadeTime = 0.25f;  // 15 frames: each frame drawn whole costs time under the sanitizers
    // At 60 frames a second the fade takes 0.25 * 60 = 15 frames, so after 8 the value lies
    // strictly between start and target.
    EventWait(8);
    EXPECT_GT(QorScene.m_FogNearZ, 10.0f);
    EXPECT_LT(QorScene.m_FogNearZ, 20.0f);
    // After 8 + 12 = 20 frames the fade is over. The exact comparison needs the last step to land
    // on the target itself.
    EventWait(12);
    EXPECT_EQ(QorScene.m_FogNearZ, 20.0f);
    EXPECT_EQ(QorScene.m_FogFadeTime, 0.0f);
    QorScene.Shutdown();
}

TEST_F(SceneTest, TheCompositeColourFollowsTheBrightness) {
    BloomBrightness = 0.3f;
    // 0.3 * 255 is 76.5 and the expected byte is 0x4C = 76, so the fraction is dropped, not
    // rounded up. Alpha stays 0xFF.
    EXPECT_EQ(BloomCompositeColor(), 0x4C4C4CFFu);
    BloomBrightness = 1.0f;
    EXPECT_EQ(BloomCompositeColor(), 0xFFFFFFFFu);
}

TEST_F(SceneTest, GlowWeightsAreQuantisedByErrorDiffusion) {
    s_bloom_taps taps;
    BloomComputeTaps(&taps, 640, 448, 1.0f, 1.0f, 256.0f, 256.0f);
    // The same numbers worked out here.
    const float att = 0.08f * 0.5f;
    // With these arguments att is 0.04, dx is 0.4 and dy is about 0.571.
    const float dx = 0.5f * 128.0f / 160.0f, dy = 0.5f * 128.0f / 112.0f;
    float w[16], largest = 0.0f;
    for (int j = 0; j < 8; ++j) {
        // Both halves of the table share their weights. The powers shrink as j grows, so w[0],
        // about 1.159, is the largest.
        w[j] = w[8 + j] = std::pow(att, 2 * j * dx) + std::pow(att, (2 * j + 1) * dy);
        largest = std::fmax(largest, w[j]);
    }
    float e = 0.0f;
    uint8_t top = 0;
    for (int k = 0; k < 16; ++k) {
        const float x = std::fmin(w[k] / largest, 1.0f);
        const int q = int(255.0f * x + 0.5f);
        EXPECT_EQ(taps.kb[k], uint8_t(int(float(q) + e + 0.5f))) << k;
        // The remainder of this weight alone goes into the next one; it is replaced each time, not
        // summed. For k = 1, 255 * x is about 17.6, so q is 18 and about -0.4 is carried on.
        e = 255.0f * x - float(q);
        top = std::max(top, taps.kb[k]);
    }
    EXPECT_EQ(top, 255);
    // With a = att^dx, about 0.276, this is a / (1 + a), an offset of about 0.216 texels in a
    // texture 256 wide.
    EXPECT_FLOAT_EQ(taps.u[8] * 256.0f, 1.0f - 1.0f / (1.0f + std::pow(att, dx)));
    EXPECT_FLOAT_EQ(taps.v[0], -taps.v[8]);
}

}  // namespace
