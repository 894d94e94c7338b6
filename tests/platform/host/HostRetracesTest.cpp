// Lists of retraces: what --screenshot-frames takes, and which frames a listed picture has drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gx/gx.h"
#include "platform/host/HostOptions.h"
#include "platform/host/HostRetraces.h"
#include "platform/vi/vi.h"
#include "tests/support/GxOrthoScene.h"

namespace {

std::string Show(const std::vector<HostRetraceRange>& list) {
    std::string s;
    for (const HostRetraceRange& r : list) s += std::to_string(r.first) + "-" + std::to_string(r.last) + " ";
    return s;
}

TEST(HostRetraces, ParseTakesNumbersAndRangesSeparatedByCommas) {
    const struct {
        const char* text;
        const char* parsed;
    } cases[] = {
        {"120", "120-120 "},
        {"120,300-310", "120-120 300-310 "},
        {"7-7,1", "7-7 1-1 "},
        {"1-4294967295", "1-4294967295 "},
    };
    for (const auto& c : cases) {
        std::vector<HostRetraceRange> list;
        ASSERT_TRUE(HostParseRetraces(c.text, &list)) << c.text;
        EXPECT_EQ(Show(list), c.parsed) << c.text;
    }
}

TEST(HostRetraces, ParseRefusesAnythingElseAndLeavesTheListAlone) {
    for (const char* text : {"", "0", "-5", "5-", "5-3", "1,,2", "1,", ",1", "x", "1.5", "+3", " 3", "3 ", "1-2-3",
                             "4294967296", "99999999999", "0-4"}) {
        std::vector<HostRetraceRange> list = {{9, 9}};
        EXPECT_FALSE(HostParseRetraces(text, &list)) << "'" << text << "'";
        EXPECT_EQ(Show(list), "9-9 ") << "'" << text << "'";
    }
}

TEST(HostRetraces, ListedRetracesAreTheRangesWithTheirEnds) {
    const std::vector<HostRetraceRange> list = {{120, 120}, {300, 310}};
    for (const uint32_t r : {120u, 300u, 305u, 310u}) EXPECT_TRUE(HostRetraceListed(list, r)) << r;
    for (const uint32_t r : {0u, 119u, 121u, 299u, 311u}) EXPECT_FALSE(HostRetraceListed(list, r)) << r;
}

// The picture of retrace R comes from the frame drawn at count R - 2, which starts from the frame before;
// every frame drawn at counts R - 8 to R - 1 is drawn, no other.
TEST(HostRetraces, AListedPictureDrawsTheFramesOfTheEightRetracesBeforeIt) {
    const std::vector<HostRetraceRange> read = {{100, 100}, {200, 203}, {4294967295u, 4294967295u}};
    const struct {
        uint32_t count;
        bool drawn;
    } cases[] = {
        {91, false}, {92, true}, {96, true}, {98, true}, {99, true}, {100, false},
        {191, false}, {192, true}, {202, true}, {203, false},
        {4294967286u, false}, {4294967287u, true}, {4294967294u, true}, {4294967295u, false},
    };
    for (const auto& c : cases) EXPECT_EQ(HostFrameIsRead(read, c.count), c.drawn) << c.count;
    for (uint32_t count = 0; count < 400; count += 7) EXPECT_FALSE(HostFrameIsRead({}, count)) << count;
}

// Whether the graphics processor writes pixels now: a fresh processor draws a white quad.
bool DrawsPixels() {
    alignas(32) static uint8_t fifo[64 * 1024];
    GxSetUpOrthoScene(fifo, sizeof fifo);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GxOrthoVertex(0, 0, 0.5f, 0xFFFFFFFF, 0, 0);
    GxOrthoVertex(4, 0, 0.5f, 0xFFFFFFFF, 0, 0);
    GxOrthoVertex(4, 4, 0.5f, 0xFFFFFFFF, 0, 0);
    GxOrthoVertex(0, 4, 0.5f, 0xFFFFFFFF, 0, 0);
    GXEnd();
    uint32_t argb = 0;
    GXPeekARGB(1, 1, &argb);
    return argb == 0xFFFFFFFFu;
}

bool Apply(const std::vector<const char*>& args) {
    std::vector<const char*> argv = {"torvane"};
    argv.insert(argv.end(), args.begin(), args.end());
    HostOptions options;
    std::string error;
    if (HostParseOptions(int(argv.size()), argv.data(), TORVANE_DEFAULT_DISC, &options, &error) != HOST_PARSE_OK ||
        !HostApplyOptions(options, &error)) {
        ADD_FAILURE() << error;
        return false;
    }
    return true;
}

// Which runs draw from their first frame on: those whose pictures something reads from the start.
TEST(HostRetraces, SkippingDrawsOnlyWhatAWindowTheHostLinkOrTheScreenshotsRead) {
    const std::string shots = testing::TempDir(), link = testing::TempDir() + "/skip-hio2.sock";
    // From the first retrace: a listed picture is counted from the video interface's start.
    VIInit();
    const struct {
        std::vector<const char*> args;
        bool drawn;
    } cases[] = {
        {{"--skip-unread-frames"}, false},
        {{"--skip-unread-frames", "--screenshot-dir", shots.c_str()}, true},
        {{"--skip-unread-frames", "--screenshot-dir", shots.c_str(), "--screenshot-frames", "5"}, true},
        {{"--skip-unread-frames", "--screenshot-dir", shots.c_str(), "--screenshot-frames", "50,60"}, false},
        {{"--skip-unread-frames", "--hio2", link.c_str()}, true},
        {{"--screenshot-dir", shots.c_str(), "--screenshot-frames", "50"}, true},
    };
    for (const auto& c : cases) {
        GXHostEnablePixels(GX_TRUE);
        ASSERT_TRUE(Apply(c.args));
        EXPECT_EQ(DrawsPixels(), c.drawn) << c.args.size() << " arguments, the last " << c.args.back();
    }
    GXHostEnablePixels(GX_TRUE);
}

// At every retrace the frames up to the next are drawn or not, by the listed pictures ahead.
TEST(HostRetraces, SkippingTurnsDrawingOnForTheRetracesBeforeEachListedPicture) {
    VIInit();
    ASSERT_TRUE(Apply({"--skip-unread-frames", "--screenshot-dir", testing::TempDir().c_str(), "--screenshot-frames",
                       "20,24"}));
    std::string drawn;
    for (int retrace = 0; retrace <= 26; ++retrace) {
        if (retrace > 0) VIWaitForRetrace();
        ASSERT_EQ(VIGetRetraceCount(), uint32_t(retrace));
        drawn += DrawsPixels() ? '+' : '.';
    }
    EXPECT_EQ(drawn, "............++++++++++++...");
    GXHostEnablePixels(GX_TRUE);
}

}  // namespace
