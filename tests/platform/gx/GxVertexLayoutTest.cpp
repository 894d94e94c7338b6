// Each primitive's vertices are decoded by the descriptor, formats, arrays and matrices set when it is sent,
// however these changed since the primitive before (and changed back).
#include <functional>

#include "platform/os/ByteOrder.h"
#include "tests/platform/gx/GxScene.h"
#include "tests/support/GxTextureWriter.h"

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

// The draw layer's vertex (float position, float normal, RGBA8 colour, float texture coordinates, each direct)
// and layouts a step off it in one attribute: every one decodes its own bytes. Each square's four vertices
// share one colour and one texture coordinate, naming one texel of an 8 x 4 intensity map; the square's
// colour is read through the stage passing it, its texel through a stage replacing it with the texture's.
TEST_F(GxVertexLayout, TheDrawLayersVertexAndItsNeighboursDecodeTheirOwnBytes) {
    std::vector<uint8_t> texels(8 * 4);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t(16 + 7 * i);
    const std::vector<uint8_t> image = GxTile8(texels, 8, 4);
    GXTexObj obj;
    GXInitTexObj(&obj, image.data(), 8, 4, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);

    alignas(32) static uint8_t positions[4 * 12];
    struct Layout {
        const char* name;
        bool tex;                  // texture coordinates given (else they read as zero: texel 0, 0)
        std::function<void()> set;  // the descriptor and format 2
        // One vertex: position, the normal (0, 0, 1), colour and texture coordinate.
        std::function<void(int corner, float x, float y, uint32_t rgba, float s, float t)> put;
    };
    auto base = [](bool tex) {
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        if (tex) GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    };
    auto plain = [](int, float x, float y, uint32_t rgba, float s, float t) {
        GXPosition3f32(x, y, -0.5f), GXNormal3f32(0, 0, 1), GXColor1u32(rgba), GXTexCoord2f32(s, t);
    };
    const Layout layouts[] = {
        {"the draw layer's", true, [&] { base(true); }, plain},
        {"without texture coordinates", false, [&] { base(false); },
         [](int, float x, float y, uint32_t rgba, float, float) {
             GXPosition3f32(x, y, -0.5f), GXNormal3f32(0, 0, 1), GXColor1u32(rgba);
         }},
        {"16-bit texture coordinates", true,
         [&] { base(true), GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_TEX0, GX_TEX_ST, GX_S16, 8); },
         [](int, float x, float y, uint32_t rgba, float s, float t) {
             GXPosition3f32(x, y, -0.5f), GXNormal3f32(0, 0, 1), GXColor1u32(rgba);
             GXTexCoord2s16(int16_t(s * 256), int16_t(t * 256));
         }},
        {"8-bit normals", true, [&] { base(true), GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 6); },
         [](int, float x, float y, uint32_t rgba, float s, float t) {
             GXPosition3f32(x, y, -0.5f), GXNormal3s8(0, 0, 64), GXColor1u32(rgba), GXTexCoord2f32(s, t);
         }},
        {"RGB8 colours", true, [&] { base(true), GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_CLR0, GX_CLR_RGB, GX_RGB8, 0); },
         [](int, float x, float y, uint32_t rgba, float s, float t) {
             GXPosition3f32(x, y, -0.5f), GXNormal3f32(0, 0, 1);
             GXColor3u8(uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8)), GXTexCoord2f32(s, t);
         }},
        {"a second colour", true,
         [&] {
             base(true), GXSetVtxDesc(GX_VA_CLR1, GX_DIRECT);
             GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_CLR1, GX_CLR_RGBA, GX_RGBA8, 0);
         },
         [](int, float x, float y, uint32_t rgba, float s, float t) {
             GXPosition3f32(x, y, -0.5f), GXNormal3f32(0, 0, 1), GXColor1u32(rgba), GXColor1u32(0x123456FF);
             GXTexCoord2f32(s, t);
         }},
        {"positions by index", true, [&] { base(true), GXSetVtxDesc(GX_VA_POS, GX_INDEX8); },
         [&](int corner, float x, float y, uint32_t rgba, float s, float t) {
             BeWriteF32(positions + 12 * corner, x), BeWriteF32(positions + 12 * corner + 4, y);
             BeWriteF32(positions + 12 * corner + 8, -0.5f);
             GXPosition1x8(uint8_t(corner)), GXNormal3f32(0, 0, 1), GXColor1u32(rgba), GXTexCoord2f32(s, t);
         }},
        {"a matrix index", true, [&] { base(true), GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT); },
         [](int, float x, float y, uint32_t rgba, float s, float t) {
             GXMatrixIndex1x8(GX_PNMTX0), GXPosition3f32(x, y, -0.5f), GXNormal3f32(0, 0, 1), GXColor1u32(rgba);
             GXTexCoord2f32(s, t);
         }},
    };
    const size_t count = std::size(layouts);
    auto colour = [](size_t n) { return uint32_t(0x20 + 0x18 * n) << 24 | uint32_t(0xF0 - 0x11 * n) << 16 | 0x5A00FFu; };
    auto texel = [](size_t n) { return int(n * 3 + 2) % 32; };  // index in the map, row by row
    auto draw = [&] {
        for (size_t n = 0; n < count; ++n) {
            layouts[n].set();
            GXSetArray(GX_VA_POS, positions, 12);
            const float s = (float(texel(n) % 8) + 0.5f) / 8.0f, t = (float(texel(n) / 8) + 0.5f) / 4.0f;
            const float x = 16.0f * float(n);
            const float corners[4][2] = {{x, 0}, {x + 8, 0}, {x + 8, 8}, {x, 8}};
            GXBegin(GX_QUADS, GX_VTXFMT2, 4);
            for (int c = 0; c < 4; ++c) layouts[n].put(c, corners[c][0], corners[c][1], colour(n), s, t);
            GXEnd();
        }
    };
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    draw();
    std::vector<uint32_t> colours;
    for (size_t n = 0; n < count; ++n) colours.push_back(Peek(16 * int(n) + 4, 4));
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    draw();
    for (size_t n = 0; n < count; ++n) {
        EXPECT_EQ(colours[n] & 0xFFFFFF, colour(n) >> 8) << layouts[n].name;
        const int i = layouts[n].tex ? texel(n) : 0;
        EXPECT_EQ(Peek(16 * int(n) + 4, 4) & 0xFFFFFF, texels[size_t(i)] * 0x010101u) << layouts[n].name;
    }
}

}  // namespace
