/*
 * Takes the mannequin model through PofFromPhm and the costume exporter, and compares what comes
 * out with the spec it was made from. The first test looks at the converted records alone. The
 * others call Export() first, which fills the spec, the tools' loaded model, the converted model
 * and the image in that order. Two of them read the image field by field through a ChunkView, and
 * the last one hands it to the engine's loader.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/ModelCheck.h"
#include "engine/QorMaterial.h"
#include "game/CAP/ModelExport.h"
#include "tests/game/CAP/ExportFixture.h"
#include "tests/tools/ContentFixture.h"
#include "tools/lib/PofFromPhm.h"

using namespace phm;

namespace {

class PofFromPhmTest : public ContentTest {
protected:
    // Costume A through the exporter, with the tools' loaded model handing over the engine materials.
    void Export() {
        m_Spec = MannequinModel(m_Man, MannequinTextureName("MANA"));
        m_Tools = LoadMannequin("MANA");
        ASSERT_NE(m_Tools, nullptr);
        m_Pof = PofFromPhm(m_Spec);
        // The buffer starts at the exporter's full capacity. size goes in as that capacity and
        // comes back as the number of bytes written, to which the image is then cut.
        m_Image.assign(EXPORT_BUFFER_CAPACITY, 0);
        int32_t size = int32_t(m_Image.size());
        s_model_export_args args = BuilderArgs();
        // The exporter gets pointers into m_Pof, so that member must stay in place until the
        // export is done. The tests still read its faces afterwards.
        ModelExport* ex = new ModelExport("MANA", &m_Pof.model, &m_Pof.header, m_Tools);
        ASSERT_EQ(ex->Export("CAPModel0", &args, OUTPUT_TYPE_BIN, m_Image.data(), &size), EXPORT_DONE);
        delete ex;
        m_Image.resize(size_t(size));
    }
    // A view without a copy: it has to be taken after Export() and is stale once m_Image is
    // resized. List offsets in the header count from the start of the image.
    ChunkView Image() const { return ChunkView(m_Image.data(), uint32_t(m_Image.size())); }

    PhmSpec m_Spec;
    s_model* m_Tools = nullptr;
    PofModel m_Pof;
    std::vector<uint8_t> m_Image;
};

}  // namespace

TEST_F(PofFromPhmTest, TheMannequinsRecordsFollowTheToolsModel) {
    const PhmSpec source = MannequinModel(m_Man, MannequinTextureName("MANA"));
    const PofModel p = PofFromPhm(source);
    ASSERT_EQ(p.bones.size(), source.bones.size());
    for (size_t b = 0; b < source.bones.size(); ++b) {
        EXPECT_EQ(p.bones[b].ParentId, source.bones[b].parent);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(p.bones[b].Matrix.m[r][c], source.bones[b].local[size_t(4 * c + r)]);
    }
    ASSERT_EQ(p.meshes.size(), 1u);
    EXPECT_EQ(int32_t(p.meshes[0].faces.size()), source.meshes[0].numPolygons);
    for (const _POF_FACE& f : p.meshes[0].faces) {
        EXPECT_EQ(f.Flags, POF_FACE_TRIANGLE);
        EXPECT_GE(f.MaterialId, 0);
        // A vertex has a single bone at full weight, so the mannequin's parts follow their bones
        // rigidly.
        const _POF_VERTEX2& v = p.meshes[0].verts[size_t(f.VertIndices[0])];
        EXPECT_EQ(v.NumWeights, 1u);
        EXPECT_EQ(v.Weights[0].Weight, 1.0f);
    }
    ASSERT_EQ(p.spheres.size(), source.spheres.size());
    // The converted record carries a sphere's group as decimal text in its name, so the name has
    // to parse back to the same number.
    for (size_t s = 0; s < source.spheres.size(); ++s) EXPECT_EQ(strtoul(p.spheres[s].Name, nullptr, 10), source.spheres[s].group);
    EXPECT_EQ(p.header.NumQorMaterials, int32_t(source.materials.size()));
}

TEST_F(PofFromPhmTest, TheExportedMannequinKeepsTheToolsBonesSpheresMaterialsAndBounds) {
    Export();
    const ChunkView c = Image();
    const char* why = nullptr;
    // This comes first because the checks below follow offsets and counts taken from the image
    // itself.
    ASSERT_TRUE(PhmCheck(c, &why)) << why;

    EXPECT_EQ(c.F32(H_RADIUS), m_Spec.radius);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(c.F32(H_CENTER_OFFSET + 4 * i), m_Spec.center[i]);
        EXPECT_EQ(c.F32(H_MIN_BOUNDS + 4 * i), m_Spec.min[i]);
        EXPECT_EQ(c.F32(H_MAX_BOUNDS + 4 * i), m_Spec.max[i]);
    }
    EXPECT_EQ(c.S32(H_ROOT_BONE_ID), m_Spec.rootBone);

    ASSERT_EQ(c.S32(H_NUM_BONES), int32_t(m_Spec.bones.size()));
    for (size_t b = 0; b < m_Spec.bones.size(); ++b) {
        const uint32_t rec = c.U32(H_BONE_LIST) + uint32_t(b) * BONE_DEF_SIZE;
        const PhmBone& t = m_Spec.bones[b];
        for (uint32_t e = 0; e < 16; ++e) {
            EXPECT_EQ(c.F32(rec + B_LOCAL_MATRIX + 4 * e), t.local[e]) << b << " " << e;
            // The local matrix must match exactly, while the model-to-bone matrix is allowed a
            // small rounding difference.
            EXPECT_NEAR(c.F32(rec + B_MODEL2BONE_MATRIX + 4 * e), t.model2Bone[e], 1e-4f) << b << " " << e;
        }
        EXPECT_EQ(c.S16(rec + B_PARENT_ID), t.parent);
        EXPECT_EQ(c.S16(rec + B_SIBLING_ID), t.sibling);
        EXPECT_EQ(c.S16(rec + B_CHILD_ID), t.child);
        EXPECT_EQ(c.S16(rec + B_MESH_ID), t.mesh);
        EXPECT_EQ(c.S16(rec + B_BONE_ID), t.boneId);
    }

    ASSERT_EQ(c.S32(H_NUM_COLLISION_SPHERES), int32_t(m_Spec.spheres.size()));
    for (size_t s = 0; s < m_Spec.spheres.size(); ++s) {
        const uint32_t rec = c.U32(H_COLLISION_SPHERE_LIST) + uint32_t(s) * SPHERE_SIZE;
        const PhmSphere& t = m_Spec.spheres[s];
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(c.F32(rec + S_OFFSET + 4 * i), t.offset[i]);
        EXPECT_EQ(c.U8(rec + S_BONE_ID), t.boneId);
        // The link is a signed byte read as an unsigned one, so the cast turns 0xFF back into -1.
        EXPECT_EQ(int8_t(c.U8(rec + S_LINK)), t.link);
        EXPECT_EQ(c.U32(rec + S_GROUP), t.group);
        EXPECT_EQ(c.F32(rec + S_RADIUS), t.radius);
    }

    // Materials: the stored records but for the setup function, which the loader sets from the mode.
    ASSERT_EQ(c.S32(H_NUM_QOR_MATERIALS), int32_t(m_Spec.materials.size()));
    for (size_t m = 0; m < m_Spec.materials.size(); ++m) {
        std::array<uint8_t, 400> stored = PhmStoredMaterial(m_Spec.materials[m]);
        // Bytes 148 to 151 are the setup function's place. They are cleared in the expected
        // record, so the image has to hold zero there and match in the other 396 bytes.
        memset(&stored[148], 0, 4);
        EXPECT_EQ(memcmp(&m_Image[c.U32(H_QOR_MATERIAL_LIST) + 400 * m], stored.data(), 400), 0) << m;
    }
}

TEST_F(PofFromPhmTest, ExportedVerticesLieWithinOneStepOfTheSource) {
    Export();
    const ChunkView c = Image();
    // The top byte holds the number of fraction bits of the 16-bit coordinates. Six bits reach up
    // to 512, which holds an extent between 256 and 512; seven would reach only 256. One step is
    // then 1/64.
    const uint32_t n = c.U32(H_VERT_NORM_GQR) >> 24;
    EXPECT_EQ(n, 6u);  // the mannequin's extent, doubled, lies between 256 and 512
    const float step = 1.0f / float(1u << n);
    const uint32_t verts = c.U32(H_VERTEX_LIST_UNION), weights = c.U32(H_VERTEX_WEIGHT_LIST), ids = c.U32(H_WEIGHT_BONES);
    const int32_t numVertex = c.S32(H_NUM_VERTEX);
    const PofMeshData& mesh = m_Pof.meshes[0];
    for (const _POF_FACE& f : mesh.faces)
        for (int k = 0; k < 3; ++k) {
            // A face has two sets of indices: Vertices points into the image's vertex list and
            // VertIndices into the source mesh. The range is checked before the first is used as
            // an offset.
            ASSERT_GE(f.Vertices[k], 0);
            ASSERT_LT(f.Vertices[k], numVertex);
            const uint32_t at = verts + uint32_t(f.Vertices[k]) * SKINNED_VERTEX_SIZE;
            const _POF_VERTEX2& src = mesh.verts[size_t(f.VertIndices[k])];
            const float coord[3] = {src.Coord.x, src.Coord.y, src.Coord.z};
            for (uint32_t i = 0; i < 3; ++i) {
                const float got = float(c.S16(at + SV_COORD + 2 * i)) * step;
                // The allowance grows with the coordinate: 1/64 at 0, and 3/64 at 2.
                EXPECT_LE(std::fabs(got - coord[i]), std::fabs(coord[i]) * step + step) << got << " " << coord[i];
            }
            const uint32_t w = weights + uint32_t(f.Vertices[k]) * WEIGHT_SIZE;
            // 32767 is the largest 16-bit weight and stands for the source's 1.0.
            EXPECT_EQ(c.S16(w), 32767);
            // The vertex's bone is in the top byte and the three unused slots hold 0xFF, so bone 5
            // gives 0x05FFFFFF.
            EXPECT_EQ(c.U32(ids + uint32_t(f.Vertices[k]) * 4), uint32_t(src.Weights[0].BoneId) << 24 | 0x00FFFFFFu);
        }
}

TEST_F(PofFromPhmTest, TheEngineRegistersTheExportedImage) {
    Export();
    // The tools' own model stays loaded beside this one, so the counts of the two can be compared
    // directly.
    s_model* m = LoadPhm("CAPModel0", m_Image);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->numBones, m_Tools->numBones);
    EXPECT_EQ(m->numCollisionSpheres, m_Tools->numCollisionSpheres);
    EXPECT_EQ(m->numQorMaterials, m_Tools->numQorMaterials);
    EXPECT_EQ(m->numMeshes, 1);
    ModelFree(m);
}
