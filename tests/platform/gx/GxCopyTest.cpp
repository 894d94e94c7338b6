// Copies out of the embedded frame buffer: display copies to YUYV, texture copies, clearing.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/platform/gx/GxScene.h"

namespace {

class GxCopy : public GxScene {
public:
    void TearDown() override { GXHostEnableSimd(GX_TRUE); }

    // Display-copies the rectangle (left, top, width, height) to a destination of its size (rows rounded up to
    // 16 pixels) and checks every pair against the conversion formula applied to the frame buffer's pixels:
    //   Y = (77 R + 150 G + 29 B + 128) >> 8
    //   Cb = 128 + ((-43 R - 85 G + 128 B + 128) >> 8),  Cr = 128 + ((128 R - 107 G - 21 B + 128) >> 8)
    // with chroma limited to 255, a pair's chroma the rounded-up mean, and an odd last pixel paired with itself.
    static void ExpectDisplayCopyFollowsTheFormula(int left, int top, int width, int height, const std::string& what) {
        const int stride = (width + 15) & ~15;
        GXSetDispCopySrc(uint16_t(left), uint16_t(top), uint16_t(width), uint16_t(height));
        GXSetDispCopyDst(uint16_t(width), uint16_t(height));
        std::vector<uint8_t> xfb(size_t(stride) * 2 * height, 0);
        GXCopyDisp(xfb.data(), GX_FALSE);
        auto yuv = [](uint32_t argb, int out[3]) {
            const int r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
            out[0] = (77 * r + 150 * g + 29 * b + 128) >> 8;
            out[1] = std::min(255, 128 + ((-43 * r - 85 * g + 128 * b + 128) >> 8));
            out[2] = std::min(255, 128 + ((128 * r - 107 * g - 21 * b + 128) >> 8));
        };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; x += 2) {
                int p0[3], p1[3];
                yuv(Peek(left + x, top + y), p0);
                yuv(Peek(left + std::min(x + 1, width - 1), top + y), p1);
                const uint8_t* q = &xfb[size_t(y) * stride * 2 + size_t(x) * 2];
                ASSERT_EQ(q[0], p0[0]) << what << ": pixel " << x << ", " << y;
                ASSERT_EQ(q[1], (p0[1] + p1[1] + 1) >> 1) << what << ": pixel " << x << ", " << y;
                ASSERT_EQ(q[2], p1[0]) << what << ": pixel " << x << ", " << y;
                ASSERT_EQ(q[3], (p0[2] + p1[2] + 1) >> 1) << what << ": pixel " << x << ", " << y;
            }
    }

    // The display copy's checks run with the AVX2 build of its line loop (where the host has it) and without.
    template <class Check>
    static void ForBothBuilds(Check check) {
        for (const bool simd : {false, true}) {
            GXHostEnableSimd(simd ? GX_TRUE : GX_FALSE);
            check(std::string(simd ? "AVX2 build" : "portable build"));
        }
    }
};

TEST_F(GxCopy, DisplayCopyOfGreyGivesGreyYuyvAndClears) {
    Clear({128, 128, 128, 255}, 0xFFFFFF);
    GXSetCopyClear(GXColor{0, 0, 255, 255}, 0xFFFFFF);
    std::vector<uint8_t> xfb(640 * 448 * 2, 0);
    GXCopyDisp(xfb.data(), GX_TRUE);
    for (size_t i = 0; i < xfb.size(); ++i) ASSERT_EQ(xfb[i], 0x80) << "byte " << i;
    EXPECT_EQ(Peek(0, 0), 0xFF0000FFu);
    EXPECT_EQ(Peek(639, 447), 0xFF0000FFu);
}

TEST_F(GxCopy, DisplayCopyConvertsPairsToFullRangeYuyv) {
    Quad(0, 0, 1, 1, 0.5f, 0xFF0000FF);  // red, then black
    Quad(2, 0, 4, 1, 0.5f, 0xFFFFFFFF);  // a white pair
    std::vector<uint8_t> xfb(640 * 448 * 2, 0);
    GXCopyDisp(xfb.data(), GX_FALSE);
    // Red: Y 77, Cb 85, Cr 255 (limited); black: Y 0, Cb 128, Cr 128; the pair shares the mean chroma.
    EXPECT_EQ(xfb[0], 77);
    EXPECT_EQ(xfb[1], (85 + 128 + 1) >> 1);
    EXPECT_EQ(xfb[2], 0);
    EXPECT_EQ(xfb[3], (255 + 128 + 1) >> 1);
    EXPECT_EQ(xfb[4], 255);
    EXPECT_EQ(xfb[5], 128);
    EXPECT_EQ(xfb[6], 255);
    EXPECT_EQ(xfb[7], 128);
    EXPECT_EQ(Peek(0, 0), 0xFFFF0000u);  // no clear asked
}

// An odd rectangle away from the origin, over a frame of varied colours: every pair converts from its own
// two pixels, and the last pixel of an odd row pairs with itself.
TEST_F(GxCopy, DisplayCopyOfAnOddRectangleConvertsEveryPairFromItsPixels) {
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 6);
    Vertex(0, 0, 0.5f, 0xFF2080FF, 0, 0), Vertex(80, 0, 0.5f, 0x10F040FF, 0, 0), Vertex(0, 30, 0.5f, 0x4010E0FF, 0, 0);
    Vertex(80, 0, 0.5f, 0x80FF00FF, 0, 0), Vertex(80, 30, 0.5f, 0x00FFFFFF, 0, 0), Vertex(0, 30, 0.5f, 0xFF00C0FF, 0, 0);
    GXEnd();
    ForBothBuilds([](const std::string& build) { ExpectDisplayCopyFollowsTheFormula(3, 5, 37, 9, build); });
}

// Every red and green value beside blue at 255 and at 0 (the largest and smallest chroma sums), drawn from an
// RGBA8 map one texel per pixel: every pair converts as the formula gives.
TEST_F(GxCopy, DisplayCopyConvertsEveryRedAndGreenAtBothBlueExtremes) {
    const int w = 512, h = 256;
    std::vector<uint8_t> map(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // 4 x 4 tiles: A R pairs, then G B pairs 32 bytes on.
            uint8_t* t = &map[size_t((y / 4) * (w / 4) + x / 4) * 64 + size_t((y % 4) * 4 + x % 4) * 2];
            t[0] = 255, t[1] = uint8_t(x), t[32] = uint8_t(y), t[33] = x < 256 ? 255 : 0;
        }
    GXTexObj obj;
    GXInitTexObj(&obj, map.data(), w, h, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    Quad(0, 0, float(w), float(h), 0.5f, 0xFFFFFFFF);
    ASSERT_EQ(Peek(300, 7), 0xFF2C0700u);
    ForBothBuilds([](const std::string& build) { ExpectDisplayCopyFollowsTheFormula(0, 0, w, h, build); });
}

// Lines of random colours whose widths take every mix of the line's loops: sixteen pixels a step (AVX2),
// eight a step, a pair at a time and an odd last pixel, from sources at various offsets in the row.
struct DispWidthCase {
    std::string name;
    int left, width;
};
void PrintTo(const DispWidthCase& c, std::ostream* os) { *os << c.name; }

class GxDisplayCopyWidth : public GxCopy, public ::testing::WithParamInterface<DispWidthCase> {};

TEST_P(GxDisplayCopyWidth, EveryPairFollowsTheFormula) {
    const DispWidthCase& c = GetParam();
    std::mt19937 r(uint32_t(c.width));
    std::vector<uint8_t> map;
    LoadRandomMap(map, r, 640, 8, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_NEAR);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    Quad(0, 0, 640, 8, 0.5f, 0xFFFFFFFF);
    ForBothBuilds([&](const std::string& build) { ExpectDisplayCopyFollowsTheFormula(c.left, 1, c.width, 6, build); });
}

INSTANTIATE_TEST_SUITE_P(Widths, GxDisplayCopyWidth,
                         ::testing::Values(DispWidthCase{"One", 5, 1}, DispWidthCase{"Seven", 3, 7},
                                           DispWidthCase{"Fifteen", 1, 15}, DispWidthCase{"Sixteen", 16, 16},
                                           DispWidthCase{"Seventeen", 3, 17}, DispWidthCase{"ThirtyOne", 2, 31},
                                           DispWidthCase{"ThirtyThree", 7, 33}, DispWidthCase{"FullRow", 0, 640}),
                         [](const ::testing::TestParamInfo<DispWidthCase>& i) { return i.param.name; });

TEST_F(GxCopy, VerticalScaleRepeatsSourceLines) {
    GXSetDispCopySrc(0, 0, 640, 448);
    GXSetDispCopyDst(640, 528);
    Quad(0, 447, 640, 448, 0.5f, 0xFFFFFFFF);  // the last line white
    EXPECT_EQ(GXSetDispCopyYScale(GXGetYScaleFactor(448, 528)), 528u);
    std::vector<uint8_t> xfb(640 * 528 * 2, 0x11);
    GXCopyDisp(xfb.data(), GX_FALSE);
    EXPECT_EQ(xfb[size_t(527) * 1280], 255);  // the last output line comes from the last source line
    EXPECT_EQ(xfb[size_t(520) * 1280], 0);
    EXPECT_EQ(xfb[0], 0);
}

TEST_F(GxCopy, DisplayCopyWritesNoMoreLinesThanTheDestinationHolds) {
    GXSetDispCopyDst(640, 100);
    std::vector<uint8_t> xfb(640 * 101 * 2, 0x11);
    GXCopyDisp(xfb.data(), GX_FALSE);
    EXPECT_EQ(xfb[size_t(99) * 1280], 0);
    EXPECT_EQ(xfb[size_t(100) * 1280], 0x11);
}

TEST_F(GxCopy, HalfSizeTextureCopyAveragesEachBlockIntoTiledRgba8) {
    Quad(0, 0, 1, 1, 0.5f, 0x000000FF);
    Quad(1, 0, 2, 1, 0.5f, 0xFFFFFFFF);
    Quad(0, 1, 1, 2, 0.5f, 0xFF0000FF);
    Quad(1, 1, 2, 2, 0.5f, 0x0000FFFF);
    GXSetTexCopySrc(0, 0, 2, 2);
    GXSetTexCopyDst(1, 1, GX_TF_RGBA8, GX_TRUE);
    std::vector<uint8_t> tex(64, 0x55);
    GXCopyTex(tex.data(), GX_FALSE);
    EXPECT_EQ(tex[0], 255);  // A
    EXPECT_EQ(tex[1], 128);  // R
    EXPECT_EQ(tex[32], 64);  // G
    EXPECT_EQ(tex[33], 128); // B
}

TEST_F(GxCopy, FullSizeTextureCopyUsesTheDestinationWidthAsPitch) {
    Quad(5, 0, 6, 1, 0.5f, 0x102030FF);
    GXSetTexCopySrc(0, 0, 8, 4);
    GXSetTexCopyDst(8, 4, GX_TF_RGBA8, GX_FALSE);
    std::vector<uint8_t> tex(128, 0);
    GXCopyTex(tex.data(), GX_FALSE);
    // Texel (5, 0) is in the second tile, position 1.
    EXPECT_EQ(tex[64 + 2], 255);
    EXPECT_EQ(tex[64 + 3], 0x10);
    EXPECT_EQ(tex[64 + 34], 0x20);
    EXPECT_EQ(tex[64 + 35], 0x30);
}

TEST_F(GxCopy, ClearStaysInsideTheRectangleAndKeepsDepthWhenDepthUpdateIsOff) {
    Quad(0, 0, 300, 300, 0.25f, 0xFFFFFFFF);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
    GXSetCopyClear(GXColor{0, 255, 0, 255}, 0xFFFFFF);
    GXSetTexCopySrc(0, 0, 256, 256);
    GXSetTexCopyDst(128, 128, GX_TF_RGBA8, GX_TRUE);
    std::vector<uint8_t> tex(GXGetTexBufferSize(128, 128, GX_TF_RGBA8, GX_FALSE, 0));
    GXCopyTex(tex.data(), GX_TRUE);
    EXPECT_EQ(Peek(10, 10), 0xFF00FF00u);
    EXPECT_EQ(PeekZ(10, 10), 0x400000u);
    EXPECT_EQ(Peek(255, 255), 0xFF00FF00u);
    EXPECT_EQ(Peek(256, 10), 0xFFFFFFFFu);
    EXPECT_EQ(Peek(10, 256), 0xFFFFFFFFu);
    // With depth update on, the clear depth is written too.
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXCopyTex(tex.data(), GX_TRUE);
    EXPECT_EQ(PeekZ(10, 10), 0xFFFFFFu);
    EXPECT_EQ(PeekZ(256, 10), 0x400000u);
}

TEST_F(GxCopy, ClearLeavesColourAloneWhenColourUpdateIsOff) {
    Quad(0, 0, 4, 4, 0.25f, 0xFFFFFFFF);
    GXSetColorUpdate(GX_FALSE);
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    std::vector<uint8_t> xfb(640 * 448 * 2);
    GXCopyDisp(xfb.data(), GX_TRUE);
    EXPECT_EQ(Peek(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(PeekZ(1, 1), 0xFFFFFFu);
}

// The clear writes the colour channels, and the alpha of a format that keeps one, only where their updates are
// on; the rest of each pixel stays as it was.
struct ClearMaskCase {
    const char* name;
    GXPixelFmt format;
    bool colour, alpha;
};
void PrintTo(const ClearMaskCase& c, std::ostream* os) { *os << c.name; }

class GxClearMask : public GxScene, public ::testing::WithParamInterface<ClearMaskCase> {};

TEST_P(GxClearMask, WritesOnlyTheUpdatedChannels) {
    const ClearMaskCase& c = GetParam();
    GXSetPixelFmt(c.format, GX_ZC_LINEAR);
    Quad(0, 0, 640, 448, 0.5f, 0x102030C0);
    const uint32_t before = Peek(321, 200);
    GXSetColorUpdate(c.colour ? GX_TRUE : GX_FALSE);
    GXSetAlphaUpdate(c.alpha ? GX_TRUE : GX_FALSE);
    GXSetCopyClear(GXColor{0x50, 0x60, 0x70, 0x80}, 0xFFFFFF);
    std::vector<uint8_t> xfb(640 * 448 * 2);
    GXCopyDisp(xfb.data(), GX_TRUE);
    const uint32_t rgb = c.colour ? 0x506070u : before & 0xFFFFFFu;
    const uint32_t alpha = c.format != GX_PF_RGBA6_Z24 ? 0xFFu : (c.alpha ? 0x80u : before >> 24);
    for (int y : {0, 200, 447})
        for (int x : {0, 321, 639}) EXPECT_EQ(Peek(x, y), (alpha << 24) | rgb) << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(Formats, GxClearMask,
                         ::testing::Values(ClearMaskCase{"Colour", GX_PF_RGB8_Z24, true, false},
                                           ClearMaskCase{"NoColour", GX_PF_RGB8_Z24, false, true},
                                           ClearMaskCase{"ColourAndAlpha", GX_PF_RGBA6_Z24, true, true},
                                           ClearMaskCase{"ColourKeepsAlpha", GX_PF_RGBA6_Z24, true, false},
                                           ClearMaskCase{"AlphaKeepsColour", GX_PF_RGBA6_Z24, false, true}),
                         [](const ::testing::TestParamInfo<ClearMaskCase>& i) { return std::string(i.param.name); });

// A texture copy in every destination format, at full and half size, of an odd rectangle away from the
// origin into a destination wider than the copy (more rows than one band of the copy's work), read back
// through the sampler (drawn 1:1 with point sampling): every texel holds its source pixel, or the mean of its
// 2 x 2 block, as far as the format keeps it (the top bits of each channel, or the intensity).
struct TexCopyCase {
    std::string name;
    GXTexFmt format;
    int bits[3];  // bits kept of R, G, B; 0: the texel is the intensity
    bool half;
};
void PrintTo(const TexCopyCase& c, std::ostream* os) { *os << c.name; }

class GxTexCopyFormat : public GxScene, public ::testing::WithParamInterface<TexCopyCase> {};

TEST_P(GxTexCopyFormat, EveryTexelReadsBackAsItsSource) {
    const TexCopyCase& c = GetParam();
    // A frame of 3 x 3 blocks of varied colours.
    GXBegin(GX_QUADS, GX_VTXFMT0, 34 * 34 * 4);
    uint32_t seed = 12345;
    for (int by = 0; by < 34; ++by)
        for (int bx = 0; bx < 34; ++bx) {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t rgba = (seed & 0xFFFFFF00u) | 0xFF;
            const float x0 = float(bx * 3), y0 = float(by * 3);
            Vertex(x0, y0, 0.5f, rgba, 0, 0), Vertex(x0 + 3, y0, 0.5f, rgba, 0, 0);
            Vertex(x0 + 3, y0 + 3, 0.5f, rgba, 0, 0), Vertex(x0, y0 + 3, 0.5f, rgba, 0, 0);
        }
    GXEnd();
    const int left = 3, top = 5, f = c.half ? 2 : 1;
    const int w = 74 / f, h = 70 / f, pitch = w + 5;
    std::vector<uint32_t> expected(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < f; ++dy)
                for (int dx = 0; dx < f; ++dx) {
                    const uint32_t p = Peek(left + x * f + dx, top + y * f + dy);
                    for (int i = 0; i < 3; ++i) sum[i] += int((p >> (16 - 8 * i)) & 255);
                }
            uint32_t v = 0;
            for (int i = 0; i < 3; ++i) v = (v << 8) | uint32_t(f == 1 ? sum[i] : (sum[i] + 2) >> 2);
            expected[size_t(y) * w + x] = v;
        }
    GXSetTexCopySrc(left, top, uint16_t(74), uint16_t(70));
    GXSetTexCopyDst(uint16_t(pitch), uint16_t(h), c.format, c.half ? GX_TRUE : GX_FALSE);
    std::vector<uint8_t> tex(GXGetTexBufferSize(uint16_t(pitch), uint16_t(h), c.format, GX_FALSE, 0), 0x5A);
    GXCopyTex(tex.data(), GX_FALSE);

    GXTexObj obj;
    GXInitTexObj(&obj, tex.data(), uint16_t(pitch), uint16_t(h), c.format, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    Quad(200, 100, float(200 + pitch), float(100 + h), 0.25f, 0xFFFFFFFF);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t want = expected[size_t(y) * w + x], got = Peek(200 + x, 100 + y) & 0xFFFFFF;
            const int r = int(want >> 16), g = int((want >> 8) & 255), b = int(want & 255);
            if (c.bits[0] == 0) {
                const uint32_t i = uint32_t((77 * r + 150 * g + 29 * b + 128) >> 8);
                ASSERT_EQ(got, (i << 16) | (i << 8) | i) << "texel " << x << ", " << y;
            } else {
                for (int k = 0; k < 3; ++k) {
                    const int shift = 8 - c.bits[k];
                    ASSERT_EQ((got >> (16 - 8 * k) & 255) >> shift, (want >> (16 - 8 * k) & 255) >> shift)
                        << "texel " << x << ", " << y << ", channel " << k;
                }
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Formats, GxTexCopyFormat,
                         ::testing::Values(TexCopyCase{"Rgba8", GX_TF_RGBA8, {8, 8, 8}, false},
                                           TexCopyCase{"Rgba8Half", GX_TF_RGBA8, {8, 8, 8}, true},
                                           TexCopyCase{"Rgb565", GX_TF_RGB565, {5, 6, 5}, false},
                                           TexCopyCase{"Rgb565Half", GX_TF_RGB565, {5, 6, 5}, true},
                                           TexCopyCase{"Rgb5a3", GX_TF_RGB5A3, {5, 5, 5}, false},
                                           TexCopyCase{"Rgb5a3Half", GX_TF_RGB5A3, {5, 5, 5}, true},
                                           TexCopyCase{"I8", GX_TF_I8, {0, 0, 0}, false},
                                           TexCopyCase{"I8Half", GX_TF_I8, {0, 0, 0}, true},
                                           TexCopyCase{"Ia8", GX_TF_IA8, {0, 0, 0}, false},
                                           TexCopyCase{"Ia8Half", GX_TF_IA8, {0, 0, 0}, true}),
                         [](const ::testing::TestParamInfo<TexCopyCase>& i) { return i.param.name; });

// A full-size RGBA8 texture copy, byte by byte: each texel's A R pair at its tile's row and column, its G B pair
// 32 bytes on, the alpha the frame buffer's where the pixel format keeps it and 255 where not, every other byte
// of a destination wider than the copy as it was (also where the frame was drawn with alpha kept and the format
// changed before the copy); with the AVX2 build of the row loop (eight pixels a step, a row's last pixels after
// it) and without, a rectangle away from the origin partly left as the clear left it.
struct Rgba8CopyCase {
    std::string name;
    GXPixelFmt drawFormat, copyFormat;
    bool simd;
    int width;  // of the rectangle (70 rows from (3, 5))
};
void PrintTo(const Rgba8CopyCase& c, std::ostream* os) { *os << c.name; }

class GxRgba8Copy : public GxScene, public ::testing::WithParamInterface<Rgba8CopyCase> {
public:
    void TearDown() override {
        GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
        GXHostEnableSimd(GX_TRUE);
    }
};

TEST_P(GxRgba8Copy, PutsEachTexelsPairsInItsTile) {
    const Rgba8CopyCase& c = GetParam();
    GXSetPixelFmt(c.drawFormat, GX_ZC_LINEAR);
    GXHostEnableSimd(c.simd ? GX_TRUE : GX_FALSE);
    Clear({0x21, 0x43, 0x65, 0x40}, 0xFFFFFF);
    // Blocks of 3 x 3 pixels of varied colours over the rectangle but its last rows.
    std::mt19937 r(99);
    for (int by = 0; by < 20; ++by)
        for (int bx = 0; bx < 60; ++bx) Quad(float(bx * 3), float(by * 3), float(bx * 3 + 3), float(by * 3 + 3), 0.5f, uint32_t(r()));
    GXSetPixelFmt(c.copyFormat, GX_ZC_LINEAR);
    const int left = 3, top = 5, w = c.width, h = 70, pitch = w + 9;
    GXSetTexCopySrc(uint16_t(left), uint16_t(top), uint16_t(w), uint16_t(h));
    GXSetTexCopyDst(uint16_t(pitch), uint16_t(h), GX_TF_RGBA8, GX_FALSE);
    std::vector<uint8_t> tex(GXGetTexBufferSize(uint16_t(pitch), uint16_t(h), GX_TF_RGBA8, GX_FALSE, 0), 0x5A);
    GXCopyTex(tex.data(), GX_FALSE);
    std::vector<uint8_t> want(tex.size(), 0x5A);
    const size_t tileRow = size_t((pitch + 3) / 4) * 64;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t argb = Peek(left + x, top + y);
            const size_t at = size_t(y / 4) * tileRow + size_t(x / 4) * 64 + size_t(y % 4) * 8 + size_t(x % 4) * 2;
            want[at] = uint8_t(argb >> 24), want[at + 1] = uint8_t(argb >> 16);
            want[at + 32] = uint8_t(argb >> 8), want[at + 33] = uint8_t(argb);
        }
    for (size_t i = 0; i < tex.size(); ++i) ASSERT_EQ(tex[i], want[i]) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Builds, GxRgba8Copy,
                         ::testing::Values(Rgba8CopyCase{"Avx2", GX_PF_RGB8_Z24, GX_PF_RGB8_Z24, true, 74},
                                           Rgba8CopyCase{"Avx2WithAlpha", GX_PF_RGBA6_Z24, GX_PF_RGBA6_Z24, true, 74},
                                           Rgba8CopyCase{"Avx2AlphaDropped", GX_PF_RGBA6_Z24, GX_PF_RGB8_Z24, true, 74},
                                           Rgba8CopyCase{"Avx2WholeSteps", GX_PF_RGB8_Z24, GX_PF_RGB8_Z24, true, 64},
                                           Rgba8CopyCase{"Portable", GX_PF_RGB8_Z24, GX_PF_RGB8_Z24, false, 74},
                                           Rgba8CopyCase{"PortableWithAlpha", GX_PF_RGBA6_Z24, GX_PF_RGBA6_Z24, false, 74},
                                           Rgba8CopyCase{"PortableAlphaDropped", GX_PF_RGBA6_Z24, GX_PF_RGB8_Z24, false, 74}),
                         [](const ::testing::TestParamInfo<Rgba8CopyCase>& i) { return i.param.name; });

// A texture copy from a rectangle that a clear left one colour (the glow's pictures of a frame where nothing
// glows) is made from its first row of tiles: its bytes must equal those of the same copy from the same
// colours drawn (tiles not known to hold one colour), in every format, at full and half size, for copies that
// are whole tiles and copies that are not, with alpha kept or not, and a destination wider than the copy whose
// other bytes stay as they were. A rectangle with one pixel of another colour is copied as it is.
struct UniformCopyCase {
    std::string name;
    GXTexFmt format;
    bool half;
    int left, top, width, height;  // the source rectangle
    GXPixelFmt pixelFormat = GX_PF_RGB8_Z24;
    bool oddPixel = false;  // one pixel of another colour drawn inside the rectangle after the clear
};
void PrintTo(const UniformCopyCase& c, std::ostream* os) { *os << c.name; }

class GxUniformCopy : public GxScene, public ::testing::WithParamInterface<UniformCopyCase> {
public:
    void TearDown() override { GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR); }

    // The destination's bytes (filled with 0x5A first) after the case's copy.
    static std::vector<uint8_t> Copy(const UniformCopyCase& c) {
        const int f = c.half ? 2 : 1, pitch = c.width / f + 8, h = c.height / f;
        GXSetTexCopySrc(uint16_t(c.left), uint16_t(c.top), uint16_t(c.width), uint16_t(c.height));
        GXSetTexCopyDst(uint16_t(pitch), uint16_t(h), c.format, c.half ? GX_TRUE : GX_FALSE);
        std::vector<uint8_t> tex(GXGetTexBufferSize(uint16_t(pitch), uint16_t(h), c.format, GX_FALSE, 0), 0x5A);
        GXCopyTex(tex.data(), GX_FALSE);
        return tex;
    }
};

TEST_P(GxUniformCopy, EqualsTheCopyOfTheSameColoursDrawn) {
    const UniformCopyCase& c = GetParam();
    constexpr uint32_t kColour = 0x5D9A2C71;  // R G B A, each kept as it is by the format with alpha
    GXSetPixelFmt(c.pixelFormat, GX_ZC_LINEAR);
    auto odd = [&] {
        if (c.oddPixel) Quad(float(c.left + 5), float(c.top + 3), float(c.left + 6), float(c.top + 4), 0.5f, 0x10E0F0FF);
    };
    Clear({uint8_t(kColour >> 24), uint8_t(kColour >> 16), uint8_t(kColour >> 8), uint8_t(kColour)}, 0xFFFFFF);
    odd();
    const std::vector<uint8_t> fromClear = Copy(c);
    // The same colours drawn over the whole frame (alpha written as the clear wrote it), then the odd pixel.
    Clear({0, 0, 0, 0}, 0xFFFFFF);
    Quad(0, 0, 640, 448, 0.5f, kColour);
    odd();
    const std::vector<uint8_t> fromDrawn = Copy(c);
    ASSERT_EQ(fromClear.size(), fromDrawn.size());
    for (size_t i = 0; i < fromClear.size(); ++i) ASSERT_EQ(fromClear[i], fromDrawn[i]) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Copies, GxUniformCopy,
    ::testing::Values(UniformCopyCase{"Rgba8", GX_TF_RGBA8, false, 0, 0, 256, 256},
                      UniformCopyCase{"Rgba8Half", GX_TF_RGBA8, true, 0, 0, 640, 448},
                      UniformCopyCase{"Rgba8AwayFromTheOrigin", GX_TF_RGBA8, false, 24, 40, 160, 112},
                      UniformCopyCase{"Rgb565HalfOffTiles", GX_TF_RGB565, true, 3, 5, 80, 48},
                      UniformCopyCase{"Rgb5a3", GX_TF_RGB5A3, false, 8, 8, 64, 32},
                      UniformCopyCase{"Rgb5a3HalfWithAlpha", GX_TF_RGB5A3, true, 0, 0, 128, 64, GX_PF_RGBA6_Z24},
                      UniformCopyCase{"I8", GX_TF_I8, false, 16, 0, 96, 36},
                      UniformCopyCase{"I8Half", GX_TF_I8, true, 0, 16, 160, 96},
                      UniformCopyCase{"Ia8WithAlpha", GX_TF_IA8, false, 0, 0, 64, 64, GX_PF_RGBA6_Z24},
                      UniformCopyCase{"Rgba8NotWholeTiles", GX_TF_RGBA8, false, 0, 0, 70, 30},
                      UniformCopyCase{"Rgba8HalfNotWholeTiles", GX_TF_RGBA8, true, 0, 0, 84, 44},
                      UniformCopyCase{"Rgba8OnePixelOff", GX_TF_RGBA8, false, 0, 0, 64, 64, GX_PF_RGB8_Z24, true},
                      UniformCopyCase{"I8HalfOnePixelOff", GX_TF_I8, true, 8, 8, 96, 64, GX_PF_RGB8_Z24, true}),
    [](const ::testing::TestParamInfo<UniformCopyCase>& i) { return i.param.name; });

// A texture or display copy that clears: the texels (or the YUYV bytes) are what the same copy gives without
// the clear (every pixel read before it is cleared), and the clear covers every row of the rectangle, colour
// and depth, and nothing else -- at full and half size (two source rows a destination row), with an odd height
// whose last row the half-size copy never reads, with a destination of fewer rows than the rectangle, in
// another format, the whole frame (the glow's saving copy, the frame's display copy) on one and on four
// graphics threads, and display copies whose vertical scale reads a source line for two lines.
struct ClearingCopyCase {
    std::string name;
    GXTexFmt format;
    bool half;
    int left, top, width, height;  // the source rectangle
    int rows = 0;                  // the destination's rows (0: all the copy gives)
    int threads = 1;
    bool display = false;          // a display copy (`format` and `half` unused)
    float scale = 1.0f;            // its vertical scale
};
void PrintTo(const ClearingCopyCase& c, std::ostream* os) { *os << c.name; }

class GxClearingCopy : public GxScene, public ::testing::WithParamInterface<ClearingCopyCase> {
public:
    void TearDown() override { GXHostSetThreads(1); }

    // The destination's bytes (filled with 0x5A first) after the case's copy, with or without its clear.
    static std::vector<uint8_t> Copy(const ClearingCopyCase& c, bool clear) {
        if (c.display) {
            GXSetDispCopySrc(uint16_t(c.left), uint16_t(c.top), uint16_t(c.width), uint16_t(c.height));
            const int lines = c.rows ? c.rows : int(std::floor(float(c.height) * c.scale + 0.5f));
            GXSetDispCopyDst(uint16_t(c.width), uint16_t(lines));
            GXSetDispCopyYScale(c.scale);
            std::vector<uint8_t> xfb(size_t((c.width + 15) & ~15) * 2 * size_t(lines), 0x5A);
            GXCopyDisp(xfb.data(), clear ? GX_TRUE : GX_FALSE);
            return xfb;
        }
        const int f = c.half ? 2 : 1, pitch = c.width / f + 8, h = c.rows ? c.rows : c.height / f;
        GXSetTexCopySrc(uint16_t(c.left), uint16_t(c.top), uint16_t(c.width), uint16_t(c.height));
        GXSetTexCopyDst(uint16_t(pitch), uint16_t(h), c.format, c.half ? GX_TRUE : GX_FALSE);
        std::vector<uint8_t> tex(GXGetTexBufferSize(uint16_t(pitch), uint16_t(h), c.format, GX_FALSE, 0), 0x5A);
        GXCopyTex(tex.data(), clear ? GX_TRUE : GX_FALSE);
        return tex;
    }
    // Blocks of 5 x 3 pixels of varied colours and depths over the whole frame.
    static void Draw() {
        std::mt19937 r(7);
        for (int by = 0; by < 448 / 3 + 1; ++by)
            for (int bx = 0; bx < 128; ++bx)
                Quad(float(bx * 5), float(by * 3), float(bx * 5 + 5), float(by * 3 + 3), float(r() % 1000) / 1000.0f,
                     uint32_t(r()) | 0xFFu);
    }
};

TEST_P(GxClearingCopy, CopiesThePixelsAndClearsEveryRowOfTheRectangle) {
    const ClearingCopyCase& c = GetParam();
    GXHostSetThreads(c.threads);
    Draw();
    std::vector<uint32_t> before;
    for (int y = 0; y < 448; ++y)
        for (int x = 0; x < 640; ++x) before.push_back(Peek(x, y)), before.push_back(PeekZ(x, y));
    const std::vector<uint8_t> plain = Copy(c, false);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetCopyClear(GXColor{0x12, 0x34, 0x56, 0xFF}, 0x654321);
    const std::vector<uint8_t> cleared = Copy(c, true);
    ASSERT_EQ(cleared.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(cleared[i], plain[i]) << "byte " << i;
    for (int y = 0; y < 448; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool inside = x >= c.left && x < c.left + c.width && y >= c.top && y < c.top + c.height;
            const size_t at = (size_t(y) * 640 + size_t(x)) * 2;
            ASSERT_EQ(Peek(x, y), inside ? 0xFF123456u : before[at]) << "pixel " << x << ", " << y;
            ASSERT_EQ(PeekZ(x, y), inside ? 0x654321u : before[at + 1]) << "depth " << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Copies, GxClearingCopy,
    ::testing::Values(ClearingCopyCase{"Rgba8", GX_TF_RGBA8, false, 3, 5, 74, 70},
                      ClearingCopyCase{"Rgba8Half", GX_TF_RGBA8, true, 3, 5, 74, 70},
                      ClearingCopyCase{"Rgba8HalfOddHeight", GX_TF_RGBA8, true, 3, 5, 74, 71},
                      ClearingCopyCase{"Rgba8FewerRows", GX_TF_RGBA8, false, 3, 5, 74, 70, 40},
                      ClearingCopyCase{"I8Half", GX_TF_I8, true, 0, 16, 160, 96},
                      ClearingCopyCase{"WholeFrame", GX_TF_RGBA8, false, 0, 0, 640, 448},
                      ClearingCopyCase{"WholeFrameFourThreads", GX_TF_RGBA8, false, 0, 0, 640, 448, 0, 4},
                      ClearingCopyCase{"WholeFrameHalfFourThreads", GX_TF_RGBA8, true, 0, 0, 640, 448, 0, 4},
                      ClearingCopyCase{"Display", GX_TF_RGBA8, false, 3, 5, 74, 70, 0, 1, true},
                      ClearingCopyCase{"DisplayFewerLines", GX_TF_RGBA8, false, 3, 5, 74, 70, 40, 1, true},
                      ClearingCopyCase{"DisplayScaled", GX_TF_RGBA8, false, 3, 5, 74, 70, 0, 1, true, 1.5f},
                      ClearingCopyCase{"DisplayWholeFrame", GX_TF_RGBA8, false, 0, 0, 640, 448, 0, 1, true},
                      ClearingCopyCase{"DisplayWholeFrameFourThreads", GX_TF_RGBA8, false, 0, 0, 640, 448, 0, 4, true},
                      ClearingCopyCase{"DisplayWholeFrameScaledFourThreads", GX_TF_RGBA8, false, 0, 0, 640, 320, 0, 4, true,
                                       1.4f}),
    [](const ::testing::TestParamInfo<ClearingCopyCase>& i) { return i.param.name; });

}  // namespace
