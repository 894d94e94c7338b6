// Disc streams played through the rings: the disc reads a stream makes, its blocks, its output sample
// for sample against a reference decoding, stereo pairs, looping and the end of a stream.
#include "tests/engine/stream/StreamFixture.h"

namespace {

constexpr int32_t kUnity = 7208;  // level 1.0 at the master volume

class StreamPlayTest : public StreamTest {
protected:
    // Plays `stream` until its record is free again; the output frame its voice started at comes back.
    size_t PlayToEnd(s_stream* stream, int limit = 20000) {
        EXPECT_TRUE(RunUntil([&] { return StreamIsPlaying(stream) != 0; }, limit));
        const size_t start = OutputFrames();
        EXPECT_TRUE(RunUntil([&] { return stream->status == 0; }, limit));
        return start;
    }
    // The output from `start` holds `ref` at `volume` on the channel, then silence.
    static void ExpectPlayed(const std::vector<int16_t>& out, size_t start, const std::vector<int16_t>& ref,
                             int32_t volume) {
        ASSERT_GE(out.size(), start + ref.size());
        for (size_t i = 0; i < start; ++i) ASSERT_EQ(out[i], 0) << "before the start, sample " << i;
        for (size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(out[start + i], AtLevel(ref[i], volume)) << "sample " << i;
        for (size_t i = start + ref.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0) << "after the end, sample " << i;
    }
};

TEST_F(StreamPlayTest, AMonoStreamReadsHalfRingsThenItsTailAndTheRestOfTheHalfAtDiscPriorityTwo) {
    AsfWriterLayout layout;
    s_stream_file* file = OpenStreams({AsfStreamOfSize(100000)}, &layout);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(layout.offsets[0], 0x80u);
    EXPECT_EQ(file->pakEntry[0].length, 100096u);
    DVDHostClearReadLog();
    s_VOLUME_MIX mix = StreamMix(1, 1);
    s_stream* stream = StreamStart(file, 0, &mix, 0);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->numSpuBlocks, 7u);
    EXPECT_EQ(StreamIsPlaying(stream), 0);
    const uint32_t channel = stream->channel;
    PlayToEnd(stream);

    const struct {
        int32_t offset, length;
    } expected[] = {{0x80, 32768}, {0x8080, 32768}, {0x10080, 32768}, {0x18080, 1696}, {0x18720, 31072}};
    ASSERT_GE(DVDHostReadCount(), 5u);
    for (uint32_t i = 0; i < 5; ++i) {
        const DVDHostReadRecord* r = DVDHostReadLog(i);
        EXPECT_EQ(r->offset, expected[i].offset) << "read " << i;
        EXPECT_EQ(r->length, expected[i].length) << "read " << i;
        EXPECT_EQ(r->prio, 2) << "read " << i;
    }
    EXPECT_EQ(m_MaxReadsInFlight, 1u);
    // Played to its end: the record is free and the channel back on the queue.
    EXPECT_EQ(StreamIsFinished(stream), 1);
    EXPECT_EQ(AudioQueueChannelExists(channel), 1);
    EXPECT_EQ(ChannelStatus[channel].header.stream, nullptr);
}

TEST_F(StreamPlayTest, AStreamIsHeardSampleForSampleFromTheFrameAfterItsVoiceStartsToItsLastSample) {
    // Sizes around the block and frame boundaries: whole blocks, a tail, one block only.
    for (uint32_t bytes : {100000u, 49152u, 16384u * 2 + 8u, 12000u}) {
        SCOPED_TRACE(bytes);
        m_Output.clear();
        const AsfWriterStream data = AsfStreamOfSize(bytes);
        s_stream_file* file = OpenStreams({data});
        ASSERT_NE(file, nullptr);
        s_VOLUME_MIX mix = StreamMix(1, 0.5f);
        s_stream* stream = StreamStart(file, 0, &mix, 0);
        ASSERT_NE(stream, nullptr);
        const size_t start = PlayToEnd(stream);
        const std::vector<int16_t> ref = AsfReferenceDecode(data.pcmHeader, data.left);
        ExpectPlayed(Left(), start, ref, kUnity);
        ExpectPlayed(Right(), start, ref, kUnity / 2);
        CloseStreams(file);
    }
}

TEST_F(StreamPlayTest, AStereoStreamPlaysBothChannelsToTheirLastBlock) {
    // 2.5 blocks per channel, and exactly ten blocks per channel.
    for (uint32_t perChannel : {40000u, 163840u}) {
        SCOPED_TRACE(perChannel);
        m_Output.clear();
        const AsfWriterStream data = AsfStreamOfSize(perChannel, true);
        s_stream_file* file = OpenStreams({data});
        ASSERT_NE(file, nullptr);
        s_VOLUME_MIX mix = StreamMix(1, 1);
        s_stream* stream = StreamStart(file, 0, &mix, 0);
        ASSERT_NE(stream, nullptr);
        ASSERT_NE(stream->child, nullptr);
        EXPECT_EQ(stream->flags & STREAM_FLAG_PAIR, STREAM_FLAG_PAIR);
        EXPECT_EQ(stream->child->flags & STREAM_FLAG_CHILD, STREAM_FLAG_CHILD);
        const s_stream* right = stream->child;
        const size_t start = PlayToEnd(stream, 40000);
        EXPECT_EQ(right->status, 0u);
        ExpectPlayed(Left(), start, AsfReferenceDecode(data.pcmHeader, data.left), kUnity);
        ExpectPlayed(Right(), start, AsfReferenceDecode(data.pcmHeader, data.right), kUnity);
        CloseStreams(file);
    }
}

// A looping stream goes on from its last sample into its first without a pause, pass after pass: with a
// tail, in whole blocks, with an odd number of blocks whose last is one frame, shorter than half a ring
// (down to one frame), and in stereo.
TEST_F(StreamPlayTest, ALoopingStreamGoesOnFromItsLastSampleIntoItsFirst) {
    const struct {
        uint32_t bytes;
        bool stereo;
    } cases[] = {{100000, false}, {49152, false}, {16384 * 2 + 8, false}, {12000, false}, {8, false},
                 {40000, true},   {2000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << (c.stereo ? " stereo" : ""));
        m_Output.clear();
        const AsfWriterStream data = AsfStreamOfSize(c.bytes, c.stereo);
        s_stream_file* file = OpenStreams({data});
        ASSERT_NE(file, nullptr);
        s_VOLUME_MIX mix = StreamMix(1, 1);
        s_stream* stream = StreamStart(file, 0, &mix, STREAM_FLAG_LOOP);
        ASSERT_NE(stream, nullptr);
        ASSERT_TRUE(RunUntil([&] { return StreamIsPlaying(stream) != 0; }));
        const size_t start = OutputFrames();
        const std::vector<int16_t> left = AsfReferenceDecode(data.pcmHeader, data.left);
        const std::vector<int16_t> right = c.stereo ? AsfReferenceDecode(data.pcmHeader, data.right) : left;
        // Two and a half passes, and at least a few rings' worth.
        const size_t samples = std::max<size_t>(left.size() * 5 / 2, 200000);
        RunFrames(int(samples / 96) + 1);
        EXPECT_EQ(stream->status & STREAM_STATUS_PLAYING, STREAM_STATUS_PLAYING);
        EXPECT_EQ(StreamIsFinished(stream), 0);
        const std::vector<int16_t> outL = Left(), outR = Right();
        ASSERT_GE(outL.size(), start + samples);
        for (size_t i = 0; i < samples; ++i) {
            ASSERT_EQ(outL[start + i], AtLevel(left[i % left.size()], kUnity))
                << "pass " << i / left.size() << ", sample " << i % left.size();
            ASSERT_EQ(outR[start + i], AtLevel(right[i % right.size()], kUnity))
                << "pass " << i / right.size() << ", sample " << i % right.size();
        }
        StreamStop(stream);
        RunFrames(2);
        EXPECT_EQ(StreamIsFinished(stream), 1);
        CloseStreams(file);
    }
}

// Stopped in the frame that plays its loop point, a looping stream (a pair, and one shorter than half a
// ring) fades out over the next frame and is gone: record, voices and channels free, silence after.
TEST_F(StreamPlayTest, ALoopingStreamStoppedAtItsLoopPointFadesOutAndIsGone) {
    for (const auto& [bytes, stereo] : {std::pair{40000u, true}, std::pair{12000u, false}}) {
        SCOPED_TRACE(bytes);
        m_Output.clear();
        const AsfWriterStream data = AsfStreamOfSize(bytes, stereo);
        s_stream_file* file = OpenStreams({data});
        ASSERT_NE(file, nullptr);
        s_VOLUME_MIX mix = StreamMix(1, 1);
        s_stream* stream = StreamStart(file, 0, &mix, STREAM_FLAG_LOOP);
        ASSERT_NE(stream, nullptr);
        ASSERT_TRUE(RunUntil([&] { return StreamIsPlaying(stream) != 0; }));
        const size_t start = OutputFrames();
        const size_t pass = AsfReferenceDecode(data.pcmHeader, data.left).size();
        // The frame whose samples hold the loop point is the last heard in full.
        RunFrames(int((pass - 1) / 96) + 1);
        ASSERT_GT(OutputFrames(), start + pass);
        const uint32_t channels[2] = {stream->channel, stream->child ? stream->child->channel : stream->channel};
        StreamStop(stream);
        EXPECT_EQ(StreamIsFinished(stream), 1);
        RunFrames(3);
        for (uint32_t channel : channels) {
            EXPECT_EQ(AudioQueueChannelExists(channel), 1);
            EXPECT_EQ(ChannelStatus[channel].voiceData, nullptr);
        }
        for (const std::vector<int16_t>& out : {Left(), Right()}) {
            const size_t stoppedAt = start + ((pass - 1) / 96 + 1) * 96;
            int lastMs = 0, before = 0;
            for (size_t i = stoppedAt + 64; i < stoppedAt + 96; ++i) lastMs = std::max(lastMs, std::abs(int(out[i])));
            for (size_t i = stoppedAt - 256; i < stoppedAt + 64; ++i) before = std::max(before, std::abs(int(out[i])));
            EXPECT_GT(before, 1000);
            EXPECT_LE(lastMs * 4, before);
            for (size_t i = stoppedAt + 96; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << "after the fade, sample " << i;
        }
        CloseStreams(file);
    }
}

TEST_F(StreamPlayTest, APausedStreamHoldsItsPlaceEvenNearItsEndAndGoesOnWhenResumed) {
    const AsfWriterStream data = AsfStreamOfSize(40000);
    s_stream_file* file = OpenStreams({data});
    ASSERT_NE(file, nullptr);
    s_VOLUME_MIX mix = StreamMix(1, 1);
    s_stream* stream = StreamStart(file, 0, &mix, 0);
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(RunUntil([&] { return StreamIsPlaying(stream) != 0; }));
    const size_t start = OutputFrames();
    // Pause once every block has been sent, close to the end.
    ASSERT_TRUE(RunUntil([&] { return (stream->status & STREAM_STATUS_ALL_SENT) != 0; }));
    StreamPause(stream);
    EXPECT_EQ(StreamIsPaused(stream), 1);
    RunFrames(1);
    const size_t pausedAt = OutputFrames();
    EXPECT_EQ(ChannelStatus[stream->channel].header.flags & CHANNEL_FLAG_PAUSED, CHANNEL_FLAG_PAUSED);
    RunFrames(600);
    EXPECT_NE(stream->status, 0u) << "a paused stream is not taken for an ended one";
    EXPECT_EQ(StreamIsPaused(stream), 1);
    StreamResume(stream);
    ASSERT_TRUE(RunUntil([&] { return stream->status == 0; }));

    // The output is the stream with 600 frames of silence where it was paused.
    const std::vector<int16_t> ref = AsfReferenceDecode(data.pcmHeader, data.left);
    const std::vector<int16_t> out = Left();
    const size_t heard = pausedAt - start;
    for (size_t i = 0; i < heard; ++i) ASSERT_EQ(out[start + i], AtLevel(ref[i], kUnity)) << "sample " << i;
    // The frame after the pause fades out what would have come next; the same samples fade in again in
    // the frame after the resume, and the rest follows.
    auto ramped = [](int16_t sample, int32_t from, int32_t to, size_t i) {
        return int16_t((int64_t(sample) * AXHostRampLevel(from, to, uint32_t(i))) >> 15);
    };
    for (size_t i = 0; i < 96; ++i)
        ASSERT_EQ(out[pausedAt + i], ramped(ref[heard + i], kUnity, 0, i)) << "fading out, sample " << i;
    for (size_t i = pausedAt + 96; i < pausedAt + 600 * 96; ++i) ASSERT_EQ(out[i], 0) << "paused, sample " << i;
    const size_t resumedAt = pausedAt + 601 * 96;
    for (size_t i = 0; i < 96; ++i)
        ASSERT_EQ(out[resumedAt + i], ramped(ref[heard + i], 0, kUnity, i)) << "fading in, sample " << i;
    for (size_t i = heard + 96; i < ref.size(); ++i)
        ASSERT_EQ(out[resumedAt + i - heard], AtLevel(ref[i], kUnity)) << "after the resume, sample " << i;
}

TEST_F(StreamPlayTest, AStreamWhoseFileEndsRightAfterItsDataStillPlaysToItsEnd) {
    // No room for the last read's full half ring: the read that completes it would pass the end of the
    // file by more than the disc allows.
    const AsfWriterStream data = AsfStreamOfSize(20000);
    std::vector<uint8_t> bytes = AsfWrite({data});
    bytes.resize(0x80 + 20000);
    WriteDiscFile("MUSIC/SHORT.ASF", bytes);
    s_stream_file* file = Open("MUSIC/SHORT.ASF");
    ASSERT_NE(file, nullptr);
    s_VOLUME_MIX mix = StreamMix(1, 1);
    s_stream* stream = StreamStart(file, 0, &mix, 0);
    ASSERT_NE(stream, nullptr);
    const size_t start = PlayToEnd(stream);
    ExpectPlayed(Left(), start, AsfReferenceDecode(data.pcmHeader, data.left), kUnity);
}

TEST_F(StreamPlayTest, AFailedReadIsLeftForTheDiscErrorHandlingAndReadAgain) {
    const AsfWriterStream data = AsfStreamOfSize(40000);
    s_stream_file* file = OpenStreams({data});
    ASSERT_NE(file, nullptr);
    DVDHostClearReadLog();
    DVDHostFailNextReads(1, DVD_RESULT_FATAL_ERROR);
    s_VOLUME_MIX mix = StreamMix(1, 1);
    s_stream* stream = StreamStart(file, 0, &mix, 0);
    ASSERT_NE(stream, nullptr);
    RunFrames(1);
    s_ngc_file* record = NgcFileGetPtr(stream->dvdFileInfo);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(int32_t(record->errorStatus), DVD_RESULT_FATAL_ERROR);
    EXPECT_EQ(CurFileStream, nullptr);
    const size_t start = PlayToEnd(stream);
    EXPECT_EQ(DVDHostReadLog(0)->offset, DVDHostReadLog(1)->offset) << "the same half ring is read again";
    EXPECT_EQ(record->errorStatus, 0u);
    ExpectPlayed(Left(), start, AsfReferenceDecode(data.pcmHeader, data.left), kUnity);
}

TEST_F(StreamPlayTest, EightStreamsShareTheDiscOneReadAtATime) {
    std::vector<AsfWriterStream> streams;
    for (int i = 0; i < 8; ++i) streams.push_back(AsfStreamOfSize(30000 + 1000 * uint32_t(i)));
    s_stream_file* file = OpenStreams(streams);
    ASSERT_NE(file, nullptr);
    s_VOLUME_MIX mix = StreamMix(0.1f, 0.1f);
    std::vector<s_stream*> started;
    for (uint32_t i = 0; i < 8; ++i) started.push_back(StreamStart(file, i, &mix, 0));
    for (s_stream* s : started) ASSERT_NE(s, nullptr);
    ASSERT_TRUE(RunUntil([&] {
        for (s_stream* s : started)
            if (s->status) return false;
        return true;
    }));
    EXPECT_EQ(m_MaxReadsInFlight, 1u);
}

}  // namespace

namespace {

TEST_F(StreamPlayTest, AStreamWhoseReadsAreRefusedDoesNotStallTheOthers) {
    const AsfWriterStream data = AsfStreamOfSize(40000);
    WriteDiscFile("MUSIC/A.ASF", AsfWrite({AsfStreamOfSize(40000)}));
    WriteDiscFile("MUSIC/B.ASF", AsfWrite({data}));
    s_stream_file* a = Open("MUSIC/A.ASF");
    s_stream_file* b = Open("MUSIC/B.ASF");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    s_VOLUME_MIX mix = StreamMix(1, 1);
    s_stream* refused = StreamStart(a, 0, &mix, 0);
    ASSERT_NE(refused, nullptr);
    // The drive no longer serves the first file: each of its reads is refused.
    DVDClose(refused->dvdFileInfo);
    s_stream* other = StreamStart(b, 0, &mix, 0);
    ASSERT_NE(other, nullptr);
    const size_t start = PlayToEnd(other);
    ExpectPlayed(Left(), start, AsfReferenceDecode(data.pcmHeader, data.left), kUnity);
    EXPECT_EQ(refused->status, STREAM_STATUS_PRIMING) << "it keeps trying";
    EXPECT_EQ(CurFileStream, nullptr);
    EXPECT_EQ(NgcFileGetPtr(refused->dvdFileInfo)->fileFlags.asyncState(), uint32_t(FILE_ASYNC_IDLE));
}

}  // namespace
