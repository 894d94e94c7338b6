// The console half of the disc streams: stream voices looping over their audio ring, the per-frame
// update that reads the disc into the RAM ring, copies blocks into the audio ring and follows the voice,
// and the disc's completion callback.
#include "engine/NGC/Wii_Stream.h"

#include <algorithm>
#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/Wii_Audio.h"
#include "platform/ax/ax.h"
#include "platform/dvd/dvd.h"
#include "platform/os/ByteOrder.h"
#include "platform/os/os.h"

namespace {

constexpr AXPBVE StreamVoiceEnvelope = {0x8000, 0};
uint32_t NibbleOf(const uint8_t* p) { return AXNibbleAddr(AXAudioAddr(p)); }

bool IsPair(const s_stream* s) { return (s->flags & STREAM_FLAG_PAIR) != 0; }

s_ngc_file* FileRecordOf(const s_stream* s) { return s->dvdFileInfo ? NgcFileGetPtr(s->dvdFileInfo) : nullptr; }

AXVPB* VoiceOf(const s_stream* s) { return ChannelStatus[s->channel].voiceData; }

void SetVoiceMix(AXVPB* voice, const s_VOLUME_MIX* volumeMix) {
    AXPBMIX mix = {};
    if (AudioMode == AUDIO_MODE_STEREO) {
        mix.vL = AudioLevelToVoice(volumeMix->volL);
        mix.vR = AudioLevelToVoice(volumeMix->volR);
    } else {
        mix.vL = mix.vR = AudioLevelToVoice((volumeMix->volL + volumeMix->volR) * 0.5f);
    }
    AXSetVoiceMix(voice, &mix);
}

void VoiceRun(const s_stream* s, uint16_t state) {
    if (AXVPB* v = VoiceOf(s)) AXSetVoiceState(v, state);
}

// Both records of a pair (or the one record) in turn.
template <class F>
void ForPair(s_stream* s, F f) {
    f(s);
    if (s->child) f(s->child);
}

// A looping stream's data in blocks of half an audio ring: its bytes per channel, its blocks (the last
// holding `last` bytes), the RAM-ring bytes a block takes (both channels' for a stereo entry) and the bytes
// a pass takes in the file (a stereo entry's last pair is padded to whole blocks there).
struct LoopGeometry {
    uint32_t bytes, blocks, last, span, passBytes;
};
bool StereoEntry(const s_stream* s) {
    return s->strFile && s->streamNum < s->strFile->numStreams &&
           (s->strFile->pakEntry[s->streamNum].flags & ASF_ENTRY_STEREO) != 0;
}
LoopGeometry LoopOf(const s_stream* s) {
    const uint32_t h = s->spuBufferSize / 2;
    const bool stereo = StereoEntry(s);
    LoopGeometry g = {};
    g.bytes = stereo ? s->fileLength / 2 : s->fileLength;
    g.blocks = h ? (g.bytes + h - 1) / h : 0;
    g.last = g.blocks ? g.bytes - (g.blocks - 1) * h : 0;
    g.span = stereo ? 2 * h : h;
    g.passBytes = stereo ? g.blocks * 2 * h : g.bytes;
    return g;
}

// The end of the data at `lastBytes` into the half that starts at `half`: the voice stops after the last
// nibble of those bytes.
void PlaceEnd(s_stream* s, const uint8_t* half, uint32_t lastBytes) {
    AXVPB* voice = VoiceOf(s);
    s->status &= ~STREAM_STATUS_END_PENDING;
    if (!voice) return;
    uint32_t end = NibbleOf(half) + 2 * lastBytes - 1;
    if (lastBytes < 2) end = NibbleOf(half) + 2;  // the first sample of the half at least
    AXSetVoiceLoop(voice, 0);
    AXSetVoiceEndAddr(voice, end);
}

// Starts the disc read of the stream's next half RAM ring; false when none could be queued.
bool StartRead(s_stream* s, s_ngc_file* file) {
    const uint32_t half = s->ramBufferSize / 2;
    const uint32_t done = s->fileCurPos - s->fileStartPos;
    // `size` bytes of the ring are filled; the disc gives the first `want` of them, the rest are zero.
    uint32_t size, want, slop = 0;
    if (StreamLoopsInRings(s)) {
        // Whole half rings from the pass's start; the last holds the pass's tail, then silence, and the
        // read after it starts the next pass (StreamFileCallback).
        const uint32_t pass = LoopOf(s).passBytes;
        const uint32_t left = done < pass ? pass - done : 0;
        size = half;
        want = left < half ? (left + 31) & ~31u : half;
    } else if (s->fileLoopSlop) {
        size = want = s->fileLoopSlop;
    } else if (done + half <= s->fileLength) {
        size = want = half;
    } else {
        // The tail of the data, then a read that completes the half ring.
        size = (s->fileLength - done + 31) & ~31u;
        if (size > half) size = half;
        want = size;
        slop = half - size;
    }
    // The disc transfers at most 31 bytes past the end of the file; what lies beyond reads as zero.
    uint32_t length = want;
    const uint32_t fileSize = s->dvdFileInfo->length;
    if (uint64_t(s->fileCurPos) + length > uint64_t(fileSize) + 31)
        length = s->fileCurPos >= fileSize ? 0 : ((fileSize - s->fileCurPos + 31) & ~31u);
    if (length < size) std::memset(s->ramRefreshAddr + length, 0, size - length);

    file->fileFlags.setAsyncState(FILE_ASYNC_IN_FLIGHT);
    CurFileStream = s;
    s->status |= STREAM_STATUS_READING;
    s->fileRefreshSize = size;
    if (!DVDReadAsyncPrio(s->dvdFileInfo, s->ramRefreshAddr, int32_t(length), int32_t(s->fileCurPos),
                          StreamFileCallback, STREAM_DISC_PRIORITY)) {
        // Refused: nothing is in flight, so this stream tries again next frame and the others go on.
        file->fileFlags.setAsyncState(FILE_ASYNC_IDLE);
        CurFileStream = nullptr;
        s->status &= ~STREAM_STATUS_READING;
        return false;
    }
    s->fileLoopSlop = s->fileLoopSlop ? 0 : slop;
    return true;
}

// Position tracking: what the voice consumed since the last update, and the end of the data.
void TrackVoice(s_stream* s) {
    AXVPB* voice = VoiceOf(s);
    if (!voice) return;
    uint8_t* const ringEnd = s->spuAddr + s->spuBufferSize;
    uint8_t* const cur = s->spuAddr + (voice->addr.currentAddress / 2 - AXAudioAddr(s->spuAddr));
    uint8_t* const end = s->spuAddr + (voice->addr.endAddress / 2 - AXAudioAddr(s->spuAddr));
    uint8_t* const last = s->spuLastPos;

    if ((s->status & STREAM_STATUS_END_PENDING) && cur < last) ForPair(s, [](s_stream* r) {
            StreamSetupLastBlock(r, r->slopBytes, 1);
        });

    if (cur == last || cur > end || voice->state != AX_PB_STATE_RUN) {
        if (!(s->status & STREAM_STATUS_ALL_SENT)) return;
        if (s->flags & STREAM_FLAG_LOOP) {
            ForPair(s, StreamLoopToStart);
        } else {
            ForPair(s, StreamSilence);
        }
        return;
    }
    s->spuBytesToRefresh += cur >= last ? uint32_t(cur - last) : uint32_t((ringEnd - last) + (cur - s->spuAddr));
    s->spuLastPos = cur;
}

// The voice's ADPCM state from the sample header, with the predictor/scale `ps`.
AXPBADPCM HeaderAdpcm(const s_pcm_header* h, uint16_t ps) {
    AXPBADPCM adpcm = {};
    for (uint32_t i = 0; i < 16; ++i) adpcm.coef[i] = BeReadS16(h->bytes + PCM_COEF + i * 2);
    adpcm.gain = PcmHeaderRead16(h, PCM_GAIN);
    adpcm.pred_scale = ps;
    adpcm.yn1 = int16_t(PcmHeaderRead16(h, PCM_YN1));
    adpcm.yn2 = int16_t(PcmHeaderRead16(h, PCM_YN2));
    return adpcm;
}

// A block about to go to the audio ring's first half, starting with the byte `first`.
void PrepareRingStart(s_stream* s, uint8_t first) {
    if (s->spuCurAddr != s->spuAddr) return;
    AXVPB* voice = VoiceOf(s);
    if (!voice) return;
    // The voice's loop jump lands at the first half, whose block starts a fresh ADPCM frame: the loop
    // predictor/scale is that block's first byte. The history carries on (the voice streams).
    AXPBADPCMLOOP loop = {first, 0, 0};
    AXSetVoiceAdpcmLoop(voice, &loop);
    // A voice about to start takes its first frame's predictor/scale from the data: the two voices of a
    // pair share one header, which describes the left channel's data.
    if (s->status & STREAM_STATUS_PRIMING) {
        const AXPBADPCM adpcm = HeaderAdpcm(ChannelStatus[s->channel].adpcmHdr, first);
        AXSetVoiceAdpcm(voice, &adpcm);
    }
}

// An audio half filled: the record moves on to the next.
void HalfSent(s_stream* s, uint32_t ramUsed) {
    const uint32_t h = s->spuBufferSize / 2;
    DCFlushRange(s->spuCurAddr, h);
    s->spuBytesToRefresh -= h;
    s->spuCurAddr += h;
    if (s->spuCurAddr >= s->spuAddr + s->spuBufferSize) s->spuCurAddr = s->spuAddr;
    s->spuCurDmaAddr = s->spuCurAddr;
    s->playbackCurPos += ramUsed;
    s->curSpuBlock += 1;
}

// Copies `size` bytes of `src` to the record's next audio-ring position; of the stream's last block only
// its first `keep` bytes are the stream's, the rest is silenced.
void CopyBlock(s_stream* s, const uint8_t* src, uint32_t size, uint32_t keep) {
    PrepareRingStart(s, src[0]);
    std::memcpy(s->spuCurAddr, src, keep);
    std::memset(s->spuCurAddr + keep, 0, size - keep);
    DCFlushRange(s->spuCurAddr, size);
}

// Fills the audio half of a looping stream (and of its right record) from the RAM ring, as far as the RAM
// ring holds the data: the pass's last block is followed by the next pass's first, byte for byte, so the
// voice goes on into the first sample without a pause. A stream of one block plays that block again from
// the same bytes. True once the half is full.
bool LoopCopy(s_stream* s) {
    const uint32_t h = s->spuBufferSize / 2;
    const LoopGeometry g = LoopOf(s);
    s_stream* r = s->child;
    while (s->spuFill < h) {
        const bool lastBlock = s->loopBlock + 1 >= g.blocks;
        const uint32_t blockBytes = lastBlock ? g.last : h;
        if (s->ramBufferSize - s->ramBytesToRefresh < g.span) return false;  // not read yet
        const uint8_t* src = s->ramCurAddr + s->loopBlockOffset;
        const uint32_t take = std::min(h - s->spuFill, blockBytes - s->loopBlockOffset);
        if (s->spuFill == 0) {
            PrepareRingStart(s, src[0]);
            if (r) PrepareRingStart(r, src[h]);
        }
        std::memcpy(s->spuCurAddr + s->spuFill, src, take);
        if (r) std::memcpy(r->spuCurAddr + s->spuFill, src + h, take);
        s->spuFill += take;
        s->loopBlockOffset += take;
        if (s->loopBlockOffset < blockBytes) continue;
        s->loopBlockOffset = 0;
        if (g.blocks == 1) continue;
        // A mono pass of an odd number of blocks ends half way through a read: the rest is not its.
        const uint32_t used = lastBlock && !StereoEntry(s) && (g.blocks & 1) ? 2 * h : g.span;
        s->ramBytesToRefresh += used;
        s->ramCurAddr += used;
        if (s->ramCurAddr >= s->ramAddr + s->ramBufferSize) s->ramCurAddr = s->ramAddr;
        s->loopBlock = lastBlock ? 0 : s->loopBlock + 1;
    }
    s->spuFill = 0;
    HalfSent(s, g.span);
    if (r) HalfSent(r, h);
    return true;
}

}  // namespace

bool StreamLoopsInRings(const s_stream* s) {
    // Two audio halves to a RAM half, and data to loop.
    return (s->flags & STREAM_FLAG_LOOP) && !(s->flags & STREAM_FLAG_CHILD) &&
           s->ramBufferSize == 2 * s->spuBufferSize && s->spuBufferSize >= 64 && LoopOf(s).bytes != 0;
}

void StreamLoopResync(s_stream* s) {
    s->spuFill = 0;
    s->loopBlockOffset = 0;
    const LoopGeometry g = LoopOf(s);
    if (!StreamLoopsInRings(s) || g.blocks == 0) return;
    // Reading goes on at a RAM half's start: a block's start.
    const uint32_t done = s->fileCurPos - s->fileStartPos;
    s->loopBlock = g.blocks == 1 ? 0 : (done / g.span) % g.blocks;
}

void StreamResetRings(s_stream* s) {
    s->ramBytesToRefresh = s->ramBufferSize;
    s->ramCurAddr = s->ramRefreshAddr = s->ramAddr;
    s->spuBytesToRefresh = s->spuBufferSize;
    s->spuCurAddr = s->spuRefreshAddr = s->spuLastPos = s->spuAddr;
}

void StreamRelease(s_stream* s) {
    if (CurFileStream == s) CurFileStream = nullptr;
    ChannelStatus[s->channel].header.stream = nullptr;
    SfxVoiceFree(s->channel);
    StreamFree(s);
}

void StreamSilence(s_stream* s) {
    static const s_VOLUME_MIX silent = {};
    SfxSetVolume(s->channel, &silent);
    s->status |= STREAM_STATUS_STOPPING;
}

// ---- The voice ----

void StreamVoiceSetup(uint32_t channel) {
    s_channel_status& cs = ChannelStatus[channel];
    s_stream* s = cs.header.stream;
    AXVPB* voice = cs.voiceData;
    if (!s || !voice) return;
    const s_pcm_header* h = cs.adpcmHdr;
    const uint32_t start = NibbleOf(s->spuAddr) + 2;

    AXPBADDR addr = {};
    addr.loopFlag = 1;
    addr.format = AX_PB_FORMAT_ADPCM;
    addr.loopAddress = start;
    addr.currentAddress = start;
    addr.endAddress = start + 2 * s->spuBufferSize - 3;
    const AXPBADPCM adpcm = HeaderAdpcm(h, PcmHeaderRead16(h, PCM_PS));

    AXSetVoiceType(voice, AX_PB_TYPE_STREAM);
    AXSetVoiceAddr(voice, &addr);
    AXSetVoiceAdpcm(voice, &adpcm);
    SetVoiceMix(voice, &cs.header.volumeMix);
    AXSetVoiceVe(voice, &StreamVoiceEnvelope);
    AXSetVoiceSrcType(voice, AX_SRC_TYPE_LINEAR);
    const uint32_t ratio = AudioPitchToRatio(cs.sampleRate, cs.header.pitch);
    AXPBSRC src = {};
    src.ratioHi = uint16_t(ratio >> 16);
    src.ratioLo = uint16_t(ratio);
    AXSetVoiceSrc(voice, &src);
    AXSetVoiceState(voice, AX_PB_STATE_STOP);
}

// ---- The stream step ----

void StreamProcess(uint32_t channel) {
    if (channel >= uint32_t(AUDIO_CHANNEL_COUNT)) return;
    s_channel_status& cs = ChannelStatus[channel];
    uint16_t& flags = cs.header.flags;
    if (!(flags & CHANNEL_FLAG_ACTIVE)) return;
    s_stream* s = cs.header.stream;
    const bool right = s && (s->flags & STREAM_FLAG_CHILD);
    if ((flags & CHANNEL_FLAG_PAUSE) && cs.voiceData) {
        if (!right) {
            if (s) {
                ForPair(s, [](s_stream* r) {
                    uint16_t& f = ChannelStatus[r->channel].header.flags;
                    VoiceRun(r, AX_PB_STATE_STOP);
                    f = uint16_t((f & ~CHANNEL_FLAG_PAUSE) | CHANNEL_FLAG_PAUSED);
                });
            } else {
                AXSetVoiceState(cs.voiceData, AX_PB_STATE_STOP);
                flags = uint16_t((flags & ~CHANNEL_FLAG_PAUSE) | CHANNEL_FLAG_PAUSED);
            }
            return;
        }
    } else if ((flags & CHANNEL_FLAG_RESUME) && cs.voiceData && !right) {
        auto resume = [](s_stream* r) {
            uint16_t& f = ChannelStatus[r->channel].header.flags;
            // A stream still priming starts when its rings are filled.
            if (!(r->status & STREAM_STATUS_PRIMING)) VoiceRun(r, AX_PB_STATE_RUN);
            f = uint16_t(f & ~(CHANNEL_FLAG_PAUSED | CHANNEL_FLAG_RESUME));
        };
        if (s) {
            ForPair(s, resume);
        } else {
            AXSetVoiceState(cs.voiceData, AX_PB_STATE_RUN);
            flags = uint16_t(flags & ~(CHANNEL_FLAG_PAUSED | CHANNEL_FLAG_RESUME));
        }
    }
    if (s) {
        StreamUpdate(&cs);
    } else {
        SfxStop(channel);
    }
}

void StreamUpdate(s_channel_status* cs) {
    s_stream* s = cs->header.stream;
    if (!s) return;
    if (s->status & STREAM_STATUS_STOPPING) {
        // A read still in flight lands in this record's ring: the record is released after it.
        if (s->status & STREAM_STATUS_READING) return;
        StreamRelease(s);
        return;
    }
    if (s->flags & STREAM_FLAG_CHILD) return;

    if (!(s->status & STREAM_STATUS_ALL_SENT)) {
        s_ngc_file* file = FileRecordOf(s);
        const uint32_t ramHalf = s->ramBufferSize / 2;
        const uint32_t spuHalf = s->spuBufferSize / 2;
        if (s->ramBytesToRefresh >= ramHalf) {
            if (!(s->status & STREAM_STATUS_READING) && file && file->fileFlags.asyncState() == FILE_ASYNC_IDLE &&
                !CurFileStream)
                StartRead(s, file);
            return;
        }
        if (file && file->fileFlags.asyncState() == FILE_ASYNC_IN_FLIGHT) return;
        if (s->spuBytesToRefresh > spuHalf) {
            const uint32_t ramData = s->ramBufferSize - s->ramBytesToRefresh;
            if (ramData > spuHalf && !(s->status & STREAM_STATUS_TRANSFER) && !StreamDMAInProgress) {
                s->status |= STREAM_STATUS_TRANSFER;
                StreamTransferToARAM(s, (spuHalf + 31) & ~31u);
            }
            return;
        }
    }
    // Primed (a stream of one block is primed by its only block): the voices start.
    if ((s->status & STREAM_STATUS_PRIMING) && s->curSpuBlock > 0) {
        if (s->status & STREAM_STATUS_PAUSED) return;  // started by the resume
        if (s->flags & STREAM_FLAG_HOLD) {
            s->status |= STREAM_STATUS_HELD;
            return;
        }
        ForPair(s, [](s_stream* r) { VoiceRun(r, AX_PB_STATE_RUN); });
        // The status word is exactly PLAYING now, but what the copies found stays.
        ForPair(s, [](s_stream* r) {
            r->status = STREAM_STATUS_PLAYING | (r->status & (STREAM_STATUS_ALL_SENT | STREAM_STATUS_END_PENDING));
        });
        return;
    }
    // A paused voice stands still: that is not its end.
    if (s->status & STREAM_STATUS_PAUSED) return;
    TrackVoice(s);
}

// ---- Disc completion ----

void StreamFileCallback(int32_t result, DVDFileInfo* fileInfo) {
    s_ngc_file* file = NgcFileGetPtr(fileInfo);
    if (file) file->fileFlags.setAsyncState(FILE_ASYNC_IDLE);
    s_stream* s = CurFileStream;
    if (result == DVD_RESULT_CANCELED || !file) {
        DEBUG_PRINT(result == DVD_RESULT_CANCELED ? "Result Canceled!\n"
                                                  : "File I/O - Critical Error - Invalid fileInfo\n");
        if (s) s->status &= ~STREAM_STATUS_READING;  // it reads again at its next update
        CurFileStream = nullptr;
        return;
    }
    if (!s) return;
    s->status &= ~STREAM_STATUS_READING;
    const uint32_t n = s->fileRefreshSize;
    if (result < 0) {
        file->errorStatus = uint32_t(result);
    } else {
        file->errorStatus = 0;
        s->ramBytesToRefresh -= n;
        s->ramRefreshAddr += n;
        if (s->ramRefreshAddr >= s->ramAddr + s->ramBufferSize) s->ramRefreshAddr = s->ramAddr;
        s->fileCurPos += n;
        // A looping stream's pass ends with its last byte; the next read starts the next pass.
        const uint32_t done = s->fileCurPos - s->fileStartPos;
        if (StreamLoopsInRings(s) ? done >= LoopOf(s).passBytes : done > s->fileLength) s->fileCurPos = s->fileStartPos;
    }
    CurFileStream = nullptr;
}

// ---- Block copies ----

void StreamTransferToARAM(s_stream* s, uint32_t size) {
    StreamDMAInProgress = 1;
    if (StreamLoopsInRings(s)) {
        LoopCopy(s);
        StreamDMAInProgress = 0;
        s->status &= ~STREAM_STATUS_TRANSFER;
        return;
    }
    // What follows the stream's data in the last block is not the stream's (the file's padding, or
    // another stream): it is not played.
    uint32_t keep = size;
    if (s->curSpuBlock + 1 >= s->numSpuBlocks) {
        const uint32_t h = s->spuBufferSize / 2;
        keep = IsPair(s) ? (s->fileLength / 2) % h : s->fileLength % h;
    }
    if (s_stream* r = s->child) {
        CopyBlock(r, s->ramCurAddr + size, size, keep);
        StreamDMACallback(r);
        r->spuCurDmaAddr = r->spuCurAddr;
    }
    CopyBlock(s, s->ramCurAddr, size, keep);
    StreamDMACallback(s);
    s->spuCurDmaAddr = s->spuCurAddr;
}

void StreamDMACallback(s_stream* s) {
    const uint32_t h = s->spuBufferSize / 2;
    const uint32_t used = IsPair(s) ? 2 * h : h;
    uint8_t* const dest = s->spuCurAddr;
    s->spuBytesToRefresh -= h;
    s->ramBytesToRefresh += used;
    s->ramCurAddr += used;
    if (s->ramCurAddr >= s->ramAddr + s->ramBufferSize) s->ramCurAddr = s->ramAddr;
    s->spuCurAddr += h;
    if (s->spuCurAddr >= s->spuAddr + s->spuBufferSize) s->spuCurAddr = s->spuAddr;
    s->playbackCurPos += used;
    s->curSpuBlock += 1;
    // A right record's end is placed by its left record, with the same half and byte count.
    if (!(s->flags & STREAM_FLAG_CHILD) && s->curSpuBlock >= s->numSpuBlocks) {
        const uint32_t lastBytes = IsPair(s) ? (s->fileLength / 2) % h : s->fileLength % h;
        s->spuCurDmaAddr = dest;
        ForPair(s, [&](s_stream* r) {
            r->status |= STREAM_STATUS_ALL_SENT;
            r->spuCurDmaAddr = r->spuAddr + (dest - s->spuAddr);
            StreamSetupLastBlock(r, lastBytes, 0);
        });
    }
    StreamDMAInProgress = 0;
    s->status &= ~STREAM_STATUS_TRANSFER;
}

void StreamSetupLastBlock(s_stream* s, uint32_t lastBytes, int32_t forceSetEnd) {
    const uint32_t h = s->spuBufferSize / 2;
    if (forceSetEnd) {
        PlaceEnd(s, s->spuAddr, lastBytes);
        return;
    }
    // spuCurDmaAddr: where the last block went.
    const bool firstHalf = s->spuCurDmaAddr == s->spuAddr;
    if (lastBytes == 0) {
        // The data ends with the block before this (empty) one, at the end of the other half.
        PlaceEnd(s, firstHalf ? s->spuAddr + h : s->spuAddr, h);
    } else if (!firstHalf) {
        PlaceEnd(s, s->spuAddr + h, lastBytes);
    } else if (s->status & STREAM_STATUS_PRIMING) {
        // The only block: the voice has not started, so it ends in the first half.
        PlaceEnd(s, s->spuAddr, lastBytes);
    } else {
        // The voice still plays the second half: the end waits until it wraps.
        s->status |= STREAM_STATUS_END_PENDING;
        s->slopBytes = lastBytes;
    }
}

void StreamLoopToStart(s_stream* s) {
    StreamResetRings(s);
    s->playbackCurPos = 0;
    s->curSpuBlock = 0;
    s->fileCurPos = s->fileStartPos;
    s->fileLoopSlop = 0;
    s->status = STREAM_STATUS_PRIMING;
    if (s->flags & STREAM_FLAG_LOOP) s->slopBytes = 0;
    s->loopBlock = 0;
    StreamLoopResync(s);
    StreamVoiceSetup(s->channel);
}

void StreamFree(s_stream* s) {
    if (!s) return;
    s->status = 0;
    if (s->channel < uint32_t(AUDIO_CHANNEL_COUNT) && ChannelStatus[s->channel].header.stream == s)
        ChannelStatus[s->channel].header.stream = nullptr;
    if (CurFileStream == s) CurFileStream = nullptr;
}

void streamCallbackDropVoice(void* voicePtr) {
    AXVPB* voice = static_cast<AXVPB*>(voicePtr);
    const uint32_t channel = voice->userContext;
    if (channel >= uint32_t(AUDIO_CHANNEL_COUNT)) return;
    s_channel_status& cs = ChannelStatus[channel];
    cs.header.flags |= CHANNEL_FLAG_DROPPED;
    DEBUG_PRINT("PVPB %.8x is being dropped context %d\n", unsigned(voice->index), int(channel));
    s_stream* s = cs.header.stream;
    cs.header.stream = nullptr;
    AudioFreeChannel(channel);
    cs.header.flags = 0;
    cs.voiceData = nullptr;
    if (!s) return;
    // The record goes with its voice; a left record takes its right one along, a right one leaves its
    // left record playing alone.
    if (s->flags & STREAM_FLAG_CHILD) {
        for (s_stream& l : SpuStream)
            if (l.status && l.child == s) l.child = nullptr;
    } else if (s->child && s->child->status) {
        s_stream* r = s->child;
        if (r->status & STREAM_STATUS_READING) r->status &= ~STREAM_STATUS_READING;
        StreamRelease(r);
    }
    if (s->status & STREAM_STATUS_READING) {
        // Its read still lands in the ring; the completion finds no stream.
        CurFileStream = nullptr;
    }
    StreamFree(s);
}
