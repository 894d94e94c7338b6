// Render to texture through the draw layer: what is drawn between start and end lands in the texture,
// and the frame and the draw state come back as they were.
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
