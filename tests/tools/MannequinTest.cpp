// The mannequin wrestler: its skeleton against the bone map, its bind pose, its collision spheres and
// link points as the engine loads them, its costumes, and the refusals of a bad description.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/Collision.h"
#include "engine/HMatrix.h"
#include "engine/NGC/NGC_Model.h"
#include "tests/tools/ContentFixture.h"

namespace {

class MannequinTest : public ContentTest {};

TEST_F(MannequinTest, NamedBonesFollowTheBoneMapAndTheRestArePlain) {
    ASSERT_EQ(m_Man.bones.size(), size_t(MANIFEST_SKELETON_BONE_COUNT));
    for (int32_t i = 0; i < MANIFEST_SKELETON_BONE_COUNT; ++i) {
        const std::string& name = m_Man.bones[size_t(i)].name;
        // The first row of the bone map with this name, and the first name the map gives bone i.
        const ManifestBoneName* byName = nullptr;
        const ManifestBoneName* byId = nullptr;
        for (const ManifestBoneName& row : m_Manifest.boneMap) {
            if (!byName && row.name == name) byName = &row;
            if (!byId && row.boneId == i) byId = &row;
        }
        if (i < MANIFEST_MAPPED_BONE_COUNT) {
            ASSERT_NE(byName, nullptr) << "bone " << i << " " << name;
            EXPECT_EQ(byName->boneId, i) << name;
            ASSERT_NE(byId, nullptr) << i;
            EXPECT_EQ(byId->name, name) << "bone " << i;
        } else {
            EXPECT_EQ(byName, nullptr) << "bone " << i << " " << name;
        }
    }
    EXPECT_EQ(m_Man.bones[35].name, "position_locator");
    EXPECT_EQ(m_Man.bones[35].parent, 0);
    // The muscle-flex bones hang from the trunk and the arm they flex.
    EXPECT_EQ(m_Man.bones[42].parent, 2);
    EXPECT_EQ(m_Man.bones[46].parent, 8);
    EXPECT_EQ(m_Man.bones[55].parent, 4);
    EXPECT_EQ(m_Man.bones[56].parent, 4);
    // Mirrored pairs stand mirrored in the bind pose.
    for (size_t i = 0; i < m_Manifest.bones.size(); ++i) {
        const size_t j = size_t(m_Manifest.bones[i].mirror);
        ASSERT_LT(j, m_Man.bones.size());
        if (j == i) continue;
        EXPECT_FLOAT_EQ(m_Man.bones[i].at[0], -m_Man.bones[j].at[0]) << m_Man.bones[i].name;
        EXPECT_FLOAT_EQ(m_Man.bones[i].at[1], m_Man.bones[j].at[1]) << m_Man.bones[i].name;
        EXPECT_FLOAT_EQ(m_Man.bones[i].at[2], m_Man.bones[j].at[2]) << m_Man.bones[i].name;
    }
}

TEST_F(MannequinTest, TheLoadedModelStandsWithItsHips79AboveItsFeet) {
    s_model* model = LoadMannequin("MANA");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->numBones, MANIFEST_SKELETON_BONE_COUNT);
    // The player object reads the centre with y and z exchanged, scaled by 0.01: about the belly.
    EXPECT_NEAR(model->centerOffset.z * 0.01f, 0.84f, 0.01f);
    EXPECT_FLOAT_EQ(model->centerOffset.y, (model->minBounds.z + model->maxBounds.z) * 0.5f);
    s_hmodel* h = HModelLoad("MANA", 0);
    ASSERT_NE(h, nullptr);
    const s_Matrix4 place = At(0, 0, 0);
    HModelUpdateMatrix(h, &place);
    s_Vector3 hips, left, right, root;
    HModelGetBonePosition(h, 1, &hips);
    HModelGetBonePosition(h, 29, &left);
    HModelGetBonePosition(h, 33, &right);
    HModelGetBonePosition(h, 35, &root);
    EXPECT_FLOAT_EQ(hips.y, 79.0f);
    EXPECT_FLOAT_EQ(root.y, 0.0f);
    EXPECT_GT(left.x, 0.0f);  // the left side is +X
    EXPECT_LT(right.x, 0.0f);
    // The soles: the lowest skinned vertex of the bind pose lies on y = 0.
    float lowest = 1e9f;
    for (int32_t v = 0; v < model->numVertex; ++v) {
        s_Vector3 c, n;
        ModelGetTransformedVertexCoordNormal(model, h->hmatrix, v, &c, &n);
        lowest = std::min(lowest, c.y);
    }
    EXPECT_NEAR(lowest, 0.0f, 0.01f);
    HModelFree(h);
}

TEST_F(MannequinTest, EveryHitGroupHasSpheresAndCapsulesLinkTheirFarEnds) {
    ASSERT_NE(LoadMannequin("MANA"), nullptr);
    s_hmodel* h = HModelLoad("MANA", 0);
    ASSERT_NE(h, nullptr);
    ASSERT_NE(h->collisionInfo, nullptr);
    const s_collision_info& c = *h->collisionInfo;
    uint32_t groups = 0;
    int counter = 0;
    for (uint32_t i = 0; i < c.numSpheres; ++i) {
        const s_collision_sphere& s = c.sphereList[i];
        EXPECT_EQ(s.group & (s.group - 1), 0u) << "one group bit per sphere";
        groups |= s.group;
        if (s.group == HIT_GROUP_COUNTER) ++counter;
        if (s.link >= 0) {
            ASSERT_LT(uint32_t(s.link), c.numSpheres);
            const s_collision_sphere& end = c.sphereList[s.link];
            EXPECT_EQ(end.group, s.group);
            EXPECT_EQ(end.boneId, s.boneId);
            EXPECT_EQ(end.link, -1);
        }
    }
    for (const HitGroupRow& row : HitGroupRows()) EXPECT_TRUE(groups & row.bit) << row.name;
    // The counter capsule: exactly two spheres of its group, the first linked to the second.
    EXPECT_EQ(counter, 2);
    for (uint32_t i = 0; i < c.numSpheres; ++i)
        if (c.sphereList[i].group == HIT_GROUP_COUNTER) {
            EXPECT_EQ(c.sphereList[i].link, int8_t(i + 1));
            break;
        }
    // Link points at both hands.
    ASSERT_NE(h->linkInfo, nullptr);
    ASSERT_EQ(h->linkInfo->numLinkPoints, 2u);
    EXPECT_EQ(h->linkInfo->linkPointList[0].boneId, 10);
    EXPECT_EQ(h->linkInfo->linkPointList[1].boneId, 20);
    HModelFree(h);
}

TEST_F(MannequinTest, TheModelIsWhiteAndOnlyItsTexturesCostumeFollowsTheColour) {
    const PhmSpec a = MannequinModel(m_Man, "MANAA_T");
    // One white material whose one pass reads the texture; every corner inside it.
    ASSERT_EQ(a.materials.size(), 1u);
    const s_QOR_MATERIAL& m = a.materials[0];
    for (float c : {m.ambient.x, m.ambient.y, m.ambient.z, m.diffuse.x, m.diffuse.y, m.diffuse.z}) EXPECT_EQ(c, 1.0f);
    ASSERT_EQ(m.numTexturePasses, 1);
    EXPECT_STREQ(m.texturePassList[0].textureName, "MANAA_T");
    EXPECT_EQ(a.textures, std::vector<std::string>{"MANAA_T"});
    for (const PhmSkinnedVertex& v : a.skinned) {
        EXPECT_TRUE(v.u > 0.0f && v.u < 1.0f && v.v > 0.0f && v.v < 1.0f) << v.u << ", " << v.v;
    }
    // Two attires of one face: the texels that differ are the one costume's red and the other's blue.
    const std::vector<uint32_t> red = MannequinTexels(m_Man, 0, 0xC82828), blue = MannequinTexels(m_Man, 0, 0x2848C8);
    ASSERT_EQ(red.size(), size_t(m_Man.textureWidth) * m_Man.textureHeight);
    ASSERT_EQ(red.size(), blue.size());
    size_t differing = 0;
    for (size_t i = 0; i < red.size(); ++i) {
        if (red[i] == blue[i]) continue;
        ++differing;
        const uint32_t r = red[i] >> 8, b = blue[i] >> 8;
        EXPECT_GT(r >> 16, 2 * (r & 0xFF)) << i;
        EXPECT_GT(b & 0xFF, 2 * (b >> 16)) << i;
    }
    EXPECT_GT(differing, red.size() / 32);
    // No run of the skinning stream is longer than the skinning's output slots.
    for (const PhmCommand& cmd : a.skinCommands) {
        if (cmd.type == phm::VCMD_RUN) {
            EXPECT_LE(cmd.parm32, 256u);
        }
    }
    EXPECT_LE(a.bones.size(), 128u);
}

// Every attire of every wrestler of the sample roster: no texel near white (a channel below 230), so that
// no light can wash a costume out; the first two wrestlers' heads differ.
TEST_F(MannequinTest, NoSampleWrestlersTexelIsNearWhiteAndTheFirstTwoFacesDiffer) {
    const ContentPlan plan = ContentPlanFor(m_Manifest);
    ASSERT_GE(plan.wrestlers.size(), 2u);
    for (size_t i = 0; i < plan.wrestlers.size(); ++i) {
        const ContentWrestler& w = plan.wrestlers[i];
        for (uint32_t colour : w.colours) {
            const std::vector<uint32_t> texels = MannequinTexels(m_Man, i, colour);
            for (size_t t = 0; t < texels.size(); ++t) {
                const uint32_t c = texels[t];
                const uint32_t lowest = std::min({c >> 24, (c >> 16) & 0xFF, (c >> 8) & 0xFF});
                ASSERT_LT(lowest, 230u) << w.modelName << std::hex << " colour " << colour << " texel " << std::dec << t;
            }
        }
    }
    const std::vector<uint32_t> a = MannequinTexels(m_Man, 0, 0x808080), b = MannequinTexels(m_Man, 1, 0x808080);
    size_t headDiffers = 0;
    for (uint32_t y = 0; y < m_Man.textureHeight / 2; ++y)
        for (uint32_t x = 0; x < m_Man.textureWidth / 2; ++x)
            headDiffers += a[y * m_Man.textureWidth + x] != b[y * m_Man.textureWidth + x];
    EXPECT_GT(headDiffers, size_t(m_Man.textureWidth * m_Man.textureHeight / 16));
}

// The description with `from` replaced by `to` (once), written beside the test.
std::string Altered(const std::string& from, const std::string& to) {
    std::ifstream in(std::string(TORVANE_DATA_DIR) + "/mannequin.yaml");
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    const std::string path = testing::TempDir() + "/mannequin.yaml";
    std::ofstream(path) << s;
    return path;
}

TEST_F(MannequinTest, ABadDescriptionIsRefusedWithItsFileAndLine) {
    const struct {
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {"  hips: [0, 79, 0]\n", "", "no position for the bone \"hips\""},
        {"  jaw: [", "  jawbone: [", "\"jawbone\" is not a bone of the skeleton"},
        {"{bone: head, min", "{bone: skull, min", "no bone is named \"skull\""},
        {"{group: Head,", "{group: Noggin,", "\"Noggin\" is not a hit-volume group"},
        {"{group: Head, bone: head, at: [0, 11, 0], radius: 11}", "{group: Torso, bone: head, at: [0, 11, 0], radius: 11}",
         "no sphere for the group \"Head\""},
        {"{group: CounterVolume, bone: hips, at: [0, 50, -29], to: [0, 50, -179],",
         "{group: CounterVolume, bone: hips, at: [0, 50, -29],", "the counter volume is a capsule of two spheres"},
        {"{letter: B,", "{letter: D,", "costume letters run A, B, C"},
        {"colour: tape}", "colour: glove}", "colour \"glove\" is not costume, skin, trim, tape or head"},
        {"texture: {width: 64, height: 64}", "", "missing \"texture\""},
        {"texture: {width: 64, height: 64}", "texture: {width: 64, height: 48}",
         "the texture's height 48 is not a power of two"},
        {"texture: {width: 64,", "texture: {width: 8,", "the texture's width 8 is not a power of two from 16"},
        {"fringe: 0.22, length: 0.55", "fringe: 0.22, length: 0.1", "the hair's length lies from the fringe"},
    };
    for (const auto& c : cases) {
        const std::string path = Altered(c.from, c.to);
        MannequinDesc d;
        std::string error;
        EXPECT_FALSE(MannequinLoad(path, m_Manifest, &d, &error)) << c.message;
        EXPECT_NE(error.find(path + ":"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The line named is the line of the offending entry or its list.
        const size_t colon = error.find(':', path.size() + 1);
        EXPECT_GT(std::stoi(error.substr(path.size() + 1, colon - path.size() - 1)), 1) << error;
    }
}

TEST_F(MannequinTest, APlanNamingWhatTheGeneratorCannotMakeIsRefused) {
    const ContentPlan good = ContentPlanFor(m_Manifest);
    const struct {
        const char* what;
        std::function<void(ContentPlan&)> change;
        const char* message;
    } cases[] = {
        {"a kind of motion the generator lacks", [](ContentPlan& p) { p.animations[0].motion.kind = "moonwalk"; },
         "is listed but not made: no motion of the kind \"moonwalk\""},
        {"a symbol twice", [](ContentPlan& p) { p.animations[1].symbol = p.animations[0].symbol; }, "is used twice"},
        {"a bank not listed", [](ContentPlan& p) { p.animations[0].bank = 7; }, "in bank 7, which is not listed"},
        {"an animation out of its place", [](ContentPlan& p) { std::swap(p.animations[0], p.animations[1]); },
         "in its bank, not at its index"},
        {"an archive name of 33 characters", [](ContentPlan& p) { p.wrestlers[0].wadName = std::string(22, 'W'); },
         "must have 1 to 31 characters"},
        {"more costumes than the mannequin has", [](ContentPlan& p) { p.wrestlers[0].modelCount = 4; }, "has 4 costumes"},
    };
    std::vector<ContentFile> files;
    std::string error;
    ASSERT_TRUE(ContentBuild(TORVANE_DATA_DIR, m_Manifest, good, &files, &error)) << error;
    for (const auto& c : cases) {
        ContentPlan plan = good;
        c.change(plan);
        files.clear();
        EXPECT_FALSE(ContentBuild(TORVANE_DATA_DIR, m_Manifest, plan, &files, &error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
