// Sound tags: the "STG" loader and the start of a tag's sound with its random volume and pitch.
#include "engine/SoundTag.h"

#include <cstring>

#include "engine/Data.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/Wii_Audio.h"
#include "engine/QorMalloc.h"
#include "engine/Sfx.h"
#include "engine/SpatialSfx.h"
#include "engine/Wad.h"
#include "platform/os/ByteOrder.h"

namespace {

// Turns stored sound tags into records shared by name through the data registry, and starts sounds
// from them. SoundTagRegisterLoader hooks the load and free functions into the archive loader; a
// name's first load decodes the chunk, later ones just add a user, and SoundTagFree drops one.
// SoundTagStart picks the positional or the plain player by the tag's type, varies volume and
// pitch at random and returns the channel, or -1 when nothing was started.
constexpr char TAG_TYPE[] = "STG";

// r in [0, 1).
float RandUnit() { return float(double(QorRand()) / 2147483648.0); }

void* WadLoadTag(const s_wad_header* header, void* data, uint32_t) {
    return SoundTagLoadSized(header->name, data, header->size);
}
void WadFreeTag(void* record) { SoundTagFree(static_cast<s_SOUND_TAG*>(record)); }

// The tag's fields from the stored chunk.
s_SOUND_TAG_DEFAULT* Decode(const uint8_t* b) {
    auto* t = static_cast<s_SOUND_TAG_DEFAULT*>(
        QorAlignedMalloc(uint32_t(sizeof(s_SOUND_TAG_DEFAULT)), 32, "Malloc", "SoundTag", __LINE__));
    if (!t) return nullptr;
    std::memset(t, 0, sizeof *t);
    // The stored fields are big-endian at fixed offsets, from the type at 4 to maxAudDist at 92,
    // so all 96 bytes must be present; SoundTagLoadSized checks the size before calling.
    t->type = e_SOUND_TAG_TYPE(BeRead32(b + 4));
    // The name may fill all 32 bytes; the cleared 33rd byte then ends it.
    std::memcpy(t->idName, b + 8, SOUND_TAG_NAME_LENGTH);
    t->id = int32_t(BeRead32(b + 40));
    t->flags.flags = BeRead32(b + 44);
    t->priority = BeRead32(b + 48);
    t->pitch = BeReadF32(b + 52);
    t->pitchVariance = BeReadF32(b + 56);
    t->volumeVariance = BeReadF32(b + 60);
    // Six floats are written in a row from volL on, so s_VOLUME_MIX must keep its levels adjacent
    // and in the stored order.
    float* mix = &t->volumeMix.volL;
    for (int i = 0; i < 6; ++i) mix[i] = BeReadF32(b + 64 + 4 * i);
    t->maxVol = BeReadF32(b + 88);
    t->maxAudDist = BeReadF32(b + 92);
    return t;
}

}  // namespace

void SoundTagRegisterLoader() { WadRegisterType(FourCC(TAG_TYPE), WadLoadTag, WadFreeTag); }

s_SOUND_TAG* SoundTagLoad(const char* name, void* data) {
    return SoundTagLoadSized(name, data, data ? SOUND_TAG_CHUNK_SIZE : 0);
}

s_SOUND_TAG* SoundTagLoadSized(const char* name, void* data, uint32_t size) {
    if (s_DATA_ENTRY* e = DataFindEntry(name, TAG_TYPE)) {
        // The tag loaded first wins: a second chunk of the same name is freed without being
        // decoded.
        if (data) QorMallocFree(data);
        DataLoad(name, TAG_TYPE, nullptr, -1);  // one more user
        return static_cast<s_SOUND_TAG*>(static_cast<void*>(e->addr));
    }
    if (!data) return nullptr;
    // The tag keeps its fields in host order in a record of its own; the chunk's block goes.
    s_SOUND_TAG_DEFAULT* tag = size >= SOUND_TAG_CHUNK_SIZE ? Decode(static_cast<const uint8_t*>(data)) : nullptr;
    QorMallocFree(data);
    if (!tag) return nullptr;
    s_DATA_ENTRY* e = DataLoad(name, TAG_TYPE, tag, -1);
    if (!e) {
        // No entry took the record, so it is freed here; once registered, it belongs to the entry.
        QorMallocFree(tag);
        return nullptr;
    }
    tag->dataEntry = e;
    return tag;
}

void SoundTagFree(s_SOUND_TAG* tag) {
    if (tag) DataRemove(tag->dataEntry);
}

int32_t SoundTagStart(s_SOUND_TAG* tag, int32_t sfxId, const s_Vector3* pos) {
    if (!tag) return -1;
    auto* t = static_cast<s_SOUND_TAG_DEFAULT*>(tag);
    const int32_t id = sfxId == -1 ? t->id : sfxId;
    const bool looped = (t->flags.flags & AUDIO_PLAY_IS_LOOPED) != 0;
    int32_t channel = -1;
    if (t->type == SOUND_TAG_TYPE_SPATIAL_SFX) {
        float v = t->maxVol;
        if (t->volumeVariance != 0.0f) {
            const float lo = t->maxVol - t->volumeVariance, hi = t->maxVol + t->volumeVariance;
            // With maxVol 0.8 and a variance of 0.3 the range is 0.5 to 1.1, and results above 1
            // are cut to 1.
            v = lo + (hi - lo) * RandUnit();
            if (v > 1.0f) v = 1.0f;
            if (v < 0.0f) v = 0.0f;
        }
        // The positional players take the distance squared: 10 becomes 100.
        const float distSq = t->maxAudDist * t->maxAudDist;
        channel = looped ? SpatialSfxPlayLooped(pos, id, v, distSq, t->priority)
                         : SpatialSfxPlay(pos, id, v, distSq, t->priority);
    } else if (t->type == SOUND_TAG_TYPE_SFX) {
        float o = 0.0f;
        if (t->volumeVariance != 0.0f) o = -t->volumeVariance + 2.0f * t->volumeVariance * RandUnit();
        s_VOLUME_MIX mix = t->volumeMix;
        AudioSetVolumeMixOffset(&mix, o);
        // A shifted level stays within 0 to 1; levels that were not valid are left as they were.
        const float* before = &t->volumeMix.volL;
        float* level = &mix.volL;
        for (int i = 0; i < 6; ++i) {
            if (before[i] < AUDIO_VOLUME_MIN || before[i] > AUDIO_VOLUME_MAX) continue;
            level[i] = level[i] < 0.0f ? 0.0f : level[i] > 1.0f ? 1.0f : level[i];
        }
        channel = looped ? SfxPlayLooped(id, &mix, t->priority) : SfxPlay(id, &mix, t->priority);
    }
    if (channel >= 0 && channel < AUDIO_CHANNEL_COUNT) {
        ChannelStatus[channel].header.playFlags = t->flags;
        if (t->pitchVariance != 0.0f) {
            const float lo = t->pitch - t->pitchVariance, hi = t->pitch + t->pitchVariance;
            float p = lo + (hi - lo) * RandUnit();
            // A pitch outside 0 to 2 falls back to 1 rather than to the nearest limit: 2.1 gives
            // 1, not 2.
            if (p > 2.0f || p < 0.0f) p = 1.0f;
            SfxSetPitch(uint32_t(channel), p);
        }
    }
    return channel;
}

int32_t SoundTagIsPlaying(const s_SOUND_TAG* tag, int32_t channel) {
    // The -1 of a failed start ends here, before the cast would turn it into a huge channel
    // number.
    if (!tag || channel < 0) return 0;
    return SfxIsIdPlaying(tag->id, uint32_t(channel));
}
