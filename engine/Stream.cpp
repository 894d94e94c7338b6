// Disc audio streams: stream files, the eight stream records with their rings, starting, stopping,
// pausing and the queries. The feeding lives in the console half (engine/NGC/Wii_Stream.cpp).
#include "engine/Stream.h"

#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/Wii_Audio.h"
#include "engine/NGC/Wii_Stream.h"
#include "engine/QorMalloc.h"
#include "engine/SymbolTrans.h"
#include "platform/ax/ax.h"
#include "platform/os/ByteOrder.h"
#include "platform/os/os.h"

s_stream SpuStream[STREAM_MAX_STREAMS];
uint32_t StreamSizeRAM = 65536;
uint32_t StreamSizeSpuRAM = 32768;
// Belongs to the stream whose disc read is in flight; StreamFreeFile clears it when it drops such
// a read.
s_stream* CurFileStream = nullptr;
int32_t StreamDMAInProgress = 0;

namespace {

constexpr uint32_t AX_STREAM_VOICE_PRIORITY = 31;

// One RAM ring and one audio ring per record, made at warm reset.
uint8_t* StaticStreamRamBuffers[STREAM_MAX_STREAMS];
// Index i of both arrays belongs to SpuStream[i]. StreamSetup copies the addresses into the record
// after clearing it, so the rings outlast the streams that use them.
void* StaticStreamAramBuffers[STREAM_MAX_STREAMS];

// Null is accepted, so an optional child can be passed without a check of its own. A paused or
// stopping stream still counts as in use.
bool InUse(const s_stream* s) { return s && s->status != 0; }

// Works on a copy, so the caller's mix stays whole and can be split a second time for the other
// channel.
s_VOLUME_MIX WithoutRight(const s_VOLUME_MIX* m) {
    s_VOLUME_MIX out = *m;
    out.volR = 0.0f;
    return out;
}
s_VOLUME_MIX WithoutLeft(const s_VOLUME_MIX* m) {
    s_VOLUME_MIX out = *m;
    out.volL = 0.0f;
    return out;
}

// An entry whose data lies inside the file.
bool EntryUsable(const s_stream_file* f, const s_ngc_pak_entry& e) {
    // The tests run in an order that keeps both unsigned subtractions from wrapping. In a
    // 10000-byte file an entry at offset 9000 may have a length of 1096 (1000 data bytes) but not
    // 1097, and a length of 96 holds no data and is refused.
    const uint32_t fileSize = FileGetSize(f->fID);
    return e.length > ASF_PCM_HEADER_SIZE && e.offset <= fileSize &&
           e.length - ASF_PCM_HEADER_SIZE <= fileSize - e.offset;
}

}  // namespace

long StreamColdReset() {
    for (int i = 0; i < STREAM_MAX_STREAMS; ++i) {
        SfxFreeARAM(StaticStreamAramBuffers[i]);
        QorFree(StaticStreamRamBuffers[i]);
        // StreamWarmReset frees whatever rings are not null, so these must be cleared or they
        // would be freed twice.
        StaticStreamAramBuffers[i] = nullptr;
        StaticStreamRamBuffers[i] = nullptr;
    }
    return 0;
}

long StreamWarmReset(uint32_t mainRamBufSize, uint32_t spuRamBufSize) {
    // The recorded sizes and the rings allocated below must agree, since StreamSetup hands both to
    // each stream.
    StreamSetBufferSize(mainRamBufSize, spuRamBufSize);
    for (int i = 0; i < STREAM_MAX_STREAMS; ++i) {
        // The rings of an earlier reset go first.
        if (StaticStreamAramBuffers[i]) SfxFreeARAM(StaticStreamAramBuffers[i]);
        if (StaticStreamRamBuffers[i]) QorFree(StaticStreamRamBuffers[i]);
        StaticStreamAramBuffers[i] = SfxAllocARAM(spuRamBufSize + STREAM_RING_SLACK);
        StaticStreamRamBuffers[i] = static_cast<uint8_t*>(
            QorAlignedMalloc(mainRamBufSize + STREAM_RING_SLACK, 32, "Malloc", "Wii_Stream", __LINE__));
        // A status of 0 is what marks a record as free to StreamSetup.
        std::memset(&SpuStream[i], 0, sizeof SpuStream[i]);
    }
    CurFileStream = nullptr;
    StreamDMAInProgress = 0;
    return 0;
}

// Changes the recorded sizes and not the rings themselves. Outside the warm reset, a call must not
// name more than was allocated there.
void StreamSetBufferSize(uint32_t mainRamBufSize, uint32_t spuRamBufSize) {
    StreamSizeRAM = mainRamBufSize;
    StreamSizeSpuRAM = spuRamBufSize;
}

// ---- Files ----

s_stream_file* StreamSetFile(const char* fname) {
    const int32_t fid = FileOpen(fname, "rb");
    if (!fid) return nullptr;
    uint8_t word[ASF_HEADER_SIZE];
    const uint32_t fileSize = FileGetSize(fid);
    uint32_t n = 0;
    // A short read leaves n at 0, which the next test refuses before it subtracts, so a file under
    // four bytes cannot wrap the size. With 1124 bytes, (1124 - 4) / 112 allows at most 10
    // entries.
    if (FileReadBytes(fid, word, sizeof word) == sizeof word) n = LeRead32(word);
    // The table must lie inside the file.
    if (n == 0 || n > (fileSize - ASF_HEADER_SIZE) / ASF_ENTRY_SIZE) {
        FileClose(fid);
        return nullptr;
    }
    // Cannot overflow, because the test above keeps the product within the file's size.
    const uint32_t tableSize = n * ASF_ENTRY_SIZE;
    auto* f = static_cast<s_stream_file*>(
        QorAlignedMalloc(uint32_t(sizeof(s_stream_file)) + tableSize, 32, "Malloc", "Wii_Stream", __LINE__));
    if (!f) {
        FileClose(fid);
        return nullptr;
    }
    // The entries start right behind the record in the same allocation, so one QorFree releases
    // both.
    f->pakEntry = reinterpret_cast<s_ngc_pak_entry*>(f + 1);
    // Continues where reading the count stopped, at the first entry.
    if (FileReadBytes(fid, f->pakEntry, tableSize) != tableSize) {
        QorFree(f);
        FileClose(fid);
        return nullptr;
    }
    f->numStreams = n;
    // The file stays open for the streams that read from it; StreamFreeFile closes it.
    f->fID = fid;
    for (uint32_t i = 0; i < n; ++i) {
        s_ngc_pak_entry& e = f->pakEntry[i];
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(&e);
        // The conversion is done in place: raw views the same bytes as e, so the words are taken
        // before a field is overwritten. The ADPCM header behind them is left as stored.
        const uint32_t words[4] = {LeRead32(raw), LeRead32(raw + 4), LeRead32(raw + 8), LeRead32(raw + 12)};
        e.offset = words[0];
        e.length = words[1];
        e.flags = words[2];
        e.interleaveSize = words[3];
    }
    return f;
}

// Streams go before the file and its table, because their records point at strFile and their
// channels at the ADPCM headers inside the table.
void StreamFreeFile(s_stream_file* strFile) {
    if (!strFile) return;
    for (s_stream& s : SpuStream) {
        // A child is skipped here and released together with its parent below.
        if (!InUse(&s) || s.strFile != strFile || (s.flags & STREAM_FLAG_CHILD)) continue;
        if (!StreamIsFinished(&s)) DEBUG_PRINT("StreamFreeFile: Freeing file while still streaming from it!\n");
        // The audio and disc callbacks must not run while one half of a pair is released and the
        // other is not.
        BOOL level = OSDisableInterrupts();
        // Closing the file drops its read in flight: nothing will complete for this stream.
        if (s.status & STREAM_STATUS_READING) {
            if (s_ngc_file* file = NgcFileGetPtr(s.dvdFileInfo)) file->fileFlags.setAsyncState(FILE_ASYNC_IDLE);
            CurFileStream = nullptr;
        }
        // Taken before the release, so that reaching the child does not depend on what the
        // parent's record holds afterwards.
        s_stream* child = s.child;
        StreamRelease(&s);
        if (child && InUse(child)) StreamRelease(child);
        OSRestoreInterrupts(level);
    }
    FileClose(strFile->fID);
    QorFree(strFile);
}

// ---- Starting ----

s_stream* StreamSetup(s_stream_file* strFile, uint32_t streamNum, const s_VOLUME_MIX* volumeMix, uint32_t flags,
                      int32_t reqCh) {
    // The checks on the entry come before a record, channel or voice is looked for, so these early
    // returns have nothing to undo. A negative reqCh asks for a free channel; otherwise the
    // caller's own channel is used.
    if (!strFile || streamNum >= strFile->numStreams) return nullptr;
    const s_ngc_pak_entry& e = strFile->pakEntry[streamNum];
    const uint32_t audioHalf = StreamSizeSpuRAM / 2;
    const bool stereo = (e.flags & ASF_ENTRY_STEREO) != 0;
    // With the default audio ring of 32768 bytes, a stereo entry must be interleaved in blocks of
    // 16384 bytes; another size is refused.
    if (stereo && e.interleaveSize != audioHalf) {
        DEBUG_PRINT("StreamSetup: Refresh / Interleave Size mismatch (%x / %x)\n", audioHalf, e.interleaveSize);
        return nullptr;
    }
    if (!EntryUsable(strFile, e)) {
        DEBUG_PRINT("StreamSetup: Stream Id %d has no data!\n", int(streamNum));
        return nullptr;
    }
    int index = 0;
    while (index < STREAM_MAX_STREAMS && SpuStream[index].status != 0) ++index;
    if (index == STREAM_MAX_STREAMS) {
        DEBUG_PRINT("StreamSetup: No Free Streams\n");
        return nullptr;
    }
    const int32_t channel = reqCh < 0 ? AudioAllocChannel(0xFFFF) : reqCh;
    if (channel < 0 || channel >= AUDIO_CHANNEL_COUNT) {
        DEBUG_PRINT("StreamSetup: SfxAlloc Channel Failed\n");
        return nullptr;
    }
    // The channel number goes along as the callback's context, so that a voice AX takes away can
    // be traced to its channel.
    AXVPB* voice = AXAcquireVoice(AX_STREAM_VOICE_PRIORITY, streamCallbackDropVoice, uint32_t(channel));
    if (!voice) {
        DEBUG_PRINT("StreamSetup: AXAcquireVoice Failed\n");
        // The channel taken above goes back.
        if (reqCh < 0) AudioFreeChannel(uint32_t(channel));
        return nullptr;
    }

    // The record counts as in use once its status is set, so the callbacks are held off until the
    // rings, channel and voice are filled in as well.
    BOOL level = OSDisableInterrupts();
    s_stream& s = SpuStream[index];
    std::memset(&s, 0, sizeof s);
    s.dvdFileInfo = FileGetDVDInfo(strFile->fID);
    s.strFile = strFile;
    s.ramAddr = StaticStreamRamBuffers[index];
    s.ramBufferSize = StreamSizeRAM;
    s.spuHandle = StaticStreamAramBuffers[index];
    s.spuAddr = static_cast<uint8_t*>(StaticStreamAramBuffers[index]);
    s.spuBufferSize = StreamSizeSpuRAM;
    // The ADPCM header counts in the entry's length but is not data. With 16384-byte blocks, 40000
    // mono bytes give 40000 / 16384 + 1 = 3 blocks below; as stereo, each channel has 20000 bytes
    // and gets 2.
    s.fileLength = e.length - ASF_PCM_HEADER_SIZE;
    s.fileStartPos = s.fileCurPos = e.offset;
    s.flags = flags;
    s.channel = uint32_t(channel);
    s.streamNum = streamNum;
    s.status = STREAM_STATUS_PRIMING;
    // Every stream ends with a block holding its last bytes (none when the data fills its blocks).
    s.numSpuBlocks = (stereo ? s.fileLength / 2 : s.fileLength) / audioHalf + 1;
    StreamResetRings(&s);

    s_channel_status& cs = ChannelStatus[channel];
    cs.header.priority = 0xFFFF;
    // The mix is copied through the pointer, so the caller must pass one.
    cs.header.volumeMix = *volumeMix;
    cs.header.volumeScale = 1.0f;
    cs.header.pitch = 1.0f;
    cs.header.id = -1;
    cs.header.playFlags.flags = 0;
    // Stream and channel refer to each other: the record holds the channel's number, the channel
    // the record's address.
    cs.header.stream = &s;
    cs.header.bank = nullptr;
    cs.address = s.spuAddr;
    cs.attack = cs.decay = cs.sustain = cs.release = 0;
    // The rate the pitch changes are computed from.
    cs.sampleRate = PcmHeaderRead32(&e.pcmHeader, PCM_SAMPLE_RATE);
    // Points into the file's entry table, which therefore has to stay loaded until the stream is
    // released.
    cs.adpcmHdr = &e.pcmHeader;
    cs.voiceData = voice;
    StreamVoiceSetup(uint32_t(channel));
    // Set after the voice is prepared, so the channel is marked active once everything it refers
    // to is in place.
    cs.header.flags = CHANNEL_FLAG_ACTIVE | CHANNEL_FLAG_START | CHANNEL_FLAG_STREAM;
    OSRestoreInterrupts(level);
    return &s;
}

// A mono entry becomes one stream. A stereo entry becomes two on separate channels, the left one
// returned to the caller and the right one reached through its child pointer.
s_stream* StreamStart(s_stream_file* strFile, uint32_t streamNum, const s_VOLUME_MIX* volumeMix, uint32_t flags) {
    if (!strFile) {
        DEBUG_PRINT("StreamStart: Stream File not loaded!\n");
        return nullptr;
    }
    // A set top bit marks a symbol number: 0x80000005 looks up symbol 5. The result goes through
    // the range check below, where a negative one turns into a huge unsigned number and is
    // refused.
    if (streamNum & 0x80000000u) streamNum = uint32_t(SymbolTransLookup(streamNum & 0x7FFFFFFFu));
    if (streamNum >= strFile->numStreams) {
        DEBUG_PRINT("StreamStart: Stream Id %d out of range!\n", int32_t(streamNum));
        return nullptr;
    }
    if (!(strFile->pakEntry[streamNum].flags & ASF_ENTRY_STEREO))
        return StreamSetup(strFile, streamNum, volumeMix, flags, -1);

    const s_VOLUME_MIX left = WithoutRight(volumeMix), right = WithoutLeft(volumeMix);
    // Covers both setups, so no callback sees the left stream before the right one is attached.
    // The nested calls restore the level they found, which keeps interrupts off in between.
    BOOL level = OSDisableInterrupts();
    s_stream* s = StreamSetup(strFile, streamNum, &left, flags | STREAM_FLAG_PAIR, -1);
    if (s) {
        // Without a second channel or voice, the left stream loses its pair flag and plays on
        // alone.
        s_stream* r = StreamSetup(strFile, streamNum, &right, flags | STREAM_FLAG_CHILD, -1);
        if (r)
            s->child = r;
        else
            s->flags &= ~STREAM_FLAG_PAIR;
    }
    OSRestoreInterrupts(level);
    return s;
}

// ---- Control ----

void StreamStop(s_stream* stream) {
    // A child is stopped through its parent, so a call on the child itself does nothing.
    if (!InUse(stream) || (stream->flags & STREAM_FLAG_CHILD)) return;
    BOOL level = OSDisableInterrupts();
    s_stream* child = stream->child;
    // Compares the whole status instead of testing a bit. A stream that is playing and nothing
    // else is released at once; one with a read in flight (0x24) or a pause (0x104) is silenced
    // instead.
    if (stream->status == STREAM_STATUS_PLAYING) {
        StreamRelease(stream);
        if (InUse(child)) StreamRelease(child);
    } else {
        StreamSilence(stream);
        if (InUse(child)) StreamSilence(child);
    }
    OSRestoreInterrupts(level);
}

void StreamPause(s_stream* stream) {
    if (!InUse(stream) || (stream->status & (STREAM_STATUS_PAUSED | STREAM_STATUS_STOPPING | STREAM_STATUS_ENDED)))
        return;
    BOOL level = OSDisableInterrupts();
    // Visits the stream, then its child if that is in use; on the second pass s is no longer the
    // stream, which ends the loop.
    for (s_stream* s = stream; s; s = s == stream && InUse(stream->child) ? stream->child : nullptr) {
        s->status |= STREAM_STATUS_PAUSED;
        // Leaves a request on the channel; the voice itself is not touched here.
        ChannelStatus[s->channel].header.flags |= CHANNEL_FLAG_PAUSE;
    }
    OSRestoreInterrupts(level);
}

void StreamResume(s_stream* stream) {
    if (!InUse(stream) || !(stream->status & STREAM_STATUS_PAUSED)) return;
    BOOL level = OSDisableInterrupts();
    for (s_stream* s = stream; s; s = s == stream && InUse(stream->child) ? stream->child : nullptr) {
        uint16_t& f = ChannelStatus[s->channel].header.flags;
        f = uint16_t((f & ~CHANNEL_FLAG_PAUSED) | CHANNEL_FLAG_RESUME);
        s->status &= ~STREAM_STATUS_PAUSED;
    }
    OSRestoreInterrupts(level);
}

void StreamSetVolume(s_stream* stream, const s_VOLUME_MIX* volumeMix) {
    if (!InUse(stream) || !volumeMix) return;
    // A mono stream, or one whose child is gone, takes the whole mix. A pair has it split again,
    // as at the start, to keep each channel on its side.
    if (!(stream->flags & STREAM_FLAG_PAIR) || !InUse(stream->child)) {
        SfxSetVolume(stream->channel, volumeMix);
        return;
    }
    const s_VOLUME_MIX left = WithoutRight(volumeMix), right = WithoutLeft(volumeMix);
    SfxSetVolume(stream->channel, &left);
    SfxSetVolume(stream->child->channel, &right);
}

void StreamSetPitch(s_stream* stream, float pitch) {
    if (!InUse(stream)) return;
    SfxSetPitch(stream->channel, pitch);
    // Both voices must run at the same rate, or the two channels drift apart.
    if ((stream->flags & STREAM_FLAG_PAIR) && InUse(stream->child)) SfxSetPitch(stream->child->channel, pitch);
}

// ---- Queries ----

int32_t StreamIsPlaying(const s_stream* stream) { return stream && (stream->status & STREAM_STATUS_PLAYING) ? 1 : 0; }
// A free record counts as finished, since a released stream has status 0. Null gives 0 here and in
// the other queries, so it is neither playing nor finished.
int32_t StreamIsFinished(const s_stream* stream) {
    return stream && (stream->status == 0 || (stream->status & STREAM_STATUS_ENDED)) ? 1 : 0;
}
int32_t StreamIsPaused(const s_stream* stream) { return stream && (stream->status & STREAM_STATUS_PAUSED) ? 1 : 0; }
int32_t StreamGetKeyStatus(const s_stream* stream) { return stream && stream->status ? 1 : 0; }

// Makes each stream in use fill its rings anew from a resynchronised position. It returns the last
// such record in table order, or null if there was none.
s_stream* StreamResyncAll() {
    s_stream* last = nullptr;
    BOOL level = OSDisableInterrupts();
    for (s_stream& s : SpuStream) {
        if (!InUse(&s)) continue;
        StreamResetRings(&s);
        StreamLoopResync(&s);
        // A read still in flight completes into the fresh ring.
        s.status = STREAM_STATUS_PRIMING | (s.status & STREAM_STATUS_READING);
        last = &s;
    }
    OSRestoreInterrupts(level);
    return last;
}
