// Each primitive's vertices are decoded by the descriptor, formats, arrays and matrices set when it is sent,
// however these changed since the primitive before (and changed back).
#include "platform/os/ByteOrder.h"
#include "tests/platform/gx/GxScene.h"

namespace {

using GxVertexLayout = GxScene;

// The corners of the 8 x 8 square at (x, y), clockwise on the screen.
void Corners(float x, float y, float out[4][2]) {
    const float c[4][2] = {{x, y}, {x + 8, y}, {x + 8, y + 8}, {x, y + 8}};
    for (int i = 0; i < 4; ++i) out[i][0] = c[i][0], out[i][1] = c[i][1];
}

// Float positions, written directly or in an array of big-endian records.
void WritePositions(float x, float y, uint8_t* array) {
    float c[4][2];
    Corners(x, y, c);
    for (int i = 0; i < 4; ++i) {
        BeWriteF32(array + 12 * i, c[i][0]);
        BeWriteF32(array + 12 * i + 4, c[i][1]);
        BeWriteF32(array + 12 * i + 8, -0.5f);
    }
}

TEST_F(GxVertexLayout, EachPrimitiveDecodesByTheStateItWasSentUnder) {
    float c[4][2];
    // Format 0 as the scene sets it: float positions, RGBA8 colours, float texture coordinates.
    Quad(0, 0, 8, 8, 0.5f, 0xFF0000FF);
    // Format 0's positions become 16-bit with two fraction bits.
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_S16, 2);
    Corners(16, 0, c);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    for (auto& p : c)
        GXPosition3s16(int16_t(p[0] * 4), int16_t(p[1] * 4), -2), GXColor1u32(0x00FF00FF), GXTexCoord2f32(0, 0);
    GXEnd();
    // Format 1: float positions and RGB565 colours, then format 0 again, still 16-bit.
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGB, GX_RGB565, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    Corners(32, 0, c);
    GXBegin(GX_QUADS, GX_VTXFMT1, 4);
    for (auto& p : c) GXPosition3f32(p[0], p[1], -0.5f), GXColor1u16(0x001F), GXTexCoord2f32(0, 0);
    GXEnd();
    Corners(48, 0, c);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    for (auto& p : c)
        GXPosition3s16(int16_t(p[0] * 4), int16_t(p[1] * 4), -2), GXColor1u32(0xFFFF00FF), GXTexCoord2f32(0, 0);
    GXEnd();
    // Positions by index into an array, then into another array by the same indices; no texture coordinate.
    alignas(32) static uint8_t first[48], second[48];
    WritePositions(64, 0, first);
    WritePositions(80, 0, second);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxDesc(GX_VA_POS, GX_INDEX8);
    GXSetVtxDesc(GX_VA_TEX0, GX_NONE);
    for (uint8_t* array : {first, second}) {
        GXSetArray(GX_VA_POS, array, 12);
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        for (uint8_t i = 0; i < 4; ++i) GXPosition1x8(i), GXColor1u32(array == first ? 0x00FFFFFF : 0xFF00FFFF);
        GXEnd();
    }
    // The descriptor cleared and set again as before, with a matrix index naming a matrix 100 pixels down.
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    Mtx down = {{1, 0, 0, 0}, {0, 1, 0, 100}, {0, 0, 1, 0}};
    GXLoadPosMtxImm(down, GX_PNMTX1);
    Corners(0, 0, c);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    for (auto& p : c) GXMatrixIndex1x8(GX_PNMTX1), GxOrthoVertex(p[0], p[1], 0.5f, 0x808080FF, 0, 0);
    GXEnd();

    const struct {
        int x, y;
        uint32_t argb;
    } expected[] = {
        {4, 4, 0xFFFF0000u},    {20, 4, 0xFF00FF00u},  {36, 4, 0xFF0000FFu},   {52, 4, 0xFFFFFF00u},
        {68, 4, 0xFF00FFFFu},   {84, 4, 0xFFFF00FFu},  {4, 104, 0xFF808080u},  {12, 4, 0xFF000000u},
        {60, 4, 0xFF000000u},   {92, 4, 0xFF000000u},  {4, 20, 0xFF000000u},
    };
    for (const auto& e : expected) EXPECT_EQ(Peek(e.x, e.y), e.argb) << "at " << e.x << ", " << e.y;
}

}  // namespace
