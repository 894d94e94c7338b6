// Colour channels with lights: a lit quad facing the viewer.
#include "tests/platform/gx/GxScene.h"

namespace {

class GxLight : public GxScene {
protected:
    void SetUp() override {
        GxScene::SetUp();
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
            GXNormal3f32(0, 0, nz);
        }
        GXEnd();
        return Peek(1, 1);
    }

    static void Channel(GXAttnFn attn) {
        GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, attn);
    }
};

TEST_F(GxLight, DirectionalLightStraightOnAddsItsColourToTheAmbient) {
    GXLightObj light;
    GXInitLightColor(&light, GXColor{153, 153, 153, 255});
    GXInitLightPos(&light, 0, 0, 1000000.0f);  // shining down -z, toward the quad
    GXInitLightDir(&light, 0, 0, -1);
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
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{0, 0, 0, 255});
    Channel(GX_AF_SPOT);
    // Above the quad's centre at distance 2000: half strength (the quad's corners see nearly the same).
    GXInitLightPos(&light, 2, 2, 1999.5f);
    GXLoadLightObjImm(&light, GX_LIGHT0);
    EXPECT_EQ(DrawLit(1.0f) & 0xFF, 100u);
    GXInitLightPos(&light, 2, 2, 999.5f);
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
    GXLoadLightObjImm(&light, GX_LIGHT3);
    Channel(GX_AF_SPOT);  // mask: light 0 only
    EXPECT_EQ(DrawLit(1.0f), 0xFF333333u);
    GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT3, GX_DF_CLAMP, GX_AF_SPOT);
    EXPECT_EQ(DrawLit(1.0f), 0xFFCCCCCCu);
}

}  // namespace
