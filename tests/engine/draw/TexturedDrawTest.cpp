// Textured drawing: a texture drawn as a primitive (scaled and turned), a texture cleared through a render
// to it, paletted textures through their two palette planes, and the frame capture into a texture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/Draw.h"
#include "engine/QorMalloc.h"
#include "engine/Texture.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tools/lib/ChunkWriters.h"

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

// An 8 x 8 texture of palette index 1, whose entry is (R 0x40, G 0x80, B 0xC0, A `alpha`) split over the
// two planes: intensity red and alpha green in the first, intensity blue and alpha alpha in the second.
s_texture* PalettedTexture(uint8_t alpha) {
    TimSpec desc;
    TimMapSpec m;
    m.width = m.height = 8;
    m.depth = 8;
    m.imageFormat = TIM_FORMAT_C8;
    m.image.assign(64, 1);
    m.paletteSize = 256;
    m.paletteFormat = TIM_FORMAT_AI8;
    m.palette.assign(1024, 0);
    m.palette[2] = 0x80, m.palette[3] = 0x40;          // plane 0, entry 1: alpha, intensity
    m.palette[512 + 2] = alpha, m.palette[512 + 3] = 0xC0;  // plane 1, entry 1
    desc.maps.push_back(m);
    const std::vector<uint8_t> bytes = TimBytes(desc);
    void* block = QorMalloc(uint32_t(bytes.size()), "Test", "TexturedDrawTest", __LINE__);
    std::memcpy(block, bytes.data(), bytes.size());
    return TextureLoad("PALTEX", block, uint32_t(bytes.size()));
}

TEST_F(TexturePrimitiveTest, APalettedTextureDrawsTheColourOfItsTwoPlanesTimesTheFlatColour) {
    s_texture* texture = PalettedTexture(0xFF);
    ASSERT_NE(texture, nullptr);
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetCombineMode(DC_COMBINE_OVERWRITE);
    DrawSetConstantZ(0.0f);
    DrawSetFlatColor(0xFFFFFFFF);
    DrawSetTexture(texture, 0);
    const s_Irect16 rect = {100, 100, 8, 8};
    DrawFilledIrect(&rect);
    EXPECT_TRUE(IsColour(104, 104, 0x4080C0));

    // The flat colour tints a paletted texture twice: through the registers and the rasterised colour.
    DrawSetFlatColor(0x80FFFFFF);
    const s_Irect16 second = {120, 100, 8, 8};
    DrawFilledIrect(&second);
    uint32_t argb = 0;
    GXPeekARGB(124, 104, &argb);
    EXPECT_NEAR(int((argb >> 16) & 0xFF), 0x10, 1);
    EXPECT_EQ(argb & 0xFFFF, 0x80C0u);
    DrawSetTexture(nullptr, 0);
}

TEST_F(TexturePrimitiveTest, APalettedTexturesAlphaComesFromItsSecondPlane) {
    s_texture* texture = PalettedTexture(0x00);
    ASSERT_NE(texture, nullptr);
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetCombineMode(DC_COMBINE_ALPHA);
    DrawSetConstantZ(0.0f);
    DrawSetFlatColor(0xFFFFFFFF);
    DrawSetTexture(texture, 0);
    const s_Irect16 rect = {100, 100, 8, 8};
    DrawFilledIrect(&rect);
    EXPECT_TRUE(IsColour(104, 104, 0x000000)) << "a transparent entry leaves the frame as it was";
    DrawSetTexture(nullptr, 0);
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
