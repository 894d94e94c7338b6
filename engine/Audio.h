// Audio channels: the 32 sound channels everything audible plays on, the free-channel queue with
// priorities and stealing, the six-speaker volume mix and its helpers, and the records the effect and
// stream layers share. The voices behind the channels are the console half's (engine/NGC/Wii_Audio.h).
#pragma once

#include <cstdint>

#include "engine/Record.h"

struct AXVPB;
struct s_stream;
struct s_sfx_bank;

enum e_AUDIO_MODE : uint32_t {
    AUDIO_MODE_MONO = 0,
    AUDIO_MODE_STEREO = 1,
    AUDIO_MODE_PRO_LOGIC = 2,
    AUDIO_MODE_PRO_LOGIC_2 = 3,
    AUDIO_MODE_DOLBY_DIGITAL = 4,
    AUDIO_MODE_DTS = 5,
    AUDIO_MODE_COUNT = 6,
    AUDIO_MODE_INVALID = 0x7FFFFFFF,
};

// The level of one sound on each speaker; a level is valid within 0.0001 to 1.0 inclusive.
struct s_VOLUME_MIX {
    float volL, volR, volC, volLS, volRS, volLFE;
};
static_assert(sizeof(s_VOLUME_MIX) == 24);

constexpr float AUDIO_VOLUME_MIN = 0.0001f;
constexpr float AUDIO_VOLUME_MAX = 1.0f;

// Play flags a channel keeps from the sound tag that started it.
constexpr uint32_t AUDIO_PLAY_IS_LOOPED = 0x80000000u;
constexpr uint32_t AUDIO_PLAY_DISABLE_EFFECTS = 0x40000000u;
constexpr uint32_t AUDIO_PLAY_DISABLE_PITCH_OFFSET = 0x20000000u;
union u_AUDIO_PLAY_FLAGS {
    uint32_t flags;
};

// Channel state bits.
constexpr uint16_t CHANNEL_FLAG_ACTIVE = 0x8000;
constexpr uint16_t CHANNEL_FLAG_START = 0x4000;
constexpr uint16_t CHANNEL_FLAG_LOCKED = 0x2000;
constexpr uint16_t CHANNEL_FLAG_LOOPED = 0x1000;
constexpr uint16_t CHANNEL_FLAG_STREAM = 0x0800;
constexpr uint16_t CHANNEL_FLAG_PAUSED = 0x0400;
constexpr uint16_t CHANNEL_FLAG_PAUSE = 0x0040;
constexpr uint16_t CHANNEL_FLAG_RESUME = 0x0020;
constexpr uint16_t CHANNEL_FLAG_STOP = 0x0010;
constexpr uint16_t CHANNEL_FLAG_DROPPED = 0x0001;

constexpr int AUDIO_CHANNEL_COUNT = 32;

// The 96-byte DSP-ADPCM sample header, kept as the big-endian bytes of the bank or stream file; read its
// fields with PcmHeaderRead16/32 at the offsets below.
struct s_pcm_header {
    uint8_t bytes[96];
};
static_assert(sizeof(s_pcm_header) == 96);
enum e_pcm_header_field : uint32_t {
    PCM_NUM_SAMPLES = 0,
    PCM_NUM_NIBBLES = 4,
    PCM_SAMPLE_RATE = 8,
    PCM_LOOP_FLAGS = 12,
    PCM_FORMAT = 14,
    PCM_SA = 16,
    PCM_EA = 20,
    PCM_CA = 24,
    PCM_COEF = 28,  // 16 words
    PCM_GAIN = 60,
    PCM_PS = 62,
    PCM_YN1 = 64,
    PCM_YN2 = 66,
    PCM_LPS = 68,
    PCM_LYN1 = 70,
    PCM_LYN2 = 72,
};
uint32_t PcmHeaderRead32(const s_pcm_header* header, e_pcm_header_field field);
uint16_t PcmHeaderRead16(const s_pcm_header* header, e_pcm_header_field field);

typedef void (*AudioFreeCallback)(void* parm);

struct s_channel_status_header {
    u_AUDIO_PLAY_FLAGS playFlags;
    uint16_t flags;
    uint16_t priority;
    s_VOLUME_MIX volumeMix;
    float volumeScale;
    float pitch;
    int32_t id;
    s_sfx_bank* bank;
    s_stream* stream;
    AudioFreeCallback freeCallback;
    void* freeCallbackParm;
};

struct s_channel_status {
    s_channel_status_header header;
    uint16_t attack, decay, sustain, release;
    uint32_t sampleRate;
    AXVPB* voiceData;
    void* address;  // first byte of the sample data in audio memory
    const s_pcm_header* adpcmHdr;
};

// One element of the free-channel queue.
struct s_channel_queue_elem {
    s_linked_list link;
    uint32_t chID;
};

extern s_channel_status ChannelStatus[AUDIO_CHANNEL_COUNT];
extern s_stdrec* ChannelQueue;
extern float MasterVolume;
extern int32_t AudioEnabled;
extern e_AUDIO_MODE AudioMode;
extern float StoredPitchs[AUDIO_CHANNEL_COUNT];
extern s_VOLUME_MIX StoredVolumes[AUDIO_CHANNEL_COUNT];

long AudioColdReset();
long AudioWarmReset(uint32_t maxsfx, uint32_t enableEffects);
void AudioExit();

// Channels.
int32_t AudioAllocChannel(uint32_t priority);  // 0 to 31, or -1
void AudioFreeChannel(uint32_t channel);
void AudioChannelQueueAdd(uint32_t channel);
s_channel_queue_elem* AudioAllocChannelQueueElem();
void AudioChannelQueueFree(s_channel_queue_elem* elem);
int32_t AudioQueueChannelExists(uint32_t channel);

// Volume mixes.
void AudioSetValidVolumeMix(s_VOLUME_MIX* volumeMix);
void AudioSetVolumeMixOffset(s_VOLUME_MIX* volumeMix, float offset);
void AudioSetVolumeMixScale(s_VOLUME_MIX* volumeMix, float scale);
int32_t AudioCheckVolumeMix(const s_VOLUME_MIX* volumeMix);
// The voice level (0x8000 is unity) for a speaker level times the master volume: truncated, limited to
// 0 .. 0xFFFF, and 0 for a level that is not a number. Every voice volume goes through it.
uint16_t AudioLevelToVoice(float level);
// The converter ratio (16.16) of a sample rate at a pitch for the 32 kHz mixer, limited to the mixer's
// highest ratio; 0 for a pitch that is not above 0.
uint32_t AudioPitchToRatio(uint32_t sampleRate, float pitch);
