// The model and model-group writers round-trip through the game's loaders; wadpack --verify and the
// sample disc's archives pass the game's checks.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Collision.h"
#include "engine/Data.h"
#include "engine/HAnim.h"
#include "engine/Model.h"
#include "engine/ModelGroup.h"
#include "engine/QorMaterial.h"
#include "engine/Texture.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/engine/model/ModelFixture.h"
#include "platform/os/ByteOrder.h"
#include "tools/lib/PhmVerify.h"
#include "tools/lib/WadBuilder.h"

namespace {

namespace fs = std::filesystem;

// A skinned model with something in each block the tests read back, at values that a zeroed or
// shifted block would not give by chance. The loader test and the archive check both use it, so a
// change here must keep it a model that the verifier accepts.
PhmSpec EveryBlock() {
    PhmSpec s = SkinnedBar();
    s.radius = 3.5f;
    s.center = {0, 1, 0, 1};
    s.min = {-1, 0, -1, 0};
    s.max = {1, 2, 1, 0};
    s.bones[1].flags = 0x0123;
    s.bones[0].mesh = 0;
    s.textures = {"TEXONE", "TEXTWO"};
    s.anims = {"ANIMONE"};
    // The first sphere has a link of -1 and the second a link of 0, so the pair tells a signed
    // link from one that was lost or left at zero.
    s.spheres = {{{0.5f, 1.5f, -0.5f, 0}, 7, 1, -1, 0x40000000u, 0.75f}, {{0, 0, 0, 0}, 0, 0, 0, 1, 0.0f}};
    s.linkPoints = {{{1, 2, 3, 0}, 0, 1, -1, 0x8, 0.0f}};
    // The four bytes of 0x11223344 all differ, so a wrong byte order shows when the word is read
    // back at offset 12.
    s.collisionVertices = {{0, 0, 0, 0x11223344}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}};
    s.normals = {{0, 0, 1, 0}};
    // The indices run downwards so that the first one read is 3; a block left at zero would pass
    // if they began with 0.
    s.indices = {3, 2, 1, 0};
    s.veils = {{{0.5f, 0.5f, 0, 1}, 0, {0, 1, 2, 3}, phm::VEIL_DISABLED}};
    std::array<uint8_t, 32> face{};
    // Only one byte in the middle of the record is set, which shows that the record is copied byte
    // for byte to the same place.
    face[17] = 0x40;
    s.collisionFaces = {face};
    s_PHYSICS_PRIM prim{};
    prim.offset = {9.0f, 0, 0, 0};
    prim.boneId = 1;
    s.physicsPrims = {prim};
    std::array<uint8_t, 28> set{};
    set[0] = 'S';
    s.selectionSets = {set};
    s.selectionSetVertices = {std::array<uint8_t, 48>{}};
    s.referencedBones = {0, 1};
    s_QOR_MATERIAL m = FixtureMaterial(MF_Has_Opaque);
    m.shininess = 8.0f;
    m.mode = MATERIAL_MODE_DEFAULT;
    m.numTexturePasses = 1;
    // Just the six letters are copied, without an ending null, and the test reads the name back
    // with a length of six as well.
    std::memcpy(m.texturePassList[0].textureName, "TEXONE", 6);
    s.materials = {m};
    // Five bytes is no round size: the loaded size has to be the 5 given here and not one padded
    // for alignment.
    s.meshes[0].displayList = {1, 2, 3, 4, 5};
    return s;
}

class PhmWriterTest : public DrawEngineTest {};

TEST_F(PhmWriterTest, EveryBlockComesBackThroughTheModelLoader) {
    const PhmSpec desc = EveryBlock();
    // What comes back is compared with the spec and with the literals of EveryBlock, so a value
    // changed there has to be changed here too.
    s_model* m = LoadPhm("ROUND", desc);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->flags, desc.flags);
    EXPECT_EQ(m->radius, 3.5f);
    EXPECT_EQ(m->centerOffset.y, 1.0f);
    EXPECT_EQ(m->maxBounds.y, 2.0f);
    ASSERT_EQ(m->numBones, 2);
    EXPECT_EQ(m->boneList[1].flags, 0x0123);
    EXPECT_EQ(m->boneList[1].model2BoneMatrix.element[7], -1.0f);
    EXPECT_EQ(m->boneList[0].meshId, 0);
    EXPECT_EQ(m->boneList[0].childId, 1);
    ASSERT_EQ(m->numMeshes, 1);
    EXPECT_EQ(m->meshList[0].numPolygons, 4);
    EXPECT_EQ(m->meshList[0].staticDisplayListSize, 5);
    EXPECT_EQ(m->meshList[0].staticDisplayList[4], 5);
    // The mesh's list has two commands ahead of the strip and the end marker right behind it. A
    // command of the wrong size would move both out of place.
    const s_model_command strip = ModelCommandAt(m->meshList[0].commands, 2);
    EXPECT_EQ(strip.type, phm::MCMD_STRIP);
    EXPECT_EQ(strip.parm16, 4);
    EXPECT_EQ(ModelCommandAt(m->meshList[0].commands, 3).type, phm::MCMD_END);
    EXPECT_EQ(ModelCommandAt(m->vertexCommands, 5).parm32, 2u);
    for (int32_t i = 0; i < 6; ++i) {
        s_Vector3 c;
        ModelGetVertexCoord(m, i, &c);
        // Compared without a tolerance, so the source coordinates must be ones that the stored
        // vertex format holds exactly.
        EXPECT_EQ(c.x, desc.skinned[size_t(i)].coord[0]);
        EXPECT_EQ(c.y, desc.skinned[size_t(i)].coord[1]);
    }
    // Each vertex has four bone bytes, so this is the first slot of vertex 1.
    EXPECT_EQ(m->weightBones[1 * 4 + 0], 0);
    EXPECT_EQ(m->numTextureDefs, 2);
    EXPECT_EQ(std::string(m->textureDefs[1].name, 6), "TEXTWO");
    EXPECT_EQ(std::string(m->animDefs[0].name, 7), "ANIMONE");
    ASSERT_EQ(m->numQorMaterials, 1);
    EXPECT_EQ(m->qorMaterialList[0].shininess, 8.0f);
    EXPECT_EQ(std::string(m->qorMaterialList[0].texturePassList[0].textureName, 6), "TEXONE");
    EXPECT_EQ(m->numVeils, 1);
    // The loader leaves the veils, collision vertices, indices and physics primitives as
    // big-endian bytes, so they are read through the BeRead functions. The typed fields above are
    // already in the host's order.
    EXPECT_EQ(BeRead32(m->veilList + phm::V_FLAGS), phm::VEIL_DISABLED);
    EXPECT_EQ(BeRead32(m->collisionVertexList + 12), 0x11223344u);
    EXPECT_EQ(m->numNormals, 1);
    EXPECT_EQ(BeRead16(m->indexList), 3);
    EXPECT_EQ(m->numCollisionFaces, 1);
    EXPECT_EQ(m->collisionFaceList[17], 0x40);
    EXPECT_EQ(m->numPhysicsPrim, 1);
    EXPECT_EQ(BeReadF32(m->physicsPrimList), 9.0f);
    EXPECT_EQ(m->numSelectionSets, 1);
    EXPECT_EQ(m->selectionSetList[0], 'S');
    EXPECT_EQ(m->numReferencedBones, 2);
    // Spheres and link points are loaded from the model into structures of their own, which the
    // test frees separately and before the model.
    s_collision_info* spheres = CollisionLoad(m);
    ASSERT_EQ(spheres->numSpheres, 2u);
    EXPECT_EQ(spheres->sphereList[0].relative.x, 0.5f);
    EXPECT_EQ(spheres->sphereList[0].boneId, 1);
    EXPECT_EQ(spheres->sphereList[0].group, 0x40000000u);
    EXPECT_EQ(spheres->sphereList[0].radius, 0.75f);
    EXPECT_EQ(spheres->sphereList[1].link, 0);
    s_link_point_info* links = LinkPointsLoad(m);
    EXPECT_EQ(links->linkPointList[0].relative.z, 3.0f);
    EXPECT_EQ(links->linkPointList[0].group, 0x8u);
    CollisionFree(spheres);
    LinkPointsFree(links);
    ModelFree(m);
}

TEST_F(PhmWriterTest, RigidVerticesComeBackQuantisedOrAsFloats) {
    // With 0 fraction bits the vertices are stored as floats, with 10 as 16-bit fixed point. The
    // second vertex is the one changed, so the read also depends on the right vertex size for each
    // format.
    for (uint32_t bits : {0u, 10u}) {
        PhmSpec s = PhmUnitSphere(2, 3);
        s.fractionBits = bits;
        s.rigid[1].coord = {0.5f, -0.25f, 0.125f};
        s.rigid[1].color = 0xA0B0C0D0;
        s_model* m = LoadPhm("RIGID", s);
        ASSERT_NE(m, nullptr) << bits;
        // The fraction bits sit in the top byte of the register value: 10 gives 0x0A000000.
        EXPECT_EQ(m->vertNormGQR, bits << 24);
        const uint8_t* v = m->vertexListUnion + (bits ? phm::GQR_VERTEX_SIZE : phm::FLOAT_VERTEX_SIZE);
        if (bits) {
            // With 10 fraction bits 1.0 is 1024, so 0.5 is stored as 512.
            EXPECT_EQ(BeReadS16(v + phm::GV_COORD), 512);
            EXPECT_EQ(BeRead32(v + phm::GV_COLOR), 0xA0B0C0D0u);
        } else {
            s_Vector3 c;
            ModelGetVertexCoord(m, 1, &c);
            EXPECT_EQ(c.y, -0.25f);
            EXPECT_EQ(BeRead32(v + phm::FV_COLOR), 0xA0B0C0D0u);
        }
        ModelFree(m);
    }
}

TEST_F(PhmWriterTest, AGroupComesBackThroughTheGroupLoader) {
    // The group loader looks up its models by name, so LOW has to be loaded before the group that
    // refers to it.
    ASSERT_NE(LoadPhm("LOW", PhmUnitSphere(2, 3)), nullptr);
    GrpSpec desc;
    desc.name = "TRUSS";
    desc.groupId = 40;
    desc.type = GROUP_TYPE_WORLD;
    // The last value is the archive index. LOW has -1 and gets its model pointer at load; HIGH has
    // 2, is not loaded by this test, and its pointer stays null.
    desc.defs = {{"LOW", 0, MODEL_TYPE_NORMAL, MODEL_SUB_TYPE_SHADOW, 1, 50.0f, 99.0f, 0x10, -1},
                 {"HIGH", 3, MODEL_TYPE_DAMAGE2, 0, 0, 0.0f, 50.0f, 0, 2}};
    const std::vector<uint8_t> bytes = GrpBytes(desc);
    s_model_group* g = ModelGroupLoad("TRUSS", ChunkBlock(bytes), uint32_t(bytes.size()));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->numModels, 2);
    EXPECT_EQ(g->groupId, 40);
    EXPECT_EQ(g->type, uint32_t(GROUP_TYPE_WORLD));
    EXPECT_STREQ(g->name, "TRUSS");
    EXPECT_STREQ(g->models[0].name, "LOW");
    EXPECT_EQ(g->models[0].subType, uint32_t(MODEL_SUB_TYPE_SHADOW));
    EXPECT_EQ(g->models[0].lodMinDist, 50.0f);
    EXPECT_EQ(g->models[0].lodMaxDist, 99.0f);
    EXPECT_EQ(g->models[0].flags, 0x10u);
    EXPECT_NE(g->models[0].model, nullptr);  // preloaded from the same archive
    EXPECT_EQ(g->models[1].modelId, 3);
    EXPECT_EQ(g->models[1].type, uint32_t(MODEL_TYPE_DAMAGE2));
    EXPECT_EQ(g->models[1].wadIndex, 2);
    EXPECT_EQ(g->models[1].model, nullptr);  // on demand
    ModelGroupFree(g);
}

// Runs a command with its output thrown away and returns its exit code. The result of system() is
// a wait status, not the code itself: an exit code of 1 usually arrives as 256. A command ended by
// a signal, or a shell that could not be started, gives -1.
int RunTool(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PhmVerifyTest, WadpackVerifyPassesGoodModelsAndStopsAtADamagedOne) {
    // A char array and not a pointer to a literal, because mkdtemp writes the real name over the
    // X's.
    char pattern[] = "/tmp/torvane-phm-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // on disk before the tool reads it.
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return (dir / name).string();
    };
    const std::string good = write("good.phm", PhmBytes(EveryBlock()));
    std::vector<uint8_t> broken = PhmBytes(EveryBlock());
    // The header now claims 900 bones while the file has the records of two, so the bone list
    // would run past its data.
    BeWrite32(&broken[phm::H_NUM_BONES], 900);
    const std::string bad = write("bad.phm", broken);
    const std::string grp = write("g.grp", GrpBytes({"G", 1, 0, {{"M"}}}));
    const std::string out = (dir / "OUT.WAD").string();
    EXPECT_EQ(RunTool(std::string(WADPACK_BIN) + " --verify " + out + " M:PHM:" + good + " G:GRP:" + grp + "::packed"), 0);
    EXPECT_EQ(RunTool(std::string(WADPACK_BIN) + " " + out + " M:PHM:" + bad), 0);  // written as asked
    // The same command as the one above but for --verify, so the refusal comes from the check and
    // not from the arguments or the file.
    EXPECT_NE(RunTool(std::string(WADPACK_BIN) + " --verify " + out + " M:PHM:" + bad), 0);
    fs::remove_all(dir);
}

TEST(PhmVerifyTest, TheSampleDiscsDebugArchiveHoldsAGoodSphere) {
    std::ifstream in(fs::path(TORVANE_DEFAULT_DISC) / "DEBUG.WAD", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    uint32_t checked = 0;
    EXPECT_TRUE(PhmVerifyArchive(bytes, &error, &checked)) << error;
    // The count matters as much as the result: an archive in which no model was found would
    // otherwise pass unnoticed.
    EXPECT_EQ(checked, 1u);
    // Half of the archive must be refused, which shows that the check compares the directory with
    // the bytes really there.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(bytes.size() / 2));
    EXPECT_FALSE(PhmVerifyArchive(cut, &error));
}

}  // namespace
