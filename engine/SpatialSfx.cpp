// Positional sound: the mix of a sound from its squared distance to the listener (linear falloff) and
// its direction (panned in whole degrees), and the task that keeps every playing positional sound's mix
// up to date.
#include "engine/SpatialSfx.h"

#include <cmath>
#include <cstring>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/Wii_Audio.h"
#include "engine/QorMalloc.h"
#include "engine/QorStream.h"
#include "engine/QorThread.h"
#include "engine/Record.h"
#include "engine/Sfx.h"
#include "engine/SoundTag.h"

// Plays sounds at points in space and keeps their volume matched to the camera. Starting one works
// out a mix from distance and direction, plays it on a channel and lists a record; the task then
// walks that list, frees records whose sound has ended and gives the others a new mix.
// SpatialSfxWarmReset must come first, as it makes the record pool, sets up the task and registers
// the sound tag loader. A sound effect's record is tied to its sound by channel and id together.
s_stdrec* SpatialSfxRecords = nullptr;
s_thread* SpatialSfxThreadPtr = nullptr;

namespace {

// The listener is the camera of the draw context's current viewport; without a viewport, the origin
// looking along +z.
const s_Vector3 NoListenerPosition = {0.0f, 0.0f, 0.0f, 1.0f};

const s_Vector3& ListenerPosition() {
    return DrawContext.viewport ? DrawContext.viewport->cameraPosition : NoListenerPosition;
}

const s_Matrix4& ListenerMatrixInv() { return DrawContext.viewport ? DrawContext.viewport->cameraMatrixInv : IDMatrix4; }

float DistSqToListener(const s_Vector3* pos) {
    const s_Vector3& l = ListenerPosition();
    const float dx = pos->x - l.x, dy = pos->y - l.y, dz = pos->z - l.z;
    return dx * dx + dy * dy + dz * dz;
}

s_spatial_sfx* First() {
    return SpatialSfxRecords ? reinterpret_cast<s_spatial_sfx*>(SpatialSfxRecords->head.next) : nullptr;
}
s_spatial_sfx* Next(const s_spatial_sfx* r) { return reinterpret_cast<s_spatial_sfx*>(r->link.next); }
// The walk ends at null or back at the pool's own head, which is a bare link and must not be read
// as a record. The comparison and the casts above need the link to stay the first member of
// s_spatial_sfx.
bool IsEnd(const s_spatial_sfx* r) {
    return !r || reinterpret_cast<const s_linked_list*>(r) == &SpatialSfxRecords->head;
}

int32_t PlayFromPos(const s_Vector3* pos, int32_t id, float maxVol, float maxAudDistSq, uint32_t priority,
                    bool looped) {
    const char* who = looped ? "SfxPlaySpatialLoopedFromPos" : "SfxPlaySpatialFromPos";
    // Written as a negated test so that NaN is refused along with zero and negative values.
    if (!(maxAudDistSq > 0.0f)) {
        DEBUG_PRINT("%s: Invalid maxAudDistSq %f!\n", who, double(maxAudDistSq));
        return -1;
    }
    if (!pos) {
        DEBUG_PRINT("%s: Invalid position!\n", who);
        return -1;
    }
    s_VOLUME_MIX mix;
    SpatialSfxCalcVolumeMix(&mix, DistSqToListener(pos), maxAudDistSq, maxVol, pos, SPATIAL_SFX_FALLOFF_TYPE_LINEAR);
    if (!AudioCheckVolumeMix(&mix)) return -1;  // out of earshot at its start: never plays
    const int32_t channel = looped ? SfxPlayLooped(id, &mix, priority) : SfxPlay(id, &mix, priority);
    // The sound already plays at this point; when no record is free it goes on with its starting
    // mix.
    if (channel >= 0 && channel < AUDIO_CHANNEL_COUNT) SpatialSfxListAddSfx(pos, maxVol, maxAudDistSq, channel, id);
    return channel;
}

}  // namespace

long SpatialSfxWarmReset() {
    // A pool an earlier reset made on the host (there were no heaps) is given back.
    QorMallocFreeHostBlock(SpatialSfxRecords);
    SpatialSfxRecords = RecordCreate(SPATIAL_SFX_RECORDS, uint32_t(sizeof(s_spatial_sfx)));
    SpatialSfxThreadPtr = ThreadInsertPriorityDebug("SpatialSfxThread", nullptr, nullptr, SpatialSfxThread, nullptr,
                                                    SPATIAL_SFX_THREAD_PRIORITY);
    SoundTagRegisterLoader();
    return 0;
}

int32_t SpatialSfxPlay(const s_Vector3* pos, int32_t id, float maxVol, float maxAudDistSq, uint32_t priority) {
    return PlayFromPos(pos, id, maxVol, maxAudDistSq, priority, false);
}

int32_t SpatialSfxPlayLooped(const s_Vector3* pos, int32_t id, float maxVol, float maxAudDistSq, uint32_t priority) {
    return PlayFromPos(pos, id, maxVol, maxAudDistSq, priority, true);
}

s_spatial_sfx* SpatialSfxGet(int32_t channel) {
    if (channel < 0 || channel >= AUDIO_CHANNEL_COUNT || !SpatialSfxRecords) return nullptr;
    for (s_spatial_sfx* r = First(); !IsEnd(r); r = Next(r))
        if (r->channel == channel) return r;
    return nullptr;
}

void SpatialSfxSetUpdatePosition(s_spatial_sfx* spatialSfx, const s_Vector3* pos) {
    // The pointer is kept and read at later updates, so the position must stay valid as long as
    // the record; an updateMatrix, when set, takes precedence.
    if (spatialSfx && pos) spatialSfx->updatePos = pos;
}

void SpatialSfxStopChannel(int32_t channel) {
    if (s_spatial_sfx* r = SpatialSfxGet(channel)) SpatialSfxFree(r);
}

int32_t SpatialSfxIsPlaying(const s_spatial_sfx* r) {
    if (!r) return 0;
    // Asks for the id as well as the channel, as the channel may have gone to another sound since.
    if (r->type == SPATIAL_SFX_TYPE_SFX) return SfxIsIdPlaying(r->id, uint32_t(r->channel));
    if (r->type == SPATIAL_SFX_TYPE_STREAM) return QorStreamManager.IsActive(r->qorStream);
    return 0;
}

s_spatial_sfx* SpatialSfxAllocate() {
    void* r = SpatialSfxRecords ? RecordAlloc(SpatialSfxRecords) : nullptr;
    if (!r) DEBUG_PRINT("SpatialSfxAllocate: Out of available SpatialSfx records\n");
    return static_cast<s_spatial_sfx*>(r);
}

void SpatialSfxFree(s_spatial_sfx* r) {
    if (!r) return;
    // Without the id check, freeing an old record could cut off another sound that now uses the
    // channel.
    if (r->type == SPATIAL_SFX_TYPE_SFX && SfxIsIdPlaying(r->id, uint32_t(r->channel)))
        SfxStopChannel(uint32_t(r->channel));
    RecordRemoveList(r);
    RecordFree(SpatialSfxRecords, r);
}

s_spatial_sfx* SpatialSfxListAddSfx(const s_Vector3* pos, float maxVol, float maxAudDistSq, int32_t channel,
                                    int32_t id) {
    s_spatial_sfx* r = SpatialSfxAllocate();
    if (!r) {
        DEBUG_PRINT("SpatialSfxListAddSfx: Last Spatial Sfx won't update spatially.\n");
        return nullptr;
    }
    // Clears what the record's last use left, above all updateMatrix and updatePos, so the sound
    // stays at the copied position until it is given one to follow. It has to come before the
    // insert, or it would wipe the link.
    std::memset(r, 0, sizeof *r);
    r->pos = *pos;
    r->maxVol = maxVol;
    r->maxAudDistSq = maxAudDistSq;
    r->channel = channel;
    r->id = id;
    r->type = SPATIAL_SFX_TYPE_SFX;
    r->falloffType = SPATIAL_SFX_FALLOFF_TYPE_LINEAR;
    RecordInsertList(SpatialSfxRecords, r);
    return r;
}

void SpatialSfxThread(s_thread*, void*) {
    if (!SpatialSfxRecords) return;
    for (s_spatial_sfx* r = First(); !IsEnd(r);) {
        // Taken first, because freeing r unlinks it and its link can no longer be followed.
        s_spatial_sfx* next = Next(r);
        if (!SpatialSfxIsPlaying(r))
            SpatialSfxFree(r);
        else
            SpatialSfxUpdate(r);
        r = next;
    }
}

void SpatialSfxUpdate(s_spatial_sfx* r) {
    QOR_ASSERT(r != nullptr, "(sfxObject != NULL)", "SpatialSfx", __LINE__);
    QOR_ASSERT_MSG(r->maxAudDistSq > 0.0f, "(sfxObject->maxAudDistSq > 0.0f)", "SpatialSfx", __LINE__,
                   "Invalid maxAudDistSq!\n");
    if (r->updateMatrix) {
        r->pos.x = r->updateMatrix->element[3];
        r->pos.y = r->updateMatrix->element[7];
        r->pos.z = r->updateMatrix->element[11];
    } else if (r->updatePos) {
        r->pos.x = r->updatePos->x;
        r->pos.y = r->updatePos->y;
        r->pos.z = r->updatePos->z;
    }
    s_VOLUME_MIX mix;
    SpatialSfxCalcVolumeMix(&mix, DistSqToListener(&r->pos), r->maxAudDistSq, r->maxVol, &r->pos, r->falloffType);
    if (r->type == SPATIAL_SFX_TYPE_SFX) {
        float* level = &mix.volL;
        // The mix is computed afresh on each update, so the master volume is applied once and does
        // not build up. Streams get no such scaling here.
        for (int i = 0; i < 6; ++i) level[i] *= SfxVolume;
        if (ChannelStatus[r->channel].header.flags & CHANNEL_FLAG_ACTIVE) SfxSetVolume(uint32_t(r->channel), &mix);
    } else if (r->type == SPATIAL_SFX_TYPE_STREAM) {
        if (QorStreamManager.IsPlaying(r->qorStream)) QorStreamManager.SetVolume(r->qorStream, &mix);
    }
}

void SpatialSfxCalcVolumeMix(s_VOLUME_MIX* mix, float distSq, float maxAudDistSq, float maxVol,
                             const s_Vector3* pos, e_spatial_sfx_falloff_type) {
    QOR_ASSERT_MSG(maxAudDistSq != 0.0f, "(maxAudDistSq != 0.0f)", "SpatialSfx", __LINE__,
                   "maxAudDistSq must be non-zero!\n");
    if (maxAudDistSq < 0.0f) maxAudDistSq = 100.0f;
    if (distSq > maxAudDistSq) {
        *mix = s_VOLUME_MIX{};
        return;
    }
    // Linear in the squared distance, so the level drops slowly nearby and faster further out:
    // with a limit of 100 (10 units), a sound 5 units away gets 1 - 25 / 100 = 0.75, not 0.5.
    const float level = 1.0f - distSq / maxAudDistSq;
    *mix = s_VOLUME_MIX{level, level, level, level, level, 0.0f};

    s_CoordSys3 cs;
    Matrix4ToCoordSys3(&cs, &ListenerMatrixInv());
    const s_Vector3& l = ListenerPosition();
    // Height counts in the distance but not in the panning, which works on the ground plane.
    s_Vector3 d = {pos->x - l.x, 0.0f, pos->z - l.z, 0.0f};
    Vect3Normal(&d, &d);
    s_Vector3 f = {cs.forward.x, 0.0f, cs.forward.z, 0.0f};
    Vect3Normal(&f, &f);
    const float c = f.x * d.x + f.y * d.y + f.z * d.z;
    // Rounding can push the dot product of two unit vectors just past 1, where acos has no result.
    const float a = std::fabs(c) >= 1.0f ? 0.0f : std::acos(c);
    // Counted down from 180, so a sound along the forward vector gives 180. The cast drops the
    // fraction: a right angle comes out as 89.9997, is cut to 89 and gives 91.
    const int32_t angle = 180 - int32_t(AngleNormUnipolar(a) * 57.2956f);
    const float side = cs.right.x * d.x + cs.right.y * d.y + cs.right.z * d.z;
    SpatialSfxSetSpeakerInfluence(mix, maxVol, angle, side);
    AudioSetValidVolumeMix(mix);
}

void SpatialSfxSetSpeakerInfluence(s_VOLUME_MIX* mix, float maxVol, int32_t angle, float dot) {
    auto g = [](int32_t x) { return float(180 - SpatialSfxNearestAngle(x)) / 180.0f; };
    // Each side's gain falls from 1 to 0 as its shifted angle goes from 0 to 180, and the two
    // offsets make both sides equal at 0 and at 180: there each gets 135 / 180 = 0.75. At 90 with
    // a positive dot the left gets 0.75 and the right 45 / 180 = 0.25; a negative dot swaps them.
    const int32_t offset = angle < 90 ? 45 : 135;
    if (dot < 0.0f) {
        mix->volL *= g(angle + offset);
        mix->volR *= g(angle - offset);
    } else {
        mix->volL *= g(angle - offset);
        mix->volR *= g(angle + offset);
    }
    mix->volL *= maxVol;
    mix->volR *= maxVol;
    // Positional sound uses just the left and right levels, so what the caller put in the other
    // four is dropped.
    mix->volC = mix->volLS = mix->volRS = mix->volLFE = 0.0f;
}

// Folds an angle to its distance from 0 the short way round, 0 to 180: -45 gives 45, 225 gives 135
// and 270 gives 90.
int32_t SpatialSfxNearestAngle(int32_t angle) {
    int32_t a = (angle < 0 ? -angle : angle) % 360;
    if (a >= 180) a = 360 - a;
    return a;
}
