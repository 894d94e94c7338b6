// Texture formats decoded from hand-made tiles, palettes in texture memory, wrap modes and filtering.
#include <array>
#include <functional>

#include "tests/platform/gx/GxScene.h"
#include "tests/support/GxTextureWriter.h"

namespace {

struct Texel {
    int x, y;
    GxRgba rgba;
};

class GxTexture : public GxScene {
protected:
    // Draws the map 1:1 at the top-left corner (texel (x, y) lands on pixel (x, y)) and reads the
    // texel's colour, then its alpha through a second pass that routes texture alpha to colour.
    GxRgba Read(int x, int y, int w, int h) {
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
        Quad(0, 0, float(w), float(h), 0.5f, 0xFFFFFFFF);
        const uint32_t c = Peek(x, y);
        GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXA);
        Quad(0, 0, float(w), float(h), 0.5f, 0xFFFFFFFF);
        const uint32_t a = Peek(x, y);
        return {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(a)};
    }

    void Load(const std::vector<uint8_t>& image, int w, int h, GXTexFmt fmt) {
        m_Image = image;
        GXInitTexObj(&m_Obj, m_Image.data(), uint16_t(w), uint16_t(h), fmt, GX_CLAMP, GX_CLAMP, GX_FALSE);
        GXInitTexObjLOD(&m_Obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&m_Obj, GX_TEXMAP0);
    }

    void LoadIndexed(const std::vector<uint8_t>& image, int w, int h, GXTexFmt fmt,
                     const std::vector<uint16_t>& palette, GXTlutFmt paletteFmt) {
        m_Palette.assign(palette.size() * 2, 0);
        for (size_t i = 0; i < palette.size(); ++i) BeWrite16(m_Palette.data() + i * 2, palette[i]);
        GXInitTlutObj(&m_Tlut, m_Palette.data(), paletteFmt, uint16_t(palette.size()));
        GXLoadTlut(&m_Tlut, 0);
        m_Image = image;
        GXInitTexObjCI(&m_Obj, m_Image.data(), uint16_t(w), uint16_t(h), fmt, GX_CLAMP, GX_CLAMP, GX_FALSE, 0);
        GXInitTexObjLOD(&m_Obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&m_Obj, GX_TEXMAP0);
    }

    void ExpectTexels(const std::vector<Texel>& texels, int w, int h) {
        for (const Texel& t : texels) {
            const GxRgba got = Read(t.x, t.y, w, h);
            EXPECT_EQ(got.r, t.rgba.r) << "texel " << t.x << ", " << t.y;
            EXPECT_EQ(got.g, t.rgba.g) << "texel " << t.x << ", " << t.y;
            EXPECT_EQ(got.b, t.rgba.b) << "texel " << t.x << ", " << t.y;
            EXPECT_EQ(got.a, t.rgba.a) << "texel " << t.x << ", " << t.y;
        }
    }

    std::vector<uint8_t> m_Image, m_Palette;
    GXTexObj m_Obj;
    GXTlutObj m_Tlut;
};

TEST_F(GxTexture, I4AndI8GiveIntensityInEveryChannel) {
    std::vector<uint8_t> i4(64, 0);
    i4[0] = 0xA, i4[1] = 0x5, i4[8 * 7 + 7] = 0xF;
    Load(GxTile4(i4, 8, 8), 8, 8, GX_TF_I4);
    ExpectTexels({{0, 0, {0xAA, 0xAA, 0xAA, 0xAA}}, {1, 0, {0x55, 0x55, 0x55, 0x55}}, {7, 7, {255, 255, 255, 255}}},
                 8, 8);
    std::vector<uint8_t> i8(16 * 8, 0);
    i8[2 * 16 + 3] = 0x7B, i8[5 * 16 + 12] = 0x10;
    Load(GxTile8(i8, 16, 8), 16, 8, GX_TF_I8);
    ExpectTexels({{3, 2, {0x7B, 0x7B, 0x7B, 0x7B}}, {12, 5, {0x10, 0x10, 0x10, 0x10}}}, 16, 8);
}

TEST_F(GxTexture, IntensityAlphaFormatsKeepAlphaInTheHighBits) {
    std::vector<uint8_t> ia4(8 * 4, 0);
    ia4[1 * 8 + 6] = 0x3C;
    Load(GxTile8(ia4, 8, 4), 8, 4, GX_TF_IA4);
    ExpectTexels({{6, 1, {0xCC, 0xCC, 0xCC, 0x33}}}, 8, 4);
    std::vector<uint16_t> ia8(16, 0);
    ia8[3 * 4 + 2] = 0x40A0;
    Load(GxTile16(ia8, 4, 4), 4, 4, GX_TF_IA8);
    ExpectTexels({{2, 3, {0xA0, 0xA0, 0xA0, 0x40}}}, 4, 4);
}

TEST_F(GxTexture, Rgb565AndRgb5a3WidenByBitReplication) {
    std::vector<uint16_t> t(8 * 4, 0);
    t[0] = 0xF800, t[1] = 0x07E0, t[2] = 0x8410, t[5] = 0x001F;
    Load(GxTile16(t, 8, 4), 8, 4, GX_TF_RGB565);
    ExpectTexels({{0, 0, {255, 0, 0, 255}}, {1, 0, {0, 255, 0, 255}}, {2, 0, {0x84, 0x82, 0x84, 255}},
                  {5, 0, {0, 0, 255, 255}}},
                 8, 4);
    std::vector<uint16_t> a(4 * 4, 0);
    a[0] = 0xFC00;  // top bit set: RGB555, opaque
    a[1] = 0x3F00;  // top bit clear: alpha 3 of 7, RGB444
    a[6] = 0x1123;
    Load(GxTile16(a, 4, 4), 4, 4, GX_TF_RGB5A3);
    ExpectTexels({{0, 0, {255, 0, 0, 255}}, {1, 0, {255, 0, 0, 0x6D}}, {2, 1, {0x11, 0x22, 0x33, 0x24}}}, 4, 4);
}

TEST_F(GxTexture, Rgba8SplitsEachTileIntoArAndGbHalves) {
    std::vector<GxRgba> t(8 * 8, GxRgba{0, 0, 0, 0});
    t[1 * 8 + 2] = {0x11, 0x22, 0x33, 0x44};
    t[6 * 8 + 5] = {0xAA, 0xBB, 0xCC, 0xDD};
    Load(GxTileRgba8(t, 8, 8), 8, 8, GX_TF_RGBA8);
    ExpectTexels({{2, 1, {0x11, 0x22, 0x33, 0x44}}, {5, 6, {0xAA, 0xBB, 0xCC, 0xDD}}}, 8, 8);
    // The tile layout itself: (A, R) of texel (2, 1) at byte 12, (G, B) at byte 44.
    EXPECT_EQ(m_Image[12], 0x44);
    EXPECT_EQ(m_Image[13], 0x11);
    EXPECT_EQ(m_Image[44], 0x22);
    EXPECT_EQ(m_Image[45], 0x33);
}

TEST_F(GxTexture, CompressedBlocksHaveFourColoursOrThreeAndTransparent) {
    std::vector<uint8_t> tile(32, 0);
    const uint8_t fourColours[16] = {0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const uint8_t threeColours[16] = {2, 3, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    GxCmprBlock(tile.data(), 0xF800, 0x001F, fourColours);       // top-left 4 x 4: c0 > c1
    GxCmprBlock(tile.data() + 8, 0x001F, 0xF800, threeColours);  // top-right: c0 <= c1
    Load(tile, 8, 8, GX_TF_CMPR);
    ExpectTexels({{0, 0, {255, 0, 0, 255}},
                  {1, 0, {0, 0, 255, 255}},
                  {2, 0, {170, 0, 85, 255}},
                  {3, 0, {85, 0, 170, 255}},
                  {4, 0, {127, 0, 127, 255}},
                  {5, 0, {0, 0, 0, 0}},
                  {6, 0, {0, 0, 255, 255}}},
                 8, 8);
}

TEST_F(GxTexture, IndexedFormatsLookUpTheirPaletteInTextureMemory) {
    std::vector<uint8_t> c8(8 * 4, 0);
    c8[2 * 8 + 1] = 5;
    std::vector<uint16_t> ia8(256, 0);
    ia8[5] = 0x4020;
    LoadIndexed(GxTile8(c8, 8, 4), 8, 4, GX_TF_C8, ia8, GX_TL_IA8);
    ExpectTexels({{1, 2, {0x20, 0x20, 0x20, 0x40}}}, 8, 4);

    std::vector<uint8_t> c4(64, 0);
    c4[3] = 3;
    std::vector<uint16_t> rgb565(16, 0);
    rgb565[3] = 0x07E0;
    LoadIndexed(GxTile4(c4, 8, 8), 8, 8, GX_TF_C4, rgb565, GX_TL_RGB565);
    ExpectTexels({{3, 0, {0, 255, 0, 255}}}, 8, 8);

    // C14X2 keeps the low 14 bits of each word as the index.
    std::vector<uint16_t> c14(16, 0);
    c14[5] = 0xC0C8;
    std::vector<uint16_t> rgb5a3(256, 0);
    rgb5a3[200] = 0x801F;
    LoadIndexed(GxTile16(c14, 4, 4), 4, 4, GX_TF_C14X2, rgb5a3, GX_TL_RGB5A3);
    ExpectTexels({{1, 1, {0, 0, 255, 255}}}, 4, 4);
}

TEST_F(GxTexture, ThePaletteIsReadWhereItWasLoaded) {
    // Changing the caller's palette after GXLoadTlut changes nothing: texture memory holds the copy.
    std::vector<uint8_t> c8(8 * 4, 7);
    std::vector<uint16_t> ia8(256, 0);
    ia8[7] = 0xFF80;
    LoadIndexed(GxTile8(c8, 8, 4), 8, 4, GX_TF_C8, ia8, GX_TL_IA8);
    std::fill(m_Palette.begin(), m_Palette.end(), 0);
    ExpectTexels({{0, 0, {0x80, 0x80, 0x80, 0xFF}}}, 8, 4);
}

struct WrapCase {
    const char* name;
    GXTexWrapMode mode;
    float u;          // texture coordinate at the sampled pixel's centre
    uint8_t expected;  // red of the texel read
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class GxWrap : public GxTexture, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(GxWrap, CoordinatesOutsideTheTextureWrapByMode) {
    // A 4 x 4 texture whose column x has red 10 x (x + 1).
    std::vector<GxRgba> t(16);
    for (int i = 0; i < 16; ++i) t[i] = {uint8_t(10 * (i % 4 + 1)), 0, 0, 255};
    Load(GxTileRgba8(t, 4, 4), 4, 4, GX_TF_RGBA8);
    GXInitTexObjWrapMode(&m_Obj, GetParam().mode, GetParam().mode);
    GXLoadTexObj(&m_Obj, GX_TEXMAP0);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    // One pixel wide quad whose coordinate is u everywhere.
    const float u = GetParam().u;
    Quad(0, 0, 1, 1, 0.5f, 0xFFFFFFFF, u, 0.5f, u, 0.5f);
    EXPECT_EQ((Peek(0, 0) >> 16) & 255, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, GxWrap,
                         ::testing::Values(WrapCase{"RepeatRight", GX_REPEAT, 1.3f, 20},
                                           WrapCase{"RepeatLeft", GX_REPEAT, -0.1f, 40},
                                           WrapCase{"MirrorRight", GX_MIRROR, 1.3f, 30},
                                           WrapCase{"MirrorLeft", GX_MIRROR, -0.1f, 10},
                                           WrapCase{"ClampRight", GX_CLAMP, 1.3f, 40},
                                           WrapCase{"ClampLeft", GX_CLAMP, -0.1f, 10}),
                         [](const ::testing::TestParamInfo<WrapCase>& i) { return std::string(i.param.name); });

TEST_F(GxTexture, BilinearFilteringWeighsFourTexelsWithEightBitFractions) {
    // Two texels in a row, red 0 and 255: half-way between their centres the weight is 128/256.
    std::vector<GxRgba> t(16, GxRgba{0, 0, 0, 255});
    for (int y = 0; y < 4; ++y) t[y * 4 + 1] = {255, 0, 0, 255}, t[y * 4 + 2] = {255, 0, 0, 255};
    Load(GxTileRgba8(t, 4, 4), 4, 4, GX_TF_RGBA8);
    GXInitTexObjLOD(&m_Obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&m_Obj, GX_TEXMAP0);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    // u W - 0.5 = 0.5: texels 0 and 1 with fx = 128; and 0.25: fx = 64.
    Quad(0, 0, 1, 1, 0.5f, 0xFFFFFFFF, 0.25f, 0.5f, 0.25f, 0.5f);
    EXPECT_EQ((Peek(0, 0) >> 16) & 255, 128u);  // (255 * 128 * 256 + 32768) >> 16
    Quad(0, 0, 1, 1, 0.5f, 0xFFFFFFFF, 0.1875f, 0.5f, 0.1875f, 0.5f);
    EXPECT_EQ((Peek(0, 0) >> 16) & 255, 64u);  // (255 * 64 * 256 + 32768) >> 16 = 64
}

TEST_F(GxTexture, MipmapsPickTheLevelThatMatchesTheScreenSize) {
    // An 8 x 8 texture whose level 0 is red, level 1 green, level 2 blue, level 3 white, drawn at 2 x 2
    // pixels: four texels a pixel, so level 2.
    std::vector<uint8_t> image;
    const GxRgba colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (int l = 0; l < 4; ++l) {
        const int s = 8 >> l;
        const std::vector<uint8_t> level = GxTileRgba8(std::vector<GxRgba>(size_t(s) * s, colours[l]), s, s);
        image.insert(image.end(), level.begin(), level.end());
    }
    ASSERT_EQ(image.size(), GXGetTexBufferSize(8, 8, GX_TF_RGBA8, GX_TRUE, 4));
    m_Image = image;
    GXInitTexObj(&m_Obj, m_Image.data(), 8, 8, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_TRUE);
    GXInitTexObjLOD(&m_Obj, GX_LIN_MIP_NEAR, GX_LINEAR, 0, 3, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&m_Obj, GX_TEXMAP0);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    Quad(0, 0, 2, 2, 0.5f, 0xFFFFFFFF);
    EXPECT_EQ(Peek(0, 0), 0xFF0000FFu);
    Quad(0, 0, 8, 8, 0.5f, 0xFFFFFFFF);
    EXPECT_EQ(Peek(3, 3), 0xFFFF0000u);
}

TEST_F(GxTexture, MapsTwoToSevenEachHoldTheirOwnTextureForTheStageThatNamesThem) {
    // Six solid textures loaded into maps 2-7 before anything is drawn; each column of the frame reads one.
    std::vector<std::vector<uint8_t>> images;
    GXTexObj objs[6];
    for (int k = 0; k < 6; ++k) {
        const GxRgba colour = {uint8_t(0x20 * (k + 1)), uint8_t(0xF0 - 0x20 * k), uint8_t(0x11 * k), 0xFF};
        images.push_back(GxTileRgba8(std::vector<GxRgba>(16, colour), 4, 4));
        GXInitTexObj(&objs[k], images.back().data(), 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
        GXInitTexObjLOD(&objs[k], GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&objs[k], GXTexMapID(GX_TEXMAP2 + k));
    }
    GXSetNumTevStages(1);
    for (int k = 0; k < 6; ++k) {
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GXTexMapID(GX_TEXMAP2 + k), GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
        Quad(float(10 * k), 0, float(10 * k + 8), 8, 0.5f, 0xFFFFFFFF);
    }
    for (int k = 0; k < 6; ++k) {
        const uint32_t rgb = uint32_t(0x20 * (k + 1)) << 16 | uint32_t(0xF0 - 0x20 * k) << 8 | uint32_t(0x11 * k);
        EXPECT_EQ(Peek(10 * k + 4, 4), 0xFF000000u | rgb) << "map " << k + 2;
    }
    // A second stage adds map 6 to map 2 (a reflection added to a diffuse texture).
    GXSetNumTevStages(2);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP2, GX_COLOR0A0);
    GXSetTevOrder(GXTevStageID(1), GX_TEXCOORD0, GX_TEXMAP6, GX_COLOR0A0);
    GXSetTevColorIn(GXTevStageID(1), GX_CC_TEXC, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
    GXSetTevColorOp(GXTevStageID(1), GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaIn(GXTevStageID(1), GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    GXSetTevAlphaOp(GXTevStageID(1), GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    Quad(0, 20, 8, 28, 0.5f, 0xFFFFFFFF);
    EXPECT_EQ(Peek(4, 24), 0xFFC0FF44u);  // (0x20, 0xF0, 0x00) + (0xA0, 0x70, 0x44), green clamped
}

TEST_F(GxTexture, AHostTexelReadDecodesAsTheSamplerAndRefusesWhatHasNoTexel) {
    // An 8 x 4 C8 map: index 1 everywhere, index 9 at (6, 2); a palette of two RGB565 entries.
    std::vector<uint8_t> indices(32, 1);
    indices[2 * 8 + 6] = 9;
    const std::vector<uint8_t> image = GxTile8(indices, 8, 4);
    const uint8_t palette[4] = {0x00, 0x00, 0xF8, 0x00};  // entry 1: pure red
    GXTlutObj tlut;
    GXInitTlutObj(&tlut, palette, GX_TL_RGB565, 2);
    GXTexObj obj;
    GXInitTexObjCI(&obj, image.data(), 8, 4, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, 0);
    GXColor c = {1, 2, 3, 4};
    ASSERT_TRUE(GXHostReadTexel(&obj, &tlut, 0, 3, &c));
    EXPECT_EQ((std::array<uint8_t, 4>{c.r, c.g, c.b, c.a}), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    ASSERT_TRUE(GXHostReadTexel(&obj, &tlut, 20, 20, &c));  // past the edge: the last texel
    EXPECT_EQ(c.r, 255);
    c = {1, 2, 3, 4};
    EXPECT_FALSE(GXHostReadTexel(&obj, &tlut, 6, 2, &c));  // index 9 of a two-entry palette
    EXPECT_FALSE(GXHostReadTexel(&obj, nullptr, 0, 0, &c));
    EXPECT_EQ(c.r, 1);
}

TEST_F(GxTexture, AMapNeverLoadedReadsAsOpaqueWhite) {
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP7, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    Quad(0, 0, 4, 4, 0.5f, 0x406080FF);
    EXPECT_EQ(Peek(1, 1), 0xFF406080u);
}

// A filtered map decoded for each primitive that reads it, one primitive after another: each takes the map as
// its registers and its image's bytes are when it is sent, however the image changed in between without a
// load (a texel written in place, a copy into it) or the map's registers changed, and however many primitives
// before read the same bytes.
TEST_F(GxTexture, EachPrimitiveReadsTheMapsBytesAsTheyAreWhenItIsSent) {
    std::vector<GxRgba> texels(8 * 8);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = {uint8_t(8 * i), uint8_t(255 - 3 * i), uint8_t(5 * i), 255};
    std::vector<uint8_t> image = GxTileRgba8(texels, 8, 8);
    auto init = [&](GXTexWrapMode wrap) {
        GXInitTexObj(&m_Obj, image.data(), 8, 8, GX_TF_RGBA8, wrap, wrap, GX_FALSE);
        GXInitTexObjLOD(&m_Obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&m_Obj, GX_TEXMAP0);
    };
    init(GX_CLAMP);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    // Square n at (16 n, 0), one pixel a texel on texel centres; `shift` moves its coordinates by half the map
    // (past the right edge: clamped, or wrapped round).
    auto square = [&](int n, float shift = 0.0f) { Quad(16.0f * float(n), 0, 16.0f * float(n) + 8, 8, 0.5f, 0xFFFFFFFF, shift, 0, 1 + shift, 1); };
    auto rgb = [](const GxRgba& t) { return uint32_t(t.r) << 16 | uint32_t(t.g) << 8 | t.b; };
    square(0);
    square(1);  // the same bytes again
    // Texel (3, 2) written in place (its tile's A R and G B pairs), no load.
    const GxRgba changed = {1, 2, 3, 255};
    const int k = ((2 << 2) | 3) << 1;
    image[size_t(k)] = changed.a, image[size_t(k) + 1] = changed.r, image[size_t(k) + 32] = changed.g,
                   image[size_t(k) + 33] = changed.b;
    square(2);
    square(3, 0.5f);  // clamped at the right edge
    init(GX_REPEAT);
    square(4, 0.5f);  // the same bytes, wrapped
    const struct {
        int square, x, y;
        GxRgba texel;
    } expected[] = {
        {0, 3, 2, texels[2 * 8 + 3]}, {1, 3, 2, texels[2 * 8 + 3]}, {2, 3, 2, changed},  {2, 4, 2, texels[2 * 8 + 4]},
        {3, 6, 2, texels[2 * 8 + 7]}, {3, 0, 2, texels[2 * 8 + 4]}, {4, 6, 2, texels[2 * 8 + 2]}, {4, 7, 2, changed},
    };
    for (const auto& e : expected)
        EXPECT_EQ(Peek(16 * e.square + e.x, e.y) & 0xFFFFFF, rgb(e.texel)) << "square " << e.square << ", pixel " << e.x;
}

}  // namespace
