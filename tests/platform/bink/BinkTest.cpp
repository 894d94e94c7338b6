// The movie stand-in's pacing: frames are due at whole multiples of the frame period for every frame
// rate a header can hold, however long the movie runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bink/bink.h"
#include "platform/dvd/dvd.h"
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

}  // namespace
