// Positional sound: effects whose volume and left/right balance follow their distance and direction from
// the listener, updated each frame by the task "SpatialSfxThread" while they play.
#pragma once

#include <cstdint>

#include "engine/Audio.h"
#include "engine/MathUtil.h"

// Declares the record kept for each positional sound and the calls that start, find, move, stop
// and update it. Sounds are addressed from outside by an integer channel, which SpatialSfxGet
// takes to return the record, while the update functions work on the record itself.
class CQorStream;
struct s_thread;

enum e_spatial_sfx_type : uint32_t { SPATIAL_SFX_TYPE_SFX = 0, SPATIAL_SFX_TYPE_STREAM = 1 };
enum e_spatial_sfx_falloff_type : uint32_t { SPATIAL_SFX_FALLOFF_TYPE_LINEAR = 0, SPATIAL_SFX_FALLOFF_TYPE_COSINE = 1 };

constexpr uint32_t SPATIAL_SFX_RECORDS = 48;
constexpr uint32_t SPATIAL_SFX_THREAD_PRIORITY = 3700;

struct s_spatial_sfx {
    // Sits first, so the address of the link is also the address of the record.
    s_linked_list link;
    s_Vector3 pos;
    // An address, not a copy: the vector it points to must stay valid for as long as the record
    // may be read through it.
    const s_Vector3* updatePos;
    const s_Matrix4* updateMatrix;
    float maxVol;
    // Squared, to compare with the distSq given to SpatialSfxCalcVolumeMix without a square root:
    // a reach of 20 units is stored as 400.
    float maxAudDistSq;
    int32_t channel;
    int32_t id;
    CQorStream* qorStream;
    e_spatial_sfx_type type;
    e_spatial_sfx_falloff_type falloffType;
};

extern s_stdrec* SpatialSfxRecords;
extern s_thread* SpatialSfxThreadPtr;

long SpatialSfxWarmReset();
int32_t SpatialSfxPlay(const s_Vector3* pos, int32_t id, float maxVol, float maxAudDistSq, uint32_t priority);
int32_t SpatialSfxPlayLooped(const s_Vector3* pos, int32_t id, float maxVol, float maxAudDistSq, uint32_t priority);
s_spatial_sfx* SpatialSfxGet(int32_t channel);
void SpatialSfxSetUpdatePosition(s_spatial_sfx* spatialSfx, const s_Vector3* pos);
void SpatialSfxStopChannel(int32_t channel);
int32_t SpatialSfxIsPlaying(const s_spatial_sfx* record);

s_spatial_sfx* SpatialSfxAllocate();
void SpatialSfxFree(s_spatial_sfx* record);
s_spatial_sfx* SpatialSfxListAddSfx(const s_Vector3* pos, float maxVol, float maxAudDistSq, int32_t channel,
                                    int32_t id);
void SpatialSfxThread(s_thread* thread, void* record);
void SpatialSfxUpdate(s_spatial_sfx* record);
void SpatialSfxCalcVolumeMix(s_VOLUME_MIX* volumeMix, float distSq, float maxAudDistSq, float maxVol,
                             const s_Vector3* pos, e_spatial_sfx_falloff_type type);
void SpatialSfxSetSpeakerInfluence(s_VOLUME_MIX* volumeMix, float maxVol, int32_t angle, float dot);
int32_t SpatialSfxNearestAngle(int32_t angle);
