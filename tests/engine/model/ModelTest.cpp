// Models: loading written chunks in place, refusing damaged ones, material and mesh preparation,
// skinning runs and the per-frame reuse of skinned vertices, raw created-player vertices, bounds.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Data.h"
#include "engine/HMatrix.h"
#include "engine/NGC/NGC_Model.h"
#include "engine/NGC/Wii_Skin.h"
#include "engine/Texture.h"
#include "platform/os/ByteOrder.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/engine/model/ModelFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

// Writes models with the tools' writer, loads them through the engine and checks the records, the
// skinned vertices and the drawn result. Most tests begin with the valid two-bone bar or a unit
// sphere and change one thing, so a failure points at that change. Skinning is checked on the run
// functions directly and then through the model calls, where the bone matrices must be set before
// the vertices are weighted. Vertices go to the model's own buffer or to a shared one that a test
// sizes beforehand. The closing tests draw, and read back pixels, piece counts or clip planes.
class ModelTest : public DrawEngineTest {};

// Gives an affine matrix with irregular values, so swapped rows, columns or terms change the
// result. Translation sits in elements 3, 7 and 11, and the last row is 0, 0, 0, 1. For seed 1,
// element 4 is 0.37 + 0.44 - 0.7 = 0.11.
s_Matrix4 Matrix(float seed) {
    s_Matrix4 m;
    for (int i = 0; i < 16; ++i) m.element[i] = seed * 0.37f + float(i) * 0.11f - float(i % 3) * 0.7f;
    m.element[12] = m.element[13] = m.element[14] = 0.0f;
    m.element[15] = 1.0f;
    return m;
}

TEST_F(ModelTest, TheLoadedModelKeepsTheChunkAndGetsNativeRecords) {
    PhmSpec desc = SkinnedBar();
    // No texture of this name is loaded, so the definition must keep the name and hold a null
    // texture without failing the load.
    desc.textures = {"NOTEX"};
    desc.spheres = {{{0, 0.5f, 0, 0}, 0, 1, -1, 0x8000, 0.25f}};
    desc.veils = {{{0, 0, 0, 1}, 0, {0, 1, 2, 3}, 0}};
    desc.collisionVertices = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}};
    const std::vector<uint8_t> bytes = PhmBytes(desc);
    s_model* m = LoadPhm("BAR", bytes);
    ASSERT_NE(m, nullptr);
    s_DATA_ENTRY* e = DataFindEntry("BAR", "PHM");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->record, m);
    EXPECT_EQ(m->dataEntry, e);
    EXPECT_EQ(m->staticPackets, e->addr);
    // The chunk is big-endian and the native records are built apart from it. Converting values in
    // place would break this comparison.
    EXPECT_EQ(0, std::memcmp(e->addr, bytes.data(), bytes.size()));  // the bytes stay as stored
    EXPECT_EQ(m->numBones, 2);
    EXPECT_EQ(m->boneList[1].parentId, 0);
    EXPECT_EQ(m->boneList[1].localMatrix.element[7], 1.0f);
    EXPECT_EQ(m->numVertex, 6);
    ASSERT_NE(m->outVertNormBuffer, nullptr);
    EXPECT_EQ(m->numMeshes, 1);
    EXPECT_EQ(m->meshList[0].numIndices, 6);
    EXPECT_EQ(m->numCollisionSpheres, 1);
    EXPECT_EQ(m->numVeils, 1);
    EXPECT_EQ(std::string(m->textureDefs[0].name, 5), "NOTEX");
    EXPECT_EQ(m->textureDefs[0].texture, nullptr);
    ModelFree(m);
    EXPECT_EQ(DataFindEntry("BAR", "PHM"), nullptr);
}

TEST_F(ModelTest, ASecondLoadSharesTheModelAndTwoFreesReleaseIt) {
    s_model* a = LoadPhm("BAR", SkinnedBar());
    s_model* b = LoadPhm("BAR", SkinnedBar());  // a second copy of the data, freed
    EXPECT_EQ(a, b);
    // A load without data finds the registered model and still takes a reference. With the two
    // loads above that makes 3, so three frees are needed before the entry goes.
    EXPECT_EQ(ModelLoad("BAR", nullptr), a);
    EXPECT_EQ(a->dataEntry->refCount, 3);
    ModelFree(a);
    ModelFree(a);
    ASSERT_NE(DataFindEntry("BAR", "PHM"), nullptr);
    ModelFree(a);
    EXPECT_EQ(DataFindEntry("BAR", "PHM"), nullptr);
    EXPECT_EQ(ModelLoad("BAR", nullptr), nullptr);
}

TEST_F(ModelTest, MaterialsArePreparedAtLoad) {
    PhmSpec desc = SkinnedBar();
    desc.materials.clear();
    // The first two values lie on either side of the limit: 1.0 is cleared to 0 and loses its
    // specular flag, while 1.5 keeps both.
    const float shininess[5] = {1.0f, 1.5f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 5; ++i) {
        s_QOR_MATERIAL m = FixtureMaterial(MF_Has_Alpha | MF_Has_Specular);
        m.shininess = shininess[i];
        desc.materials.push_back(m);
    }
    // The last three materials each test one rule: glow turns opaque into alpha, a material with
    // no flags becomes opaque, and a non-zero emissive colour sets its flag.
    desc.materials[2].mode = MATERIAL_MODE_GLOW;
    desc.materials[2].flags = MF_Has_Opaque;
    desc.materials[3].flags = 0;
    desc.materials[4].emissive.x = 0.5f;
    PhmMesh seven = desc.meshes[0];
    seven.commands[0].parm8 = 7;  // beyond the five materials
    PhmMesh one = desc.meshes[0];
    one.commands[0].parm8 = 1;
    desc.meshes = {seven, one};
    s_model* m = LoadPhm("MAT", desc);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->qorMaterialList[0].shininess, 0.0f);
    EXPECT_FALSE(m->qorMaterialList[0].flags & MF_Has_Specular);
    EXPECT_EQ(m->qorMaterialList[1].shininess, 1.5f);
    EXPECT_TRUE(m->qorMaterialList[1].flags & MF_Has_Specular);
    EXPECT_EQ(m->qorMaterialList[2].flags & (MF_Has_Alpha | MF_Has_Opaque), MF_Has_Alpha);  // glow: alpha only
    EXPECT_EQ(m->qorMaterialList[3].flags, MF_Has_Opaque);
    EXPECT_TRUE(m->qorMaterialList[4].flags & MF_Has_Emmisive);
    EXPECT_EQ(m->qorMaterialList[0].drawModes.stencil, 0xFF);
    // The mesh naming material 7 finds none and falls back to opaque, while the other takes the
    // flags of material 1 as they stand after preparation.
    EXPECT_EQ(m->meshList[0].materialFlags, MF_Has_Opaque);
    EXPECT_EQ(m->meshList[1].materialFlags, MF_Has_Alpha | MF_Has_Specular);
    EXPECT_TRUE(m->materialFlags & 0x02000000u);
    ModelFree(m);
}

TEST_F(ModelTest, BoundsAndHalfWidth) {
    PhmSpec desc = SkinnedBar();
    // All six limits differ in size, so a mixed-up axis or sign shows. Half the width is (3 - -2)
    // / 2 = 2.5, taken along x.
    desc.min = {-2, -1, -4, 0};
    desc.max = {3, 5, 6, 0};
    s_model* m = LoadPhm("BOX", desc);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(ModelGetHalfWidth(m), 2.5f);
    s_Vector3 b[8];
    ModelGetBounds(m, b);
    // Corner 0 is on the top face and corner 7 on the bottom one. The checked corners pin the
    // order that callers indexing this array depend on.
    EXPECT_EQ(b[0].x, -2.0f);
    EXPECT_EQ(b[0].y, 5.0f);
    EXPECT_EQ(b[0].z, -4.0f);
    EXPECT_EQ(b[2].x, 3.0f);
    EXPECT_EQ(b[2].z, 6.0f);
    EXPECT_EQ(b[7].y, -1.0f);
    EXPECT_EQ(b[7].x, -2.0f);
    EXPECT_EQ(b[7].z, 6.0f);
    ModelFree(m);
}

// Every way a model can point outside its chunk or past the drawing code's limits is refused at load.
TEST_F(ModelTest, DamagedModelsAreRefusedWithAMessage) {
    // Each entry changes a fresh valid bar. The lambdas capture nothing, which lets them convert
    // to plain function pointers.
    struct Case {
        const char* what;
        void (*damage)(PhmSpec&);
    };
    const Case cases[] = {
        {"three-bone run of 257", [](PhmSpec& s) {
             // Vertices, weights and bones grow along with the run, so it is not refused for
             // reaching past them but for its length.
             s.skinned.resize(257);
             s.weights.resize(257);
             s.weightBones.resize(257, {0, 1, 0, 0xFF});
             s.bones.resize(3);
             s.skinCommands = {{phm::VCMD_BONES3, 0, 1, 2}, {phm::VCMD_RUN, 0, 0, 257}};
         }},
        {"skin bone out of range", [](PhmSpec& s) { s.skinCommands[0].parm8 = 2; }},
        {"run past the vertices", [](PhmSpec& s) { s.skinCommands[5].parm32 = 3; }},
        {"strip past the indices", [](PhmSpec& s) { s.meshes[0].commands[2].parm16 = 5; }},
        {"index past the vertices", [](PhmSpec& s) { s.meshes[0].indices[3] = 6; }},
        // 255 is "no material" while no material can carry that number.
        {"material 255 among 256 materials", [](PhmSpec& s) {
             // With 256 materials, 255 becomes a real index and can no longer double as the marker
             // for none.
             s.materials.resize(256, s.materials.empty() ? s_QOR_MATERIAL{} : s.materials[0]);
             s.meshes[0].commands[0].parm8 = 255;
         }},
        {"mesh bone out of range", [](PhmSpec& s) { s.meshes[0].commands[1].parm16 = 9; }},
        {"bone mesh out of range", [](PhmSpec& s) { s.bones[1].mesh = 1; }},
        {"bone cycle", [](PhmSpec& s) { s.bones[1].sibling = 0; }},
        {"sphere bone", [](PhmSpec& s) { s.spheres = {{{0, 0, 0, 0}, 0, 2, -1, 1, 1.0f}}; }},
        {"sphere link", [](PhmSpec& s) { s.spheres = {{{0, 0, 0, 0}, 0, 0, 1, 1, 1.0f}}; }},
        {"link point bone", [](PhmSpec& s) { s.linkPoints = {{{0, 0, 0, 0}, 0, 7, -1, 1, 0.0f}}; }},
        {"veil corner", [](PhmSpec& s) { s.veils = {{{0, 0, 0, 1}, 0, {0, 1, 2, 3}, 0}}; }},
        {"weight bone", [](PhmSpec& s) { s.weightBones[0][1] = 5; }},
        {"display list past the chunk", [](PhmSpec& s) {
             // The size command announces 0x100000 bytes, far more than the chunk holds, and the
             // list command after it would use that size.
             s.meshes[0].commands.push_back({phm::MCMD_DISPLAY_LIST_SIZE, 0, 0, 0x100000});
             s.meshes[0].commands.push_back({phm::MCMD_DISPLAY_LIST, 0, 0, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhmSpec desc = SkinnedBar();
        c.damage(desc);
        ReportCapture capture;
        EXPECT_EQ(LoadPhm("BAD", desc), nullptr);
        EXPECT_NE(capture.Text().find("ModelLoad: Damaged model BAD"), std::string::npos);
        // A refused model must leave no entry. Otherwise the next case, loading under the same
        // name, would find this one instead of its own data.
        EXPECT_EQ(DataFindEntry("BAD", "PHM"), nullptr);
    }
}

TEST_F(ModelTest, TruncatedAndCorruptedChunksNeverLoadOutsideTheirBytes) {
    const std::vector<uint8_t> good = PhmBytes(SkinnedBar());
    {
        // A mesh command stream that runs to the chunk's end without its end marker.
        std::vector<uint8_t> bytes = good;
        // Follows big-endian offsets counted from the start of the chunk: the header leads to the
        // mesh list, and the first word there leads to the first mesh.
        const uint32_t mesh = BeRead32(&bytes[BeRead32(&bytes[phm::H_MESH_LIST])]);
        // Overwriting from the first command to the chunk's end removes the end marker, so the
        // reader has to stop at the chunk's size.
        for (size_t at = BeRead32(&bytes[mesh + phm::M_COMMANDS]); at < bytes.size(); ++at) bytes[at] = 0x0C;
        ReportCapture capture;
        EXPECT_EQ(LoadPhm("OPEN", bytes), nullptr);
        EXPECT_NE(capture.Text().find("ModelLoad: Damaged model OPEN"), std::string::npos);
    }
    for (size_t cut : {size_t(0), size_t(100), size_t(287), good.size() / 2, good.size() - 40}) {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + long(cut));
        EXPECT_EQ(LoadPhm("CUT", bytes), nullptr) << cut;
    }
    // Every header word set to a huge value, one at a time.
    for (uint32_t at = 4; at < phm::HEADER_SIZE; at += 4) {
        std::vector<uint8_t> bytes = good;
        // The value is positive as a signed number but close to the limit: adding 16 gives
        // 0x80000000, so an end computed in 32 signed bits would wrap.
        BeWrite32(&bytes[at], 0x7FFFFFF0u);
        // Either outcome is accepted, since some words may load despite the value. A loaded model
        // is freed so that the next pass reads its own bytes and does not share this one.
        if (s_model* m = LoadPhm("HUGE", bytes)) ModelFree(m);
    }
}

// ---- Skinning ----

class SkinTest : public ModelTest {
protected:
    // Gives each skinning test the bar and a set of bones built from its bone list. The tests
    // write modelMatrixInv themselves, as this is the matrix the skinning reads.
    void SetUp() override {
        ModelTest::SetUp();
        m_Model = LoadPhm("BAR", SkinnedBar());
        ASSERT_NE(m_Model, nullptr);
        m_Bones = HMatrixAlloc(m_Model->boneList, m_Model->numBones, m_Model->rootBoneId, nullptr);
        ASSERT_NE(m_Bones, nullptr);
    }
    void TearDown() override {
        // The bones were made from the model's bone list, so they are released before it.
        HMatrixFree(m_Bones);
        ModelFree(m_Model);
    }
    s_model* m_Model = nullptr;
    s_hmatrix* m_Bones = nullptr;
};

TEST_F(SkinTest, AOneBoneRunIsExactlyTheMatrixTimesTheVertex) {
    const s_Matrix4 M = Matrix(1.0f);
    m_Bones->boneList[0].modelMatrixInv = M;
    s_vert_pair* out = ModelWeightVertices(m_Model, m_Bones);
    ASSERT_EQ(out, m_Model->outVertNormBuffer);
    // Only vertices 0 and 1, the bottom row, follow bone 0 alone. The middle row mixes in bone 1
    // and the top row uses nothing else.
    for (int32_t i = 0; i < 2; ++i) {
        s_Vector3 v, n;
        ModelGetVertexCoord(m_Model, i, &v);
        ModelGetVertexNormal(m_Model, i, &n);
        const float* e = M.element;
        // The comparison is exact, so the order of the additions matters: floats summed in another
        // order may round differently. The normals below leave out the translation.
        EXPECT_EQ(out[i].x, e[0] * v.x + e[1] * v.y + e[2] * v.z + e[3]);
        EXPECT_EQ(out[i].y, e[4] * v.x + e[5] * v.y + e[6] * v.z + e[7]);
        EXPECT_EQ(out[i].z, e[8] * v.x + e[9] * v.y + e[10] * v.z + e[11]);
        EXPECT_EQ(out[i].nx, e[0] * n.x + e[1] * n.y + e[2] * n.z);
        EXPECT_EQ(out[i].ny, e[4] * n.x + e[5] * n.y + e[6] * n.z);
        EXPECT_EQ(out[i].nz, e[8] * n.x + e[9] * n.y + e[10] * n.z);
    }
}

TEST_F(SkinTest, ATwoBoneRunWithWeightsOneAndZeroEqualsTheOneBoneRun) {
    // A vertex takes 16 bytes and its four 16-bit weights take 8.
    std::vector<uint8_t> verts(16 * 8), weights(8 * 8);
    // The products wrap at 16 bits, so the pattern covers both small values and ones with the top
    // bit set: index 0 gives 13 and index 2 gives 1967.
    for (size_t i = 0; i < verts.size(); i += 2) BeWrite16(&verts[i], uint16_t(i * 977 + 13));
    // A weight of 0x8000 stands for 1.0. The other three stay 0 from the vector's fill, so the
    // second matrix must add nothing.
    for (size_t i = 0; i < 8; ++i) BeWrite16(&weights[i * 8], 0x8000);
    const s_Matrix4 a = Matrix(2.0f), b = Matrix(-3.0f);
    s_vert_pair one[8], two[8];
    SkinRun1(&a, verts.data(), one, 8, 1.0f / 256.0f);
    SkinRun2(&a, &b, verts.data(), weights.data(), two, 8, 1.0f / 256.0f);
    // Comparing bytes is stricter than comparing floats, as it also tells -0 from 0.
    EXPECT_EQ(0, std::memcmp(one, two, sizeof one));
}

TEST_F(SkinTest, ThreeAndFourBoneRunsAddTheirFurtherWeights) {
    std::vector<uint8_t> verts(16), weights(8);
    // The coordinates start at byte 4 of a vertex, and the scale of 1/256 turns 256 into 1.
    BeWrite16(&verts[4], 256);  // x = 1 at 8 fraction bits
    for (int k = 0; k < 4; ++k) BeWrite16(&weights[size_t(k) * 2], 0x2000);  // a quarter each
    s_Matrix4 m[4];
    for (int k = 0; k < 4; ++k) {
        m[k] = IDMatrix4;
        m[k].element[7] = float(k + 1);  // y += k + 1
    }
    s_vert_pair out[1];
    // This call must come first because it writes the output, which starts uninitialised, and the
    // two calls after it add to it. The number passed there picks the weight. y goes from (1 + 2)
    // / 4 = 0.75 to 1.5 and then 2.5, while x goes from 0.5 to 0.75 and then 1.
    SkinRun2(&m[0], &m[1], verts.data(), weights.data(), out, 1, 1.0f / 256.0f);
    SkinRunAdd(&m[2], 2, verts.data(), weights.data(), out, OutVertNormIndices, 1, 1.0f / 256.0f);
    SkinRunAdd(&m[3], 3, verts.data(), weights.data(), out, OutVertNormIndices, 1, 1.0f / 256.0f);
    EXPECT_FLOAT_EQ(out[0].x, 1.0f);
    EXPECT_FLOAT_EQ(out[0].y, 2.5f);  // (1 + 2 + 3 + 4) / 4
}

// The quantised vertices' scale is 2^-n for the six bits at 24..29 of the quantisation word, whatever its
// other bits hold.
TEST(SkinDequantScaleTest, IsTwoToTheMinusTheWordsShiftForEveryShift) {
    for (uint32_t n = 0; n < 64; ++n)
        for (const uint32_t others : {0x00000000u, 0xC0FFFFFFu, 0x40A50000u}) {
            // The second pattern sets every bit outside the shift, so a missing mask would show. A
            // shift of 8 gives 1/256, the scale used in the run tests above.
            const uint32_t word = others | (n << 24);
            EXPECT_EQ(SkinDequantScale(word), std::ldexp(1.0f, -int(n)))
                << "shift " << n << ", word 0x" << std::hex << word;
        }
}

TEST_F(SkinTest, TheBarBendsWithItsBonesAndTheCpuPathAgrees) {
    // Puts both bones in place before bone 1 is overwritten below. Updating afterwards would
    // compute its matrix again and lose the change.
    HMatrixUpdateMatrix(m_Bones, &IDMatrix4);
    s_hmatrix_bone& top = m_Bones->boneList[1];
    top.modelMatrixInv = IDMatrix4;
    top.modelMatrixInv.element[3] = 1.0f;  // the upper bone moved one unit along x
    s_vert_pair* out = ModelWeightVertices(m_Model, m_Bones);
    ASSERT_NE(out, nullptr);
    EXPECT_FLOAT_EQ(out[0].x, -0.25f);  // bottom row stays
    // Half the weight stays and half moves by 1, so -0.25 + 0.5 = 0.25. The top row moves the full
    // unit to 0.75.
    EXPECT_FLOAT_EQ(out[2].x, 0.25f);   // middle row halfway
    EXPECT_FLOAT_EQ(out[4].x, 0.75f);   // top row all the way
    EXPECT_FLOAT_EQ(out[5].y, 2.0f);
    for (int32_t i = 0; i < 6; ++i) {
        s_Vector3 c, n;
        // This path works out one vertex at a time without the output buffer, so it must match the
        // batch result for all three rows.
        ModelGetTransformedVertexCoordNormal(m_Model, m_Bones, i, &c, &n);
        EXPECT_FLOAT_EQ(c.x, out[i].x);
        EXPECT_FLOAT_EQ(c.y, out[i].y);
        EXPECT_FLOAT_EQ(n.z, out[i].nz);
    }
}

TEST_F(SkinTest, AModelDrawnTwiceInAFrameIsSkinnedOnce) {
    HMatrixUpdateMatrix(m_Bones, &IDMatrix4);
    // The model may be marked as skinned already, in which case the first draw would reuse old
    // vertices.
    ModelClearVertsWeighted(m_Model);
    ModelDraw(m_Model, &IDMatrix4, m_Bones, nullptr);
    EXPECT_TRUE(m_Model->flags & phm::MODEL_WEIGHTED);
    m_Model->outVertNormBuffer[0].x = 123.0f;  // a mark the second draw must leave
    ModelDraw(m_Model, &IDMatrix4, m_Bones, nullptr);
    EXPECT_EQ(m_Model->outVertNormBuffer[0].x, 123.0f);
    // Clearing the mark makes the next draw skin again, which replaces 123 with the bottom row's
    // -0.25.
    ModelClearVertsWeighted(m_Model);
    ModelDraw(m_Model, &IDMatrix4, m_Bones, nullptr);
    EXPECT_EQ(m_Model->outVertNormBuffer[0].x, -0.25f);
}

TEST_F(ModelTest, RawVerticesUseTheirPairsUntilASmallWeight) {
    // The shared output buffers must exist before a raw model is drawn, since its vertices are
    // written there.
    AllocRawSkinnedModelBuffers(1000);
    PhmSpec desc;
    desc.flags = phm::MODEL_SKINNED | phm::MODEL_RAW_VERTS;
    desc.bones.resize(4);
    // Chains the four bones as siblings, so that each can be reached from root bone 0.
    for (int i = 0; i < 3; ++i) desc.bones[size_t(i)].sibling = int16_t(i + 1);
    for (int i = 0; i < 3; ++i) {
        PhmRawVertex v;
        // Reading stops at the first weight that is too small. The 0.0005 ends the list, and the
        // 0.2 behind it must not count although it is large.
        v.weights = {0.7f, 0.3f, 0.0005f, 0.2f, 0, 0, 0, 0};
        v.boneIds = {0, 1, 2, 3, 0, 0, 0, 0};
        v.normal = {0, 0, 1, 0};
        desc.raw.push_back(v);
    }
    PhmMesh mesh;
    mesh.numPolygons = 1;
    mesh.indices = {0, 1, 2};
    mesh.commands = {{phm::MCMD_TRI_LIST, 0, 1, 0}};
    desc.meshes = {mesh};
    s_model* m = LoadPhm("RAW", desc);
    ASSERT_NE(m, nullptr);
    s_hmatrix* bones = HMatrixAlloc(m->boneList, 4, 0, nullptr);
    // Each bone moves its own distance, so the result shows which ones took part. Bone 2 would add
    // 0.05 to z and bone 3 would add 200, while the first two leave 0.7 in x and 0.3 in y.
    const float moves[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 100}, {0, 0, 1000}};
    for (int b = 0; b < 4; ++b) {
        bones->boneList[b].modelMatrixInv = IDMatrix4;
        bones->boneList[b].modelMatrixInv.element[3] = moves[b][0];
        bones->boneList[b].modelMatrixInv.element[7] = moves[b][1];
        bones->boneList[b].modelMatrixInv.element[11] = moves[b][2];
    }
    // Drawing moves this offset on, so the start of the model's vertices has to be noted first.
    // The frame number selects the part of the buffer being written.
    const int32_t before = OutVertsSkinnedOffset;
    ModelDraw(m, &IDMatrix4, bones, nullptr);
    const s_vert_pair& v = OutVertSkinned[SkinningFrame * OutVertsSkinnedMax + before];
    EXPECT_FLOAT_EQ(v.x, 0.7f);
    EXPECT_FLOAT_EQ(v.y, 0.3f);
    EXPECT_FLOAT_EQ(v.z, 0.0f);
    EXPECT_FLOAT_EQ(v.nz, 1.0f);
    HMatrixFree(bones);
    ModelFree(m);
}

TEST_F(ModelTest, RawSkinningStopsBeyondEightyBones) {
    AllocRawSkinnedModelBuffers(1000);
    PhmSpec desc;
    desc.flags = phm::MODEL_SKINNED | phm::MODEL_RAW_VERTS;
    desc.bones.resize(1);
    desc.raw.resize(3);
    PhmMesh mesh;
    mesh.indices = {0, 1, 2};
    mesh.commands = {{phm::MCMD_TRI_LIST, 0, 1, 0}};
    desc.meshes = {mesh};
    s_model* m = LoadPhm("RAW", desc);
    ASSERT_NE(m, nullptr);
    // One bone more than the 80 allowed. The model itself has a single bone, so the limit must be
    // checked against the bones passed to the draw.
    s_hmatrix* bones = HMatrixAlloc(nullptr, 81, 0, nullptr);
    EXPECT_DEATH(ModelDraw(m, &IDMatrix4, bones, nullptr), "ModelDrawMesh: Too many bones for raw software skinning!");
    HMatrixFree(bones);
    ModelFree(m);
}

TEST_F(ModelTest, ARunBeforeAnyBoneSetLoadsAndKeepsItsBindPose) {
    PhmSpec desc = SkinnedBar();
    // Dropping the first command leaves the run of vertices 0 and 1 with no bones chosen, while
    // the later runs still choose theirs.
    desc.skinCommands.erase(desc.skinCommands.begin());
    s_model* m = LoadPhm("BAR", desc);
    ASSERT_NE(m, nullptr);
    s_hmatrix* bones = HMatrixAlloc(m->boneList, 2, 0, nullptr);
    s_Matrix4 world = IDMatrix4;
    // The offset of 10 makes it plain if the placement reaches vertices that should keep their
    // stored positions.
    world.element[3] = 10.0f;
    HMatrixUpdateMatrix(bones, &world);
    const s_vert_pair* out = ModelWeightVertices(m, bones);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out[0].x, -0.25f);
    EXPECT_EQ(out[1].x, 0.25f);
    EXPECT_EQ(out[1].y, 0.0f);
    HMatrixFree(bones);
    ModelFree(m);
}

TEST_F(ModelTest, ADisplayListModelOverflowingTheSharedBufferStops) {
    // Room for 4 vertices, while the bar needs 6.
    AllocRawSkinnedModelBuffers(4);
    PhmSpec desc = SkinnedBar();
    // With this flag the load gives the model no buffer of its own, so skinning writes to the
    // shared one and meets its limit.
    desc.flags |= phm::MODEL_DISPLAY_LISTS;
    s_model* m = LoadPhm("DL", desc);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->outVertNormBuffer, nullptr);
    s_hmatrix* bones = HMatrixAlloc(m->boneList, 2, 0, nullptr);
    // The death test runs the call in a child process, so the bones and the model are still whole
    // here and have to be freed.
    EXPECT_DEATH(ModelWeightVertices(m, bones),
                 "Overflowing skinned model output buffer.  Increase size passed to AllocRawSkinnedModelBuffers");
    HMatrixFree(bones);
    ModelFree(m);
}

// ---- Drawing ----

TEST_F(ModelTest, AWrittenUnitSphereDrawsAtTheScreenCentre) {
    s_model* sphere = LoadPhm("SPHERE", PhmUnitSphere(8, 12));
    ASSERT_NE(sphere, nullptr);
    // Replaces the written material with the unlit one without culling, so the flat colour alone
    // decides the pixel.
    sphere->qorMaterialList[0] = FixtureMaterial(MF_Has_Opaque);
    s_Matrix4 world = IDMatrix4;
    world.element[11] = -10.0f;
    DrawSetFlatColor(0xFFFFFFFF);
    ModelDraw(sphere, &world, nullptr, nullptr);
    EXPECT_NE(Peek(320, 240) & 0xFFFFFF, 0u);
    EXPECT_EQ(Peek(10, 10) & 0xFFFFFF, 0u);
    EXPECT_EQ(ModelLastDrawnPieces(), 1);
    ModelFree(sphere);
}

TEST_F(ModelTest, TheMaterialQueueDrawsOpaqueAndAlphaListsInTheirPasses) {
    PhmSpec desc = PhmUnitSphere(4, 6);
    desc.materials = {FixtureMaterial(MF_Has_Opaque), FixtureMaterial(MF_Has_Alpha)};
    // The copy switches to the alpha material, and mesh 0 is then added again, which gives two
    // opaque meshes around an alpha one.
    PhmMesh alpha = desc.meshes[0];
    alpha.commands[0].parm8 = 1;
    desc.meshes.push_back(alpha);
    desc.meshes.push_back(desc.meshes[0]);
    s_model* m = LoadPhm("WORLD", desc);
    ASSERT_NE(m, nullptr);
    QorMaterial.SetFilter(MATERIAL_FILTER_DEFAULT);
    ModelDrawStart(m);
    for (int32_t i = 0; i < m->numMeshes; ++i) ModelDrawMeshSorted(m, &m->meshList[i], 0);
    // Four pieces for each of the three meshes are queued before anything is drawn.
    EXPECT_EQ(NumMaterialDraws, 4 * 3);
    QorMaterial.SetFilter(MF_Has_Opaque);
    // Ending a pass draws what matches the filter and keeps the queue, so the second call can
    // still draw the rest: 2 x 4 = 8 opaque pieces, then 4 alpha ones.
    ModelDrawEnd();
    EXPECT_EQ(ModelLastDrawnPieces(), 8);
    QorMaterial.SetFilter(MATERIAL_FILTER_ALPHA);
    ModelDrawEnd();
    EXPECT_EQ(ModelLastDrawnPieces(), 4);
    // The filter is global and would otherwise carry over into later drawing.
    QorMaterial.SetFilter(MATERIAL_FILTER_DEFAULT);
    ModelFree(m);
}

TEST_F(ModelTest, MoreThanTwentyVeilsAreCappedAtTwenty) {
    PhmSpec desc = PhmUnitSphere(2, 3);
    for (int i = 0; i < 25; ++i) {
        const float z = -5.0f - float(i);
        // The index of this veil's first corner, read before the four corners are added.
        const uint16_t b = uint16_t(desc.collisionVertices.size());
        desc.collisionVertices.push_back({-1, -1, z, 0});
        desc.collisionVertices.push_back({1, -1, z, 0});
        desc.collisionVertices.push_back({1, 1, z, 0});
        desc.collisionVertices.push_back({-1, 1, z, 0});
        desc.veils.push_back({{0, 0, z, 1.5f}, 0, {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 3)}, 0});
    }
    // Disabling one leaves 24 veils, still more than the cap of 20.
    desc.veils[3].flags = phm::VEIL_DISABLED;
    s_model* m = LoadPhm("VEILS", desc);
    ASSERT_NE(m, nullptr);
    DrawContext.viewport->cameraForward = {0, 0, -1, 0};
    ModelUpdateVeilPlanes(m);
    EXPECT_EQ(DrawContext.viewport->veilCount, MAX_VEILS);
    ModelFree(m);
}

TEST_F(ModelTest, AVeilFacingAwayGivesTheSamePlanesAsOneFacingTheCamera) {
    std::vector<s_draw_clip_plane> planes[2];
    for (int flip = 0; flip < 2; ++flip) {
        PhmSpec desc = PhmUnitSphere(2, 3);
        desc.collisionVertices = {{-1, -1, -5, 0}, {1, -1, -5, 0}, {1, 1, -5, 0}, {-1, 1, -5, 0}};
        // Reversing the corners turns the veil's face away from the camera while it covers the
        // same square.
        desc.veils = {{{0, 0, -5, 1.5f}, 0, flip ? std::array<uint16_t, 4>{3, 2, 1, 0} : std::array<uint16_t, 4>{0, 1, 2, 3}, 0}};
        s_model* m = LoadPhm("VEIL", desc);
        ASSERT_NE(m, nullptr);
        DrawContext.viewport->cameraForward = {0, 0, -1, 0};
        ModelUpdateVeilPlanes(m);
        ASSERT_EQ(DrawContext.viewport->veilCount, 1);
        // Plane 0 is the face and the next four are the sides. They are copied because the second
        // pass writes the viewport's planes again.
        planes[flip].assign(DrawContext.viewport->veilClipPlanes, DrawContext.viewport->veilClipPlanes + 5);
        ModelFree(m);
    }
    EXPECT_NEAR(planes[0][0].z, planes[1][0].z, 1e-6f);  // the face plane
    EXPECT_NEAR(planes[0][0].distance, planes[1][0].distance, 1e-6f);
    // Reversed corners give the sides in another order, so each plane of the first veil is looked
    // for among the four of the second.
    for (int j = 1; j < 5; ++j) {  // the side planes, in the other order
        bool found = false;
        for (int k = 1; k < 5; ++k)
            found |= std::fabs(planes[0][size_t(j)].x - planes[1][size_t(k)].x) < 1e-6f &&
                     std::fabs(planes[0][size_t(j)].y - planes[1][size_t(k)].y) < 1e-6f &&
                     std::fabs(planes[0][size_t(j)].z - planes[1][size_t(k)].z) < 1e-6f;
        EXPECT_TRUE(found) << j;
    }
}

}  // namespace
