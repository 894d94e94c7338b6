// Display lists as the model exporter writes them, and lists that cannot be drawn.
#include "platform/os/ByteOrder.h"
#include "tests/platform/gx/GxScene.h"

namespace {

// Feeds hand-built GX command bytes to GXCallDisplayList and checks the result by reading single
// pixels back, or by matching the message the process dies with. The fixture's helpers describe
// vertex slot 3 and fill the big-endian arrays its indices point into. A test has to set up the
// slot before the call, because the list holds only an opcode, a count and raw vertex data, whose
// size and meaning come from the current descriptors. The low three bits of a draw opcode pick the
// slot: 0x9B is a strip in slot 3, 0x94 separate triangles in slot 4.
class GxDisplayList : public GxScene {
protected:
    // Slot 3: positions and normals by 16-bit index from one 24-byte record array, texture coordinates by
    // index from 16-byte records.
    void SkinnedSlot() {
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
        GXSetVtxDesc(GX_VA_NRM, GX_INDEX16);
        GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
        GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_TEX0, GX_TEX_ST, GX_S16, 10);
        GXSetArray(GX_VA_POS, m_Skinned.data(), 24);
        // The normal starts 12 bytes into the same record, so with equal strides one index value
        // selects a matching position and normal.
        GXSetArray(GX_VA_NRM, m_Skinned.data() + 12, 24);
        GXSetArray(GX_VA_TEX0, m_Uv.data(), 16);
    }

    void SetVertex(int i, float x, float y) {
        BeWriteF32(m_Skinned.data() + i * 24, x);
        BeWriteF32(m_Skinned.data() + i * 24 + 4, y);
        BeWriteF32(m_Skinned.data() + i * 24 + 8, -0.5f);
        // Byte 20 is the normal's z (12 + 2 * 4); its x and y keep the zeros the array was created
        // with.
        BeWriteF32(m_Skinned.data() + i * 24 + 20, 1.0f);
    }

    // Five records, for indices 0 to 4; a longer strip needs both arrays enlarged.
    std::vector<uint8_t> m_Skinned = std::vector<uint8_t>(5 * 24, 0);
    std::vector<uint8_t> m_Uv = std::vector<uint8_t>(5 * 16, 0);
};

TEST_F(GxDisplayList, ExporterStripOfFiveIndexedVerticesDrawsThreeTriangles) {
    // 0x9B (strip, slot 3), count 5, five vertices of three 16-bit indices, padded to 64 bytes with zeros.
    std::vector<uint8_t> list(64, 0);
    list[0] = 0x9B;
    BeWrite16(&list[1], 5);
    // All three attributes of vertex v use index v. The last index (v = 4, a = 2) starts at 3 + 24
    // + 4 = 31, so bytes 33 to 63 stay zero and are read as no-operations.
    for (int v = 0; v < 5; ++v)
        for (int a = 0; a < 3; ++a) BeWrite16(&list[3 + v * 6 + a * 2], uint16_t(v));
    SetVertex(0, 0, 0);
    SetVertex(1, 0, 20);
    SetVertex(2, 20, 0);
    SetVertex(3, 20, 20);
    SetVertex(4, 40, 0);
    SkinnedSlot();
    GXSetCullMode(GX_CULL_FRONT);  // the strip runs counter-clockwise on the screen: nothing is removed
    GXCallDisplayList(list.data(), uint32_t(list.size()));
    EXPECT_EQ(Peek(2, 10), 0xFFFFFFFFu);   // triangle 0 (missing colour reads white)
    EXPECT_EQ(Peek(17, 15), 0xFFFFFFFFu);  // triangle 1
    EXPECT_EQ(Peek(22, 4), 0xFFFFFFFFu);   // triangle 2
    EXPECT_EQ(Peek(35, 15), 0xFF000000u);  // outside
    GXSetCullMode(GX_CULL_BACK);
    // Without this clear the white pixels of the first draw would remain and hide whether the
    // second was culled.
    Clear({0, 0, 0, 255}, 0xFFFFFF);
    GXCallDisplayList(list.data(), uint32_t(list.size()));
    EXPECT_EQ(Peek(2, 10), 0xFF000000u);
    EXPECT_EQ(Peek(17, 15), 0xFF000000u);
    EXPECT_EQ(Peek(22, 4), 0xFF000000u);
}

TEST_F(GxDisplayList, DirectQuantisedVerticesDecodeByTheSlotFormat) {
    // Slot 4: position S16 (4 fraction bits here), normal S8, colour RGBA8, texture S16 with 10 bits.
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_POS, GX_POS_XYZ, GX_S16, 4);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 6);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_TEX0, GX_TEX_ST, GX_S16, 10);
    std::vector<uint8_t> list(64, 0);
    list[0] = 0x94;
    BeWrite16(&list[1], 3);
    const int16_t xy[3][2] = {{10, 10}, {30, 10}, {10, 30}};
    for (int v = 0; v < 3; ++v) {
        // A vertex takes 17 bytes, packed without padding: position 6, normal 3, colour 4, texture
        // 4.
        uint8_t* p = &list[3 + v * 17];
        // Four fraction bits mean a scale of 16: 10 is stored as 160.
        BeWrite16(p, uint16_t(xy[v][0] * 16));
        BeWrite16(p + 2, uint16_t(xy[v][1] * 16));
        BeWrite16(p + 4, uint16_t(-8));  // z = -0.5
        p[6] = 0x00, p[7] = 0x3F, p[8] = 0x00;
        p[9] = 0xFF, p[10] = 0x00, p[11] = 0x00, p[12] = 0xFF;
        BeWrite16(p + 13, 0x01FF);
        BeWrite16(p + 15, 0x01FF);
    }
    GXCallDisplayList(list.data(), uint32_t(list.size()));
    EXPECT_EQ(Peek(12, 12), 0xFFFF0000u);
    // The slanted edge is x + y = 40; this pixel's centre gives 29.5 + 12.5 = 42, while (12, 12)
    // gives 25.
    EXPECT_EQ(Peek(29, 12), 0xFF000000u);  // beyond the hypotenuse
}

TEST_F(GxDisplayList, NoOperationAndCacheInvalidationBytesAreSkipped) {
    std::vector<uint8_t> list = {0x00, 0x48, 0x00};
    GXCallDisplayList(list.data(), uint32_t(list.size()));
    EXPECT_EQ(Peek(0, 0), 0xFF000000u);
}

using GxDisplayListDeathTest = GxDisplayList;

TEST_F(GxDisplayListDeathTest, UnknownOpcodeStopsWithItsOffset) {
    std::vector<uint8_t> list = {0x61, 0x00, 0x00, 0x00};
    EXPECT_DEATH(GXCallDisplayList(list.data(), 4), "GXCallDisplayList: unsupported opcode 0x61 at 0\n");
    // Two no-operations come first, so the reported offset must count from the start of the list.
    std::vector<uint8_t> later = {0x00, 0x00, 0x08, 0x00};
    EXPECT_DEATH(GXCallDisplayList(later.data(), 4), "GXCallDisplayList: unsupported opcode 0x08 at 2\n");
}

TEST_F(GxDisplayListDeathTest, ListEndingInsideAPrimitiveStops) {
    SkinnedSlot();
    // Five vertices of 6 bytes need 30 bytes after the header, but 4 follow. The offset expected
    // is that of the opcode, not of the point where the data runs out.
    std::vector<uint8_t> list = {0x9B, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00};
    EXPECT_DEATH(GXCallDisplayList(list.data(), uint32_t(list.size())),
                 "GXCallDisplayList: list ends inside the primitive at 0\n");
    // Here the list ends inside the 16-bit count itself.
    std::vector<uint8_t> cut = {0x9B, 0x00};
    EXPECT_DEATH(GXCallDisplayList(cut.data(), uint32_t(cut.size())),
                 "GXCallDisplayList: list ends inside the primitive at 0\n");
}

}  // namespace
