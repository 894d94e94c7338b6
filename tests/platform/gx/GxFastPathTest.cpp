// The specialised pixel loops give exactly what the general pipeline gives, on random scenes.
#include <random>

#include "tests/platform/gx/GxScene.h"
#include "tests/support/GxTextureWriter.h"

namespace {

struct FastCase {
    const char* name;
    bool textured, blended, perspective, depthAfterTexture, alphaTest;
};
void PrintTo(const FastCase& c, std::ostream* os) { *os << c.name; }

class GxFastPath : public GxScene, public ::testing::WithParamInterface<FastCase> {
public:
    // Draws the same random triangles with the given path and returns colour and depth of a 96 x 96 window.
    std::vector<uint32_t> Render(bool fast, uint32_t seed) {
        const FastCase& c = GetParam();
        GXHostEnableFastPaths(fast ? GX_TRUE : GX_FALSE);
        Clear({30, 60, 90, 255}, 0xFFFFFF);
        if (c.perspective) {
            Mtx44 p;
            C_MTXFrustum(p, 1, -1, -1, 1, 1, 10);
            GXSetProjection(p, GX_PERSPECTIVE);
            GXSetViewport(0, 0, 96, 96, 0, 1);
        }
        if (c.textured) {
            std::mt19937 tr(7);
            std::vector<GxRgba> texels(16 * 16);
            for (auto& t : texels) t = {uint8_t(tr()), uint8_t(tr()), uint8_t(tr()), uint8_t(tr())};
            m_Texture = GxTileRgba8(texels, 16, 16);
            GXTexObj obj;
            GXInitTexObj(&obj, m_Texture.data(), 16, 16, GX_TF_RGBA8, GX_REPEAT, GX_MIRROR, GX_FALSE);
            GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
            GXLoadTexObj(&obj, GX_TEXMAP0);
            GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
            GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        }
        if (c.blended) GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
        GXSetZCompLoc(c.depthAfterTexture ? GX_FALSE : GX_TRUE);
        if (c.alphaTest) GXSetAlphaCompare(GX_GEQUAL, 100, GX_AOP_AND, GX_LEQUAL, 255);
        std::mt19937 r(seed);
        std::uniform_real_distribution<float> pos(c.perspective ? -1.5f : -10.0f, c.perspective ? 1.5f : 106.0f);
        std::uniform_real_distribution<float> depth(c.perspective ? 1.2f : 0.0f, c.perspective ? 9.0f : 1.0f);
        std::uniform_real_distribution<float> uv(-2.0f, 3.0f);
        for (int t = 0; t < 40; ++t) {
            GXSetZMode(GX_TRUE, GXCompare(r() % 8), (r() & 1) ? GX_TRUE : GX_FALSE);
            GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
            for (int v = 0; v < 3; ++v) {
                const float d = depth(r);
                GXPosition3f32(pos(r) * (c.perspective ? d : 1.0f), pos(r) * (c.perspective ? d : 1.0f), -d);
                GXColor1u32(uint32_t(r()));
                GXTexCoord2f32(uv(r), uv(r));
            }
            GXEnd();
        }
        std::vector<uint32_t> out;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) out.push_back(Peek(x, y)), out.push_back(PeekZ(x, y));
        return out;
    }
    std::vector<uint8_t> m_Texture;
};

TEST_P(GxFastPath, MatchesTheGeneralPipeline) {
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        const std::vector<uint32_t> fast = Render(true, seed);
        const std::vector<uint32_t> general = Render(false, seed);
        ASSERT_EQ(fast.size(), general.size());
        for (size_t i = 0; i < fast.size(); ++i)
            ASSERT_EQ(fast[i], general[i]) << "seed " << seed << ", pixel " << (i / 2) % 96 << ", " << (i / 2) / 96
                                           << (i % 2 ? " depth" : " colour");
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, GxFastPath,
                         ::testing::Values(FastCase{"Flat", false, false, false, false, false},
                                           FastCase{"FlatBlended", false, true, false, true, true},
                                           FastCase{"Textured", true, false, false, false, false},
                                           FastCase{"TexturedBlendedAlphaTested", true, true, false, true, true},
                                           FastCase{"PerspectiveTextured", true, false, true, false, true},
                                           FastCase{"PerspectiveBlended", true, true, true, true, false}),
                         [](const ::testing::TestParamInfo<FastCase>& i) { return std::string(i.param.name); });

}  // namespace
