// The subtitle manager over a string table of caption sets: each caption in its frames for its time,
// giving way to the next one's start, gaps with nothing shown, the movie clock standing still, the
// error pause restarting the set, stopping, sets that claim more captions than the table holds, the two
// channels and their tasks, and the end of the managers. The clock is driven by the retrace counter:
// two retraces a caption frame.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/QorThread.h"
#include "engine/Wad.h"
#include "game/Subtitles.h"
#include "platform/gx/gx.h"
#include "tests/game/GameGame/Presentation/ScreenDiscFixture.h"
#include "tests/game/StateMgrs/FlowFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tools/lib/ChunkWriters.h"
#include "tools/lib/SoundDisc.h"
#include "tools/lib/WadBuilder.h"

namespace {

constexpr uint32_t kTable = 5200;
uint32_t Id(uint32_t index) { return kTable << 16 | index; }

// The caption sets of the test table, by their first index.
const std::vector<std::string> kCaptions = {
    "1-0-2000-Only caption",                                 // 0: one caption at once for two seconds
    "2-0-5000-Long first", "30-1000-Second",                 // 1: the first runs past the second's start
    "2-0-500-Short first", "60-500-After a gap",             // 3: a gap between them
    "3-0-300-One", "20-300-Two", "40-3000-Three",            // 5: three captions
    "1-0-300",                                               // 8: no text at all
    "5-0-100-Claims five", "10-100-But the table ends here"  // 9: a count past the table's end
};

class SubtitlesTest : public FlowTest {
protected:
    void SetUp() override {
        const std::string disc = DiscWithout({});
        const std::vector<uint8_t> wad =
            WadBuilder().Add("SUBTITLE", "TXT", TxtBytes(0xFFFFFFFFu, int32_t(kTable), kCaptions), kTable).End().Bytes();
        std::ofstream(disc + "/DATA/SUBTITLE.WAD", std::ios::binary)
            .write(reinterpret_cast<const char*>(wad.data()), std::streamsize(wad.size()));
        Boot(disc);
        m_Common = WadLoad("IGCOMMON", 0);  // the font
        m = SubtitleManager::Singleton();
    }
    void TearDown() override {
        SubtitleManager::DeInit();
        if (m_Common) WadFree(m_Common);
        FlowTest::TearDown();
    }
    // One update `retraces` retraces after the last, through the task's own function.
    void Step(uint32_t retraces = 2) {
        VBlankCount += retraces;
        SubtitleTickThread(SubtitleThread, nullptr);
    }
    // Runs until the caption frame `frame` of the set's clock (from the set's start).
    void RunTo(uint32_t frame) {
        while ((VBlankCount - m_Started) / 2 < frame) Step();
    }
    void StartSet(uint32_t index) {
        m->Start(Id(index), 320, 380, 300, 1);
        m_Started = VBlankCount;
    }
    // The caption on screen now: the wrapped text of a caption being shown (without its line end),
    // empty otherwise.
    std::string Shown() const { return m->State == SUBTITLE_STATE_SHOW ? Text(m->SubtitleString) : std::string(); }
    static std::string Text(const char* wrapped) {
        std::string s = wrapped ? wrapped : "";
        while (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }

    SubtitleManager* m = nullptr;
    s_wad* m_Common = nullptr;
    uint32_t m_Started = 0;
};

TEST_F(SubtitlesTest, TheManagerStartsStoppedAtItsPlaceWithItsArchiveAndFont) {
    EXPECT_EQ(m->State, SUBTITLE_STATE_STOPPED);
    EXPECT_EQ(m->PausedFrom, SUBTITLE_STATE_STOPPED);
    EXPECT_EQ(m->Active, 0);
    EXPECT_EQ(m->xCenter, 320);
    EXPECT_EQ(m->yCenter, 380);
    EXPECT_TRUE(m->Finished());
    EXPECT_NE(SubTitleWad, nullptr);
    EXPECT_NE(DisplayFont, nullptr);
    EXPECT_EQ(SubtitleManager::Singleton(), m);
    // Id 0 starts nothing.
    m->Start(0, 1, 2, 300, 1);
    EXPECT_EQ(m->Active, 0);
    EXPECT_EQ(SubtitleThread, nullptr);
}

TEST_F(SubtitlesTest, ASingleCaptionShowsAtOnceForItsTimeThenTheSetIsDone) {
    StartSet(0);
    ASSERT_NE(SubtitleThread, nullptr);
    EXPECT_STREQ(SubtitleThread->name, "SubtitleThread");
    EXPECT_EQ(m->State, SUBTITLE_STATE_WAIT);
    EXPECT_EQ(m->TitleCount, 1u);
    EXPECT_EQ(m->NextStartFrame, SUBTITLE_NO_NEXT);
    Step();  // shown from the first frame on, for 2,000 ms
    EXPECT_EQ(Shown(), "Only caption");
    RunTo(61);
    EXPECT_EQ(Shown(), "Only caption");
    Step();
    EXPECT_EQ(m->State, SUBTITLE_STATE_DONE);
    EXPECT_EQ(m->SubtitleString, nullptr);
    for (int i = 0; i < 100; ++i) Step();
    EXPECT_EQ(m->State, SUBTITLE_STATE_DONE);
    EXPECT_FALSE(m->Finished());
}

TEST_F(SubtitlesTest, ACaptionGivesWayAtTheNextOnesStartAndGapsShowNothing) {
    struct Seen {
        uint32_t frame;
        const char* shown;
    };
    struct Case {
        uint32_t set;
        std::vector<Seen> seen;
    };
    const Case cases[] = {
        // The first would stay 5 s; it gives way after frame 30, the second shows from the next update
        // for its 1,000 ms (30 frames).
        {1, {{1, "Long first"}, {30, "Long first"}, {31, ""}, {32, "Second"}, {62, "Second"}, {63, ""}}},
        // 500 ms (15 frames) from frame 1; nothing then until frame 60.
        {3, {{1, "Short first"}, {16, "Short first"}, {17, ""}, {40, ""}, {59, ""}, {60, "After a gap"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        StartSet(c.set);
        for (const Seen& s : c.seen) {
            RunTo(s.frame);
            EXPECT_EQ(Shown(), s.shown) << "frame " << s.frame;
        }
        m->Stop();
        Step();
    }
}

TEST_F(SubtitlesTest, FollowingAMovieWithoutFramesTheClockStandsAtFrameZero) {
    StartSet(3);
    m->SyncWithMovieTime();
    for (int i = 0; i < 200; ++i) Step();
    EXPECT_EQ(Shown(), "Short first");
    EXPECT_EQ(m->ActiveSubtitle, 0);
}

TEST_F(SubtitlesTest, ADiscErrorDuringTheThirdCaptionRestartsTheSetFromTheFirst) {
    StartSet(5);
    RunTo(41);
    ASSERT_EQ(Shown(), "Three");
    ASSERT_EQ(m->ActiveSubtitle, 2);
    HardwareErrorMsgOn(0);
    Step();
    EXPECT_EQ(m->State, SUBTITLE_STATE_ERROR_PAUSE);
    EXPECT_EQ(m->PausedFrom, SUBTITLE_STATE_SHOW);
    for (int i = 0; i < 50; ++i) Step();
    EXPECT_EQ(m->State, SUBTITLE_STATE_ERROR_PAUSE);
    HardwareErrorMsgOff();
    Step();
    EXPECT_EQ(m->ActiveSubtitle, 0);
    EXPECT_EQ(m->StartTime, VBlankCount);
    m_Started = VBlankCount;
    Step();
    EXPECT_EQ(Shown(), "One");
}

TEST_F(SubtitlesTest, StoppingReleasesTheCaptionAndEndsTheTaskAtTheNextUpdate) {
    StartSet(5);
    Step();
    ASSERT_EQ(Shown(), "One");
    m->Stop();
    EXPECT_TRUE(m->Finished());
    EXPECT_NE(SubtitleThread, nullptr);
    Step();
    EXPECT_EQ(m->SubtitleString, nullptr);
    EXPECT_EQ(m->Active, 0);
    EXPECT_EQ(SubtitleThread, nullptr);
    EXPECT_TRUE(m->Finished());
    // A disc error after the stop does not bring the set back.
    m->PauseForError();
    m->Play();
    EXPECT_TRUE(m->Finished());
}

TEST_F(SubtitlesTest, DamagedSetsEndOrWaitWithoutReadingPastTheTable) {
    // A caption without its text shows an empty caption.
    StartSet(8);
    Step();
    EXPECT_EQ(m->State, SUBTITLE_STATE_SHOW);
    RunTo(12);
    EXPECT_EQ(m->State, SUBTITLE_STATE_DONE);
    // A count past the table's end: the set ends after the table's last caption.
    StartSet(9);
    EXPECT_EQ(m->TitleCount, 2u);
    RunTo(11);
    EXPECT_EQ(Shown(), "But the table ends here");
    RunTo(20);
    EXPECT_EQ(m->State, SUBTITLE_STATE_DONE);
    // A first entry past the table, or in a table not loaded: the manager waits in the load state.
    for (uint32_t id : {Id(uint32_t(kCaptions.size())), uint32_t(6000u << 16)}) {
        m->Start(id, 320, 380, 300, 1);
        for (int i = 0; i < 5; ++i) Step();
        EXPECT_EQ(m->State, SUBTITLE_STATE_LOAD);
    }
}

TEST_F(SubtitlesTest, TheTwoChannelsRunApartOnTheirOwnTasks) {
    SubtitleManager* sub = SubtitleManager::SubSingleton();
    ASSERT_NE(sub, m);
    StartSet(0);
    sub->Start(Id(5), 100, 200, 300, 0);
    ASSERT_NE(SubSubtitleThread, nullptr);
    EXPECT_STREQ(SubSubtitleThread->name, "SubSubtitleThread");
    EXPECT_NE(SubSubtitleThread, SubtitleThread);
    // By priority in the task list (higher first): the second channel's 5199 before the first's 5198.
    bool secondSeen = false;
    for (s_thread* t = ThreadFirst(); t; t = t->Next()) {
        if (t == SubSubtitleThread) secondSeen = true;
        if (t == SubtitleThread) {
            EXPECT_TRUE(secondSeen);
        }
    }
    VBlankCount += 2;
    SubtitleTickThread(SubtitleThread, nullptr);
    SubSubtitleTickThread(SubSubtitleThread, nullptr);
    EXPECT_EQ(Shown(), "Only caption");
    EXPECT_EQ(Text(sub->SubtitleString), "One");
    sub->Stop();
    SubSubtitleTickThread(SubSubtitleThread, nullptr);
    EXPECT_EQ(SubSubtitleThread, nullptr);
    EXPECT_NE(SubtitleThread, nullptr);
}

TEST_F(SubtitlesTest, DeInitEndsTheTasksAndTheyDoNotBringTheManagerBack) {
    StartSet(5);
    SubtitleManager::SubSingleton()->Start(Id(0), 1, 2, 300, 1);
    SubtitleManager::DeInit();
    EXPECT_EQ(g_sSubtitleManager, nullptr);
    EXPECT_EQ(g_sSubSubtitleManager, nullptr);
    EXPECT_EQ(SubtitleThread, nullptr);
    EXPECT_EQ(SubSubtitleThread, nullptr);
    EXPECT_EQ(SubTitleWad, nullptr);
    EXPECT_EQ(DisplayFont, nullptr);
    SubtitleTickThread(nullptr, nullptr);
    EXPECT_EQ(g_sSubtitleManager, nullptr);
    SubtitleManager::DeInit();  // twice: nothing left to do
}

TEST_F(SubtitlesTest, TheCaptionIsDrawnWhiteOverItsBlackShadowWhileItShows) {
    GXHostEnablePixels(GX_TRUE);
    DrawSetClearColor(0x808080FF);
    StartSet(0);
    const ShownPicture shown = ShownPicture::Over(12);  // past the first black frames
    ASSERT_FALSE(shown.rgb.empty());
    ASSERT_EQ(Shown(), "Only caption");
    const int W = int(shown.width), H = int(shown.height);
    // Around (320, 380): white letters with black beside them; nothing elsewhere on the grey.
    EXPECT_GT(shown.Count(0xFFFFFF, 220, 340, 420, 420, 40), 40);
    EXPECT_GT(shown.Count(0x000000, 220, 340, 420, 420, 40), 40);
    EXPECT_EQ(shown.Count(0x808080, 0, 0, W, 330, 8), W * 330);
    EXPECT_EQ(shown.Count(0xFFFFFF, 0, 0, 200, H, 40), 0);
    m->Stop();
    const ShownPicture after = ShownPicture::Over(3);
    EXPECT_EQ(after.Count(0xFFFFFF, 0, 0, W, H, 40), 0);
    EXPECT_EQ(SubtitleThread, nullptr);
}

TEST_F(SubtitlesTest, AnUnknownStateIsFatal) {
    StartSet(0);
    m->State = 49;
    EXPECT_DEATH(m->Tick(), BareAssert("0", "Subtitles", "Unknown Subtitle Manager State entered\n"));
}

// The sample disc's own set: three captions one after another, then done.
class SampleSubtitlesTest : public FlowTest {};

TEST_F(SampleSubtitlesTest, TheSampleSetRunsItsThreeCaptionsToTheEnd) {
    Boot();
    s_wad* common = WadLoad("IGCOMMON", 0);
    SubtitleManager* m = SubtitleManager::Singleton();
    m->Start(SOUND_DISC_SUBTITLE_TABLE_ID << 16, 320, 380, 300, 1);
    std::vector<std::string> shown;
    for (int i = 0; i < 400 && m->State != SUBTITLE_STATE_DONE; ++i) {
        VBlankCount += 2;
        SubtitleTickThread(SubtitleThread, nullptr);
        if (m->State == SUBTITLE_STATE_SHOW && m->SubtitleString && (shown.empty() || shown.back() != m->SubtitleString))
            shown.push_back(m->SubtitleString);
    }
    EXPECT_EQ(m->State, SUBTITLE_STATE_DONE);
    ASSERT_EQ(shown.size(), 3u);
    SubtitleManager::DeInit();
    WadFree(common);
}

}  // namespace

// The sample set placed as a movie's captions are (centred, at 0.85 of the screen's height, wrapped at
// 0.9 of its width) on the retrace clock: each of its three captions shows white over its black shadow
// in its own frames and nowhere above it, and once the last has run its time the set is done and
// nothing is drawn. Pictures are taken only of the frames looked at.
TEST_F(SampleSubtitlesTest, EachSampleCaptionIsDrawnWhiteOverBlackInItsFramesThenTheSetIsDone) {
    Boot();
    s_wad* common = WadLoad("IGCOMMON", 0);
    SubtitleManager* m = SubtitleManager::Singleton();
    DrawSetClearColor(0x808080FF);
    GXHostEnablePixels(GX_FALSE);
    EventWait(12);  // past the first black frames
    m->Start(SOUND_DISC_SUBTITLE_TABLE_ID << 16, 320, uint16_t(0.85f * 480), long(0.9f * 640), 1);
    // A picture over a few frames, drawn with pixels on.
    auto picture = [] {
        GXHostEnablePixels(GX_TRUE);
        ShownPicture shown = ShownPicture::Over(3);
        GXHostEnablePixels(GX_FALSE);
        return shown;
    };
    std::vector<std::string> seen;
    for (int i = 0; i < 900 && m->State != SUBTITLE_STATE_DONE; ++i) {
        EventWait(1);
        if (m->State != SUBTITLE_STATE_SHOW || !m->SubtitleString) continue;
        const std::string caption = m->SubtitleString;
        if (!seen.empty() && seen.back() == caption) continue;
        seen.push_back(caption);
        SCOPED_TRACE(caption);
        const ShownPicture shown = picture();
        ASSERT_FALSE(shown.rgb.empty());
        EXPECT_EQ(m->SubtitleString, caption);  // still this caption's frames
        const int W = int(shown.width), H = int(shown.height);
        // Around (320, 408): white letters with black beside them; only grey above them.
        EXPECT_GT(shown.Count(0xFFFFFF, 0, 360, W, H, 40), 40);
        EXPECT_GT(shown.Count(0x000000, 0, 360, W, H, 40), 40);
        EXPECT_EQ(shown.Count(0x808080, 0, 0, W, 350, 8), W * 350);
    }
    EXPECT_EQ(m->State, SUBTITLE_STATE_DONE);
    // The captions in order, each the text after its timing fields (wrapping aside).
    std::vector<std::string> expected, shownTexts;
    for (const std::string& entry : SoundDiscSampleCaptions()) {
        size_t at = 0;
        for (int field = 0; field < (expected.empty() ? 3 : 2); ++field) at = entry.find('-', at) + 1;
        expected.push_back(entry.substr(at));
    }
    for (std::string text : seen) {
        for (char& c : text)
            if (c == '\n') c = ' ';
        while (!text.empty() && text.back() == ' ') text.pop_back();
        shownTexts.push_back(text);
    }
    EXPECT_EQ(shownTexts, expected);
    const ShownPicture after = picture();
    EXPECT_EQ(after.Count(0xFFFFFF, 0, 0, int(after.width), int(after.height), 40), 0);
    EXPECT_EQ(m->State, SUBTITLE_STATE_DONE);
    SubtitleManager::DeInit();
    WadFree(common);
}
