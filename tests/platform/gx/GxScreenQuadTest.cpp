// Screen-aligned quads that show a map one texel per pixel with point sampling (the saved frame put back, a
// loading picture) and full-screen quads of one colour (a fade) give exactly what the general pipeline gives:
// quads on whole and part pixels, texel offsets at texel centres and near texel edges, rows running down and
// up, steps that are almost but not exactly one texel a pixel, maps read in place and decoded for the
// primitive, opaque and translucent texels, white and tinted colours, every blend the fast paths take, depth
// and alpha compares, fog, and the scissor.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/platform/gx/GxScene.h"

namespace {

struct QuadCase {
    std::string name;
    GXTexFmt format = GX_TF_RGBA8;
    uint16_t width = 256, height = 128;  // RGBA8 of 256 x 128 is read in place, 32 x 32 is decoded
    bool textured = true;
    GXBlendFactor src = GX_BL_ONE, dst = GX_BL_ZERO;
    bool depth = false, alphaTest = false, fog = false, scissor = false;
    bool mostlyOpaque = false;  // RGBA8 texels of alpha 255 but for every sixteenth column of tiles
};
void PrintTo(const QuadCase& c, std::ostream* os) { *os << c.name; }

class GxScreenQuad : public GxScene, public ::testing::WithParamInterface<QuadCase> {
public:
    void LoadMap(const QuadCase& c) {
        std::mt19937 r(5);
        LoadRandomMap(m_Map, r, c.width, c.height, c.format, GX_CLAMP, GX_REPEAT, GX_NEAR);
        if (c.mostlyOpaque) {
            // A tile of 4 x 4 texels is 64 bytes, its alphas the even bytes of the first 32.
            for (size_t tile = 0; tile < m_Map.size() / 64; ++tile)
                if (tile % 16 != 5)
                    for (size_t k = 0; k < 32; k += 2) m_Map[tile * 64 + k] = 255;
        }
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    }

    // Random quads drawn with the given path; colour and depth of the 192 x 160 corner they fall in.
    std::vector<uint32_t> Render(bool fast, bool simd, uint32_t seed) {
        const QuadCase& c = GetParam();
        GXHostEnableFastPaths(fast ? GX_TRUE : GX_FALSE);
        GXHostEnableSimd(simd ? GX_TRUE : GX_FALSE);
        Clear({30, 60, 90, 255}, 0x800000);
        if (c.textured) LoadMap(c);
        GXSetBlendMode(c.src == GX_BL_ONE && c.dst == GX_BL_ZERO ? GX_BM_NONE : GX_BM_BLEND, c.src, c.dst, GX_LO_COPY);
        if (c.alphaTest) GXSetAlphaCompare(GX_GEQUAL, 100, GX_AOP_AND, GX_LEQUAL, 255);
        if (c.fog) GXSetFog(GX_FOG_ORTHO_LIN, 0.0f, 1.0f, 0.0f, 1.0f, GXColor{250, 20, 140, 255});
        if (c.scissor) GXSetScissor(9, 14, 150, 120);
        std::mt19937 r(seed);
        const float parts[] = {0.0f, 0.5f, 0.25f, 0.9375f, 0.03125f};
        const float steps[] = {1.0f, 1.0f, 1.0f, 1.0f, 1.00002f, 0.99998f, 2.0f, 0.5f};
        for (int q = 0; q < 24; ++q) {
            GXSetZMode(c.depth ? GX_TRUE : GX_FALSE, GXCompare(r() % 8), (r() & 1) ? GX_TRUE : GX_FALSE);
            const float x0 = float(r() % 150) + parts[r() % 5], y0 = float(r() % 120) + parts[r() % 5];
            const int wi = 1 + int(r() % std::min(64u, unsigned(c.width))), hi = 1 + int(r() % std::min(48u, unsigned(c.height)));
            const float w = float(wi), h = float(hi);
            // Texel offsets at texel centres, edges and between; rows down or up, now and then a step of not
            // quite one texel a pixel.
            const float step = steps[r() % 8];
            const float tu = float(r() % (c.width - wi + 1)) + parts[r() % 5] - 0.5f * float(r() % 2);
            const float tv = float(r() % (c.height - hi + 1)) + parts[r() % 5] - 0.5f * float(r() % 2);
            const bool up = r() % 4 == 0;
            const float u0 = tu / c.width, u1 = (tu + w * step) / c.width;
            const float v0 = (up ? tv + h : tv) / c.height, v1 = (up ? tv : tv + h) / c.height;
            const uint32_t colour = r() % 3 == 0 ? 0xFFFFFFFFu : uint32_t(r());
            const float depth = float(r() % 1000) / 1000.0f;
            GXBegin(GX_QUADS, GX_VTXFMT0, 4);
            Vertex(x0, y0, depth, colour, u0, v0);
            Vertex(x0 + w, y0, depth, colour, u1, v0);
            Vertex(x0 + w, y0 + h, depth, colour, u1, v1);
            Vertex(x0, y0 + h, depth, colour, u0, v1);
            GXEnd();
        }
        std::vector<uint32_t> out;
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 192; ++x) out.push_back(Peek(x, y)), out.push_back(PeekZ(x, y));
        GXHostEnableFastPaths(GX_TRUE);
        GXHostEnableSimd(GX_TRUE);
        return out;
    }
    std::vector<uint8_t> m_Map;
};

TEST_P(GxScreenQuad, MatchesTheGeneralPipeline) {
    ExpectFastPathsMatchGeneral(3, 192, 2, [this](bool fast, bool simd, uint32_t seed) { return Render(fast, simd, seed); });
}

std::vector<QuadCase> Cases() {
    std::vector<QuadCase> cases;
    auto add = [&](std::string name, auto&& edit) {
        QuadCase c;
        c.name = std::move(name);
        edit(c);
        cases.push_back(c);
    };
    add("InPlace", [](QuadCase&) {});
    add("InPlaceDepth", [](QuadCase& c) { c.depth = true; });
    add("InPlaceAlphaBlended", [](QuadCase& c) { c.src = GX_BL_SRCALPHA, c.dst = GX_BL_INVSRCALPHA; });
    add("InPlaceMostlyOpaqueAlphaBlendedDepth", [](QuadCase& c) {
        c.src = GX_BL_SRCALPHA, c.dst = GX_BL_INVSRCALPHA, c.depth = true, c.mostlyOpaque = true;
    });
    add("InPlaceAddedDepthAlphaTested", [](QuadCase& c) { c.src = c.dst = GX_BL_ONE, c.depth = c.alphaTest = true; });
    add("DecodedFogged", [](QuadCase& c) { c.width = 32, c.height = 32, c.fog = true; });
    add("DecodedOtherFormatScissored", [](QuadCase& c) {
        c.format = GX_TF_RGB5A3, c.width = c.height = 32, c.src = GX_BL_INVSRCALPHA, c.dst = GX_BL_SRCALPHA, c.scissor = true;
    });
    add("ColourAlphaBlended", [](QuadCase& c) { c.textured = false, c.src = GX_BL_SRCALPHA, c.dst = GX_BL_INVSRCALPHA; });
    add("ColourDepth", [](QuadCase& c) { c.textured = false, c.depth = true; });
    add("ColourAlphaBlendedDepth", [](QuadCase& c) {
        c.textured = false, c.src = GX_BL_SRCALPHA, c.dst = GX_BL_INVSRCALPHA, c.depth = true;
    });
    add("ColourDepthAlphaTestedFogged", [](QuadCase& c) { c.textured = false, c.depth = c.alphaTest = c.fog = true; });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Quads, GxScreenQuad, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<QuadCase>& i) { return i.param.name; });

}  // namespace
