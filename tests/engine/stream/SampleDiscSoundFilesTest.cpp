// The sample disc's crowd, announcer and music streams played through the stream layer into the audio
// output: each heard for as long as it should be, the crowd loop stereo and running on past its end,
// the silent entries silent.
#include <cmath>

#include "tests/engine/stream/StreamFixture.h"
#include "tools/lib/AudioSynth.h"

namespace {

class SampleDiscSoundFilesTest : public StreamTest {
protected:
    void SetUp() override {
        StreamTest::SetUp();
        ASSERT_TRUE(DVDHostSetRoot(TORVANE_DEFAULT_DISC));
    }
    // Output samples of a channel from frame `from` on.
    static SynthPcm From(const std::vector<int16_t>& channel, size_t from) {
        return SynthPcm(channel.begin() + long(std::min(from, channel.size())), channel.end());
    }
};

TEST_F(SampleDiscSoundFilesTest, EachStreamIsHeardToItsEnd) {
    struct Case {
        const char* file;
        uint32_t entry;
        bool silent;
        float minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {"DATA/ANNSTRM.ASF", 0, false, 0.5f, 6.0f},          // a location phrase
        {"DATA/CRWDSTRM.ASF", 0, false, 0.8f, 5.0f},         // a chant
        {"DATA/CRWDSTRM.ASF", 73, false, 0.8f, 5.0f},        // one voice in the crowd
        {"DATA/CRWDLOOP.ASF", 0, false, 7.5f, 8.5f},         // the loop, played once
        {"DATA/MUSIC/FEMUSIC.ASF", 0, false, 8.0f, 10.0f},   // menu tunes, first and last
        {"DATA/MUSIC/FEMUSIC.ASF", 16, false, 8.0f, 10.0f},
        {"DATA/MUSIC/CAPMX.ASF", 10, false, 8.0f, 10.0f},
        {"DATA/MUSIC/AXQMUSIC.ASF", 0, false, 8.0f, 10.0f},
        {"DATA/MUSIC/INTROMX.ASF", 0, true, 0.0f, 1.0f},     // entrance music entry 0: silence
        {"DATA/MUSIC/VICMUSIC.ASF", 1, false, 7.0f, 10.0f},
    };
    const s_VOLUME_MIX mix = StreamMix(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.entry));
        s_stream_file* file = Open(c.file);
        ASSERT_NE(file, nullptr);
        ASSERT_LT(c.entry, file->numStreams);
        m_Output.clear();
        s_stream* stream = StreamStart(file, c.entry, &mix, 0);
        ASSERT_NE(stream, nullptr);
        ASSERT_TRUE(RunUntil([&] { return StreamIsPlaying(stream) != 0; }));
        const size_t start = OutputFrames();
        ASSERT_TRUE(RunUntil([&] { return stream->status == 0; }));
        const SynthPcm left = From(Left(), start);
        const double seconds = double(OutputFrames() - start) / AI_SAMPLE_RATE;
        EXPECT_LE(seconds, c.maxSeconds + 0.5);
        if (c.silent) {
            EXPECT_EQ(SynthPeak(left), 0);
        } else {
            EXPECT_GE(seconds, c.minSeconds);
            EXPECT_GT(SynthRmsDb(left), -40.0f);
            EXPECT_LT(SynthPeak(left), 32767);
        }
        CloseStreams(file);
    }
}

TEST_F(SampleDiscSoundFilesTest, CrowdLoopIsStereoAndRunsOnPastItsEnd) {
    s_stream_file* file = Open("DATA/CRWDLOOP.ASF");
    ASSERT_NE(file, nullptr);
    const s_VOLUME_MIX mix = StreamMix(1, 1);
    s_stream* stream = StreamStart(file, 0, &mix, 2);
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(RunUntil([&] { return StreamIsPlaying(stream) != 0; }));
    const size_t start = OutputFrames();
    // Twelve seconds: past the loop's eight.
    RunFrames(int(12 * AI_SAMPLE_RATE / AI_FRAME_SAMPLES));
    EXPECT_TRUE(StreamIsPlaying(stream));
    const SynthPcm left = From(Left(), start), right = From(Right(), start);
    EXPECT_NE(left, right);
    for (int s = 0; s < 12; ++s) {
        EXPECT_GT(SynthRmsDb(left, size_t(s) * AI_SAMPLE_RATE, AI_SAMPLE_RATE), -40.0f) << s;
        EXPECT_GT(SynthRmsDb(right, size_t(s) * AI_SAMPLE_RATE, AI_SAMPLE_RATE), -40.0f) << s;
    }
    StreamStop(stream);
    RunUntil([&] { return stream->status == 0; });
}

}  // namespace
