// Shadows of casters on the ground: projected (the casters' silhouette rendered from the light into the
// projection texture, then projected onto the receiving polygons) and blob (a dark quad under each of a
// few chosen bones).
#pragma once

#include <cstdint>

#include "engine/Draw.h"
#include "engine/MathUtil.h"
#include "engine/QorMaterial.h"

struct s_texture;
struct s_model;
struct s_hmodel;
struct s_collision_cache;

constexpr uint32_t SHADOW_Light_Distance_Valid = 0x80000000u;
constexpr int32_t SHADOW_MAX_BLOB_BONES = 5;

struct s_shadow;
typedef void (*ShadowDrawFunc)(s_shadow* shadow);

struct s_shadow_model_list {
    s_model* model;
    s_hmodel* hmodel;
};

struct s_shadow {
    s_Vector3 lightDirection;
    s_Vector4 lightDiffuse;
    float lightIntensity;
    float lightDistance, lightMaxDistance;
    uint32_t flags;
    s_Vector3* position;
    float radius;
    ShadowDrawFunc drawFunc;
    s_collision_cache* cacheList[2];
    s_shadow_model_list modelList[6];
    s_texture* blobShadowTexture;
    int32_t blobBonesCount;
    uint32_t blobBoneIds[SHADOW_MAX_BLOB_BONES];
};

extern int ShadowDebugDrawBuffer;
extern s_QOR_MATERIAL MaterialShadow;
extern s_draw_light DefaultShadowLight;

long ShadowWarmReset(uint32_t count);
s_shadow* ShadowAlloc(s_Vector3* pos, float radius, s_hmodel* hmodel, s_model* model, s_collision_cache* cache);
void ShadowFree(s_shadow* shadow);
void ShadowAddCache(s_shadow* p, s_collision_cache* cache, long index);
float ShadowSetInterpSpeed(float speed);
float ShadowGetInterpSpeed();
void ShadowRenderMulti(s_shadow* p, s_draw_light* lights, long lightcount);
void ShadowRender(s_shadow* p, s_draw_light* lights, long lightcount);
// How many projected and blob shadows have been drawn since the warm reset (for tests).
uint32_t ShadowProjectedCount();
uint32_t ShadowBlobQuadCount();
