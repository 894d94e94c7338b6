/*
 * Runs the stripifier over small hand-built meshes and compares the vertex lists and draw commands
 * it leaves in the mesh with worked-out ones. Four cases go through Cut: its constructor builds
 * the mesh from the rig, does the cutting and remembers where the new lists begin, and the case
 * then reads them back with Lists. The compact numbering and the mode limit are tested by calling
 * the stripifier directly.
 */
#include <gtest/gtest.h>

#include "game/CAP/Stripifier.h"
#include "tests/game/CAP/MeshRig.h"

namespace {

std::vector<uint32_t> Indices(const VertList& list) { return {list.m_VertList, list.m_VertList + list.m_NumVerts}; }

// The mesh's lists after cutting `faces` with the given switches.
struct Cut {
    // The stripifier does its work in its constructor, so the lists are in the mesh when this
    // returns. The command count is cleared first so that m_CommandList[0] is the first command of
    // this cut. The group points into rig.faces and mesh is owned by the rig, so the rig must
    // outlive the Cut and gain no faces meanwhile.
    Cut(MeshRig& rig, uint32_t flags, int32_t maxLength) {
        rig.Make();
        mesh = rig.built.get();
        mesh->m_CommandListCount = 0;
        group.resize(rig.faces.size());
        for (size_t i = 0; i < rig.faces.size(); ++i) group[i] = {&rig.faces[i], 0, uint32_t(i), {0, 0, 0}};
        FaceList list{group.data(), int32_t(group.size()), int32_t(group.size())};
        firstList = mesh->m_VertListsCount;
        Stripifier s(mesh, &list, flags, maxLength);
    }
    // Starts at firstList, so lists the mesh already held before the cut are left out.
    std::vector<VertList> Lists() const {
        return std::vector<VertList>(mesh->m_VertLists + firstList, mesh->m_VertLists + mesh->m_VertListsCount);
    }
    ExportMesh* mesh;
    std::vector<Face> group;
    int32_t firstList;
};

TEST(Stripifier, OneTriangleIsOneStripOfThreeInItsWinding) {
    MeshRig rig;
    rig.Vertices(9);
    rig.Face(7, 2, 5);
    const Cut cut(rig, STRIPIFY_METHOD_GENERIC, 0xFFFF);
    ASSERT_EQ(cut.Lists().size(), 1u);
    EXPECT_EQ(cut.Lists()[0].m_Type, VERT_LIST_TYPE_TRI_STRIP);
    EXPECT_EQ(Indices(cut.Lists()[0]), (std::vector<uint32_t>{7, 2, 5}));
    EXPECT_EQ(cut.mesh->m_CommandList[0], (DrawCmd{8, cut.mesh->m_NumIndices - 3, 1, 0, 0}));
}

TEST(Stripifier, LongStripsAreSplitWithTwoSharedVertices) {
    struct Case {
        int32_t triangles, maxLength;
        std::vector<int32_t> pieces;
    };
    // A length below 3 is taken as 3, so every piece still holds a triangle.
    const Case cases[] = {{38, 32, {32, 10}}, {38, 0xFFFF, {40}}, {4, 2, {3, 3, 3, 3}}};
    for (const Case& c : cases) {
        MeshRig rig;
        rig.Vertices(c.triangles + 2);
        rig.Ribbon(c.triangles);
        const Cut cut(rig, STRIPIFY_METHOD_GENERIC, c.maxLength);
        const std::vector<VertList> lists = cut.Lists();
        ASSERT_EQ(lists.size(), c.pieces.size()) << c.triangles << " at " << c.maxLength;
        uint32_t start = 0;
        for (size_t i = 0; i < lists.size(); ++i) {
            std::vector<uint32_t> expected;
            for (int32_t k = 0; k < c.pieces[i]; ++k) expected.push_back(start + uint32_t(k));
            EXPECT_EQ(Indices(lists[i]), expected) << i;
            // The next piece repeats the last two vertices, so no triangle is lost at the seam. 38
            // triangles use 40 vertices: at a limit of 32 the first piece is 0 to 31, the second
            // starts at 30 and holds the ten up to 39.
            start += uint32_t(c.pieces[i] - 2);
        }
    }
}

TEST(Stripifier, ListsOnlyGiveTriangleListsInFaceOrderUpToTheLength) {
    struct Case {
        int32_t faces, maxLength;
        std::vector<int32_t> lists;  // faces per list
    };
    // A list takes maxLength / 3 whole faces: 32 gives 10, so 12 faces split into 10 and 2, and 4
    // gives one face a list.
    const Case cases[] = {{5, 0xFFFF, {5}}, {5, 32, {5}}, {12, 32, {10, 2}}, {3, 4, {1, 1, 1}}};
    for (const Case& c : cases) {
        MeshRig rig;
        rig.Vertices(c.faces * 3);
        for (int32_t f = 0; f < c.faces; ++f) rig.Face(f * 3 + 2, f * 3 + 1, f * 3);
        const Cut cut(rig, STRIPIFY_METHOD_GENERIC | STRIPIFY_LISTS_ONLY, c.maxLength);
        const std::vector<VertList> lists = cut.Lists();
        ASSERT_EQ(lists.size(), c.lists.size()) << c.faces << " at " << c.maxLength;
        int32_t face = 0;
        for (size_t i = 0; i < lists.size(); ++i) {
            EXPECT_EQ(lists[i].m_Type, VERT_LIST_TYPE_TRI_LIST);
            EXPECT_EQ(lists[i].m_NumFaces, c.lists[i]);
            ASSERT_EQ(lists[i].m_NumVerts, c.lists[i] * 3);
            for (int32_t k = 0; k < c.lists[i]; ++k, ++face)
                EXPECT_EQ(lists[i].m_VertList[k * 3], uint32_t(face * 3 + 2));
        }
        EXPECT_EQ(cut.mesh->m_CommandList[0].m_Type, 6);
    }
}

TEST(Stripifier, OtherMethodsGiveNoLists) {
    MeshRig rig;
    rig.Vertices(5);
    rig.Ribbon(3);
    const Cut cut(rig, 4, 0xFFFF);
    EXPECT_TRUE(cut.Lists().empty());
}

TEST(Stripifier, CompactNumbersFollowFirstAppearance) {
    uint32_t table[6] = {};
    int32_t count = 0;
    std::vector<uint32_t> numbers;
    // 40, 12 and 7 take 0, 1 and 2; the repeated 12 and 40 get their old numbers back without
    // raising the count, and 99 takes 3.
    for (uint32_t v : {40u, 12u, 7u, 12u, 40u, 99u}) numbers.push_back(Stripifier::AddStripIndex(table, &count, v));
    EXPECT_EQ(numbers, (std::vector<uint32_t>{0, 1, 2, 1, 0, 3}));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(table[3], 99u);
}

TEST(StripifierDeathTest, OnlyTheFirstModeExists) {
    MeshRig rig;
    rig.Vertices(3);
    rig.Face(0, 1, 2);
    rig.Make();
    Face face{&rig.faces[0], 0, 0, {0, 0, 0}};
    FaceList list{&face, 1, 1};
    // This cut runs normally; the direct call with mode 1 is what must stop.
    Stripifier s(rig.built.get(), &list, STRIPIFY_METHOD_GENERIC, 0);
    EXPECT_DEATH(s.StripifyGeneric(&list, 1), "mode == 0");
}

}  // namespace
