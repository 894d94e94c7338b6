/*
 * Exports small weighted models and reads the bone and collision sphere records back from the
 * image through the model file's field offsets. Most tests go through ExportPof, which runs the
 * whole exporter; the sphere group test sets up a ModelExport by hand and calls the one step it
 * needs. The header gives the count and the offset of each list, and a record is found by its
 * index times the record size.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/ModelCheck.h"
#include "tests/game/CAP/ExportFixture.h"

using namespace phm;

namespace {

// Element 4r + c of a stored bone matrix (engine layout: the transpose of the intermediate one).
float StoredMatrix(const ChunkView& c, uint32_t record, uint32_t field, int r, int col) {
    // Elements are four bytes each in rows of four, so row 0, column 3 is 12 bytes into the
    // matrix.
    return c.F32(record + field + uint32_t(4 * (4 * r + col)));
}

// An extrude id of -1 means no link to another sphere. The centre has three different components,
// so that a swapped axis would show.
_POF_BONE_COLLISION Sphere(const char* name, int32_t bone, uint32_t flags = 0, int32_t extrude = -1) {
    _POF_BONE_COLLISION s{};
    snprintf(s.Name, sizeof(s.Name), "%s", name);
    s.BoneId = bone;
    s.Flags = flags;
    s.ExtrudeId = extrude;
    s.Radius = 0.25f;
    s.CenterOffset = {1.0f, 2.0f, 3.0f};
    return s;
}

}  // namespace

TEST(ModelExportBones, BonesKeepTheirOrderLinksAndTheInverseOfTheirModelMatrix) {
    PofModel p = SmallSkinnedModel();
    _POF_MATRIX scaled = PofTranslation(2.0f, 0.0f, 0.0f);
    scaled.m[0][0] = 2.0f;
    p.bones[0].Matrix = scaled;  // the root: its model matrix is its local one
    p.AddBone("LEAF", 1, PofTranslation(0.0f, 0.0f, 4.0f));
    // The leaf hangs below CHILD, making a chain of three without siblings. CHILD alone gets a
    // mesh, so a mesh id written to the wrong bone is noticed.
    p.bones[1].MeshId = 0;
    p.Link();
    const ExportResult r = ExportPof(p);
    ASSERT_EQ(r.result, EXPORT_DONE);
    const ChunkView c = r.View();
    ASSERT_EQ(c.S32(H_NUM_BONES), 3);
    const uint32_t list = c.U32(H_BONE_LIST);
    EXPECT_EQ(list % 16, 0u);
    struct Expect {
        int16_t parent, sibling, child, mesh;
    };
    // In the order parent, sibling, child, mesh, with -1 for none: the root's child is bone 1,
    // whose child is bone 2.
    const Expect links[] = {{-1, -1, 1, -1}, {0, -1, 2, 0}, {1, -1, -1, -1}};
    for (int b = 0; b < 3; ++b) {
        const uint32_t rec = list + uint32_t(b) * BONE_DEF_SIZE;
        EXPECT_EQ(c.S16(rec + B_FLAGS), 0);
        EXPECT_EQ(c.S16(rec + B_PARENT_ID), links[b].parent) << b;
        EXPECT_EQ(c.S16(rec + B_SIBLING_ID), links[b].sibling) << b;
        EXPECT_EQ(c.S16(rec + B_CHILD_ID), links[b].child) << b;
        EXPECT_EQ(c.S16(rec + B_MESH_ID), links[b].mesh) << b;
        EXPECT_EQ(c.S16(rec + B_BONE_ID), b);
        EXPECT_EQ(c.U32(rec + 140), 0u);
    }
    // Root: local (scale 2 on x, moved 2 on x), stored with the translation in column 3.
    EXPECT_EQ(StoredMatrix(c, list, B_LOCAL_MATRIX, 0, 0), 2.0f);
    EXPECT_EQ(StoredMatrix(c, list, B_LOCAL_MATRIX, 0, 3), 2.0f);
    // The root maps x to 2x + 2, so its inverse maps x to 0.5x - 1: the scale becomes 0.5 and the
    // translation -1, not -2.
    EXPECT_EQ(StoredMatrix(c, list, B_MODEL2BONE_MATRIX, 0, 0), 0.5f);
    EXPECT_EQ(StoredMatrix(c, list, B_MODEL2BONE_MATRIX, 0, 3), -1.0f);
    // The leaf sits at (2, 1, 4) scaled by 2 along x from its parents: its inverse moves it back.
    const uint32_t leaf = list + 2 * BONE_DEF_SIZE;
    // The local matrix holds the leaf's own offset of 4, while the inverse undoes the whole chain:
    // -1 on x from the root, -1 on y from CHILD and -4 on z from the leaf.
    EXPECT_EQ(StoredMatrix(c, leaf, B_LOCAL_MATRIX, 2, 3), 4.0f);
    EXPECT_EQ(StoredMatrix(c, leaf, B_MODEL2BONE_MATRIX, 0, 3), -1.0f);
    EXPECT_EQ(StoredMatrix(c, leaf, B_MODEL2BONE_MATRIX, 1, 3), -1.0f);
    EXPECT_EQ(StoredMatrix(c, leaf, B_MODEL2BONE_MATRIX, 2, 3), -4.0f);
}

TEST(ModelExportBones, ASingularBoneStoresTheIdentityAsItsInverse) {
    PofModel p = SmallSkinnedModel();
    // A zero on the y diagonal flattens the bone and makes its determinant zero, so no inverse
    // exists. The root stays invertible, and the record read below is the second one.
    p.bones[1].Matrix.m[1][1] = 0.0f;
    p.Link();
    const ExportResult r = ExportPof(p);
    ASSERT_EQ(r.result, EXPORT_DONE);
    const ChunkView c = r.View();
    const uint32_t rec = c.U32(H_BONE_LIST) + BONE_DEF_SIZE;
    // Elements 0, 5, 10 and 15 are the diagonal, which are the multiples of 5 below 16.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(StoredMatrix(c, rec, B_MODEL2BONE_MATRIX, i / 4, i % 4), i % 5 == 0 ? 1.0f : 0.0f) << i;
}

TEST(ModelExportBones, DroppedSpheresLeaveTheImageAndLinksFollowTheKeptOnes) {
    struct Case {
        int32_t extrudeOfLast;
        int8_t linkWritten;
    };
    // Link ids count the source spheres, the dropped one included. Sphere 0 is kept and stays 0,
    // sphere 1 is dropped and sphere 7 does not exist, so both of those become -1.
    for (const Case& k : {Case{0, 0}, Case{1, -1}, Case{7, -1}}) {
        // The model is built afresh for each case because the export changes the spheres' links in
        // the source model.
        PofModel p = SmallSkinnedModel();
        p.spheres = {Sphere("", 1), Sphere("", 0, POF_COLLISION_DROPPED), Sphere("12", 1, 0, k.extrudeOfLast)};
        p.Link();
        const ExportResult r = ExportPof(p);
        ASSERT_EQ(r.result, EXPORT_DONE);
        const ChunkView c = r.View();
        // Source sphere 2 moves up to place 1 in the image once sphere 1 is dropped, hence the
        // single SPHERE_SIZE step below.
        ASSERT_EQ(c.S32(H_NUM_COLLISION_SPHERES), 2);
        const uint32_t list = c.U32(H_COLLISION_SPHERE_LIST);
        EXPECT_EQ(list % 16, 0u);
        EXPECT_EQ(c.F32(list + S_OFFSET + 8), 3.0f);
        // The offset is stored as four floats, the fourth being zero.
        EXPECT_EQ(c.F32(list + S_OFFSET + 12), 0.0f);
        EXPECT_EQ(c.U8(list + S_BONE_ID), 1);
        EXPECT_EQ(int8_t(c.U8(list + S_LINK)), -1);
        EXPECT_EQ(int8_t(c.U8(list + SPHERE_SIZE + S_LINK)), k.linkWritten) << k.extrudeOfLast;
        EXPECT_EQ(c.U32(list + SPHERE_SIZE + S_GROUP), 12u);
        EXPECT_EQ(c.F32(list + SPHERE_SIZE + S_RADIUS), 0.25f);
        EXPECT_EQ(p.spheres[2].ExtrudeId, int32_t(k.linkWritten));  // rewritten in place
        const char* why = nullptr;
        EXPECT_TRUE(PhmCheck(c, &why)) << why;
    }
}

TEST(ModelExportBones, SphereGroupsComeFromTheNameOrTheBonesBit) {
    struct Case {
        const char* name;
        int32_t bone;
        uint32_t group;
    };
    // A number in the name wins over the bone: "12" on bone 0 gives 12, not 1. An empty name gives
    // 1 shifted by the bone id, so bone 3 gives 8, and a bone outside 0 to 31 gives 0. The value
    // 2147483648 fits no signed 32-bit integer and must be read as unsigned.
    const Case cases[] = {{"", 3, 8u}, {"12", 0, 12u}, {"2147483648", 0, 0x80000000u},
                          {"", 31, 0x80000000u}, {"", 40, 0u}, {"", -1, 0u}};
    PofModel p = SmallSkinnedModel();
    for (const Case& c : cases) p.spheres.push_back(Sphere(c.name, c.bone));
    p.Link();
    ModelExport ex("src", &p.model, &p.header, nullptr);
    s_model_export_args args = BuilderArgs();
    // The arguments, the configuration and the bone remap have to be in place before a sphere is
    // written by itself.
    ex.m_Args = &args;
    ex.SetConfig();
    ex.CreateBoneRemap();
    std::vector<uint8_t> buffer(1024);
    ex.m_FileOut = new QorOutput(buffer.data(), OUTPUT_TYPE_BIN, uint32_t(buffer.size()));
    ex.m_FileOut->SetTarget(TARGET_NGC);
    // Nothing is written ahead of the spheres, so sphere i starts at i * SPHERE_SIZE in the
    // buffer.
    for (size_t i = 0; i < std::size(cases); ++i) ex.OutputCollisionSphere(&p.spheres[i], int32_t(i));
    delete ex.m_FileOut;
    // Cleared so that ex does not hold a deleted stream when it is destroyed at the end of the
    // test.
    ex.m_FileOut = nullptr;
    const ChunkView v(buffer.data(), uint32_t(buffer.size()));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(v.U32(uint32_t(i) * SPHERE_SIZE + S_GROUP), cases[i].group) << cases[i].name << " " << cases[i].bone;
}

TEST(ModelExportBones, AModelWithoutSpheresWritesNoSphereSection) {
    PofModel p = SmallSkinnedModel();
    const ExportResult r = ExportPof(p);
    ASSERT_EQ(r.result, EXPORT_DONE);
    EXPECT_EQ(r.View().S32(H_NUM_COLLISION_SPHERES), 0);
    EXPECT_EQ(r.View().U32(H_COLLISION_SPHERE_LIST), 0u);
    // Bones, then straight away the 16 zero bytes of the veil oct-tree and the vertex commands.
    const uint32_t bonesEnd = r.View().U32(H_BONE_LIST) + 2 * BONE_DEF_SIZE;
    EXPECT_EQ(r.View().U32(H_VERTEX_COMMANDS), bonesEnd + 16);
}

TEST(ModelExportBonesDeathTest, MoreThanAHundredKeptSpheresStop) {
    PofModel p = SmallSkinnedModel();
    // None carries the dropped flag, so 101 spheres are kept, one over the limit.
    for (int i = 0; i < 101; ++i) p.spheres.push_back(Sphere("", 0));
    p.Link();
    EXPECT_DEATH(ExportPof(p), "more than 100 collision spheres");
}
