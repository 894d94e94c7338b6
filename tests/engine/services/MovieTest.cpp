// Movies through the whole engine: skipping, looping callbacks, the delayed background stop, scaling,
// frame pacing and the failure paths.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Draw.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/Pad.h"
#include "engine/QorBink.h"
#include "engine/QorThread.h"
#include "game/QorLib.h"
#include "platform/dvd/dvd.h"
#include "platform/vi/vi.h"
#include "tools/lib/MovieWriter.h"

namespace {

// Plays generated movie files through the engine's thread kernel and follows the player update by
// update. Each test writes a .bik file into a temporary disc root and starts it with
// BinkPlayMovie. A background play is then stepped with EventWait, while a foreground play runs
// the updates itself and returns at the end. The fixture's task counts updates in g_Update and can
// press START, and the movie callback appends to g_Callbacks; SetUp resets these globals because
// they outlive a single test.
std::vector<e_bink_callback_type> g_Callbacks;
int g_StartAt = 0;  // the update at which PAD_START is newly pressed (0: never)
int g_Update = 0;

// Runs after the pad task and before the movie task: counts updates and presses START when asked.
void PressStartTask(s_thread*, void*) {
    // Counting comes first, so g_StartAt = 4 presses START in the fourth update, and 0 never
    // matches because the count is already 1 in the first.
    ++g_Update;
    if (g_Update == g_StartAt) PadAny.bnew |= PAD_START;
}

class MovieTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/torvane-movies-XXXXXX";
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array. A fatal failure in SetUp also keeps gtest from running the test body.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Disc = pattern;
        ASSERT_TRUE(DVDHostSetRoot(m_Disc.c_str()));
        QorlibColdReset(VIDEO_MODE_640x480, nullptr);
        QorlibWarmReset(VIDEO_MODE_640x480, nullptr);
        g_Callbacks.clear();
        g_StartAt = 0;
        g_Update = 0;
        BinkSetCallback([](e_bink_callback_type t) { g_Callbacks.push_back(t); });
        ThreadInsertPriorityDebug("PressStart", nullptr, nullptr, PressStartTask, nullptr, 5300);
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::filesystem::remove_all(m_Disc, ec);
    }
    // Takes the bare name that BinkPlayMovie is also given and adds the extension. Writing a name
    // again replaces the file, which the scaling test relies on.
    void WriteMovie(const std::string& name, const MovieShape& desc) {
        const std::vector<uint8_t> bytes = MovieBytes(desc);
        FILE* f = std::fopen((m_Disc + "/" + name + ".bik").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::string m_Disc;
};

TEST_F(MovieTest, StartSkipsAMovieThatAllowsItAndNotANoticeMovie) {
    struct Case {
        unsigned long flags;
        int updates;  // updates the foreground play lasted
    };
    // 8 frames at 30 per second: the last is decoded on update 15; START pressed on update 4.
    const Case cases[] = {{0, 4}, {BINK_FLAG_NO_SKIP, 15}};
    MovieShape desc;
    // Frame k is decoded on update 2k + 1, so the last of 8 frames, k = 7, falls on update 15. A
    // skip ends the movie on the update of the press, 4. With the one extra update the counts are
    // 5 and 16.
    desc.frames = 8;
    WriteMovie("LOGO", desc);
    for (const Case& c : cases) {
        // The count restarts for each case, so START falls on the fourth update of this play.
        g_Update = 0;
        g_StartAt = 4;
        BinkPlayMovie("LOGO", c.flags, false);
        // Play runs one more frame after the movie is done.
        EXPECT_EQ(g_Update, c.updates + 1) << c.flags;
        EXPECT_EQ(BinkIsPlaying(), 0);
    }
}

TEST_F(MovieTest, ThirtyFramesASecondDecodeEverySecondRetrace) {
    MovieShape desc;
    desc.frames = 8;
    WriteMovie("PACE", desc);
    BinkPlayMovie("PACE", BINK_FLAG_BACKGROUND | BINK_FLAG_NO_SKIP, false);
    ASSERT_EQ(BinkIsPlaying(), 1);
    std::vector<uint32_t> frames;
    for (int i = 0; i < 16; ++i) {
        EventWait(1);
        // Read after the update, this is the next frame to decode: update 1 decodes frame 0 and
        // gives 1, and update 2 decodes nothing and gives 1 again. The last frame does not move
        // on, so the value stays at 7.
        frames.push_back(BinkGetFrame());
    }
    // Frame k is decoded on update 2k + 1 and the player moves on to k + 1 then; the last frame, decoded
    // on update 15, ends the movie.
    const std::vector<uint32_t> want = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 7, 7};
    EXPECT_EQ(frames, want);
    EXPECT_EQ(binkMovieObject->m_bIsDone, 1);
}

TEST_F(MovieTest, NoFrameIsDecodedWhileTheScreenIsDimmed) {
    WriteMovie("DIM", MovieShape());
    VIHostSetDimmed(TRUE);
    BinkPlayMovie("DIM", BINK_FLAG_BACKGROUND | BINK_FLAG_NO_SKIP, false);
    // Undimmed, ten updates would decode all four frames of the default shape, the last on update
    // 7, so a frame number of 0 shows that the player was held.
    for (int i = 0; i < 10; ++i) EventWait(1);
    EXPECT_EQ(BinkGetFrame(), 0u);
    EXPECT_EQ(binkMovieObject->m_Bink->ReadError, 0);
    VIHostSetDimmed(FALSE);
}

TEST_F(MovieTest, ALoopingBackgroundMovieCallsBackAtEveryWrapAndNeverEnds) {
    WriteMovie("MENU", MovieShape());  // 4 frames
    BinkPlayMovie("MENU", 0x19, false);
    for (int i = 0; i < 48; ++i) EventWait(1);  // 24 frames decoded: 6 wraps
    // Comparing the whole list also rules out an end-of-movie callback among the six.
    EXPECT_EQ(g_Callbacks, std::vector<e_bink_callback_type>(6, BINK_CALLBACK_LOOPPOINTREACHED));
    EXPECT_EQ(BinkIsPlaying(), 1);
    EXPECT_EQ(binkMovieObject->m_bIsDone, 0);
}

TEST_F(MovieTest, StoppingABackgroundMovieReleasesItOnTheSecondStep) {
    WriteMovie("MENU", MovieShape());
    BinkPlayMovie("MENU", 0x19, false);
    EventWait(3);
    // Callbacks from the playing phase are dropped, so the checks below see just those caused by
    // the stop.
    g_Callbacks.clear();
    // The stop is a request. The first update after it leaves the movie open with m_AsyncDelayStop
    // at 1; the second releases it and reports the end.
    BinkStopMovie();
    EventWait(1);
    ASSERT_EQ(BinkIsPlaying(), 1);
    EXPECT_NE(binkMovieObject->m_Bink, nullptr);
    EXPECT_EQ(binkMovieObject->m_AsyncDelayStop, 1);
    EXPECT_TRUE(g_Callbacks.empty());
    EventWait(1);
    EXPECT_EQ(g_Callbacks, std::vector<e_bink_callback_type>{BINK_CALLBACK_ENDMOVIE});
    EXPECT_EQ(BinkIsPlaying(), 0);
}

TEST_F(MovieTest, AMovieThatEndsByItselfStaysTrackedUntilStopped) {
    WriteMovie("ONCE", MovieShape());
    BinkPlayMovie("ONCE", BINK_FLAG_BACKGROUND, false);
    // The fourth and last frame is decoded on update 7, so twelve updates carry the movie past its
    // own end.
    for (int i = 0; i < 12; ++i) EventWait(1);
    EXPECT_EQ(g_Callbacks, std::vector<e_bink_callback_type>{BINK_CALLBACK_ENDMOVIE});
    EXPECT_EQ(BinkIsPlaying(), 1);
    // The movie was started as "ONCE": the comparison ignores case.
    EXPECT_TRUE(BinkIsPlayingFile("once"));
    BinkStopMovie();
    // One update is enough here, while a movie stopped in mid-play needs two.
    EventWait(1);
    EXPECT_EQ(BinkIsPlaying(), 0);
}

TEST_F(MovieTest, AMovieIsCentredOnTheScreenWithItsAspectKept) {
    struct Case {
        uint16_t width, height;
        float scale, x, y;
    };
    // The 640 x 480 mode renders 448 lines (the rest is overscan).
    ASSERT_EQ(DrawContext.screenSize.x, 640);
    ASSERT_EQ(DrawContext.screenSize.y, 448);
    // The scale is the smaller of 640 / width and 448 / height. For 960 x 540 that is 0.667
    // against 0.830, so the picture is 640 x 360 and y is (448 - 360) / 2 = 44. The other two are
    // limited by height, and the last one is enlarged.
    const Case cases[] = {{960, 540, 640.0f / 960.0f, 0.0f, 44.0f},
                          {320, 480, 448.0f / 480.0f, (640.0f - 320.0f * 448.0f / 480.0f) * 0.5f, 0.0f},
                          {160, 120, 448.0f / 120.0f, (640.0f - 160.0f * 448.0f / 120.0f) * 0.5f, 0.0f}};
    for (const Case& c : cases) {
        MovieShape desc;
        desc.width = c.width;
        desc.height = c.height;
        desc.frames = 2;
        WriteMovie("SCALE", desc);
        BinkPlayMovie("SCALE", BINK_FLAG_BACKGROUND | BINK_FLAG_NO_SKIP, false);
        ASSERT_EQ(BinkIsPlaying(), 1) << c.width;
        EventWait(1);
        const BinkHostDraw d = BinkHostLastDraw();
        EXPECT_FLOAT_EQ(d.x, c.x) << c.width;
        EXPECT_FLOAT_EQ(d.y, c.y) << c.width;
        EXPECT_FLOAT_EQ(d.width, c.scale * c.width) << c.width;
        EXPECT_FLOAT_EQ(d.height, c.scale * c.height) << c.width;
        BinkStopMovie();
        // Waits past the two-step release, so the next case can rewrite and play the same file
        // name.
        EventWait(3);
        ASSERT_EQ(BinkIsPlaying(), 0);
    }
}

TEST_F(MovieTest, MoviesThatCannotPlayLeaveNothingBehind) {
    MovieShape wide;  // wider than the texture routines take (a luma pitch above 1,024)
    wide.width = 1280;
    wide.height = 720;
    wide.frames = 1;
    WriteMovie("WIDE", wide);
    const char* names[] = {"MISSING", "WIDE"};
    for (const char* name : names) {
        BinkPlayMovie(name, BINK_FLAG_BACKGROUND | BINK_FLAG_NO_SKIP, false);
        EXPECT_EQ(BinkIsPlaying(), 0) << name;
        // No frame will ever end this play, so it has to return by itself instead of waiting.
        BinkPlayMovie(name, 0, false);  // a foreground play returns
        EXPECT_EQ(BinkIsPlaying(), 0) << name;
    }
}

TEST_F(MovieTest, AReadErrorWhoseReopenFailsEndsAForegroundMovie) {
    MovieShape desc;
    desc.frames = 8;
    WriteMovie("READ", desc);
    struct Local {
        static void Fail(s_thread*, void*) {
            // The failures are armed on update 3, long before the last frame is due on update 15,
            // so a count below 15 at the end means the movie was cut short.
            if (g_Update == 3) DVDHostFailNextReads(4, DVD_RESULT_FATAL_ERROR);
        }
    };
    ThreadInsertPriorityDebug("Fail", nullptr, nullptr, Local::Fail, nullptr, 5250);
    BinkPlayMovie("READ", BINK_FLAG_NO_SKIP, false);
    EXPECT_LT(g_Update, 15);
    EXPECT_EQ(BinkIsPlaying(), 0);
}

}  // namespace
