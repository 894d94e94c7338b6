// Audio channels: the channel records, the free-channel queue (head out, tail in), stealing by
// priority, and the volume-mix helpers.
#include "engine/Audio.h"

#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/Wii_Audio.h"
#include "engine/QorMalloc.h"
#include "platform/os/ByteOrder.h"
#include "platform/os/os.h"

s_channel_status ChannelStatus[AUDIO_CHANNEL_COUNT];
s_stdrec* ChannelQueue = nullptr;
float MasterVolume = 0.22f;
int32_t AudioEnabled = 1;
e_AUDIO_MODE AudioMode = AUDIO_MODE_STEREO;
float StoredPitchs[AUDIO_CHANNEL_COUNT];
s_VOLUME_MIX StoredVolumes[AUDIO_CHANNEL_COUNT];

namespace {

bool LevelValid(float level) { return level >= AUDIO_VOLUME_MIN && level <= AUDIO_VOLUME_MAX; }

float* Levels(s_VOLUME_MIX* mix) { return &mix->volL; }
const float* Levels(const s_VOLUME_MIX* mix) { return &mix->volL; }
constexpr int LEVEL_COUNT = 6;

}  // namespace

uint32_t PcmHeaderRead32(const s_pcm_header* header, e_pcm_header_field field) {
    return BeRead32(header->bytes + field);
}

uint16_t PcmHeaderRead16(const s_pcm_header* header, e_pcm_header_field field) {
    return BeRead16(header->bytes + field);
}

long AudioColdReset() {
    MasterVolume = 0.22f;
    AudioEnabled = 1;
    // A queue an earlier start made on the host (there were no heaps) is given back.
    QorMallocFreeHostBlock(ChannelQueue);
    ChannelQueue = nullptr;
    return AudioHardwareColdReset();
}

long AudioWarmReset(uint32_t, uint32_t) {
    // A queue an earlier reset made on the host (there were no heaps) is given back.
    QorMallocFreeHostBlock(ChannelQueue);
    ChannelQueue = RecordCreate(AUDIO_CHANNEL_COUNT, sizeof(s_channel_queue_elem));
    for (uint32_t channel = 0; channel < AUDIO_CHANNEL_COUNT; ++channel) AudioChannelQueueAdd(channel);
    return AudioHardwareWarmReset();
}

// Nothing to shut down on this console: the audio hardware stops with the power.
void AudioExit() {}

// ---- The queue ----

s_channel_queue_elem* AudioAllocChannelQueueElem() {
    if (!ChannelQueue) return nullptr;
    return static_cast<s_channel_queue_elem*>(RecordAlloc(ChannelQueue));
}

void AudioChannelQueueFree(s_channel_queue_elem* elem) {
    RecordRemoveList(elem);
    RecordFree(ChannelQueue, elem);
}

void AudioChannelQueueAdd(uint32_t channel) {
    s_channel_queue_elem* elem = AudioAllocChannelQueueElem();
    if (!elem) return;
    elem->chID = channel;
    ChannelStatus[channel].header.freeCallback = nullptr;
    ChannelStatus[channel].header.freeCallbackParm = nullptr;
    RecordAppendList(ChannelQueue, elem);
}

int32_t AudioQueueChannelExists(uint32_t channel) {
    if (!ChannelQueue) return 0;
    for (s_linked_list* n = ChannelQueue->head.next; n; n = n->next)
        if (reinterpret_cast<s_channel_queue_elem*>(n)->chID == channel) return 1;
    return 0;
}

int32_t AudioAllocChannel(uint32_t) {
    if (ChannelQueue && ChannelQueue->head.next) {
        s_channel_queue_elem* elem = reinterpret_cast<s_channel_queue_elem*>(ChannelQueue->head.next);
        uint32_t channel = elem->chID;
        AudioChannelQueueFree(elem);
        QOR_ASSERT_MSG(ChannelStatus[channel].header.stream == nullptr, "FALSE", "Audio", __LINE__,
                       "AudioAllocChannel: Attempting to alloc an active stream's channel.\n");
        return int32_t(channel);
    }
    // Steal the active, unlocked channel of lowest priority; the lowest number breaks ties, and
    // priority 0xFFFF (every stream) is never taken.
    int32_t best = -1;
    uint32_t lowest = 0xFFFF;
    for (uint32_t channel = 0; channel < AUDIO_CHANNEL_COUNT; ++channel) {
        const s_channel_status_header& h = ChannelStatus[channel].header;
        if (!(h.flags & CHANNEL_FLAG_ACTIVE) || (h.flags & CHANNEL_FLAG_LOCKED)) continue;
        if (h.priority < lowest) {
            lowest = h.priority;
            best = int32_t(channel);
        }
    }
    if (best >= 0) {
        s_channel_status_header& h = ChannelStatus[best].header;
        if (h.stream) {
            QorAssertReport("FALSE", "Audio", __LINE__);
            DEBUG_PRINT("AudioAllocChannel: Attempting to alloc an active stream's channel.\n");
        }
        // The sound losing its channel no longer owns it: its free callback must not run for the
        // sound that takes the channel over.
        h.freeCallback = nullptr;
        h.freeCallbackParm = nullptr;
    }
    return best;
}

void AudioFreeChannel(uint32_t channel) {
    if (channel >= AUDIO_CHANNEL_COUNT) return;
    s_channel_status_header& h = ChannelStatus[channel].header;
    QOR_ASSERT_MSG(h.stream == nullptr, "ChannelStatus[channel].header.stream == NULL", "Audio", __LINE__,
                   "AudioFreeChannel: Deallocating channel that has an active stream.\n");
    if (AudioQueueChannelExists(channel)) {
        QorAssertReport("!channelOnQueue", "Audio", __LINE__);
        DEBUG_PRINT("AudioFreeChannel: Channel %d already exists on the queue.\n", int(channel));
        return;
    }
    if (h.freeCallback) h.freeCallback(h.freeCallbackParm);
    AudioChannelQueueAdd(channel);
}

// ---- Volume mixes ----

void AudioSetValidVolumeMix(s_VOLUME_MIX* volumeMix) {
    for (int i = 0; i < LEVEL_COUNT; ++i)
        if (!LevelValid(Levels(volumeMix)[i])) Levels(volumeMix)[i] = 0.0f;
}

void AudioSetVolumeMixOffset(s_VOLUME_MIX* volumeMix, float offset) {
    for (int i = 0; i < LEVEL_COUNT; ++i)
        if (LevelValid(Levels(volumeMix)[i])) Levels(volumeMix)[i] += offset;
}

void AudioSetVolumeMixScale(s_VOLUME_MIX* volumeMix, float scale) {
    if (!(scale >= 0.0f && scale <= 1.0f)) return;
    for (int i = 0; i < LEVEL_COUNT; ++i) Levels(volumeMix)[i] *= scale;
}

int32_t AudioCheckVolumeMix(const s_VOLUME_MIX* volumeMix) {
    for (int i = 0; i < LEVEL_COUNT; ++i)
        if (LevelValid(Levels(volumeMix)[i])) return 1;
    return 0;
}

uint16_t AudioLevelToVoice(float level) {
    float v = level * MasterVolume * 32768.0f;
    if (!(v > 0.0f)) return 0;  // negative levels and NaN are silent
    if (v >= 65535.0f) return 0xFFFF;
    return uint16_t(v);
}
