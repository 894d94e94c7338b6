// The specialised pixel loops give exactly what the general pipeline gives, on random scenes: every texture
// format, both filters, every wrap mode, maps small enough to be decoded for a primitive and maps read in
// place, depth on and off, blending, alpha compare, scissoring, flat colours and depths, the sprite and
// text states (stages after the first that multiply by a constant), fog over triangles of one depth and
// of varying depth, stage chains of texels, constants and the previous result (the glow's blur quads, every
// operation, bias, scale and clamp, registers, swaps, maps decoded and read in place, the alpha half read or
// not), maps of one colour in the channels read (sampled as that colour) and maps that only nearly are, and
// the maps and states the fast paths must leave to the general pipeline.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/gx/GxScene.h"
#include "tests/support/GxTextureWriter.h"

namespace {

// How a test fills its RGBA8 map 0: random texels, or one colour in red, green and blue over the whole map
// (the glow's picture where nothing glows is black) with the alpha random or that colour's too, or one colour
// but for one texel's green, or that colour with the red random.
enum class Fill { Random, OneColour, OneColourRandomAlpha, OneColourButOneTexel, OneColourRandomRed };

// Fills `bytes`, an RGBA8 map's tiles (each 4 x 4 texels: sixteen alpha-red pairs, then sixteen green-blue
// pairs), with `colour` (0xRRGGBBAA) as `fill` says; random bytes from `r` where it says random.
void FillRgba8(std::vector<uint8_t>& bytes, Fill fill, uint32_t colour, std::mt19937& r) {
    if (fill == Fill::Random) {
        for (auto& b : bytes) b = uint8_t(r());
        return;
    }
    for (size_t tile = 0; tile + 64 <= bytes.size(); tile += 64)
        for (size_t k = 0; k < 16; ++k) {
            bytes[tile + 2 * k] = fill == Fill::OneColourRandomAlpha ? uint8_t(r()) : uint8_t(colour);
            bytes[tile + 2 * k + 1] = fill == Fill::OneColourRandomRed ? uint8_t(r()) : uint8_t(colour >> 24);
            bytes[tile + 32 + 2 * k] = uint8_t(colour >> 16), bytes[tile + 33 + 2 * k] = uint8_t(colour >> 8);
        }
    if (fill == Fill::OneColourButOneTexel) bytes[bytes.size() / 2 + 32 + 10] ^= 1;
}

// A stage of a chain: its combine (both halves write the previous register), the map it reads (through
// coordinate stage % 8, each coordinate texture coordinate 0 shifted its own way), its konstant and swap.
struct ChainStage {
    GXTevColorArg a = GX_CC_ZERO, b = GX_CC_KONST, c = GX_CC_TEXC, d = GX_CC_CPREV;
    GXTevAlphaArg aa = GX_CA_ZERO, ab = GX_CA_TEXA, ac = GX_CA_APREV, ad = GX_CA_ZERO;
    GXTevOp op = GX_TEV_ADD, aop = GX_TEV_ADD;
    GXTevBias bias = GX_TB_ZERO;
    GXTevScale scale = GX_CS_SCALE_1;
    bool clamp = false;
    uint32_t map = GX_TEXMAP0;  // GX_TEXMAP1: the second map; GX_TEXMAP5: a map never loaded
    GXTevKColorSel konst = GX_TEV_KCSEL_K0_R;
    GXTevSwapSel texSwap = GX_TEV_SWAP0;
    GXTevRegID out = GX_TEVPREV;
    GXTevSwapSel rasSwap = GX_TEV_SWAP0;
};

struct FastCase {
    std::string name;
    bool textured = false, blended = false, perspective = false, depthAfterTexture = false, alphaTest = false;
    // The alpha compare where `alphaTest` is set.
    GXCompare alphaComp0 = GX_GEQUAL, alphaComp1 = GX_LEQUAL;
    uint8_t alphaRef0 = 100, alphaRef1 = 255;
    GXAlphaOp alphaOp = GX_AOP_AND;
    bool additive = false;  // blended with factors one and one
    // Blended with these source and destination factors (when `factors` is set).
    bool factors = false;
    GXBlendFactor srcFactor = GX_BL_ONE, dstFactor = GX_BL_ZERO;
    GXTexFmt format = GX_TF_RGBA8;
    uint16_t width = 16, height = 16;  // 16 x 16 is decoded for a one-triangle primitive, 64 x 32 is not
    GXTexWrapMode wrapS = GX_REPEAT, wrapT = GX_MIRROR;
    GXTexFilter filter = GX_LINEAR;
    bool mipmap = false;
    float lodBias = 0.0f;
    bool depthOff = false, scissor = false, flatColour = false, flatDepth = false;
    // Added to the flat colour at each triangle's third corner (so that it only nearly is one colour).
    uint32_t thirdCornerStep = 0;
    // Each triangle's corners at depths close to one another (a fiftieth of the range apart), so that some
    // triangles lie wholly before a fog's start, some wholly past its end and some across.
    bool narrowDepth = false;
    // The 96 x 96 window drawn and read at the frame's bottom right corner instead of its top left: the
    // triangles pass the frame's right and bottom edges.
    bool corner = false;
    float uvLo = -2.0f, uvHi = 3.0f;
    // Stages after the first: the previous colour and alpha times these inputs (the engine's stencil
    // stage reads map 7 through coordinate 1 and swap table 3).
    std::vector<std::pair<GXTevColorArg, GXTevAlphaArg>> after;
    bool loadMap7 = false;  // the stencil stage then reads a real map
    GXChannelID afterChannel = GX_COLOR_NULL;
    GXFogType fog = GX_FOG_NONE;
    float fogStart = 0.0f, fogEnd = 0.0f, fogNear = 0.0f, fogFar = 1.0f;
    // A chain of stages in place of the modulating stage, its rasterised channel, and a second map.
    std::vector<ChainStage> chain;
    GXChannelID chainChannel = GX_COLOR_NULL;
    // The chain's coordinates divided by a q of their own per pixel (a 3 x 4 matrix; its q row `qRow`).
    bool projected = false;
    float qRow[4] = {0.35f, -0.25f, 0.0f, 0.5f};
    GXTexFmt format1 = GX_TF_I8;
    uint16_t width1 = 0, height1 = 0;  // 0: no second map
    GXTexWrapMode wrap1 = GX_REPEAT;
    GXTexFilter filter1 = GX_LINEAR;
    // Map 0's texels (an RGBA8 map) and the colour of a map of one colour.
    Fill fill = Fill::Random;
    uint32_t fillColour = 0xC8255A80;
};
void PrintTo(const FastCase& c, std::ostream* os) { *os << c.name; }

class GxFastPath : public GxScene, public ::testing::WithParamInterface<FastCase> {
public:
    void LoadTexture(const FastCase& c) {
        std::mt19937 tr(7);
        const uint32_t bytes = GXGetTexBufferSize(c.width, c.height, c.format, c.mipmap ? GX_TRUE : GX_FALSE, 11);
        m_Texture.resize(bytes);
        if (c.format == GX_TF_RGBA8) FillRgba8(m_Texture, c.fill, c.fillColour, tr);
        else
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
        const int x0 = c.corner ? 640 - 96 : 0, y0 = c.corner ? 448 - 96 : 0;
        if (c.perspective) {
            Mtx44 p;
            C_MTXFrustum(p, 1, -1, -1, 1, 1, 10);
            GXSetProjection(p, GX_PERSPECTIVE);
            GXSetViewport(float(x0), float(y0), 96, 96, 0, 1);
        }
        if (c.scissor) GXSetScissor(9, 14, 61, 50);
        if (c.textured) LoadTexture(c);
        if (c.blended) GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
        if (c.additive) GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
        if (c.factors) GXSetBlendMode(GX_BM_BLEND, c.srcFactor, c.dstFactor, GX_LO_COPY);
        GXSetZCompLoc(c.depthAfterTexture ? GX_FALSE : GX_TRUE);
        if (c.alphaTest) GXSetAlphaCompare(c.alphaComp0, c.alphaRef0, c.alphaOp, c.alphaComp1, c.alphaRef1);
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
        if (!c.chain.empty()) SetUpChain(c);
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
                const float d = c.flatDepth ? flatDepth : c.narrowDepth ? flatDepth + (depth(r) - flatDepth) * 0.02f : depth(r);
                const float x = pos(r), y = pos(r);
                if (c.perspective) GXPosition3f32(x * d, y * d, -d);
                else GXPosition3f32(x + float(x0), y + float(y0), -d);
                GXColor1u32(c.flatColour ? flatColour + (v == 2 ? c.thirdCornerStep : 0u) : uint32_t(r()));
                GXTexCoord2f32(uv(r), uv(r));
            }
            GXEnd();
        }
        std::vector<uint32_t> out;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) out.push_back(Peek(x0 + x, y0 + y)), out.push_back(PeekZ(x0 + x, y0 + y));
        return out;
    }
    // The chain's stages and everything they read: eight coordinates, konstants, registers (the previous
    // register's first value too, outside 0..255), a swap table and the second map.
    void SetUpChain(const FastCase& c) {
        const int stages = int(c.chain.size()), gens = std::min(stages, 8);
        GXSetNumTexGens(uint8_t(gens));
        for (int i = 0; i < gens; ++i) {
            Mtx m = {{1, 0, 0, 0.037f * float(i)}, {0, 1, 0, -0.011f * float(i * (i & 1 ? 1 : -1))}, {0, 0, 1, 0}};
            if (c.projected)
                for (int k = 0; k < 4; ++k) m[2][k] = c.qRow[k];
            GXLoadTexMtxImm(m, GX_TEXMTX0 + 3 * uint32_t(i), c.projected ? GX_MTX3x4 : GX_MTX2x4);
            GXSetTexCoordGen(GXTexCoordID(i), c.projected ? GX_TG_MTX3x4 : GX_TG_MTX2x4, GX_TG_TEX0,
                             GX_TEXMTX0 + 3 * uint32_t(i));
        }
        GXSetTevKColor(GX_KCOLOR0, GXColor{200, 100, 50, 180});
        GXSetTevKColor(GX_KCOLOR1, GXColor{255, 7, 128, 129});
        GXSetTevKColor(GX_KCOLOR2, GXColor{33, 250, 90, 12});
        GXSetTevKColor(GX_KCOLOR3, GXColor{127, 64, 230, 255});
        GXSetTevColorS10(GX_TEVREG0, GXColorS10{-300, 700, 1023, -5});
        GXSetTevColor(GX_TEVREG1, GXColor{120, 250, 7, 99});
        GXSetTevColorS10(GX_TEVPREV, GXColorS10{900, -200, 50, 300});
        GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_BLUE, GX_CH_ALPHA, GX_CH_RED, GX_CH_GREEN);
        GXSetNumTevStages(uint8_t(stages));
        for (int i = 0; i < stages; ++i) {
            const ChainStage& cs = c.chain[size_t(i)];
            const GXTevStageID st = GXTevStageID(i);
            GXSetTevOrder(st, GXTexCoordID(i % 8), cs.map, c.chainChannel);
            GXSetTevColorIn(st, cs.a, cs.b, cs.c, cs.d);
            GXSetTevAlphaIn(st, cs.aa, cs.ab, cs.ac, cs.ad);
            GXSetTevColorOp(st, cs.op, cs.bias, cs.scale, cs.clamp ? GX_TRUE : GX_FALSE, cs.out);
            GXSetTevAlphaOp(st, cs.aop, cs.bias, cs.scale, cs.clamp ? GX_TRUE : GX_FALSE, cs.out);
            GXSetTevKColorSel(st, cs.konst);
            GXSetTevKAlphaSel(st, GX_TEV_KASEL_K1_A);
            GXSetTevSwapMode(st, cs.rasSwap, cs.texSwap);
        }
        if (c.width1) {
            std::mt19937 tr(11);
            m_Map1.resize(GXGetTexBufferSize(c.width1, c.height1, c.format1, GX_FALSE, 0));
            for (auto& b : m_Map1) b = uint8_t(tr());
            GXTexObj obj;
            GXInitTexObj(&obj, m_Map1.data(), c.width1, c.height1, c.format1, c.wrap1, GX_MIRROR, GX_FALSE);
            GXInitTexObjLOD(&obj, c.filter1, c.filter1, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
            GXLoadTexObj(&obj, GX_TEXMAP1);
        }
    }
    std::vector<uint8_t> m_Texture, m_Palette, m_Map7, m_Map1;
};

// Both builds of the fast loops (portable and AVX2) against the general pipeline.
TEST_P(GxFastPath, MatchesTheGeneralPipeline) {
    ExpectFastPathsMatchGeneral(4, 96, 2, [this](bool fast, bool simd, uint32_t seed) { return Render(fast, simd, seed); });
}

FastCase Textured(std::string name) {
    FastCase c;
    c.name = std::move(name);
    c.textured = true;
    return c;
}

std::vector<FastCase> FastCases() {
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
    // Alpha compares that pass bands of alphas (each lane's pass looked up in the compare's table): two bands
    // at the table's word edges, one alpha alone, every alpha but one, and a compare that passes nothing.
    const struct {
        const char* name;
        GXCompare comp0;
        uint8_t ref0;
        GXAlphaOp op;
        GXCompare comp1;
        uint8_t ref1;
    } alphaCompares[] = {{"AlphaTwoBands", GX_GREATER, 223, GX_AOP_OR, GX_LESS, 32},
                         {"AlphaBandXor", GX_GEQUAL, 63, GX_AOP_XOR, GX_GREATER, 160},
                         {"AlphaOneValue", GX_EQUAL, 128, GX_AOP_AND, GX_ALWAYS, 0},
                         {"AlphaAllButOne", GX_NEQUAL, 31, GX_AOP_XNOR, GX_ALWAYS, 0},
                         {"AlphaNone", GX_NEVER, 0, GX_AOP_OR, GX_GREATER, 255}};
    for (const auto& a : alphaCompares)
        add(Textured(std::string("PerspectiveTextured") + a.name), [&](FastCase& c) {
            c.perspective = c.alphaTest = true;
            c.alphaComp0 = a.comp0, c.alphaRef0 = a.ref0, c.alphaOp = a.op, c.alphaComp1 = a.comp1, c.alphaRef1 = a.ref1;
        });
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

    // RGBA8 maps read in place whose two axes wrap each their own way (a clamp, a repeat over a power of two
    // or over another size, a mirror), read past both ends across and down: opaque, blended, point-sampled and
    // under perspective.
    const struct {
        const char* name;
        uint16_t width, height;
        GXTexWrapMode wrapS, wrapT;
        bool perspective, blended, near;
    } inPlaceAxes[] = {
        {"InPlaceClampAcrossRepeatDown", 64, 32, GX_CLAMP, GX_REPEAT, false, true, false},
        {"InPlaceRepeatAcrossClampDown", 64, 32, GX_REPEAT, GX_CLAMP, true, false, false},
        {"InPlaceRepeatOddAcrossClampDown", 100, 32, GX_REPEAT, GX_CLAMP, false, true, false},
        {"InPlaceClampAcrossRepeatOddDown", 64, 60, GX_CLAMP, GX_REPEAT, true, true, false},
        {"InPlaceRepeatAcrossMirrorDownNear", 64, 32, GX_REPEAT, GX_MIRROR, false, false, true},
        {"InPlaceMirrorAcrossRepeatDown", 64, 32, GX_MIRROR, GX_REPEAT, false, true, false},
    };
    for (const auto& m : inPlaceAxes)
        add(Textured(m.name), [&](FastCase& c) {
            c.width = m.width, c.height = m.height, c.wrapS = m.wrapS, c.wrapT = m.wrapT;
            c.perspective = m.perspective, c.blended = m.blended, c.filter = m.near ? GX_NEAR : GX_LINEAR;
        });

    // Clamped both ways (the 2D screens' maps), decoded for the primitive and read past both ends: both
    // filters, a size that is not a power of two, under perspective.
    add(Textured("ClampBothSmallLinear"), [](FastCase& c) { c.wrapS = c.wrapT = GX_CLAMP, c.blended = true; });
    add(Textured("ClampBothSmallNear"),
        [](FastCase& c) { c.wrapS = c.wrapT = GX_CLAMP, c.filter = GX_NEAR, c.alphaTest = true; });
    add(Textured("ClampBothOddSize"), [](FastCase& c) { c.width = 24, c.height = 12, c.wrapS = c.wrapT = GX_CLAMP; });
    add(Textured("ClampBothPerspective"), [](FastCase& c) { c.wrapS = c.wrapT = GX_CLAMP, c.perspective = true; });

    // Magnified decoded maps, whose groups mostly read each row's two texels as neighbouring words: groups
    // where a lane's second column wraps (repeat at a power of two and at another size, mirror) or clamps
    // (both ends of a clamped map) must read it apart, within the same triangles; opaque, blended and under
    // perspective (the wrestlers' maps).
    const struct {
        const char* name;
        GXTexFmt format;
        uint16_t width, height;
        GXTexWrapMode wrapS, wrapT;
        float uvLo, uvHi;
        bool perspective, blended;
    } magnified[] = {
        {"MagnifiedRepeatPerspective", GX_TF_RGBA8, 16, 16, GX_REPEAT, GX_REPEAT, -0.4f, 0.7f, true, false},
        {"MagnifiedRepeatBlendedPerspective", GX_TF_RGB5A3, 16, 8, GX_REPEAT, GX_REPEAT, 0.3f, 1.5f, true, true},
        {"MagnifiedClampBothPerspective", GX_TF_RGBA8, 16, 16, GX_CLAMP, GX_CLAMP, -0.2f, 1.2f, true, false},
        {"MagnifiedClampBoth", GX_TF_RGB565, 12, 20, GX_CLAMP, GX_CLAMP, -0.3f, 1.3f, false, false},
        {"MagnifiedRepeatOddSize", GX_TF_RGBA8, 24, 12, GX_REPEAT, GX_REPEAT, -0.5f, 0.8f, true, false},
        {"MagnifiedMirrorClamp", GX_TF_IA8, 16, 16, GX_MIRROR, GX_CLAMP, -0.6f, 1.4f, false, true},
    };
    for (const auto& m : magnified)
        add(Textured(m.name), [&](FastCase& c) {
            c.format = m.format, c.width = m.width, c.height = m.height, c.wrapS = m.wrapS, c.wrapT = m.wrapT;
            c.uvLo = m.uvLo, c.uvHi = m.uvHi, c.perspective = m.perspective, c.blended = m.blended;
        });

    // Additive blending (the glow passes), saturating where the sums pass 255.
    add(flat, [](FastCase& c) { c.name = "FlatAdditive", c.additive = c.alphaTest = true; });
    add(Textured("TexturedAdditiveFogVaryingDepth"), [](FastCase& c) {
        c.additive = true, c.fog = GX_FOG_ORTHO_LIN, c.fogStart = 0.3f, c.fogEnd = 0.7f, c.fogFar = 1.0f;
    });
    add(Textured("PerspectiveAdditive"), [](FastCase& c) { c.additive = c.perspective = c.depthAfterTexture = true; });

    // Other blend factors of zero, one, the source alpha and its inverse: one and zero (the arena's lit and
    // fogged geometry), the source alpha added (the glow of the lights), the factors swapped, and one the
    // fast paths leave to the general pipeline (the source colour).
    auto blendedBy = [](FastCase c, std::string name, GXBlendFactor src, GXBlendFactor dst) {
        c.name = std::move(name), c.factors = true, c.srcFactor = src, c.dstFactor = dst;
        return c;
    };
    add(blendedBy(Textured(""), "PerspectiveOneZeroFogVaryingDepth", GX_BL_ONE, GX_BL_ZERO), [](FastCase& c) {
        c.perspective = true, c.fog = GX_FOG_PERSP_LIN, c.fogStart = 0.6f, c.fogEnd = 1.6f, c.fogNear = 0.5f, c.fogFar = 2.0f;
    });
    add(blendedBy(Textured(""), "SourceAlphaAddedAlphaTested", GX_BL_SRCALPHA, GX_BL_ONE),
        [](FastCase& c) { c.alphaTest = c.depthAfterTexture = true; });
    add(blendedBy(flat, "FlatInverseAlphaOverAlpha", GX_BL_INVSRCALPHA, GX_BL_SRCALPHA), [](FastCase&) {});
    add(blendedBy(Textured(""), "ZeroAndInverseAlpha", GX_BL_ZERO, GX_BL_INVSRCALPHA), [](FastCase& c) { c.perspective = true; });
    add(blendedBy(Textured(""), "SourceColourAdded", GX_BL_SRCCLR, GX_BL_ONE), [](FastCase&) {});

    // A map of one colour over the whole map in the channels read: modulated by varying colours, under
    // perspective and fog, added as the glow adds its black picture; one whose alpha varies where the blend
    // reads it, and one with a texel off, must still be sampled.
    add(Textured("OneColourMapAdditive"), [](FastCase& c) { c.fill = Fill::OneColourRandomAlpha, c.additive = true; });
    add(Textured("BlackMapAdditive"), [](FastCase& c) {
        c.fill = Fill::OneColourRandomAlpha, c.fillColour = 0x000000FF, c.additive = true, c.depthOff = true;
    });
    add(Textured("OneColourMapPerspectiveFog"), [](FastCase& c) {
        c.fill = Fill::OneColour, c.perspective = c.alphaTest = true, c.fog = GX_FOG_PERSP_LIN;
        c.fogStart = 0.6f, c.fogEnd = 1.6f, c.fogNear = 0.5f, c.fogFar = 2.0f;
    });
    add(Textured("OneColourMapNearFlatColour"),
        [](FastCase& c) { c.fill = Fill::OneColour, c.filter = GX_NEAR, c.flatColour = c.flatDepth = true; });
    add(Textured("OneColourMapAlphaVariesBlended"), [](FastCase& c) { c.fill = Fill::OneColourRandomAlpha, c.blended = true; });
    add(Textured("OneColourMapAlphaVariesBlendedFlatColour"), [](FastCase& c) {
        c.fill = Fill::OneColourRandomAlpha, c.blended = c.flatColour = c.flatDepth = true;
    });
    // Only the alpha varies (the smoke's and the shadows' white discs) under each way of reading the texels:
    // clamped both ways, repeating a power-of-two size, point-sampled, under perspective.
    add(Textured("OneColourMapAlphaVariesClampBothPerspective"), [](FastCase& c) {
        c.fill = Fill::OneColourRandomAlpha, c.blended = c.perspective = true, c.wrapS = c.wrapT = GX_CLAMP;
    });
    add(Textured("OneColourMapAlphaVariesRepeatAlphaTested"), [](FastCase& c) {
        c.fill = Fill::OneColourRandomAlpha, c.alphaTest = c.depthAfterTexture = true, c.wrapS = c.wrapT = GX_REPEAT;
    });
    add(Textured("OneColourMapAlphaVariesNear"),
        [](FastCase& c) { c.fill = Fill::OneColourRandomAlpha, c.blended = true, c.filter = GX_NEAR; });
    // Clamped both ways and filtered, each sample's four texels of the one channel that varies are read
    // together: the smoke's quads (one colour, one depth, blended), a size that is not a power of two, the
    // alpha compared, maps whose red varies alone (the next case's green differs at one texel alone).
    add(Textured("OneColourMapAlphaVariesClampBothFlatColour"), [](FastCase& c) {
        c.fill = Fill::OneColourRandomAlpha, c.blended = c.flatColour = c.flatDepth = true, c.wrapS = c.wrapT = GX_CLAMP;
    });
    add(Textured("OneColourMapAlphaVariesClampBothOddSizeAlphaTested"), [](FastCase& c) {
        c.fill = Fill::OneColourRandomAlpha, c.alphaTest = c.depthAfterTexture = true, c.wrapS = c.wrapT = GX_CLAMP;
        c.width = 24, c.height = 12;
    });
    add(Textured("OneColourMapRedVariesClampBoth"), [](FastCase& c) {
        c.fill = Fill::OneColourRandomRed, c.additive = true, c.wrapS = c.wrapT = GX_CLAMP, c.width = 12, c.height = 20;
    });
    add(Textured("OneColourMapRedVariesClampBothBlendedPerspective"), [](FastCase& c) {
        c.fill = Fill::OneColourRandomRed, c.blended = c.perspective = true, c.wrapS = c.wrapT = GX_CLAMP;
    });
    add(Textured("OneColourMapButOneTexel"), [](FastCase& c) {
        c.fill = Fill::OneColourButOneTexel, c.additive = true, c.wrapS = c.wrapT = GX_CLAMP, c.uvLo = 0.0f, c.uvHi = 1.0f;
    });

    // Pixel-pipeline variations.
    add(Textured("DepthOff"), [](FastCase& c) { c.depthOff = true; });
    add(Textured("DepthOffBlended"), [](FastCase& c) { c.depthOff = c.blended = true; });
    add(Textured("Scissored"), [](FastCase& c) { c.scissor = c.blended = true; });
    add(flat, [](FastCase& c) { c.name = "UntexturedScissored", c.scissor = true; });
    add(Textured("FlatColourAndDepth"), [](FastCase& c) { c.flatColour = c.flatDepth = true; });
    add(flat, [](FastCase& c) { c.name = "UntexturedFlatColourAndDepth", c.flatColour = c.flatDepth = c.blended = true; });
    add(Textured("FlatColourPerspective"), [](FastCase& c) { c.flatColour = c.flatDepth = c.perspective = true; });
    // One colour at the three corners of a perspective triangle whose depth varies (the arena's lit geometry):
    // every pixel takes that colour, proved from the planes; a colour one off in a channel at one corner (red,
    // green, alpha, and the blue's carry into green) must still be interpolated.
    const struct {
        const char* name;
        bool textured;
        uint32_t step;
    } perspectiveFlat[] = {{"UntexturedPerspectiveFlatColour", false, 0},
                           {"TexturedPerspectiveFlatColour", true, 0},
                           {"UntexturedPerspectiveNearlyFlatRed", false, 0x01000000},
                           {"UntexturedPerspectiveNearlyFlatGreenBlue", false, 0x000100FF},
                           {"TexturedPerspectiveNearlyFlatAlpha", true, 0x00000001}};
    for (const auto& p : perspectiveFlat)
        add(p.textured ? Textured(p.name) : flat, [&](FastCase& c) {
            c.name = p.name, c.perspective = c.flatColour = true, c.thirdCornerStep = p.step;
            c.blended = c.alphaTest = p.textured || p.step == 0x00000001;
        });
    // Untextured perspective triangles of one colour (and one fog weight) take their rows as depth work with one
    // colour word: the alpha compare passing some triangles' colours and failing others', with depth compared
    // before texturing (written where the colour is not) and after (nothing written), a stage after the first
    // that multiplies by a constant, depth off, fog before, past and across its ramp, and rows past the frame's right edge.
    const struct {
        const char* name;
        bool alphaTest, depthAfterTexture, konstStage, depthOff, fogBands, corner;
    } flatRuns[] = {{"FlatRunsAlphaTested", true, false, false, false, false, false},
                    {"FlatRunsAlphaTestedDepthAfterTexture", true, true, false, false, false, false},
                    {"FlatRunsKonstStage", true, false, true, false, false, false},
                    {"FlatRunsDepthOff", false, false, false, true, false, false},
                    {"FlatRunsFogBandsAlphaTested", true, true, false, false, true, false},
                    {"FlatRunsCorner", true, false, false, false, true, true}};
    for (const auto& f : flatRuns)
        add(flat, [&](FastCase& c) {
            c.name = std::string("UntexturedPerspective") + f.name, c.perspective = c.flatColour = true;
            c.alphaTest = f.alphaTest, c.depthAfterTexture = f.depthAfterTexture, c.depthOff = f.depthOff;
            c.corner = f.corner;
            if (f.konstStage) c.after = {{GX_CC_KONST, GX_CA_KONST}};
            if (f.fogBands) {
                c.narrowDepth = true, c.fog = GX_FOG_PERSP_LIN;
                c.fogStart = 4.0f, c.fogEnd = 6.0f, c.fogNear = 1.0f, c.fogFar = 10.0f;
            }
        });
    add(Textured("FlatDepthAfterTexture"), [](FastCase& c) { c.flatDepth = c.depthAfterTexture = c.alphaTest = true; });
    // At the frame's bottom right corner: a row's last group of eight pixels may reach past the frame's right
    // edge, where the loop works on a copy of the group's pixels and puts back those in the row.
    add(flat, [](FastCase& c) { c.name = "CornerFlatBlended", c.corner = c.blended = c.alphaTest = true; });
    add(Textured("CornerTexturedDepthAfterTexture"), [](FastCase& c) { c.corner = c.depthAfterTexture = c.alphaTest = true; });
    add(Textured("CornerPerspectiveFogVaryingDepth"), [](FastCase& c) {
        c.corner = c.perspective = c.additive = true, c.fog = GX_FOG_PERSP_LIN, c.fogStart = 2.0f, c.fogEnd = 8.0f;
        c.fogNear = 1.0f, c.fogFar = 10.0f;
    });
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
    // Fog over triangles whose corners lie close in depth: wholly before the start (weight 0), wholly past the
    // end (the fog's colour), or across, as the fog's kind, the projection and the colours vary; the weight of
    // the first two is proved one value from the planes, the others take theirs per pixel.
    const struct {
        const char* name;
        bool textured, perspective;
        GXFogType fog;
        float start, end, nearZ, farZ;
    } fogBands[] = {{"UntexturedPerspectiveFlatColourFogBands", false, true, GX_FOG_PERSP_LIN, 4.0f, 6.0f, 1.0f, 10.0f},
                    {"TexturedPerspectiveFogExp2Bands", true, true, GX_FOG_PERSP_EXP2, 4.0f, 4.5f, 1.0f, 10.0f},
                    {"UntexturedFogBands", false, false, GX_FOG_ORTHO_LIN, 0.4f, 0.6f, 0.0f, 1.0f},
                    {"TexturedFogRevExpBands", true, false, GX_FOG_ORTHO_REVEXP, 0.3f, 0.7f, 0.0f, 1.0f},
                    {"UntexturedPerspectiveFogStepBands", false, true, GX_FOG_PERSP_LIN, 5.0f, 5.0f, 1.0f, 10.0f}};
    for (const auto& f : fogBands)
        add(f.textured ? Textured(f.name) : flat, [&](FastCase& c) {
            c.name = f.name, c.perspective = f.perspective, c.narrowDepth = c.flatColour = true;
            c.fog = f.fog, c.fogStart = f.start, c.fogEnd = f.end, c.fogNear = f.nearZ, c.fogFar = f.farZ;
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

    // Stage chains. The glow's blur: eight stages of konstant x texel, each at its own coordinate, added to
    // the previous result, unclamped until the last (the sums pass 1023), the alpha half unread.
    std::vector<ChainStage> blur(8);
    for (int i = 0; i < 8; ++i) {
        blur[size_t(i)].d = i == 0 ? GX_CC_ZERO : GX_CC_CPREV;
        blur[size_t(i)].ac = i == 0 ? GX_CA_RASA : GX_CA_APREV;
        blur[size_t(i)].konst = GXTevKColorSel(GX_TEV_KCSEL_K0_R + (i % 4) * 4 + i / 4 * 2);
        blur[size_t(i)].clamp = i == 7;
    }
    auto chained = [&](std::string name, std::vector<ChainStage> stages) {
        FastCase c = Textured(std::move(name));
        c.chain = std::move(stages);
        c.chainChannel = GX_COLOR0A0;
        c.width = 64, c.height = 32, c.wrapS = c.wrapT = GX_CLAMP;
        return c;
    };
    cases.push_back(chained("BlurChain", blur));
    add(chained("BlurChainAdditive", blur), [](FastCase& c) { c.additive = true; });
    add(chained("BlurChainPerspective", blur), [](FastCase& c) { c.perspective = c.additive = true; });
    // A map too large for the primitive is read in place, in both filters; a scissor makes the primitive small.
    add(chained("BlurChainInPlace", blur), [](FastCase& c) { c.width = 1024, c.height = 512; });
    add(chained("BlurChainInPlaceNearScissored", blur),
        [](FastCase& c) { c.width = 256, c.height = 256, c.filter = GX_NEAR, c.scissor = true, c.additive = true; });
    add(chained("BlurChainRepeatOddSize", blur), [](FastCase& c) { c.width = 100, c.height = 60, c.wrapS = GX_REPEAT, c.wrapT = GX_MIRROR; });
    add(chained("BlurChainFogVaryingDepth", blur), [](FastCase& c) {
        c.fog = GX_FOG_PERSP_LIN, c.fogStart = 0.6f, c.fogEnd = 1.6f, c.fogNear = 0.5f, c.fogFar = 2.0f;
    });
    add(chained("BlurChainFogExp", blur), [](FastCase& c) {
        c.fog = GX_FOG_ORTHO_EXP2, c.fogStart = 0.2f, c.fogEnd = 0.9f, c.fogFar = 1.0f, c.additive = true;
    });
    // The alpha half read (alpha compare, source-alpha blend): texel alpha x the previous alpha, the
    // rasterised alpha of no channel (zero).
    add(chained("ChainAlphaTestedBlended", blur), [](FastCase& c) {
        c.chainChannel = GX_COLOR_NULL, c.alphaTest = c.blended = c.depthAfterTexture = true;
        for (ChainStage& s : c.chain) s.ab = GX_CA_KONST, s.ac = GX_CA_TEXA, s.ad = GX_CA_APREV;
    });
    add(chained("BlurChainSourceAlphaAdded", blur), [](FastCase& c) {
        c.chainChannel = GX_COLOR_NULL, c.factors = true, c.srcFactor = GX_BL_SRCALPHA, c.dstFactor = GX_BL_ONE;
        for (ChainStage& s : c.chain) s.ab = GX_CA_KONST, s.ac = GX_CA_TEXA, s.ad = GX_CA_APREV;
    });
    add(chained("BlurChainOneZero", blur), [](FastCase& c) { c.factors = true; });
    // Every operation, bias and scale, registers as inputs (whole in d, low 8 bits elsewhere), the previous
    // register's first value, the previous alpha as a colour input, a swapped texel, clamps in between.
    std::vector<ChainStage> arithmetic(7);
    arithmetic[0] = {GX_CC_TEXC, GX_CC_C1, GX_CC_TEXA, GX_CC_C1, GX_CA_TEXA, GX_CA_A1, GX_CA_KONST, GX_CA_A1,
                     GX_TEV_SUB, GX_TEV_ADD, GX_TB_ADDHALF, GX_CS_SCALE_1};
    arithmetic[1] = {GX_CC_KONST, GX_CC_TEXC, GX_CC_HALF, GX_CC_CPREV, GX_CA_APREV, GX_CA_TEXA, GX_CA_KONST, GX_CA_APREV,
                     GX_TEV_ADD, GX_TEV_SUB, GX_TB_SUBHALF, GX_CS_DIVIDE_2, true, GX_TEXMAP0, GX_TEV_KCSEL_K2,
                     GX_TEV_SWAP1};
    arithmetic[2] = {GX_CC_CPREV, GX_CC_APREV, GX_CC_TEXC, GX_CC_APREV, GX_CA_ZERO, GX_CA_APREV, GX_CA_TEXA, GX_CA_ZERO,
                     GX_TEV_ADD, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2};
    arithmetic[3] = {GX_CC_ONE, GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV, GX_CA_KONST, GX_CA_ZERO, GX_CA_TEXA, GX_CA_APREV,
                     GX_TEV_SUB, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, false, GX_TEXMAP1, GX_TEV_KCSEL_K3_B};
    arithmetic[4] = {GX_CC_A0, GX_CC_C0, GX_CC_KONST, GX_CC_CPREV, GX_CA_A0, GX_CA_TEXA, GX_CA_A1, GX_CA_APREV,
                     GX_TEV_ADD, GX_TEV_ADD, GX_TB_ADDHALF, GX_CS_SCALE_1, false, GX_TEXMAP5, GX_TEV_KCSEL_1_4};
    arithmetic[5] = {GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_APREV,
                     GX_TEV_ADD, GX_TEV_ADD, GX_TB_SUBHALF, GX_CS_DIVIDE_2, true, GX_TEXMAP1, GX_TEV_KCSEL_K1};
    arithmetic[6] = {GX_CC_ZERO, GX_CC_CPREV, GX_CC_KONST, GX_CC_ZERO, GX_CA_ZERO, GX_CA_APREV, GX_CA_KONST, GX_CA_ZERO,
                     GX_TEV_ADD, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, true, GX_TEXMAP_NULL, GX_TEV_KCSEL_K1};
    add(chained("ChainArithmetic", arithmetic), [](FastCase& c) {
        c.alphaTest = true, c.width1 = 16, c.height1 = 8, c.format1 = GX_TF_IA8, c.filter1 = GX_NEAR;
    });
    add(chained("ChainArithmeticSecondMapInPlace", arithmetic), [](FastCase& c) {
        c.blended = true, c.width1 = 1024, c.height1 = 512, c.format1 = GX_TF_CMPR, c.wrap1 = GX_MIRROR;
    });
    add(chained("ChainArithmeticSecondMapInPlaceNear", arithmetic), [](FastCase& c) {
        c.width1 = 1000, c.height1 = 600, c.format1 = GX_TF_RGB5A3, c.filter1 = GX_NEAR, c.perspective = true;
    });
    // A large point-sampled map decoded for the primitive, read far out (its rows' offsets near 2^31).
    add(chained("BlurChainNearHugeCoordinates", blur), [](FastCase& c) {
        c.width = c.height = 512, c.filter = GX_NEAR, c.wrapT = GX_REPEAT, c.uvLo = -100000.0f, c.uvHi = 100000.0f;
    });
    // Taps reading a map of one colour: every tap (the glow's blur of a black picture), some taps beside
    // ones that read a map of many colours, and a map with a texel off.
    add(chained("BlurChainOneColourMap", blur), [](FastCase& c) { c.fill = Fill::OneColourRandomAlpha, c.additive = true; });
    add(chained("BlurChainBlackMapPerspective", blur), [](FastCase& c) {
        c.fill = Fill::OneColour, c.fillColour = 0x00000000, c.perspective = true, c.additive = true;
    });
    // Two stages from zero, so that the texels' alpha shows through the sum.
    add(chained("ChainOneColourMapAlphaRead", {blur[0], blur[1]}), [](FastCase& c) {
        c.fill = Fill::OneColourRandomAlpha, c.chainChannel = GX_COLOR_NULL, c.alphaTest = c.blended = true;
        for (ChainStage& s : c.chain) s.ab = GX_CA_KONST, s.ac = GX_CA_TEXA, s.ad = GX_CA_APREV;
        c.chain[0].ad = GX_CA_ZERO;
    });
    // The opposite: a map decoded for the primitive whose alpha is one value (opaque) and whose colours vary.
    // One stage, so that the sum does not saturate.
    add(chained("ChainOpaqueMapAlphaRead", {blur[0]}), [](FastCase& c) {
        c.format = GX_TF_RGB565, c.width = c.height = 16, c.chainChannel = GX_COLOR_NULL, c.alphaTest = c.blended = true;
        c.chain[0].ab = GX_CA_KONST, c.chain[0].ac = GX_CA_TEXA, c.chain[0].ad = GX_CA_ZERO;
    });
    add(chained("BlurChainOneColourMapButOneTexel", blur), [](FastCase& c) {
        c.fill = Fill::OneColourButOneTexel, c.uvLo = 0.0f, c.uvHi = 1.0f;
    });
    // Triangles of one depth whose taps each read a map of one colour: every pixel takes one colour, drawn as
    // row spans of that colour (or left out where the add or the blend gives each pixel back).
    add(chained("BlurChainOneColourMapOneDepth", blur), [](FastCase& c) {
        c.fill = Fill::OneColourRandomAlpha, c.flatDepth = true;
    });
    add(chained("BlurChainBlackMapOneDepthAdditive", blur), [](FastCase& c) {
        c.fill = Fill::OneColour, c.fillColour = 0x00000000, c.flatDepth = c.additive = true;
    });
    add(chained("BlurChainOneColourMapOneDepthFog", blur), [](FastCase& c) {
        c.fill = Fill::OneColourRandomAlpha, c.flatDepth = c.additive = true;
        c.fog = GX_FOG_LIN, c.fogStart = 0.1f, c.fogEnd = 0.8f, c.fogNear = 0.1f, c.fogFar = 1.0f;
    });
    add(chained("ChainOneColourMapAlphaReadOneDepth", {blur[0], blur[1]}), [](FastCase& c) {
        c.fill = Fill::OneColourRandomAlpha, c.chainChannel = GX_COLOR_NULL, c.alphaTest = c.blended = true;
        c.flatDepth = true;
        for (ChainStage& s : c.chain) s.ab = GX_CA_KONST, s.ac = GX_CA_TEXA, s.ad = GX_CA_APREV;
        c.chain[0].ad = GX_CA_ZERO;
    });
    add(chained("ChainArithmeticOneColourMapsDepthOff", arithmetic), [](FastCase& c) {
        c.fill = Fill::OneColour, c.depthOff = true;
    });
    add(chained("ChainArithmeticOneColourFirstMap", arithmetic), [](FastCase& c) {
        c.fill = Fill::OneColour, c.alphaTest = true, c.width1 = 16, c.height1 = 8, c.format1 = GX_TF_IA8;
    });
    add(chained("ChainOneStage", {ChainStage{GX_CC_ZERO, GX_CC_KONST, GX_CC_TEXC, GX_CC_C1}}),
        [](FastCase& c) { c.format = GX_TF_RGB565; });
    std::vector<ChainStage> sixteen(16);
    for (int i = 0; i < 16; ++i) {
        sixteen[size_t(i)].konst = GXTevKColorSel(GX_TEV_KCSEL_K0 + i % 4);
        sixteen[size_t(i)].op = i % 3 == 2 ? GX_TEV_SUB : GX_TEV_ADD;
        sixteen[size_t(i)].map = i % 5 == 4 ? GX_TEXMAP1 : GX_TEXMAP0;
    }
    add(chained("ChainSixteenStages", sixteen), [](FastCase& c) { c.width1 = 32, c.height1 = 32, c.format1 = GX_TF_I4; });
    // Taps of a map of one colour and of a map of many, of one size and wrap, through shared coordinates.
    add(chained("ChainSixteenStagesOneColourFirstMap", sixteen), [](FastCase& c) {
        c.fill = Fill::OneColour, c.wrapS = c.wrap1 = GX_REPEAT, c.width1 = 64, c.height1 = 32, c.format1 = GX_TF_I8;
    });
    // What stays with the general pipeline: a stage writing a register a later stage reads.
    add(chained("ChainWritesRegister", blur), [](FastCase& c) {
        c.chain[2].out = GX_TEVREG2;
        c.chain[5].a = GX_CC_C2;
    });
    // Rasterised colours read by the chain, each rounded and clamped as the general pipeline does: as a
    // weight, and (below) as a sum's base, through a swap table, under perspective.
    add(chained("ChainReadsRasterisedColour", blur), [](FastCase& c) { c.chain[3].c = GX_CC_RASC; });
    // A mesh's lit colour plus a map through a projected coordinate scaled by the lit alpha: the lit colour
    // and alpha passed, then CPREV + TEXC x APREV with the alpha passed again. The coordinates' q crosses 0
    // (huge and infinite coordinates beside it), or is 0 at every pixel (no division at all).
    std::vector<ChainStage> litPlusMap(2);
    litPlusMap[0] = {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA};
    litPlusMap[0].clamp = true;
    litPlusMap[1] = {GX_CC_ZERO, GX_CC_TEXC, GX_CC_APREV, GX_CC_CPREV, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA};
    litPlusMap[1].clamp = true;
    auto projected = [&](std::string name) {
        FastCase c = chained(std::move(name), litPlusMap);
        c.projected = true, c.perspective = true, c.wrapS = GX_REPEAT, c.wrapT = GX_MIRROR;
        return c;
    };
    cases.push_back(projected("ChainLitColourPlusProjectedMap"));
    add(projected("ChainLitColourPlusProjectedMapInPlaceFog"), [](FastCase& c) {
        c.width = 1024, c.height = 512;
        c.fog = GX_FOG_PERSP_LIN, c.fogStart = 0.6f, c.fogEnd = 1.6f, c.fogNear = 0.5f, c.fogFar = 2.0f;
    });
    add(projected("ChainLitColourPlusProjectedMapFlatAlphaTestedBlended"), [](FastCase& c) {
        c.perspective = false, c.alphaTest = c.blended = c.depthAfterTexture = true, c.filter = GX_NEAR;
    });
    add(projected("ChainProjectedMapZeroQ"), [](FastCase& c) { c.qRow[0] = c.qRow[1] = c.qRow[3] = 0.0f; });
    add(projected("ChainProjectedMapRasterisedSwapped"), [](FastCase& c) {
        c.chain[0].rasSwap = c.chain[1].rasSwap = GX_TEV_SWAP1, c.chain[0].d = GX_CC_RASA, c.alphaTest = true;
        c.chain[1].a = GX_CC_RASC, c.chain[1].op = GX_TEV_SUB;
    });
    // One stage taking the map as it is (GX_REPLACE's inputs, as the movies' frames are drawn): the map modulated
    // by opaque white, without a rasterised channel or with one whose varying colours must not show (its swap
    // too), its alpha read by the compare and the blend, under perspective and fog, decoded and read in place,
    // a map never loaded (white), a map of one colour over triangles of one depth (row spans of one colour),
    // and a swapped texel, which the general pipeline keeps.
    ChainStage replace{GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA};
    replace.clamp = true;
    auto replaced = [&](std::string name) {
        FastCase c = chained(std::move(name), {replace});
        c.chainChannel = GX_COLOR_NULL;
        return c;
    };
    cases.push_back(replaced("ReplaceStage"));
    add(replaced("ReplaceStageLitChannelAlphaTestedBlended"), [](FastCase& c) {
        c.chainChannel = GX_COLOR0A0, c.chain[0].rasSwap = GX_TEV_SWAP1, c.alphaTest = c.blended = c.depthAfterTexture = true;
    });
    add(replaced("ReplaceStagePerspectiveFog"), [](FastCase& c) {
        c.chainChannel = GX_COLOR0A0, c.perspective = true, c.fog = GX_FOG_PERSP_LIN;
        c.fogStart = 0.6f, c.fogEnd = 1.6f, c.fogNear = 0.5f, c.fogFar = 2.0f;
    });
    add(replaced("ReplaceStageInPlaceAdditive"), [](FastCase& c) { c.width = 1024, c.height = 512, c.additive = true; });
    add(replaced("ReplaceStageNearSourceAlphaAdded"), [](FastCase& c) {
        c.filter = GX_NEAR, c.factors = true, c.srcFactor = GX_BL_SRCALPHA, c.dstFactor = GX_BL_ONE;
    });
    add(replaced("ReplaceStageMapNeverLoaded"), [](FastCase& c) { c.chain[0].map = GX_TEXMAP5, c.blended = true; });
    add(replaced("ReplaceStageOneColourMapOneDepth"), [](FastCase& c) {
        c.fill = Fill::OneColourRandomAlpha, c.flatDepth = true, c.alphaTest = c.blended = true;
    });
    add(replaced("ReplaceStageOneColourMapOneDepthLitFlat"), [](FastCase& c) {
        c.fill = Fill::OneColour, c.flatDepth = c.flatColour = true, c.chainChannel = GX_COLOR0A0;
    });
    add(replaced("ReplaceStageTexelSwapped"), [](FastCase& c) { c.chain[0].texSwap = GX_TEV_SWAP1, c.alphaTest = true; });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Scenes, GxFastPath, ::testing::ValuesIn(FastCases()),
                         [](const ::testing::TestParamInfo<FastCase>& i) { return i.param.name; });

// Screen-aligned quads whose texture coordinates follow the pixels, as the glow draws them: its picture
// magnified over the screen, the blur's taps a part of a texel off one texel a pixel, a picture halved.
// The quads' corners and coordinates fall anywhere, so rows and columns cross texel edges and wrap within a
// batch of pixels.
struct AlignedCase {
    std::string name;
    uint16_t width = 512, height = 256;  // read in place for these quads; 64 x 32 and smaller are decoded
    GXTexWrapMode wrapS = GX_CLAMP, wrapT = GX_CLAMP;
    GXTexFilter filter = GX_LINEAR;
    float scale = 0.25f;  // texels a pixel
    bool blur = false;    // the blur's eight stages in place of the modulating stage
    bool centred = false;  // whole-pixel corners and whole-texel shifts: one texel a pixel falls on texel centres
    bool columnsOnly = false, rowsOnly = false;  // centred across (down) alone: the other weights vary
    bool additive = true;
    bool black = false;  // the picture is black, its alpha random (the glow where nothing glows)
    // Alpha-blended, the map's alpha 0 in patches of 8 x 4 texels (the HUD's panels and strings: groups of
    // eight pixels that read nothing but alpha 0, some alpha 0 and some not, and none).
    bool alphaBlended = false;
    // The map as it is (GX_REPLACE, no rasterised channel: the movies' frames) in place of the modulating stage.
    bool replace = false;
};
void PrintTo(const AlignedCase& c, std::ostream* os) { *os << c.name; }

class GxAlignedQuads : public GxScene, public ::testing::WithParamInterface<AlignedCase> {
public:
    std::vector<uint32_t> Render(bool fast, bool simd, uint32_t seed) {
        const AlignedCase& c = GetParam();
        GXHostEnableFastPaths(fast ? GX_TRUE : GX_FALSE);
        GXHostEnableSimd(simd ? GX_TRUE : GX_FALSE);
        Clear({30, 60, 90, 255}, 0xFFFFFF);
        std::mt19937 r(seed);
        LoadRandomMap(m_Texture, r, c.width, c.height, GX_TF_RGBA8, c.wrapS, c.wrapT, c.filter);
        if (c.black) FillRgba8(m_Texture, Fill::OneColourRandomAlpha, 0x000000FF, r);
        if (c.alphaBlended) {
            const int tilesX = (c.width + 3) / 4;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    if (((x >> 3) + (y >> 2) + (x * 7 + y * 3) / 96) % 3 != 0)
                        m_Texture[size_t((y >> 2) * tilesX + (x >> 2)) * 64 + size_t(((y & 3) * 4 + (x & 3)) * 2)] = 0;
        }
        GXSetZMode(GX_TRUE, GX_ALWAYS, GX_FALSE);
        if (c.additive) GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
        if (c.alphaBlended) GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
        std::uniform_real_distribution<float> corner(-12.0f, 100.0f), shift(-1.5f, 1.5f);
        for (int q = 0; q < 12; ++q) {
            if (c.blur) {
                Blur(c, (q & 1) != 0, shift(r));
            } else if (c.replace) {
                GXSetNumTevStages(1);
                GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
                GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
            } else {
                GXSetNumTevStages(1);
                GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
                GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
            }
            float x0 = corner(r), x1 = corner(r), y0 = corner(r), y1 = corner(r);
            if (x1 < x0) std::swap(x0, x1);
            if (y1 < y0) std::swap(y0, y1);
            // Texel (x scale + du, y scale + dv) at pixel (x, y); the shift takes some quads across the map's edges.
            float du = shift(r) * float(c.width), dv = shift(r) * float(c.height);
            if (c.centred && !c.rowsOnly) x0 = std::round(x0), x1 = std::round(x1), du = std::round(du);
            if (c.centred && !c.columnsOnly) y0 = std::round(y0), y1 = std::round(y1), dv = std::round(dv);
            const uint32_t colour = q % 3 ? 0xFFFFFFFFu : uint32_t(r());
            Quad(x0, y0, x1, y1, 0.5f, colour, (x0 * c.scale + du) / float(c.width), (y0 * c.scale + dv) / float(c.height),
                 (x1 * c.scale + du) / float(c.width), (y1 * c.scale + dv) / float(c.height));
        }
        std::vector<uint32_t> out;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) out.push_back(Peek(x, y));
        return out;
    }
    // The blur's stages, coordinate 0 shifted by a part of a texel plus s - 4 texels across or down.
    void Blur(const AlignedCase& c, bool down, float part) {
        // The centred cases weigh the taps as the glow does, summing to about one texel, so that a sum off by
        // one shows instead of saturating.
        for (int k = 0; k < 4; ++k)
            GXSetTevKColor(GXTevKColorID(k), c.centred ? GXColor{uint8_t(40 - 8 * k), uint8_t(36 - 8 * k), uint8_t(30 - 6 * k),
                                                                 uint8_t(28 - 6 * k)}
                                                       : GXColor{uint8_t(255 - 60 * k), uint8_t(230 - 60 * k),
                                                                 uint8_t(200 - 60 * k), uint8_t(170 - 40 * k)});
        float offsets[8];
        for (int s = 0; s < 8; ++s) offsets[s] = (part + float(s - 4)) / float(down ? c.height : c.width);
        GxSetBlurStages(offsets, down, 0);
    }
    std::vector<uint8_t> m_Texture;
};

// Both builds of the fast loops (portable and AVX2) against the general pipeline.
TEST_P(GxAlignedQuads, MatchTheGeneralPipeline) {
    ExpectFastPathsMatchGeneral(4, 96, 1, [this](bool fast, bool simd, uint32_t seed) { return Render(fast, simd, seed); });
}

std::vector<AlignedCase> AlignedCases() {
    std::vector<AlignedCase> cases;
    auto add = [&](std::string name, auto&& edit) {
        AlignedCase c;
        c.name = std::move(name);
        edit(c);
        cases.push_back(c);
    };
    add("MagnifiedFourTimesInPlace", [](AlignedCase&) {});
    add("MagnifiedUnevenlyRepeatMirror", [](AlignedCase& c) { c.scale = 0.3f, c.wrapS = GX_REPEAT, c.wrapT = GX_MIRROR; });
    add("MagnifiedOddSizeRepeat", [](AlignedCase& c) { c.width = 100, c.height = 60, c.scale = 0.37f, c.wrapS = c.wrapT = GX_REPEAT; });
    add("MagnifiedDecoded", [](AlignedCase& c) { c.width = 32, c.height = 16, c.wrapS = GX_REPEAT, c.additive = false; });
    add("OneTexelAPixelDecoded", [](AlignedCase& c) { c.width = 64, c.height = 32, c.scale = 1.0f, c.wrapT = GX_MIRROR; });
    add("OneTexelAPixelInPlace", [](AlignedCase& c) { c.scale = 1.0f, c.additive = false; });
    // The HUD's panels and text: one texel a pixel on texel centres, where the filter's weights across, down or
    // both are 0 at every pixel of a group of eight (their texels left unread) or at some pixels alone; read in
    // place and decoded, alpha-blended or not, wrapped or clamped.
    add("OneTexelAPixelInPlaceTexelCentres", [](AlignedCase& c) { c.scale = 1.0f, c.centred = true, c.additive = false; });
    add("OneTexelAPixelInPlaceColumnsOnTexelCentres", [](AlignedCase& c) {
        c.scale = 1.0f, c.centred = c.columnsOnly = true, c.wrapS = GX_REPEAT, c.wrapT = GX_MIRROR;
    });
    add("OneTexelAPixelInPlaceRowsOnTexelCentres", [](AlignedCase& c) { c.scale = 1.0f, c.centred = c.rowsOnly = true; });
    add("OneTexelAPixelDecodedTexelCentres", [](AlignedCase& c) {
        c.width = 64, c.height = 32, c.scale = 1.0f, c.centred = true, c.wrapS = c.wrapT = GX_REPEAT;
    });
    add("OneTexelAPixelDecodedColumnsOnTexelCentres", [](AlignedCase& c) {
        c.width = 64, c.height = 32, c.scale = 1.0f, c.centred = c.columnsOnly = true, c.additive = false;
    });
    add("OneTexelAPixelDecodedOddSizeRowsOnTexelCentres", [](AlignedCase& c) {
        c.width = 48, c.height = 24, c.scale = 1.0f, c.centred = c.rowsOnly = true, c.wrapS = c.wrapT = GX_REPEAT;
    });
    // The same alpha-blended over patches of alpha 0, read in place, where a group of eight pixels reads
    // nothing but alpha 0 in some of its texels across or down, in all, or in none: on texel centres and
    // not, an odd size whose last tile is part-filled, filtered and point-sampled, magnified.
    add("OneTexelAPixelInPlaceTexelCentresAlphaBlended", [](AlignedCase& c) {
        c.scale = 1.0f, c.centred = c.alphaBlended = true, c.additive = false;
    });
    add("OneTexelAPixelInPlaceColumnsOnTexelCentresAlphaBlended", [](AlignedCase& c) {
        c.scale = 1.0f, c.centred = c.columnsOnly = c.alphaBlended = true, c.additive = false, c.wrapS = GX_REPEAT;
    });
    add("OneTexelAPixelInPlaceRowsOnTexelCentresAlphaBlended", [](AlignedCase& c) {
        c.scale = 1.0f, c.centred = c.rowsOnly = c.alphaBlended = true, c.additive = false, c.wrapT = GX_REPEAT;
    });
    add("OneTexelAPixelInPlaceAlphaBlended", [](AlignedCase& c) { c.scale = 1.0f, c.alphaBlended = true, c.additive = false; });
    add("OneTexelAPixelInPlaceOddSizeTexelCentresAlphaBlended", [](AlignedCase& c) {
        c.width = 1002, c.height = 130, c.scale = 1.0f, c.centred = c.alphaBlended = true, c.additive = false;
    });
    add("OneTexelAPixelInPlaceOddSizeRowsOnTexelCentresAlphaBlendedNear", [](AlignedCase& c) {
        c.width = 1002, c.height = 130, c.scale = 1.0f, c.centred = c.rowsOnly = c.alphaBlended = true;
        c.additive = false, c.filter = GX_NEAR;
    });
    add("MagnifiedInPlaceAlphaBlended", [](AlignedCase& c) { c.alphaBlended = true, c.additive = false; });
    add("Halved", [](AlignedCase& c) { c.scale = 2.0f; });
    add("MagnifiedNear", [](AlignedCase& c) { c.filter = GX_NEAR, c.wrapS = GX_MIRROR; });
    add("BlurDecoded", [](AlignedCase& c) { c.width = c.height = 256, c.scale = 1.0f, c.blur = true; });
    add("BlurDecodedOddSizeRepeatMirror", [](AlignedCase& c) {
        c.width = 100, c.height = 60, c.scale = 1.0f, c.blur = true, c.wrapS = GX_REPEAT, c.wrapT = GX_MIRROR;
    });
    add("BlurDecodedNear", [](AlignedCase& c) { c.width = 64, c.height = 64, c.scale = 1.0f, c.blur = true, c.filter = GX_NEAR; });
    add("BlurMagnifiedInPlace", [](AlignedCase& c) { c.width = 1024, c.height = 512, c.blur = true, c.wrapS = GX_REPEAT; });
    add("BlurInPlace", [](AlignedCase& c) { c.width = 1024, c.height = 512, c.scale = 1.0f, c.blur = true; });
    // As the glow draws its blur: every tap on texel centres across the blur, so the filter weighs one row
    // (column) of texels there.
    add("BlurDecodedTexelCentres", [](AlignedCase& c) { c.width = c.height = 256, c.scale = 1.0f, c.blur = c.centred = true; });
    add("BlurInPlaceTexelCentres", [](AlignedCase& c) {
        c.width = 1024, c.height = 512, c.scale = 1.0f, c.blur = c.centred = true;
    });
    // The glow where nothing glows: its black picture magnified over the screen and blurred.
    add("BlackPictureMagnifiedDecoded", [](AlignedCase& c) { c.black = true, c.width = 64, c.height = 32; });
    add("BlurBlackPictureTexelCentres", [](AlignedCase& c) {
        c.width = c.height = 256, c.scale = 1.0f, c.blur = c.centred = c.black = true;
    });
    // A movie's frame as it is, one texel a pixel on texel centres (decoded, read in place, point-sampled as row
    // spans of its texels), and magnified and added; the quads' colours must not show.
    add("ReplaceOneTexelAPixelDecodedTexelCentres", [](AlignedCase& c) {
        c.width = 64, c.height = 32, c.scale = 1.0f, c.centred = c.replace = true, c.additive = false;
    });
    add("ReplaceOneTexelAPixelInPlaceTexelCentres", [](AlignedCase& c) {
        c.scale = 1.0f, c.centred = c.replace = true, c.additive = false;
    });
    add("ReplaceOneTexelAPixelNearTexelCentres", [](AlignedCase& c) {
        c.scale = 1.0f, c.centred = c.replace = true, c.additive = false, c.filter = GX_NEAR;
    });
    add("ReplaceMagnifiedAdditive", [](AlignedCase& c) { c.replace = true; });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Quads, GxAlignedQuads, ::testing::ValuesIn(AlignedCases()),
                         [](const ::testing::TestParamInfo<AlignedCase>& i) { return i.param.name; });

// Soft discs (the smoke): rotated quads of a white map whose alpha alone varies, 0 round a disc, filtered and
// clamped both ways, of one depth, over opaque triangles of varying colours and depths. Where a row's samples
// all lie outside the disc's bound the fast loop leaves the pixels as the blend gives them back; these cases
// vary what decides that a transparent sample changes nothing, and what a version that skipped those pixels
// naively would get wrong: the blend factors (one that still adds the source, and others that weigh it by
// 0 at alpha 0), the alpha compare of alpha 0 with
// depth compared before or after texturing (the depth is or is not written), the depth function and update,
// a map whose alpha reaches its border (no bound), maps minified and of sizes that are not powers of two,
// vertex colours that vary, and the frame's bottom right corner. Groups of eight pixels whose samples all
// read alpha 0 are left the same way in any triangle (the blob shadows' discs, a map repeating at a power-of-two
// size, stretched over the floor under perspective): the cases repeat the map (its disc reaching the border or
// not, the quads' coordinates tiling it or not) and vary the depth over the quads (drawn under perspective, or
// flat but for a slope), where a version that wrote such a group's depth whatever the alpha compare gives,
// left groups under a blend that still adds the source, or read the word of a cell unwrapped at the map's
// seam would get pixels wrong. Maps too large to be decoded for the quads are read in place, where a group
// whose every texel read has alpha 0 is left the same way after its texels' alpha alone is read: the cases
// minify and map about one texel a pixel, filtered and point-sampled, clamped and repeated, under the blends,
// compares and depth modes above, where a version that looked at the first texel of a sample alone, or left
// groups under a blend that adds the source, would get pixels wrong.
struct DiscCase {
    std::string name;
    GXBlendFactor src = GX_BL_SRCALPHA, dst = GX_BL_INVSRCALPHA;
    bool alphaTest = false, depthAfterTexture = false, depthOff = false, randomDepthMode = false;
    uint16_t width = 32, height = 32;
    float radius = 0.4f;  // of the disc, as a part of the map's smaller side; its centre off the map's by `shift`
    float shift = 0.0f;
    float sizeLo = 40.0f, sizeHi = 140.0f;  // the quads' sides in pixels
    bool varyingColour = false, corner = false;
    GXTexWrapMode wrap = GX_CLAMP;  // both ways
    float uvLo = 0.0f, uvHi = 1.0f;  // the quads' coordinates at their corners
    bool perspective = false;        // the quads tilted away from the camera
    bool slopedDepth = false;        // the quads' depth varying across them (drawn without perspective)
    GXTexFilter filter = GX_LINEAR;
    // The map an atlas: its texels outside the quads' coordinates [uvLo, uvHi) both ways opaque and of
    // varying colours, as the neighbouring sprites of a sprite sheet are, which the filter reaches at the
    // quads' edges.
    bool atlas = false;
};
void PrintTo(const DiscCase& c, std::ostream* os) { *os << c.name; }

class GxDiscQuads : public GxScene, public ::testing::WithParamInterface<DiscCase> {
public:
    std::vector<uint32_t> Render(bool fast, bool simd, uint32_t seed) {
        const DiscCase& c = GetParam();
        GXHostEnableFastPaths(fast ? GX_TRUE : GX_FALSE);
        GXHostEnableSimd(simd ? GX_TRUE : GX_FALSE);
        Clear({30, 60, 90, 255}, 0xFFFFFF);
        const float x0 = c.corner ? 640 - 96 : 0, y0 = c.corner ? 448 - 96 : 0;
        std::mt19937 r(seed);
        std::uniform_real_distribution<float> pos(-20.0f, 116.0f), unit(0.0f, 1.0f);
        // The background: opaque triangles of random colours and depths.
        Untextured();
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
        GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
        GXSetZCompLoc(GX_TRUE);
        for (int t = 0; t < 12; ++t) {
            GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
            for (int v = 0; v < 3; ++v) Vertex(x0 + pos(r), y0 + pos(r), unit(r), uint32_t(r()) | 255u, 0, 0);
            GXEnd();
        }
        // The disc: white, alpha 0 outside the radius, rising towards the centre in steps and slopes.
        std::vector<GxRgba> texels(size_t(c.width) * c.height);
        const float cx = 0.5f * float(c.width) + c.shift, cy = 0.5f * float(c.height) - c.shift;
        const float radius = c.radius * float(std::min(c.width, c.height));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
                const uint8_t a = d >= radius ? 0 : uint8_t(std::min(255.0f, 24.0f + 8.0f * std::floor(3.0f * (radius - d) / radius) + 9.0f * (radius - d)));
                texels[size_t(y) * c.width + x] = {255, 255, 255, a};
                const auto inside = [&](int t, uint16_t size) {
                    return float(t) >= c.uvLo * float(size) && float(t) < c.uvHi * float(size);
                };
                if (c.atlas && !(inside(x, c.width) && inside(y, c.height)))
                    texels[size_t(y) * c.width + x] = {uint8_t(x * 37), uint8_t(y * 11), 200, uint8_t(64 + (x * y) % 192)};
            }
        m_Texture = GxTileRgba8(texels, c.width, c.height);
        GXTexObj obj;
        GXInitTexObj(&obj, m_Texture.data(), c.width, c.height, GX_TF_RGBA8, c.wrap, c.wrap, GX_FALSE);
        GXInitTexObjLOD(&obj, c.filter, c.filter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&obj, GX_TEXMAP0);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        GXSetBlendMode(GX_BM_BLEND, c.src, c.dst, GX_LO_COPY);
        GXSetZCompLoc(c.depthAfterTexture ? GX_FALSE : GX_TRUE);
        if (c.alphaTest) GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_AND, GX_ALWAYS, 0);
        if (c.perspective) {
            Mtx44 p;
            C_MTXFrustum(p, 1, -1, -1, 1, 1, 10);
            GXSetProjection(p, GX_PERSPECTIVE);
            GXSetViewport(x0, y0, 96, 96, 0, 1);
        }
        std::uniform_real_distribution<float> size(c.sizeLo, c.sizeHi), angle(0.0f, 6.2831853f);
        std::uniform_real_distribution<float> tilt(-0.45f, 0.45f);
        for (int q = 0; q < 10; ++q) {
            GXSetZMode(c.depthOff ? GX_FALSE : GX_TRUE, c.randomDepthMode ? GXCompare(r() % 8) : GX_LEQUAL,
                       c.randomDepthMode && (r() & 1) ? GX_FALSE : GX_TRUE);
            const float mx = x0 + pos(r), my = y0 + pos(r), half = 0.5f * size(r), a = angle(r);
            const float ex = half * std::cos(a), ey = half * std::sin(a);
            const float depth = unit(r);
            const uint32_t colour = uint32_t(r());
            const float corners[4][4] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1}, {-1, 1, 0, 1}};
            const float slope = tilt(r);
            GXBegin(GX_QUADS, GX_VTXFMT0, 4);
            for (const auto& k : corners) {
                const float u = c.uvLo + k[2] * (c.uvHi - c.uvLo), v = c.uvLo + k[3] * (c.uvHi - c.uvLo);
                const uint32_t rgba = c.varyingColour ? uint32_t(r()) : colour;
                const float x = mx + k[0] * ex - k[1] * ey, y = my + k[0] * ey + k[1] * ex;
                if (c.perspective) {
                    // The window's pixels -20 .. 116 as -1.5 .. 1.5 at the eye's distance d (1.2 .. 9), nearer at
                    // one side of the quad than at the other.
                    const float d = (1.2f + 7.8f * depth) * (1.0f + slope * k[1]);
                    const float px = ((x - x0) - 48.0f) / 48.0f, py = (48.0f - (y - y0)) / 48.0f;
                    GXPosition3f32(px * d, py * d, -d);
                    GXColor1u32(rgba);
                    GXTexCoord2f32(u, v);
                } else {
                    const float z = c.slopedDepth ? std::clamp(depth + 0.5f * slope * (k[0] + k[1]), 0.0f, 1.0f) : depth;
                    Vertex(x, y, z, rgba, u, v);
                }
            }
            GXEnd();
        }
        if (c.perspective) {
            // The next render's background is drawn in pixel coordinates again.
            Mtx44 ortho;
            C_MTXOrtho(ortho, 0.0f, 448.0f, 0.0f, 640.0f, 0.0f, 1.0f);
            GXSetProjection(ortho, GX_ORTHOGRAPHIC);
            GXSetViewport(0, 0, 640, 448, 0, 1);
        }
        std::vector<uint32_t> out;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x)
                out.push_back(Peek(int(x0) + x, int(y0) + y)), out.push_back(PeekZ(int(x0) + x, int(y0) + y));
        return out;
    }
    std::vector<uint8_t> m_Texture;
};

// Both builds of the fast loops (portable and AVX2) against the general pipeline.
TEST_P(GxDiscQuads, MatchTheGeneralPipeline) {
    ExpectFastPathsMatchGeneral(4, 96, 2, [this](bool fast, bool simd, uint32_t seed) { return Render(fast, simd, seed); });
}

std::vector<DiscCase> DiscCases() {
    std::vector<DiscCase> cases;
    auto add = [&](std::string name, auto&& edit) {
        DiscCase c;
        c.name = std::move(name);
        edit(c);
        cases.push_back(c);
    };
    add("AlphaBlendedDepthWritten", [](DiscCase&) {});
    add("ZeroAndInverseAlpha", [](DiscCase& c) { c.src = GX_BL_ZERO; });
    add("OneAndInverseAlpha", [](DiscCase& c) { c.src = GX_BL_ONE; });
    add("SourceAlphaAdded", [](DiscCase& c) { c.dst = GX_BL_ONE; });
    add("AlphaComparedDepthBeforeTexture", [](DiscCase& c) { c.alphaTest = true; });
    add("AlphaComparedDepthAfterTexture", [](DiscCase& c) { c.alphaTest = c.depthAfterTexture = true; });
    add("DepthFunctionsAndUpdates", [](DiscCase& c) { c.randomDepthMode = true; });
    add("DepthOff", [](DiscCase& c) { c.depthOff = true; });
    add("AlphaAtTheMapsBorder", [](DiscCase& c) { c.radius = 0.6f; });
    add("DiscOffCentreOddSize", [](DiscCase& c) { c.width = 24, c.height = 20, c.shift = 3.0f; });
    add("LargeMapMinified", [](DiscCase& c) { c.width = c.height = 64, c.sizeLo = 12.0f, c.sizeHi = 50.0f; });
    add("VaryingColours", [](DiscCase& c) { c.varyingColour = true; });
    add("FrameCorner", [](DiscCase& c) { c.corner = c.randomDepthMode = true; });
    add("SlopedDepth", [](DiscCase& c) { c.slopedDepth = c.randomDepthMode = true; });
    add("SlopedDepthAlphaComparedDepthAfterTexture", [](DiscCase& c) {
        c.slopedDepth = c.alphaTest = c.depthAfterTexture = true;
    });
    add("Perspective", [](DiscCase& c) { c.perspective = true; });
    add("RepeatedPerspective", [](DiscCase& c) { c.wrap = GX_REPEAT, c.perspective = true; });
    add("RepeatedTiledPerspectiveDepthFunctions", [](DiscCase& c) {
        c.wrap = GX_REPEAT, c.perspective = c.randomDepthMode = true, c.uvLo = -1.5f, c.uvHi = 2.5f;
    });
    add("RepeatedAlphaAcrossTheSeamTiled", [](DiscCase& c) {
        c.wrap = GX_REPEAT, c.radius = 0.6f, c.shift = 5.0f, c.uvLo = -1.0f, c.uvHi = 2.0f;
    });
    add("RepeatedSourceAlphaAdded", [](DiscCase& c) { c.wrap = GX_REPEAT, c.dst = GX_BL_ONE, c.perspective = true; });
    add("RepeatedOneAndInverseAlpha", [](DiscCase& c) { c.wrap = GX_REPEAT, c.src = GX_BL_ONE, c.uvLo = -1.0f, c.uvHi = 2.0f; });
    add("RepeatedAlphaComparedDepthAfterTexture", [](DiscCase& c) {
        c.wrap = GX_REPEAT, c.perspective = c.alphaTest = c.depthAfterTexture = true;
    });
    add("RepeatedSlopedDepthFrameCorner", [](DiscCase& c) {
        c.wrap = GX_REPEAT, c.slopedDepth = c.corner = c.randomDepthMode = true, c.width = 64, c.height = 16;
    });
    add("RepeatedDepthOff", [](DiscCase& c) { c.wrap = GX_REPEAT, c.depthOff = c.perspective = true; });
    // Read in place: 512 x 512 texels are more than four a pixel of any of the quads.
    auto inPlace = [](DiscCase& c) { c.width = c.height = 512; };
    auto oneTexelAPixel = [](DiscCase& c) { c.width = c.height = 512, c.radius = 0.08f, c.uvLo = 0.4f, c.uvHi = 0.6f; };
    add("InPlaceMinified", inPlace);
    add("InPlaceMinifiedZeroAndInverseAlphaDepthFunctions", [&](DiscCase& c) {
        inPlace(c), c.src = GX_BL_ZERO, c.randomDepthMode = true;
    });
    add("InPlaceMinifiedSourceAlphaAdded", [&](DiscCase& c) { inPlace(c), c.dst = GX_BL_ONE; });
    add("InPlaceOneTexelAPixel", oneTexelAPixel);
    add("InPlaceOneTexelAPixelNear", [&](DiscCase& c) { oneTexelAPixel(c), c.filter = GX_NEAR; });
    add("InPlaceOneTexelAPixelAlphaComparedDepthAfterTexture", [&](DiscCase& c) {
        oneTexelAPixel(c), c.alphaTest = c.depthAfterTexture = true;
    });
    add("InPlaceOneTexelAPixelSourceAlphaAdded", [&](DiscCase& c) { oneTexelAPixel(c), c.dst = GX_BL_ONE; });
    add("InPlaceOneTexelAPixelOneAndInverseAlpha", [&](DiscCase& c) { oneTexelAPixel(c), c.src = GX_BL_ONE; });
    add("InPlaceOneTexelAPixelSlopedDepthFrameCorner", [&](DiscCase& c) {
        oneTexelAPixel(c), c.slopedDepth = c.corner = c.randomDepthMode = true, c.varyingColour = true;
    });
    add("InPlaceRepeatedAcrossTheSeamTiled", [](DiscCase& c) {
        c.width = 512, c.height = 256, c.wrap = GX_REPEAT, c.radius = 0.6f, c.shift = 40.0f, c.uvLo = -0.2f, c.uvHi = 0.3f;
    });
    add("InPlaceRepeatedOddSizeDepthOff", [](DiscCase& c) {
        c.width = 600, c.height = 300, c.wrap = GX_REPEAT, c.depthOff = true, c.uvLo = -0.5f, c.uvHi = 0.7f;
    });
    // Read in place, a sprite of an atlas (the HUD's sprite sheets and font): the quads' samples at their
    // edges filter the neighbouring sprites' opaque texels in with the sprite's transparent ones. One texel
    // a pixel, minified and magnified, clamped and repeated, small as a string's letters and large as a
    // panel, under the blends, compares and depth modes above; a version that left pixels whose samples it
    // took to read alpha 0 from the sprite's own texel rows and columns alone, without the one more the
    // filter reads past them, draws the sprite's edges wrong.
    auto atlas = [](DiscCase& c) { c.width = c.height = 512, c.radius = 0.08f, c.uvLo = 0.4f, c.uvHi = 0.6f, c.atlas = true; };
    add("InPlaceAtlasOneTexelAPixel", atlas);
    add("InPlaceAtlasOneTexelAPixelRepeated", [&](DiscCase& c) { atlas(c), c.wrap = GX_REPEAT, c.randomDepthMode = true; });
    add("InPlaceAtlasMinifiedDepthOff", [&](DiscCase& c) {
        atlas(c), c.uvLo = 0.25f, c.uvHi = 0.75f, c.radius = 0.2f, c.depthOff = true;
    });
    add("InPlaceAtlasLettersAlphaComparedDepthAfterTexture", [&](DiscCase& c) {
        atlas(c), c.sizeLo = 5.0f, c.sizeHi = 24.0f, c.alphaTest = c.depthAfterTexture = true;
    });
    add("InPlaceAtlasLettersMagnifiedDepthFunctions", [&](DiscCase& c) {
        atlas(c), c.uvLo = 0.45f, c.uvHi = 0.55f, c.radius = 0.04f, c.sizeLo = 8.0f, c.sizeHi = 30.0f, c.randomDepthMode = true;
    });
    add("InPlaceAtlasOneTexelAPixelSourceAlphaAdded", [&](DiscCase& c) { atlas(c), c.dst = GX_BL_ONE; });
    add("InPlaceAtlasOneTexelAPixelAlphaComparedDepthBeforeTexture", [&](DiscCase& c) { atlas(c), c.alphaTest = true; });
    // A sprite at the map's corner, its own texels all of alpha 0 (the disc lies outside it): its samples at
    // the map's edge wrap to the other side's opaque texels.
    add("InPlaceAtlasClearSpriteAtTheMapsCornerRepeated", [&](DiscCase& c) {
        atlas(c), c.uvLo = 0.0f, c.uvHi = 0.2f, c.wrap = GX_REPEAT;
    });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Discs, GxDiscQuads, ::testing::ValuesIn(DiscCases()),
                         [](const ::testing::TestParamInfo<DiscCase>& i) { return i.param.name; });

}  // namespace
