// Pixel pipeline: blending, alpha compare with depth, depth modes, update masks and fog.
#include "tests/platform/gx/GxScene.h"

namespace {

// Draws quads under one pixel setting after another and reads back colour and depth to see what
// each setting let through. The tests start from the scene's cleared frame, black at the farthest
// depth 0xFFFFFF, and those that need another background draw or clear it first. State must be set
// before the quad it is meant for. Blend modes and depth functions run as tables of cases; the
// other tests use this plain fixture.
class GxPixel : public GxScene {};

struct BlendCase {
    const char* name;
    GXBlendMode type;
    GXBlendFactor src, dst;
    GXLogicOp op;
    uint32_t expected;  // ARGB over grey 128 with source (255, 0, 64) alpha 128
};
// GoogleTest finds this by the argument's type, so it must stay in the struct's namespace;
// failures then show the case name instead of raw bytes.
void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.name; }

class GxBlend : public GxScene, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(GxBlend, CombinesSourceAndGreyBackground) {
    const BlendCase& c = GetParam();
    Clear({128, 128, 128, 255}, 0xFFFFFF);
    GXSetBlendMode(c.type, c.src, c.dst, c.op);
    // Colours are passed as RGBA: the last byte, 0x80, is the source alpha the factors use.
    Quad(0, 0, 4, 4, 0.5f, 0xFF004080);
    EXPECT_EQ(Peek(1, 1), c.expected) << std::hex << Peek(1, 1);
}

// Alpha gives red 255 x 128/255 + 128 x 127/255 = 192 (0xC0). Subtract takes the source from the
// background, 128 - 64 = 0x40 in blue, and stops at 0 in red. LogicXor works on bits: 0xFF xor
// 0x80 = 0x7F. The case names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Modes, GxBlend,
    ::testing::Values(
        BlendCase{"None", GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY, 0xFFFF0040},
        BlendCase{"Alpha", GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY, 0xFFC04060},
        BlendCase{"AlphaAdd", GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_COPY, 0xFFFF80A0},
        BlendCase{"Add", GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY, 0xFFFF80C0},
        BlendCase{"MultiplyByDestination", GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_ZERO, GX_LO_COPY, 0xFF800020},
        BlendCase{"AlphaSubtract", GX_BM_BLEND, GX_BL_ZERO, GX_BL_INVSRCALPHA, GX_LO_COPY, 0xFF404040},
        BlendCase{"OneZero", GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY, 0xFFFF0040},
        BlendCase{"Subtract", GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY, 0xFF008040},
        BlendCase{"LogicXor", GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_XOR, 0xFF7F80C0}),
    [](const ::testing::TestParamInfo<BlendCase>& i) { return std::string(i.param.name); });

TEST_F(GxPixel, AlphaRejectedPixelsWriteNeitherColourNorDepthWhenDepthIsComparedAfterTexturing) {
    GXSetZCompLoc(GX_FALSE);
    GXSetAlphaCompare(GX_GEQUAL, 1, GX_AOP_AND, GX_LEQUAL, 255);
    Quad(0, 0, 4, 4, 0.25f, 0xFFFFFF00);  // alpha 0
    EXPECT_EQ(Peek(1, 1), 0xFF000000u);
    EXPECT_EQ(PeekZ(1, 1), 0xFFFFFFu);
    Quad(0, 0, 4, 4, 0.25f, 0xFFFFFF01);  // alpha 1 passes
    EXPECT_EQ(Peek(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(PeekZ(1, 1), 0x400000u);  // 0.25 x 0xFFFFFF rounded
}

// The same rejected quad as in the test before, but depth is now compared and written ahead of the
// alpha test, so the depth stays although the colour is dropped.
TEST_F(GxPixel, DepthComparedBeforeTexturingIsWrittenEvenWhenAlphaRejects) {
    GXSetZCompLoc(GX_TRUE);
    GXSetAlphaCompare(GX_GEQUAL, 1, GX_AOP_AND, GX_LEQUAL, 255);
    Quad(0, 0, 4, 4, 0.25f, 0xFFFFFF00);
    EXPECT_EQ(Peek(1, 1), 0xFF000000u);
    EXPECT_EQ(PeekZ(1, 1), 0x400000u);
}

struct DepthCase {
    const char* name;
    GXCompare func;
    float depth;  // over a frame already at 0.5
    bool drawn;
};
void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

class GxDepth : public GxScene, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(GxDepth, CompareDecidesWhetherThePixelIsWritten) {
    // Lays down blue at 0.5 under the scene's own depth mode; the function under test applies to
    // the red quad alone.
    Quad(0, 0, 4, 4, 0.5f, 0x0000FFFF);
    GXSetZMode(GX_TRUE, GetParam().func, GX_TRUE);
    Quad(0, 0, 4, 4, GetParam().depth, 0xFF0000FF);
    EXPECT_EQ(Peek(1, 1), GetParam().drawn ? 0xFFFF0000u : 0xFF0000FFu);
}

// The function compares the new depth with the stored one. The cases at equal depth tell GX_LESS
// from GX_LEQUAL.
INSTANTIATE_TEST_SUITE_P(Functions, GxDepth,
                         ::testing::Values(DepthCase{"LessNearer", GX_LESS, 0.25f, true},
                                           DepthCase{"LessEqualDepth", GX_LESS, 0.5f, false},
                                           DepthCase{"LequalEqualDepth", GX_LEQUAL, 0.5f, true},
                                           DepthCase{"LequalFarther", GX_LEQUAL, 0.75f, false},
                                           DepthCase{"GreaterFarther", GX_GREATER, 0.75f, true},
                                           DepthCase{"AlwaysFarther", GX_ALWAYS, 0.75f, true},
                                           DepthCase{"NeverNearer", GX_NEVER, 0.25f, false}),
                         [](const ::testing::TestParamInfo<DepthCase>& i) { return std::string(i.param.name); });

TEST_F(GxPixel, UpdateMasksKeepWhatTheyCover) {
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
    Quad(0, 0, 4, 4, 0.25f, 0xFFFFFFFF);
    EXPECT_EQ(Peek(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(PeekZ(1, 1), 0xFFFFFFu);
    GXSetColorUpdate(GX_FALSE);
    // The first quad left the depth at its farthest, so this one passes the comparison and writes
    // depth while the colour stays white.
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    Quad(0, 0, 4, 4, 0.25f, 0xFF0000FF);
    EXPECT_EQ(Peek(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(PeekZ(1, 1), 0x400000u);
}

TEST_F(GxPixel, AlphaIsKeptOnlyByAFormatWithAlpha) {
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    Quad(0, 0, 4, 4, 0.5f, 0xFFFFFF40);
    // 0x40 keeps its top 6 bits, 16, and widens to 16 x 4 + 16 / 16 = 65.
    EXPECT_EQ(Peek(1, 1) >> 24, 0x41u);  // 6 bits, widened
    GXSetAlphaUpdate(GX_FALSE);
    Quad(0, 0, 4, 4, 0.5f, 0xFFFFFF80);
    EXPECT_EQ(Peek(1, 1) >> 24, 0x41u);
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    EXPECT_EQ(Peek(1, 1) >> 24, 0xFFu);
}

TEST_F(GxPixel, FogWithStartEqualToEndIsAllOrNothing) {
    Mtx44 persp;
    C_MTXFrustum(persp, 1, -1, -1, 1, 1, 100);
    GXSetProjection(persp, GX_PERSPECTIVE);
    // Start equal to end leaves a range of zero width, which can't be interpolated across: the fog
    // must switch from none to full at 50.
    GXSetFog(GX_FOG_PERSP_LIN, 50, 50, 1, 100, GXColor{0, 255, 0, 255});
    // Eye distance 80 (beyond the fog) and 20 (before it): white becomes the fog colour or stays.
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    // With this frustum the half-width at a distance equals the distance, so this quad fills the
    // left half of the screen and the next one the right half.
    Vertex(-80, 80, 80, 0xFFFFFFFF, 0, 0);
    Vertex(0, 80, 80, 0xFFFFFFFF, 0, 0);
    Vertex(0, -80, 80, 0xFFFFFFFF, 0, 0);
    Vertex(-80, -80, 80, 0xFFFFFFFF, 0, 0);
    GXEnd();
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    Vertex(0, 20, 20, 0xFFFFFFFF, 0, 0);
    Vertex(20, 20, 20, 0xFFFFFFFF, 0, 0);
    Vertex(20, -20, 20, 0xFFFFFFFF, 0, 0);
    Vertex(0, -20, 20, 0xFFFFFFFF, 0, 0);
    GXEnd();
    EXPECT_EQ(Peek(100, 224), 0xFF00FF00u);
    EXPECT_EQ(Peek(500, 224), 0xFFFFFFFFu);
}

TEST_F(GxPixel, LinearFogBlendsByDistance) {
    GXSetFog(GX_FOG_ORTHO_LIN, 0, 1, 0, 1, GXColor{255, 255, 255, 255});
    Quad(0, 0, 4, 4, 0.5f, 0x000000FF);
    EXPECT_EQ(Peek(1, 1), 0xFF808080u);  // F = 128: (255 x 128 + 128) >> 8
    // At the start of the range the fog adds nothing, and the black quad stays black.
    Quad(0, 0, 4, 4, 0.0f, 0x000000FF);
    EXPECT_EQ(Peek(1, 1), 0xFF000000u);
}

}  // namespace
