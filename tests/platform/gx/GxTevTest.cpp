// Texture environment: every stage configuration the engine sets up, with constant inputs, and the
// combiner's arithmetic (bias, scale, subtract, clamp).
#include "tests/platform/gx/GxScene.h"
#include "tests/support/GxTextureWriter.h"

namespace {

// Sets up texture environment stages with constant inputs, draws a quad and compares the pixel
// with values worked out by hand. A test normally loads textures with SolidTexture, sets the stage
// count with Stages, configures the stages and passes the result of Draw to ExpectRgba. Draw
// appends a temporary stage after the current ones to read alpha, so it depends on the count that
// Stages records. GxTevCombine reuses the fixture for a table of combiner sums but draws and reads
// the red channel itself.
class GxTev : public GxScene {
protected:
    // A 4 x 4 RGBA8 texture of one colour on `map`.
    void SolidTexture(GXTexMapID map, GxRgba c) {
        // The texture object is given a pointer to these bytes, so they sit in a member that
        // outlives this method. Loading the same map again replaces them.
        std::vector<uint8_t>& image = m_Images[map];
        image = GxTileRgba8(std::vector<GxRgba>(16, c), 4, 4);
        GXTexObj obj;
        GXInitTexObj(&obj, image.data(), 4, 4, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
        // Nearest filtering and a level range of 0 to 0 keep the sampled colour exact.
        GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&obj, map);
    }

    // Draws a quad with the current set-up and returns (r, g, b, a) of the result: the alpha is read by
    // drawing again with one more stage that moves the previous alpha into the colour.
    GxRgba Draw(uint32_t vertexColour) {
        Quad(0, 0, 4, 4, 0.5f, vertexColour);
        // Read before the second quad overwrites the pixel.
        const uint32_t c = Peek(1, 1);
        const uint8_t stages = m_Stages;
        GXSetNumTevStages(uint8_t(stages + 1));
        // Stages count from 0, so the old count is the index of the added one: with one stage in
        // use, this is stage 1.
        const GXTevStageID extra = GXTevStageID(stages);
        GXSetTevOrder(extra, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
        // With a, b and c zero the output is d alone, which puts the previous alpha in red, green
        // and blue.
        GXSetTevColorIn(extra, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_APREV);
        GXSetTevAlphaIn(extra, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
        GXSetTevColorOp(extra, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevAlphaOp(extra, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevKColorSel(extra, GX_TEV_KCSEL_1);
        Quad(0, 0, 4, 4, 0.5f, vertexColour);
        // Puts the test's own count back, so Draw can be called again after changing just one
        // setting.
        GXSetNumTevStages(stages);
        // Peek gives ARGB: red is in bits 16 to 23, and in the second draw that same byte holds
        // the alpha.
        return {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(Peek(1, 1) >> 16)};
    }

    // Use this and not GXSetNumTevStages directly, or Draw will put its extra stage at the wrong
    // index. Draw needs one stage free, so n can be at most 15 with it.
    void Stages(uint8_t n) {
        m_Stages = n;
        GXSetNumTevStages(n);
    }

    static void ExpectRgba(GxRgba got, GxRgba want) {
        EXPECT_EQ(got.r, want.r);
        EXPECT_EQ(got.g, want.g);
        EXPECT_EQ(got.b, want.b);
        EXPECT_EQ(got.a, want.a);
    }

    // One buffer for each texture map, 0 to 7, indexed by the map's number.
    std::vector<uint8_t> m_Images[8];
    uint8_t m_Stages = 1;
};

TEST_F(GxTev, FlatColourIsVertexColourTimesTheMaterialRegister) {
    // Lighting is on with an empty light mask, so the light sum is just the ambient term. That
    // comes from the vertex, and multiplying it by the material register gives the product under
    // test.
    GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_VTX, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetChanMatColor(GX_COLOR0A0, GXColor{128, 255, 64, 255});
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    Stages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    // 255 x 128, 128 x 255 and 64 x 64 (/ 255, rounded); white is exact.
    ExpectRgba(Draw(0xFF8040FF), {128, 128, 16, 255});
    ExpectRgba(Draw(0xFFFFFFFF), {128, 255, 64, 255});
}

TEST_F(GxTev, ModulateMultipliesTextureByRasterisedColour) {
    // Texture alpha 255 leaves the vertex alpha of 128 unchanged in the product.
    SolidTexture(GX_TEXMAP0, {200, 100, 50, 255});
    Stages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    // The factor c is widened to c + (c >> 7) before multiplying, so 128 counts as 129 and 255 as
    // 256, which makes a full factor exact.
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    // 200 x 128: (200 x 129 + 128) >> 8 = 101; x 255 is exact.
    ExpectRgba(Draw(0x80FFFF80), {101, 100, 50, 128});
}

TEST_F(GxTev, FixedModesCombineAsDocumented) {
    SolidTexture(GX_TEXMAP0, {200, 100, 0, 128});
    Stages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    // Vertex alpha is 255 and texture alpha 128, so the 128 here shows that alpha comes from the
    // texture too.
    ExpectRgba(Draw(0x204060FF), {200, 100, 0, 128});
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    ExpectRgba(Draw(0x204060FF), {0x20, 0x40, 0x60, 255});
    // Decal: rasterised colour blended toward the texture by texture alpha 128 (c' = 129); alpha rasterised.
    GXSetTevOp(GX_TEVSTAGE0, GX_DECAL);
    // Red: (32 x 127 + 200 x 129 + 128) >> 8 = 117. Blue, with texture 0: (96 x 127 + 128) >> 8 =
    // 48.
    ExpectRgba(Draw(0x204060FF), {117, 82, 48, 255});
    // Blend: rasterised colour blended toward white by the texture colour.
    GXSetTevOp(GX_TEVSTAGE0, GX_BLEND);
    // Red: texture 200 widens to 201, so (32 x 55 + 255 x 201 + 128) >> 8 = 207. Blue has factor 0
    // and keeps 96. Alpha is the product 128 x 255, which stays 128.
    ExpectRgba(Draw(0x204060FF), {207, 139, 96, 128});
}

TEST_F(GxTev, PalettePlanesCombineThroughSwapTablesAndRegisters) {
    // One C8 image over two palettes: plane 0 gives (I, A) = (0x20, 0x40), plane 1 (0xFF, 0x80).
    std::vector<uint8_t> index = GxTile8(std::vector<uint8_t>(32, 5), 8, 4);
    // 256 entries of two bytes. The rest stay zero, so a lookup at a wrong index gives black.
    std::vector<uint8_t> plane0(512, 0), plane1(512, 0);
    // Index 5 starts at byte 10. An IA8 entry has alpha in the high byte and intensity in the low
    // one.
    BeWrite16(plane0.data() + 10, 0x4020);
    BeWrite16(plane1.data() + 10, 0x80FF);
    GXTlutObj tlut[2];
    GXInitTlutObj(&tlut[0], plane0.data(), GX_TL_IA8, 256);
    GXInitTlutObj(&tlut[1], plane1.data(), GX_TL_IA8, 256);
    GXLoadTlut(&tlut[0], 0);
    GXLoadTlut(&tlut[1], 1);
    GXTexObj obj[2];
    for (int i = 0; i < 2; ++i) {
        // The last argument names the palette slot, so both objects share the index image and
        // differ in the palette they read.
        GXInitTexObjCI(&obj[i], index.data(), 8, 4, GX_TF_C8, GX_REPEAT, GX_REPEAT, GX_FALSE, uint32_t(i));
        GXInitTexObjLOD(&obj[i], GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&obj[i], GXTexMapID(GX_TEXMAP0 + i));
    }
    // Flat colour white in the registers: 0 = (R, G, 0, 0), 1 = (0, 0, B, A).
    GXSetTevColor(GX_TEVREG0, GXColor{255, 255, 0, 0});
    GXSetTevColor(GX_TEVREG1, GXColor{0, 0, 255, 255});
    // Turns plane 0's (I, I, I, A) into (0x20, 0x40, 0x40, 0x40), so red takes the intensity and
    // green the alpha.
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_ALPHA, GX_CH_ALPHA, GX_CH_ALPHA);
    GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_ALPHA);
    Stages(3);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP1);
    // Multiplying by register 0 keeps red and green: (0x20, 0x40, 0). Alpha inputs are not set
    // here because stage 1 writes alpha without reading the previous one.
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV);
    const GXTevStageID s1 = GXTevStageID(1), s2 = GXTevStageID(2);
    GXSetTevOrder(s1, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR0A0);
    GXSetTevSwapMode(s1, GX_TEV_SWAP0, GX_TEV_SWAP2);
    // Register 1 keeps just blue of plane 1, and adding the previous colour joins the planes:
    // (0x20, 0x40, 0xFF).
    GXSetTevColorIn(s1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C1, GX_CC_CPREV);
    // The final alpha starts here, as plane 1's 0x80 times the rasterised 255.
    GXSetTevAlphaIn(s1, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
    GXSetTevColorOp(s1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(s1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevOrder(s2, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevColorIn(s2, GX_CC_ZERO, GX_CC_CPREV, GX_CC_RASC, GX_CC_ZERO);
    // The konst alpha selection is not set in this test, so the expected 0x80 relies on the one in
    // force being full scale.
    GXSetTevAlphaIn(s2, GX_CA_ZERO, GX_CA_KONST, GX_CA_APREV, GX_CA_ZERO);
    GXSetTevColorOp(s2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(s2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    ExpectRgba(Draw(0xFFFFFFFF), {0x20, 0x40, 0xFF, 0x80});
}

TEST_F(GxTev, SpecularChannelAddsToTheUntexturedColour) {
    GXSetNumChans(2);
    // With lighting off the channel outputs its material register unchanged, so stage 1 sees
    // exactly (10, 20, 30).
    GXSetChanCtrl(GX_COLOR1A1, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetChanMatColor(GX_COLOR1A1, GXColor{10, 20, 30, 255});
    Stages(2);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    const GXTevStageID s1 = GXTevStageID(1);
    GXSetTevOrder(s1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR1A1);
    // A zero factor c selects a whole, so this adds the second channel to the previous colour: 100
    // + 10, 50 + 20, 25 + 30.
    GXSetTevColorIn(s1, GX_CC_RASC, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
    // Passes on the vertex alpha of 200; the second channel's 255 must not get in.
    GXSetTevAlphaIn(s1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    GXSetTevColorOp(s1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(s1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    ExpectRgba(Draw(0x643219C8), {110, 70, 55, 200});
}

TEST_F(GxTev, SpecularReflectionAddsTextureWeightedByPreviousAlpha) {
    SolidTexture(GX_TEXMAP6, {200, 100, 0, 255});
    GXSetNumTexGens(2);
    // The texture is a single colour and repeats, so the result does not depend on where the
    // normal-based coordinate lands.
    GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX3x4, GX_TG_NRM, GX_TEXMTX8, GX_FALSE, GX_PTIDENTITY);
    Stages(2);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    const GXTevStageID s1 = GXTevStageID(1);
    GXSetTevOrder(s1, GX_TEXCOORD1, GX_TEXMAP6, GX_COLOR0A0);
    // The weight is the alpha stage 0 left in PREV. This stage's own alpha output replaces it
    // afterwards, so it can't disturb the sum.
    GXSetTevColorIn(s1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_APREV, GX_CC_CPREV);
    GXSetTevAlphaIn(s1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    GXSetTevColorOp(s1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(s1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    // 100 + 200 x 128 -> 201, 100 + 100 x 128 -> 150, 100 + 0.
    ExpectRgba(Draw(0x64646480), {201, 150, 100, 128});
}

TEST_F(GxTev, TextureMatrixMovesTheCoordinates) {
    // A 2 x 1 texture, red then green; a translation by half its width reads the green texel on the left.
    std::vector<GxRgba> t = {{255, 0, 0, 255}, {0, 255, 0, 255}};
    m_Images[0] = GxTileRgba8(t, 2, 1);
    GXTexObj obj;
    GXInitTexObj(&obj, m_Images[0].data(), 2, 1, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    Mtx m;
    PSMTXTrans(m, 0.5f, 0.0f, 0.0f);
    GXLoadTexMtxImm(m, GX_TEXMTX8, GX_MTX3x4);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_TEX0, GX_TEXMTX8);
    Stages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    Quad(0, 0, 2, 1, 0.5f, 0xFFFFFFFF);
    // If the coordinate runs from 0 to 1 across the two pixels, their centres 0.25 and 0.75 move
    // to 0.75 and 1.25. The first is green; the second wraps to 0.25, red, which is why the
    // texture must repeat.
    EXPECT_EQ(Peek(0, 0), 0xFF00FF00u);
    EXPECT_EQ(Peek(1, 0), 0xFFFF0000u);
}

TEST_F(GxTev, GlowAccumulatesKonstWeightedTapsUnclampedUntilTheLastStage) {
    SolidTexture(GX_TEXMAP0, {200, 200, 200, 255});
    GXSetNumTexGens(8);
    Mtx id;
    PSMTXIdentity(id);
    for (int s = 0; s < 8; ++s) {
        // Matrix ids are three apart because a matrix takes up three rows.
        GXLoadTexMtxImm(id, uint32_t(GX_TEXMTX0 + 3 * s), GX_MTX2x4);
        GXSetTexCoordGen(GXTexCoordID(s), GX_TG_MTX2x4, GX_TG_TEX0, uint32_t(GX_TEXMTX0 + 3 * s));
    }
    // Builds the same eight-stage chain for both checks; just the konst weight and the last
    // stage's operation vary.
    auto setUp = [&](uint8_t weight, GXTevOp lastOp) {
        for (int k = 0; k < 4; ++k) GXSetTevKColor(GXTevKColorID(k), GXColor{weight, weight, weight, weight});
        Stages(8);
        for (int s = 0; s < 8; ++s) {
            const GXTevStageID st = GXTevStageID(s);
            GXSetTevOrder(st, GXTexCoordID(s), GX_TEXMAP0, GX_COLOR0A0);
            // Stages 0 to 3 take red of K0 to K3 and stages 4 to 7 take green, since the
            // selections list four registers per component. Stage 5 gets K0_R + 1 + 4, which is
            // K1_G.
            GXSetTevKColorSel(st, GXTevKColorSel(GX_TEV_KCSEL_K0_R + (s % 4) + 4 * (s / 4)));
            // Stage 0 starts the sum from zero; reading PREV there would add whatever the register
            // held before.
            GXSetTevColorIn(st, GX_CC_ZERO, GX_CC_KONST, GX_CC_TEXC, s == 0 ? GX_CC_ZERO : GX_CC_CPREV);
            GXSetTevAlphaIn(st, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
            // The clamp flag is on for stage 7 alone, so the running sum may pass 255 on the way.
            GXSetTevColorOp(st, s == 7 ? lastOp : GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, s == 7, GX_TEVPREV);
            GXSetTevAlphaOp(st, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        }
    };
    // Each tap adds (32 x 201 + 128) >> 8 = 25: eight give 200.
    setUp(32, GX_TEV_ADD);
    ExpectRgba(Draw(0xFFFFFFFF), {200, 200, 200, 255});
    // Seven taps of 50 reach 350 without clamping; the last subtracts 50: 300 clamps to 255 only at the end,
    // where a clamped middle would have given 205.
    setUp(64, GX_TEV_SUB);
    ExpectRgba(Draw(0xFFFFFFFF), {255, 255, 255, 255});
}

TEST_F(GxTev, KonstSelectionsGiveFractionsAndComponents) {
    // Four different components, so picking a wrong one changes the result.
    GXSetTevKColor(GX_KCOLOR2, GXColor{11, 22, 33, 44});
    Stages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_KONST);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
    GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_1_4);
    GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_1);
    // No input reads the vertex colour, so 0 is as good as any. A quarter of full scale gives 64.
    ExpectRgba(Draw(0), {64, 64, 64, 255});
    GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K2);
    GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K2_B);
    // Colour and alpha are selected separately: colour takes the register's three components while
    // alpha takes its blue, 33.
    ExpectRgba(Draw(0), {11, 22, 33, 33});
    GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K2_A);
    // Just the colour selection changed, so alpha still reads 33.
    ExpectRgba(Draw(0), {44, 44, 44, 33});
}

// One combiner sum: the blend of a and b by c is added to or subtracted from d, then come bias,
// scale and the optional clamp. The inputs are cast to uint8_t, so keep them within 0 to 255.
struct CombineCase {
    const char* name;
    int a, b, c, d;
    GXTevOp op;
    GXTevBias bias;
    GXTevScale scale;
    bool clamp;
    // What the first stage should leave in PREV, before the read-back offset; it can be negative
    // or above 255.
    int expected;
};
void PrintTo(const CombineCase& c, std::ostream* os) { *os << c.name; }

class GxTevCombine : public GxTev, public ::testing::WithParamInterface<CombineCase> {};

TEST_P(GxTevCombine, ArithmeticIsExact) {
    const CombineCase& k = GetParam();
    // a, b, c in registers 0, 1, 2 (red); d in PREV; the result read back with a clamped pass.
    GXSetTevColor(GX_TEVREG0, GXColor{uint8_t(k.a), 0, 0, 0});
    GXSetTevColor(GX_TEVREG1, GXColor{uint8_t(k.b), 0, 0, 0});
    GXSetTevColor(GX_TEVREG2, GXColor{uint8_t(k.c), 0, 0, 0});
    // PREV keeps this value until a stage writes it, so the first stage can take d from it and
    // then overwrite it with the result.
    GXSetTevColor(GX_TEVPREV, GXColor{uint8_t(k.d), 0, 0, 0});
    Stages(2);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_C0, GX_CC_C1, GX_CC_C2, GX_CC_CPREV);
    GXSetTevColorOp(GX_TEVSTAGE0, k.op, k.bias, k.scale, k.clamp, GX_TEVPREV);
    // Second stage: PREV + 100 - 100 through the full range, then clamped.
    const GXTevStageID s1 = GXTevStageID(1);
    GXSetTevOrder(s1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    GXSetTevColorIn(s1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV);
    // ADDHALF adds 128, which makes negative results visible in an 8-bit pixel: -70 reads back as
    // 58 and -118 as 10.
    GXSetTevColorOp(s1, GX_TEV_ADD, GX_TB_ADDHALF, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV);
    Quad(0, 0, 4, 4, 0.5f, 0xFFFFFFFF);
    // The expected value gets the same offset and is limited to a byte, so 50 compares as 178 and
    // 276 as 255.
    EXPECT_EQ(int((Peek(1, 1) >> 16) & 255), std::clamp(k.expected + 128, 0, 255));
}

// Bias is applied before scale: (10 + 128) x 2 = 276, where the other order would give 148. In the
// first row 128 widens to 129, so (255 x 129 + 128) >> 8 = 128.
INSTANTIATE_TEST_SUITE_P(
    Cases, GxTevCombine,
    ::testing::Values(
        CombineCase{"LerpRoundsHalfUp", 0, 255, 128, 0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, 128},
        CombineCase{"FullFactorIsExact", 7, 99, 255, 0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, 99},
        CombineCase{"ZeroFactorKeepsA", 77, 99, 0, 0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, true, 77},
        CombineCase{"Subtract", 0, 100, 255, 30, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, false, -70},
        CombineCase{"SubtractClamps", 0, 100, 255, 30, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, true, 0},
        CombineCase{"SubHalf", 0, 0, 0, 10, GX_TEV_ADD, GX_TB_SUBHALF, GX_CS_SCALE_1, false, -118},
        CombineCase{"AddHalfScale2", 0, 0, 0, 10, GX_TEV_ADD, GX_TB_ADDHALF, GX_CS_SCALE_2, false, 276},
        CombineCase{"Scale4", 0, 0, 0, 60, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_4, false, 240},
        CombineCase{"Divide2RoundsDown", 0, 0, 0, 101, GX_TEV_ADD, GX_TB_ZERO, GX_CS_DIVIDE_2, false, 50}),
    [](const ::testing::TestParamInfo<CombineCase>& i) { return std::string(i.param.name); });

}  // namespace
