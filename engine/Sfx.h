// Sound effects and sound banks: banks of DSP-ADPCM sounds loaded from "SFX" archive chunks and shared
// by name through the data registry, sounds played by id on the audio channels, the master effect
// volume and the operations on all effect channels at once.
#pragma once

#include <cstdint>

#include "engine/Audio.h"

// One sound of a loaded bank.
struct s_sfx {
    s_pcm_header* pcmHeader;  // inside the bank's block
    void* aramHandle;         // the sample data in audio memory, NULL when not loaded
    uint32_t pitch;           // kept, not used by playback
    uint32_t size;            // bytes of sample header plus sample data
    const char* name;         // inside the bank's block
};

// A loaded bank: one 32-byte-aligned block holding this record, the sound list, the names and the
// sample headers, owned by the registry entry.
struct s_sfx_bank {
    void* dataEntry;  // the registry entry
    int32_t numSfx;
    s_sfx* sfxList;
};

// Sizes of the "SFX" chunk as stored.
constexpr uint32_t SFX_CHUNK_HEADER_SIZE = 12;
constexpr uint32_t SFX_CHUNK_ENTRY_SIZE = 20;
constexpr uint32_t SFX_PCM_HEADER_SIZE = 96;

// The data registry as the bank loader uses it: entries of type "SFX" by name, their users and their
// block, and the entries bound to data ids. Install one with SfxSetRegistry; without one no bank can be
// registered (SfxLoad gives NULL) and no data id names a bank.
struct s_sfx_registry {
    // The entry of a bank of this name with one more user, or NULL when none is registered.
    void* (*share)(const char* name);
    // Registers `block` under `name` with one user; NULL when no entry can be made.
    void* (*add)(const char* name, void* block);
    void* (*getAddr)(void* entry);
    void (*setAddr)(void* entry, void* block);  // the block the entry owns (freed with its last user)
    long (*removeCheck)(void* entry);           // 1 when the next remove frees the entry
    long (*remove)(void* entry);                // drops one user; 1 when that freed the entry
    void* (*entryById)(int32_t dataId);         // the entry bound to a data id, or NULL
    // The sound id a symbol number stands for, -1 when none; NULL: the symbol translation table.
    int32_t (*translate)(uint32_t number);
};
const s_sfx_registry* SfxSetRegistry(const s_sfx_registry* registry);

extern s_sfx_bank* SfxDefaultBank;
extern float SfxVolume;
extern float SfxPitchOffset;

// Banks.
// The archive's loader: `name` is the chunk header (its name, then its type and payload size as
// stored), `data` the payload, which the loader takes over. With `data` NULL, `name` is a plain name
// and the call adds a user to a loaded bank.
s_sfx_bank* SfxLoad(const char* name, void* data);
// The same with the payload's size given.
s_sfx_bank* SfxLoadSized(const char* name, void* data, uint32_t size);
void* SfxTransferToARAM(const s_pcm_header* pcmHeader, uint32_t size);
void SfxFree(s_sfx_bank* bank);
s_sfx_bank* SfxSetDefaultBank(s_sfx_bank* bank);
long SfxWarmReset();

// Playing: the channel 0 to 31, or -1.
int32_t SfxPlay(int32_t id, const s_VOLUME_MIX* volumeMix, uint32_t priority);
int32_t SfxPlayLooped(int32_t id, const s_VOLUME_MIX* volumeMix, uint32_t priority);
int32_t SfxPlayPitch(int32_t id, const s_VOLUME_MIX* volumeMix, uint32_t priority, float pitch);
int32_t SfxPlayChannel(int32_t id, const s_VOLUME_MIX* volumeMix, uint32_t priority, uint32_t channel);
int32_t SfxPlayChannelLooped(int32_t id, const s_VOLUME_MIX* volumeMix, uint32_t priority, uint32_t channel);

// Channels, volume and pitch.
void SfxStopChannel(uint32_t channel);
void SfxStopAll();
void SfxSetPitchOnAllChannels(float pitch);
void SfxRestorePitchOnAllChannels();
void SfxSetVolumeMixOnAllChannels(const s_VOLUME_MIX* volumeMix);
void SfxRestoreVolumeOnAllChannels();
void SfxSetSfxVolume(float vol);
float SfxGetSfxVolume();
float SfxGetPitch(uint32_t channel);

// Queries.
int32_t SfxIsPlaying(uint32_t channel);
int32_t SfxGetId(uint32_t channel);
int32_t SfxIsSameBank(int32_t id, uint32_t channel);
int32_t SfxIsIdPlaying(int32_t id, uint32_t channel);
