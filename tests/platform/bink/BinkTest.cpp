// The movie stand-in's pacing: frames are due at whole multiples of the frame period for every frame
// rate a header can hold, however long the movie runs; and the texture a frame is drawn from holds each
// pixel's conversion in the graphics processor's tiles.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bink/bink.h"
#include "platform/dvd/dvd.h"
#include "platform/gx/gx.h"
#include "platform/os/os.h"
#include "tools/lib/MovieWriter.h"

namespace {

class BinkTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/torvane-bink-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Disc = pattern;
        OSInit();
        DVDInit();
        OSHostSetClockMode(OS_CLOCK_DETERMINISTIC);
        ASSERT_TRUE(DVDHostSetRoot(m_Disc.c_str()));
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(m_Disc, ec);
    }
    void Write(const char* name, const std::vector<uint8_t>& bytes) {
        FILE* f = std::fopen((m_Disc + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::string m_Disc;
};

TEST_F(BinkTest, FramesAreDueOnTimeWithTheLargestRatesAHeaderHolds) {
    struct Case {
        uint32_t fpsNum, fpsDen;
        uint32_t retracesPerFrame;
        uint32_t frames;  // long enough that frames x clock x denominator leaves 64 bits
    };
    const Case cases[] = {
        {30, 1, 2, 200},
        {4294967280u, 143165576u, 2, 1200},  // 30 per second with a large denominator
        {0xFFFFFFFFu, 0xFFFFFFFFu, 60, 100},  // 1 per second with the largest one
    };
    for (const Case& c : cases) {
        MovieShape desc;
        desc.width = 2;
        desc.height = 2;
        desc.frames = 2;
        desc.fpsNum = c.fpsNum;
        desc.fpsDen = c.fpsDen;
        Write("M.bik", MovieBytes(desc));
        BINK* bink = BinkOpen("M.bik", 0);
        ASSERT_NE(bink, nullptr);
        ASSERT_EQ(BinkWait(bink), 0) << c.fpsDen;  // the first frame is due at once
        uint32_t late = 0, early = 0;
        for (uint32_t f = 1; f <= c.frames; ++f) {
            ASSERT_EQ(BinkDoFrame(bink), 0);
            BinkNextFrame(bink);
            OSHostAdvanceTime(OS_TICKS_PER_RETRACE * (c.retracesPerFrame - 1));
            early += BinkWait(bink) == 0;
            OSHostAdvanceTime(OS_TICKS_PER_RETRACE);
            late += BinkWait(bink) != 0;
        }
        EXPECT_EQ(early, 0u) << c.fpsDen;
        EXPECT_EQ(late, 0u) << c.fpsDen;
        BinkClose(bink);
    }
}

TEST_F(BinkTest, AFrameRateOrDenominatorOfZeroIsRefused) {
    for (auto [num, den] : {std::pair{0u, 1u}, std::pair{30u, 0u}}) {
        MovieShape desc;
        desc.fpsNum = num;
        desc.fpsDen = den;
        Write("Z.bik", MovieBytes(desc));
        EXPECT_EQ(BinkOpen("Z.bik", 0), nullptr) << num << "/" << den;
    }
}

// A frame's planes converted into the texture: every pixel is BinkYCbCrToRgb of its samples with the
// drawn opacity, in RGBA8 tiles of 4 x 4 (alpha and red in the first 32 bytes, green and blue in the
// next), and the texture's columns and rows past the frame repeat its last. The planes are filled from a
// generator of our own so that their samples take values over the whole byte range.
TEST_F(BinkTest, TheTextureHoldsEachPixelsConversionInTiles) {
    alignas(32) static uint8_t s_Fifo[64 * 1024];
    GXInit(s_Fifo, sizeof s_Fifo);
    struct Case {
        uint32_t width, height;
        float alpha;
        uint8_t expectedAlpha;
    };
    const Case cases[] = {
        {160, 112, 1.0f, 255},  // the arena's screen movie
        {10, 6, 0.5f, 127},     // a texture wider and taller than the frame
        {2, 2, 0.0f, 0},
        {34, 18, 2.0f, 255},
    };
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return uint8_t(seed >> 16);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        BINKTEXTURESET set{};
        BINKFRAMEBUFFERS& fb = set.bink_buffers;
        fb.YABufferWidth = c.width, fb.YABufferHeight = c.height;
        fb.cRcBBufferWidth = c.width / 2, fb.cRcBBufferHeight = c.height / 2;
        fb.YPlane.BufferPitch = (c.width + 31u) & ~31u;
        fb.cRPlane.BufferPitch = fb.cBPlane.BufferPitch = (c.width / 2 + 31u) & ~31u;
        ASSERT_EQ(Create_Bink_textures(&set), 1);
        uint8_t* planes[3] = {static_cast<uint8_t*>(fb.YPlane.Buffer), static_cast<uint8_t*>(fb.cBPlane.Buffer),
                              static_cast<uint8_t*>(fb.cRPlane.Buffer)};
        const uint32_t bytes[3] = {fb.YPlane.BufferPitch * c.height, fb.cBPlane.BufferPitch * (c.height / 2),
                                   fb.cRPlane.BufferPitch * (c.height / 2)};
        for (int p = 0; p < 3; ++p)
            for (uint32_t i = 0; i < bytes[p]; ++i) planes[p][i] = next();
        Draw_Bink_textures(&set, c.width, c.height, 0.0f, 0.0f, 1.0f, 1.0f, c.alpha, 1);
        ASSERT_EQ(set.rgbaWidth % 4, 0u);
        ASSERT_EQ(set.rgbaHeight % 4, 0u);
        int wrong = 0;
        for (uint32_t py = 0; py < set.rgbaHeight; ++py)
            for (uint32_t px = 0; px < set.rgbaWidth; ++px) {
                const uint32_t cx = std::min(px, c.width - 1), cy = std::min(py, c.height - 1);
                uint8_t rgb[3];
                BinkYCbCrToRgb(planes[0][cy * fb.YPlane.BufferPitch + cx],
                               planes[1][cy / 2 * fb.cBPlane.BufferPitch + cx / 2],
                               planes[2][cy / 2 * fb.cRPlane.BufferPitch + cx / 2], rgb);
                const uint8_t* t = set.rgba + ((py / 4) * (set.rgbaWidth / 4) + px / 4) * 64 + ((py % 4) * 4 + px % 4) * 2;
                const bool same = t[0] == c.expectedAlpha && t[1] == rgb[0] && t[32] == rgb[1] && t[33] == rgb[2];
                if (!same && ++wrong <= 4)
                    ADD_FAILURE() << "pixel " << px << ", " << py << ": " << int(t[0]) << " " << int(t[1]) << " "
                                  << int(t[32]) << " " << int(t[33]) << " against " << int(c.expectedAlpha) << " "
                                  << int(rgb[0]) << " " << int(rgb[1]) << " " << int(rgb[2]);
            }
        EXPECT_EQ(wrong, 0);
        Free_Bink_textures(&set);
    }
}

// The conversion's corners and middle: black, white, grey and the primaries of the studio range, and the
// byte range's two ends, which hold each channel within 0..255.
TEST_F(BinkTest, TheConversionKeepsTheStudioRangesCorners) {
    struct Case {
        uint8_t y, cb, cr;
        uint8_t rgb[3];
    };
    const Case cases[] = {
        {16, 128, 128, {0, 0, 0}},     {235, 128, 128, {255, 255, 255}}, {126, 128, 128, {128, 128, 128}},
        {82, 90, 240, {255, 1, 0}},    {145, 54, 34, {0, 255, 1}},       {41, 240, 110, {0, 0, 255}},
        {0, 0, 0, {0, 136, 0}},        {255, 255, 255, {255, 125, 255}},
    };
    for (const Case& c : cases) {
        uint8_t rgb[3];
        BinkYCbCrToRgb(c.y, c.cb, c.cr, rgb);
        EXPECT_EQ(std::vector<int>(rgb, rgb + 3), std::vector<int>(c.rgb, c.rgb + 3))
            << int(c.y) << " " << int(c.cb) << " " << int(c.cr);
    }
}

}  // namespace
