// Starting, stopping and closing streams: the set-up's messages, symbol ids, stops while priming and
// during a read, closing a file that still streams, volume and pitch of pairs, re-priming and dropped
// voices.
#include <cstring>

#include "engine/SymbolTrans.h"
#include "tests/engine/stream/StreamFixture.h"
#include "tests/support/ReportCapture.h"
#include "tests/support/WadBuilder.h"

namespace {

class StreamControlTest : public StreamTest {
protected:
    // Entry 0 is a short mono stream, entry 1 a mono stream twice as long, and entry 2 a stereo
    // pair. The tests pick them by these numbers.
    s_stream_file* ThreeStreams() {
        return OpenStreams({AsfStreamOfSize(20000), AsfStreamOfSize(40000), AsfStreamOfSize(20000, true)});
    }
};

TEST_F(StreamControlTest, StartsThatCannotBeMadePrintWhyAndGiveNull) {
    s_stream_file* file = ThreeStreams();
    ASSERT_NE(file, nullptr);
    // An entry whose interleave is not half the audio ring.
    std::vector<AsfWriterStream> odd = {AsfStreamOfSize(20000, true)};
    // 8192 is hexadecimal 2000, while the set-up needs 4000; both numbers appear in the message
    // expected below.
    odd[0].interleaveSize = 8192;
    WriteDiscFile("MUSIC/ODD.ASF", AsfWrite(odd));
    s_stream_file* oddFile = Open("MUSIC/ODD.ASF");
    ASSERT_NE(oddFile, nullptr);

    s_VOLUME_MIX mix = StreamMix(1, 1);
    // With three streams in the file, id 5 is out of range. An id with its top bit set is a
    // symbol, and without a table it translates to -1, which the same range check then refuses.
    const struct {
        s_stream_file* file;
        uint32_t id;
        const char* message;
    } cases[] = {
        {nullptr, 0, "StreamStart: Stream File not loaded!\n"},
        {file, 5, "StreamStart: Stream Id 5 out of range!\n"},
        {file, 0x80000003u, "StreamStart: Stream Id -1 out of range!\n"},  // no symbol table
        {oddFile, 0, "StreamSetup: Refresh / Interleave Size mismatch (4000 / 2000)\n"},
    };
    for (const auto& c : cases) {
        ReportCapture report;
        EXPECT_EQ(StreamStart(c.file, c.id, &mix, 0), nullptr) << c.message;
        EXPECT_EQ(report.Text(), c.message);
    }
    // A failed start has to give back whatever it had already taken, or repeated failures would
    // use up the records.
    for (const s_stream& s : SpuStream) EXPECT_EQ(s.status, 0u);
    EXPECT_EQ(AudioAllocChannel(1), 0) << "no channel was kept";
}

TEST_F(StreamControlTest, ANinthStreamFindsNoRecordAndAPairWithOneRecordLeftPlaysItsLeftVoiceAlone) {
    s_stream_file* file = ThreeStreams();
    ASSERT_NE(file, nullptr);
    s_VOLUME_MIX mix = StreamMix(0.5f, 0.25f);
    // Seven mono streams leave one of the eight records free, one fewer than a stereo pair needs.
    for (int i = 0; i < 7; ++i) ASSERT_NE(StreamStart(file, 0, &mix, 0), nullptr);
    ReportCapture report;
    s_stream* pair = StreamStart(file, 2, &mix, 0);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(report.Text(), "StreamSetup: No Free Streams\n");
    // The left voice is set up first and is kept when the right one finds no record. The pair flag
    // is cleared, so the stream is then handled as a single one.
    EXPECT_EQ(pair->child, nullptr);
    EXPECT_EQ(pair->flags & STREAM_FLAG_PAIR, 0u);
    const s_VOLUME_MIX& given = ChannelStatus[pair->channel].header.volumeMix;
    EXPECT_EQ(given.volL, 0.5f);
    // The volume is still split as for a pair: the left voice keeps 0.5 on its own side, and the
    // 0.25 meant for the right is not moved over to it.
    EXPECT_EQ(given.volR, 0.0f);
    report.Clear();
    EXPECT_EQ(StreamStart(file, 0, &mix, 0), nullptr);
    EXPECT_EQ(report.Text(), "StreamSetup: No Free Streams\n");
}

TEST_F(StreamControlTest, ASymbolIdIsTranslatedBeforeTheRangeCheck) {
    // Symbol 3 stands for the fourth value in the table, which is 1, so the start below must open
    // stream 1. The length of 40000 confirms it, as only that entry has it.
    WriteDiscFile("SymTable.bin", SymTableBytes({0, 0, 0, 1}));
    SymbolTransLoad("SymTable.bin", 0);
    s_stream_file* file = ThreeStreams();
    ASSERT_NE(file, nullptr);
    s_VOLUME_MIX mix = StreamMix(1, 1);
    s_stream* stream = StreamStart(file, 0x80000003u, &mix, 0);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->streamNum, 1u);
    EXPECT_EQ(stream->fileLength, 40000u);
}

TEST_F(StreamControlTest, AStartThatGetsNoVoiceGivesItsChannelBack) {
    s_stream_file* file = ThreeStreams();
    ASSERT_NE(file, nullptr);
    // Takes voices until none is left, so the start gets as far as asking for one and fails there,
    // after its channel was allocated.
    std::vector<AXVPB*> taken;
    while (AXVPB* v = AXAcquireVoice(31, nullptr, 0)) taken.push_back(v);
    s_VOLUME_MIX mix = StreamMix(1, 1);
    ReportCapture report;
    EXPECT_EQ(StreamStart(file, 0, &mix, 0), nullptr);
    EXPECT_EQ(report.Text(), "StreamSetup: AXAcquireVoice Failed\n");
    // The channel is back in the queue of free ones.
    EXPECT_EQ(AudioQueueChannelExists(0), 1);
    for (AXVPB* v : taken) AXFreeVoice(v);
}

TEST_F(StreamControlTest, AStreamStoppedWhilePrimingIsSilencedAndFreedAtTheNextAudioFrame) {
    s_stream_file* file = ThreeStreams();
    ASSERT_NE(file, nullptr);
    s_VOLUME_MIX mix = StreamMix(1, 1);
    // Emptied first so that the read count at the end covers this stream alone.
    DVDHostClearReadLog();
    s_stream* stream = StreamStart(file, 1, &mix, 0);
    ASSERT_NE(stream, nullptr);
    // Saved now because the record is cleared when the stream is released, and the channel is
    // still checked after that.
    const uint32_t channel = stream->channel;
    // Stopping only marks the stream and mutes it. The record and its channel are released by the
    // audio frame that follows.
    StreamStop(stream);
    EXPECT_EQ(stream->status & STREAM_STATUS_STOPPING, STREAM_STATUS_STOPPING);
    const s_VOLUME_MIX& now = ChannelStatus[channel].header.volumeMix;
    EXPECT_EQ(now.volL, 0.0f);
    EXPECT_EQ(now.volR, 0.0f);
    RunFrames(1);
    EXPECT_EQ(stream->status, 0u);
    EXPECT_EQ(StreamIsFinished(stream), 1);
    EXPECT_EQ(AudioQueueChannelExists(channel), 1);
    EXPECT_EQ(DVDHostReadCount(), 0u) << "no read was started for it";
}

TEST_F(StreamControlTest, AStreamStoppedWithItsReadInFlightIsReleasedOnlyAfterTheReadCompletes) {
    s_stream_file* file = ThreeStreams();
    ASSERT_NE(file, nullptr);
    s_VOLUME_MIX mix = StreamMix(1, 1);
    s_stream* stream = StreamStart(file, 1, &mix, 0);
    ASSERT_NE(stream, nullptr);
    // The drive holds the read: the stream's first read stays in flight.
    DVDHostSetDriveStatus(DVD_STATE_COVER_OPEN);
    // Time and the audio interrupt are stepped by hand for one frame, enough for the stream to ask
    // for its first read.
    OSHostAdvanceTime(kTicksPerAudioFrame);
    OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_AUDIO));
    ASSERT_EQ(stream->status & STREAM_STATUS_READING, STREAM_STATUS_READING);
    StreamStop(stream);
    OSHostAdvanceTime(kTicksPerAudioFrame * 3);
    OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_AUDIO));
    // Freeing the record now would let a new stream take over the ring while the drive is still
    // writing into it.
    EXPECT_NE(stream->status, 0u) << "kept while its ring still receives the read";
    EXPECT_EQ(CurFileStream, stream);
    // Another stream can not read meanwhile, and none is credited with this read.
    s_stream* other = StreamStart(file, 1, &mix, 0);
    ASSERT_NE(other, nullptr);
    // The drive works again: the held read completes, the stopped stream is released, and only
    // then can the other stream read.
    DVDHostSetDriveStatus(DVD_STATE_END);
    RunFrames(2);
    EXPECT_EQ(stream->status, 0u);
    // One read of 32768 bytes has been taken off the whole ring. Had the stopped stream's read
    // been credited here too, the amount left would be lower by that much again.
    EXPECT_EQ(other->ramBytesToRefresh, kRamRing - 32768) << "the other stream got its own first read only";
    ASSERT_TRUE(RunUntil([&] { return other->status == 0; }));
}

TEST_F(StreamControlTest, ClosingAFileStopsItsStreamsAndLeavesNoRecordOnIt) {
    s_stream_file* file = ThreeStreams();
    ASSERT_NE(file, nullptr);
    s_VOLUME_MIX mix = StreamMix(1, 1);
    s_stream* mono = StreamStart(file, 1, &mix, 0);
    s_stream* pair = StreamStart(file, 2, &mix, 0);
    ASSERT_NE(mono, nullptr);
    ASSERT_NE(pair, nullptr);
    RunFrames(30);
    ASSERT_EQ(StreamIsPlaying(mono), 1);
    ReportCapture report;
    CloseStreams(file);
    // The message comes once for each stream, not for each record: the pair uses two records but
    // gives one line.
    EXPECT_EQ(report.Text(),
              "StreamFreeFile: Freeing file while still streaming from it!\n"
              "StreamFreeFile: Freeing file while still streaming from it!\n");
    for (const s_stream& s : SpuStream) {
        EXPECT_EQ(s.status, 0u);
    }
    // No read may stay pending, since its completion would refer to a stream of the closed file.
    EXPECT_EQ(CurFileStream, nullptr);
    // The mono stream had one channel and the pair two, so three channels have to let go of their
    // streams.
    for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(ChannelStatus[ch].header.stream, nullptr);
    RunFrames(20);  // nothing refers to the file any more
    EXPECT_EQ(StreamIsPlaying(mono), 0);
}

TEST_F(StreamControlTest, APairSplitsItsVolumeBetweenItsVoicesAndTakesOnePitch) {
    s_stream_file* file = ThreeStreams();
    ASSERT_NE(file, nullptr);
    s_VOLUME_MIX mix = StreamMix(1, 1);
    s_stream* pair = StreamStart(file, 2, &mix, 0);
    ASSERT_NE(pair, nullptr);
    ASSERT_NE(pair->child, nullptr);
    s_VOLUME_MIX quieter = StreamMix(0.5f, 0.25f);
    StreamSetVolume(pair, &quieter);
    const s_channel_status& left = ChannelStatus[pair->channel];
    const s_channel_status& right = ChannelStatus[pair->child->channel];
    // Each voice takes its own side of the mix and has zero on the other, which keeps the two
    // halves apart in the output.
    EXPECT_EQ(left.header.volumeMix.volL, 0.5f);
    EXPECT_EQ(left.header.volumeMix.volR, 0.0f);
    EXPECT_EQ(right.header.volumeMix.volL, 0.0f);
    EXPECT_EQ(right.header.volumeMix.volR, 0.25f);
    // The hardware mix follows the volume in proportion: 0.5 gives 3604 and 0.25 gives half of
    // that, 1802.
    EXPECT_EQ(left.voiceData->mix.vL, 3604);
    EXPECT_EQ(right.voiceData->mix.vR, 1802);
    // The pitch has to reach both voices alike, or the two halves would drift apart as they play.
    StreamSetPitch(pair, 1.5f);
    EXPECT_EQ(left.header.pitch, 1.5f);
    EXPECT_EQ(right.header.pitch, 1.5f);
    // 32 kHz at 1.5: a ratio of 1.5.
    EXPECT_EQ(left.voiceData->src.ratioHi, 1);
    // The ratio is a whole part and a 16-bit fraction, so the half in 1.5 is 0x8000 of 0x10000.
    EXPECT_EQ(left.voiceData->src.ratioLo, 0x8000);
    EXPECT_EQ(right.voiceData->src.ratioLo, 0x8000);
}

TEST_F(StreamControlTest, ReprimingKeepsTheReadPositionAndAStreamThatHadSentAllItsBlocksStillEnds) {
    s_stream_file* file = ThreeStreams();
    ASSERT_NE(file, nullptr);
    // With nothing streaming there is no stream to give back.
    EXPECT_EQ(StreamResyncAll(), nullptr);
    s_VOLUME_MIX mix = StreamMix(1, 1);
    s_stream* a = StreamStart(file, 0, &mix, 0);
    s_stream* b = StreamStart(file, 1, &mix, 0);
    // Waits for the two cases that matter together: the short stream has sent all its blocks,
    // while the longer one is still playing.
    ASSERT_TRUE(RunUntil([&] { return (a->status & STREAM_STATUS_ALL_SENT) && StreamIsPlaying(b); }));
    const uint32_t readPos = b->fileCurPos;
    const uint32_t blocks = b->curSpuBlock;
    EXPECT_EQ(StreamResyncAll(), b);
    // The status is exactly the priming one, so the mark that all blocks were sent is gone and has
    // to be found again.
    EXPECT_EQ(a->status, STREAM_STATUS_PRIMING);
    EXPECT_EQ(b->status, STREAM_STATUS_PRIMING);
    EXPECT_EQ(b->fileCurPos, readPos);
    EXPECT_EQ(b->curSpuBlock, blocks);
    // Both rings count as empty and are filled again in full, from the kept file position onwards
    // instead of from the start of the stream.
    EXPECT_EQ(b->ramBytesToRefresh, kRamRing);
    EXPECT_EQ(b->spuBytesToRefresh, kAudioRing);
    // The first stream has nothing left to read, so this also checks that priming ends without new
    // data. The larger limit leaves time for both to play out.
    ASSERT_TRUE(RunUntil([&] { return a->status == 0 && b->status == 0; }, 5000));
}

TEST_F(StreamControlTest, ADroppedStreamVoiceFreesItsRecordAndChannel) {
    s_stream_file* file = ThreeStreams();
    ASSERT_NE(file, nullptr);
    s_VOLUME_MIX mix = StreamMix(1, 1);
    s_stream* stream = StreamStart(file, 1, &mix, 0);
    ASSERT_NE(stream, nullptr);
    RunFrames(20);
    // Saved before the drop, since the checks on the channel come after the record has been
    // released.
    const uint32_t channel = stream->channel;
    ReportCapture report;
    // Stands in for the audio library taking the voice away, which the stream layer learns of
    // through its callback and not through a stop of its own.
    AXTestDropVoice(ChannelStatus[channel].voiceData);
    RunFrames(1);
    EXPECT_NE(report.Text().find("is being dropped context 0\n"), std::string::npos);
    EXPECT_EQ(stream->status, 0u);
    EXPECT_EQ(AudioQueueChannelExists(channel), 1);
    // The channel must not keep pointing at the released record, which the next start may hand to
    // another stream.
    EXPECT_EQ(ChannelStatus[channel].header.stream, nullptr);
}

}  // namespace
