#include <gtest/gtest.h>

#include "tests/game/CAP/MeshRig.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The commands following the mesh record, up to and including the end command.
std::vector<CommandRecord> CommandsOf(const Bytes& image) {
    std::vector<CommandRecord> out;
    for (uint32_t at = BeRead32(&image[MESH_COMMANDS]);; at += 8) {
        out.push_back(RecordAt(image, at));
        if (out.back().type == 0) return out;
    }
}

TEST(DisplayLists, ASkinnedStripIsOneIndexedListWithItsSizeAndCallRecords) {
    MeshRig rig;
    rig.skinned = true;
    rig.materials = 1;
    rig.Vertices(5);
    rig.Ribbon(3, 0, {2});
    rig.Make();
    const Bytes image = rig.Image();
    const std::vector<CommandRecord> c = CommandsOf(image);
    ASSERT_EQ(c.size(), 4u);
    const uint32_t list = BeRead32(&image[MESH_DL_OFFSET]);
    EXPECT_EQ((std::array<uint32_t, 4>{c[0].type, c[0].parm8, c[0].parm16, c[0].parm32}), (std::array<uint32_t, 4>{1, 0, 0, 0}));
    EXPECT_EQ((std::array<uint32_t, 4>{c[1].type, c[1].parm8, c[1].parm16, c[1].parm32}), (std::array<uint32_t, 4>{25, 4, 3, 64}));
    EXPECT_EQ((std::array<uint32_t, 4>{c[2].type, c[2].parm8, c[2].parm16, c[2].parm32}), (std::array<uint32_t, 4>{14, 4, 3, list}));
    EXPECT_EQ(c[3].type, 0);
    EXPECT_EQ(list % 32, 0u);
    EXPECT_EQ(BeRead32(&image[MESH_DL_SIZE]), 64u);
    ASSERT_EQ(image.size(), list + 64);
    const Bytes expected = {0x9B, 0x00, 0x05, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1,
                            0, 2, 0, 2, 0, 2, 0, 3, 0, 3, 0, 3, 0, 4, 0, 4, 0, 4};
    EXPECT_EQ(Bytes(image.begin() + list, image.begin() + list + 33), expected);
    for (uint32_t at = list + 33; at < list + 64; ++at) EXPECT_EQ(image[at], 0) << at;
}

TEST(DisplayLists, DrawsShareAListUntilAStateCommand) {
    struct Case {
        const char* what;
        std::vector<uint32_t> bonesB;  // the second group's bone set
        int32_t materialB;
        std::vector<std::array<uint32_t, 3>> calls;  // (code, function, polygons) of the call records
    };
    const Case cases[] = {
        {"two bone sets, one material", {5}, 0, {{25, 4, 3}, {14, 4, 3}}},
        {"two materials", {2}, 1, {{25, 3, 1}, {14, 3, 1}, {25, 4, 2}, {14, 4, 2}}},
    };
    for (const Case& k : cases) {
        MeshRig rig;
        rig.skinned = true;
        rig.materials = 2;
        rig.Vertices(7);
        rig.Face(0, 1, 2, 0, {2});
        rig.Face(3, 4, 5, k.materialB, k.bonesB);
        rig.Face(4, 3, 6, k.materialB, k.bonesB);
        rig.Make();
        const Bytes image = rig.Image();
        std::vector<std::array<uint32_t, 3>> calls;
        for (const CommandRecord& r : CommandsOf(image))
            if (r.type == 25 || r.type == 14) calls.push_back({r.type, r.parm8, r.parm16});
        EXPECT_EQ(calls, k.calls) << k.what;
        // The first draw is a 3-vertex strip, drawn as triangles.
        EXPECT_EQ(image[BeRead32(&image[MESH_DL_OFFSET])], 0x93) << k.what;
    }
}

TEST(DisplayLists, AMeshWithoutDrawsHasNoList) {
    MeshRig rig;
    rig.skinned = true;
    rig.Vertices(3);
    rig.Face(0, 1, 2, -1, {1}).Flags |= POF_FACE_EXCLUDED;
    rig.Make();
    const Bytes image = rig.Image();
    EXPECT_EQ(BeRead32(&image[MESH_DL_OFFSET]), 0u);
    EXPECT_EQ(BeRead32(&image[MESH_DL_SIZE]), 0u);
    EXPECT_EQ(image.size(), MESH_RECORD_SIZE + 8);
}

TEST(DisplayLists, DirectVerticesAreQuantisedByTheModelsMultiplier) {
    MeshRig rig;
    rig.Vertices(3);
    _POF_VERTEX2& v = rig.verts[0];
    v.Coord = {1.0f, 0.0f, 0.0f};
    v.Normal = {0.0f, 1.0f, 0.0f};
    v.Color = {1.0f, 1.0f, 1.0f, 1.0f};
    v.TexCoord[0] = {0.5f, 0.5f};
    rig.verts[1].Coord = {-0.5f, 2.0f, 0.25f};
    rig.verts[1].Normal = {-1.0f, 0.0f, 0.5f};
    rig.verts[1].Color = {0.5f, 0.0f, 0.25f, 1.0f};
    rig.verts[1].TexCoord[0] = {-1.0f, 3.0f};
    rig.Face(0, 1, 2);
    rig.Make();
    const Bytes image = rig.Image(256);
    const uint32_t list = BeRead32(&image[MESH_DL_OFFSET]);
    EXPECT_EQ(image[list], 0x94);
    EXPECT_EQ(BeRead16(&image[list + 1]), 3);
    const Bytes first = {0x00, 0xFF, 0, 0, 0, 0, 0x00, 0x3F, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0xFF, 0x01, 0xFF};
    EXPECT_EQ(Bytes(image.begin() + list + 3, image.begin() + list + 20), first);
    // -0.5 * 255 = -127.5 -> -127; 0.25 * 255 = 63.75 -> 63; normals * 63; uv * 1023.
    const Bytes second = {0xFF, 0x81, 0x01, 0xFE, 0x00, 0x3F, 0xC1, 0x00, 0x1F,
                          0x7F, 0x00, 0x3F, 0xFF, 0xFC, 0x01, 0x0B, 0xFD};
    EXPECT_EQ(Bytes(image.begin() + list + 20, image.begin() + list + 37), second);
}

TEST(DisplayLists, AWeightedTriangleIsAGenericBlockOutsideTheLists) {
    MeshRig rig;
    rig.skinned = true;
    rig.Vertices(6);
    rig.Face(0, 1, 2, -1, {1});
    rig.Face(3, 4, 5, -1, {}).Flags |= POF_FACE_NO_LIMIT;
    rig.Make();
    const Bytes image = rig.Image();
    std::vector<std::array<uint32_t, 3>> calls;
    for (const CommandRecord& r : CommandsOf(image))
        if (r.type == 25 || r.type == 14) calls.push_back({r.type, r.parm8, r.parm16});
    // The strip's list is closed the generic way (no size record), then the triangle's block, then the
    // list its corners opened.
    EXPECT_EQ(calls, (std::vector<std::array<uint32_t, 3>>{{14, 3, 1}, {14, 0x7F, 1}, {25, 0x7F, 0}, {14, 0x7F, 0}}));
}

}  // namespace

namespace {

TEST(DisplayLists, AWeightedTriangleOfAWrappingMaterialIsRecentred) {
    for (const bool wraps : {true, false}) {
        MeshRig rig;
        rig.skinned = true;
        rig.materials = 1;
        char name[] = "drawModes.wrap", value[] = "\"DC_TEXTURE_WRAP_TILE\"";
        _POF_QORASSIGN assign{name, value};
        _POF_QORSTRUCT material{};
        material.NumAssigns = wraps ? 1 : 0;
        material.pAssignList = &assign;
        rig.header.pQorMaterialList = &material;
        rig.Vertices(3);
        rig.verts[0].TexCoord[0] = {2.2f, 0.5f};
        rig.verts[1].TexCoord[0] = {3.0f, 0.5f};
        rig.verts[2].TexCoord[0] = {2.6f, 0.5f};
        rig.Face(0, 1, 2, 0, {}).Flags |= POF_FACE_NO_LIMIT;
        rig.Make();
        const Bytes image = rig.Image();
        // The triangle's block follows the commands at the next multiple of 16: weights, then s and t.
        const uint32_t block = (BeRead32(&image[MESH_COMMANDS]) + 8 * uint32_t(CommandsOf(image).size()) + 15) / 16 * 16;
        EXPECT_FLOAT_EQ(BeReadF32(&image[block + 16]), wraps ? 0.2f : 2.2f) << wraps;
        EXPECT_FLOAT_EQ(BeReadF32(&image[block + 20]), 0.5f) << wraps;
    }
}

}  // namespace
