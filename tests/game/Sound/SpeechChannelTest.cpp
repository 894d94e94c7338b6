// The speech channels: a line plays one entry of the speech stream through the symbol table at the
// speech mix times 1.1, cuts a line still playing, is refused while speech is off or paused, and the
// pause, resume and stop of both channels touch only channels whose lines have not finished.
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorScene.h"
#include "engine/Stream.h"
#include "engine/SymbolTrans.h"
#include "platform/ai/ai.h"
#include "platform/os/os.h"
#include "platform/sc/sc.h"
#include "tests/game/Sound/CommentaryFixture.h"
#include "tests/support/AsfWriter.h"
#include "tools/lib/WadBuilder.h"

namespace {

// Plays real encoded lines through the engine's audio and stream code, with console time moved by
// hand. SetUp builds a disc with three lines and their symbols; RunFrames then lets audio and disc
// work advance one audio frame at a time. Tests look past the channel object into its stream and
// the status of the audio channel, because a line counts as cut or paused only when the stream is.
// This constant is the length of one audio frame in console ticks: ticks per sample times samples
// per frame.
constexpr OSTime kTicksPerAudioFrame = OS_TIMER_CLOCK / AI_SAMPLE_RATE * AI_FRAME_SAMPLES;

class SpeechChannelTest : public CommentaryTest {
protected:
    // The order matters: the base class prepares the disc folder, the sound mode is set before the
    // audio reset, audio comes up before streams, and each file is written before it is loaded.
    void SetUp() override {
        CommentaryTest::SetUp();
        SCHostSettings settings;
        settings.soundMode = SC_SOUND_MODE_STEREO;
        SCHostSetSettings(settings);
        AudioColdReset();
        AudioWarmReset(0, 0);
        StreamWarmReset(65536, 32768);
        // Three lines: a short one (about 0.1 s) and two of about a second.
        std::vector<AsfWriterStream> streams = {AsfEncodeStream(AsfTestTone(3200, 40)), AsfEncodeStream(AsfTestTone(32000, 50)),
                                                AsfEncodeStream(AsfTestTone(32000, 60))};
        Write("COMM/COMMSTRM.ASF", AsfWrite(streams));
        // Entries start at -1, meaning not mapped; only the three speech symbols lead to stream
        // entries 0, 1 and 2.
        std::vector<int32_t> symbols(size_t(kFirstSymbol + 3), -1);
        for (int i = 0; i < 3; ++i) symbols[size_t(kFirstSymbol + i)] = i;
        Write("SymTable.bin", SymTableBytes(symbols));
        SymbolTransLoad("SymTable.bin", 0);
        streamfileComm = StreamSetFile("COMM/COMMSTRM.ASF");
        ASSERT_NE(streamfileComm, nullptr);
        auto& current = g_GameSettings.m_Current;
        current.speechVolume = 20;
        current.gameVolume = 20;
        current.bCommentaryOn = 1;
        // The three non-zero levels differ, so a mix-up of left, right and LFE would show. With
        // the gain of 1.1 they become 1.1, 0.55 and 0.275.
        g_GameSettings.m_speechVolumeMix = s_VOLUME_MIX{1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.25f};
        g_SoundsPaused = 0;
    }
    // The lines are stopped while their stream file still exists, and the pointers are dropped
    // before the base class frees it.
    void TearDown() override {
        StopCommentary();
        for (USoundCommponet& c : gPlayingCommentComponent) c.streamComm = nullptr;
        CommentaryTest::TearDown();  // the release frees the speech stream file
    }
    // The top bit marks the value as a symbol for the table to translate. Line(1) is 0x80000000 |
    // 36963 = 0x80009063, which the table turns into entry 1.
    static unsigned Line(int i) { return 0x80000000u | unsigned(kFirstSymbol + i); }
    // Time moves first so that the audio interrupt is due; the disc interrupt follows so that
    // reads requested in that frame can complete before the next.
    static void RunFrames(int n) {
        for (int i = 0; i < n; ++i) {
            OSHostAdvanceTime(kTicksPerAudioFrame);
            OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_AUDIO));
            OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_DISC));
        }
    }
    static constexpr int kFirstSymbol = 36962;
};

// A new channel has no stream, so every call here has to cope with a null pointer and leave it
// null.
TEST_F(SpeechChannelTest, AChannelThatNeverPlayedIsFinishedAndIgnoresStopPauseResume) {
    USoundCommponet channel;
    EXPECT_TRUE(channel.IsFinished());
    channel.Stop();
    channel.Pause();
    channel.Resume();
    EXPECT_EQ(channel.streamComm, nullptr);
    EXPECT_TRUE(channel.IsFinished());
}

TEST_F(SpeechChannelTest, ALinePlaysItsEntryAtTheSpeechMixTimesTheGain) {
    USoundCommponet& channel = gPlayingCommentComponent[0];
    channel.Play(Line(1));
    ASSERT_NE(channel.streamComm, nullptr);
    EXPECT_FALSE(channel.IsFinished());
    EXPECT_EQ(channel.streamComm->streamNum, 1u);
    const s_VOLUME_MIX& mix = ChannelStatus[channel.streamComm->channel].header.volumeMix;
    EXPECT_FLOAT_EQ(mix.volL, 1.1f);  // not clamped
    EXPECT_FLOAT_EQ(mix.volR, 0.55f);
    EXPECT_FLOAT_EQ(mix.volLFE, 0.275f);
}

TEST_F(SpeechChannelTest, PlayingAgainCutsTheLineStillPlaying) {
    USoundCommponet& channel = gPlayingCommentComponent[0];
    channel.Play(Line(1));
    s_stream* first = channel.streamComm;
    ASSERT_NE(first, nullptr);
    // Kept by value because the stream slot may be taken over by the second line, after which
    // first->channel would describe that line.
    const uint32_t firstChannel = first->channel;
    RunFrames(5);
    channel.Play(Line(2));
    ASSERT_NE(channel.streamComm, nullptr);
    EXPECT_EQ(channel.streamComm->streamNum, 2u);
    // The cut line's stream was stopped: no stream plays entry 1 any more.
    for (const s_stream& s : SpuStream)
        EXPECT_FALSE(s.streamNum == 1 && (s.status & STREAM_STATUS_PLAYING) && !(s.status & STREAM_STATUS_STOPPING));
    RunFrames(5);
    // Fails only if the old audio channel still belongs to the same slot and that slot still plays
    // entry 1. A slot reused for entry 2 passes.
    EXPECT_NE(ChannelStatus[firstChannel].header.stream == first && first->streamNum == 1 && StreamIsPlaying(first), true);
}

TEST_F(SpeechChannelTest, SpeechOffOrPausedLeavesAPlayingLineUntouched) {
    // Each row turns speech off in one way and back on afterwards; the settings are globals, so
    // the next row's first Play needs the reset.
    struct Case {
        const char* what;
        void (*set)();
        void (*reset)();
    };
    const Case cases[] = {
        {"commentary off", [] { g_GameSettings.m_Current.bCommentaryOn = 0; }, [] { g_GameSettings.m_Current.bCommentaryOn = 1; }},
        {"speech volume 0", [] { g_GameSettings.m_Current.speechVolume = 0; }, [] { g_GameSettings.m_Current.speechVolume = 20; }},
        {"game volume 0", [] { g_GameSettings.m_Current.gameVolume = 0; }, [] { g_GameSettings.m_Current.gameVolume = 20; }},
        {"sounds paused", [] { g_SoundsPaused = 1; }, [] { g_SoundsPaused = 0; }},
        {"game paused", [] { SceneFlags |= SCENEFLAG_PAUSED; }, [] { SceneFlags &= ~SCENEFLAG_PAUSED; }},
    };
    for (const Case& c : cases) {
        USoundCommponet& channel = gPlayingCommentComponent[1];
        channel.Play(Line(1));
        s_stream* playing = channel.streamComm;
        ASSERT_NE(playing, nullptr) << c.what;
        c.set();
        channel.Play(Line(2));
        // The refusal must come before the cut: a Play that stopped the old line first would lose
        // it without starting a new one.
        EXPECT_EQ(channel.streamComm, playing) << c.what;
        EXPECT_EQ(channel.streamComm->streamNum, 1u) << c.what;
        // The same refusal on a channel with no line: no stream may be attached.
        USoundCommponet idle;
        idle.Play(Line(2));
        EXPECT_EQ(idle.streamComm, nullptr) << c.what;
        c.reset();
        channel.Stop();
    }
}

TEST_F(SpeechChannelTest, AMissingEntryOrFileLeavesTheChannelIdle) {
    USoundCommponet& channel = gPlayingCommentComponent[0];
    ReportCapture report;
    // Symbol 99 lies inside the table but still holds -1, so this tests an unmapped symbol, not
    // one out of range.
    channel.Play(0x80000000u | 99u);  // a symbol the table does not map
    EXPECT_EQ(channel.streamComm, nullptr);
    EXPECT_TRUE(channel.IsFinished());
    s_stream_file* file = streamfileComm;
    streamfileComm = nullptr;
    channel.Play(Line(0));
    EXPECT_EQ(channel.streamComm, nullptr);
    EXPECT_NE(report.Text().find("StreamStart: Stream File not loaded!\n"), std::string::npos);
    // Put back so that TearDown can free the file.
    streamfileComm = file;
}

TEST_F(SpeechChannelTest, PauseAndResumeTouchOnlyUnfinishedLinesAndStopLeavesBothIdle) {
    gPlayingCommentComponent[0].Play(Line(0));  // the short line
    gPlayingCommentComponent[1].Play(Line(1));
    RunFrames(3);
    PauseComm();
    EXPECT_TRUE(StreamIsPaused(gPlayingCommentComponent[1].streamComm));
    // A paused line does not end however long the pause lasts.
    RunFrames(400);
    EXPECT_FALSE(gPlayingCommentComponent[1].IsFinished());
    ResumeComm();
    EXPECT_FALSE(StreamIsPaused(gPlayingCommentComponent[1].streamComm));
    // The short line ends; the pause and resume of both then leave it alone.
    ASSERT_TRUE([&] {
        // The loop is bounded, so a line that never ends fails the test and does not hang it.
        for (int i = 0; i < 400 && !gPlayingCommentComponent[0].IsFinished(); ++i) RunFrames(1);
        return gPlayingCommentComponent[0].IsFinished();
    }());
    // A line that ends by itself keeps its stream pointer, so IsFinished() has to look at more
    // than null. The pointer must also be the same after the pause and resume.
    s_stream* ended = gPlayingCommentComponent[0].streamComm;
    PauseComm();
    ResumeComm();
    EXPECT_TRUE(gPlayingCommentComponent[0].IsFinished());
    EXPECT_EQ(gPlayingCommentComponent[0].streamComm, ended);
    StopCommentary();
    EXPECT_TRUE(gPlayingCommentComponent[0].IsFinished());
    EXPECT_TRUE(gPlayingCommentComponent[1].IsFinished());
    EXPECT_EQ(gPlayingCommentComponent[1].streamComm, nullptr);
}

}  // namespace
