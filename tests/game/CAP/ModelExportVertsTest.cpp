/*
 * Tests how ModelExport turns face corners into exported vertices: bone sets per face, merging,
 * material ids, the sort by bones, quantisation and the limits that stop an export. Some tests
 * build Passes and call single passes, so they set up by hand the state those passes read. Others
 * run ExportPof and look in two places: the model's own faces, which the export rewrites, and the
 * finished chunk, read through ChunkView at offsets taken from its header.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/ModelCheck.h"
#include "tests/game/CAP/ExportFixture.h"

using namespace phm;

namespace {

// An exporter set up for the console target over `p`, ready for its passes to be called one by one.
struct Passes {
    // The exporter holds a pointer to the args member and borrows the model and header, so `p`
    // must outlive this object. A Passes must not be copied either: the copy's exporter would
    // still use the first one's args and be deleted twice.
    explicit Passes(PofModel& p, e_QOR_TARGET target = TARGET_NGC) : args(BuilderArgs(target)) {
        p.Link();
        ex = new ModelExport("src", &p.model, &p.header, nullptr);
        ex->m_Args = &args;
        ex->AllocateArrays(0);
        ex->SetConfig();
    }
    ~Passes() { delete ex; }
    s_model_export_args args;
    ModelExport* ex;
};

_POF_FACE TriangleOf(int32_t a, int32_t b, int32_t c) {
    _POF_FACE f{};
    f.Flags = POF_FACE_TRIANGLE;
    f.MaterialId = -1;
    f.VertIndices[0] = a, f.VertIndices[1] = b, f.VertIndices[2] = c;
    return f;
}

}  // namespace

// Bone 3 is on two corners, with 0.8 and 0.9, and is kept once with 0.9. Bone 7 is met first but
// comes second, because the set is ordered by id.
TEST(ModelExportVerts, AFacesBoneSetKeepsEachBonesHeaviestWeightInIdOrder) {
    PofModel p;
    p.model.Flags = POF_MODEL_WEIGHTED;
    Passes s(p);
    const _POF_VERTEX2 verts[3] = {PofVertex(0, 0, 0, {{7, 0.2f}}), PofVertex(1, 0, 0, {{3, 0.8f}}),
                                   PofVertex(0, 1, 0, {{3, 0.9f}})};
    _POF_FACE f = TriangleOf(0, 1, 2);
    s_face_weight set;
    EXPECT_EQ(s.ex->GetBoneInfluences(&set, &f, verts), 2);
    EXPECT_EQ(set.weights[0].boneId, 3);
    EXPECT_EQ(set.weights[0].weight, 0.9f);
    EXPECT_EQ(set.weights[1].boneId, 7);
    EXPECT_EQ(f.Pad[0], 2u);
    // Pad[0] is the count and Pad[1] holds one id per byte, the first in the lowest byte: 3, then
    // 7, then 0xFF in the two unused slots.
    EXPECT_EQ(f.Pad[1], 0xFFFF0703u);
    EXPECT_EQ(s.ex->m_NumWeightsFound, 2);
}

TEST(ModelExportVerts, LargeBoneSetsAreStoredAsIdsAndTrimmedToTheHeaviest) {
    PofModel p;
    p.model.Flags = POF_MODEL_WEIGHTED;
    Passes s(p);
    // Five bones: the ids one per word, ascending.
    {
        const _POF_VERTEX2 verts[3] = {PofVertex(0, 0, 0, {{9, 0.5f}, {2, 0.5f}}), PofVertex(1, 0, 0, {{30, 1.0f}}),
                                       PofVertex(0, 1, 0, {{4, 0.25f}, {11, 0.75f}})};
        _POF_FACE f = TriangleOf(0, 1, 2);
        s_face_weight set;
        EXPECT_EQ(s.ex->GetBoneInfluences(&set, &f, verts), 5);
        const uint32_t ids[6] = {5, 2, 4, 9, 11, 30};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(f.Pad[i], ids[i]) << i;
        EXPECT_EQ(f.Flags & POF_FACE_NO_LIMIT, 0u);
    }
    // A quad of four corners with eight bones each: 32 bones, of which the console keeps the 12 heaviest.
    {
        _POF_VERTEX2 verts[4];
        for (int c = 0; c < 4; ++c) {
            verts[c] = PofVertex(float(c), 0, 0);
            verts[c].NumWeights = 8;
            // Each id is a hundred times its weight, from bone 0 at 0.00 to bone 31 at 0.31, so
            // the 12 heaviest are bones 20 to 31.
            for (int k = 0; k < 8; ++k) verts[c].Weights[k] = {c * 8 + k, float(c * 8 + k) / 100.0f};
        }
        // Without the triangle flag all four corners are read. Were the last one skipped, the
        // heaviest ids would be 12 to 23.
        _POF_FACE f{};
        for (int c = 0; c < 4; ++c) f.VertIndices[c] = c;
        s_face_weight set;
        EXPECT_EQ(s.ex->GetBoneInfluences(&set, &f, verts), 12);
        EXPECT_EQ(f.Flags & POF_FACE_NO_LIMIT, POF_FACE_NO_LIMIT);
        EXPECT_EQ(set.flags, POF_FACE_NO_LIMIT);
        EXPECT_EQ(f.Pad[0], 12u);
        for (int i = 0; i < 12; ++i) EXPECT_EQ(f.Pad[1 + i], uint32_t(20 + i)) << i;
        EXPECT_EQ(s.ex->m_NumWeightsFound, 12);
    }
}

// Corners are numbered as they are first met, mesh by mesh, and a corner whose bytes equal an
// earlier one takes that number. Here a, b, c and d get 0 to 3, `coloured` gets 4 and the quad's
// corners 5 to 8.
TEST(ModelExportVerts, EqualCornersMergeAndAnyDifferingByteKeepsItsOwnVertex) {
    PofModel p;
    p.model.Flags = POF_MODEL_WEIGHTED;
    const _POF_VERTEX2 a = OnBone(0, 0, 0, 0), b = OnBone(1, 0, 0, 0), c = OnBone(0, 1, 0, 0), d = OnBone(1, 1, 0, 0);
    _POF_VERTEX2 coloured = c;
    coloured.Color.g = 1.0f;
    p.AddTriangle(0, a, b, c);
    p.AddTriangle(0, c, b, d);         // shares the edge b-c
    p.AddTriangle(1, coloured, b, a);  // another mesh: the colour differs
    // A quad: four corners, all new.
    p.meshes[1].verts.push_back(OnBone(5, 0, 0, 0));
    p.meshes[1].verts.push_back(OnBone(6, 0, 0, 0));
    p.meshes[1].verts.push_back(OnBone(6, 1, 0, 0));
    p.meshes[1].verts.push_back(OnBone(5, 1, 0, 0));
    _POF_FACE quad{};
    // Face indices count within their own mesh, and AddTriangle has already put three vertices
    // into mesh 1, so the quad starts at 3.
    for (int k = 0; k < 4; ++k) quad.VertIndices[k] = 3 + k;
    quad.MaterialId = -1;
    p.meshes[1].faces.push_back(quad);
    Passes s(p);
    s.ex->CreateBoneRemap();
    s.ex->m_MaterialRemap = new int32_t[1];
    s.ex->MakeVertexList();
    EXPECT_EQ(s.ex->m_NumVerts, 9);
    const _POF_FACE* f0 = p.meshes[0].faces.data();
    const _POF_FACE* f1 = p.meshes[1].faces.data();
    EXPECT_EQ(std::vector<int32_t>(f0[0].Vertices, f0[0].Vertices + 3), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(std::vector<int32_t>(f0[1].Vertices, f0[1].Vertices + 3), (std::vector<int32_t>{2, 1, 3}));
    EXPECT_EQ(std::vector<int32_t>(f1[0].Vertices, f1[0].Vertices + 3), (std::vector<int32_t>{4, 1, 0}));
    EXPECT_EQ(std::vector<int32_t>(f1[1].Vertices, f1[1].Vertices + 4), (std::vector<int32_t>{5, 6, 7, 8}));
    EXPECT_EQ(memcmp(&s.ex->m_VertList[4], &coloured, sizeof(coloured)), 0);
}

// Each id is looked up in {1, 2, 0} and the result looked up again: 0 goes to 1 and then 2, 1 to 2
// and then 0, 2 to 0 and then 1. An id of -1 passes through unchanged.
TEST(ModelExportVerts, MaterialIdsPassTheModelsTableTwice) {
    PofModel p;
    p.modelMaterials = {1, 2, 0};
    for (int32_t m : {0, 1, 2, -1, 3}) p.AddTriangle(0, PofVertex(0, 0, 0), PofVertex(1, 0, 0), PofVertex(0, 1, 0), m);
    p.Link();
    const ExportResult r = ExportPof(p);
    ASSERT_EQ(r.result, EXPORT_DONE);
    const int32_t expected[5] = {2, 0, 1, -1, 3};  // an id beyond the table stays
    for (int i = 0; i < 5; ++i) EXPECT_EQ(p.meshes[0].faces[size_t(i)].MaterialId, expected[i]) << i;
}

// As first met, v0 to v3 are numbered 0 to 3. Sorting moves v2 up beside v0, so v1 becomes 2 and
// v3 stays 3. The face indices must be renumbered with the vertices, or they would name the wrong
// corners.
TEST(ModelExportVerts, TheSortGroupsVerticesOfEqualBonesIntoRuns) {
    PofModel p;
    p.model.Flags = POF_MODEL_WEIGHTED;
    p.AddBone("A", -1, PofTranslation(0, 0, 0));
    for (int i = 0; i < 5; ++i) p.AddBone("B", 0, PofTranslation(0, 0, 0));
    const _POF_VERTEX2 v0 = OnBone(0, 0, 0, 2), v1 = OnBone(1, 0, 0, 5), v2 = OnBone(0, 1, 0, 2);
    const _POF_VERTEX2 v3 = PofVertex(1, 1, 0, {{2, 0.5f}, {5, 0.5f}});
    p.header.NumQorMaterials = 1;
    p.AddTriangle(0, v0, v1, v2, 0);
    p.AddTriangle(0, v3, v0, v1, 0);
    p.Link();
    const ExportResult r = ExportPof(p);
    ASSERT_EQ(r.result, EXPORT_DONE);
    // The new order: the two bone-2 vertices, the bone-5 one, then the two-bone one.
    const int32_t f0[3] = {0, 2, 1}, f1[3] = {3, 0, 2};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(p.meshes[0].faces[0].Vertices[k], f0[k]);
        EXPECT_EQ(p.meshes[0].faces[1].Vertices[k], f1[k]);
    }
    const ChunkView c = r.View();
    const char* why = nullptr;
    EXPECT_TRUE(PhmCheck(c, &why)) << why;
    struct Cmd {
        uint8_t type, p8;
        uint16_t p16;
        uint32_t p32;
    };
    // A type 1 or 2 record names the bones for the run after it. A type 5 record gives that run's
    // first vertex in p16 and its length in p32: bone 2 covers two vertices from 0, bone 5 one
    // from 2, bones 2 and 5 together one from 3. An all-zero record ends the list.
    const Cmd expected[] = {{1, 2, 0, 0}, {5, 0, 0, 2}, {1, 5, 0, 0}, {5, 0, 2, 1}, {2, 2, 5, 0}, {5, 0, 3, 1}, {0, 0, 0, 0}};
    const uint32_t at = c.U32(H_VERTEX_COMMANDS);
    EXPECT_EQ(at % 16, 0u);
    for (uint32_t i = 0; i < std::size(expected); ++i) {
        const uint32_t rec = at + i * COMMAND_SIZE;
        EXPECT_EQ(c.U8(rec), expected[i].type) << i;
        EXPECT_EQ(c.U8(rec + 1), expected[i].p8) << i;
        EXPECT_EQ(c.U16(rec + 2), expected[i].p16) << i;
        EXPECT_EQ(c.U32(rec + 4), expected[i].p32) << i;
    }
    // Four-bone sets take the long form: bone 0 in a byte, the other three in 16 bits each.
    ModelExport ex("src", &p.model, &p.header, nullptr);
    std::vector<uint8_t> buffer(16);
    QorOutput* out = new QorOutput(buffer.data(), OUTPUT_TYPE_BIN, 16);
    out->SetTarget(TARGET_NGC);
    ex.OutputVertexCommand(out, 4, 1, 2, 3, 4);
    delete out;
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 8), (std::vector<uint8_t>{4, 1, 0, 2, 0, 3, 0, 4}));
}

TEST(ModelExportVerts, QuantisedVerticesWeightsAndBoneIds) {
    PofModel p;
    p.model.Flags = POF_MODEL_WEIGHTED;
    for (int i = 0; i < 5; ++i) p.AddBone("B", i - 1, PofTranslation(0, 0, 0));
    _POF_VERTEX2 a = PofVertex(0.5f, -0.25f, 0.0f, {{1, 1.0f}});
    a.Normal = {0.0f, 0.0f, 1.0f};
    // Texture coordinates are cut to whole numbers toward zero: -2048.7 gives -2048, where
    // rounding down would give -2049.
    a.TexCoord[0] = {1023.9f, -2048.7f};
    const _POF_VERTEX2 b = PofVertex(-0.5f, 0.0f, 0.0f, {{3, 0.5f}, {4, 0.5f}});
    const _POF_VERTEX2 c = PofVertex(0.0f, 0.5f, 0.0f, {{2, 0.5f}, {4, 0.5f}});
    p.header.NumQorMaterials = 1;
    p.AddTriangle(0, a, b, c, 0);
    p.Link();
    const ExportResult r = ExportPof(p);
    ASSERT_EQ(r.result, EXPORT_DONE);
    const ChunkView v = r.View();
    EXPECT_EQ(v.U32(H_VERT_NORM_GQR), 0x0F070F07u);  // extent 0.5: doubled, 15 fraction bits
    const uint32_t verts = v.U32(H_VERTEX_LIST_UNION), weights = v.U32(H_VERTEX_WEIGHT_LIST), ids = v.U32(H_WEIGHT_BONES);
    for (uint32_t at : {verts, weights, ids}) EXPECT_EQ(at % 16, 0u);
    // Vertex 0 is a (one weight); then b and c (two weights each).
    EXPECT_EQ(v.S16(verts + SV_U), 1023);
    EXPECT_EQ(v.S16(verts + SV_V), -2048);
    EXPECT_EQ(v.S16(verts + SV_COORD), 16383);     // 0.5 x 32767
    // -0.25 x 32767 is -8191.75; the fraction is dropped, not rounded to -8192.
    EXPECT_EQ(v.S16(verts + SV_COORD + 2), -8191);
    EXPECT_EQ(v.S16(verts + SV_NORMAL + 4), 32767);  // a normal of 1.0
    EXPECT_EQ(v.S16(verts + 16 + SV_COORD), -16383);
    EXPECT_EQ(v.S16(weights), 32767);
    EXPECT_EQ(v.S16(weights + 2), 0);
    EXPECT_EQ(v.S16(weights + 8), 16383);
    EXPECT_EQ(v.S16(weights + 10), 16383);
    // The face gathers four bones, so all four slots are written, empty ones as bone 0.
    EXPECT_EQ(v.U32(ids), 0x01000000u);
    EXPECT_EQ(v.U32(ids + 4), 0x03040000u);
    EXPECT_EQ(v.U32(ids + 8), 0x02040000u);
    const char* why = nullptr;
    EXPECT_TRUE(PhmCheck(v, &why)) << why;
}

// m_NumWeightsFound decides how many slots carry an id, however many weights the vertex has. With
// 4, the ids 4, 9, 11 and 20 fill the word from the highest byte down, the opposite of the packed
// word in a face's Pad. With 2, the last two slots become 0xFF.
TEST(ModelExportVerts, BoneIdWordsFillSlotsBeyondTheMostBonesFound) {
    PofModel p;
    Passes s(p);
    const _POF_VERTEX2 v = PofVertex(0, 0, 0, {{4, 0.25f}, {9, 0.25f}, {11, 0.25f}, {20, 0.25f}});
    s.ex->m_NumWeightsFound = 4;
    EXPECT_EQ(s.ex->VertexBoneIdWord(v), 0x04090B14u);
    s.ex->m_NumWeightsFound = 2;
    EXPECT_EQ(s.ex->VertexBoneIdWord(v), 0x0409FFFFu);
}

// The cases fit one rule: the most fraction bits, up to 15, for which maxValue x 2^bits does not
// exceed 32768. For 3.0, 13 bits give 24576 while 14 would give 49152. An extent of zero takes the
// cap of 15.
TEST(ModelExportVerts, TheQuantisationScaleHalvesItsStepPerDoubling) {
    struct Case {
        float maxValue;
        int32_t bits;
        uint32_t word;
    };
    const Case cases[] = {{0.5f, 15, 0x0F070F07u}, {1.0f, 15, 0x0F070F07u},  {3.0f, 13, 0x0D070D07u},
                          {2.0f, 14, 0x0E070E07u}, {32768.0f, 0, 0x00070007u}, {0.0f, 15, 0x0F070F07u}};
    PofModel p;
    Passes s(p);
    for (const Case& c : cases) {
        EXPECT_EQ(s.ex->CalcGQRValue(c.maxValue), c.word) << c.maxValue;
        EXPECT_EQ(s.ex->m_GQRPrecisionBits, c.bits);
        EXPECT_EQ(s.ex->m_GQRVertNormMultiplier, 1 << c.bits);
    }
}

TEST(ModelExportVertsDeathTest, ExtentsBeyond16BitsAndWeightlessVerticesStop) {
    {
        PofModel p;
        Passes s(p);
        // EXPECT_DEATH runs its statement in a child process, so `s` is unchanged and can serve
        // the next check. 40000 is above 32768, the largest extent accepted with no fraction bits.
        EXPECT_DEATH(s.ex->CalcGQRValue(40000.0f), "model extent too large for 16-bit vertices");
        // NaN compares false with every number, so a plain `maxValue > limit` test would let it
        // through.
        EXPECT_DEATH(s.ex->CalcGQRValue(__builtin_nanf("")), "model extent too large for 16-bit vertices");
    }
    PofModel p;
    p.model.Flags = POF_MODEL_WEIGHTED;
    p.AddBone("A", -1, PofTranslation(0, 0, 0));
    // The middle corner has no weights; it is the second distinct vertex, hence the index 1 in the
    // message.
    p.AddTriangle(0, OnBone(0, 0, 0, 0), PofVertex(1, 0, 0), OnBone(0, 1, 0, 0));
    EXPECT_DEATH(ExportPof(p), "SortVertices: vertex 1 has 0 weights");
}

TEST(ModelExportVertsDeathTest, MoreThan3000VertexCommandsStop) {
    PofModel p;
    Passes s(p);
    // The 3000 commands are added outside the death check, which shows that a full list is allowed
    // and only the next command stops.
    for (int i = 0; i < EXPORT_MAX_VERTEX_COMMANDS; ++i) s.ex->AddVertexCommand(1, 0, 0, 0, 0);
    EXPECT_DEATH(s.ex->AddVertexCommand(1, 0, 0, 0, 0), "more than 3000 vertex commands");
}
