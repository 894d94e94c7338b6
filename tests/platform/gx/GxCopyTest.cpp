// Copies out of the embedded frame buffer: display copies to YUYV, texture copies, clearing.
#include <algorithm>

#include "tests/platform/gx/GxScene.h"

namespace {

class GxCopy : public GxScene {};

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
    const int left = 3, top = 5, width = 37, height = 9, stride = 48;  // rows rounded up to 16 pixels
    GXSetDispCopySrc(left, top, width, height);
    GXSetDispCopyDst(width, height);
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
            ASSERT_EQ(q[0], p0[0]) << x << ", " << y;
            ASSERT_EQ(q[1], (p0[1] + p1[1] + 1) >> 1) << x << ", " << y;
            ASSERT_EQ(q[2], p1[0]) << x << ", " << y;
            ASSERT_EQ(q[3], (p0[2] + p1[2] + 1) >> 1) << x << ", " << y;
        }
}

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

}  // namespace
