// Render to texture through the draw layer: what is drawn between start and end lands in the texture,
// and the frame and the draw state come back as they were; textures as primitives, and the frame capture.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Draw.h"
#include "engine/Texture.h"
#include "tests/engine/draw/DrawFixture.h"

namespace {

using RenderToTextureTest = DrawEngineTest;

TEST_F(RenderToTextureTest, DrawingBetweenStartAndEndLandsInTheTexture) {
    s_texture* texture = TextureAlloc(64, 64, 32);
    ASSERT_NE(texture, nullptr);
    const s_texture_map& map = texture->file.maps[0];
    ASSERT_TRUE(std::all_of(map.image, map.image + map.imageSize, [](uint8_t b) { return b == 0; }));
    s_viewport* before = DrawContext.viewport;
    const uint32_t zMode = DrawContext.zBufferMode;

    ASSERT_EQ(DrawStartRenderToTexture(texture, nullptr), 1);
    EXPECT_NE(DrawContext.viewport, before);  // a viewport over the texture
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetTexture(nullptr, 0);
    DrawSetFlatColor(0xFFFFFFFF);
    const s_Irect16 rect = {0, 0, 64, 64};
    DrawFilledIrect(&rect);
    DrawEndRenderToTexture(0, 0, -1.0f);

    EXPECT_EQ(DrawContext.viewport, before);
    EXPECT_EQ(DrawContext.zBufferMode, zMode);
    EXPECT_TRUE(std::any_of(map.image, map.image + map.imageSize, [](uint8_t b) { return b != 0; }));
    TextureFree(texture);
}

}  // namespace

namespace {

using TexturePrimitiveTest = DrawEngineTest;

bool IsColour(uint16_t x, uint16_t y, uint32_t rgb) {
    uint32_t argb = 0;
    GXPeekARGB(x, y, &argb);
    return (argb & 0xFFFFFF) == rgb;
}

// A texture cleared to one colour through a render to it, then drawn scaled and turned by 90 degrees.
TEST_F(TexturePrimitiveTest, AClearedTextureDrawsScaledAndTurnedAroundItsCentre) {
    s_texture* texture = TextureAlloc(16, 8, 32);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(DrawClearTexture(nullptr, 0xFF0000FF), 0);
    ASSERT_EQ(DrawStartRenderToTexture(texture, nullptr), 1);
    const uint32_t combine = DrawContext.combineMode;
    EXPECT_EQ(DrawClearTexture(texture, 0x00FF00FF), 1);
    EXPECT_EQ(DrawContext.combineMode, combine);
    EXPECT_EQ(DrawContext.texture, nullptr);
    DrawEndRenderToTexture(0, 0, -1.0f);

    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetCombineMode(DC_COMBINE_OVERWRITE);
    DrawSetFlatColor(0xFFFFFFFF);
    DrawSetConstantZ(0.0f);
    DrawSetTexture(texture, 0);
    DrawTexture(100.0f, 100.0f, 2.0f, 2.0f, 90.0f);  // 32 x 16, turned: 16 wide and 32 tall
    EXPECT_TRUE(IsColour(100, 100, 0x00FF00));
    EXPECT_TRUE(IsColour(93, 85, 0x00FF00));
    EXPECT_TRUE(IsColour(106, 114, 0x00FF00));
    EXPECT_TRUE(IsColour(90, 100, 0x000000));   // beyond the turned width
    EXPECT_TRUE(IsColour(100, 118, 0x000000));  // beyond the turned height
    TextureFree(texture);
}

TEST_F(TexturePrimitiveTest, WithoutABoundTextureNothingIsDrawn) {
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetTexture(nullptr, 0);
    DrawTexture(100.0f, 100.0f, 1.0f, 1.0f, 0.0f);
    EXPECT_EQ(DrawVertexCount, 0u);
    EXPECT_TRUE(IsColour(100, 100, 0x000000));
}

// With the capture flag the frame end reads the frame into the frame-buffer texture first.
TEST_F(TexturePrimitiveTest, TheCaptureFlagCopiesEachFrameIntoTheFrameBufferTexture) {
    s_texture* fb = TextureGetFBTexture();
    ASSERT_NE(fb, nullptr);
    const s_texture_map& map = fb->file.maps[0];
    AddTask(4000, [] {
        DrawSetProjection(DC_PROJ_ORTHO);
        DrawSetTexture(nullptr, 0);
        DrawSetFlatColor(0xFFFFFFFF);
        const s_Irect16 rect = {0, 0, 64, 64};
        DrawFilledIrect(&rect);
    });
    EventWait(1);
    EXPECT_TRUE(std::all_of(map.image, map.image + map.imageSize, [](uint8_t b) { return b == 0; }));
    CaptureFrameBuffer = 1;
    EventWait(1);
    EXPECT_TRUE(std::any_of(map.image, map.image + map.imageSize, [](uint8_t b) { return b != 0; }));
    CaptureFrameBuffer = 0;
}

}  // namespace
