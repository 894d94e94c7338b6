// What every front-end screen shares: the layout space on the screen, the 2D draw state that a screen's
// drawing sets and gives back, and the ASCII upper-casing of paths.
#include "game/StateMgrs/ScreenFlows/ScreenFlowCommon.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Draw.h"
#include "engine/Font.h"
#include "tests/game/StateMgrs/FlowFixture.h"

namespace {

// Checks the layout conversions against worked rows, the path upper-casing on one mixed string,
// and the 2D draw state by setting values, opening a scope and reading the globals inside and
// after it. Only the draw state case boots the engine fixture, because it works on the shared
// DrawContext and font state.
TEST(ScreenLayout, TheLayoutSpaceIsHalvedAcrossAndSetInTheBandFromLine60) {
    struct Case {
        float x, y, w, h;
        float sx, sy, sw, sh;
    } cases[] = {
        {0.0f, 0.0f, 1280.0f, 720.0f, 0.0f, 60.0f, 640.0f, 360.0f},
        {640.0f, 620.0f, 0.0f, 24.0f, 320.0f, 370.0f, 0.0f, 12.0f},  // the start prompt
        {1022.0f, 591.0f, 170.0f, 85.0f, 511.0f, 355.5f, 85.0f, 42.5f},  // the attract logo
        {-83.0f, 720.0f, 128.0f, 512.0f, -41.5f, 420.0f, 64.0f, 256.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(LayoutToScreenX(c.x), c.sx) << c.x;
        // Only the y position carries the 60-line offset: 591 gives 591 / 2 + 60 = 355.5, while a
        // height of 85 is just halved to 42.5.
        EXPECT_FLOAT_EQ(LayoutToScreenY(c.y), c.sy) << c.y;
        EXPECT_FLOAT_EQ(LayoutToScreenW(c.w), c.sw) << c.w;
        EXPECT_FLOAT_EQ(LayoutToScreenH(c.h), c.sh) << c.h;
    }
}

TEST(ScreenPaths, UpperCasingTouchesOnlyAsciiLetters) {
    char path[] = "movies\\charsel/Arena_001.bik \xe9";
    // The conversion works in place and returns its argument, so the path must be a writable
    // array.
    EXPECT_EQ(strupr(path), path);
    EXPECT_EQ(std::string(path), "MOVIES\\CHARSEL/ARENA_001.BIK \xe9");
    EXPECT_EQ(strupr(nullptr), nullptr);
}

class ScreenDrawStateTest : public FlowTest {};

TEST_F(ScreenDrawStateTest, ScreensDrawWithoutDepthInAlphaBlendAndGiveTheStateBack) {
    Boot();
    // These values differ from the ones expected inside the scope, so a state left unset or not
    // given back shows up.
    DrawSetZBufferMode(3);
    DrawSetZBufferWrite(1);
    DrawSetCombineMode(0);
    DrawSetCullMode(1);
    DrawSetFlatColor(0x11223344);
    FontSetJustification(FONT_JUSTIFY_RIGHT);
    {
        ScreenDrawState2D state;
        EXPECT_EQ(DrawContext.zBufferMode, 0u);
        EXPECT_EQ(DrawContext.zBufferWriteEnable, 0);
        EXPECT_EQ(DrawContext.combineMode, 1u);
        EXPECT_EQ(DrawContext.cullMode, 2u);
        EXPECT_EQ(DrawContext.projectionMode, 0u);
        EXPECT_EQ(DrawContext.color, 0xFFFFFFFFu);
        // A colour changed inside the scope must not outlive it.
        DrawSetFlatColor(0x55667788);
    }
    EXPECT_EQ(DrawContext.zBufferMode, 3u);
    EXPECT_EQ(DrawContext.zBufferWriteEnable, 1);
    EXPECT_EQ(DrawContext.combineMode, 0u);
    EXPECT_EQ(DrawContext.cullMode, 1u);
    EXPECT_EQ(DrawContext.color, 0x11223344u);
    // The setter returns the previous justification, which is how it is read here.
    EXPECT_EQ(FontSetJustification(FONT_JUSTIFY_LEFT), FONT_JUSTIFY_RIGHT);
}

}  // namespace
