// Scene lights: the global directional light, point, pseudo-point and bar lights of a level or cut scene,
// in one priority-ordered list; queries find the lights that reach a position and turn them into the
// draw layer's lights.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"

struct s_texture;

// Flag bits, from the most significant.
constexpr uint32_t SLF_Dir = 0x80000000u, SLF_Point = 0x40000000u, SLF_Spot = 0x20000000u,
                   SLF_PseudoPoint = 0x10000000u, SLF_Bar = 0x08000000u, SLF_Global = 0x04000000u,
                   SLF_Attenuate = 0x02000000u, SLF_PointToDir = 0x01000000u, SLF_Cast_Shadow = 0x00800000u,
                   SLF_Object = 0x00400000u, SLF_Level = 0x00200000u;

enum e_scene_light_type {
    SCENE_LIGHT_DIR = 1, SCENE_LIGHT_POINT = 2, SCENE_LIGHT_SPOT = 4, SCENE_LIGHT_PSEUDO_POINT = 8,
    SCENE_LIGHT_BAR = 16
};

// Shadow flag bits of a light, from the most significant.
constexpr uint32_t DSF_no_shadow = 0x80000000u, DSF_projected_shadow = 0x40000000u, DSF_blob_shadow = 0x20000000u;

struct scene_light {
    scene_light* next;
    scene_light* prev;
    int32_t priority;
    uint32_t flags;
    s_Vector4 diffuse, specular;
    s_Vector3 position, direction, barEndPosition, barDir;
    float barLength, barPosRatio;
    s_texture* texture;
    s_texture* attenTexture;
    uint32_t type;
    float attenuation;
    float hotSpot, fallOff;
    float radius;
    float distance;
    float intensity;
    uint32_t shadowFlags;
    float shadowIntensity;
    void* extra;
};

constexpr long SCENE_LIGHTS_MAX_LOCAL = 32;

long SceneLightsWarmReset(long maxSceneLight);
void SceneLightsReset();
void SceneLightsShutdown();
scene_light* SceneLightsAddDir(const s_Vector3* dir, const s_Vector4* color, float radius, float attenuation);
scene_light* SceneLightsAddPoint(const s_Vector3* pos, const s_Vector4* color, float radius, float attenuation,
                                 int32_t priority);
scene_light* SceneLightsAddPseudoPoint(const s_Vector3* pos, const s_Vector4* color, float radius,
                                       float attenuation, int32_t priority);
scene_light* SceneLightsAddBar(const s_Vector3* pos, const s_Vector3* endPos, const s_Vector4* color, float radius,
                               float attenuation, int32_t priority);
scene_light* SceneLightsAddGlobal(const s_Vector3* dir, const s_Vector4* color);
void SceneLightsFree(scene_light* light);
// Writes at most `capacity` lights (and never more than 32) nearest first into `slights`.
long SceneLightsGetLocal(scene_light** slights, const s_Vector3* pos, unsigned long flags,
                         long capacity = SCENE_LIGHTS_MAX_LOCAL);
void SceneLightsSetDrawLights(scene_light** slights, long count, unsigned long flags);
scene_light* SceneLightsGetGlobalSceneLight();
scene_light* SceneLightsGetFirstSpecularLight();
long SceneLightsCount();
// The number of lights the pool holds; 0 when it has been shut down.
long SceneLightsGetMax();
