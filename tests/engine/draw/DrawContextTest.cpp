// The draw context after the warm reset, the setters' filtering and locks, and the matrix stacks.
#include <cstring>

#include "engine/NGC/Wii_Draw.h"
#include "engine/Texture.h"
#include "tests/engine/draw/DrawFixture.h"

namespace {

using DrawContextTest = DrawEngineTest;

// The fixture has already run the resets, so these tests read the state it left behind. The centre
// is half the size on each axis, 640 / 2 = 320 and 448 / 2 = 224, and has to move with it if the
// video mode changes.
TEST_F(DrawContextTest, WarmResetSetsTheScreenAndTheDefaultViewport) {
    const s_draw_context& dc = DrawContext;
    EXPECT_EQ(dc.screenSize.x, 640);
    EXPECT_EQ(dc.screenSize.y, 448);
    EXPECT_EQ(dc.screenCenter.x, 320);
    EXPECT_EQ(dc.screenCenter.y, 224);
    EXPECT_EQ(dc.screenTitleSafe.x, 24);
    EXPECT_EQ(dc.screenTitleSafe.y, 20);
    // 640 * 448 pixels at two bytes each: 286720 * 2 = 573440.
    EXPECT_EQ(XfbFrameBufferSize, 573440u);
    EXPECT_EQ(dc.videoMode, kVideoMode640x480);
    EXPECT_EQ(dc.frameBufferCount, 2u);
    EXPECT_FLOAT_EQ(dc.maxDepth, 1.0f);
    ASSERT_NE(dc.viewport, nullptr);
    EXPECT_EQ(dc.viewport->rect.x, 0);
    EXPECT_EQ(dc.viewport->rect.y, 0);
    EXPECT_EQ(dc.viewport->rect.w, 640);
    EXPECT_EQ(dc.viewport->rect.h, 448);
    EXPECT_FLOAT_EQ(dc.viewport->fov, 60.0f);
    EXPECT_FLOAT_EQ(dc.viewport->nearZ, 0.5f);
    EXPECT_FLOAT_EQ(dc.viewport->farZ, 150.0f);
    EXPECT_EQ(dc.viewport->clearColor, 0x000000FFu);
    // Masked, so other viewport flags may be set without failing the test.
    EXPECT_EQ(dc.viewport->flags & VF_AutoClear, VF_AutoClear);
}

TEST_F(DrawContextTest, WarmResetSetsTheRenderStateDefaults) {
    const s_draw_context& dc = DrawContext;
    // Compared with the whole mask, not with zero, because either bit alone would pass a non-zero
    // test.
    EXPECT_EQ(dc.flags & 0x90000000u, 0x90000000u);
    EXPECT_EQ(dc.flags & (DF_LightEnabled | DF_LightOn | DF_TextureOn), 0u);
    EXPECT_EQ(dc.color, 0xFFFFFFFFu);
    EXPECT_EQ(dc.combineMode, uint32_t(DC_COMBINE_ALPHA));
    EXPECT_EQ(dc.cullMode, uint32_t(DC_CULL_BACK));
    EXPECT_EQ(dc.zBufferMode, uint32_t(DC_ZMODE_LESS_EQUAL));
    EXPECT_EQ(dc.zBufferWriteEnable, 1);
    EXPECT_EQ(dc.projectionMode, uint32_t(DC_PROJ_3D));
    EXPECT_EQ(dc.polygonMode, uint32_t(DC_POLY_DRAW_FILL));
    EXPECT_EQ(dc.samplerStateList[0].filterMode, uint32_t(DC_TEXTURE_FILTER_LINEAR));
    EXPECT_EQ(dc.samplerStateList[0].wrapMode[0], uint32_t(DC_TEXTURE_WRAP_TILE));
    // Only the first sampler is checked for usable defaults; the second has an invalid filter
    // until something sets it.
    EXPECT_EQ(dc.samplerStateList[1].filterMode, uint32_t(DC_TEXTURE_FILTER_INVALID));
    EXPECT_EQ(dc.stencilMode, uint32_t(DC_STENCIL_ON));
    EXPECT_EQ(dc.scissorMask, 63u);
    EXPECT_EQ(dc.numClipPlanes, 6);
    EXPECT_EQ(dc.numLights, 0);
    EXPECT_FLOAT_EQ(dc.ambientColorVect.x, 0.2f);
    EXPECT_FLOAT_EQ(dc.ambientColorVect.w, 1.0f);
    EXPECT_EQ(dc.fogColor, 0x000000FFu);
    // The same distance as the default viewport's farZ, so by default fog starts no nearer than
    // the far plane.
    EXPECT_FLOAT_EQ(dc.fogNearZ, 150.0f);
    EXPECT_EQ(dc.texture, nullptr);
    EXPECT_EQ(dc.vertex.color, 0xFFFFFFFFu);
    EXPECT_EQ(BlackFrameCount, 8u);
}

// The setter returns the mode that was in force before the call, so each expected value is the
// result of the step before it. The first call relies on the warm reset's alpha default.
TEST_F(DrawContextTest, LockedCombineModeKeepsTheStoredModeUntilUnlocked) {
    EXPECT_EQ(DrawSetCombineMode(DC_COMBINE_ADD), uint32_t(DC_COMBINE_ALPHA));
    EXPECT_EQ(DrawSetCombineMode(DC_COMBINE_ADD), uint32_t(DC_COMBINE_ADD));
    DrawLockCombineMode();
    EXPECT_EQ(DrawSetCombineMode(DC_COMBINE_OVERWRITE), uint32_t(DC_COMBINE_ADD));
    EXPECT_EQ(DrawContext.combineMode, uint32_t(DC_COMBINE_ADD));
    DrawUnlockCombineMode();
    // Still ADD: the request made under the lock was dropped, not kept back and applied on
    // unlocking.
    EXPECT_EQ(DrawSetCombineMode(DC_COMBINE_OVERWRITE), uint32_t(DC_COMBINE_ADD));
    EXPECT_EQ(DrawContext.combineMode, uint32_t(DC_COMBINE_OVERWRITE));
}

TEST_F(DrawContextTest, StencilOffTurnsAlphaWritesOff) {
    // Starting from zero means the 255 below can only come from the stencil change. 255 is the low
    // byte, where these RGBA colours hold alpha.
    DrawSetRgbaMask(0);
    DrawSetStencilMode(DC_STENCIL_OFF);
    EXPECT_EQ(DrawContext.rgbaMask, 255u);
    EXPECT_EQ(DrawSetStencilMode(DC_STENCIL_ON), uint32_t(DC_STENCIL_OFF));
    EXPECT_EQ(DrawContext.rgbaMask, 0u);
}

TEST_F(DrawContextTest, TextureDisabledUnbindsAnyTexture) {
    TextureWarmReset(4);
    s_texture* texture = TextureAlloc(8, 8, 32);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(DrawSetTexture(texture, 0), nullptr);
    EXPECT_NE(DrawContext.flags & DF_TextureOn, 0u);
    DrawEnableTexture(0);
    // Getting the texture back shows that disabling left it bound. It is this next set call that
    // stores null instead of its argument and clears the flag.
    EXPECT_EQ(DrawSetTexture(texture, 0), texture);
    EXPECT_EQ(DrawContext.texture, nullptr);
    EXPECT_EQ(DrawContext.flags & DF_TextureOn, 0u);
    // Freed only once the context no longer points to it.
    TextureFree(texture);
}

// Unlike the combine mode setter, the return value tells whether a matrix is now in use, not what
// was set before.
TEST_F(DrawContextTest, TextureMatrixReturnsTheNewState) {
    s_Matrix4 m = IDMatrix4;
    m.element[3] = 0.5f;
    EXPECT_EQ(DrawSetTextureMatrix(&m), 1);
    EXPECT_NE(DrawContext.flags & DF_TextureMatrixEnabled, 0u);
    EXPECT_EQ(DrawSetTextureMatrix(nullptr), 0);
    EXPECT_EQ(DrawContext.flags & DF_TextureMatrixEnabled, 0u);
}

TEST_F(DrawContextTest, PushComposesWithTheTopAndPopOfTheLastLeavesAnEmptyStack) {
    // Selects the stack that the calls below work on, the same one whose depth is read at the end.
    DrawMatrixMode = NGC_MODELVIEW;
    DrawResetMatrixStack();
    EXPECT_EQ(DrawGetMatrix(), nullptr);
    s_Matrix4 a = IDMatrix4, b = IDMatrix4;
    a.element[3] = 2.0f;  // translate x by 2
    b.element[0] = 3.0f;  // scale x by 3
    DrawPushMatrix(&a);
    DrawPushMatrix(&b);
    // top = a * b: scale first, then translate.
    ASSERT_NE(DrawGetMatrix(), nullptr);
    EXPECT_FLOAT_EQ(DrawGetMatrix()->element[0], 3.0f);
    // The order shows here: a * b takes x = 1 to 3 * 1 + 2 = 5 and keeps the translation at 2,
    // while b * a would scale it to 6.
    EXPECT_FLOAT_EQ(DrawGetMatrix()->element[3], 2.0f);
    DrawPopMatrix();
    // Compared byte for byte, so the pop has to bring back the earlier matrix exactly, without
    // rounding from undoing a multiplication.
    EXPECT_EQ(0, std::memcmp(DrawGetMatrix(), &a, sizeof a));
    DrawPopMatrix();
    EXPECT_EQ(DrawGetMatrix(), nullptr);
    DrawPopMatrix();  // on an empty stack: nothing
    EXPECT_EQ(DrawMatrixStack[NGC_MODELVIEW].depth, 0u);
}

TEST_F(DrawContextTest, ScreenIsWideFollowsTheAspectModeInOrthographicProjections) {
    s_Matrix4 narrow, wide;
    // Built before the aspect mode changes, since the mode is read when the matrix is created.
    Matrix4CreateOrtho(&narrow, -1.0f, 1.0f, -1.0f, 1.0f, 0.0f, 1.0f);
    DrawSetScreenAspectMode(DC_SCREEN_ASPECT_16x9);
    Matrix4CreateOrtho(&wide, -1.0f, 1.0f, -1.0f, 1.0f, 0.0f, 1.0f);
    // Both matrices have the same bounds, so the ratio leaves only the aspect correction: (4/3) /
    // (16/9) = 0.75, a narrower x scale for the wide screen.
    EXPECT_NEAR(wide.element[0] / narrow.element[0], 1.3333334f / 1.7777778f, 1e-6f);
}

}  // namespace
