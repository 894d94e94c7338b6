// The frame task: when a clear colour shows, which picture is shown first, the frame time, the video mode.
#include <cstring>
#include <map>

#include "engine/Debug.h"
#include "engine/Model.h"
#include "engine/NGC/Wii_Draw.h"
#include "platform/vi/vi.h"
#include "tests/engine/draw/DrawFixture.h"

namespace {

using FrameTest = DrawEngineTest;

TEST_F(FrameTest, AClearColourChangeShowsTwoPicturesLater) {
    const uint32_t setPass = PassCount + 20;
    AddTask(4000, [&] {
        if (PassCount == setPass) DrawSetClearColor(0x336699FF);
    });
    std::map<uint32_t, uint32_t> seen;  // pass -> the frame's pixel before its copy
    AddTask(3201, [&] { seen[PassCount] = Peek(0, 0) & 0xFFFFFF; });
    EventWait(24);
    EXPECT_EQ(seen[setPass - 1], 0x000000u);
    EXPECT_EQ(seen[setPass], 0x000000u);
    EXPECT_EQ(seen[setPass + 1], 0x000000u);
    EXPECT_EQ(seen[setPass + 2], 0x336699u);
    EXPECT_EQ(seen[setPass + 3], 0x336699u);
}

struct Shown {
    uint32_t luma;
    bool black;
};

void RecordShown(uint32_t, const void* xfb, uint32_t, uint32_t, BOOL black, void* user) {
    auto* shown = static_cast<std::vector<Shown>*>(user);
    shown->push_back({xfb ? static_cast<const uint8_t*>(xfb)[0] : 0u, black != FALSE});
}

TEST_F(FrameTest, TheEighthPictureAfterTheWarmResetIsTheFirstShown) {
    // Picture k (k frames after the warm reset) is cleared to grey 20 k; the copy of frame k is in the
    // frame buffer just finished when the task below DrawThread runs.
    std::map<uint32_t, uint32_t> pictureOfLuma;
    const uint32_t first = FrameCount;
    AddTask(5000, [&] {
        const uint32_t k = FrameCount - first + 1;
        DrawSetProjection(DC_PROJ_ORTHO);
        DrawSetCombineMode(DC_COMBINE_OVERWRITE);
        DrawSetFlatColor((20u * k) << 24 | (20u * k) << 16 | (20u * k) << 8 | 0xFF);
        s_Irect16 r = {0, 0, 640, 448};
        DrawFilledIrect(&r);
    });
    AddTask(3199, [&] {
        const uint32_t k = FrameCount - first;
        pictureOfLuma[FrameBuffer[(PassCount - 1) & 1][0]] = k;
    });
    std::vector<Shown> shown;
    VIHostSetDisplay(RecordShown, &shown);
    EventWait(10);
    VIHostSetDisplay(nullptr, nullptr);
    size_t i = 0;
    while (i < shown.size() && shown[i].black) ++i;
    ASSERT_LT(i, shown.size());
    ASSERT_EQ(pictureOfLuma.count(shown[i].luma), 1u);
    EXPECT_EQ(pictureOfLuma[shown[i].luma], 8u);
}

struct FrameTimeCase {
    int extraWaits;
    float expected;
};

class FrameTimeTest : public DrawEngineTest, public testing::WithParamInterface<FrameTimeCase> {};

TEST_P(FrameTimeTest, FrameTimeCountsRetracesAndIsClampedToAThirtieth) {
    int waits = 0;
    AddTask(4000, [&] {
        for (int i = 0; i < waits; ++i) DrawWait();
    });
    EventWait(2);
    waits = GetParam().extraWaits;
    const float timeBefore = Time;
    EventWait(1);
    EXPECT_FLOAT_EQ(RealDeltaTime, GetParam().expected);
    EXPECT_FLOAT_EQ(DeltaTime, GetParam().expected);
    EXPECT_FLOAT_EQ(Time - timeBefore, GetParam().expected);
    EXPECT_EQ(LastVblCount, uint32_t(GetParam().extraWaits + 1));
}

INSTANTIATE_TEST_SUITE_P(Waits, FrameTimeTest,
                         testing::Values(FrameTimeCase{0, 1.0f / 60.0f}, FrameTimeCase{1, 2.0f / 60.0f},
                                         FrameTimeCase{4, 1.0f / 30.0f}));

// The graphics processor finishes when the frame end flushes its commands, before the retrace wait, so
// the graphics time is the frame's own time (nothing while the console clock stands still within a frame).
TEST_F(FrameTest, TheGraphicsTimeEndsWhenTheFrameIsFlushedNotAtTheRetrace) {
    int waits = 0;
    AddTask(4000, [&] {
        for (int i = 0; i < waits; ++i) DrawWait();
    });
    EventWait(2);
    EXPECT_EQ(GPUTime, 0.0f);
    waits = 1;
    EventWait(1);
    EXPECT_FLOAT_EQ(GPUTime, 1.0f / 60.0f);
}

// New command buffers restart the draw layer in the same mode: one frame task, the default viewport,
// the timing display registered once, the draw-done callback still measuring.
TEST_F(FrameTest, NewCommandBuffersRestartTheDrawLayerOnce) {
    EventWait(2);
    DrawAllocPacketBuffers(512 * 1024);
    int frameTasks = 0;
    for (s_thread* t = ThreadFirst(); t; t = t->Next()) frameTasks += std::strncmp(t->name, "DrawThread", 32) == 0;
    EXPECT_EQ(frameTasks, 1);
    EXPECT_EQ(NumDebugTimingFunc, 2);
    ASSERT_NE(DrawContext.viewport, nullptr);
    EXPECT_EQ(DrawContext.viewport->rect.w, 640);
    EXPECT_EQ(DrawContext.viewport->rect.h, 448);
    EventWait(1);  // the first frame holds the video set-up's retraces
    GPUTime = -1.0f;
    EventWait(1);
    EXPECT_EQ(GPUTime, 0.0f);
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetTexture(nullptr, 0);
    DrawSetFlatColor(0xFF0000FF);
    const s_Irect16 rect = {10, 10, 20, 20};
    DrawFilledIrect(&rect);
    EXPECT_EQ(Peek(20, 20) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(FrameTest, AnIdleCallbackThatReportsWorkKeepsBeingCalledWithoutRetraceWaits) {
    static int calls;
    calls = 0;
    EventWait(1);  // the retraces of the video set-up belong to the first frame
    AppIdleCallback = [](int waiting) {
        EXPECT_EQ(waiting, 1);
        // Busy for three calls, then the retrace comes by itself.
        if (++calls == 3) VIWaitForRetrace();
        return 1;
    };
    const uint32_t retraces = VBlankCount;
    EventWait(1);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(VBlankCount - retraces, 1u);
    EXPECT_FLOAT_EQ(RealDeltaTime, 1.0f / 60.0f);
}

TEST_F(FrameTest, SettingTheCurrentVideoModeKeepsTheScreenOnAndTheBuffers) {
    EventWait(10);
    ASSERT_FALSE(VIHostIsBlack());
    uint8_t* buffers[2] = {FrameBuffer[0], FrameBuffer[1]};
    EXPECT_EQ(DrawSetVideoMode(kVideoMode640x480), kVideoMode640x480);
    EventWait(2);
    EXPECT_FALSE(VIHostIsBlack());
    EXPECT_EQ(FrameBuffer[0], buffers[0]);
    EXPECT_EQ(FrameBuffer[1], buffers[1]);
}

TEST_F(FrameTest, FrameStartFlipsTheSkinnedVertexHalves) {
    const int32_t half = SkinningFrame;
    OutVertsSkinnedOffset = 100;
    EventWait(1);
    EXPECT_EQ(SkinningFrame, half ^ 1);
    EXPECT_EQ(OutVertsSkinnedOffset, 0);
}

}  // namespace
