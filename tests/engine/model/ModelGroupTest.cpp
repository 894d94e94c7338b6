// Model groups: a written group chunk, level of detail by camera distance, look-ups without distance,
// sharing, too many definitions, on-demand archives that fail, and hmodels made from a group.
#include <gtest/gtest.h>

#include "engine/Data.h"
#include "engine/HModel.h"
#include "engine/ModelGroup.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/engine/model/ModelFixture.h"
#include "tests/support/ReportCapture.h"
#include "platform/os/ByteOrder.h"

namespace {

// Writes model groups in memory, passes them to the loader and checks which model a look-up then
// returns. The fixture first loads the same bar under four names, so the results are told apart by
// pointer, and the first three entries of m_Models stand in the order of the written definitions.
// Load registers the group under GROUP_ID, the number the look-ups take instead of a pointer. From
// there the tests follow the choice by distance, the reference counts, refused chunks, an archive
// that fails to load, and an hmodel that changes its model when it is moved.
constexpr int32_t GROUP_ID = 12;

class ModelGroupTest : public DrawEngineTest {
protected:
    void SetUp() override {
        DrawEngineTest::SetUp();
        for (const char* name : {"FAR", "MID", "NEAR", "DAMAGED"}) m_Models.push_back(LoadPhm(name, SkinnedBar()));
    }

    // Registration comes after a successful load, so a refused chunk leaves no group behind
    // GROUP_ID and the caller gets null.
    s_model_group* Load(const GrpSpec& desc) {
        const std::vector<uint8_t> bytes = GrpBytes(desc);
        s_model_group* g = ModelGroupLoad(desc.name.c_str(), ChunkBlock(bytes), uint32_t(bytes.size()));
        if (g) DataRegister(desc.name.c_str(), "GRP", GROUP_ID);
        return g;
    }

    static GrpSpec ThreeLevels() {
        GrpSpec s;
        s.name = "GROUP";
        s.groupId = GROUP_ID;
        // Definitions run from the farthest to the nearest, because the first one whose distance
        // is reached wins. At 20 units, 30 is not reached but 10 is, which gives index 1. The
        // closing 0 catches whatever is nearer than 10.
        s.defs = {{"FAR", 0, MODEL_TYPE_NORMAL, 0, 0, 30.0f}, {"MID", 0, MODEL_TYPE_NORMAL, 0, 1, 10.0f},
                  {"NEAR", 0, MODEL_TYPE_NORMAL, 0, 2, 0.0f}};
        return s;
    }

    static s_Vector3 Ahead(float d) { return {0, 0, -d, 0}; }

    std::vector<s_model*> m_Models;
};

TEST_F(ModelGroupTest, TheFirstLevelTheCameraHasReachedIsChosen) {
    s_model_group* g = Load(ThreeLevels());
    ASSERT_NE(g, nullptr);
    DrawContext.viewport->cameraPosition = {0, 0, 0, 0};
    int32_t prev = -1;
    // The order jumps from the middle to near to far while prev carries over, so a choice that
    // clung to the previous level would fail here.
    const struct {
        float d;
        int32_t index;
    } cases[] = {{20.0f, 1}, {5.0f, 2}, {40.0f, 0}};
    for (const auto& c : cases) {
        const s_Vector3 pos = Ahead(c.d);
        EXPECT_EQ(ModelGroupGetModel(GROUP_ID, MODEL_TYPE_NORMAL, 0, &pos, &prev), m_Models[size_t(c.index)]) << c.d;
        EXPECT_EQ(prev, c.index);
        EXPECT_EQ(g->index, c.index);
    }
    ModelGroupFree(g);
}

TEST_F(ModelGroupTest, AMissingTypeGivesDefinitionZeroByDistanceAndNothingWithout) {
    s_model_group* g = Load(ThreeLevels());
    // Starting at a valid index shows that the look-up by distance itself writes the -1.
    int32_t prev = 1;
    const s_Vector3 pos = Ahead(5.0f);
    EXPECT_EQ(ModelGroupGetModel(GROUP_ID, MODEL_TYPE_DAMAGE0, 0, &pos, &prev), m_Models[0]);
    EXPECT_EQ(prev, -1);
    EXPECT_EQ(ModelGroupGetModelLod(GROUP_ID, MODEL_TYPE_DAMAGE0, 0, &prev), nullptr);
    EXPECT_EQ(ModelGroupGetModelLod(GROUP_ID, MODEL_TYPE_NORMAL, 0, &prev), m_Models[0]);
    EXPECT_EQ(ModelGroupFindModel(GROUP_ID, MODEL_TYPE_NORMAL, 0), m_Models[0]);
    EXPECT_EQ(ModelGroupGet(GROUP_ID, 2), m_Models[2]);
    ModelGroupFree(g);
}

TEST_F(ModelGroupTest, AGroupLoadedTwiceIsSharedAndItsModelsGoWithTheLastFree) {
    s_model_group* g = Load(ThreeLevels());
    // One reference is the fixture's own load, the other the group's. The second Load adds to the
    // group's count and takes no further reference on its models, so the first free leaves 2 and
    // the last one 1.
    EXPECT_EQ(m_Models[0]->dataEntry->refCount, 2);
    EXPECT_EQ(Load(ThreeLevels()), g);
    ModelGroupFree(g);
    EXPECT_EQ(m_Models[0]->dataEntry->refCount, 2);
    ModelGroupFree(g);
    EXPECT_EQ(m_Models[0]->dataEntry->refCount, 1);
    EXPECT_EQ(DataFindEntry("GROUP", "GRP"), nullptr);
}

TEST_F(ModelGroupTest, MoreThanEightDefinitionsAreCutToEight) {
    GrpSpec s = ThreeLevels();
    // The count claims 200 while defs still holds three entries, so the loader has to limit the
    // count itself before using it.
    s.numModels = 200;
    ReportCapture capture;
    s_model_group* g = Load(s);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->numModels, MODEL_GROUP_MAX_DEFS);
    EXPECT_NE(capture.Text().find("ModelGroupLoad: GROUP has 200 models, using 8"), std::string::npos);
    ModelGroupFree(g);
}

TEST_F(ModelGroupTest, DamagedGroupsAreRefused) {
    std::vector<uint8_t> bytes = GrpBytes(ThreeLevels());
    for (size_t cut : {size_t(0), size_t(8), size_t(300)}) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
        EXPECT_EQ(ModelGroupLoad("CUT", ChunkBlock(part), uint32_t(part.size())), nullptr);
    }
    // A name word far larger than the chunk must be refused. The bytes before and after it stay
    // valid, so this word alone causes the refusal.
    BeWrite32(&bytes[8 + grp::G_NAME], 0xFFFFFF00u);
    ReportCapture capture;
    EXPECT_EQ(ModelGroupLoad("BADNAME", ChunkBlock(bytes), uint32_t(bytes.size())), nullptr);
    EXPECT_NE(capture.Text().find("ModelGroupLoad: Damaged model group BADNAME"), std::string::npos);
}

TEST_F(ModelGroupTest, AnOnDemandArchiveThatFailsFinishesItsRecordAndTheSubstituteStays) {
    GrpSpec s = ThreeLevels();
    s.defs[1] = {"CITYMODEL", 0, MODEL_TYPE_NORMAL, 0, 1, 10.0f, 0.0f, 0, 4};  // from "CITY_4", not on the disc
    s_model_group* g = Load(s);
    ASSERT_NE(g, nullptr);
    // Distance 20 asks for definition 1, which has no model yet. With prev at 0 the look-up
    // answers with definition 0 meanwhile.
    int32_t prev = 0;
    const s_Vector3 pos = Ahead(20.0f);
    EXPECT_EQ(ModelGroupGetModel(GROUP_ID, MODEL_TYPE_NORMAL, 0, &pos, &prev), m_Models[0]);  // the previous choice
    EventWait(10);
    EXPECT_EQ(ModelGroupLoading(), 0);
    EXPECT_EQ(g->models[1].wadStatus, nullptr);
    EXPECT_EQ(g->models[1].model, nullptr);
    // Asked again a few times, then no more.
    for (int i = 0; i < 5; ++i) {
        // Together with the request above this asks six times. The failure count must stop at its
        // maximum, and no load may remain pending.
        ModelGroupGetModel(GROUP_ID, MODEL_TYPE_NORMAL, 0, &pos, &prev);
        EventWait(10);
    }
    EXPECT_EQ(g->models[1].loadFailures, MODEL_GROUP_MAX_LOAD_FAILURES);
    EXPECT_EQ(ModelGroupLoading(), 0);
    ModelGroupFree(g);
}

TEST_F(ModelGroupTest, AGroupHModelRebindsWhenTheDistanceCrossesALevel) {
    ASSERT_NE(Load(ThreeLevels()), nullptr);
    s_hmodel* h = HModelLoad("GROUP", 0);
    ASSERT_NE(h, nullptr);
    EXPECT_NE(h->modelGroup, nullptr);
    EXPECT_EQ(h->model, m_Models[0]);  // the first normal model without distance
    s_hmatrix* bones = h->hmatrix;
    s_Matrix4 place = IDMatrix4;
    // Five units reaches neither 30 nor 10, so the update moves from definition 0 to definition 2.
    // Both models have the same two bones, and the bone array must stay the same allocation across
    // the change.
    place.element[11] = -5.0f;
    HModelUpdateMatrix(h, &place);
    EXPECT_EQ(h->model, m_Models[2]);
    EXPECT_EQ(h->hmatrix, bones);
    EXPECT_EQ(h->prevModel, 2);
    HModelFree(h);
    EXPECT_EQ(m_Models[0]->dataEntry->refCount, 2);  // the group's reference remains with the archive's
}

}  // namespace
