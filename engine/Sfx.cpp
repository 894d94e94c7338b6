// Sound effects: plays by symbol, the master effect volume, the operations on all effect channels and
// the channel queries. Banks and the play on a given channel are in the console half (Wii_Audio).
#include "engine/Sfx.h"

#include <cstring>

#include "engine/Data.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/Wii_Audio.h"
#include "engine/Wad.h"
#include "platform/os/ByteOrder.h"

// Starts effects by symbol id and lets the volume and pitch of those already sounding be changed
// as a group. A play translates the symbol, scales the caller's mix by SfxVolume, takes a channel,
// starts the sound there and records its levels and pitch per channel. The restore functions read
// those records to undo a temporary change to all channels. Group operations skip inactive
// channels and those that carry a stream. SfxWarmReset connects the sound banks to the data
// registry and the archive loader, so it belongs before banks are loaded from archives.
s_sfx_bank* SfxDefaultBank = nullptr;
// Starts at zero, which scales every play to silence until SfxSetSfxVolume is called.
float SfxVolume = 0.0f;
float SfxPitchOffset = 0.0f;

namespace {

constexpr uint32_t SFX_SYMBOL_BIT = 0x80000000u;

// Guards the arrays indexed by channel. The argument is unsigned, so the -1 of a failed play turns
// into a huge number and is refused too.
bool ChannelInRange(uint32_t channel) { return channel < AUDIO_CHANNEL_COUNT; }

// An active channel that carries no stream: what the all-channel operations act on.
bool EffectChannel(uint32_t channel) {
    const s_channel_status_header& h = ChannelStatus[channel].header;
    return (h.flags & CHANNEL_FLAG_ACTIVE) && h.stream == nullptr;
}

enum e_play_kind { PLAY_PLAIN, PLAY_LOOPED, PLAY_PITCH };

int32_t PlayBySymbol(e_play_kind kind, int32_t id, const s_VOLUME_MIX* volumeMix, uint32_t priority, float pitch) {
    static const char* const kNames[] = {"SfxPlay", "SfxPlayLooped", "SfxPlayPitch"};
    // -1 has every bit set, the symbol bit included, so it needs its own test. Ids without the
    // symbol bit are refused.
    if (id == -1 || !(uint32_t(id) & SFX_SYMBOL_BIT)) {
        if (kind == PLAY_PITCH) DEBUG_PRINT("SfxPlayPitch: Invalid Sfx Id %d!\n", int(id));
        return -1;
    }
    const int32_t soundId = SfxTranslateSymbol(uint32_t(id) & ~SFX_SYMBOL_BIT);
    if (soundId == -1) return -1;
    s_VOLUME_MIX scaled = *volumeMix;
    scaled.volL *= SfxVolume;
    scaled.volR *= SfxVolume;
    scaled.volC *= SfxVolume;
    scaled.volLS *= SfxVolume;
    scaled.volRS *= SfxVolume;
    scaled.volLFE *= SfxVolume;
    const int32_t channel = AudioAllocChannel(priority);
    if (channel < 0) {
        if (priority != 0)
            DEBUG_PRINT("%s: Unable to allocate sfx channel for sfx number %d.\n", kNames[kind], int(soundId));
        return -1;
    }
    // A channel taken from a sounding effect is still active: it stays with that effect when the play
    // fails; a channel from the queue goes back.
    const bool wasActive = (ChannelStatus[channel].header.flags & CHANNEL_FLAG_ACTIVE) != 0;
    int32_t played = kind == PLAY_LOOPED ? SfxPlayChannelLooped(soundId, &scaled, priority, uint32_t(channel))
                                         : SfxPlayChannel(soundId, &scaled, priority, uint32_t(channel));
    if (played < 0) {
        if (!wasActive) AudioFreeChannel(uint32_t(channel));
        return -1;
    }
    if (kind == PLAY_PITCH) {
        // The offset is part of what is stored, so SfxRestorePitchOnAllChannels does not add it
        // again.
        const float p = pitch + SfxPitchOffset;
        SfxSetPitch(uint32_t(channel), p);
        ChannelStatus[channel].header.pitch = p;
        StoredPitchs[channel] = p;
    } else {
        StoredPitchs[channel] = 1.0f;
    }
    // Stored after scaling, so the restore hands these levels on as they are, at the master volume
    // in force when the sound started.
    StoredVolumes[channel] = scaled;
    return channel;
}

}  // namespace

namespace {

// Sound banks live in the data registry under the type "SFX".
const s_sfx_registry SfxDataRegistry = {
    [](const char* name) -> void* { return DataFindEntry(name, "SFX") ? DataLoad(name, "SFX", nullptr, -1) : nullptr; },
    [](const char* name, void* block) -> void* { return DataLoad(name, "SFX", block, -1); },
    [](void* entry) -> void* { return static_cast<s_DATA_ENTRY*>(entry)->addr; },
    [](void* entry, void* block) { static_cast<s_DATA_ENTRY*>(entry)->addr = static_cast<uint8_t*>(block); },
    [](void* entry) -> long { return DataRemoveCheck(static_cast<s_DATA_ENTRY*>(entry)); },
    [](void* entry) -> long { return DataRemove(static_cast<s_DATA_ENTRY*>(entry)); },
    [](int32_t dataId) -> void* { return DataGetEntry(dataId); },
    nullptr,
};

// The archive loader's "SFX" chunks.
void* SfxWadLoad(const s_wad_header* header, void* data, uint32_t) {
    // One byte longer than the field and zeroed, so a name that fills the whole field still ends
    // in a null.
    char name[DATA_NAME_LENGTH + 1] = {};
    std::memcpy(name, header->name, DATA_NAME_LENGTH);
    return SfxLoadSized(name, data, header->size);
}

void SfxWadFree(void* bank) { SfxFree(static_cast<s_sfx_bank*>(bank)); }

}  // namespace

long SfxWarmReset() {
    SfxSetRegistry(&SfxDataRegistry);
    WadRegisterType(FourCC("SFX"), SfxWadLoad, SfxWadFree);
    return 0;
}

s_sfx_bank* SfxSetDefaultBank(s_sfx_bank* bank) {
    s_sfx_bank* old = SfxDefaultBank;
    SfxDefaultBank = bank;
    return old;
}

int32_t SfxPlay(int32_t id, const s_VOLUME_MIX* volumeMix, uint32_t priority) {
    return PlayBySymbol(PLAY_PLAIN, id, volumeMix, priority, 1.0f);
}

int32_t SfxPlayLooped(int32_t id, const s_VOLUME_MIX* volumeMix, uint32_t priority) {
    return PlayBySymbol(PLAY_LOOPED, id, volumeMix, priority, 1.0f);
}

int32_t SfxPlayPitch(int32_t id, const s_VOLUME_MIX* volumeMix, uint32_t priority, float pitch) {
    return PlayBySymbol(PLAY_PITCH, id, volumeMix, priority, pitch);
}

void SfxStopChannel(uint32_t channel) {
    if (!ChannelInRange(channel) || ChannelStatus[channel].header.stream) return;
    SfxStop(channel);
}

void SfxStopAll() {
    for (uint32_t channel = 0; channel < AUDIO_CHANNEL_COUNT; ++channel)
        if (EffectChannel(channel)) SfxStopChannel(channel);
}

void SfxSetPitchOnAllChannels(float pitch) {
    for (uint32_t channel = 0; channel < AUDIO_CHANNEL_COUNT; ++channel)
        if (EffectChannel(channel)) SfxSetPitch(channel, pitch);
}

void SfxRestorePitchOnAllChannels() {
    for (uint32_t channel = 0; channel < AUDIO_CHANNEL_COUNT; ++channel)
        if (EffectChannel(channel)) SfxSetPitch(channel, StoredPitchs[channel]);
}

// The mix goes out as given, without SfxVolume, and StoredVolumes is not written here, so
// SfxRestoreVolumeOnAllChannels can bring the recorded levels back.
void SfxSetVolumeMixOnAllChannels(const s_VOLUME_MIX* volumeMix) {
    for (uint32_t channel = 0; channel < AUDIO_CHANNEL_COUNT; ++channel)
        if (EffectChannel(channel)) SfxSetVolume(channel, volumeMix);
}

void SfxRestoreVolumeOnAllChannels() {
    for (uint32_t channel = 0; channel < AUDIO_CHANNEL_COUNT; ++channel)
        if (EffectChannel(channel)) SfxSetVolume(channel, &StoredVolumes[channel]);
}

void SfxSetSfxVolume(float vol) {
    if (vol > AUDIO_VOLUME_MIN) {
        // Each sounding effect goes from the master volume its levels carry to the new one. A channel
        // whose levels carry no volume (started before the first set, or silenced) has nothing to scale.
        for (uint32_t channel = 0; channel < AUDIO_CHANNEL_COUNT; ++channel) {
            if (!EffectChannel(channel)) continue;
            s_channel_status_header& h = ChannelStatus[channel].header;
            // The negated comparison also skips a NaN scale, which would otherwise spread into
            // every level.
            if (!(h.volumeScale >= AUDIO_VOLUME_MIN)) continue;
            s_VOLUME_MIX mix = h.volumeMix;
            // Treats the mix as an array, which needs its six levels to be adjacent floats
            // starting with volL.
            float* levels = &mix.volL;
            // A level of 0.4 carried at scale 0.5 becomes 0.8 when vol is 1.0. The scale is
            // updated only after all six levels, as each divides by the old one.
            for (int i = 0; i < 6; ++i) levels[i] = levels[i] / h.volumeScale * vol;
            SfxSetVolume(channel, &mix);
            h.volumeScale = vol;
        }
    }
    // At or below the minimum, sounding effects keep their levels here and only later plays are
    // affected. A NaN also ends up as the minimum.
    SfxVolume = vol > AUDIO_VOLUME_MIN ? vol : AUDIO_VOLUME_MIN;
}

float SfxGetSfxVolume() { return SfxVolume; }

float SfxGetPitch(uint32_t channel) { return ChannelInRange(channel) ? ChannelStatus[channel].header.pitch : 1.0f; }

int32_t SfxIsPlaying(uint32_t channel) {
    return ChannelInRange(channel) && (ChannelStatus[channel].header.flags & CHANNEL_FLAG_ACTIVE) ? 1 : 0;
}

int32_t SfxGetId(uint32_t channel) { return ChannelInRange(channel) ? ChannelStatus[channel].header.id : 0; }

int32_t SfxIsSameBank(int32_t id, uint32_t channel) {
    if (!ChannelInRange(channel)) return 0;
    bool bound = false;
    // The upper half of a sound id is the bank: 0x00030012 is sound 0x12 of bank 3. An id whose
    // bank is not found matches no channel, not even one without a bank.
    s_sfx_bank* bank = SfxBankById(int16_t(uint32_t(id) >> 16), &bound);
    return bank && ChannelStatus[channel].header.bank == bank ? 1 : 0;
}

int32_t SfxIsIdPlaying(int32_t id, uint32_t channel) {
    if (uint32_t(id) & SFX_SYMBOL_BIT) {
        if (id == -1) return 0;
        // Channels hold translated sound numbers, so a symbol has to be turned into its sound id
        // before comparing.
        id = SfxTranslateSymbol(uint32_t(id) & ~SFX_SYMBOL_BIT);
        if (id == -1) return 0;
    }
    if (!ChannelInRange(channel)) return 0;
    const s_channel_status_header& h = ChannelStatus[channel].header;
    // The id is compared by its low 16 bits only, so the bank has to match as well; otherwise the
    // same number in another bank would count as playing.
    return h.id == int32_t(uint32_t(id) & 0xFFFF) && SfxIsSameBank(id, channel) && (h.flags & CHANNEL_FLAG_ACTIVE)
               ? 1
               : 0;
}
