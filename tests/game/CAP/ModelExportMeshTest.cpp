/*
 * Checks how an export mesh turns faces into vertex lists and draw commands, and how those become
 * bytes in the written image. A test fills a MeshRig with vertices, faces, flags and settings,
 * then calls Make, which processes what is there at that moment; later changes go straight to the
 * built mesh. A command is a code with four parameters, and code 0 ends the list. Code 8 draws a
 * strip from its first index and triangle count, so expected first indices grow by the length of
 * the lists before them. The byte checks write the same mesh through Image and read it back at
 * fixed offsets.
 */
#include <gtest/gtest.h>

#include <array>

#include "tests/game/CAP/MeshRig.h"

namespace {

using Cmds = std::vector<DrawCmd>;

// A face given no material still needs a material command ahead of its draw, with -1 as the id.
// One triangle is a strip of three indices, which gives 3 - 2 = 1 in the draw command.
TEST(ExportMesh, FacesWithoutMaterialDrawUnderMaterialMinusOne) {
    MeshRig rig;
    rig.Vertices(3);
    rig.Face(0, 1, 2);
    ExportMesh& m = rig.Make();
    EXPECT_EQ(rig.Commands(), (Cmds{{1, -1, 0, 0, 0}, {8, 0, 1, 0, 0}, {0, 0, 0, 0, 0}}));
    EXPECT_EQ(m.m_NumFaces, 1);
}

// Material 1 has no faces and material 2 has only excluded ones, so neither may open with a
// material command. The face count covers the one drawn face, not the three that were added.
TEST(ExportMesh, MaterialsWithoutFacesAndExcludedFacesGiveNoCommandsAndNoPolygons) {
    MeshRig rig;
    rig.materials = 3;
    rig.Vertices(9);
    rig.Face(0, 1, 2, 2).Flags |= POF_FACE_EXCLUDED;
    rig.Face(3, 4, 5, 0);
    rig.Face(6, 7, 8, 2).Flags |= POF_FACE_EXCLUDED;
    ExportMesh& m = rig.Make();
    EXPECT_EQ(rig.Commands(), (Cmds{{1, 0, 0, 0, 0}, {8, 0, 1, 0, 0}, {0, 0, 0, 0, 0}}));
    EXPECT_EQ(m.m_NumFaces, 1);
    EXPECT_EQ(m.m_VertLists[0].m_MaterialId, 0);
}

// Groups come out in the order in which their set first appears, so the third face is drawn before
// the second. With three indices to a list, the draws start at 0, 3 and 6, and the {7, 3} face
// gets index 6 although it was added second.
TEST(ExportMesh, SkinnedFacesGroupByTheirBoneSetInOrder) {
    MeshRig rig;
    rig.skinned = true;
    rig.Vertices(9);
    rig.Face(0, 1, 2, -1, {3, 7});
    rig.Face(3, 4, 5, -1, {7, 3});
    rig.Face(6, 7, 8, -1, {3, 7});
    ExportMesh& m = rig.Make();
    // {3, 7} twice share one group and one command; {7, 3} is another set.
    EXPECT_EQ(rig.Commands(), (Cmds{{1, -1, 0, 0, 0},
                                    {3, 3, 7, 0, 0},
                                    {8, 0, 1, 0, 0},
                                    {8, 3, 1, 0, 0},
                                    {3, 7, 3, 0, 0},
                                    {8, 6, 1, 0, 0},
                                    {0, 0, 0, 0, 0}}));
    EXPECT_EQ(m.m_NumFaces, 3);
}

// A command has room for four bone ids, so a set of five or more is grouped without being named.
// The comparison has to cover length and order: {1, 2, 3, 4, 5, 6} begins with the first face's
// five ids and still forms its own group.
TEST(ExportMesh, LargeBoneSetsGroupOnlyWithTheSameIdsInTheSameOrderAndGiveNoCommand) {
    MeshRig rig;
    rig.skinned = true;
    rig.Vertices(12);
    rig.Face(0, 1, 2, -1, {1, 2, 3, 4, 5});
    rig.Face(3, 4, 5, -1, {1, 2, 3, 5, 4});
    rig.Face(6, 7, 8, -1, {1, 2, 3, 4, 5, 6});
    rig.Face(9, 10, 11, -1, {1, 2, 3, 4, 5});
    rig.Make();
    EXPECT_EQ(rig.Commands(), (Cmds{{1, -1, 0, 0, 0},
                                    {8, 0, 1, 0, 0},
                                    {8, 3, 1, 0, 0},
                                    {8, 6, 1, 0, 0},
                                    {8, 9, 1, 0, 0},
                                    {0, 0, 0, 0, 0}}));
    // The first and last faces went out together.
    EXPECT_EQ(rig.built->m_VertLists[1].m_VertList[0], 9u);
}

// A face with the no-limit flag is not placed in a bone group, because its corners may use
// different bones. Code 255 opens the triangle and 23 closes it. In between, each corner has a
// bone command followed by code 22 with the corner number and the vertex index. Three vertices
// come first, so a is 3 and the corners name vertices 3, 4 and 5.
TEST(ExportMesh, ANoLimitTriangleIsDrawnCornerByCornerAfterTheGroups) {
    MeshRig rig;
    rig.skinned = true;
    rig.Vertices(3);
    const int32_t a = rig.Vertex(0, 1, 0, 2);
    rig.Vertex(1, 1, 0, 5);
    rig.Vertex(1, 2, 0, 2);
    _POF_VERTEX2& b = rig.verts[size_t(a + 1)];
    b.NumWeights = 2;
    b.Weights[1] = {9, 0.0f};  // a zero weight is not counted
    _POF_VERTEX2& c = rig.verts[size_t(a + 2)];
    c.NumWeights = 2;
    c.Weights[1] = {5, 0.5f};
    rig.Face(0, 1, 2, -1, {1});
    rig.Face(a, a + 1, a + 2, -1, {}).Flags |= POF_FACE_NO_LIMIT;
    ExportMesh& m = rig.Make();
    // The number of nonzero weights picks the bone code, but the ids are copied regardless. The
    // second corner therefore gets the one-bone code 2 with 5 and also 9, the bone whose weight is
    // zero.
    EXPECT_EQ(rig.Commands(), (Cmds{{1, -1, 0, 0, 0},
                                    {2, 1, 0, 0, 0},
                                    {8, 0, 1, 0, 0},
                                    {255, 0, 0, 0, 0},
                                    {2, 2, 0, 0, 0},
                                    {22, 0, a, 0, 0},
                                    {2, 5, 9, 0, 0},
                                    {22, 1, a + 1, 0, 0},
                                    {3, 2, 5, 0, 0},
                                    {22, 2, a + 2, 0, 0},
                                    {23, 0, 0, 0, 0},
                                    {0, 0, 0, 0, 0}}));
    ASSERT_EQ(m.m_VertListsCount, 2);
    EXPECT_EQ(m.m_VertLists[1].m_Type, VERT_LIST_TYPE_TRI_DATA);
    EXPECT_EQ(m.m_VertLists[1].m_NumVerts, 3);
    EXPECT_EQ(m.m_NumFaces, 2);
    // The corner-drawn triangle counts its indices like a strip does: 3 + 3 = 6.
    EXPECT_EQ(m.m_NumIndices, 6);
}

TEST(ExportMesh, ACornerWithMoreThanFourWeightsKeepsABoneSetCode) {
    MeshRig rig;
    rig.skinned = true;
    const int32_t a = rig.Vertex(0, 0, 0, 1);
    rig.Vertex(1, 0, 0, 1);
    rig.Vertex(0, 1, 0, 1);
    _POF_VERTEX2& v = rig.verts[size_t(a)];
    v.NumWeights = 6;
    for (int32_t i = 0; i < 6; ++i) v.Weights[i] = {i + 1, 1.0f / 6.0f};
    rig.Face(0, 1, 2, -1, {}).Flags |= POF_FACE_NO_LIMIT;
    rig.Make();
    // Position 2 follows the material command and the opening 255. The corner has bones 1 to 6,
    // but the code stops at the four-bone form 5, which names the first four and leaves out 5 and
    // 6.
    EXPECT_EQ(rig.Commands()[2], (DrawCmd{5, 1, 2, 3, 4}));
}

// A strip of 10 indices makes 10 - 2 = 8 triangles, and a list of 12 makes 12 / 3 = 4, starting at
// index 10 behind the strip. Corner data adds no command of its own, yet its indices count: 10 +
// 12 + 3 = 25.
TEST(ExportMesh, VertexListsAddTheirDrawCommandAndIndices) {
    MeshRig rig;
    rig.Make();
    ExportMesh& m = *rig.built;
    const int32_t before = m.m_CommandListCount;
    uint32_t* strip = new uint32_t[10]();
    uint32_t* list = new uint32_t[12]();
    uint32_t* data = new uint32_t[3]();
    m.AddVertList({VERT_LIST_TYPE_TRI_STRIP, 0, 10, strip, 0, 0});
    m.AddVertList({VERT_LIST_TYPE_TRI_LIST, 4, 12, list, 0, 0});
    m.AddVertList({VERT_LIST_TYPE_TRI_DATA, 1, 3, data, 0, 0});
    ASSERT_EQ(m.m_CommandListCount, before + 2);
    EXPECT_EQ(m.m_CommandList[before], (DrawCmd{8, 0, 8, 0, 0}));
    EXPECT_EQ(m.m_CommandList[before + 1], (DrawCmd{6, 10, 4, 0, 0}));
    EXPECT_EQ(m.m_NumIndices, 25);
}

// EXPECT_DEATH runs its block in a child process, so the mesh here stays as Make left it and both
// loops start from the same state. The check comes before the entry is added, so it fails on a
// full table. The command loop needs no extra round because Make has already added commands; the
// list loop goes one further because a mesh without faces has no lists.
TEST(ExportMeshDeathTest, CommandAndVertexListTablesHaveLimits) {
    MeshRig rig;
    rig.Make();
    ExportMesh& m = *rig.built;
    EXPECT_DEATH(
        {
            for (int i = 0; i < EXPORT_MESH_MAX_COMMANDS; ++i) m.AddDrawCommand(15, 0, 0, 0, 0);
        },
        "m_CommandListCount < 3000");
    EXPECT_DEATH(
        {
            for (int i = 0; i <= EXPORT_MESH_MAX_VERT_LISTS; ++i)
                m.AddVertList({VERT_LIST_TYPE_TRI_DATA, 1, 3, nullptr, 0, 0});
        },
        "m_VertListsCount < 3000");
}

// The fixed offsets pin the record's layout: a field added or resized would move what follows it.
// The index and vertex-buffer fields stay zero here, since the drawing data is in the display
// list.
TEST(ExportMesh, TheConsoleRecordIs132BytesWithItsDisplayListFields) {
    MeshRig rig;
    rig.skinned = true;
    rig.mesh.Radius = 2.5f;
    rig.mesh.Center = {1, 2, 3};
    rig.index = 4;
    rig.Vertices(3);
    rig.Face(0, 1, 2, -1, {1});
    rig.Make();
    const std::vector<uint8_t> image = rig.Image();
    EXPECT_EQ(BeReadF32(&image[0]), 1.0f);
    EXPECT_EQ(BeReadF32(&image[8]), 3.0f);
    EXPECT_EQ(BeReadF32(&image[12]), 0.0f);
    EXPECT_EQ(BeReadF32(&image[56]), 2.5f);
    EXPECT_EQ(BeRead32(&image[MESH_COMMANDS]), MESH_RECORD_SIZE);
    EXPECT_EQ(BeRead32(&image[MESH_NUM_POLYGONS]), 1u);
    for (uint32_t at : {MESH_NUM_INDICES, MESH_INDEX_LIST, MESH_WEIGHT_VERTS, MESH_DL, MESH_VB_OFFSET, MESH_VB_SIZE, MESH_VB})
        EXPECT_EQ(BeRead32(&image[at]), 0u) << at;
    for (uint32_t at = 104; at < MESH_RECORD_SIZE; ++at) EXPECT_EQ(image[at], 0) << at;
    // Commands: material, call size, call, end; then the list at the next multiple of 32.
    EXPECT_EQ(image[MESH_RECORD_SIZE], 1);
    // The record's 132 bytes and four commands of 8 bytes end at 164, and the next multiple of 32
    // is 192.
    EXPECT_EQ(BeRead32(&image[MESH_DL_OFFSET]), 192u);
    EXPECT_EQ(BeRead32(&image[MESH_DL_SIZE]), 32u);
}

TEST(ExportMesh, ThePlainCommandListWritesEachCodeInItsShape) {
    MeshRig rig;
    rig.skinned = true;
    rig.config.createDrawCalls = 0;
    rig.config.outputBoneReferences = 0;
    rig.Make();
    ExportMesh& m = *rig.built;
    // Drops the commands Make left, so that the image holds just the ones added below.
    m.m_CommandListCount = 0;
    const Cmds commands = {{1, 2, 0, 0, 0},   {3, 4, 7, 0, 0},    {5, 1, 2, 3, 4},   {6, 10, 4, 0, 0},
                           {8, 12, 8, 0, 0},  {16, 9, 0, 0, 0},   {22, 1, 300, 0, 0}, {14, 1, 1, 1, 1},
                           {255, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
    for (const DrawCmd& c : commands) m.AddDrawCommand(c.m_Type, c.m_Parm0, c.m_Parm1, c.m_Parm2, c.m_Parm3);
    const std::vector<uint8_t> image = rig.Image();
    const uint32_t at = 108;  // the record without its display-list fields
    // Entries are type, parm8, parm16, parm32. Codes 6 and 8 put the triangle count in parm16 and
    // the first index in parm32, so {6, 10, 4} becomes {6, 0, 4, 10}, and code 8 is written as 12.
    // Codes 14 and 255 write nothing here, so ten commands give eight records.
    const std::vector<std::array<uint32_t, 4>> expected = {
        {1, 2, 0, 0}, {3, 4, 7, 0}, {6, 0, 4, 10}, {12, 0, 8, 12}, {16, 0, 0, 9}, {22, 1, 300, 0}, {0, 0, 0, 0}};
    ASSERT_EQ(image.size(), at + 8 * (expected.size() + 1));
    EXPECT_EQ(BeRead32(&image[MESH_COMMANDS]), at);
    // The four-bone form: code, parm8, then three 16-bit values.
    EXPECT_EQ(image[at + 16], 5);
    EXPECT_EQ(image[at + 17], 1);
    EXPECT_EQ(BeRead16(&image[at + 18]), 2);
    EXPECT_EQ(BeRead16(&image[at + 20]), 3);
    EXPECT_EQ(BeRead16(&image[at + 22]), 4);
    for (size_t i = 0; i < expected.size(); ++i) {
        // The four-bone record is third and has its own shape, so it is missing from the expected
        // table. Entries from 2 on lie one record later: entry 2 is at byte 24 of the list, not
        // 16.
        const uint32_t r = at + 8 * uint32_t(i < 2 ? i : i + 1);
        const CommandRecord c = RecordAt(image, r);
        EXPECT_EQ((std::array<uint32_t, 4>{c.type, c.parm8, c.parm16, c.parm32}), expected[i]) << i;
    }
}

// The offsets are whole numbers to add, which leaves a repeating texture looking the same. Adding
// -2 takes 2.2..3.0 to 0.2..1.0, and adding 3 takes -4.0..-2.6 to -1.0..0.4. Exactly -1 and 1 are
// still within bounds, so the middle case returns 0 with both offsets zero.
TEST(ExportMesh, TextureCoordinatesAreRecentredOnlyBeyondOne) {
    struct Case {
        float u0, u1, v0, v1;
        int32_t result;
        float u, v;
    };
    const Case cases[] = {
        {2.2f, 3.0f, 0.0f, 0.5f, 1, -2.0f, 0.0f},
        {-1.0f, 1.0f, -0.5f, 0.5f, 0, 0.0f, 0.0f},
        {0.0f, 0.5f, -4.0f, -2.6f, 1, 0.0f, 3.0f},
    };
    for (const Case& c : cases) {
        MeshRig rig;
        rig.Vertices(2);
        rig.verts[0].TexCoord[0] = {c.u0, c.v0};
        rig.verts[1].TexCoord[0] = {c.u1, c.v1};
        ExportMesh& m = rig.Make();
        uint32_t indices[2] = {0, 1};
        const VertList list{VERT_LIST_TYPE_TRI_STRIP, 0, 2, indices, 0, 0};
        float u = 0.0f, v = 0.0f;
        EXPECT_EQ(m.RecalcUVs(&list, 2, &u, &v), c.result);
        EXPECT_EQ(u, c.u);
        EXPECT_EQ(v, c.v);
    }
}

TEST(ExportMesh, BoneSetCommandsMarkTheBonesTheyName) {
    MeshRig rig;
    rig.skinned = true;
    rig.Vertices(6);
    rig.Face(0, 1, 2, -1, {3, 7});
    rig.Face(3, 4, 5, -1, {1, 2, 200});
    ExportMesh& m = rig.Make();
    // Indexed by bone id, so it needs an entry for each id up to 255.
    signed char used[256] = {};
    int32_t largest = -1;
    EXPECT_EQ(m.ScanMeshForPSPValues(used, &largest), 0);
    EXPECT_EQ(largest, 200);
    for (int b = 0; b < 256; ++b) EXPECT_EQ(used[b], (b == 1 || b == 2 || b == 3 || b == 7 || b == 200) ? 1 : 0) << b;
}

}  // namespace

namespace {

// A face's state id is used when it is below the header's count, and id 0 is also used when the
// count is 0. The state's mode is stored plus one; ids outside the list, such as 7 of 2 or -1,
// give OVERWRITE. The result is read from the header's own material, which the face processing
// changes in place.
TEST(ExportMesh, ARenderStateIsReadOnlyWhereTheHeaderHasIt) {
    struct Case {
        int32_t states;       // the header's count
        int32_t stateId;      // the face's render state
        uint32_t combine;     // the material's combine mode after the faces are processed
    };
    // The builder's header: one zeroed state and a count of 0, read at index 0 only.
    const Case cases[] = {{0, 0, POF_COMBINE_ADD + 1}, {0, 1, POF_COMBINE_OVERWRITE}, {2, 1, POF_COMBINE_SUBTRACT + 1},
                          {2, 7, POF_COMBINE_OVERWRITE}, {2, -1, POF_COMBINE_OVERWRITE}};
    for (const Case& c : cases) {
        MeshRig rig;
        rig.materials = 1;
        _POF_RENDER_STATE states[2] = {};
        states[0].CombineMode = POF_COMBINE_ADD;
        states[1].CombineMode = POF_COMBINE_SUBTRACT;
        _POF_MATERIAL material;
        memset(&material, 0, sizeof material);
        rig.header.pRenderStateList = states;
        rig.header.NumRenderStates = c.states;
        rig.header.pMaterialList = &material;
        rig.header.NumMaterials = 1;
        rig.Vertices(3);
        rig.Face(0, 1, 2, 0).RenderStateId = c.stateId;
        rig.Make();
        EXPECT_EQ(uint32_t(material.CombineMode), c.combine) << c.states << ", " << c.stateId;
    }
}

}  // namespace
