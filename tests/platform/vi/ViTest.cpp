// Video interface: retrace callbacks and their order, frame buffers latched at the retrace, blanking,
// TV format and dimming, and the PNG display backend.
#include <gtest/gtest.h>
#include <png.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gx/gx.h"
#include "platform/host/DisplayPng.h"
#include "platform/vi/vi.h"
#include "platform/vi/vi_pace.h"
#include "tests/support/ProgramRun.h"

namespace {

struct Shown {
    uint32_t retrace;
    const void* xfb;
    uint32_t width, height;
    BOOL black;
};

std::vector<Shown> s_Shown;
std::vector<std::string> s_Events;
uint8_t s_BufferA[16], s_BufferB[16];

void Record(uint32_t retrace, const void* xfb, uint32_t width, uint32_t height, BOOL black, void*) {
    s_Shown.push_back({retrace, xfb, width, height, black});
    s_Events.push_back("display " + std::to_string(retrace));
}

class Vi : public ::testing::Test {
protected:
    void SetUp() override {
        VIInit();
        s_Shown.clear();
        s_Events.clear();
        VIHostSetDisplay(Record, nullptr);
    }
    void TearDown() override { VIHostSetDisplay(nullptr, nullptr); }
};

TEST_F(Vi, PostRetraceCallbackReceivesTheRetraceCount) {
    static std::vector<uint32_t> counts;
    counts.clear();
    VISetPostRetraceCallback([](uint32_t n) { counts.push_back(n); });
    for (int i = 0; i < 3; ++i) VIWaitForRetrace();
    EXPECT_EQ(counts, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(VIGetRetraceCount(), 3u);
}

TEST_F(Vi, ARetraceShowsThePictureThenServesDrawDoneThenTheCallbacks) {
    GXInit(nullptr, 0);
    GXSetDrawDoneCallback([] { s_Events.push_back("draw done"); });
    VISetPreRetraceCallback([](uint32_t) { s_Events.push_back("pre"); });
    VISetPostRetraceCallback([](uint32_t) { s_Events.push_back("post"); });
    GXSetDrawDone();
    VIWaitForRetrace();
    EXPECT_EQ(s_Events, (std::vector<std::string>{"display 1", "draw done", "pre", "post"}));
}

TEST_F(Vi, FrameBufferIsShownFromTheRetraceAfterTheFlush) {
    VISetNextFrameBuffer(s_BufferA);
    VIWaitForRetrace();  // not flushed yet
    VIFlush();
    VIWaitForRetrace();
    ASSERT_EQ(s_Shown.size(), 2u);
    EXPECT_EQ(s_Shown[0].xfb, nullptr);
    EXPECT_EQ(s_Shown[1].xfb, s_BufferA);
    EXPECT_EQ(VIGetCurrentFrameBuffer(), s_BufferA);
}

TEST_F(Vi, AFlipInsideTheCallbackIsShownAtTheFollowingRetrace) {
    VISetNextFrameBuffer(s_BufferA);
    VIFlush();
    VISetPostRetraceCallback([](uint32_t n) {
        if (n == 1) {
            VISetNextFrameBuffer(s_BufferB);
            VIFlush();
        }
    });
    VIWaitForRetrace();
    VIWaitForRetrace();
    ASSERT_EQ(s_Shown.size(), 2u);
    EXPECT_EQ(s_Shown[0].xfb, s_BufferA);
    EXPECT_EQ(s_Shown[1].xfb, s_BufferB);
}

TEST_F(Vi, BlankingAndModeLatchWithTheFlush) {
    GXRenderModeObj mode;
    GXAdjustForOverscan(&GXNtsc480IntDf, &mode, 0, 16);
    VIConfigure(&mode);
    VISetNextFrameBuffer(s_BufferA);
    VISetBlack(FALSE);
    EXPECT_TRUE(VIHostIsBlack());  // black until flushed
    VIFlush();
    EXPECT_FALSE(VIHostIsBlack());
    VIWaitForRetrace();
    VISetBlack(TRUE);
    VIFlush();
    VIWaitForRetrace();
    ASSERT_EQ(s_Shown.size(), 2u);
    EXPECT_FALSE(s_Shown[0].black);
    EXPECT_TRUE(s_Shown[1].black);
    EXPECT_EQ(s_Shown[0].width, 640u);
    EXPECT_EQ(s_Shown[0].height, 448u);
    EXPECT_EQ(VIGetScanMode(), uint32_t(VI_INTERLACE));
}

TEST_F(Vi, TvFormatAndDimmingFollowTheHost) {
    EXPECT_EQ(VIGetTvFormat(), uint32_t(VI_NTSC));
    VIHostSetTvFormat(VI_PAL);
    EXPECT_EQ(VIGetTvFormat(), uint32_t(VI_PAL));
    EXPECT_EQ(VIGetDTVStatus(), 0u);
    EXPECT_NE(VIGetDimmingCount(), 0u);
    VIHostSetDimmed(TRUE);
    EXPECT_NE(VIGetDimmingCount(), 0u);  // dimming not enabled
    EXPECT_FALSE(VIEnableDimming(TRUE));
    EXPECT_EQ(VIGetDimmingCount(), 0u);
}

// The real-time pace keeps the retraces on a grid of 1/60 s: a frame late for its retrace waits for the next
// retrace on the grid, and every retrace that passed before it came is counted as missed.
TEST(ViPace, ALateFrameWaitsForTheNextRetraceAndCountsEveryRetraceItMissed) {
    struct Case {
        int64_t now;
        int64_t retrace;
        uint32_t missed;
    } const cases[] = {
        {1000, 1600, 0},  // early: waits for the next retrace
        {1600, 1600, 0},  // at the retrace: shown at it
        {1601, 2200, 1},  // just late: the next retrace
        {2200, 2200, 1},  // a whole period late: shown at the retrace it comes at
        {2201, 2800, 2},
        {7000, 7000, 9},  // a long load
        {7001, 7600, 10},
    };
    for (const Case& c : cases) {
        const VIPaceStep step = VIHostPaceStep(1000, c.now, 600);
        EXPECT_EQ(step.retrace, c.retrace) << c.now;
        EXPECT_EQ(step.missed, c.missed) << c.now;
    }
}

// At the real-time pace a frame late by more than three periods has missed every retrace that passed; the
// count starts again with VIInit. VIInit starts the grid of retraces; the host may wake this thread late from
// any wait, so the clock is read on both sides of VIInit and of the last wait: every retrace from the grid's
// start to the one the last frame is shown at is either a frame shown or a retrace counted as missed.
TEST_F(Vi, RealTimePaceCountsEveryRetraceAFrameMissed) {
    using Clock = std::chrono::steady_clock;
    const auto periodsBetween = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double>(to - from).count() * 60.0;
    };
    OSHostSetClockMode(OS_CLOCK_REALTIME);
    const auto beforeInit = Clock::now();
    VIInit();
    const auto afterInit = Clock::now();
    VIWaitForRetrace();
    const uint32_t before = VIHostMissedRetraces();
    usleep(60000);  // past the next three retraces
    const auto beforeLast = Clock::now();
    VIWaitForRetrace();
    const auto afterLast = Clock::now();
    EXPECT_GE(VIHostMissedRetraces() - before, 3u);
    // Two frames shown, each at a retrace of the grid, and the retraces missed between: their number lies
    // between the periods that surely passed and those that can have passed (exact unless the host is slow).
    const double retraces = double(VIHostMissedRetraces() + 2);
    EXPECT_GE(retraces, periodsBetween(afterInit, beforeLast));
    EXPECT_LE(retraces, periodsBetween(beforeInit, afterLast));
    VIInit();
    EXPECT_EQ(VIHostMissedRetraces(), 0u);
    OSHostSetClockMode(OS_CLOCK_DETERMINISTIC);
}

class ViPng : public Vi {
protected:
    void SetUp() override {
        Vi::SetUp();
        m_Dir = std::filesystem::temp_directory_path() /
                ("torvane_vi_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Dir);
        std::string error;
        ASSERT_TRUE(HostDisplayPngStart(m_Dir.string(), &error)) << error;
    }
    void TearDown() override {
        HostDisplayPngStop();
        std::filesystem::remove_all(m_Dir);
    }
    std::filesystem::path m_Dir;
};

TEST_F(ViPng, ShownGreyFrameIsWrittenAsGreyPixels) {
    GXInit(nullptr, 0);
    GXRenderModeObj mode;
    GXAdjustForOverscan(&GXNtsc480IntDf, &mode, 0, 16);
    VIConfigure(&mode);
    GXSetDispCopySrc(0, 0, 640, 448);
    GXSetDispCopyDst(640, 448);
    std::vector<uint8_t> xfb(640 * 448 * 2);
    GXSetCopyClear(GXColor{128, 128, 128, 255}, 0xFFFFFF);
    GXCopyDisp(xfb.data(), GX_TRUE);  // clears to grey
    GXCopyDisp(xfb.data(), GX_TRUE);  // copies the grey frame
    VIWaitForRetrace();               // nothing shown yet: no file
    VISetNextFrameBuffer(xfb.data());
    VISetBlack(FALSE);
    VIFlush();
    VIWaitForRetrace();
    VISetBlack(TRUE);
    VIFlush();
    VIWaitForRetrace();
    EXPECT_FALSE(std::filesystem::exists(m_Dir / "frame_000001.png"));
    uint32_t w = 0, h = 0;
    std::vector<uint8_t> rgb = ReadPngRgb((m_Dir / "frame_000002.png").string(), &w, &h);
    ASSERT_EQ(w, 640u);
    ASSERT_EQ(h, 448u);
    for (size_t i = 0; i < rgb.size(); ++i) ASSERT_EQ(rgb[i], 128) << "byte " << i;
    rgb = ReadPngRgb((m_Dir / "frame_000003.png").string(), &w, &h);
    ASSERT_EQ(rgb.size(), size_t(640) * 448 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) ASSERT_EQ(rgb[i], 0) << "byte " << i;
}

TEST(ViYuyv, ConversionInvertsTheDisplayCopy) {
    // Red, green, blue and grey pairs as the display copy writes them (each pair one colour).
    struct Case {
        uint8_t y, cb, cr;
        uint8_t r, g, b;
    };
    const Case cases[] = {{128, 128, 128, 128, 128, 128}, {77, 85, 255, 255, 0, 0}, {149, 43, 21, 0, 255, 0},
                          {29, 255, 107, 0, 0, 255}};
    for (const Case& c : cases) {
        const uint8_t yuyv[4] = {c.y, c.cb, c.y, c.cr};
        uint8_t rgb[6];
        HostYuyvToRgb(yuyv, 2, 1, rgb);
        EXPECT_NEAR(rgb[0], c.r, 2) << int(c.y);
        EXPECT_NEAR(rgb[1], c.g, 2) << int(c.y);
        EXPECT_NEAR(rgb[2], c.b, 2) << int(c.y);
        EXPECT_EQ(rgb[3], rgb[0]);
    }
}

// The window's 32-bit words against the PNG files' bytes, over every luma with every pair of chroma values:
// row y holds every Cb once with Cr = y, and the 128 passes move each pair's first luma through half the
// values and its second, 128 apart, through the other half. 518 pixels a row are 32
// steps of sixteen and a tail of three pairs; the words go into rows wider than the picture (a window
// surface's pitch), whose words past the picture stay untouched. An odd width of 23 ends on half a pair.
TEST(ViYuyv, TheWindowsWordsHoldTheSameColoursAsThePngFilesForEveryValue) {
    struct Size {
        uint32_t width, height, passes;
    };
    for (const Size& size : {Size{518, 256, 128}, Size{23, 5, 3}}) {
        const uint32_t width = size.width, height = size.height, pitch = width + 5;
        std::vector<uint8_t> yuyv(size_t(width + 1) / 2 * 4 * height), rgb(size_t(width) * height * 3);
        std::vector<uint32_t> xrgb(size_t(pitch) * height);
        for (uint32_t pass = 0; pass < size.passes; ++pass) {
            for (uint32_t y = 0; y < height; ++y)
                for (uint32_t pair = 0; pair < (width + 1) / 2; ++pair) {
                    uint8_t* q = &yuyv[(size_t(y) * ((width + 1) / 2) + pair) * 4];
                    q[0] = uint8_t(pass + pair * 3 + y);
                    q[1] = uint8_t(pair);
                    q[2] = uint8_t(q[0] ^ 0x80);
                    q[3] = uint8_t(y + pair / 256 * 77);
                }
            std::fill(xrgb.begin(), xrgb.end(), 0xDEADBEEFu);
            HostYuyvToRgb(yuyv.data(), width, height, rgb.data());
            HostYuyvToXrgb(yuyv.data(), width, height, xrgb.data(), pitch);
            for (uint32_t y = 0; y < height; ++y) {
                for (uint32_t x = 0; x < width; ++x) {
                    const uint8_t* c = &rgb[(size_t(y) * width + x) * 3];
                    const uint32_t want = uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
                    ASSERT_EQ(xrgb[size_t(y) * pitch + x], want)
                        << "width " << width << ", pass " << pass << ", pixel " << x << ", " << y;
                }
                for (uint32_t x = width; x < pitch; ++x) ASSERT_EQ(xrgb[size_t(y) * pitch + x], 0xDEADBEEFu);
            }
        }
    }
}

TEST(ViPngStart, TorvaneRunsWithAScreenshotFolder) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("torvane_shots_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string run = std::string(TORVANE_BIN) + " --screenshot-dir " + dir.string() + " --frames 3 >/dev/null";
    EXPECT_EQ(std::system(run.c_str()), 0);
    std::filesystem::remove_all(dir);
    const std::string missing = std::string(TORVANE_BIN) + " --screenshot-dir " + dir.string() + " --frames 3 2>&1";
    FILE* out = ::popen(missing.c_str(), "r");
    ASSERT_NE(out, nullptr);
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof(line), out), nullptr);
    const int status = ::pclose(out);
    EXPECT_EQ(std::string(line), "torvane: the screenshot folder '" + dir.string() + "' does not exist\n");
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

TEST(ViPngStart, MissingFolderIsRefused) {
    std::string error;
    EXPECT_FALSE(HostDisplayPngStart("/nonexistent/torvane/shots", &error));
    EXPECT_EQ(error, "the screenshot folder '/nonexistent/torvane/shots' does not exist");
}

}  // namespace
