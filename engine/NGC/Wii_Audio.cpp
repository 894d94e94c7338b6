// The console half of the audio channels and sound banks: voices programmed from sample headers, the
// audio-frame callback, audio memory, the "SFX" bank loader and the play on a given channel.
#include "engine/NGC/Wii_Audio.h"

#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "engine/Sfx.h"
#include "engine/Stream.h"
#include "engine/SymbolTrans.h"
#include "engine/SysId.h"
#include "platform/ai/ai.h"
#include "platform/ax/ax.h"
#include "platform/os/ByteOrder.h"
#include "platform/os/os.h"
#include "platform/sc/sc.h"

// Turns "SFX" chunks into playable banks and plays their sounds through the mixer's voices.
// SfxLoadSized checks a chunk, copies each sample into audio memory and keeps the names and sample
// headers in one native block; PlayOnChannel finds a sound there, fills the channel's record and
// programs a voice. Starts, pauses and resumes travel as flag bits in ChannelStatus, set with
// interrupts off and acted on by SfxThread at a later audio frame. The cold reset brings up the
// mixer and has to run before the warm reset, which registers SfxThread. Loading a bank needs a
// registry, set through SfxSetRegistry.
void* ARamZeroBuffer = nullptr;

namespace {

constexpr uint32_t ZERO_BUFFER_SIZE = 256;
constexpr uint32_t AX_EFFECT_VOICE_PRIORITY = 15;
// Ratios are 16.16 fixed point against this rate: a 32000 Hz sample at pitch 1.0 gives 0x10000,
// one source sample per output sample.
constexpr uint32_t MIXER_RATE = 32000;
// A pause keeps a sound only when more than this many bytes of it remain; a sound closer to its end ends.
constexpr uint32_t PAUSE_MIN_BYTES_LEFT = 4096;

// Full level with no change per frame, so a voice's loudness comes from its mix alone.
AXPBVE DefaultVoiceEnvelope = {0x8000, 0};
// While this is null no bank can be loaded, and only data id 0 finds one.
const s_sfx_registry* s_Registry = nullptr;

// The parameter is unsigned, so a negative channel such as -1 arrives as a huge number and fails
// here too.
bool ChannelInRange(uint32_t channel) { return channel < AUDIO_CHANNEL_COUNT; }

// The clear leaves every mix field other than left and right at zero. Mono sends the average to
// both sides: 1.0 and 0.5 give 0.75 on each.
void VoiceMixFor(const s_VOLUME_MIX* volumeMix, AXPBMIX* mix) {
    std::memset(mix, 0, sizeof *mix);
    if (AudioMode == AUDIO_MODE_STEREO) {
        mix->vL = AudioLevelToVoice(volumeMix->volL);
        mix->vR = AudioLevelToVoice(volumeMix->volR);
    } else {
        mix->vL = mix->vR = AudioLevelToVoice((volumeMix->volL + volumeMix->volR) * 0.5f);
    }
}

// Splits the 16.16 ratio into its two halves: 0x18000 becomes ratioHi 1 and ratioLo 0x8000, a step
// of 1.5 samples.
void VoiceSetRatio(AXVPB* voice, uint32_t ratio) {
    AXPBSRC src = {};
    src.ratioHi = uint16_t(ratio >> 16);
    src.ratioLo = uint16_t(ratio);
    AXSetVoiceSrc(voice, &src);
}

}  // namespace

// Scales to 16.16 before dividing by the mixer rate: 16000 Hz at pitch 1.0 is 1048576000 / 32000 =
// 32768, or 0x8000, half a source sample per output sample.
uint32_t AudioPitchToRatio(uint32_t sampleRate, float pitch) {
    // In 64 bits and limited to the mixer's highest ratio: a high rate at a high pitch overflows 32 bits.
    float scaled = float(sampleRate) * pitch * 65536.0f;
    // Written as a negated comparison so that a NaN pitch gives 0 as well as a zero or negative
    // one.
    if (!(scaled > 0.0f)) return 0;
    // The limit is tested before the conversion, because turning a float too large for the integer
    // type into one is undefined.
    if (scaled >= float(uint64_t(AX_SRC_RATIO_MAX) * MIXER_RATE)) return AX_SRC_RATIO_MAX;
    return uint32_t(uint64_t(scaled) / MIXER_RATE);
}

// ---- Resets ----

long AudioHardwareColdReset() {
    // The block of silence of an earlier start goes back while its heap is still whole (the warm reset
    // lays the heaps out afresh and takes a new one).
    SfxFreeARAM(ARamZeroBuffer);
    // Cleared so that the warm reset does not free the same block a second time.
    ARamZeroBuffer = nullptr;
    AIInit(nullptr);
    if (!AICheckInit()) OSPanic("Wii_Audio", __LINE__, "AIInit failed\n");
    AXInit();
    AXSetCompressor(0);
    uint32_t mode = SCGetSoundMode() & 0xFF;
    OSReport("OSGetSoundMode  = %d\n", int(mode));
    // Every nonzero sound mode plays as stereo; only 0 selects mono.
    AudioMode = mode ? AUDIO_MODE_STEREO : AUDIO_MODE_MONO;
    DefaultVoiceEnvelope = {0x8000, 0};
    return 0;
}

long AudioHardwareWarmReset() {
    if (ARamZeroBuffer) SfxFreeARAM(ARamZeroBuffer);
    ARamZeroBuffer = SfxAllocARAM(ZERO_BUFFER_SIZE);
    if (ARamZeroBuffer) {
        std::memset(ARamZeroBuffer, 0, ZERO_BUFFER_SIZE);
        // The mixer reads memory, not the processor's cache, so the zeros have to be written back
        // before a voice can play them.
        DCFlushRange(ARamZeroBuffer, ZERO_BUFFER_SIZE);
    }
    for (s_channel_status& c : ChannelStatus) {
        c.header.flags = 0;
        c.header.id = -1;
        c.voiceData = nullptr;
    }
    // Registered last, when no record carries the ACTIVE bit that SfxThread looks for.
    AXRegisterCallback(SfxThread);
    return 0;
}

// ---- Audio memory ----

void* SfxAllocARAM(uint32_t size) {
    // The pop follows on failure as well, so the caller's heap is current again whatever the
    // allocation returned.
    QorHeapPush(SystemExtraHeap);
    void* block = QorAlignedMalloc(size, 256, "MallocAligned", "Wii_Audio", __LINE__);
    QorHeapPop();
    // A failed or empty block is not mapped.
    if (block && size) AXAudioMap(block, size);
    return block;
}

void SfxFreeARAM(void* block) {
    if (!block) return;
    // The mapping goes before the memory, so no mapped range refers to a block the heap may
    // already have handed out again.
    AXAudioUnmap(block);
    QorFree(block);
}

// `size` counts the sample data alone; the header in front of it is skipped and stays out of audio
// memory. The caller owns the block and returns it through SfxFreeARAM.
void* SfxTransferToARAM(const s_pcm_header* pcmHeader, uint32_t size) {
    SysIdPush(SYSID_ARAM);
    void* block = SfxAllocARAM(size);
    SysIdPop();
    if (!block) return nullptr;
    std::memcpy(block, pcmHeader->bytes + SFX_PCM_HEADER_SIZE, size);
    // Written back for the same reason as the silence buffer: the copy may still sit in the cache.
    DCFlushRange(block, size);
    return block;
}

// ---- Voices ----

void SfxVoiceSetup(s_channel_status* cs, uint32_t channel) {
    // With audio off the channel keeps no voice, and SfxVoiceOn then does nothing for it.
    if (!AudioEnabled) {
        cs->voiceData = nullptr;
        return;
    }
    AXVPB* voice = cs->voiceData;
    // A voice still on the channel is reused. A new one carries the channel number as its context,
    // which callbackDropVoice reads to find the record again.
    if (!voice) voice = AXAcquireVoice(AX_EFFECT_VOICE_PRIORITY, callbackDropVoice, channel);
    cs->voiceData = voice;
    if (!voice) return;

    const s_pcm_header* h = cs->adpcmHdr;
    // ADPCM positions count nibbles, two to a byte, so the header's offsets can be added directly
    // to the nibble address of the block.
    const uint32_t base = AXNibbleAddr(AXAudioAddr(cs->address));
    AXPBADDR addr = {};
    addr.format = AX_PB_FORMAT_ADPCM;
    addr.endAddress = base + PcmHeaderRead32(h, PCM_EA);
    // Either the sample's own header or the caller, through SfxPlayChannelLooped, can ask for a
    // loop; the loop start comes from the header in both cases.
    if (PcmHeaderRead16(h, PCM_LOOP_FLAGS) || (cs->header.flags & CHANNEL_FLAG_LOOPED)) {
        addr.loopFlag = 1;
        addr.loopAddress = base + PcmHeaderRead32(h, PCM_SA);
        addr.currentAddress = base;
    } else {
        addr.loopFlag = 0;
        // The first two nibbles of an ADPCM frame hold its predictor and scale, which the voice
        // gets through pred_scale below, so the first sample is at nibble 2.
        addr.currentAddress = base + 2;
        // A sound without a loop points its loop address at the block of silence, so a read from
        // there yields zeros and not other memory.
        addr.loopAddress = AXNibbleAddr(AXAudioAddr(ARamZeroBuffer)) + 2;
    }

    AXPBADPCM adpcm = {};
    // The sixteen coefficients are big-endian 16-bit values in the header, two bytes apart: number
    // 3 is read at PCM_COEF + 6.
    for (uint32_t i = 0; i < 16; ++i)
        adpcm.coef[i] = BeReadS16(h->bytes + PCM_COEF + i * 2);
    adpcm.gain = PcmHeaderRead16(h, PCM_GAIN);
    adpcm.pred_scale = PcmHeaderRead16(h, PCM_PS);
    adpcm.yn1 = int16_t(PcmHeaderRead16(h, PCM_YN1));
    adpcm.yn2 = int16_t(PcmHeaderRead16(h, PCM_YN2));
    AXPBADPCMLOOP loop = {};
    // The decoder predicts from its two previous samples. At the jump back it needs the values
    // that belong to the loop point, or the loop would be heard as a click.
    loop.loop_pred_scale = PcmHeaderRead16(h, PCM_LPS);
    loop.loop_yn1 = int16_t(PcmHeaderRead16(h, PCM_LYN1));
    loop.loop_yn2 = int16_t(PcmHeaderRead16(h, PCM_LYN2));
    AXPBMIX mix;
    VoiceMixFor(&cs->header.volumeMix, &mix);

    // None of these calls sets the run state; SfxVoiceOn does that once SfxThread meets the START
    // bit.
    AXSetVoiceType(voice, AX_PB_TYPE_NORMAL);
    AXSetVoiceAddr(voice, &addr);
    AXSetVoiceAdpcm(voice, &adpcm);
    AXSetVoiceAdpcmLoop(voice, &loop);
    AXSetVoiceMix(voice, &mix);
    AXSetVoiceVe(voice, &DefaultVoiceEnvelope);
    AXSetVoiceSrcType(voice, AX_SRC_TYPE_LINEAR);
    VoiceSetRatio(voice, AudioPitchToRatio(cs->sampleRate, cs->header.pitch));
}

void SfxVoiceOn(s_channel_status* cs, uint32_t) {
    if (cs->voiceData) AXSetVoiceState(cs->voiceData, AX_PB_STATE_RUN);
}

// With a voice this only asks: the STOP bit makes SfxThread free the channel at a later frame.
// Without one there is nothing to silence, so the channel is freed at once.
void SfxStop(uint32_t channel) {
    if (!ChannelInRange(channel)) return;
    s_channel_status& cs = ChannelStatus[channel];
    // SfxThread changes the same flags from the audio callback, so the test and the update must
    // not be split by it.
    BOOL level = OSDisableInterrupts();
    if (cs.voiceData) {
        cs.header.flags |= CHANNEL_FLAG_STOP;
    } else {
        AudioFreeChannel(channel);
        cs.header.flags = 0;
        cs.voiceData = nullptr;
    }
    OSRestoreInterrupts(level);
}

// Frees at once, unlike SfxStop. A channel without a voice is left as it is, so callers that may
// meet one have to clear its record themselves.
void SfxVoiceFree(uint32_t channel) {
    if (!ChannelInRange(channel)) return;
    s_channel_status& cs = ChannelStatus[channel];
    if (!cs.voiceData) return;
    if (AudioEnabled) {
        // The voice is stopped before it is returned, so it does not go back to the mixer still
        // running.
        AXSetVoiceState(cs.voiceData, AX_PB_STATE_STOP);
        AXFreeVoice(cs.voiceData);
    }
    QOR_ASSERT_MSG(cs.header.stream == nullptr, "ChannelStatus[channel].header.stream == NULL", "Wii_Audio",
                   __LINE__, "SfxStop: Used to stop an active stream!\n");
    // AudioFreeChannel runs while the old flags and voice are still in the record; they are
    // cleared after it.
    AudioFreeChannel(channel);
    cs.header.flags = 0;
    cs.voiceData = nullptr;
}

// Returns 1 while a sound is playing, paused or waiting to start. SfxThread uses the 0 to tell
// that a voice has run out.
int32_t SfxGetKeyStatus(uint32_t channel) {
    if (!ChannelInRange(channel)) return 0;
    const s_channel_status& cs = ChannelStatus[channel];
    if (cs.header.stream) return StreamGetKeyStatus(cs.header.stream);
    // A sound waiting for its first frame has a voice that is not running yet, so the START bit
    // has to be tested before the voice's state.
    if (cs.header.flags & CHANNEL_FLAG_START) return 1;
    if (!cs.voiceData) return 0;
    // A paused voice is stopped too; the PAUSED bit is what tells it from one that reached its
    // end.
    if (cs.voiceData->state == AX_PB_STATE_STOP && !(cs.header.flags & CHANNEL_FLAG_PAUSED)) return 0;
    return 1;
}

void SfxSetPitch(uint32_t channel, float pitch) {
    if (!ChannelInRange(channel)) return;
    s_channel_status& cs = ChannelStatus[channel];
    if (!cs.voiceData || pitch == cs.header.pitch) return;
    // StoredPitchs keeps the pitch before the change: going from 1.0 to 1.5 stores 1.0 there and
    // 1.5 in the header. An equal pitch returns above, so it does not overwrite the stored one.
    StoredPitchs[channel] = cs.header.pitch;
    cs.header.pitch = pitch;
    if (AudioEnabled) VoiceSetRatio(cs.voiceData, AudioPitchToRatio(cs.sampleRate, pitch));
}

void SfxSetVolume(uint32_t channel, const s_VOLUME_MIX* volumeMix) {
    if (!ChannelInRange(channel)) return;
    s_channel_status& cs = ChannelStatus[channel];
    if (!cs.voiceData) return;
    // The record keeps the levels as given, so SfxGetVolume returns the caller's left and right
    // even when mono averages them for the voice.
    cs.header.volumeMix = *volumeMix;
    AXPBMIX mix;
    VoiceMixFor(volumeMix, &mix);
    AXSetVoiceMix(cs.voiceData, &mix);
}

void SfxGetVolume(uint32_t channel, float* VolumeLeft, float* VolumeRight) {
    if (!ChannelInRange(channel)) {
        *VolumeLeft = 0.0f;
        *VolumeRight = 0.0f;
        // The outputs are zeroed for a bad channel, so the caller can read them without a check.
        return;
    }
    *VolumeLeft = ChannelStatus[channel].header.volumeMix.volL;
    *VolumeRight = ChannelStatus[channel].header.volumeMix.volR;
}

// Marks the channels to pause; SfxThread stops their voices, or frees those close to their end.
void SfxPause() {
    constexpr uint16_t busy = CHANNEL_FLAG_START | CHANNEL_FLAG_PAUSED | CHANNEL_FLAG_PAUSE | CHANNEL_FLAG_RESUME |
                              CHANNEL_FLAG_STREAM | CHANNEL_FLAG_STOP;
    BOOL level = OSDisableInterrupts();
    for (uint32_t channel = 0; channel < AUDIO_CHANNEL_COUNT; ++channel) {
        s_channel_status& cs = ChannelStatus[channel];
        // A channel with a change already pending, an already paused one and a stream are left
        // alone, so no channel collects two conflicting requests here.
        if (!(cs.header.flags & CHANNEL_FLAG_ACTIVE) || (cs.header.flags & busy)) continue;
        if (cs.voiceData) {
            cs.header.flags |= CHANNEL_FLAG_PAUSE;
        } else {
            // A channel that never got a voice has nothing to pause: it goes back to the queue.
            cs.header.flags = 0;
            cs.voiceData = nullptr;
            AudioFreeChannel(channel);
        }
    }
    OSRestoreInterrupts(level);
}

// Only channels that SfxThread really paused are taken up. One still waiting with the PAUSE bit is
// skipped.
void SfxResume() {
    constexpr uint16_t busy = CHANNEL_FLAG_START | CHANNEL_FLAG_PAUSE | CHANNEL_FLAG_STREAM | CHANNEL_FLAG_STOP;
    BOOL level = OSDisableInterrupts();
    for (s_channel_status& cs : ChannelStatus) {
        uint16_t f = cs.header.flags;
        if (!(f & CHANNEL_FLAG_ACTIVE) || !(f & CHANNEL_FLAG_PAUSED) || (f & busy)) continue;
        // PAUSED is exchanged for RESUME in one store; the voice itself runs again when SfxThread
        // sees the new bit.
        cs.header.flags = uint16_t((f & ~CHANNEL_FLAG_PAUSED) | CHANNEL_FLAG_RESUME);
    }
    OSRestoreInterrupts(level);
}

// ---- The audio-frame callback ----

void SfxThread() {
    // Each channel takes at most one step per frame, in the order start, stop, pause, resume, end.
    // A sound started and stopped before the same frame therefore starts now and is freed at the
    // next one.
    for (uint32_t channel = 0; channel < AUDIO_CHANNEL_COUNT; ++channel) {
        s_channel_status& cs = ChannelStatus[channel];
        uint16_t& flags = cs.header.flags;
        // A locked channel is passed over completely, with its pending bits kept for a later
        // frame.
        if ((flags & CHANNEL_FLAG_LOCKED) || !(flags & CHANNEL_FLAG_ACTIVE)) continue;
        if (flags & CHANNEL_FLAG_STREAM) {  // streams are fed and ended by the stream layer
            StreamProcess(channel);
            continue;
        }
        if (flags & CHANNEL_FLAG_START) {
            flags &= uint16_t(~CHANNEL_FLAG_START);
            SfxVoiceOn(&cs, channel);
        } else if (flags & CHANNEL_FLAG_STOP) {
            SfxVoiceFree(channel);
        } else if (flags & CHANNEL_FLAG_PAUSE) {
            AXVPB* voice = cs.voiceData;
            if (!voice) continue;
            uint32_t cur = voice->addr.currentAddress, end = voice->addr.endAddress;
            // Guards the unsigned subtraction: a position at or past the end counts as nothing
            // left, not as a huge remainder.
            uint32_t nibblesLeft = end > cur ? end - cur : 0;
            // The limit is in bytes and the addresses are in nibbles, hence the doubling to 8192.
            // With 10000 nibbles left the voice is paused; with 6000 it is freed and will not
            // resume.
            if (nibblesLeft > PAUSE_MIN_BYTES_LEFT * 2 && voice->state == AX_PB_STATE_RUN) {
                AXSetVoiceState(voice, AX_PB_STATE_STOP);
                flags = uint16_t((flags & ~CHANNEL_FLAG_PAUSE) | CHANNEL_FLAG_PAUSED);
            } else {
                SfxVoiceFree(channel);
            }
        } else if (flags & CHANNEL_FLAG_RESUME) {
            if (!cs.voiceData) continue;
            // Handled before the key status test below: the voice is still stopped and no longer
            // marked PAUSED, so that test would free it as finished.
            AXSetVoiceState(cs.voiceData, AX_PB_STATE_RUN);
            flags &= uint16_t(~CHANNEL_FLAG_RESUME);
        } else if (!SfxGetKeyStatus(channel)) {
            // No request is pending and the voice has stopped by itself, so the sound is over and
            // the channel is free for another.
            SfxVoiceFree(channel);
        }
    }
}

// The mixer calls this when it takes a voice away. The voice is not freed here, as SfxVoiceFree
// would do; only the channel's side is cleaned up.
void callbackDropVoice(void* voicePtr) {
    AXVPB* voice = static_cast<AXVPB*>(voicePtr);
    uint32_t channel = voice->userContext;
    if (!ChannelInRange(channel)) return;
    s_channel_status& cs = ChannelStatus[channel];
    // Set only for the duration of AudioFreeChannel, then wiped with the other flags.
    cs.header.flags |= CHANNEL_FLAG_DROPPED;
    // The voice is named by its index: host pointers do not fit the console's 32-bit print.
    DEBUG_PRINT("PVPB %.8x is being dropped context %d\n", unsigned(voice->index), int(channel));
    AudioFreeChannel(channel);
    cs.header.flags = 0;
    cs.voiceData = nullptr;
}

// ---- Sound banks ----

const s_sfx_registry* SfxSetRegistry(const s_sfx_registry* registry) {
    // The previous registry is returned so that a caller can put it back later.
    const s_sfx_registry* old = s_Registry;
    s_Registry = registry;
    return old;
}

s_sfx_bank* SfxBankById(int32_t dataId, bool* bound) {
    // Id 0 counts as bound even when no default bank is set; the returned pointer is then null,
    // which PlayOnChannel checks separately.
    if (dataId == 0) {
        *bound = true;
        return SfxDefaultBank;
    }
    void* entry = s_Registry ? s_Registry->entryById(dataId) : nullptr;
    *bound = entry != nullptr;
    return entry ? static_cast<s_sfx_bank*>(s_Registry->getAddr(entry)) : nullptr;
}

int32_t SfxTranslateSymbol(uint32_t number) {
    // The registry's translation is optional; without it the general symbol table answers.
    if (s_Registry && s_Registry->translate) return s_Registry->translate(number);
    return SymbolTransLookup(number);
}

namespace {

// Where the parts of a checked chunk lie.
struct SfxChunkLayout {
    int32_t numSfx;
    // Counted from the chunk's first byte. The names run from here up to the first entry's sample
    // header.
    uint32_t namesStart;
    uint32_t namesSize;
};

// Checks every count, offset and size of an "SFX" chunk against its `size` bytes.
bool SfxChunkCheck(const uint8_t* data, uint32_t size, SfxChunkLayout* out) {
    // Each read below relies on a check made before it, so the order matters: header, list, names,
    // then the entries. `out` is written only when the whole chunk has passed.
    if (size < SFX_CHUNK_HEADER_SIZE) return false;
    int32_t n = BeReadS32(data + 4);
    uint32_t list = BeRead32(data + 8);
    if (n < 0 || list != SFX_CHUNK_HEADER_SIZE) return false;
    // Done in 64 bits so that a huge count cannot wrap around and look small. Once it passes, the
    // 32-bit sum on the next line fits too.
    if (uint64_t(list) + uint64_t(n) * SFX_CHUNK_ENTRY_SIZE > size) return false;
    const uint32_t namesStart = list + uint32_t(n) * SFX_CHUNK_ENTRY_SIZE;
    uint32_t namesSize = 0;
    if (n > 0) {
        // The first entry fixes the name block: it must begin right behind the list and ends at
        // the first sample header. An empty bank has no first entry and keeps a size of 0.
        uint32_t firstHeader = BeRead32(data + list);
        uint32_t firstName = BeRead32(data + list + 16);
        if (firstName != namesStart || firstHeader < firstName || firstHeader > size) return false;
        namesSize = firstHeader - firstName;
    }
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* e = data + list + uint32_t(i) * SFX_CHUNK_ENTRY_SIZE;
        uint32_t header = BeRead32(e + 0), bytes = BeRead32(e + 12), name = BeRead32(e + 16);
        if (name < namesStart || name - namesStart >= namesSize) return false;
        // The terminator must lie inside the name block, because the bank later hands out these
        // names as plain C strings.
        if (!std::memchr(data + name, 0, namesSize - (name - namesStart))) return false;
        if (bytes < SFX_PCM_HEADER_SIZE || header < namesStart + namesSize || uint64_t(header) + bytes > size)
            return false;
        // The voice reads from the start of the data up to the end address, and loops back to the start.
        const s_pcm_header* pcm = reinterpret_cast<const s_pcm_header*>(data + header);
        uint64_t nibbles = uint64_t(bytes - SFX_PCM_HEADER_SIZE) * 2;
        uint32_t sa = PcmHeaderRead32(pcm, PCM_SA), ea = PcmHeaderRead32(pcm, PCM_EA);
        // The end address is the last nibble read, so it has to stay below the count: 16 data
        // bytes are 32 nibbles and allow at most 31. A sample with only a header passes, but gets
        // no audio memory and cannot be played.
        if (bytes > SFX_PCM_HEADER_SIZE && (ea < 2 || ea >= nibbles || sa > ea)) return false;
    }
    out->numSfx = n;
    out->namesStart = namesStart;
    out->namesSize = namesSize;
    return true;
}

// The native bank block: the bank record, the list, the names, then the sample headers.
constexpr uint32_t BankListOffset() { return (sizeof(s_sfx_bank) + 7) & ~7u; }

// Handles are nulled once freed, and SfxFreeARAM accepts null, so samples without data need no
// special case.
void FreeSampleBlocks(s_sfx* list, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        SfxFreeARAM(list[i].aramHandle);
        list[i].aramHandle = nullptr;
    }
}

}  // namespace

// Without a block the size is 0 and `name` serves only to share a bank that is already loaded.
s_sfx_bank* SfxLoad(const char* name, void* data) {
    // With a block, `name` is the chunk header: name (16 bytes), type, then the payload size.
    uint32_t size = data && name ? BeRead32(name + 20) : 0;
    return SfxLoadSized(name, data, size);
}

// Takes over `data` on every path, success or failure, so the caller may not use or free it
// afterwards. The bank is built in a temporary block, copied to its final one, and only then are
// its pointers set.
s_sfx_bank* SfxLoadSized(const char* name, void* data, uint32_t size) {
    if (!name) {
        QorFree(data);
        return nullptr;
    }
    const s_sfx_registry* reg = s_Registry;
    if (reg) {
        // A bank already registered under this name is shared, and the new chunk is dropped
        // unread.
        if (void* entry = reg->share(name)) {
            QorFree(data);
            return static_cast<s_sfx_bank*>(reg->getAddr(entry));
        }
    }
    if (!data) return nullptr;
    const uint8_t* chunk = static_cast<const uint8_t*>(data);
    SfxChunkLayout layout;
    if (!SfxChunkCheck(chunk, size, &layout)) {
        DEBUG_PRINT("SfxLoad: Damaged sound bank %.16s!\n", name);
        QorFree(data);
        return nullptr;
    }
    // Without a registry there is no entry, so the load ends here.
    void* entry = reg ? reg->add(name, data) : nullptr;
    if (!entry) {
        QorFree(data);
        return nullptr;
    }

    const int32_t n = layout.numSfx;
    // Everything but the sample data goes into one block: bank record, sound list, names, then one
    // fixed-size header per sound.
    const uint32_t listOffset = BankListOffset();
    const uint32_t namesOffset = listOffset + uint32_t(n) * uint32_t(sizeof(s_sfx));
    const uint32_t headersOffset = namesOffset + layout.namesSize;
    const uint32_t total = headersOffset + uint32_t(n) * SFX_PCM_HEADER_SIZE;

    // Build the packed copy in a temporary block low in memory, so the final block can reuse the
    // chunk's space.
    uint8_t* temp = static_cast<uint8_t*>(QorAlignedMalloc(total, 32, "MallocLow", "Wii_Audio", __LINE__));
    if (!temp) {
        // The chunk is not freed directly: it is first made the entry's address, and then the
        // entry is removed.
        reg->setAddr(entry, data);
        reg->remove(entry);
        return nullptr;
    }
    s_sfx_bank* tb = reinterpret_cast<s_sfx_bank*>(temp);
    s_sfx* tlist = reinterpret_cast<s_sfx*>(temp + listOffset);
    // SfxFree finds the registry entry again through this field.
    tb->dataEntry = entry;
    tb->numSfx = n;
    // This pointer and those of each sound stay null in the temporary block, since addresses into
    // it would be stale after the copy.
    tb->sfxList = nullptr;
    std::memcpy(temp + namesOffset, chunk + layout.namesStart, layout.namesSize);
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* e = chunk + SFX_CHUNK_HEADER_SIZE + uint32_t(i) * SFX_CHUNK_ENTRY_SIZE;
        const s_pcm_header* pcm = reinterpret_cast<const s_pcm_header*>(chunk + BeRead32(e + 0));
        s_sfx& s = tlist[i];
        s.pitch = BeRead32(e + 8);
        s.size = BeRead32(e + 12);
        // The listed size includes the sample header, so only the remainder is moved to audio
        // memory.
        s.aramHandle = s.size > SFX_PCM_HEADER_SIZE ? SfxTransferToARAM(pcm, s.size - SFX_PCM_HEADER_SIZE) : nullptr;
        s.pcmHeader = nullptr;
        s.name = nullptr;
        std::memcpy(temp + headersOffset + uint32_t(i) * SFX_PCM_HEADER_SIZE, pcm, SFX_PCM_HEADER_SIZE);
    }
    // The chunk goes; the final block takes its place in the registry entry.
    uint8_t* final = static_cast<uint8_t*>(QorAlignedMalloc(total, 32, "Malloc", "Wii_Audio", __LINE__));
    if (!final) {
        // The handles live in the temporary block's list, so the samples must go before that block
        // does.
        FreeSampleBlocks(tlist, n);
        QorFree(temp);
        reg->setAddr(entry, data);
        reg->remove(entry);
        return nullptr;
    }
    std::memcpy(final, temp, total);
    QorFree(temp);
    s_sfx_bank* bank = reinterpret_cast<s_sfx_bank*>(final);
    bank->sfxList = reinterpret_cast<s_sfx*>(final + listOffset);
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* e = chunk + SFX_CHUNK_HEADER_SIZE + uint32_t(i) * SFX_CHUNK_ENTRY_SIZE;
        s_sfx& s = bank->sfxList[i];
        // Names are stored as offsets from the chunk's start and are moved to the new block: with
        // names starting at 100, a name at 112 lands 12 bytes into the copied names.
        s.name = reinterpret_cast<const char*>(final + namesOffset + (BeRead32(e + 16) - layout.namesStart));
        s.pcmHeader = reinterpret_cast<s_pcm_header*>(final + headersOffset + uint32_t(i) * SFX_PCM_HEADER_SIZE);
    }
    // The loop above still reads the entries from the chunk, so it cannot be freed any earlier.
    QorFree(data);
    reg->setAddr(entry, final);
    return bank;
}

void SfxFree(s_sfx_bank* bank) {
    if (!bank || !s_Registry) return;
    void* entry = bank->dataEntry;
    // The samples go only when removeCheck agrees; the entry's remove is called in either case.
    if (s_Registry->removeCheck(entry)) {
        // No channel may go on reading the bank's sample data once it is freed.
        for (uint32_t channel = 0; channel < AUDIO_CHANNEL_COUNT; ++channel) {
            s_channel_status& cs = ChannelStatus[channel];
            if (cs.header.bank != bank || cs.header.stream || !(cs.header.flags & CHANNEL_FLAG_ACTIVE)) continue;
            if (cs.voiceData) {
                // Freed at once and not through SfxStop, whose request would wait for a frame
                // while the samples disappear below.
                SfxVoiceFree(channel);
            } else {
                cs.header.flags = 0;
                AudioFreeChannel(channel);
            }
            cs.header.bank = nullptr;
        }
        // Must come before the entry is removed, since the list is part of the bank's own block.
        FreeSampleBlocks(bank->sfxList, bank->numSfx);
    }
    s_Registry->remove(entry);
}

// ---- Playing on a given channel ----

namespace {

// Returns the channel, or -1 when nothing was started. The upper 16 bits of `id` name the bank and
// the lower 16 the sound: 0x00030005 is sound 5 of bank 3.
int32_t PlayOnChannel(int32_t id, const s_VOLUME_MIX* volumeMix, uint32_t priority, uint32_t channel, bool looped) {
    if (!ChannelInRange(channel)) return -1;
    StoredPitchs[channel] = 1.0f;
    StoredVolumes[channel] = *volumeMix;
    s_channel_status& cs = ChannelStatus[channel];
    QOR_ASSERT(cs.header.stream == nullptr, "ChannelStatus[channel].header.stream == NULL", "Wii_Audio", __LINE__);

    bool bound = false;
    // The cast to 16 bits keeps the sign, so an upper half of 0xFFFF asks for data id -1, not
    // 65535.
    s_sfx_bank* bank = SfxBankById(int16_t(uint32_t(id) >> 16), &bound);
    if (!bound) {
        QorAssertReport("0", "Wii_Audio", __LINE__);
        DEBUG_PRINT("SfxPlayChannel: Sfx bank not loaded!\n");
        return -1;
    }
    if (!bank) {
        QorAssertReport("bank", "Wii_Audio", __LINE__);
        DEBUG_PRINT("SfxPlayChannel: Sfx bank not loaded!\n");
        return -1;
    }
    const int32_t index = int32_t(uint32_t(id) & 0xFFFF);
    if (index >= bank->numSfx) {
        QorAssertReport("id < bank->numSfx", "Wii_Audio", __LINE__);
        DEBUG_PRINT("SfxPlayChannel: Invalid id!\n");
        return -1;
    }
    const s_sfx& sfx = bank->sfxList[index];
    if (!sfx.aramHandle) {
        DEBUG_PRINT("SfxPlayChannel: Sfx %d not loaded!\n", int(index));
        return -1;
    }

    // The record and the voice are complete before the callback can see the start bit.
    BOOL level = OSDisableInterrupts();
    s_channel_status_header& h = cs.header;
    // A plain assignment, so bits left by the previous sound vanish. LOOPED has to be in place
    // before SfxVoiceSetup, which reads it.
    h.flags = uint16_t(CHANNEL_FLAG_ACTIVE | CHANNEL_FLAG_START | (looped ? CHANNEL_FLAG_LOOPED : 0));
    h.priority = uint16_t(priority);
    h.volumeMix = *volumeMix;
    h.volumeScale = SfxVolume;
    h.pitch = 1.0f;
    h.id = index;
    h.playFlags.flags = 0;
    h.bank = bank;
    h.stream = nullptr;
    // A stolen channel may still hold its previous owner's callback; the new sound starts without one.
    h.freeCallback = nullptr;
    h.freeCallbackParm = nullptr;
    cs.address = sfx.aramHandle;
    cs.sampleRate = PcmHeaderRead32(sfx.pcmHeader, PCM_SAMPLE_RATE);
    cs.attack = cs.decay = cs.sustain = cs.release = 0;
    // Points into the bank's block, so the bank has to outlive the sound; SfxFree ends the
    // channels that use it.
    cs.adpcmHdr = sfx.pcmHeader;
    SfxVoiceSetup(&cs, channel);
    StoredPitchs[channel] = h.pitch;
    StoredVolumes[channel] = h.volumeMix;
    OSRestoreInterrupts(level);
    // The channel is returned even if no voice could be had; voiceData is null in that case.
    return int32_t(channel);
}

}  // namespace

// The sound still loops if its sample header says so; this merely adds no loop of its own.
int32_t SfxPlayChannel(int32_t id, const s_VOLUME_MIX* volumeMix, uint32_t priority, uint32_t channel) {
    return PlayOnChannel(id, volumeMix, priority, channel, false);
}

int32_t SfxPlayChannelLooped(int32_t id, const s_VOLUME_MIX* volumeMix, uint32_t priority, uint32_t channel) {
    return PlayOnChannel(id, volumeMix, priority, channel, true);
}
