// The create-a-player sample archives: every archive the parts table names is made where the builder
// opens it, the test archive loads through the game's loaders with its 24 body meshes on the created
// player's 80-bone skeleton (shape bones under the parents data/cap/skeleton.yaml gives, at the ids the
// builder scales), and its body texture is a 512 x 512 256-colour texture; the create-a-player screen's set
// loads and can be drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/Data.h"
#include "engine/GameData.h"
#include "engine/InstanceList.h"
#include "engine/HModel.h"
#include "engine/Model.h"
#include "engine/ModelFile.h"
#include "engine/NGC/NGC_File.h"
#include "engine/Texture.h"
#include "engine/Wad.h"
#include "game/CAP/CapModel.h"
#include "game/CAP/CapPreview.h"
#include "game/InstanceSceneLight.h"
#include "game/StateMgrs/ScreenFlows/CAPScreenFlow.h"
#include "platform/dvd/dvd.h"
#include "platform/os/ByteOrder.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/tools/PlacedLightChecks.h"
#include "tools/lib/CapContent.h"
#include "tools/lib/CapData.h"
#include "tools/lib/CapSet.h"
#include "tools/lib/Mannequin.h"

namespace {

namespace fs = std::filesystem;

class CapContentTest : public DrawEngineTest {
protected:
    void SetUp() override {
        DrawEngineTest::SetUp();
        std::string error;
        ASSERT_TRUE(GameManifestLoad(TORVANE_DATA_DIR, &m_Manifest, &error)) << error;
        ASSERT_TRUE(CapContentBuild(TORVANE_DATA_DIR, m_Manifest, &m_Files, &error)) << error;
        ASSERT_TRUE(CapPartsLoad(std::string(TORVANE_DATA_DIR) + "/cap/parts.yaml", &m_Parts, &error)) << error;
        for (const ContentFile& f : m_Files) m_Paths[f.path] = &f;
    }
    void TearDown() override {
        if (!m_Disc.empty()) fs::remove_all(m_Disc);
    }

    // The shape bones of data/cap/skeleton.yaml under the mannequin's animated bones.
    void ShapeBones(std::vector<CapShapeBone>* shapes) {
        MannequinDesc mannequin;
        std::string error;
        ASSERT_TRUE(MannequinLoad(std::string(TORVANE_DATA_DIR) + "/mannequin.yaml", m_Manifest, &mannequin, &error));
        std::vector<std::string> animated;
        for (int i = 0; i < CAP_FIRST_SHAPE_BONE; ++i) animated.push_back(mannequin.bones[size_t(i)].name);
        ASSERT_TRUE(CapSkeletonLoad(std::string(TORVANE_DATA_DIR) + "/cap/skeleton.yaml", animated, shapes, &error))
            << error;
    }

    // The files written into a folder of their own, which becomes the disc.
    void WriteDisc() {
        char pattern[] = "/tmp/torvane-capcontent-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Disc = pattern;
        std::string error;
        ASSERT_TRUE(ContentWriteFiles(m_Disc, m_Files, &error)) << error;
        ASSERT_TRUE(DVDHostSetRoot(m_Disc.c_str()));
        FileChangeDirectory("DATA");
    }

    GameManifest m_Manifest;
    CapPartsSource m_Parts;
    std::vector<ContentFile> m_Files;
    std::map<std::string, const ContentFile*> m_Paths;
    std::string m_Disc;
};

TEST_F(CapContentTest, EveryArchiveOfThePartsTableOpensThroughTheLoaderTheGameUses) {
    // Parts are opened for single chunks (the name gets ".WAD" added), thumbnails load whole under the
    // name the table gives; both must find their file on the written disc.
    WriteDisc();
    EXPECT_TRUE(m_Paths.count("DATA/CHARS/CAPTEST.WAD"));
    EXPECT_TRUE(m_Paths.count("DATA/CAP/HAIR01.WAD"));
    for (const auto& [path, file] : m_Paths) EXPECT_EQ(path.find(".WAD.WAD"), std::string::npos) << path;
    for (const CapArchiveSource& a : m_Parts.archives) {
        if (a.name.find("THUMB") != std::string::npos) {
            s_wad* wad = WadLoad(a.name.c_str(), 0);
            EXPECT_NE(wad, nullptr) << a.name;
            if (wad) WadFree(wad);
        } else {
            s_wad_toc* toc = WadOpen(a.name.c_str());
            EXPECT_NE(toc, nullptr) << a.name;
            if (toc) WadClose(toc);
        }
    }
}

TEST_F(CapContentTest, TheTestArchiveHoldsTheBodyOnTheCreatedPlayersSkeleton) {
    WriteDisc();
    s_wad* wad = WadLoad("CHARS\\CAPTEST.WAD", 0);
    ASSERT_NE(wad, nullptr);
    std::vector<CapShapeBone> shapes;
    ASSERT_NO_FATAL_FAILURE(ShapeBones(&shapes));
    ASSERT_EQ(shapes.size(), size_t(CAP_NUM_BONES - CAP_FIRST_SHAPE_BONE));
    for (const CapMeshItemType& mesh : DefaultMeshTypes) {
        s_model* m = ModelLoad(mesh.prefix, nullptr);
        ASSERT_NE(m, nullptr) << mesh.prefix;
        EXPECT_TRUE(m->flags & phm::MODEL_RAW_VERTS) << mesh.prefix;
        EXPECT_GT(m->numIndices, 0) << mesh.prefix;
        ASSERT_EQ(m->numBones, CAP_NUM_BONES) << mesh.prefix;
        for (size_t i = 0; i < shapes.size(); ++i)
            EXPECT_EQ(m->boneList[CAP_FIRST_SHAPE_BONE + i].parentId, shapes[i].parentIndex) << shapes[i].name;
        ModelFree(m);
    }
    s_texture* body = TextureLoad("CP_SKIND", nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->file.maps[0].width, 512u);
    EXPECT_EQ(body->file.maps[0].height, 512u);
    EXPECT_EQ(body->file.maps[0].paletteSize, 256u);
    TextureFree(body);
    s_texture* highlight = TextureLoad("SPECHL01", nullptr);
    EXPECT_NE(highlight, nullptr);
    if (highlight) TextureFree(highlight);
    WadFree(wad);
}

// The screen's set loads as the screen loads it; the scene draws it through its mesh octree (a scene
// model without one draws nothing), its vertices lie where they were placed (past 32 m from the origin
// too) and its placed objects hold one directional light with an ambient override: a placed light of
// another type reaches the preview as a light from its own spot, not along its direction. The light
// and the ambient add up to at most 1.0 in each channel, so the lit face keeps the costume's colours.
TEST_F(CapContentTest, TheSetLoadsAsTheScreenLoadsItAndTheSceneCanDrawIt) {
    WriteDisc();
    s_wad* wad = WadLoad("LEVELS/CAPLVL1", 1);
    ASSERT_NE(wad, nullptr);
    s_model* set = ModelLoad("CAPLEVEL", nullptr);
    ASSERT_NE(set, nullptr);
    EXPECT_NE(set->meshTree, nullptr);
    EXPECT_GT(set->numMeshes, 0);
    // The farthest vertex, read as the draw reads it: the far edge of the floor behind the preview.
    const float unit = std::ldexp(1.0f, -int(set->vertNormGQR >> 24));
    float farthest = 0.0f;
    for (int32_t i = 0; i < set->numVertex; ++i)
        farthest = std::max(farthest, unit * float(BeReadS16(set->vertexListUnion + i * phm::GQR_VERTEX_SIZE + 8)));
    EXPECT_NEAR(farthest, kCapPreviewPosition.z + CapSetShape().floorRadius, 0.01f);
    ModelFree(set);
    CGameData* placed = GameDataLoad("GDCAPLEVEL", nullptr, 0);
    ASSERT_NE(placed, nullptr);
    std::vector<const s_INSTANCE_SCENE_LIGHT*> lights;
    for (uint32_t i = 0; i < uint32_t(placed->GetNumInstances()); ++i)
        if (placed->GetInstance(i)->type == uint32_t(INSTANCE_TYPE_INSTANCE_SCENE_LIGHT))
            lights.push_back(static_cast<const s_INSTANCE_SCENE_LIGHT*>(placed->GetInstance(i)));
    ASSERT_EQ(lights.size(), 1u);
    const s_INSTANCE_SCENE_LIGHT& light = *lights[0];
    ExpectADirectionalLightWithHeadroom(light);
    // It comes down onto the preview from the cameras' side.
    const s_Vector4& d = light.light.direction;
    EXPECT_LT(d.y, -0.3f);
    const s_Vector3& camera = CAP_CameraLocations[eCAPCamera_Full];
    EXPECT_GT(d.x * (kCapPreviewPosition.x - camera.x) + d.z * (kCapPreviewPosition.z - camera.z), 0.0f);
    GameDataFree(placed);
    WadFree(wad);
}

TEST_F(CapContentTest, TheBuilderScalesTheShapeBonesTheSkeletonNames) {
    std::vector<CapShapeBone> shapes;
    ASSERT_NO_FATAL_FAILURE(ShapeBones(&shapes));
    const std::map<std::string, int32_t> ids = {
        {"ABS1", CAP_BONE_ABS1},         {"OBLIQUE_L", CAP_BONE_OBLIQUE_L},   {"OBLIQUE_R", CAP_BONE_OBLIQUE_R},
        {"BICEP_L", CAP_BONE_BICEP_L},   {"BICEP_R", CAP_BONE_BICEP_R},       {"TRICEP_L", CAP_BONE_TRICEP_L},
        {"TRICEP_R", CAP_BONE_TRICEP_R}, {"BRACIALIS_L", CAP_BONE_BRACIALIS_L}, {"BRACIALIS_R", CAP_BONE_BRACIALIS_R},
        {"ELBOW_L", CAP_BONE_ELBOW_L},   {"ELBOW_R", CAP_BONE_ELBOW_R},       {"CHEST_L", CAP_BONE_CHEST_L},
        {"CHEST_R", CAP_BONE_CHEST_R},   {"DELT_L", CAP_BONE_DELT_L},         {"DELT_R", CAP_BONE_DELT_R},
        {"TRAPS", CAP_BONE_TRAPS},       {"UPPER_THIGH_L", CAP_BONE_UPPER_THIGH_L},
        {"UPPER_THIGH_R", CAP_BONE_UPPER_THIGH_R}, {"INNER_THIGH_L", CAP_BONE_INNER_THIGH_L},
        {"INNER_THIGH_R", CAP_BONE_INNER_THIGH_R}, {"KNEE_L", CAP_BONE_KNEE_L}, {"KNEE_R", CAP_BONE_KNEE_R},
        {"CALF_L", CAP_BONE_CALF_L},     {"CALF_R", CAP_BONE_CALF_R},
    };
    for (size_t i = 0; i < shapes.size(); ++i) {
        const auto it = ids.find(shapes[i].name);
        if (it != ids.end()) {
            EXPECT_EQ(it->second, CAP_FIRST_SHAPE_BONE + int32_t(i)) << shapes[i].name;
        }
    }
    int found = 0;
    for (const CapShapeBone& b : shapes) found += int(ids.count(b.name));
    EXPECT_EQ(found, int(ids.size())) << "every bone the sliders scale is in the skeleton";
}

}  // namespace
