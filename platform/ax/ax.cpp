// Mixer stand-in: voices, DSP-ADPCM and PCM decoding, linear resampling, the stereo mix, the audio-frame
// callback and the audio address space.
#include "platform/ax/ax.h"

#include <cstring>

#include "platform/ai/ai.h"
#include "platform/os/ByteOrder.h"

namespace {

AXVPB s_Voices[AX_MAX_VOICES];
AXUserCallback s_UserCallback = nullptr;
uint32_t s_Compressor = 0;
uint64_t s_CallbackCount = 0;
bool s_Initialised = false;
int16_t s_FrameBuffer[AX_IN_SAMPLES_PER_FRAME * 2];

// ---- Audio address space: mapped blocks, kept in address order ----
struct AudioBlock {
    uint32_t address;
    uint32_t size;
    const uint8_t* host;
};
constexpr int AX_MAX_BLOCKS = 8192;
constexpr uint32_t AX_ADDRESS_FIRST = 0x100;
constexpr uint32_t AX_ADDRESS_LIMIT = 0x80000000u;  // nibble addresses stay 32-bit
AudioBlock s_Blocks[AX_MAX_BLOCKS];
int s_BlockCount = 0;

// The block holding byte address `address`, or NULL.
const AudioBlock* FindBlock(uint32_t address) {
    int lo = 0, hi = s_BlockCount;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (s_Blocks[mid].address + s_Blocks[mid].size <= address)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < s_BlockCount && s_Blocks[lo].address <= address && address - s_Blocks[lo].address < s_Blocks[lo].size)
        return &s_Blocks[lo];
    return nullptr;
}

// ---- Decoding ----
int16_t Clamp16(int32_t v) { return int16_t(v > 32767 ? 32767 : v < -32768 ? -32768 : v); }

// Reads the byte at `address` of the voice's memory; false outside mapped memory.
bool ReadByte(uint32_t address, const AudioBlock** cache, uint8_t* out) {
    const AudioBlock* b = *cache;
    if (!b || address < b->address || address - b->address >= b->size) {
        b = FindBlock(address);
        if (!b) return false;
        *cache = b;
    }
    *out = b->host[address - b->address];
    return true;
}

// Decodes the voice's next input sample and moves its address on. `pastEnd` is set when the voice had
// already read its last sample (the sample is then 0).
int32_t DecodeNext(AXVPB* v, const AudioBlock** cache, bool* pastEnd) {
    *pastEnd = false;
    if (v->inputEnded) {
        *pastEnd = true;
        return 0;
    }
    uint32_t a = v->addr.currentAddress;
    int32_t sample = 0;
    bool ok = true;
    switch (v->addr.format) {
        case AX_PB_FORMAT_ADPCM: {
            uint8_t byte = 0;
            if ((a & 15) == 0) {
                ok = ReadByte(a >> 1, cache, &byte);
                v->adpcm.pred_scale = byte;
                a += 2;
            }
            if (ok) ok = ReadByte(a >> 1, cache, &byte);
            if (!ok) break;
            int32_t nibble = (a & 1) ? (byte & 15) : (byte >> 4);
            if (nibble >= 8) nibble -= 16;
            uint32_t predictor = (v->adpcm.pred_scale >> 4) & 7;
            int32_t c1 = v->adpcm.coef[predictor * 2];
            int32_t c2 = v->adpcm.coef[predictor * 2 + 1];
            int32_t scaled = nibble * (1 << (v->adpcm.pred_scale & 15));
            int32_t value = (scaled * 2048 + 1024 + c1 * v->adpcm.yn1 + c2 * v->adpcm.yn2) >> 11;
            sample = Clamp16(value);
            v->adpcm.yn2 = v->adpcm.yn1;
            v->adpcm.yn1 = int16_t(sample);
            break;
        }
        case AX_PB_FORMAT_PCM16: {
            uint8_t hi = 0, lo = 0;
            ok = ReadByte(a * 2, cache, &hi) && ReadByte(a * 2 + 1, cache, &lo);
            sample = int16_t(uint16_t(hi << 8 | lo));
            break;
        }
        case AX_PB_FORMAT_PCM8: {
            uint8_t byte = 0;
            ok = ReadByte(a, cache, &byte);
            sample = int32_t(int8_t(byte)) * 256;
            break;
        }
        default:
            ok = false;
            break;
    }
    if (!ok) {
        // Outside audio memory or an unknown format: the voice has nothing more to play.
        v->inputEnded = true;
        *pastEnd = true;
        return 0;
    }
    if (a == v->addr.endAddress) {
        if (v->addr.loopFlag) {
            a = v->addr.loopAddress;
            if (v->addr.format == AX_PB_FORMAT_ADPCM) {
                if (a & 15) v->adpcm.pred_scale = v->adpcmLoop.loop_pred_scale;
                if (v->type == AX_PB_TYPE_NORMAL) {
                    v->adpcm.yn1 = v->adpcmLoop.loop_yn1;
                    v->adpcm.yn2 = v->adpcmLoop.loop_yn2;
                }
            }
        } else {
            v->inputEnded = true;
        }
    } else {
        ++a;
    }
    v->addr.currentAddress = a;
    return sample;
}

uint32_t VoiceRatio(const AXVPB* v) {
    if (v->srcType == AX_SRC_TYPE_NONE) return 0x10000;
    uint32_t ratio = uint32_t(v->src.ratioHi) << 16 | v->src.ratioLo;
    return ratio > AX_SRC_RATIO_MAX ? AX_SRC_RATIO_MAX : ratio;
}

void MixVoice(AXVPB* v, int32_t* acc) {
    const AudioBlock* cache = nullptr;
    bool pastEnd = false;
    if (!v->primed) {
        v->history0 = DecodeNext(v, &cache, &pastEnd);
        if (pastEnd) {
            v->state = AX_PB_STATE_STOP;
            return;
        }
        v->history1 = DecodeNext(v, &cache, &pastEnd);
        v->history1PastEnd = pastEnd;
        v->frac = v->src.currentAddressFrac;
        v->primed = true;
    }
    const uint32_t ratio = VoiceRatio(v);
    const int64_t volL = v->mix.vL, volR = v->mix.vR, env = v->ve.currentVolume;
    for (uint32_t i = 0; i < AX_IN_SAMPLES_PER_FRAME; ++i) {
        int32_t s = v->history0 + int32_t((int64_t(v->history1 - v->history0) * v->frac) >> 16);
        acc[i * 2] += int32_t((((s * volL) >> 15) * env) >> 15);
        acc[i * 2 + 1] += int32_t((((s * volR) >> 15) * env) >> 15);
        v->frac += ratio;
        while (v->frac >= 0x10000) {
            v->frac -= 0x10000;
            if (v->history1PastEnd) {
                // Every sample up to the end has been played.
                v->state = AX_PB_STATE_STOP;
                return;
            }
            v->history0 = v->history1;
            v->history1 = DecodeNext(v, &cache, &pastEnd);
            v->history1PastEnd = pastEnd;
        }
    }
}

}  // namespace

void AXInit() {
    std::memset(s_Voices, 0, sizeof s_Voices);
    for (int i = 0; i < AX_MAX_VOICES; ++i) s_Voices[i].index = uint32_t(i);
    s_UserCallback = nullptr;
    s_CallbackCount = 0;
    s_Initialised = true;
    AIRegisterDMACallback([] {
        AXHostMixFrame(s_FrameBuffer);
        AIInitDMA(s_FrameBuffer, sizeof s_FrameBuffer);
    });
}

void AXQuit() {
    AIRegisterDMACallback(nullptr);
    s_Initialised = false;
}

void AXSetCompressor(uint32_t on) { s_Compressor = on; }

AXUserCallback AXRegisterCallback(AXUserCallback callback) {
    AXUserCallback old = s_UserCallback;
    s_UserCallback = callback;
    return old;
}

AXVPB* AXAcquireVoice(uint32_t priority, AXVoiceCallback dropCallback, uint32_t userContext) {
    if (!s_Initialised || priority == 0 || priority >= AX_PRIORITY_STACKS) return nullptr;
    for (AXVPB& v : s_Voices) {
        if (v.priority != 0) continue;
        uint32_t index = v.index;
        std::memset(&v, 0, sizeof v);
        v.index = index;
        v.priority = priority;
        v.dropCallback = dropCallback;
        v.userContext = userContext;
        v.ve.currentVolume = 0x8000;
        return &v;
    }
    return nullptr;
}

void AXFreeVoice(AXVPB* voice) {
    if (!voice) return;
    voice->state = AX_PB_STATE_STOP;
    voice->priority = 0;
    voice->dropPending = false;
}

void AXSetVoiceState(AXVPB* voice, uint16_t state) { voice->state = state ? AX_PB_STATE_RUN : AX_PB_STATE_STOP; }
void AXSetVoiceType(AXVPB* voice, uint16_t type) { voice->type = type; }

void AXSetVoiceAddr(AXVPB* voice, const AXPBADDR* addr) {
    voice->addr = *addr;
    voice->primed = false;
    voice->inputEnded = false;
}

void AXSetVoiceAdpcm(AXVPB* voice, const AXPBADPCM* adpcm) { voice->adpcm = *adpcm; }
void AXSetVoiceAdpcmLoop(AXVPB* voice, const AXPBADPCMLOOP* loop) { voice->adpcmLoop = *loop; }
void AXSetVoiceMix(AXVPB* voice, const AXPBMIX* mix) { voice->mix = *mix; }
void AXSetVoiceVe(AXVPB* voice, const AXPBVE* ve) { voice->ve = *ve; }
void AXSetVoiceSrcType(AXVPB* voice, uint32_t type) { voice->srcType = type; }

void AXSetVoiceSrc(AXVPB* voice, const AXPBSRC* src) { voice->src = *src; }

void AXSetVoiceSrcRatio(AXVPB* voice, float ratio) {
    uint32_t fixed = AX_SRC_RATIO_MAX;
    if (!(ratio > 0.0f))
        fixed = 0;
    else if (ratio < float(AX_SRC_RATIO_MAX) / 65536.0f)
        fixed = uint32_t(ratio * 65536.0f);
    voice->src.ratioHi = uint16_t(fixed >> 16);
    voice->src.ratioLo = uint16_t(fixed);
}

void AXSetVoiceLoop(AXVPB* voice, uint16_t loop) { voice->addr.loopFlag = loop; }
void AXSetVoiceEndAddr(AXVPB* voice, uint32_t address) { voice->addr.endAddress = address; }

void AXSetVoiceCurrentAddr(AXVPB* voice, uint32_t address) {
    voice->addr.currentAddress = address;
    voice->primed = false;
    voice->inputEnded = false;
}

// ---- Audio address space ----

uint32_t AXAudioMap(const void* block, uint32_t size) {
    if (!block || size == 0) OSPanic("ax.cpp", __LINE__, "AXAudioMap: empty block\n");
    if (s_BlockCount == AX_MAX_BLOCKS) OSPanic("ax.cpp", __LINE__, "AXAudioMap: too many audio blocks\n");
    const uint32_t span = (size + 255u) & ~255u;
    // First fit in address order, blocks 256-aligned.
    uint32_t at = AX_ADDRESS_FIRST;
    int slot = 0;
    for (; slot < s_BlockCount; ++slot) {
        if (uint64_t(at) + span <= s_Blocks[slot].address) break;
        uint64_t next = (uint64_t(s_Blocks[slot].address) + s_Blocks[slot].size + 255u) & ~uint64_t(255);
        if (next >= AX_ADDRESS_LIMIT) OSPanic("ax.cpp", __LINE__, "AXAudioMap: audio address space full\n");
        at = uint32_t(next);
    }
    if (uint64_t(at) + span > AX_ADDRESS_LIMIT) OSPanic("ax.cpp", __LINE__, "AXAudioMap: audio address space full\n");
    std::memmove(&s_Blocks[slot + 1], &s_Blocks[slot], sizeof(AudioBlock) * size_t(s_BlockCount - slot));
    s_Blocks[slot] = {at, size, static_cast<const uint8_t*>(block)};
    ++s_BlockCount;
    return at;
}

void AXAudioUnmap(const void* block) {
    for (int i = 0; i < s_BlockCount; ++i) {
        if (s_Blocks[i].host != block) continue;
        std::memmove(&s_Blocks[i], &s_Blocks[i + 1], sizeof(AudioBlock) * size_t(s_BlockCount - i - 1));
        --s_BlockCount;
        return;
    }
}

uint32_t AXAudioAddr(const void* p) {
    const uint8_t* q = static_cast<const uint8_t*>(p);
    for (int i = 0; i < s_BlockCount; ++i) {
        const AudioBlock& b = s_Blocks[i];
        // One past the end is a valid address too (an end of data).
        if (q >= b.host && q <= b.host + b.size) return b.address + uint32_t(q - b.host);
    }
    OSPanic("ax.cpp", __LINE__, "AXAudioAddr: pointer outside audio memory\n");
}

void* AXAudioPtr(uint32_t address) {
    const AudioBlock* b = FindBlock(address);
    if (!b) OSPanic("ax.cpp", __LINE__, "AXAudioPtr: address %08x outside audio memory\n", address);
    return const_cast<uint8_t*>(b->host) + (address - b->address);
}

// ---- Mixing ----

void AXHostMixFrame(int16_t* out) {
    for (AXVPB& v : s_Voices) {
        if (!v.dropPending) continue;
        v.dropPending = false;
        v.state = AX_PB_STATE_STOP;
        v.priority = 0;
        if (v.dropCallback) v.dropCallback(&v);
    }
    int32_t acc[AX_IN_SAMPLES_PER_FRAME * 2] = {};
    for (AXVPB& v : s_Voices)
        if (v.priority != 0 && v.state == AX_PB_STATE_RUN) MixVoice(&v, acc);
    for (uint32_t i = 0; i < AX_IN_SAMPLES_PER_FRAME * 2; ++i) out[i] = Clamp16(acc[i]);
    ++s_CallbackCount;
    if (s_UserCallback) s_UserCallback();
}

AXVPB* AXHostGetVoice(uint32_t index) { return index < AX_MAX_VOICES ? &s_Voices[index] : nullptr; }
uint64_t AXHostGetCallbackCount() { return s_CallbackCount; }
uint32_t AXHostMappedBlockCount() { return uint32_t(s_BlockCount); }

void AXTestDropVoice(AXVPB* voice) {
    if (voice && voice->priority != 0) voice->dropPending = true;
}
