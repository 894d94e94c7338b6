// The specialised pixel loops give exactly what the general pipeline gives, on random scenes: every texture
// format, both filters, every wrap mode, maps small enough to be decoded for a primitive and maps read in
// place, depth on and off, blending, alpha compare, scissoring, flat colours and depths, the sprite and
// text states (stages after the first that multiply by a constant), fog over triangles of one depth and
// of varying depth, and
// the maps and states the fast paths must leave to the general pipeline.
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/gx/GxScene.h"

namespace {

struct FastCase {
    std::string name;
    bool textured = false, blended = false, perspective = false, depthAfterTexture = false, alphaTest = false;
    bool additive = false;  // blended with factors one and one
    GXTexFmt format = GX_TF_RGBA8;
    uint16_t width = 16, height = 16;  // 16 x 16 is decoded for a one-triangle primitive, 64 x 32 is not
    GXTexWrapMode wrapS = GX_REPEAT, wrapT = GX_MIRROR;
    GXTexFilter filter = GX_LINEAR;
    bool mipmap = false;
    float lodBias = 0.0f;
    bool depthOff = false, scissor = false, flatColour = false, flatDepth = false;
    float uvLo = -2.0f, uvHi = 3.0f;
    // Stages after the first: the previous colour and alpha times these inputs (the engine's stencil
    // stage reads map 7 through coordinate 1 and swap table 3).
    std::vector<std::pair<GXTevColorArg, GXTevAlphaArg>> after;
    bool loadMap7 = false;  // the stencil stage then reads a real map
    GXChannelID afterChannel = GX_COLOR_NULL;
    GXFogType fog = GX_FOG_NONE;
    float fogStart = 0.0f, fogEnd = 0.0f, fogNear = 0.0f, fogFar = 1.0f;
};
void PrintTo(const FastCase& c, std::ostream* os) { *os << c.name; }

class GxFastPath : public GxScene, public ::testing::WithParamInterface<FastCase> {
public:
    void LoadTexture(const FastCase& c) {
        std::mt19937 tr(7);
        const uint32_t bytes = GXGetTexBufferSize(c.width, c.height, c.format, c.mipmap ? GX_TRUE : GX_FALSE, 11);
        m_Texture.resize(bytes);
        for (auto& b : m_Texture) b = uint8_t(tr());
        GXTexObj obj;
        const bool indexed = c.format == GX_TF_C4 || c.format == GX_TF_C8 || c.format == GX_TF_C14X2;
        if (indexed) {
            m_Palette.resize(256 * 2);
            for (auto& b : m_Palette) b = uint8_t(tr());
            GXTlutObj tlut;
            GXInitTlutObj(&tlut, m_Palette.data(), GX_TL_RGB5A3, 256);
            GXLoadTlut(&tlut, GX_TLUT0);
            GXInitTexObjCI(&obj, m_Texture.data(), c.width, c.height, c.format, c.wrapS, c.wrapT,
                           c.mipmap ? GX_TRUE : GX_FALSE, GX_TLUT0);
        } else {
            GXInitTexObj(&obj, m_Texture.data(), c.width, c.height, c.format, c.wrapS, c.wrapT,
                         c.mipmap ? GX_TRUE : GX_FALSE);
        }
        const GXTexFilter mag = c.filter == GX_NEAR || c.filter == GX_NEAR_MIP_NEAR || c.filter == GX_NEAR_MIP_LIN
                                    ? GX_NEAR
                                    : GX_LINEAR;
        GXInitTexObjLOD(&obj, c.filter, mag, 0, c.mipmap ? 10.0f : 0.0f, c.lodBias, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&obj, GX_TEXMAP0);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    }

    // Draws the same random triangles with the given path (the fast loops in their AVX2 build where the host
    // has it, or in the portable build) and returns colour and depth of a 96 x 96 window.
    std::vector<uint32_t> Render(bool fast, bool simd, uint32_t seed) {
        const FastCase& c = GetParam();
        GXHostEnableFastPaths(fast ? GX_TRUE : GX_FALSE);
        GXHostEnableSimd(simd ? GX_TRUE : GX_FALSE);
        Clear({30, 60, 90, 255}, 0xFFFFFF);
        if (c.perspective) {
            Mtx44 p;
            C_MTXFrustum(p, 1, -1, -1, 1, 1, 10);
            GXSetProjection(p, GX_PERSPECTIVE);
            GXSetViewport(0, 0, 96, 96, 0, 1);
        }
        if (c.scissor) GXSetScissor(9, 14, 61, 50);
        if (c.textured) LoadTexture(c);
        if (c.blended) GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
        if (c.additive) GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
        GXSetZCompLoc(c.depthAfterTexture ? GX_FALSE : GX_TRUE);
        if (c.alphaTest) GXSetAlphaCompare(GX_GEQUAL, 100, GX_AOP_AND, GX_LEQUAL, 255);
        if (!c.after.empty()) {
            GXSetNumTexGens(2);
            GXSetTexCoordGen(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
            GXSetTevColor(GX_TEVREG1, GXColor{120, 250, 7, 99});
            GXSetTevKColor(GX_KCOLOR0, GXColor{200, 100, 50, 180});
            GXSetNumTevStages(uint8_t(1 + c.after.size()));
            for (size_t i = 0; i < c.after.size(); ++i) {
                const GXTevStageID st = GXTevStageID(1 + i);
                GXSetTevOrder(st, GX_TEXCOORD1, GX_TEXMAP7, c.afterChannel);
                GXSetTevSwapMode(st, GX_TEV_SWAP0, GX_TEV_SWAP3);
                GXSetTevKColorSel(st, GX_TEV_KCSEL_K0);
                GXSetTevKAlphaSel(st, GX_TEV_KASEL_K0_A);
                GXSetTevColorIn(st, GX_CC_ZERO, GX_CC_CPREV, c.after[i].first, GX_CC_ZERO);
                GXSetTevAlphaIn(st, GX_CA_ZERO, GX_CA_APREV, c.after[i].second, GX_CA_ZERO);
                GXSetTevColorOp(st, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
                GXSetTevAlphaOp(st, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
            }
            if (c.loadMap7) {
                m_Map7.resize(GXGetTexBufferSize(8, 8, GX_TF_RGBA8, GX_FALSE, 0));
                for (size_t i = 0; i < m_Map7.size(); ++i) m_Map7[i] = uint8_t(i * 37 + 11);
                GXTexObj obj;
                GXInitTexObj(&obj, m_Map7.data(), 8, 8, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
                GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
                GXLoadTexObj(&obj, GX_TEXMAP7);
            }
        }
        if (c.fog != GX_FOG_NONE) GXSetFog(c.fog, c.fogStart, c.fogEnd, c.fogNear, c.fogFar, GXColor{250, 20, 140, 255});
        std::mt19937 r(seed);
        std::uniform_real_distribution<float> pos(c.perspective ? -1.5f : -10.0f, c.perspective ? 1.5f : 106.0f);
        std::uniform_real_distribution<float> depth(c.perspective ? 1.2f : 0.0f, c.perspective ? 9.0f : 1.0f);
        std::uniform_real_distribution<float> uv(c.uvLo, c.uvHi);
        for (int t = 0; t < 40; ++t) {
            const GXBool zOn = c.depthOff ? GX_FALSE : GX_TRUE;
            GXSetZMode(zOn, GXCompare(r() % 8), (r() & 1) ? GX_TRUE : GX_FALSE);
            const float flatDepth = depth(r);
            const uint32_t flatColour = uint32_t(r());
            GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
            for (int v = 0; v < 3; ++v) {
                const float d = c.flatDepth ? flatDepth : depth(r);
                GXPosition3f32(pos(r) * (c.perspective ? d : 1.0f), pos(r) * (c.perspective ? d : 1.0f), -d);
                GXColor1u32(c.flatColour ? flatColour : uint32_t(r()));
                GXTexCoord2f32(uv(r), uv(r));
            }
            GXEnd();
        }
        std::vector<uint32_t> out;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) out.push_back(Peek(x, y)), out.push_back(PeekZ(x, y));
        return out;
    }
    std::vector<uint8_t> m_Texture, m_Palette, m_Map7;
};

// Both builds of the fast loops (portable and AVX2) against the general pipeline.
TEST_P(GxFastPath, MatchesTheGeneralPipeline) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        const std::vector<uint32_t> general = Render(false, true, seed);
        for (const bool simd : {false, true}) {
            const std::vector<uint32_t> fast = Render(true, simd, seed);
            ASSERT_EQ(fast.size(), general.size());
            for (size_t i = 0; i < fast.size(); ++i)
                ASSERT_EQ(fast[i], general[i]) << (simd ? "AVX2" : "portable") << " build, seed " << seed << ", pixel "
                                               << (i / 2) % 96 << ", " << (i / 2) / 96 << (i % 2 ? " depth" : " colour");
        }
    }
}

FastCase Textured(std::string name) {
    FastCase c;
    c.name = std::move(name);
    c.textured = true;
    return c;
}

std::vector<FastCase> Cases() {
    std::vector<FastCase> cases;
    auto add = [&](FastCase c, auto&& edit) {
        edit(c);
        cases.push_back(c);
    };
    FastCase flat;
    flat.name = "Flat";
    cases.push_back(flat);
    add(flat, [](FastCase& c) { c.name = "FlatBlended", c.blended = c.depthAfterTexture = c.alphaTest = true; });
    cases.push_back(Textured("Textured"));
    add(Textured("TexturedBlendedAlphaTested"), [](FastCase& c) { c.blended = c.depthAfterTexture = c.alphaTest = true; });
    add(Textured("PerspectiveTextured"), [](FastCase& c) { c.perspective = c.alphaTest = true; });
    add(Textured("PerspectiveBlended"), [](FastCase& c) { c.perspective = c.blended = c.depthAfterTexture = true; });

    // Every format, both filters, decoded for the primitive (small) and read in place (large), with the wrap
    // modes taking turns.
    const struct {
        const char* name;
        GXTexFmt format;
    } formats[] = {{"I4", GX_TF_I4},         {"I8", GX_TF_I8},         {"IA4", GX_TF_IA4},   {"IA8", GX_TF_IA8},
                   {"RGB565", GX_TF_RGB565}, {"RGB5A3", GX_TF_RGB5A3}, {"RGBA8", GX_TF_RGBA8}, {"C4", GX_TF_C4},
                   {"C8", GX_TF_C8},         {"C14X2", GX_TF_C14X2},   {"CMPR", GX_TF_CMPR}};
    const GXTexWrapMode wraps[3][2] = {{GX_REPEAT, GX_MIRROR}, {GX_CLAMP, GX_REPEAT}, {GX_MIRROR, GX_CLAMP}};
    int turn = 0;
    for (const auto& f : formats)
        for (const bool large : {false, true})
            for (const bool linear : {false, true}) {
                FastCase c = Textured(std::string(f.name) + (large ? "Large" : "Small") + (linear ? "Linear" : "Near"));
                c.format = f.format;
                if (large) c.width = 64, c.height = 32;
                c.filter = linear ? GX_LINEAR : GX_NEAR;
                c.wrapS = wraps[turn % 3][0], c.wrapT = wraps[turn % 3][1];
                c.blended = true;
                c.alphaTest = (turn & 1) != 0;
                ++turn;
                cases.push_back(c);
            }

    // Sizes that are not powers of two under repeat, decoded and in place.
    add(Textured("RepeatOddSizeSmall"), [](FastCase& c) { c.width = 24, c.height = 12, c.wrapS = c.wrapT = GX_REPEAT; });
    add(Textured("RepeatOddSizeLarge"), [](FastCase& c) { c.width = 100, c.height = 60, c.wrapS = c.wrapT = GX_REPEAT; });
    add(Textured("RepeatOddSizeNear"),
        [](FastCase& c) { c.width = 100, c.height = 60, c.wrapS = c.wrapT = GX_REPEAT, c.filter = GX_NEAR; });
    add(Textured("RepeatPowerOfTwoSmall"), [](FastCase& c) { c.width = 16, c.height = 8, c.wrapS = c.wrapT = GX_REPEAT; });
    add(Textured("RepeatPowerOfTwoPerspective"),
        [](FastCase& c) { c.width = 32, c.height = 8, c.wrapS = c.wrapT = GX_REPEAT, c.perspective = true; });
    add(Textured("RepeatPowerOfTwoBlendedAlphaTested"), [](FastCase& c) {
        c.width = 8, c.height = 16, c.wrapS = c.wrapT = GX_REPEAT, c.blended = c.alphaTest = c.depthAfterTexture = true;
    });
    add(Textured("RepeatPowerOfTwoLarge"), [](FastCase& c) { c.width = 64, c.height = 32, c.wrapS = c.wrapT = GX_REPEAT; });
    add(Textured("RepeatPowerOfTwoNear"),
        [](FastCase& c) { c.width = 16, c.height = 32, c.wrapS = c.wrapT = GX_REPEAT, c.filter = GX_NEAR; });

    // Additive blending (the glow passes), saturating where the sums pass 255.
    add(flat, [](FastCase& c) { c.name = "FlatAdditive", c.additive = c.alphaTest = true; });
    add(Textured("TexturedAdditiveFogVaryingDepth"), [](FastCase& c) {
        c.additive = true, c.fog = GX_FOG_ORTHO_LIN, c.fogStart = 0.3f, c.fogEnd = 0.7f, c.fogFar = 1.0f;
    });
    add(Textured("PerspectiveAdditive"), [](FastCase& c) { c.additive = c.perspective = c.depthAfterTexture = true; });

    // Pixel-pipeline variations.
    add(Textured("DepthOff"), [](FastCase& c) { c.depthOff = true; });
    add(Textured("DepthOffBlended"), [](FastCase& c) { c.depthOff = c.blended = true; });
    add(Textured("Scissored"), [](FastCase& c) { c.scissor = c.blended = true; });
    add(flat, [](FastCase& c) { c.name = "UntexturedScissored", c.scissor = true; });
    add(Textured("FlatColourAndDepth"), [](FastCase& c) { c.flatColour = c.flatDepth = true; });
    add(flat, [](FastCase& c) { c.name = "UntexturedFlatColourAndDepth", c.flatColour = c.flatDepth = c.blended = true; });
    add(Textured("FlatColourPerspective"), [](FastCase& c) { c.flatColour = c.flatDepth = c.perspective = true; });
    add(Textured("FlatDepthAfterTexture"), [](FastCase& c) { c.flatDepth = c.depthAfterTexture = c.alphaTest = true; });
    // Coordinates beyond 65536 are brought into range before scaling, which shows with sizes that are not
    // powers of two.
    add(Textured("HugeCoordinates"), [](FastCase& c) {
        c.uvLo = -100000.0f, c.uvHi = 100000.0f, c.width = 24, c.height = 12, c.wrapS = c.wrapT = GX_REPEAT;
    });
    add(Textured("HugeCoordinatesLarge"), [](FastCase& c) {
        c.uvLo = -100000.0f, c.uvHi = 100000.0f, c.width = 100, c.height = 60, c.wrapS = c.wrapT = GX_REPEAT;
    });

    // The sprite and text states: the texture modulated by the vertex colour, the stencil stage reading no
    // map, fog at one depth per triangle (a step, as the engine's 2D fog, and a ramp), alpha blending.
    using Stages = std::vector<std::pair<GXTevColorArg, GXTevAlphaArg>>;
    const Stages stencil = {{GX_CC_TEXC, GX_CA_TEXA}};
    add(Textured("SpriteState"), [&](FastCase& c) {
        c.after = stencil, c.blended = c.alphaTest = c.flatDepth = true;
        c.fog = GX_FOG_PERSP_LIN, c.fogStart = c.fogEnd = 1.0f, c.fogNear = 0.5f, c.fogFar = 2.0f;
    });
    add(Textured("SpriteStateFogRamp"), [&](FastCase& c) {
        c.after = stencil, c.blended = c.flatDepth = true;
        c.fog = GX_FOG_ORTHO_LIN, c.fogStart = 0.3f, c.fogEnd = 0.7f, c.fogFar = 1.0f;
    });
    add(Textured("SpriteStateFogExp"), [&](FastCase& c) {
        c.after = stencil, c.flatDepth = c.flatColour = true, c.width = 64, c.height = 32;
        c.fog = GX_FOG_ORTHO_EXP2, c.fogStart = 0.2f, c.fogEnd = 0.9f, c.fogFar = 1.0f;
    });
    add(flat, [&](FastCase& c) { c.name = "UntexturedStencilStage", c.after = stencil, c.blended = true; });
    // Constant stages of every kind, one after another.
    add(Textured("ConstantStages"), [&](FastCase& c) {
        c.after = {{GX_CC_KONST, GX_CA_KONST}, {GX_CC_C1, GX_CA_A1}, {GX_CC_HALF, GX_CA_TEXA}, {GX_CC_A1, GX_CA_RASA}};
        c.afterChannel = GX_COLOR_NULL;  // the rasterised alpha of no channel: zero (not blended: colour shows)
    });
    add(Textured("ConstantStagesBlended"), [&](FastCase& c) {
        c.after = {{GX_CC_KONST, GX_CA_KONST}, {GX_CC_ONE, GX_CA_A1}, {GX_CC_RASC, GX_CA_TEXA}, {GX_CC_A1, GX_CA_KONST}};
        c.blended = true;
    });
    add(Textured("ConstantStagesZero"), [&](FastCase& c) { c.after = {{GX_CC_ZERO, GX_CA_ZERO}}; });
    // Fog over triangles whose depth varies: a weight per pixel, in every kind of fog, on untextured
    // (the arena's lit geometry), textured, perspective and blended triangles.
    add(Textured("FogVaryingDepth"), [&](FastCase& c) {
        c.after = stencil, c.fog = GX_FOG_ORTHO_LIN, c.fogStart = 0.3f, c.fogEnd = 0.7f, c.fogFar = 1.0f;
    });
    add(flat, [&](FastCase& c) {
        c.name = "UntexturedFogVaryingDepth", c.fog = GX_FOG_PERSP_LIN;
        c.fogStart = 0.6f, c.fogEnd = 1.6f, c.fogNear = 0.5f, c.fogFar = 2.0f;
    });
    add(Textured("PerspectiveFogExp"), [&](FastCase& c) {
        c.perspective = c.blended = true, c.fog = GX_FOG_PERSP_EXP;
        c.fogStart = 0.6f, c.fogEnd = 1.6f, c.fogNear = 0.5f, c.fogFar = 2.0f;
    });
    add(Textured("FogRevExp2AlphaTested"), [&](FastCase& c) {
        c.alphaTest = c.depthAfterTexture = true, c.fog = GX_FOG_ORTHO_REVEXP2;
        c.fogStart = 0.2f, c.fogEnd = 0.8f, c.fogFar = 1.0f;
    });
    add(Textured("FogRevExpStep"), [&](FastCase& c) {
        c.blended = true, c.fog = GX_FOG_PERSP_REVEXP, c.fogStart = c.fogEnd = 1.0f, c.fogNear = 0.5f, c.fogFar = 2.0f;
    });
    // What stays with the general pipeline: a stencil map that is loaded, a second stage that reads the
    // rasterised colour.
    add(Textured("StencilMapLoaded"), [&](FastCase& c) { c.after = stencil, c.loadMap7 = c.blended = true; });
    add(Textured("SecondStageReadsColour"),
        [&](FastCase& c) { c.after = {{GX_CC_RASC, GX_CA_RASA}}, c.afterChannel = GX_COLOR0A0; });

    // Maps the fast paths leave to the general pipeline, and a biased level of detail they take.
    add(Textured("MipMapped"), [](FastCase& c) { c.mipmap = true, c.filter = GX_LIN_MIP_LIN; });
    add(Textured("MipMappedNear"), [](FastCase& c) { c.mipmap = true, c.filter = GX_NEAR_MIP_NEAR, c.blended = true; });
    add(Textured("LodBiasUp"), [](FastCase& c) { c.lodBias = 1.5f; });
    add(Textured("LodBiasDown"), [](FastCase& c) { c.lodBias = -2.0f, c.filter = GX_NEAR; });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Scenes, GxFastPath, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FastCase>& i) { return i.param.name; });

}  // namespace
