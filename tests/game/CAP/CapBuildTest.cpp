// The builder on the sample disc: parts put from records and the parts table, the hiding rules, the
// definition's skin name, the alternative boots, re-putting a part, a whole bake into a slot and the
// slot's animated model made, freed and made again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>
#include <string>

#include "engine/Data.h"
#include "engine/HModel.h"
#include "engine/HMatrix.h"
#include "engine/Model.h"
#include "engine/ModelFile.h"
#include "engine/Texture.h"
#include "game/CAP/CAPPartTable.h"
#include "game/CAP/CapModel.h"
#include "game/CAP/CookedCapModels.h"
#include "platform/gx/gx.h"
#include "platform/os/ByteOrder.h"
#include "game/CAP/CapPreview.h"
#include "tests/game/CAP/CapBuilderRig.h"
#include "tests/support/ReportCapture.h"
#include "tests/support/GameBoot.h"

namespace {

// No entry has this index: the group stays empty.
constexpr long kNone = 99;

// Boots the game on the sample disc for every test, with a record that has nothing but skin, so a
// case sees just the parts it adds itself.
class CapBuildTest : public testing::Test {
protected:
    void SetUp() override {
        // Pixel output is switched off for these tests. TearDown turns it on again, and it does so
        // even when booting fails, because a failed SetUp still gets its TearDown.
        GXHostEnablePixels(GX_FALSE);
        ASSERT_TRUE(BootGameOnDisc(TORVANE_DEFAULT_DISC));
        PrepareCapSlots();
        // The loop below then empties the part groups except skin and definition. Mesh types whose
        // CapGroupId is zero have no field in the record and are skipped.
        m_Info.SetDefaults();
        // Nothing but the skin unless a case asks for more.
        for (int t = 0; t < eCSMT_MAX; ++t)
            if (t != eCSMT_SKIN_TYPE && t != eCSMT_DEFINITION && CapGroupId(CAP_SELECTED_MESH_TYPE(t)))
                m_Info.SetIntData(CapGroupId(CAP_SELECTED_MESH_TYPE(t)), kNone);
    }
    void TearDown() override {
        m_Rig.Free();
        GXHostEnablePixels(GX_TRUE);
    }

    // The name of the data entry the group's model was loaded from, or null when the group is
    // empty or any link on the way is missing. Tests assert that it is not null before comparing.
    const char* ModelOf(CAP_SELECTED_MESH_TYPE t) const {
        const s_hmodel* h = m_Rig.builder->m_SelectedMeshList[t].m_hmodel;
        return h && h->model && h->model->dataEntry ? h->model->dataEntry->name : nullptr;
    }

    // Each test changes its own record, so nothing set here reaches another test.
    CAPModelInfo m_Info;
    CapBuilderRig m_Rig;
};

// The parts put into the record, then the groups for which RuleCheck must be true and those for
// which it must be false. Groups in neither list are not checked.
struct HideCase {
    const char* what;
    std::vector<std::pair<uint32_t, long>> parts;  // field id, index
    std::vector<CAP_SELECTED_MESH_TYPE> hidden, shown;
};

TEST_F(CapBuildTest, PartsHideOthersByTheirNames) {
    const uint32_t hair = 0x35D8FC99, tops = 0xD383555E, outfits = 0x5C027A3F, bottoms = 0xC427D0DD,
                   kneeR = 0x37D5FD44, kneeL = 0x8C4BD895, boots = 0xA23E5050, hats = CapGroupId(eCSMT_HATS);
    // The rules go by the name of the chosen part, not by its group: tops entry 1 is "TOP_029" and
    // hides the hair, while entry 0, "TOP_001", does not. Ordinary boots and eCSMT_BOOTS_X trade
    // places, so the cases that test the switch list one as hidden and the other as shown.
    const HideCase cases[] = {
        {"the definition is always hidden", {}, {eCSMT_DEFINITION}, {eCSMT_SKIN_TYPE}},
        {"\"TOP_029\" hides hair and hats", {{hair, 0}, {hats, 0}, {tops, 1}}, {eCSMT_HAIR, eCSMT_HATS},
         {eCSMT_TOPS}},
        {"\"TOP_001\" hides neither", {{hair, 0}, {hats, 0}, {tops, 0}}, {}, {eCSMT_HAIR, eCSMT_HATS, eCSMT_TOPS}},
        {"\"P\" bottoms hide the knee pads and switch the boots",
         {{bottoms, 1}, {kneeR, 0}, {kneeL, 0}, {boots, 0}},
         {eCSMT_RIGHT_KNEE_PAD, eCSMT_LEFT_KNEE_PAD, eCSMT_BOOTS_AND_SHOES},
         {eCSMT_BOOTS_X, eCSMT_BOTTOMS}},
        {"other bottoms keep the boots", {{bottoms, 0}, {kneeR, 0}, {boots, 0}}, {eCSMT_BOOTS_X},
         {eCSMT_RIGHT_KNEE_PAD, eCSMT_BOOTS_AND_SHOES}},
        {"an outfit hides the clothes under it and switches the boots", {{outfits, 0}, {tops, 0}, {boots, 0}},
         {eCSMT_TOPS, eCSMT_BOOTS_AND_SHOES, eCSMT_UNDERWEAR},
         {eCSMT_OUTFITS, eCSMT_BOOTS_X, eCSMT_HAIR, eCSMT_SKIN_TYPE}},
        {"a full-body outfit hides everything else", {{outfits, 1}, {hair, 0}},
         {eCSMT_SKIN_TYPE, eCSMT_HAIR, eCSMT_HEAD, eCSMT_FACE_TYPE},
         {eCSMT_OUTFITS}},
    };
    for (const HideCase& c : cases) {
        // Starts from the fixture's record each time, so parts chosen in one case do not carry
        // into the next.
        CAPModelInfo info = m_Info;
        for (const auto& [id, index] : c.parts) info.SetIntData(id, index);
        // The last argument leaves out the test archive and so the torso. The hiding rules work
        // from the selected parts and do not need it.
        m_Rig.Build(info, 0, false);
        // RuleCheck returns true for a group that must not be drawn, which is the opposite of what
        // its name might suggest.
        for (CAP_SELECTED_MESH_TYPE t : c.hidden) EXPECT_TRUE(m_Rig.builder->RuleCheck(t)) << c.what << ": " << t;
        for (CAP_SELECTED_MESH_TYPE t : c.shown) EXPECT_FALSE(m_Rig.builder->RuleCheck(t)) << c.what << ": " << t;
        m_Rig.Free();
    }
}

TEST_F(CapBuildTest, ADefinitionPutsTheSkinWithItsNumber) {
    // The definition has no mesh or texture of its own to show. Its number is worked into the
    // skin's texture name, and the skin group receives the result.
    m_Info.SetIntData(CAP_ID_DEFINITION, 1);
    m_Rig.Build(m_Info, 0, false);
    m_Rig.builder->AddSelectedMesh(CAP_ID_DEFINITION, 0, &m_Info, 0);
    const CapSelectedMesh& skin = m_Rig.builder->m_SelectedMeshList[eCSMT_SKIN_TYPE];
    ASSERT_NE(skin.m_textureName, nullptr);
    EXPECT_STREQ(skin.m_textureName, "SKIN02D");
    // The skin texture goes into the first region of the skin layer, and its colouring uses all
    // channels, unlike clothing, which uses the single channel flag.
    const CapTextureRegion& r = skin.m_LayerList[eMeshTextureLayerSkin].m_textureRegionList[0];
    ASSERT_NE(r.srcTexture, nullptr);
    EXPECT_NE(r.srcSpecTexture, nullptr) << "the \"S\" twin";
    EXPECT_EQ(r.flags, uint32_t(CapTextureRegion::CTR_AllChannelsColor));
    // The definition's own group stays without a texture name, since the skin carries it.
    EXPECT_EQ(m_Rig.builder->m_SelectedMeshList[eCSMT_DEFINITION].m_textureName, nullptr);
}

TEST_F(CapBuildTest, BootsBringTheirAlternativeAndTakeItAway) {
    const uint32_t boots = 0xA23E5050;
    m_Info.SetIntData(boots, 0);
    m_Rig.Build(m_Info, 0, false);
    ASSERT_NE(ModelOf(eCSMT_BOOTS_AND_SHOES), nullptr);
    EXPECT_STREQ(ModelOf(eCSMT_BOOTS_AND_SHOES), "BOOT_01");
    ASSERT_NE(ModelOf(eCSMT_BOOTS_X), nullptr);
    // The record names just the boots. The builder adds the matching "_X" model by itself in a
    // group of its own.
    EXPECT_STREQ(ModelOf(eCSMT_BOOTS_X), "BOOT_01_X");
    const CapTextureRegion& x =
        m_Rig.builder->m_SelectedMeshList[eCSMT_BOOTS_X].m_LayerList[eMeshTextureLayerClothing].m_textureRegionList[0];
    EXPECT_EQ(x.flags, uint32_t(CapTextureRegion::CTR_SingleChannelColor));
    const unsigned long a = m_Info.GetColor1(boots);
    // The record packs a colour into one number with the first channel in the top byte, hence the
    // shift by 24. The alternative takes its colour from the boots' field.
    EXPECT_EQ(x.color1[0], uint8_t(a >> 24));
    // The same boots again: the old model goes first, no leak.
    m_Rig.builder->AddSelectedMesh(boots, 0, &m_Info, 0);
    EXPECT_STREQ(ModelOf(eCSMT_BOOTS_X), "BOOT_01_X");
    // Emptied boots take the alternative with them.
    m_Rig.builder->AddSelectedMesh(eCSMT_BOOTS_AND_SHOES, 0, nullptr, nullptr, nullptr, eMeshTextureLayerClothing, 0,
                                   &m_Info, 0, 0);
    // Emptying the boots must clear this group too, or the old alternative would still be there
    // when an outfit or "P" bottoms switch to it.
    EXPECT_EQ(m_Rig.builder->m_SelectedMeshList[eCSMT_BOOTS_X].m_hmodel, nullptr);
}

TEST_F(CapBuildTest, MaskDesignsFromARecordAreWhite) {
    // Just the mask is chosen. The design checked below is put by the builder along with it.
    m_Info.SetIntData(CapGroupId(eCSMT_MASKS), 0);
    m_Rig.Build(m_Info, 0, false);
    const CapSelectedMesh& designs = m_Rig.builder->m_SelectedMeshList[eCSMT_MASK_DESIGNS];
    ASSERT_NE(designs.m_textureName, nullptr);
    // The table entry says which texture layer the design belongs to, so the test looks there
    // instead of assuming a layer.
    const CAPPartDBEntry* first = CapPartsTable->GetEntry(eCSMT_MASK_DESIGNS, 0);
    ASSERT_NE(first, nullptr);
    const CapTextureRegion& r = designs.m_LayerList[first->texturelayer].m_textureRegionList[0];
    EXPECT_EQ(r.color1[0], 255);
    EXPECT_EQ(r.color2[2], 255);
}

TEST_F(CapBuildTest, ARecordBakesIntoItsSlotAndItsModelComesBackTheSame) {
    m_Info.SetIntData(0x35D8FC99, 1);  // hair 2
    m_Info.SetIntData(0xD383555E, 0);  // tops 1
    m_Info.SetIntData(0xA23E5050, 0);  // boots
    // A slider away from its default sends the mesh bake through the scaling as well.
    m_Info.waist_width = 1.0f;
    m_Rig.Build(m_Info, 2);
    // Without a torso nothing is baked, and the checks that follow would fail for the wrong
    // reason.
    ASSERT_TRUE(m_Rig.builder->HasTorso());
    // Read after the build and before the bake, so that the difference is the size of this one
    // image.
    const uint32_t before = CookedCapModel::m_FullOutputBufferSize;
    m_Rig.Bake();
    CookedCapModel& slot = CookedCapModels[2];
    ASSERT_GT(slot.m_totalSize, 0u);
    EXPECT_EQ(slot.m_totalSize % 32, 0u);
    EXPECT_EQ(CookedCapModel::m_FullOutputBufferSize, before + slot.m_totalSize);
    // The texture holds the body: some texel of level 0 is opaque.
    bool painted = false;
    // Steps from one 64-byte tile to the next and reads its first byte, which is the A of the
    // tile's first texel. The bound, 512 * 512 * 4 bytes, is level 0.
    for (uint32_t i = 0; i < 512 * 512 * 4 && !painted; i += 64) painted = slot.m_TextureBufferStart[i] != 0;
    EXPECT_TRUE(painted);

    s_hmodel* h = CreateCapHModel(2);
    ASSERT_NE(h, nullptr);
    // The animated model uses the s_model inside the slot, so it depends on the slot's buffers
    // staying in place.
    EXPECT_EQ(h->model, &slot.m_model);
    EXPECT_EQ(h->numBones, CAP_NUM_BONES);
    EXPECT_EQ(slot.m_model.numTextureDefs, 1);
    EXPECT_EQ(slot.m_model.textureDefs[0].texture, slot.m_texture);
    // Kept for comparison after the model is freed. Making a model must not use up the baked
    // image, since the second one is built from the same bytes.
    const int32_t meshes = slot.m_model.numMeshes, polygons = slot.m_model.meshList[0].numPolygons;
    EXPECT_GT(polygons, 0);
    FreeCapHModel(2);
    // FreeCapHModel has to clear this pointer, because making a model for a slot that still has
    // one is a fatal error.
    EXPECT_EQ(slot.m_hmodel, nullptr);
    h = CreateCapHModel(2);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(slot.m_model.numMeshes, meshes);
    EXPECT_EQ(slot.m_model.meshList[0].numPolygons, polygons);
    FreeCapHModel(2);
}

TEST_F(CapBuildTest, BakingTwiceGivesTheSameBytes) {
    m_Info.SetIntData(0x35D8FC99, 0);
    m_Rig.Build(m_Info, 1);
    m_Rig.Bake();
    const CookedCapModel& slot = CookedCapModels[1];
    // A copy is needed, because the second bake writes into the same slot memory.
    const std::vector<uint8_t> texture(slot.m_TextureBufferStart, slot.m_TextureBufferStart + ComputeRequiredBufferSize1X());
    // The slot now holds a finished texture, so equal bytes show that a bake does not depend on
    // what was in the buffer before.
    m_Rig.builder->BakeTextures();
    EXPECT_TRUE(std::equal(texture.begin(), texture.end(), slot.m_TextureBufferStart));
}

TEST_F(CapBuildTest, WithoutTheTestArchiveThePartsStayButNothingBakes) {
    m_Info.SetIntData(0x35D8FC99, 0);
    m_Rig.Build(m_Info, 0, false);
    EXPECT_FALSE(m_Rig.builder->HasTorso());
    // Parts are loaded independently of the torso. It is the bake that requires one.
    EXPECT_NE(m_Rig.builder->m_SelectedMeshList[eCSMT_HAIR].m_hmodel, nullptr);
    m_Rig.Bake();
    EXPECT_EQ(CookedCapModels[0].m_totalSize, 0u);
    EXPECT_EQ(CreateCapHModel(0), nullptr);
}

// The positions of a raw-vertex model's vertices.
std::vector<float> Positions(const s_model* m) {
    std::vector<float> out;
    for (int32_t v = 0; v < m->numVertex; ++v)
        for (int k = 0; k < 3; ++k) out.push_back(BeReadF32(m->vertexList + size_t(v) * phm::RAW_VERTEX_SIZE + phm::RV_POS + k * 4));
    return out;
}

TEST_F(CapBuildTest, NeutralSlidersKeepTheBodyAndTheWidestWaistWidensOnlyTheHips) {
    m_Rig.Build(m_Info, 0);
    // The torso's bones serve for every part: hips and leg are both scaled with this one set.
    s_hmatrix* bones = m_Rig.builder->m_MeshList[eCMT_TORSO].m_hmodel->hmatrix;
    s_model* hips = m_Rig.builder->m_MeshList[eCMT_HIPS].m_hmodel->model;
    s_model* leg = m_Rig.builder->m_MeshList[eCMT_L_SHIN].m_hmodel->model;
    // Taken before any scaling, because PreScaleSkinnedModel overwrites the vertices.
    const std::vector<float> hipsBefore = Positions(hips), legBefore = Positions(leg);
    m_Rig.builder->PreScaleSkinnedModel(hips, bones);
    const std::vector<float> hipsNeutral = Positions(hips);
    for (size_t i = 0; i < hipsBefore.size(); ++i) EXPECT_NEAR(hipsNeutral[i], hipsBefore[i], 1e-5f) << i;

    CAPModelInfo wide = m_Info;
    wide.waist_width = 1.0f;
    // ScaleSkinnedModel reads the global record and not m_Info, so the wide waist has to be put
    // there before the call. The scale table must be filled before the vertices are scaled with
    // it.
    g_GlobalCapModelInfo = wide;
    m_Rig.builder->ScaleSkinnedModel();
    m_Rig.builder->PreScaleSkinnedModel(hips, bones);
    m_Rig.builder->PreScaleSkinnedModel(leg, bones);
    g_GlobalCapModelInfo.SetDefaults();
    const std::vector<float> hipsWide = Positions(hips), legWide = Positions(leg);
    float widest = 0.0f, before = 0.0f;
    // Steps by three to look at x alone, and compares the vertex furthest from the middle before
    // and after.
    for (size_t i = 0; i < hipsWide.size(); i += 3) {
        widest = std::max(widest, std::fabs(hipsWide[i]));
        before = std::max(before, std::fabs(hipsBefore[i]));
    }
    // Full waist width gives the hip bone a scale of 1.3, so 1.2 is a bound somewhat below the
    // full effect.
    EXPECT_GT(widest, before * 1.2f) << "the hips grow across";
    for (size_t i = 0; i < legBefore.size(); ++i) EXPECT_NEAR(legWide[i], legBefore[i], 1e-4f) << "the legs keep their size";
    // The table is global and outlives the rig, so it goes back to 1 for the tests that follow.
    for (CapBoneScale& b : CustomBoneScales) b = {1.0f, 1.0f, 1.0f, 0.0f};
}

TEST_F(CapBuildTest, AHiddenGroupAddsNothingToTheMergedModel) {
    m_Info.SetIntData(0xD383555E, 1);  // "TOP_029" hides the hair
    m_Rig.Build(m_Info, 0);
    m_Rig.builder->BakeMeshes();
    // Read before Free, since the count belongs to the builder.
    const int32_t without = m_Rig.builder->m_totalMeshRawVerts;
    m_Rig.Free();
    m_Info.SetIntData(0x35D8FC99, 0);
    m_Rig.Build(m_Info, 0);
    // The hair must be loaded and also hidden. If it were simply missing, the equal counts below
    // would say nothing about hiding.
    ASSERT_NE(m_Rig.builder->m_SelectedMeshList[eCSMT_HAIR].m_hmodel, nullptr);
    ASSERT_TRUE(m_Rig.builder->RuleCheck(eCSMT_HAIR));
    m_Rig.builder->BakeMeshes();
    EXPECT_EQ(m_Rig.builder->m_totalMeshRawVerts, without);
}

// The builder's own load holds the record against the parts table too (the create-a-player screen and
// the bakes of the menus go through it): a record that fails is built as the default player under its
// name, and one that passes is built as it is.
TEST_F(CapBuildTest, TheBuilderBuildsARecordThatFailsItsCheckAsTheDefaultPlayer) {
    // LoadDebugCap works on the global record and may rewrite it, so the player's own record is
    // saved and put back at the end.
    CAPModelInfo saved = g_GlobalCapModelInfo;
    g_GlobalCapModelInfo.SetDefaults();
    std::snprintf(g_GlobalCapModelInfo.modelName, sizeof g_GlobalCapModelInfo.modelName, "ODD");
    // A valid choice beside the bad scale. It shows below that one failing field resets the whole
    // record except the name.
    g_GlobalCapModelInfo.hair = 1;
    g_GlobalCapModelInfo.overall_scale = 1e30f;
    ReportCapture report;
    LoadDebugCap(0);
    EXPECT_NE(report.Text().find("Created player \"ODD\" refused (overall_scale 1e+30 is outside 0-1); built with the "
                                 "defaults\n"),
              std::string::npos)
        << report.Text();
    // The replacement is written back into the global record, so later readers see the defaults
    // too and not the refused values.
    EXPECT_EQ(g_GlobalCapModelInfo.overall_scale, 0.5f);
    EXPECT_EQ(g_GlobalCapModelInfo.hair, 0);
    EXPECT_STREQ(g_GlobalCapModelInfo.modelName, "ODD");
    ASSERT_NE(DebugCapModel, nullptr);
    EXPECT_TRUE(DebugCapModel->HasTorso());
    FreeDebugCap();

    // The record now holds the defaults with another hair, so it passes, and the hair must survive
    // the load.
    g_GlobalCapModelInfo.hair = 1;
    // The report was cleared first, because the message from the refused load would otherwise
    // still be found.
    report.Clear();
    LoadDebugCap(0);
    EXPECT_EQ(report.Text().find("refused"), std::string::npos) << report.Text();
    EXPECT_EQ(g_GlobalCapModelInfo.hair, 1);
    FreeDebugCap();
    g_GlobalCapModelInfo = saved;
}

using CapBuildDeathTest = CapBuildTest;

// Test suites whose name ends in DeathTest are run first by googletest, which is the use of the
// alias.
TEST_F(CapBuildDeathTest, ASecondModelForASlotStops) {
    m_Rig.Build(m_Info, 0);
    m_Rig.Bake();
    // The first model must succeed, so that the slot is occupied when the second is asked for.
    // FreeCapHModel between the two would make the second call legal.
    ASSERT_NE(CreateCapHModel(0), nullptr);
    EXPECT_DEATH(CreateCapHModel(0), "CookedCapModels\\[modelIndex\\].m_hmodel == NULL.*CAP MODEL LEAK");
}

}  // namespace
