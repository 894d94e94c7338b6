// Mixer stand-in: 64 voices that play DSP-ADPCM or PCM sample data from audio memory, with volume, pan
// and pitch (a linear-interpolation resampler), mixed to 16-bit stereo at 32 kHz one audio frame at a
// time. Nothing is cut in one sample: a level change moves over one frame (96 samples); a voice that is
// stopped, freed, dropped or moved while heard is reported stopped at once but fades to zero over the next
// frame, and one resumed fades in over its first frame. After each frame is mixed and handed to the audio interface, the user's audio-frame callback
// runs, so a voice switched on in the callback of frame k is heard from frame k+1.
//
// Audio memory is addressed with 32-bit byte addresses (and nibble addresses, twice the byte address).
// Host pointers never become addresses by truncation: every block the voices read is mapped into the
// audio address space with AXAudioMap, and AXAudioAddr/AXAudioPtr convert in both directions. A voice
// whose address leaves the mapped memory stops.
#pragma once

#include <cstdint>

#include "platform/os/os.h"

constexpr int AX_MAX_VOICES = 64;
constexpr uint32_t AX_PRIORITY_STACKS = 32;  // voice priorities 1 to 31
constexpr uint32_t AX_IN_SAMPLES_PER_FRAME = 96;

// Voice states and types.
enum { AX_PB_STATE_STOP = 0, AX_PB_STATE_RUN = 1 };
enum { AX_PB_TYPE_NORMAL = 0, AX_PB_TYPE_STREAM = 1 };
// Sample formats.
enum { AX_PB_FORMAT_ADPCM = 0x00, AX_PB_FORMAT_PCM16 = 0x0A, AX_PB_FORMAT_PCM8 = 0x19 };
// Sample-rate converter types.
enum { AX_SRC_TYPE_NONE = 0, AX_SRC_TYPE_LINEAR = 1 };
// The highest ratio the converter takes (4.0); larger ratios are limited to it.
constexpr uint32_t AX_SRC_RATIO_MAX = 0x40000;

// Addresses. ADPCM addresses count nibbles, PCM16 addresses 16-bit samples, PCM8 addresses bytes.
struct AXPBADDR {
    uint16_t loopFlag;
    uint16_t format;
    uint32_t loopAddress;
    uint32_t endAddress;
    uint32_t currentAddress;
};

struct AXPBADPCM {
    int16_t coef[16];  // eight predictor pairs
    uint16_t gain;
    uint16_t pred_scale;
    int16_t yn1;
    int16_t yn2;
};

struct AXPBADPCMLOOP {
    uint16_t loop_pred_scale;
    int16_t loop_yn1;
    int16_t loop_yn2;
};

// Levels: 0x8000 is unity. Only vL and vR reach the output; the auxiliary sends and surround are kept.
struct AXPBMIX {
    uint16_t vL, vDeltaL, vR, vDeltaR;
    uint16_t vAuxAL, vDeltaAuxAL, vAuxAR, vDeltaAuxAR;
    uint16_t vAuxBL, vDeltaAuxBL, vAuxBR, vDeltaAuxBR;
    uint16_t vAuxBS, vDeltaAuxBS, vS, vDeltaS;
    uint16_t vAuxAS, vDeltaAuxAS;
};

struct AXPBVE {
    uint16_t currentVolume;  // 0x8000 is unity
    int16_t currentDelta;
};

struct AXPBSRC {
    uint16_t ratioHi;
    uint16_t ratioLo;
    uint16_t currentAddressFrac;
    int16_t last_samples[4];
};

struct AXVPB;
typedef void (*AXVoiceCallback)(void* voice);
typedef void (*AXUserCallback)();

// One voice. The engine reads `state`, `userContext`, `index` and the addresses; the rest belongs to
// the mixer.
struct AXVPB {
    uint32_t index;  // 0 .. AX_MAX_VOICES-1, stable from run to run
    uint32_t priority;  // 0: free
    uint32_t userContext;
    AXVoiceCallback dropCallback;
    uint32_t state;
    uint32_t type;
    AXPBADDR addr;
    AXPBADPCM adpcm;
    AXPBADPCMLOOP adpcmLoop;
    AXPBMIX mix;
    AXPBVE ve;
    uint32_t srcType;
    AXPBSRC src;
    // The resampler's state: the two input samples the output lies between, and the fraction.
    int32_t history0, history1;
    uint32_t frac;
    bool primed;
    bool inputEnded;        // the last input sample has been read
    bool history1PastEnd;   // history1 lies beyond the end: the voice stops when it is reached
    bool dropPending;
    // The levels the voice was last heard at (0x8000 unity, the envelope taken in): a frame whose levels
    // differ moves from these to its own over the frame. A voice stopped, freed, dropped or given new
    // addresses while heard leaves a fading copy in the next frame; what it plays next (a resume, or a new
    // sound in place of one still heard) fades in (rampIn).
    int32_t heardL, heardR;
    bool rampIn;
    // The audio block the voice last read from, valid while the address space is unchanged.
    const uint8_t* blockHost;
    uint32_t blockStart, blockSize, blockGeneration;
};

void AXInit();
void AXQuit();
void AXSetCompressor(uint32_t on);
// The audio-frame callback; returns the previous one.
AXUserCallback AXRegisterCallback(AXUserCallback callback);

// A free voice of the given priority (1 to 31), or NULL when none is free.
AXVPB* AXAcquireVoice(uint32_t priority, AXVoiceCallback dropCallback, uint32_t userContext);
void AXFreeVoice(AXVPB* voice);
void AXSetVoiceState(AXVPB* voice, uint16_t state);
void AXSetVoiceType(AXVPB* voice, uint16_t type);
void AXSetVoiceAddr(AXVPB* voice, const AXPBADDR* addr);
void AXSetVoiceAdpcm(AXVPB* voice, const AXPBADPCM* adpcm);
void AXSetVoiceAdpcmLoop(AXVPB* voice, const AXPBADPCMLOOP* loop);
void AXSetVoiceMix(AXVPB* voice, const AXPBMIX* mix);
void AXSetVoiceVe(AXVPB* voice, const AXPBVE* ve);
void AXSetVoiceSrcType(AXVPB* voice, uint32_t type);
void AXSetVoiceSrc(AXVPB* voice, const AXPBSRC* src);
// Ratio as a factor; converted to 16.16 by truncation and limited to AX_SRC_RATIO_MAX.
void AXSetVoiceSrcRatio(AXVPB* voice, float ratio);
void AXSetVoiceLoop(AXVPB* voice, uint16_t loop);
void AXSetVoiceEndAddr(AXVPB* voice, uint32_t address);
void AXSetVoiceCurrentAddr(AXVPB* voice, uint32_t address);

// ---- The audio address space ---------------------------------------------------------------------
// Maps `size` bytes at `block` into the audio address space; returns the block's byte address (a
// multiple of 256, never 0). Fatal when the space or the table is full.
uint32_t AXAudioMap(const void* block, uint32_t size);
// Removes the mapping that starts at `block`; blocks that are not mapped are ignored.
void AXAudioUnmap(const void* block);
// Byte address of a host pointer inside mapped audio memory; fatal outside it.
uint32_t AXAudioAddr(const void* p);
// Host pointer of a byte address inside mapped audio memory; fatal outside it.
void* AXAudioPtr(uint32_t address);
inline uint32_t AXNibbleAddr(uint32_t byteAddress) { return byteAddress * 2u; }

// ---- Host: mixing and test hooks -----------------------------------------------------------------
// Mixes one frame of AX_IN_SAMPLES_PER_FRAME stereo samples into `out` (interleaved left, right) and
// then runs the audio-frame callback. The audio interface calls it once per frame.
void AXHostMixFrame(int16_t* out);
AXVPB* AXHostGetVoice(uint32_t index);
// The level output i (0 to 95) of a frame is mixed at while a voice's level moves from `from` to `to`:
// `to` at the frame's last output, along 1 - (1 - t)^2 with t = (i + 1) / 96, so that a fade to zero has
// lost nine tenths by the frame's last third. A fade out and a fade in of the same sound add up to it.
// Levels as in the mix (0x8000 unity).
inline int64_t AXHostRampLevel(int32_t from, int32_t to, uint32_t i) {
    constexpr int64_t n = AX_IN_SAMPLES_PER_FRAME;
    const int64_t left = n - 1 - int64_t(i);
    return from + int64_t(to - from) * (n * n - left * left) / (n * n);
}
uint64_t AXHostGetCallbackCount();
uint32_t AXHostMappedBlockCount();
// Mixes with the first mixer, one sample and one byte at a time, in place of the fast one (the same
// output bit for bit); kept to check the fast mixer against.
void AXHostUseReferenceMixer(bool on);
// Decodes DSP-ADPCM voices with the decoder every host runs, also where the host has AVX2 and the mixer
// would decode in wide lanes (the same output bit for bit); kept to check the portable decoder on any host.
void AXHostUsePortableDecoder(bool on);
// Tests only: a route that puts chosen voices on one output side. While one is set, each running voice
// is mixed as the route answers for it: LEFT plays it on the left only, RIGHT on the right only (at the
// louder of its two levels), BOTH with its own levels. Null (the default, and all the game ever has)
// leaves every voice as it is.
enum { AX_HOST_ROUTE_BOTH = 0, AX_HOST_ROUTE_LEFT = 1, AX_HOST_ROUTE_RIGHT = 2 };
typedef int (*AXHostRoute)(const AXVPB* voice, void* user);
void AXHostSetRoute(AXHostRoute route, void* user);
// Makes the mixer take the voice away: its drop callback runs at the next audio frame.
void AXTestDropVoice(AXVPB* voice);
