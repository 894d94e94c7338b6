// Managed streams: the manager's resets and queries, per-type volumes, fades in and out through its
// task, stop events, stops by type, and pause and resume of all streams.
#include "engine/Draw.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorStream.h"
#include "engine/QorThread.h"
#include "tests/engine/stream/StreamFixture.h"

namespace {

// What a test learns from a stream's callback. Its address is passed to Start as the parm and
// comes back in LogEvent.
struct EventLog {
    int stopped = 0;
    CQorStream* stream = nullptr;
    void* parm = nullptr;
};

void LogEvent(CQorStream* stream, void* parm, e_qor_stream_event_type event) {
    EventLog* log = static_cast<EventLog*>(parm);
    // Only the stop event is counted, while the stream and parm of whichever event came last are
    // kept.
    if (event == QOR_STREAM_EVENT_STOPPED) ++log->stopped;
    log->stream = stream;
    log->parm = parm;
}

class QorStreamTest : public StreamTest {
protected:
    void SetUp() override {
        StreamTest::SetUp();
        // Both resets run for each test, so it starts with an update task, a full pool of free
        // records, an empty stream list and no pause left over from the test before.
        QorStreamManager.ColdReset();
        QorStreamManager.WarmReset();
        // Entry 0 is mono and entry 1 is stereo, so a stream started from entry 1 has a child for
        // its right half.
        m_File = OpenStreams({AsfStreamOfSize(200000), AsfStreamOfSize(200000, true)});
        ASSERT_NE(m_File, nullptr);
    }
    // Runs the manager's task once with `delta` seconds of real frame time.
    static void Update(float delta) {
        // Fades advance by this value, and calling the task directly lets a test choose exactly
        // how much time passes.
        RealDeltaTime = delta;
        CQorStreamManager::UpdateThread(QorStreamManager.m_UpdateThreadPtr, nullptr);
    }
    // Reads the volume last given to the stream's channel, which is what is heard, not the mix a
    // fade started from or is heading for. The stream must still be live, since a null one has no
    // channel status.
    const s_VOLUME_MIX& MixOf(const CQorStream* s) const { return QorStreamManager.GetChannelStatus(s)->header.volumeMix; }

    s_stream_file* m_File = nullptr;
};

TEST_F(QorStreamTest, TheWarmResetAddsTheTaskAndAnEmptyPoolAndTheQueriesAnswerForNothing) {
    s_thread* task = QorStreamManager.m_UpdateThreadPtr;
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->priority, QOR_STREAM_THREAD_PRIORITY);
    EXPECT_EQ(QorStreamManager.m_Enabled, 1);
    EXPECT_EQ(StreamRecords.FreeCount(), QOR_STREAM_RECORDS);
    EXPECT_EQ(StreamList, nullptr);
    // A null stream counts as finished and as neither active nor playing, so code holding the
    // result of a failed start can query it without a check of its own.
    EXPECT_EQ(QorStreamManager.IsFinished(nullptr), 1);
    EXPECT_EQ(QorStreamManager.IsActive(nullptr), 0);
    EXPECT_EQ(QorStreamManager.IsPlaying(nullptr), 0);
    EXPECT_EQ(QorStreamManager.GetChannelStatus(nullptr), nullptr);
    EXPECT_EQ(QorStreamManager.Stop(nullptr, 1.0f), 0);
    // Nothing to act on: these change nothing.
    QorStreamManager.Pause();
    QorStreamManager.Resume();
    QorStreamManager.Stop(QOR_STREAM_TYPE_DIALOG, 0.0f);
    Update(1.0f / 60);
    EXPECT_EQ(StreamList, nullptr);
    EXPECT_EQ(QorStreamManager.m_Paused, 0);
}

TEST_F(QorStreamTest, EachTypeHasItsVolumeAndAnyOtherValueIsSilent) {
    const struct {
        uint32_t type;
        float volume;
    } cases[] = {{QOR_STREAM_TYPE_DIALOG, 1.0f},        {QOR_STREAM_TYPE_EFFECT, 1.0f},
                 {QOR_STREAM_TYPE_EFFECT_LOOPING, 1.0f}, {QOR_STREAM_TYPE_MUSIC, 1.0f},
                 {QOR_STREAM_TYPE_MUSIC_LOOPING, 1.0f},  {0x01000000u, 0.0f},
                 {QOR_STREAM_TYPE_MUSIC | QOR_STREAM_TYPE_DIALOG, 0.0f}};
    // Only the music volume is moved off 1, so 0.5 can come only from the two music types. Two
    // type bits set together match no type and give 0, just like an unknown value.
    QorStreamManager.m_MusicVolume = 0.5f;
    for (const auto& c : cases) {
        const float expected = c.type == QOR_STREAM_TYPE_MUSIC || c.type == QOR_STREAM_TYPE_MUSIC_LOOPING ? 0.5f : c.volume;
        EXPECT_EQ(QorStreamManager.GetVolume(e_qor_stream_type(c.type)), expected) << std::hex << c.type;
    }
    s_VOLUME_MIX mix = StreamMix(0.8f, 0.4f);
    CQorStream* music = QorStreamManager.Start(m_File, 0, QOR_STREAM_TYPE_MUSIC, &mix, 0.0f, nullptr, nullptr);
    ASSERT_NE(music, nullptr);
    // The caller's mix is multiplied by the type's volume: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(MixOf(music).volL, 0.4f);
    // The type is overwritten by hand to show that SetVolume looks it up again on each call: an
    // unknown type has volume 0 and silences both sides.
    music->m_Type = e_qor_stream_type(0x01000000u);
    QorStreamManager.SetVolume(music, &mix);
    EXPECT_EQ(MixOf(music).volL, 0.0f);
    EXPECT_EQ(MixOf(music).volR, 0.0f);
}

TEST_F(QorStreamTest, AFadeOutScalesTheStreamsMixAndStopsItWithOneEventAtItsEnd) {
    s_VOLUME_MIX mix = StreamMix(0.8f, 0.4f);
    EventLog log;
    CQorStream* s = QorStreamManager.Start(m_File, 0, QOR_STREAM_TYPE_MUSIC, &mix, 0.0f, LogEvent, &log);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(RunUntil([&] { return QorStreamManager.IsPlaying(s) != 0; }));
    // Taken now because the managed record goes back to the pool when the fade ends, while the
    // disc stream under it is still checked after that.
    s_stream* disc = s->m_Stream;
    EXPECT_EQ(QorStreamManager.Stop(s, 0.5f), 1);
    EXPECT_EQ(s->m_Flags.flags & QOR_STREAM_FLAG_IS_FADING_OUT, QOR_STREAM_FLAG_IS_FADING_OUT);
    // The fade remembers the mix it started from and scales that.
    EXPECT_EQ(s->m_FadeVolumeMix.volL, 0.8f);
    EXPECT_EQ(s->m_FadeVolumeMix.volR, 0.4f);

    // Not while the game is paused.
    SetGamePause(1);
    Update(0.25f);
    EXPECT_EQ(MixOf(s).volL, 0.8f);
    SetGamePause(0);

    Update(0.25f);
    // The paused update used up none of the fade, so a quarter second of the half second has
    // passed and half the mix is left: 0.8 becomes 0.4 and 0.4 becomes 0.2.
    EXPECT_EQ(MixOf(s).volL, 0.4f);
    EXPECT_EQ(MixOf(s).volR, 0.2f);
    EXPECT_EQ(log.stopped, 0);
    Update(0.25f);
    EXPECT_EQ(log.stopped, 1);
    // The record is already back in the pool here, so only its address is compared.
    EXPECT_EQ(log.stream, s);
    EXPECT_EQ(StreamList, nullptr) << "a stopped managed stream leaves the list";
    EXPECT_EQ(StreamRecords.FreeCount(), QOR_STREAM_RECORDS);
    // The manager has let go of the stream, but the disc stream itself needs audio frames to
    // finish stopping.
    RunFrames(2);
    EXPECT_EQ(StreamIsFinished(disc), 1);
    // One more update after the end must not report the stop a second time.
    Update(0.25f);
    EXPECT_EQ(log.stopped, 1);
}

TEST_F(QorStreamTest, AStereoStreamFadesBothItsHalves) {
    s_VOLUME_MIX mix = StreamMix(0.8f, 0.4f);
    CQorStream* s = QorStreamManager.Start(m_File, 1, QOR_STREAM_TYPE_MUSIC_LOOPING, &mix, 0.0f, nullptr, nullptr);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->m_Stream->child, nullptr);
    EXPECT_EQ(s->m_Stream->flags & STREAM_FLAG_LOOP, STREAM_FLAG_LOOP);
    EXPECT_EQ(QorStreamManager.Stop(s, 1.0f), 1);
    // Each half of a stereo stream carries one side only, so the remembered mix is put together
    // from the left half's left volume and the right half's right volume.
    EXPECT_EQ(s->m_FadeVolumeMix.volL, 0.8f);
    EXPECT_EQ(s->m_FadeVolumeMix.volR, 0.4f);
    Update(0.5f);
    EXPECT_EQ(ChannelStatus[s->m_Stream->channel].header.volumeMix.volL, 0.4f);
    EXPECT_EQ(ChannelStatus[s->m_Stream->child->channel].header.volumeMix.volR, 0.2f);
}

TEST_F(QorStreamTest, AFadeInRisesFromSilenceToItsMix) {
    s_VOLUME_MIX mix = StreamMix(0.6f, 0.6f);
    CQorStream* s = QorStreamManager.Start(m_File, 0, QOR_STREAM_TYPE_DIALOG, &mix, 1.0f, nullptr, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(MixOf(s).volL, 0.0f);
    Update(0.5f);
    // Half of the one second fade has passed, giving 0.6 * 0.5 = 0.3.
    EXPECT_FLOAT_EQ(MixOf(s).volL, 0.3f);
    Update(0.5f);
    EXPECT_EQ(MixOf(s).volL, 0.6f);
    // At its end the fade clears its flag and total time, so later updates leave the volume alone.
    EXPECT_EQ(s->m_Flags.flags & QOR_STREAM_FLAG_IS_FADING_IN, 0u);
    EXPECT_EQ(s->m_FadeTotalTime, 0.0f);
}

TEST_F(QorStreamTest, StopByTypeStopsOnlyThatTypeAtOnce) {
    s_VOLUME_MIX mix = StreamMix(0.5f, 0.5f);
    EventLog dialog, music;
    CQorStream* d = QorStreamManager.Start(m_File, 0, QOR_STREAM_TYPE_DIALOG, &mix, 0.0f, LogEvent, &dialog);
    CQorStream* m = QorStreamManager.Start(m_File, 0, QOR_STREAM_TYPE_MUSIC, &mix, 0.0f, LogEvent, &music);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(m, nullptr);
    // The two seconds are not used for a fade when stopping by type: the event has arrived by the
    // next line although no update has run.
    QorStreamManager.Stop(QOR_STREAM_TYPE_DIALOG, 2.0f);
    EXPECT_EQ(dialog.stopped, 1);
    EXPECT_EQ(music.stopped, 0);
    EXPECT_EQ(StreamList, m);
    EXPECT_EQ(m->m_Next, nullptr);
}

TEST_F(QorStreamTest, PauseAndResumeActOnEveryManagedStream) {
    s_VOLUME_MIX mix = StreamMix(0.5f, 0.5f);
    CQorStream* a = QorStreamManager.Start(m_File, 0, QOR_STREAM_TYPE_EFFECT, &mix, 0.0f, nullptr, nullptr);
    CQorStream* b = QorStreamManager.Start(m_File, 1, QOR_STREAM_TYPE_MUSIC, &mix, 0.0f, nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return QorStreamManager.IsPlaying(a) && QorStreamManager.IsPlaying(b); }));
    QorStreamManager.Pause();
    EXPECT_EQ(QorStreamManager.m_Paused, 1);
    EXPECT_EQ(StreamIsPaused(a->m_Stream), 1);
    EXPECT_EQ(StreamIsPaused(b->m_Stream), 1);
    // The right half is a stream of its own, so the pause has to reach it as well.
    EXPECT_EQ(StreamIsPaused(b->m_Stream->child), 1);
    RunFrames(100);
    EXPECT_EQ(QorStreamManager.IsActive(a), 1);
    QorStreamManager.Resume();
    EXPECT_EQ(QorStreamManager.m_Paused, 0);
    EXPECT_EQ(StreamIsPaused(a->m_Stream), 0);
    EXPECT_EQ(StreamIsPaused(b->m_Stream), 0);
}

TEST_F(QorStreamTest, AStreamThatEndsTellsItsCallbackOnceAndLeavesTheList) {
    s_VOLUME_MIX mix = StreamMix(0.5f, 0.5f);
    EventLog log;
    int parm = 0;
    CQorStream* s = QorStreamManager.Start(m_File, 0, QOR_STREAM_TYPE_EFFECT, &mix, 0.0f, LogEvent, &log);
    ASSERT_NE(s, nullptr);
    CQorStream* silent = QorStreamManager.Start(m_File, 0, QOR_STREAM_TYPE_EFFECT, &mix, 0.0f, LogEvent, &parm);
    // With its callback cleared the second stream ends without a call to LogEvent, so its parm
    // stays 0. This has to happen before the stream can end.
    QorStreamManager.ClearCallback(silent);
    EXPECT_EQ(silent->m_EventCallback, nullptr);
    // The audio frames play the streams out, but it is the manager's task that notices the end, so
    // it has to run between them until the list is empty.
    ASSERT_TRUE(RunUntil([&] {
        Update(1.0f / 60);
        return StreamList == nullptr;
    }));
    EXPECT_EQ(log.stopped, 1);
    EXPECT_EQ(parm, 0);
}

}  // namespace
