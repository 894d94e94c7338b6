// Fades: timing, continuation from the screen, the delay that swallows the first pad's presses, the
// clear-colour fade, and the start-up fade from black as the shown pictures carry it.
#include <vector>

#include "engine/Fade.h"
#include "engine/Pad.h"
#include "platform/vi/vi.h"
#include "tests/engine/draw/DrawFixture.h"

namespace {

class FadeTest : public DrawEngineTest {
protected:
    static uint32_t Fade() { return DrawContext.viewport->fadeColor; }
};

TEST_F(FadeTest, AnInstantFadeOutShowsTheColourOpaqueAtOnce) {
    DrawFade(FADE_OUT, 0.0f, 0xFF000000, 0);
    EventWait(1);
    EXPECT_EQ(Fade(), 0xFF0000FFu);
    EXPECT_EQ(DrawFading(), 0);
}

TEST_F(FadeTest, AFadeInContinuesFromTheScreenAndTakesItsTime) {
    DrawFade(FADE_OUT, 0.0f, 0x000000FF, 0);
    EventWait(1);
    DrawFade(FADE_IN, 1.0f, 0x000000FF, 0);
    EXPECT_EQ(FadeStartAlpha, 255u);
    EventWait(30);
    // Frames last at least 1/60 s, so half the fade or more has gone.
    EXPECT_EQ(Fade() & 0xFF, uint32_t(255.0f * (1.0f - FadeTimer)));
    EXPECT_LE(Fade() & 0xFF, 127u);
    EXPECT_GE(FadeTimer, 0.5f);
    while (DrawFading()) EventWait(1);
    EXPECT_EQ(Fade(), 0u);
    EXPECT_EQ(FadeTimer, 1.0f);
}

TEST_F(FadeTest, TheColoursOwnAlphaStartsTheFadeWhenAsked) {
    DrawFade(FADE_OUT, 1.0f, 0x20406080, 1);
    EXPECT_EQ(FadeStartAlpha, 0x80u);
    EXPECT_EQ(FadeColor, 0x20406000u);
    DrawWaitFade();
    EXPECT_EQ(Fade(), 0x204060FFu);
}

TEST_F(FadeTest, DuringADelayTheFirstPadsPressesAreSwallowed) {
    DrawFade(FADE_OUT, 1.0f, 0x000000FF, 0);
    DrawFadeSetDelayTime(0.5f);
    int seen = 0;
    AddTask(4000, [&] {
        if (FadeDelayTime > 0.0f) {
            EXPECT_EQ(Pad[0].bdown, 0u);
            EXPECT_EQ(Pad[0].bnew, 0u);
            ++seen;
        }
    });
    AddTask(4200, [&] {  // presses arrive before the fade task each frame
        Pad[0].bdown = 0x10;
        Pad[0].bnew = 0x10;
    });
    EventWait(20);
    EXPECT_GE(seen, 20);
    EXPECT_EQ(Fade() & 0xFF, 0u);  // nothing moved yet
    EventWait(20);
    EXPECT_GT(Fade() & 0xFF, 0u);
}

TEST_F(FadeTest, WaitingWithoutAFadeReturnsAtOnce) {
    const uint32_t before = PassCount;
    DrawWaitFade();
    EXPECT_EQ(PassCount, before);
}

TEST_F(FadeTest, TheClearColourFadesToItsTarget) {
    DrawSetClearColor(0x000000FF);
    DrawFadeClearColor(0xFF8000FF, 0.5f);
    EventWait(15);
    const uint32_t mid = DrawContext.viewport->clearColor;
    EXPECT_GT(mid >> 24, 0u);
    EXPECT_LT(mid >> 24, 255u);
    EventWait(20);
    EXPECT_EQ(DrawContext.viewport->clearColor, 0xFF8000FFu);
    EXPECT_EQ(ClearColorFadeThreadPtr, nullptr);
}

TEST_F(FadeTest, AScreenPictureCannotStartTwice) {
    EXPECT_EQ(DrawScreenTextureStart("MENUBKG", SCREEN_FLAT, 5200), 0);
    EXPECT_EQ(DrawScreenTextureStart("MENUBKG", SCREEN_FLAT, 5200), 2);
    EventWait(2);
    DrawScreenEnd();
    EXPECT_EQ(DrawScreenParms.thread, nullptr);
}

// A white screen drawn in two dimensions every frame.
void DrawWhiteScreen() {
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetCombineMode(DC_COMBINE_OVERWRITE);
    DrawSetFlatColor(0xFFFFFFFF);
    DrawSetTexture(nullptr, 0);
    const s_Irect16 r = {0, 0, 640, 448};
    DrawFilledIrect(&r);
}

void RecordLuma(uint32_t, const void* xfb, uint32_t, uint32_t, BOOL black, void* user) {
    auto* shown = static_cast<std::vector<int>*>(user);
    // The centre pixel's luma (YUYV: Y0 at the start of each pixel pair).
    const uint8_t* p = static_cast<const uint8_t*>(xfb);
    shown->push_back(black || !p ? -1 : p[(224 * 640 + 320) * 2]);
}

TEST_F(FadeTest, TheStartUpFadeFromBlackShowsInThePictures) {
    // The boot's fade: a white screen appears from black over one second.
    AddTask(5000, [] {
        DrawWhiteScreen();
        DrawSetProjection(DC_PROJ_3D);  // 2D drawing puts the projection back
    });
    DrawFade(FADE_OUT, 0.0f, 0x000000FF, 0);
    EventWait(1);
    DrawFade(FADE_IN, 1.0f, 0x000000FF, 0);
    std::vector<int> shown;
    VIHostSetDisplay(RecordLuma, &shown);
    EventWait(80);
    VIHostSetDisplay(nullptr, nullptr);
    std::vector<int> lit;
    for (int l : shown)
        if (l >= 0) lit.push_back(l);
    ASSERT_GE(lit.size(), 60u);
    EXPECT_LT(lit.front(), 40);
    EXPECT_GT(lit.back(), 230);
    for (size_t i = 1; i < lit.size(); ++i) EXPECT_GE(lit[i], lit[i - 1]) << i;  // it only brightens
}

}  // namespace

namespace {

// The overlay shows even when the frame's drawing left an orthographic projection with culling on.
TEST_F(FadeTest, TheFadeOverlayShowsOverOrthographicDrawingThatLeftCullingOn) {
    AddTask(5000, [] {
        DrawWhiteScreen();
        DrawSetCullMode(DC_CULL_BACK);
        DrawSetCullMode(DC_CULL_FRONT);
    });
    DrawFade(FADE_OUT, 0.0f, 0x000000FF, 0);
    std::vector<int> shown;
    VIHostSetDisplay(RecordLuma, &shown);
    EventWait(20);
    VIHostSetDisplay(nullptr, nullptr);
    std::vector<int> lit;
    for (int l : shown)
        if (l >= 0) lit.push_back(l);
    ASSERT_FALSE(lit.empty());
    for (int l : lit) EXPECT_LT(l, 40);  // the opaque black overlay covers the white screen
}

}  // namespace
