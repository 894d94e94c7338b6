// Colour channels with lights: a lit quad facing the viewer; channels without lights from their registers
// and the vertices' colours.
#include <cmath>

#include "tests/platform/gx/GxScene.h"

namespace {

// Checks how colour channels turn lights, registers and vertex colours into the rasterised colour.
// SetUp leaves a white material, a dim grey ambient and vertices of position and normal; a lit
// test then fills a light object, loads it into a slot, has the channel read that slot and calls
// DrawLit, which sends the quad and returns one pixel as ARGB. With a white material that pixel is
// the ambient plus the light, clamped. The last test goes without lights: it draws a grid of
// squares, one column for each case, and reads them back once everything is drawn.
class GxLight : public GxScene {
protected:
    void SetUp() override {
        // The base set-up has to run first, or it could put its own layout and registers over the
        // ones below.
        GxScene::SetUp();
        // Cleared so that a vertex is exactly the position and normal DrawLit sends; an attribute
        // left on would expect data that never comes.
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
        GXSetNumTexGens(0);
        GXSetChanAmbColor(GX_COLOR0A0, GXColor{51, 51, 51, 255});
        GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    }

    // A 4 x 4 quad at depth 0.5 (eye z = -0.5) with normal (0, 0, nz).
    static uint32_t DrawLit(float nz) {
        GXBegin(GX_QUADS, GX_VTXFMT1, 4);
        const float xy[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
        for (auto& p : xy) {
            GXPosition3f32(p[0], p[1], -0.5f);
            // The four corners share one normal: nz = 1 faces a light on the positive z side, nz =
            // -1 turns the quad away from it.
            GXNormal3f32(0, 0, nz);
        }
        GXEnd();
        return Peek(1, 1);
    }

    static void Channel(GXAttnFn attn) {
        // Both sources are registers, as the quad carries no vertex colours. GX_DF_CLAMP turns a
        // negative product of normal and light direction into zero, so a light behind the surface
        // adds nothing instead of darkening it.
        GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, attn);
    }
};

TEST_F(GxLight, DirectionalLightStraightOnAddsItsColourToTheAmbient) {
    GXLightObj light;
    GXInitLightColor(&light, GXColor{153, 153, 153, 255});
    GXInitLightPos(&light, 0, 0, 1000000.0f);  // shining down -z, toward the quad
    GXInitLightDir(&light, 0, 0, -1);
    // GX takes a cutoff above 90 degrees as no cone at all, and the coefficients 1, 0, 0 keep the
    // strength the same at any distance, so the full 153 arrives.
    GXInitLightSpot(&light, 90.5f, GX_SP_FLAT);
    GXInitLightAttnK(&light, 1, 0, 0);
    GXLoadLightObjImm(&light, GX_LIGHT0);
    Channel(GX_AF_SPOT);
    EXPECT_EQ(DrawLit(1.0f), 0xFFCCCCCCu);  // 51 + 153 = 204
    EXPECT_EQ(DrawLit(-1.0f), 0xFF333333u);  // facing away: ambient only
}

TEST_F(GxLight, PointLightFadesWithDistance) {
    GXLightObj light;
    GXInitLightColor(&light, GXColor{200, 200, 200, 255});
    GXInitLightDir(&light, 0, 0, -1);
    GXInitLightSpot(&light, 90.5f, GX_SP_FLAT);
    GXInitLightAttnK(&light, 0, 0.001f, 0);  // 1 / (0.001 d)
    // Without ambient the pixel is the light alone: 200 / (0.001 x 2000) = 100, then 200 / (0.001
    // x 1000) = 200.
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{0, 0, 0, 255});
    Channel(GX_AF_SPOT);
    // Above the quad's centre at distance 2000: half strength (the quad's corners see nearly the same).
    GXInitLightPos(&light, 2, 2, 1999.5f);
    GXLoadLightObjImm(&light, GX_LIGHT0);
    EXPECT_EQ(DrawLit(1.0f) & 0xFF, 100u);
    GXInitLightPos(&light, 2, 2, 999.5f);
    // The initialisers change the object in memory; the new position takes effect with this load,
    // so it must come before the draw.
    GXLoadLightObjImm(&light, GX_LIGHT0);
    EXPECT_EQ(DrawLit(1.0f) & 0xFF, 200u);
}

TEST_F(GxLight, SpotLightLightsOnlyInsideItsCone) {
    GXLightObj light;
    GXInitLightColor(&light, GXColor{255, 255, 255, 255});
    GXInitLightPos(&light, 2, 2, 10.0f);
    GXInitLightAttnK(&light, 1, 0, 0);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{0, 0, 0, 255});
    Channel(GX_AF_SPOT);
    GXInitLightDir(&light, 0, 0, -1);  // pointing at the quad
    // The corners lie 2.83 to the side of the axis at a depth of 10.5, about 15 degrees off it and
    // well inside the 30 degree cone.
    GXInitLightSpot(&light, 30.0f, GX_SP_FLAT);
    GXLoadLightObjImm(&light, GX_LIGHT0);
    EXPECT_EQ(DrawLit(1.0f), 0xFFFFFFFFu);
    GXInitLightDir(&light, 1, 0, 0);  // pointing aside
    GXLoadLightObjImm(&light, GX_LIGHT0);
    EXPECT_EQ(DrawLit(1.0f), 0xFF000000u);
}

TEST_F(GxLight, LightsOutsideTheMaskAreIgnored) {
    GXLightObj light;
    GXInitLightColor(&light, GXColor{153, 153, 153, 255});
    GXInitLightPos(&light, 0, 0, 1000000.0f);
    GXInitLightDir(&light, 0, 0, -1);
    GXInitLightSpot(&light, 90.5f, GX_SP_FLAT);
    GXInitLightAttnK(&light, 1, 0, 0);
    // Slot 3 gets the light while the mask names slot 0, into which this test loads nothing: the
    // ambient alone is expected.
    GXLoadLightObjImm(&light, GX_LIGHT3);
    Channel(GX_AF_SPOT);  // mask: light 0 only
    EXPECT_EQ(DrawLit(1.0f), 0xFF333333u);
    // The same light, not loaded again: changing the mask is enough to bring in its 153.
    GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT3, GX_DF_CLAMP, GX_AF_SPOT);
    EXPECT_EQ(DrawLit(1.0f), 0xFFCCCCCCu);
}

// The colour and the alpha channel of a pair lit on their own: by the same lights and functions, by other
// lights, and by another diffuse function (with the quad facing away from the lights).
TEST_F(GxLight, ColourAndAlphaTakeTheirOwnLightsAndFunctions) {
    // Light 0 carries colour 153 and alpha 102, light 1 no colour and alpha 204, so each result
    // tells which light it came from.
    const GXColor colours[2] = {{153, 153, 153, 102}, {0, 0, 0, 204}};
    for (int i = 0; i < 2; ++i) {
        GXLightObj light;
        GXInitLightColor(&light, colours[i]);
        GXInitLightPos(&light, 0, 0, 1000000.0f);
        GXInitLightDir(&light, 0, 0, -1);
        GXInitLightSpot(&light, 90.5f, GX_SP_FLAT);
        GXInitLightAttnK(&light, 1, 0, 0);
        GXLoadLightObjImm(&light, i ? GX_LIGHT1 : GX_LIGHT0);
    }
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{51, 51, 51, 51});
    // With 51 of ambient the alpha is 51 + 102 = 153 from light 0 and 51 + 204 = 255 from light 1.
    // Facing away it falls to 51 with GX_DF_CLAMP, but stays 153 with GX_DF_NONE, which leaves the
    // normal out.
    const struct {
        const char* name;
        uint32_t alphaMask;
        GXDiffuseFn alphaDiffuse;
        float nz;
        uint32_t rgb, alpha;
    } cases[] = {
        {"the same lights", GX_LIGHT0, GX_DF_CLAMP, 1.0f, 0xCCCCCC, 153},
        {"another light for the alpha", GX_LIGHT1, GX_DF_CLAMP, 1.0f, 0xCCCCCC, 255},
        {"the same lights, facing away", GX_LIGHT0, GX_DF_CLAMP, -1.0f, 0x333333, 51},
        {"another diffuse function for the alpha, facing away", GX_LIGHT0, GX_DF_NONE, -1.0f, 0x333333, 153},
    };
    for (const auto& k : cases) {
        GXSetChanCtrl(GX_COLOR0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, GX_AF_SPOT);
        GXSetChanCtrl(GX_ALPHA0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, k.alphaMask, k.alphaDiffuse, GX_AF_SPOT);
        // Puts the stage back to passing colour, since the round before left it routing alpha.
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
        EXPECT_EQ(DrawLit(k.nz) & 0xFFFFFF, k.rgb) << k.name;
        GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASA);
        // The alpha now stands in all three colour bytes: 153 becomes 0x999999.
        EXPECT_EQ(DrawLit(k.nz) & 0xFFFFFF, k.alpha * 0x010101u) << k.name << ", alpha";
    }
}

// Channels without lights, one case after another with the registers changed between them: each primitive
// (two squares of different vertex colours) takes its channel state and registers as they were when it was
// sent, and a source that is the vertex reads each vertex's own colour. Colour is read through the stage
// passing it, alpha through a stage routing the rasterised alpha to colour.
using GxUnlitChannel = GxScene;

TEST_F(GxUnlitChannel, EachComponentTakesItsSourcesAsThePrimitiveWasSent) {
    struct Rgba {
        int c[4];
    };
    // Lighting on without lights: the material times the ambient, rounded to the nearest byte.
    auto unlit = [](const Rgba& m, const Rgba& a) {
        Rgba out;
        // Worked in int and double, as a product of two bytes doesn't fit a byte: 200 x 100 / 255
        // = 78.4 gives 78, and 40 x 100 / 255 = 15.7 gives 16.
        for (int i = 0; i < 4; ++i) out.c[i] = int(std::floor(m.c[i] * a.c[i] / 255.0 + 0.5));
        return out;
    };
    // In each component the two vertex colours and four registers hold six different values, so
    // that a mixed-up source or register pair shows.
    const Rgba vtxA = {{40, 180, 220, 250}}, vtxB = {{250, 10, 128, 77}};
    const Rgba regAmb[2] = {{{100, 200, 50, 128}}, {{30, 255, 160, 10}}};
    const Rgba regMat[2] = {{{200, 90, 255, 64}}, {{120, 33, 7, 240}}};
    const Rgba zero = {{0, 0, 0, 0}};
    struct Case {
        const char* name;
        int chans;
        bool enable[2];   // colour, alpha
        GXColorSrc amb[2], mat[2];
        int regs;         // which register pair is loaded
    };
    // With lighting off the material passes unchanged, whatever the ambient source says; the
    // second case therefore names the vertex as ambient and must not show it.
    const Case cases[] = {
        {"off, material from the vertex", 1, {false, false}, {GX_SRC_REG, GX_SRC_REG}, {GX_SRC_VTX, GX_SRC_VTX}, 0},
        {"off, material from the register", 1, {false, false}, {GX_SRC_VTX, GX_SRC_VTX}, {GX_SRC_REG, GX_SRC_REG}, 0},
        {"on, both registers", 1, {true, true}, {GX_SRC_REG, GX_SRC_REG}, {GX_SRC_REG, GX_SRC_REG}, 0},
        {"on, both registers, the other pair", 1, {true, true}, {GX_SRC_REG, GX_SRC_REG}, {GX_SRC_REG, GX_SRC_REG}, 1},
        {"on, ambient from the vertex", 1, {true, true}, {GX_SRC_VTX, GX_SRC_VTX}, {GX_SRC_REG, GX_SRC_REG}, 0},
        {"on, material from the vertex", 1, {true, true}, {GX_SRC_REG, GX_SRC_REG}, {GX_SRC_VTX, GX_SRC_VTX}, 1},
        {"on, both from the vertex", 1, {true, true}, {GX_SRC_VTX, GX_SRC_VTX}, {GX_SRC_VTX, GX_SRC_VTX}, 0},
        {"colour on, alpha off", 1, {true, false}, {GX_SRC_REG, GX_SRC_VTX}, {GX_SRC_VTX, GX_SRC_REG}, 0},
        {"colour off, alpha on", 1, {false, true}, {GX_SRC_REG, GX_SRC_VTX}, {GX_SRC_VTX, GX_SRC_REG}, 1},
        {"no channel", 0, {true, true}, {GX_SRC_REG, GX_SRC_REG}, {GX_SRC_REG, GX_SRC_REG}, 0},
    };
    // Models one square of a case, choosing sources for colour (half 0) and alpha (half 1)
    // separately. For "colour on, alpha off" and vtxA, red is 40 x 100 / 255 = 16 while alpha is
    // the material register's 64. With no channel both read as zero.
    auto expected = [&](const Case& k, const Rgba& vtx) {
        if (k.chans == 0) return zero;
        Rgba out;
        for (int half = 0; half < 2; ++half) {
            const Rgba& amb = k.amb[half] == GX_SRC_VTX ? vtx : regAmb[k.regs];
            const Rgba& mat = k.mat[half] == GX_SRC_VTX ? vtx : regMat[k.regs];
            const Rgba lit = k.enable[half] ? unlit(mat, amb) : mat;
            for (int i = half ? 3 : 0; i < (half ? 4 : 3); ++i) out.c[i] = lit.c[i];
        }
        return out;
    };
    // Packs as RGBA, the order Vertex takes, while Peek returns ARGB: vtxA becomes 0x28B4DCFA.
    auto word = [](const Rgba& c) {
        return uint32_t(c.c[0]) << 24 | uint32_t(c.c[1]) << 16 | uint32_t(c.c[2]) << 8 | uint32_t(c.c[3]);
    };
    // Draws all the cases from row y down, case n at x = 16 n. Nothing is read back between them,
    // so a channel state or register applied too late would colour an earlier column wrongly.
    auto draw = [&](float y) {
        for (size_t n = 0; n < std::size(cases); ++n) {
            const Case& k = cases[n];
            GXSetNumChans(uint8_t(k.chans));
            GXSetChanCtrl(GX_COLOR0, k.enable[0], k.amb[0], k.mat[0], 0, GX_DF_NONE, GX_AF_NONE);
            GXSetChanCtrl(GX_ALPHA0, k.enable[1], k.amb[1], k.mat[1], 0, GX_DF_NONE, GX_AF_NONE);
            const Rgba& a = regAmb[k.regs];
            const Rgba& m = regMat[k.regs];
            GXSetChanAmbColor(GX_COLOR0A0, GXColor{uint8_t(a.c[0]), uint8_t(a.c[1]), uint8_t(a.c[2]), uint8_t(a.c[3])});
            GXSetChanMatColor(GX_COLOR0A0, GXColor{uint8_t(m.c[0]), uint8_t(m.c[1]), uint8_t(m.c[2]), uint8_t(m.c[3])});
            const float x = 16.0f * float(n);
            // Both squares go into one primitive of eight vertices: they share the channel state
            // and differ in vertex colour alone.
            GXBegin(GX_QUADS, GX_VTXFMT0, 8);
            for (int sq = 0; sq < 2; ++sq) {
                const uint32_t rgba = word(sq ? vtxB : vtxA);
                const float y0 = y + 16.0f * float(sq);
                Vertex(x, y0, 0.5f, rgba, 0, 0), Vertex(x + 8, y0, 0.5f, rgba, 0, 0);
                Vertex(x + 8, y0 + 8, 0.5f, rgba, 0, 0), Vertex(x, y0 + 8, 0.5f, rgba, 0, 0);
            }
            GXEnd();
        }
    };
    GXSetNumTexGens(0);
    // No coordinates are generated, so the stage must name none; a stage that reads coordinate 0
    // of 0 stops the program.
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    draw(0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASA);
    // The second pass starts at row 100, clear of the first, whose squares end at row 24.
    draw(100);
    for (size_t n = 0; n < std::size(cases); ++n) {
        for (int sq = 0; sq < 2; ++sq) {
            const Rgba want = expected(cases[n], sq ? vtxB : vtxA);
            // The centre of an 8 x 8 square, away from its edges.
            const int x = 16 * int(n) + 4, y = 16 * sq + 4;
            const uint32_t rgb = uint32_t(want.c[0]) << 16 | uint32_t(want.c[1]) << 8 | uint32_t(want.c[2]);
            const uint32_t alpha = uint32_t(want.c[3]) * 0x010101u;
            EXPECT_EQ(Peek(x, y) & 0xFFFFFF, rgb) << cases[n].name << ", square " << sq;
            EXPECT_EQ(Peek(x, y + 100) & 0xFFFFFF, alpha) << cases[n].name << ", square " << sq << ", alpha";
        }
    }
}

}  // namespace
