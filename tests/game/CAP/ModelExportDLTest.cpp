/*
 * Builds meshes with MeshRig or PofModel, exports them and checks the command records and drawing
 * data byte by byte. A mesh record points to its commands, 8 bytes each up to one of code 0, and
 * these point to the lists, buffers or packets. Code 14 draws a list and code 25 comes before it
 * with the list's size or, for the handheld, the vertex buffer's offset. The console tests read
 * big-endian values, the handheld and packet tests little-endian ones, so each needs its own
 * readers.
 */
#include <gtest/gtest.h>

#include "engine/ModelCheck.h"
#include "tests/game/CAP/ExportFixture.h"
#include "tests/game/CAP/MeshRig.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The commands following the mesh record, up to and including the end command.
std::vector<CommandRecord> CommandsOf(const Bytes& image) {
    std::vector<CommandRecord> out;
    // The loop has no bound of its own: it relies on the writer having closed the commands with a
    // record of code 0.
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
    // Three triangles over vertices 0 to 4 join into one strip of five vertices.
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
    // The list takes 3 bytes of head and 5 vertices of 6 bytes, 33 in all, rounded up to 64
    // because the graphics processor reads lists in blocks of 32 bytes.
    EXPECT_EQ(BeRead32(&image[MESH_DL_SIZE]), 64u);
    ASSERT_EQ(image.size(), list + 64);
    const Bytes expected = {0x9B, 0x00, 0x05, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1,
                            0, 2, 0, 2, 0, 2, 0, 3, 0, 3, 0, 3, 0, 4, 0, 4, 0, 4};
    // 0x9B is the strip opcode 0x98 with vertex format 3, followed by a 16-bit count. Each vertex
    // is three 16-bit indices, all equal to its own number.
    EXPECT_EQ(Bytes(image.begin() + list, image.begin() + list + 33), expected);
    // Zero is the graphics processor's no-operation, so the 31 bytes of filling draw nothing.
    for (uint32_t at = list + 33; at < list + 64; ++at) EXPECT_EQ(image[at], 0) << at;
}

TEST(DisplayLists, DrawsShareAListUntilAStateCommand) {
    struct Case {
        const char* what;
        std::vector<uint32_t> bonesB;  // the second group's bone set
        int32_t materialB;
        std::vector<std::array<uint32_t, 3>> calls;  // (code, function, polygons) of the call records
    };
    // A change of bone set alone keeps the list open, and its one call counts 1 + 2 = 3 polygons.
    // A change of material is a state command, which closes the list, so each material has its own
    // size and call records.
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
        // This face runs along the edge 3-4 the other way round from the one before, so the two
        // form a strip of four vertices.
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
    // The excluded flag takes the mesh's single face out of the drawing.
    rig.Face(0, 1, 2, -1, {1}).Flags |= POF_FACE_EXCLUDED;
    rig.Make();
    const Bytes image = rig.Image();
    EXPECT_EQ(BeRead32(&image[MESH_DL_OFFSET]), 0u);
    EXPECT_EQ(BeRead32(&image[MESH_DL_SIZE]), 0u);
    // What is left is the mesh record and the end command: 132 + 8 = 140 bytes.
    EXPECT_EQ(image.size(), MESH_RECORD_SIZE + 8);
}

TEST(DisplayLists, DirectVerticesAreQuantisedByTheModelsMultiplier) {
    MeshRig rig;
    rig.Vertices(3);
    // The reference points into rig.verts, so no vertex may be added while v is in use.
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
    // Opcode 0x90, triangles, with vertex format 4. The vertices stand in the list themselves,
    // unlike the indexed ones of a skinned mesh, which use format 3.
    EXPECT_EQ(image[list], 0x94);
    EXPECT_EQ(BeRead16(&image[list + 1]), 3);
    const Bytes first = {0x00, 0xFF, 0, 0, 0, 0, 0x00, 0x3F, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0xFF, 0x01, 0xFF};
    // The scale is one less than the multiplier: 1.0 * 255 = 0x00FF. The normal is 1.0 * 63 =
    // 0x3F, and the texture coordinate 0.5 * 1023 = 511.5, cut to 0x01FF. A vertex is 6 + 3 + 4 +
    // 4 = 17 bytes, so the second one starts at 3 + 17 = 20.
    EXPECT_EQ(Bytes(image.begin() + list + 3, image.begin() + list + 20), first);
    // -0.5 * 255 = -127.5 -> -127; 0.25 * 255 = 63.75 -> 63; normals * 63; uv * 1023.
    const Bytes second = {0xFF, 0x81, 0x01, 0xFE, 0x00, 0x3F, 0xC1, 0x00, 0x1F,
                          0x7F, 0x00, 0x3F, 0xFF, 0xFC, 0x01, 0x0B, 0xFD};
    // Fractions are cut towards zero for negative values too, so -127.5 becomes -127, or 0xFF81,
    // and not -128.
    EXPECT_EQ(Bytes(image.begin() + list + 20, image.begin() + list + 37), second);
}

TEST(DisplayLists, WeightedTrianglesInARowShareAListOfTheirOwnDrawnFromTheSkinnedOutput) {
    struct Case {
        const char* what;
        int32_t weighted;                             // weighted triangles after the first group's strip
        bool secondGroup;                             // a strip of another bone set after them
        std::vector<std::array<uint32_t, 3>> calls;  // (code, function, polygons) of the size and call records
    };
    // A weighted triangle by itself is called with function 0x7F, while three in a row share one
    // list under function 3. The following strip of another bone set opens a new list instead of
    // joining theirs.
    const Case cases[] = {
        {"one", 1, false, {{25, 3, 1}, {14, 3, 1}, {25, 0x7F, 1}, {14, 0x7F, 1}}},
        {"three", 3, false, {{25, 3, 1}, {14, 3, 1}, {25, 3, 3}, {14, 3, 3}}},
        {"three, then a strip", 3, true, {{25, 3, 1}, {14, 3, 1}, {25, 3, 3}, {14, 3, 3}, {25, 3, 1}, {14, 3, 1}}},
    };
    for (const Case& k : cases) {
        MeshRig rig;
        rig.skinned = true;
        rig.Vertices(3 + 3 * k.weighted + 3);
        rig.Face(0, 1, 2, -1, {1});
        // The flag marks the face as a weighted triangle. Its corners share no vertex with another
        // face: the first one uses 3, 4 and 5.
        for (int32_t t = 0; t < k.weighted; ++t) rig.Face(3 + 3 * t, 4 + 3 * t, 5 + 3 * t, -1, {}).Flags |= POF_FACE_NO_LIMIT;
        const int32_t last = 3 + 3 * k.weighted;
        if (k.secondGroup) rig.Face(last, last + 1, last + 2, -1, {2});
        rig.Make();
        const Bytes image = rig.Image();
        std::vector<std::array<uint32_t, 3>> calls;
        std::vector<CommandRecord> records;
        for (const CommandRecord& r : CommandsOf(image))
            if (r.type == 25 || r.type == 14) {
                calls.push_back({r.type, r.parm8, r.parm16});
                records.push_back(r);
            }
        // No list is left empty: the corners' bone sets open none of their own.
        EXPECT_EQ(calls, k.calls) << k.what;
        ASSERT_GE(records.size(), 4u) << k.what;
        // Records 0 and 1 belong to the first strip, 2 and 3 to the weighted run.
        const uint32_t list = records[3].parm32;
        EXPECT_EQ(list % 32, 0u) << k.what;
        // A triangle is 3 bytes of head and 3 vertices of 6 bytes, 21 in all. One rounds up to 32,
        // and three, 63 bytes, to 64.
        EXPECT_EQ(records[2].parm32, (21u * uint32_t(k.weighted) + 31) / 32 * 32) << k.what;
        // Each triangle a draw of three indexed vertices, in the order of the faces.
        Bytes expected;
        for (int32_t t = 0; t < k.weighted; ++t) {
            expected.insert(expected.end(), {0x93, 0x00, 0x03});
            for (int32_t c = 0; c < 3; ++c) {
                const uint8_t index = uint8_t(3 + 3 * t + c);
                expected.insert(expected.end(), {0, index, 0, index, 0, index});
            }
        }
        // Makes sure that the image reaches far enough before the bytes are sliced out of it.
        ASSERT_LE(list + expected.size(), image.size()) << k.what;
        EXPECT_EQ(Bytes(image.begin() + list, image.begin() + list + expected.size()), expected) << k.what;
    }
}

TEST(DisplayLists, AModelWithWeightedTrianglesPassesTheModelCheck) {
    // Thirteen bones on one face, over the console's twelve: the face is a weighted triangle.
    PofModel p;
    p.model.Flags = POF_MODEL_WEIGHTED;
    p.header.NumQorMaterials = 1;
    p.AddBone("ROOT", -1, PofTranslation(0, 0, 0));
    for (int32_t b = 1; b <= 13; ++b) p.AddBone("B", 0, PofTranslation(0, float(b), 0));
    // The corners bring 5, 4 and 4 bones with none in common, which makes the thirteen, and the
    // weights of each corner add up to 1.
    const _POF_VERTEX2 a = PofVertex(0, 0, 0, {{1, 0.2f}, {2, 0.2f}, {3, 0.2f}, {4, 0.2f}, {5, 0.2f}});
    const _POF_VERTEX2 b = PofVertex(1, 0, 0, {{6, 0.25f}, {7, 0.25f}, {8, 0.25f}, {9, 0.25f}});
    const _POF_VERTEX2 c = PofVertex(0, 1, 0, {{10, 0.25f}, {11, 0.25f}, {12, 0.25f}, {13, 0.25f}});
    // The triangles use materials 0 and 1, so the count set above has to grow to two.
    p.header.NumQorMaterials = 2;
    p.AddTriangle(0, OnBone(0, 0, 0, 0), OnBone(1, 0, 0, 0), OnBone(1, 1, 0, 0), 0);
    p.AddTriangle(0, a, b, c, 1);
    const ExportResult r = ExportPof(p);
    ASSERT_EQ(r.result, EXPORT_DONE);
    // The exporter marks the face in the source model itself, which is why the flag can be read
    // from p after the export.
    EXPECT_NE(p.meshes[0].faces[1].Flags & POF_FACE_NO_LIMIT, 0u);
    const ChunkView v = r.View();
    const char* why = nullptr;
    EXPECT_TRUE(PhmCheck(v, &why)) << why;
    // Every call of a list that draws follows the record of that list's own size.
    using namespace phm;
    uint32_t calls = 0;
    // Three offsets are followed in turn: the header's to the mesh list, the list's first entry to
    // the mesh record, and that record's to its commands.
    for (uint32_t at = v.U32(v.U32(v.U32(H_MESH_LIST)) + M_COMMANDS); v.U8(at) != 0; at += COMMAND_SIZE) {
        // Other commands and calls of no polygons are passed over, as they need no size record
        // ahead of them.
        if (v.U8(at) != 14 || v.U16(at + 2) == 0) continue;
        ++calls;
        EXPECT_EQ(v.U8(at - COMMAND_SIZE), 25) << at;
        EXPECT_NE(v.U32(at - COMMAND_SIZE + 4), 0u) << at;
    }
    // One list for the ordinary triangle and one for the weighted triangle.
    EXPECT_EQ(calls, 2u);
}

}  // namespace

namespace {

TEST(DisplayLists, AGenericBlockOfAWrappingMaterialIsRecentred) {
    for (const bool wraps : {true, false}) {
        MeshRig rig;
        rig.config.outputBoneReferences = 0;  // the generic draw blocks' shape
        rig.skinned = true;
        rig.materials = 1;
        // The value keeps its quotation marks inside the string, as part of the assignment's text.
        char name[] = "drawModes.wrap", value[] = "\"DC_TEXTURE_WRAP_TILE\"";
        _POF_QORASSIGN assign{name, value};
        _POF_QORSTRUCT material{};
        // With a count of 0 the assignment is still pointed to but not counted, so the material
        // does not wrap.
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
        // The weights fill the first 16 bytes. Taking the whole number 2 off s turns 2.2 into 0.2,
        // which leaves the look of a repeating texture as it was; without wrapping s must stay
        // 2.2. The t of 0.5 needs no shift.
        EXPECT_FLOAT_EQ(BeReadF32(&image[block + 16]), wraps ? 0.2f : 2.2f) << wraps;
        EXPECT_FLOAT_EQ(BeReadF32(&image[block + 20]), 0.5f) << wraps;
    }
}

}  // namespace

namespace {

uint32_t Le32(const std::vector<uint8_t>& b, uint32_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The little-endian command records (code, parm8, parm16, parm32) of a mesh, up to and including the end.
std::vector<std::array<uint32_t, 4>> LeRecords(const std::vector<uint8_t>& image) {
    std::vector<std::array<uint32_t, 4>> records;
    // As on the console side, the reading stops at code 0 and nothing else bounds it.
    for (uint32_t at = Le32(image, MESH_COMMANDS);; at += 8) {
        records.push_back({image[at], image[at + 1], uint32_t(image[at + 2] | image[at + 3] << 8), Le32(image, at + 4)});
        if (image[at] == 0) return records;
    }
}

// One material, bone 2 when skinned, a strip of five vertices at (i, 0, 0) with normal (0, 1, 0) and
// texture coordinates (3.7, -2.2), for the target of `prefix`.
void FiveVertexStrip(MeshRig& rig, const char* prefix, bool skinned) {
    // This must come first, since it replaces the whole configuration and would undo the change to
    // compressVerts on the next line.
    rig.UseConfig(prefix);
    rig.config.compressVerts = 0;
    rig.skinned = skinned;
    rig.materials = 1;
    rig.Vertices(5);
    for (_POF_VERTEX2& v : rig.verts) {
        v.Normal = {0.0f, 1.0f, 0.0f};
        // One coordinate is positive and one negative, both with a fraction, so that the tests can
        // tell cutting towards zero from rounding down.
        v.TexCoord[0] = {3.7f, -2.2f};
    }
    rig.Ribbon(3, 0, {2});
    rig.Make();
}

TEST(DisplayLists, TheHandheldsListHoldsCommandWordsAndItsVerticesABufferOfTheirOwn) {
    struct Case {
        const char* what;
        bool skinned;
        std::vector<uint32_t> words;  // the list's words up to its end word
        uint32_t vertexSize;          // bytes per vertex in the buffer
        uint32_t coordAt;             // the position's offset in a vertex
    };
    const Case cases[] = {
        {"skinned, one bone", true, {0x10000000, 0x2A000000, 0x0A000074, 0x120003A2, 0x04040005, 0x0B000000}, 24, 12},
        {"rigid", false, {0x10000000, 0x1200019E, 0x04040005, 0x0B000000}, 20, 8},
    };
    for (const Case& k : cases) {
        MeshRig rig;
        FiveVertexStrip(rig, "psp", k.skinned);
        const Bytes image = rig.Image();
        // Pass 0: the material, the buffer's and the list's records, the end; little-endian.
        std::vector<std::array<uint32_t, 3>> records;
        for (const std::array<uint32_t, 4>& r : LeRecords(image)) records.push_back({r[0], r[1], r[2]});
        EXPECT_EQ(records, (std::vector<std::array<uint32_t, 3>>{{1, 0, 0}, {25, 4, 3}, {14, 4, 3}, {0, 0, 0}})) << k.what;
        const uint32_t list = Le32(image, MESH_DL_OFFSET), buffer = Le32(image, MESH_VB_OFFSET);
        const uint32_t commands = Le32(image, MESH_COMMANDS);
        // For this target the record of code 25 holds the offset of the vertex buffer in its last
        // word, where the console's holds the list's size.
        EXPECT_EQ(Le32(image, commands + 8 + 4), buffer) << k.what;
        EXPECT_EQ(Le32(image, commands + 16 + 4), list) << k.what;
        EXPECT_EQ(list % 16, 0u) << k.what;
        EXPECT_EQ(buffer % 16, 0u) << k.what;
        std::vector<uint32_t> words;
        for (uint32_t w = 0; w < k.words.size(); ++w) words.push_back(Le32(image, list + 4 * w));
        EXPECT_EQ(words, k.words) << k.what;
        // Six words are 24 bytes, rounded up to 32; the rigid list's four words are exactly 16.
        EXPECT_EQ(Le32(image, MESH_DL_SIZE), (4 * k.words.size() + 15) / 16 * 16) << k.what;
        // Five vertices of 24 bytes are 120, rounded up to 128; five of 20 bytes are 100, rounded
        // up to 112.
        EXPECT_EQ(Le32(image, MESH_VB_SIZE), (5 * k.vertexSize + 15) / 16 * 16) << k.what;
        ASSERT_EQ(image.size(), buffer + Le32(image, MESH_VB_SIZE)) << k.what;
        // Each vertex: weights (1.0 as 0x80) padded to even, s and t as whole numbers, the normal at
        // six fraction bits padded to four, the position as floats.
        for (uint32_t v = 0; v < 5; ++v) {
            const uint32_t p = buffer + v * k.vertexSize;
            // The weight and its filling take two bytes, so a skinned vertex has its texture
            // coordinates at 2 and a rigid one at 0.
            const uint32_t st = k.skinned ? 2 : 0;
            if (k.skinned) {
                EXPECT_EQ((std::array<uint8_t, 2>{image[p], image[p + 1]}), (std::array<uint8_t, 2>{0x80, 0})) << k.what;
            }
            // 3.7 is cut to 3 and, on the next line, -2.2 to -2, towards zero in both cases.
            EXPECT_EQ(int16_t(image[p + st] | image[p + st + 1] << 8), 3) << k.what;
            EXPECT_EQ(int16_t(image[p + st + 2] | image[p + st + 3] << 8), -2) << k.what;
            // The normal's y follows the 4 bytes of s and t and the normal's x: 1.0 * 64 = 0x40.
            EXPECT_EQ(image[p + st + 5], 0x40) << k.what;
            const uint32_t x = Le32(image, p + k.coordAt);
            float f;
            // Copies the bits into a float, since a cast would convert the integer's value.
            memcpy(&f, &x, 4);
            EXPECT_EQ(f, float(v)) << k.what;
        }
    }
}


TEST(DisplayLists, TheHandheldsWeightedTrianglesInARowShareOneListAndOneBuffer) {
    MeshRig rig;
    rig.UseConfig("psp");
    rig.skinned = true;
    // Three vertices for the first face and nine for the weighted ones, none of them shared.
    rig.Vertices(12);
    rig.Face(0, 1, 2, -1, {1});
    for (int32_t t = 1; t <= 3; ++t) rig.Face(3 * t, 3 * t + 1, 3 * t + 2, -1, {}).Flags |= POF_FACE_NO_LIMIT;
    rig.Make();
    const Bytes image = rig.Image();
    const std::vector<std::array<uint32_t, 4>> records = LeRecords(image);
    ASSERT_EQ(records.size(), 6u);
    // Records 3 and 4 are the run's buffer and call: three polygons in one draw, not three draws
    // of one.
    EXPECT_EQ((std::array<uint32_t, 3>{records[3][0], records[3][1], records[3][2]}), (std::array<uint32_t, 3>{25, 3, 3}));
    EXPECT_EQ((std::array<uint32_t, 3>{records[4][0], records[4][1], records[4][2]}), (std::array<uint32_t, 3>{14, 3, 3}));
    EXPECT_EQ(records[5][0], 0u);
    // The run's list draws its three triangles, each after the words of the bone sets before it; its
    // buffer holds their nine vertices of one bone each (24 bytes), and ends the image.
    std::vector<uint32_t> primitives;
    // Walks the list word by word up to its end word and keeps those with 0x04 in the top byte,
    // whose low half is the vertex count.
    for (uint32_t at = records[4][3]; Le32(image, at) != 0x0B000000u; at += 4)
        if ((Le32(image, at) & 0xFF000000u) == 0x04000000u) primitives.push_back(Le32(image, at));
    EXPECT_EQ(primitives, (std::vector<uint32_t>{0x04030003, 0x04030003, 0x04030003}));
    // Nine vertices of 24 bytes are 216, rounded up to 224.
    EXPECT_EQ(image.size(), records[3][3] + (9 * 24 + 15) / 16 * 16);
}

}  // namespace

namespace {

TEST(DisplayLists, ThePacketShapeUnpacksEachDrawAndReturnsAfterItsQuadwords) {
    struct Case {
        const char* what;
        bool skinned;
        uint32_t dmaTag;  // the return tag: the quadwords after it
    };
    const Case cases[] = {{"skinned, one bone", true, 0x6000000D}, {"rigid", false, 0x6000000A}};
    for (const Case& k : cases) {
        MeshRig rig;
        FiveVertexStrip(rig, "ps2", k.skinned);
        const Bytes image = rig.Image();
        const std::vector<std::array<uint32_t, 4>> records = LeRecords(image);
        std::vector<std::array<uint32_t, 4>> expected = {{1, 0, 0, 0}};
        // The skinned strip has one more record, of code 2, between the material and the call.
        if (k.skinned) expected.push_back({2, 2, 0, 0});
        ASSERT_EQ(records.size(), expected.size() + 2) << k.what;
        // The packet's offset is taken from the call record itself; the checks on its alignment
        // and on the image's size then tie it down.
        const uint32_t packet = records[expected.size()][3];
        expected.push_back({14, 0, 3, packet});
        expected.push_back({0, 0, 0, 0});
        EXPECT_EQ(records, expected) << k.what;
        ASSERT_EQ(packet % 16, 0u) << k.what;
        // The tag's low half counts the quadwords after it, and the tag is one more: (13 + 1) * 16
        // = 224 bytes skinned and (10 + 1) * 16 = 176 rigid.
        ASSERT_EQ(image.size(), packet + ((k.dmaTag & 0xFFFF) + 1) * 16) << k.what;
        // The tag, then the words and data in order.
        uint32_t p = packet;
        // word and half move p along as they read, so the checks below must stay in the packet's
        // order.
        auto word = [&] {
            p += 4;
            return Le32(image, p - 4);
        };
        auto half = [&] {
            p += 2;
            return int16_t(image[p - 2] | image[p - 1] << 8);
        };
        // A braced list is evaluated from left to right, so the four calls of word read the words
        // in order.
        EXPECT_EQ((std::array<uint32_t, 4>{word(), word(), word(), word()}), (std::array<uint32_t, 4>{k.dmaTag, 0, 0, 0})) << k.what;
        EXPECT_EQ(word(), 0x01000104u) << k.what;
        EXPECT_EQ((std::array<uint32_t, 4>{word(), word(), word(), word()}), (std::array<uint32_t, 4>{0x68018000, 3, 5, 0})) << k.what;
        EXPECT_EQ(word(), 0x68058002u) << k.what;
        for (uint32_t v = 0; v < 5; ++v) {
            const uint32_t x = word();
            float f;
            memcpy(&f, &x, 4);
            EXPECT_EQ(f, float(v)) << k.what;
            // Steps over the y and z of the position, which are not compared.
            p += 8;
        }
        EXPECT_EQ(word(), 0x65058001u) << k.what;
        // Twelve fraction bits: 3.7 * 4096 = 15155.2 and -2.2 * 4096 = -9011.2, both cut towards
        // zero.
        for (uint32_t v = 0; v < 5; ++v) EXPECT_EQ((std::array<int16_t, 2>{half(), half()}), (std::array<int16_t, 2>{15155, -9011})) << k.what;
        EXPECT_EQ(word(), 0x69058003u) << k.what;
        for (uint32_t v = 0; v < 5; ++v)
            EXPECT_EQ((std::array<int16_t, 3>{half(), half(), half()}), (std::array<int16_t, 3>{0, 4096, 0})) << k.what;
        // Five normals of three halves are 30 bytes, so two bytes of filling bring the next word
        // back to a multiple of 4.
        p = (p + 3) / 4 * 4;
        if (k.skinned) {
            EXPECT_EQ(word(), 0x01000101u) << k.what;
            EXPECT_EQ(word(), 0x6D058081u) << k.what;
            // One weight of 1.0, stored as 4096, and three unused ones of zero for each vertex.
            for (uint32_t v = 0; v < 5; ++v)
                EXPECT_EQ((std::array<int16_t, 4>{half(), half(), half(), half()}), (std::array<int16_t, 4>{4096, 0, 0, 0})) << k.what;
            EXPECT_EQ(word(), 0x01000104u) << k.what;
            EXPECT_EQ(word(), 0x14000400u) << k.what;
        }
        EXPECT_EQ(word(), 0x14000010u) << k.what;
        // The rest of the last quadword is zero. The rigid data ends 148 bytes after the tag and
        // is filled up to 160, the ten quadwords its tag counts.
        for (; p < image.size(); ++p) EXPECT_EQ(image[p], 0) << k.what << " " << p;
    }
}

}  // namespace
