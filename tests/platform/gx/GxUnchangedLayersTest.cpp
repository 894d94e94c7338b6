// Flat layers of one colour that give every pixel back as it was (an add of black, a blend of a colour of
// alpha 0, factors that weigh the source 0) are left out; what is drawn must be what the general pipeline
// draws, and layers that do change something (a depth write, a colour of 1, alpha bytes other than 255 left by
// the pixel format with alpha) must still be drawn.
#include <random>
#include <string>
#include <vector>

#include "tests/platform/gx/GxScene.h"

namespace {

struct LayerCase {
    std::string name;
    GXBlendFactor src = GX_BL_ONE, dst = GX_BL_ONE;
    uint32_t rgba = 0x00000080;
    bool depthTest = false, depthWrite = false;
    bool alphaFormat = false;  // the scene drawn with the pixel format with alpha, the layer without
};
void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

class GxUnchangedLayers : public GxScene, public ::testing::WithParamInterface<LayerCase> {
public:
    std::vector<uint32_t> Render(bool fast, bool simd, uint32_t seed) {
        const LayerCase& c = GetParam();
        GXHostEnableFastPaths(fast ? GX_TRUE : GX_FALSE);
        GXHostEnableSimd(simd ? GX_TRUE : GX_FALSE);
        GXSetPixelFmt(c.alphaFormat ? GX_PF_RGBA6_Z24 : GX_PF_RGB8_Z24, GX_ZC_LINEAR);
        Clear({30, 60, 90, 40}, 0xFFFFFF);
        std::mt19937 r(seed);
        std::uniform_real_distribution<float> x(-20.0f, 200.0f), d(0.1f, 0.9f);
        for (int i = 0; i < 12; ++i) Quad(x(r), x(r), x(r), x(r), d(r), uint32_t(r()));
        GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
        GXSetZMode(c.depthTest ? GX_TRUE : GX_FALSE, GX_LEQUAL, c.depthWrite ? GX_TRUE : GX_FALSE);
        GXSetBlendMode(GX_BM_BLEND, c.src, c.dst, GX_LO_COPY);
        Quad(0, 0, 640, 448, 0.5f, c.rgba);
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
        // The alpha bytes read back under the format with alpha.
        if (c.alphaFormat) GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        std::vector<uint32_t> out;
        for (int y = 0; y < 192; ++y)
            for (int px = 0; px < 192; ++px) out.push_back(Peek(px, y)), out.push_back(PeekZ(px, y));
        GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
        return out;
    }
};

TEST_P(GxUnchangedLayers, MatchTheGeneralPipeline) {
    ExpectFastPathsMatchGeneral(3, 192, 2, [this](bool fast, bool simd, uint32_t seed) { return Render(fast, simd, seed); });
}

std::vector<LayerCase> LayerCases() {
    return {
        {"AddOfBlack"},
        {"AddOfBlackUnderDepthCompare", GX_BL_ONE, GX_BL_ONE, 0x000000FF, true},
        {"AddOfBlackWritingDepth", GX_BL_ONE, GX_BL_ONE, 0x000000FF, true, true},
        {"AddOfAlmostBlack", GX_BL_ONE, GX_BL_ONE, 0x00010000},
        {"AddOfBlackOverAlphaBytes", GX_BL_ONE, GX_BL_ONE, 0x000000FF, false, false, true},
        {"AlphaBlendOfAlphaZero", GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, 0xC0A08000},
        {"AlphaBlendOfAlphaOne", GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, 0xC0A08001},
        {"ZeroAndOne", GX_BL_ZERO, GX_BL_ONE, 0xC0A080C0},
        {"InverseAlphaOverAlphaOfOpaque", GX_BL_INVSRCALPHA, GX_BL_SRCALPHA, 0xC0A080FF},
        {"SourceAlphaAddedOfAlphaZero", GX_BL_SRCALPHA, GX_BL_ONE, 0xC0A08000},
    };
}

INSTANTIATE_TEST_SUITE_P(Layers, GxUnchangedLayers, ::testing::ValuesIn(LayerCases()),
                         [](const ::testing::TestParamInfo<LayerCase>& info) { return info.param.name; });

}  // namespace
