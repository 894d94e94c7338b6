// Primitives whose samples read a part of a map that holds one value (a picture of one colour halved or
// magnified, the blur of a black picture) give exactly what the general pipeline gives. The map holds one
// value but for one odd texel, placed in each quad anew (the CPU rewrites the map between primitives) around
// the edges of the texels the quad's samples read: inside them, on them, or just past them, on either side
// of either axis, wrapped as the map wraps; now and then no odd texel at all. On one graphics thread the
// map changes between every two primitives with no call the graphics processor sees. Cases: clamp, repeat and mirror
// wraps, filtered and point-sampled maps, a level-of-detail bias, a texture matrix, a perspective primitive,
// an alpha blend (the alpha is read), an indexed map whose odd index names the same colour or another one,
// formats read through the general converter, and stage chains (the glow's blur) over one map or with a
// second stage reading a map that varies, at one and four graphics threads.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/os/ByteOrder.h"
#include "tests/platform/gx/GxScene.h"
#include "tests/support/GxTextureWriter.h"

namespace {

struct FlatCase {
    std::string name;
    GXTexFmt format = GX_TF_RGBA8;
    uint16_t width = 512, height = 256;  // large enough that the map is read in place, not decoded
    GXTexWrapMode wrapS = GX_CLAMP, wrapT = GX_CLAMP;
    GXTexFilter filter = GX_LINEAR;
    float lodBias = 0.0f;
    bool texMatrix = false;    // coordinates through a texture matrix that scales and shifts them
    bool perspective = false;  // quads whose corners lie at different distances under a perspective projection
    bool alphaBlend = false;
    bool sameColour = false;   // an indexed map's odd index names the same colour as the others'
    bool chain = false;        // the blur's eight stages over the map
    bool secondMap = false;    // a chain whose second stage reads a map of random texels
    int threads = 1;
};
void PrintTo(const FlatCase& c, std::ostream* os) { *os << c.name; }

// The texture matrix of the texMatrix cases: s' = 0.5 s + 0.25, t' = 2 t - 0.5.
constexpr float kMtxScale[2] = {0.5f, 2.0f}, kMtxShift[2] = {0.25f, -0.5f};

class GxFlatFootprint : public GxScene, public ::testing::WithParamInterface<FlatCase> {
public:
    void TearDown() override { GXHostSetThreads(1); }

    bool Indexed() const { return GetParam().format == GX_TF_C8; }

    // The map's texels as codes of the format (RGBA8: R G B A from the lowest byte), tiled into m_Map in
    // place (the loaded map keeps pointing at its bytes).
    void WriteMap() {
        const FlatCase& c = GetParam();
        const int w = c.width, h = c.height;
        std::vector<uint8_t> tiled;
        if (c.format == GX_TF_RGBA8) {
            std::vector<GxRgba> t(m_Codes.size());
            for (size_t i = 0; i < t.size(); ++i)
                t[i] = {uint8_t(m_Codes[i]), uint8_t(m_Codes[i] >> 8), uint8_t(m_Codes[i] >> 16), uint8_t(m_Codes[i] >> 24)};
            tiled = GxTileRgba8(t, w, h);
        } else if (c.format == GX_TF_RGB5A3 || c.format == GX_TF_IA8) {
            std::vector<uint16_t> t(m_Codes.begin(), m_Codes.end());
            tiled = GxTile16(t, w, h);
        } else {
            std::vector<uint8_t> t(m_Codes.begin(), m_Codes.end());
            tiled = GxTile8(t, w, h);
        }
        m_Map.resize(GXGetTexBufferSize(c.width, c.height, c.format, GX_FALSE, 0));
        std::copy_n(tiled.begin(), std::min(tiled.size(), m_Map.size()), m_Map.begin());
    }

    void LoadMaps(std::mt19937& r) {
        const FlatCase& c = GetParam();
        m_Value = c.format == GX_TF_RGBA8 ? 0xC8255A96u : Indexed() ? 7u : c.format == GX_TF_I8 ? 0x6Bu : 0xB5A3u;
        m_Codes.assign(size_t(c.width) * c.height, m_Value);
        WriteMap();
        GXTexObj obj;
        if (Indexed()) {
            m_Palette.resize(256 * 2);
            for (auto& b : m_Palette) b = uint8_t(r());
            if (c.sameColour) m_Palette[2 * 9] = m_Palette[2 * 7], m_Palette[2 * 9 + 1] = m_Palette[2 * 7 + 1];
            GXTlutObj tlut;
            GXInitTlutObj(&tlut, m_Palette.data(), GX_TL_RGB5A3, 256);
            GXLoadTlut(&tlut, GX_TLUT0);
            GXInitTexObjCI(&obj, m_Map.data(), c.width, c.height, c.format, c.wrapS, c.wrapT, GX_FALSE, GX_TLUT0);
        } else {
            GXInitTexObj(&obj, m_Map.data(), c.width, c.height, c.format, c.wrapS, c.wrapT, GX_FALSE);
        }
        GXInitTexObjLOD(&obj, c.filter, c.filter, 0, 0, c.lodBias, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&obj, GX_TEXMAP0);
        if (c.secondMap) LoadRandomMap(m_Second, r, 64, 64, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_LINEAR, GX_TEXMAP1);
    }

    // A code other than the map's value: one bit of it flipped, or for an indexed map index 9.
    uint32_t OddCode(std::mt19937& r) const {
        if (Indexed()) return 9;
        const GXTexFmt f = GetParam().format;
        const int bits = f == GX_TF_RGBA8 ? 32 : f == GX_TF_I8 ? 8 : 16;
        return m_Value ^ (1u << (r() % bits));
    }

    static int Wrap(int x, int size, GXTexWrapMode mode) {
        if (mode == GX_CLAMP) return std::clamp(x, 0, size - 1);
        int m = x % (2 * size);
        if (m < 0) m += 2 * size;
        if (mode == GX_REPEAT) return m % size;
        return m < size ? m : 2 * size - 1 - m;
    }

    // An unwrapped texel index near the texels samples between coordinates a and b (in texels) read, the
    // chain's taps' offsets (-4 to +4 texels) added where `taps`: at `edge` one of the two texels on either
    // side of the first or the last, or either of those (read with a small weight, or not at all at a pixel
    // centre's distance); else one between them.
    static int Around(std::mt19937& r, float a, float b, bool linear, bool taps, bool edge) {
        const float lo = std::min(a, b) - (linear ? 0.5f : 0.0f), hi = std::max(a, b) - (linear ? 0.5f : 0.0f);
        const int first = int(std::floor(lo)) - (taps ? 4 : 0);
        const int last = int(std::floor(hi)) + (linear ? 1 : 0) + (taps ? 4 : 0);
        if (edge) return (r() & 1 ? first : last) + int(r() % 5) - 2;
        return first + int(r() % unsigned(last - first + 1));
    }

    void SetUpStages() {
        const FlatCase& c = GetParam();
        if (c.chain) {
            for (int k = 0; k < 4; ++k)
                GXSetTevKColor(GXTevKColorID(k), GXColor{uint8_t(40 - 8 * k), uint8_t(36 - 8 * k), uint8_t(30 - 6 * k),
                                                         uint8_t(28 - 6 * k)});
            float offsets[8];
            for (int s = 0; s < 8; ++s) offsets[s] = (0.25f + float(s - 4)) / float(c.width);
            GxSetBlurStages(offsets, false, 0);
            if (c.secondMap) {
                // Stage 1 reads map 1 through coordinate 1 instead of map 0.
                GXSetTevOrder(GXTevStageID(1), GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR0A0);
            }
            return;
        }
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        GXSetNumTexGens(1);
        if (c.texMatrix) {
            Mtx m = {{kMtxScale[0], 0, 0, kMtxShift[0]}, {0, kMtxScale[1], 0, kMtxShift[1]}, {0, 0, 1, 0}};
            GXLoadTexMtxImm(m, GX_TEXMTX0, GX_MTX2x4);
            GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0);
        } else {
            GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        }
    }

    // A corner at pixel (x, y): under the perspective projection at distance z, else at depth 0.5.
    static void Corner(const FlatCase& c, float x, float y, float z, uint32_t colour, float u, float v) {
        if (c.perspective) GXPosition3f32((x - 320.0f) / 320.0f * z, -(y - 224.0f) / 224.0f * z, -z);
        else GXPosition3f32(x, y, -0.5f);
        GXColor1u32(colour);
        GXTexCoord2f32(u, v);
    }

    std::vector<uint32_t> Render(bool fast, bool simd, uint32_t seed) {
        const FlatCase& c = GetParam();
        GXHostEnableFastPaths(fast ? GX_TRUE : GX_FALSE);
        GXHostEnableSimd(simd ? GX_TRUE : GX_FALSE);
        GXHostSetThreads(c.threads);
        Clear({30, 60, 90, 255}, 0x800000);
        std::mt19937 r(seed);
        LoadMaps(r);
        SetUpStages();
        if (c.alphaBlend) GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
        if (c.perspective) {
            Mtx44 p;
            C_MTXFrustum(p, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 10.0f);
            GXSetProjection(p, GX_PERSPECTIVE);
        }
        GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
        const bool linear = c.filter == GX_LINEAR;
        const float parts[] = {0.0f, 0.5f, 0.25f, 0.9375f, 0.03125f};
        const float scales[] = {0.25f, 0.5f, 1.0f, 2.0f, 1.37f, 0.73f, -0.5f, -1.0f, -2.0f};
        size_t odd = 0;
        for (int q = 0; q < 40; ++q) {
            const float w = float(8 + r() % 57), h = float(8 + r() % 41);
            const float x0 = float(r() % 560) + parts[r() % 5], y0 = float(r() % 390) + parts[r() % 5];
            const float su = scales[r() % 9], sv = scales[r() % 9];
            // Texel coordinates of the left and top edges, at times outside the map. With more than one
            // graphics thread the program waits for the queued primitives before it rewrites the map and
            // invalidates the texture cache after (as a program must on the console, where the graphics
            // processor reads the map when it draws); so that primitives of one state still share a batch,
            // the map changes every fourth quad, and the three after it read texels within a few of the
            // first one's.
            const bool rewrite = c.threads == 1 || q % 4 == 0;
            if (rewrite) {
                m_U = float(int(r() % unsigned(c.width + c.width / 2)) - c.width / 4) + parts[r() % 5];
                m_V = float(int(r() % unsigned(c.height + c.height / 2)) - c.height / 4) + parts[r() % 5];
            }
            const float tu = rewrite ? m_U : m_U + float(int(r() % 7) - 3) + parts[r() % 5];
            const float tv = rewrite ? m_V : m_V + float(int(r() % 7) - 3) + parts[r() % 5];
            float s0 = tu / c.width, s1 = (tu + w * su) / c.width, t0 = tv / c.height, t1 = (tv + h * sv) / c.height;
            // The coordinates the map sees, in texels.
            float a[2] = {s0, s1}, b[2] = {t0, t1};
            if (c.texMatrix) {
                for (float& x : a) x = x * kMtxScale[0] + kMtxShift[0];
                for (float& y : b) y = y * kMtxScale[1] + kMtxShift[1];
            }
            // The map rewritten: the last odd texel back to the value, a new one near this quad's texels.
            if (rewrite && c.threads > 1) GXDrawDone();
            if (rewrite) m_Codes[odd] = m_Value;
            if (rewrite && r() % 5 != 0) {
                // One axis at an edge, the other anywhere between (now and then both at an edge).
                const unsigned edges = 1 + r() % 3;
                const int x = Wrap(Around(r, a[0] * c.width, a[1] * c.width, linear, c.chain, edges & 1), c.width, c.wrapS);
                const int y = Wrap(Around(r, b[0] * c.height, b[1] * c.height, linear, false, edges & 2), c.height, c.wrapT);
                odd = size_t(y) * c.width + x;
                m_Codes[odd] = OddCode(r);
            }
            if (rewrite) WriteMap();
            if (rewrite && c.threads > 1) GXInvalidateTexAll();
            const uint32_t colour = r() % 3 == 0 ? 0xFFFFFFFFu : uint32_t(r()) | 0x40;
            const float z[4] = {2.0f, 2.0f + float(r() % 3), 3.0f, 2.5f};
            GXBegin(GX_QUADS, GX_VTXFMT0, 4);
            Corner(c, x0, y0, z[0], colour, s0, t0);
            Corner(c, x0 + w, y0, z[1], colour, s1, t0);
            Corner(c, x0 + w, y0 + h, z[2], colour, s1, t1);
            Corner(c, x0, y0 + h, z[3], colour, s0, t1);
            GXEnd();
        }
        std::vector<uint32_t> out;
        for (int y = 0; y < 448; ++y)
            for (int x = 0; x < 640; ++x) out.push_back(Peek(x, y));
        GXHostEnableFastPaths(GX_TRUE);
        GXHostEnableSimd(GX_TRUE);
        GXHostSetThreads(1);
        return out;
    }

    std::vector<uint32_t> m_Codes;
    uint32_t m_Value = 0;
    float m_U = 0, m_V = 0;  // the texel coordinates of the last quad that rewrote the map
    std::vector<uint8_t> m_Map, m_Palette, m_Second;
};

TEST_P(GxFlatFootprint, MatchesTheGeneralPipeline) {
    ExpectFastPathsMatchGeneral(3, 640, 1, [this](bool fast, bool simd, uint32_t seed) { return Render(fast, simd, seed); });
}

std::vector<FlatCase> FlatCases() {
    std::vector<FlatCase> cases;
    auto add = [&](std::string name, auto&& edit) {
        FlatCase c;
        c.name = std::move(name);
        edit(c);
        cases.push_back(c);
    };
    add("FilteredClamped", [](FlatCase&) {});
    add("FilteredRepeated", [](FlatCase& c) { c.wrapS = c.wrapT = GX_REPEAT; });
    add("FilteredMirrored", [](FlatCase& c) { c.wrapS = c.wrapT = GX_MIRROR; });
    add("FilteredMixedWrapsOddSize", [](FlatCase& c) { c.width = 500, c.height = 250, c.wrapS = GX_MIRROR, c.wrapT = GX_REPEAT; });
    // Point-sampled RGBA8 maps are drawn as they are (row spans reading the texels in place); the point cases
    // take formats the general converter reads.
    add("PointClamped", [](FlatCase& c) { c.filter = GX_NEAR, c.format = GX_TF_I8; });
    add("PointRepeated", [](FlatCase& c) { c.filter = GX_NEAR, c.format = GX_TF_RGB5A3, c.wrapS = c.wrapT = GX_REPEAT; });
    add("PointMirrored", [](FlatCase& c) { c.filter = GX_NEAR, c.format = GX_TF_IA8, c.wrapS = c.wrapT = GX_MIRROR; });
    add("FilteredBiased", [](FlatCase& c) { c.lodBias = 1.5f, c.wrapS = GX_REPEAT; });
    add("TextureMatrix", [](FlatCase& c) { c.texMatrix = true, c.wrapT = GX_MIRROR; });
    add("Perspective", [](FlatCase& c) { c.perspective = true; });
    add("AlphaBlended", [](FlatCase& c) { c.alphaBlend = true, c.wrapS = GX_REPEAT; });
    add("IndexedOtherColour", [](FlatCase& c) { c.format = GX_TF_C8; });
    add("IndexedSameColour", [](FlatCase& c) { c.format = GX_TF_C8, c.sameColour = true, c.alphaBlend = true; });
    add("Rgb5a3", [](FlatCase& c) { c.format = GX_TF_RGB5A3, c.alphaBlend = true; });
    add("Ia8", [](FlatCase& c) { c.format = GX_TF_IA8, c.wrapS = GX_REPEAT; });
    add("I8", [](FlatCase& c) { c.format = GX_TF_I8, c.wrapT = GX_MIRROR; });
    add("BlurChain", [](FlatCase& c) { c.chain = true; });
    add("BlurChainRepeatedPoint", [](FlatCase& c) { c.chain = true, c.wrapS = GX_REPEAT, c.filter = GX_NEAR; });
    add("BlurChainSecondMapVaries", [](FlatCase& c) { c.chain = true, c.secondMap = true; });
    add("FilteredFourThreads", [](FlatCase& c) { c.threads = 4, c.wrapS = GX_REPEAT; });
    add("BlurChainFourThreads", [](FlatCase& c) { c.chain = true, c.threads = 4; });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Footprints, GxFlatFootprint, ::testing::ValuesIn(FlatCases()),
                         [](const ::testing::TestParamInfo<FlatCase>& i) { return i.param.name; });

}  // namespace
