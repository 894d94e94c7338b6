// Sound tags: a designer's description of how one sound effect plays (plain or positional, looped or
// not, priority, volume mix or maximum volume and audible distance, random variation of volume and
// pitch), loaded from "STG" archive chunks and shared by name through the data registry.
#pragma once

#include <cstdint>

#include "engine/Audio.h"
#include "engine/MathUtil.h"

struct s_DATA_ENTRY;

enum e_SOUND_TAG_TYPE : uint32_t {
    SOUND_TAG_TYPE_SPATIAL_SFX = 0,
    SOUND_TAG_TYPE_SFX = 1,
    SOUND_TAG_TYPE_STREAM = 2,
    SOUND_TAG_TYPE_SPATIAL_STREAM = 3,
    SOUND_TAG_TYPE_COUNT = 4,
    SOUND_TAG_TYPE_INVALID = 0x7FFFFFFF,
};

// The "STG" chunk as stored (big-endian).
constexpr uint32_t SOUND_TAG_CHUNK_SIZE = 96;
constexpr uint32_t SOUND_TAG_NAME_LENGTH = 32;

// A loaded tag: the chunk's fields in host order beside the registry entry that owns the record.
struct s_SOUND_TAG {
    s_DATA_ENTRY* dataEntry;
    e_SOUND_TAG_TYPE type;
    char idName[SOUND_TAG_NAME_LENGTH + 1];
    int32_t id;
    u_AUDIO_PLAY_FLAGS flags;
    uint32_t priority;
    float pitch;
    float pitchVariance;
    float volumeVariance;
};

struct s_SOUND_TAG_DEFAULT : s_SOUND_TAG {
    s_VOLUME_MIX volumeMix;
    float maxVol;
    float maxAudDist;
};

// `name` is the chunk header (its name first) or a plain name; `data` the chunk's block, which the
// loader takes over (NULL: add a user to a loaded tag).
s_SOUND_TAG* SoundTagLoad(const char* name, void* data);
// The same with the block's size given; a block too small for a tag gives NULL.
s_SOUND_TAG* SoundTagLoadSized(const char* name, void* data, uint32_t size);
void SoundTagFree(s_SOUND_TAG* tag);
int32_t SoundTagStart(s_SOUND_TAG* tag, int32_t sfxId, const s_Vector3* pos);
int32_t SoundTagIsPlaying(const s_SOUND_TAG* tag, int32_t channel);
// Makes the archive loader hand "STG" chunks to SoundTagLoad.
void SoundTagRegisterLoader();
