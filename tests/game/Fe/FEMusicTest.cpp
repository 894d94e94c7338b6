// The front end's music on the sample disc: tracks drawn without repetition, the history's restarts,
// the loading screen, the music volume and disc errors stopping it, the campaign track restarting,
// one file at a time, the reset-check task and the front end's disc check.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "engine/Audio.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/QorThread.h"
#include "game/Fe/FEMusic.h"
#include "game/GameCRand.h"
#include "game/GameGame/Presentation/LoadingScreen.h"
#include "platform/vi/vi.h"
#include "tests/game/StateMgrs/FlowFixture.h"

namespace {

// Drives the front end's music by hand on a booted sample disc. A test loads a stream file, calls
// the matching check function to start or stop a track, lets retraces pass and inspects the
// globals the music code shares: the open file, the current stream, the wish for music, the track
// histories and the reset-check task. Loading has to come before checking, because a check without
// an open file starts nothing. Menus, creation and campaign share one file and one stream, so one
// kind must be unloaded before another is loaded.
class FEMusicTest : public FlowTest {
protected:
    void SetUp() override { BootOn(TORVANE_DEFAULT_DISC); }
    // Kept apart from SetUp so that another fixture can boot a different disc with the same reset.
    // The globals outlive a test, so they are cleared here, and the fixed seed makes the track
    // draws repeatable.
    void BootOn(const std::string& disc) {
        Boot(disc);
        streamfileMusicFE = nullptr;
        streamMusicFE = nullptr;
        gPlayFEMusic = false;
        soundcheck = nullptr;
        g_FEMusicHistory.Clear();
        g_CAPMusicHistory.Clear();
        g_LoadingScreen.m_Enabled = 0;
        GameCSrand(1);
    }
    void TearDown() override {
        // Streams are released before the base fixture tears down what they were started on.
        UnloadFEStreams();
        FlowTest::TearDown();
    }
    // Stops and pauses show in a stream's status after some retraces, so tests wait a few frames
    // before asking for it.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) VIWaitForRetrace();
    }
    // Plays the current track to its end (the upkeep not called meanwhile).
    static void PlayOut() {
        // The bound of 1200 retraces keeps a track that never finishes from hanging the run; the
        // assertion below then reports it. A failed ASSERT leaves just this helper, and the caller
        // goes on.
        for (int i = 0; i < 1200 && !StreamIsFinished(streamMusicFE); ++i) VIWaitForRetrace();
        ASSERT_TRUE(StreamIsFinished(streamMusicFE));
    }
    // The -1 stands for no stream and can't be mistaken for a track number, which starts at 0.
    static int Track() { return streamMusicFE ? int(streamMusicFE->streamNum) : -1; }
};

TEST_F(FEMusicTest, TracksAreDrawnWithoutRepeatingOneFromTheHistory) {
    LoadFEStreams();
    ASSERT_NE(streamfileMusicFE, nullptr);
    // Twenty tracks in a row, each stopped as soon as it starts: every start either adds a track that
    // was not in the history or (the last draw needed) restarts the history with that one.
    std::vector<int> played;
    // Twenty starts are more than the seventeen tracks, so the history has to restart at least
    // once on the way.
    for (int n = 0; n < 20; ++n) {
        SCOPED_TRACE(n);
        // A copy, because the check below changes the history it is compared with.
        const FEMusicHistory<FE_MUSIC_TRACKS> before = g_FEMusicHistory;
        CheckFEMusic();
        ASSERT_NE(streamMusicFE, nullptr);
        const int t = Track();
        ASSERT_GE(t, 0);
        ASSERT_LT(t, FE_MUSIC_TRACKS);
        // An index of 1 means the first start or a restart, and in both the new track sits in slot
        // 0. Otherwise, with 3 tracks noted before, the new one goes to slot 3, differs from slots
        // 0 to 2 and moves the index to 4.
        if (g_FEMusicHistory.lastindex == 1) {
            EXPECT_EQ(g_FEMusicHistory.tracks[0], t);
        } else {
            EXPECT_EQ(g_FEMusicHistory.lastindex, before.lastindex + 1);
            for (int k = 0; k < before.lastindex; ++k) EXPECT_NE(before.tracks[k], t);
            EXPECT_EQ(g_FEMusicHistory.tracks[before.lastindex], t);
        }
        played.push_back(t);
        StopFEMusic();
        Frames(2);
    }
    // A loose bound, since a track may come again after a restart.
    EXPECT_GT(std::set<int>(played.begin(), played.end()).size(), 10u);
}

TEST_F(FEMusicTest, AFullHistoryIsClearedBeforeTheNextChoice) {
    LoadFEStreams();
    // Fills all slots, so no track is left to draw. The history must be emptied first, leaving the
    // new track in slot 0 and -1 in the rest.
    for (int k = 0; k < FE_MUSIC_TRACKS; ++k) g_FEMusicHistory.tracks[k] = k;
    g_FEMusicHistory.lastindex = FE_MUSIC_TRACKS;
    CheckFEMusic();
    ASSERT_NE(streamMusicFE, nullptr);
    EXPECT_EQ(g_FEMusicHistory.lastindex, 1);
    EXPECT_EQ(g_FEMusicHistory.tracks[0], Track());
    for (int k = 1; k < FE_MUSIC_TRACKS; ++k) EXPECT_EQ(g_FEMusicHistory.tracks[k], -1);
}

TEST_F(FEMusicTest, WhenTheLastDrawIsNeededTheHistoryRestartsWithOneUncheckedTrack) {
    LoadFEStreams();
    // Sixteen tracks played, 16 the only one left; a seed whose first sixteen draws all miss it.
    uint32_t seed = 1;
    // With tracks 0 to 15 in the history a draw succeeds only on 16. For even draws, about 38% of
    // seeds miss it sixteen times, (16/17)^16, so the search is short.
    for (;; ++seed) {
        GameCSrand(seed);
        bool missed = true;
        for (int d = 0; d < 16 && missed; ++d) missed = GameCRand() % 17 != 16;
        if (missed) break;
    }
    GameCSrand(seed);
    // Replays what the choice will consume: seventeen draws, then one more that is taken without
    // comparing it to the history, so it may repeat a track just played.
    for (int d = 0; d < 17; ++d) GameCRand();
    const int unchecked = GameCRand() % 17;  // the draw after the seventeenth
    for (int k = 0; k < 16; ++k) g_FEMusicHistory.tracks[k] = k;
    g_FEMusicHistory.tracks[16] = -1;
    g_FEMusicHistory.lastindex = 16;
    // Seeds again because the prediction used up draws; the check must start from the same point.
    GameCSrand(seed);
    CheckFEMusic();
    EXPECT_EQ(Track(), unchecked);
    EXPECT_EQ(g_FEMusicHistory.lastindex, 1);
    EXPECT_EQ(g_FEMusicHistory.tracks[0], unchecked);
    EXPECT_EQ(g_FEMusicHistory.tracks[1], -1);
}

TEST_F(FEMusicTest, TheLoadingScreenAndTheMusicVolumeStopTheMusicUntilTheyAreGone) {
    struct Case {
        const char* what;
        // Plain function pointers are enough, as the lambdas capture nothing and work on globals.
        void (*stop)();
        void (*restore)();
    };
    const Case cases[] = {
        {"loading screen", [] { g_LoadingScreen.m_Enabled = 1; }, [] { g_LoadingScreen.m_Enabled = 0; }},
        {"music volume 0", [] { g_GameSettings.m_Current.musicVolume = 0; }, [] { g_GameSettings.m_Current.musicVolume = 10; }},
        {"game volume 0", [] { g_GameSettings.m_Current.gameVolume = 0; }, [] { g_GameSettings.m_Current.gameVolume = 10; }},
    };
    LoadFEStreams();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CheckFEMusic();
        // Kept because the check clears streamMusicFE at once, while the stream itself takes a few
        // frames to fall silent.
        s_stream* playing = streamMusicFE;
        ASSERT_NE(playing, nullptr);
        Frames(30);
        ASSERT_TRUE(StreamIsPlaying(playing));
        c.stop();
        CheckFEMusic();
        EXPECT_EQ(streamMusicFE, nullptr);
        Frames(3);
        EXPECT_FALSE(StreamIsPlaying(playing));
        CheckFEMusic();  // stays off
        EXPECT_EQ(streamMusicFE, nullptr);
        c.restore();
        CheckFEMusic();
        EXPECT_NE(streamMusicFE, nullptr);
        StopFEMusic();
    }
}

// The wish for music governs starting alone. When it is off a check starts no track, but it also
// leaves one that is already playing untouched.
TEST_F(FEMusicTest, WithMusicWantedOffNothingStartsAndNothingStops) {
    LoadFEStreams();
    CheckFEMusic();
    s_stream* playing = streamMusicFE;
    ASSERT_NE(playing, nullptr);
    gPlayFEMusic = false;
    StopFEMusic();
    CheckFEMusic();
    EXPECT_EQ(streamMusicFE, nullptr);
    gPlayFEMusic = true;
    CheckFEMusic();
    playing = streamMusicFE;
    ASSERT_NE(playing, nullptr);
    gPlayFEMusic = false;
    CheckFEMusic();
    EXPECT_EQ(streamMusicFE, playing);
}

TEST_F(FEMusicTest, TheMusicFollowsTheMusicVolumeMixAtOnce) {
    LoadFEStreams();
    CheckFEMusic();
    ASSERT_NE(streamMusicFE, nullptr);
    Frames(30);
    ASSERT_TRUE(StreamIsPlaying(streamMusicFE));
    g_GameSettings.m_musicVolumeMix = {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f};
    // No frames pass before the comparison: the check itself must bring the new mix to the channel
    // of the running stream.
    CheckFEMusic();
    EXPECT_FLOAT_EQ(ChannelStatus[streamMusicFE->channel].header.volumeMix.volL, 0.25f);
}

TEST_F(FEMusicTest, TheCampaignTrackRestartsFromItsBeginningEachTimeItEnds) {
    LoadAXQStreams();
    ASSERT_NE(streamfileMusicFE, nullptr);
    // With a single stream in the file the track is always 0, and no history is involved.
    ASSERT_EQ(streamfileMusicFE->numStreams, 1u);
    for (int round = 0; round < 2; ++round) {
        CheckAXQMusic();
        ASSERT_NE(streamMusicFE, nullptr) << round;
        EXPECT_EQ(Track(), 0);
        PlayOut();
    }
    // After the second ending the stream must be a live one. A non-null pointer alone would also
    // fit a finished stream left in place.
    CheckAXQMusic();
    EXPECT_TRUE(streamMusicFE && !StreamIsFinished(streamMusicFE));
}

TEST_F(FEMusicTest, CreationMusicDrawsFromItsElevenTracks) {
    LoadCAPStreams();
    std::set<int> seen;
    for (int n = 0; n < 11; ++n) {
        CheckCAPMusic();
        ASSERT_NE(streamMusicFE, nullptr);
        EXPECT_LT(Track(), CAP_MUSIC_TRACKS);
        seen.insert(Track());
        StopFEMusic();
        Frames(2);
    }
    EXPECT_GT(seen.size(), 5u);
    // Creation music keeps a history of its own, so eleven starts leave the menus' history empty.
    EXPECT_EQ(g_FEMusicHistory.lastindex, 0);
}

TEST_F(FEMusicTest, OneFileAtATimeAndUnloadingFreesIt) {
    LoadFEStreams();
    s_stream_file* menus = streamfileMusicFE;
    ASSERT_NE(menus, nullptr);
    // The second load changes nothing while a file is open: the pointer and the track count remain
    // those of the menus.
    LoadCAPStreams();  // kept: callers unload first
    EXPECT_EQ(streamfileMusicFE, menus);
    EXPECT_EQ(streamfileMusicFE->numStreams, uint32_t(FE_MUSIC_TRACKS));
    CheckFEMusic();
    s_stream* playing = streamMusicFE;
    ASSERT_NE(playing, nullptr);
    // Any unload works on the shared file, so the creation one also closes the menus' file, stops
    // its track and takes back the wish for music.
    UnloadCAPStreams();
    EXPECT_FALSE(gPlayFEMusic);
    EXPECT_EQ(streamfileMusicFE, nullptr);
    EXPECT_EQ(streamMusicFE, nullptr);
    Frames(3);
    EXPECT_FALSE(StreamIsPlaying(playing));
    LoadCAPStreams();
    ASSERT_NE(streamfileMusicFE, nullptr);
    EXPECT_EQ(streamfileMusicFE->numStreams, uint32_t(CAP_MUSIC_TRACKS));
}

class FEMusicMissingTest : public FEMusicTest {
protected:
    // Replaces the base SetUp instead of calling it, which would boot the full disc first.
    void SetUp() override { BootOn(DiscWithout({"DATA/MUSIC/FEMUSIC.ASF"})); }
};

TEST_F(FEMusicMissingTest, AMissingFileStartsNothingAndIsTriedAgainEveryFrame) {
    LoadFEStreams();
    EXPECT_EQ(streamfileMusicFE, nullptr);
    EXPECT_TRUE(gPlayFEMusic);
    // Loading failed but left the wish for music on, so each check comes back to the missing file
    // and must cope without a stream. The reset-check task is created all the same.
    for (int n = 0; n < 40; ++n) {
        CheckFEMusic();
        EXPECT_EQ(streamMusicFE, nullptr);
    }
    EXPECT_NE(soundcheck, nullptr);
}

TEST_F(FEMusicTest, PauseAndResumeHoldTheTrackWhereItIs) {
    PauseFEMusic();  // nothing playing: nothing to do
    ResumeFEMusic();
    LoadFEStreams();
    CheckFEMusic();
    ASSERT_NE(streamMusicFE, nullptr);
    Frames(30);
    // Pausing keeps streamMusicFE, unlike stopping, so resuming goes on with the same stream.
    PauseFEMusic();
    Frames(3);
    EXPECT_TRUE(StreamIsPaused(streamMusicFE));
    ResumeFEMusic();
    Frames(3);
    EXPECT_FALSE(StreamIsPaused(streamMusicFE));
    EXPECT_TRUE(StreamIsPlaying(streamMusicFE));
}

TEST_F(FEMusicTest, TheResetCheckTaskStopsTheMusicWhileADiscErrorIsShown) {
    LoadFEStreams();
    CheckFEMusic();
    ASSERT_NE(soundcheck, nullptr);
    EXPECT_STREQ(soundcheck->name, "SoundResetCheckThread");
    const s_thread* first = soundcheck;
    StopFEMusic();
    CheckFEMusic();  // created once
    EXPECT_EQ(soundcheck, first);
    ASSERT_NE(streamMusicFE, nullptr);
    // The task's function is called directly to run one pass at a known moment. Without a disc
    // error it leaves the music alone; with the message up it stops it, and a later check may
    // start a track again.
    SoundResetCheckThread(soundcheck, nullptr);
    EXPECT_NE(streamMusicFE, nullptr);
    HardwareErrorMsgOn(0);
    SoundResetCheckThread(soundcheck, nullptr);
    EXPECT_EQ(streamMusicFE, nullptr);
    HardwareErrorMsgOff();
    CheckFEMusic();
    EXPECT_NE(streamMusicFE, nullptr);
}

TEST_F(FEMusicTest, TheDiscCheckReadsTheSymbolTableOnlyWhileNoMusicPlays) {
    // A fill pattern makes a read visible: the first byte is still 0xAB after the check made
    // during playback, and no read took place.
    std::memset(FEdiscReadBuffer, 0xAB, sizeof FEdiscReadBuffer);
    LoadFEStreams();
    CheckFEMusic();
    Frames(30);
    ASSERT_TRUE(StreamIsPlaying(streamMusicFE));
    CheckForDiscFE();
    EXPECT_EQ(FEdiscReadBuffer[0], 0xAB);
    StopFEMusic();
    // Lets the stop go through first, since a stream still playing would keep the check from
    // reading.
    Frames(3);
    CheckForDiscFE();
    std::vector<uint8_t> expect(32);
    FILE* f = std::fopen((std::string(TORVANE_DEFAULT_DISC) + "/SymTable.bin").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fread(expect.data(), 1, 32, f), 32u);
    std::fclose(f);
    // The first 32 bytes must match the file as read straight from the disc folder, and they are
    // there as soon as the check returns.
    EXPECT_EQ(std::vector<uint8_t>(FEdiscReadBuffer, FEdiscReadBuffer + 32), expect);
}

}  // namespace
