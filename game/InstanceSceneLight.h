// Scene-light instances placed in a level: the instance-type handler that turns a light instance into
// a renderer scene light (directional, point or bar) while the instance is active, and the two
// level-wide values taken from the light instances: an ambient colour override for scene objects and
// the light position used for specular mapping.
#pragma once

#include <cstdint>

#include "engine/InstanceList.h"
#include "engine/MathUtil.h"
#include "engine/QorRecord.h"
#include "engine/QorTypes.h"

class CGameData;
struct scene_light;

enum e_QOR_LIGHT_TYPE : uint32_t {
    LIGHT_TYPE_DIRECTIONAL = 0,
    LIGHT_TYPE_POINT = 1,
    LIGHT_TYPE_PSEUDO_POINT = 2,
    LIGHT_TYPE_SPOT = 3,
    LIGHT_TYPE_BAR = 4,
    LIGHT_TYPE_PROJECTED = 5,
};

enum e_SHADOW_TYPE : uint32_t { SHADOW_TYPE_NONE = 0, SHADOW_TYPE_BLOB = 1, SHADOW_TYPE_PROJECTED = 2 };

enum e_INSTANCE_SCENE_LIGHT_LOCAL_FLAGS : uint32_t { INSTANCE_SCENE_LIGHT_IS_ON = 0, INSTANCE_SCENE_LIGHT_FLARE = 1 };

// u_QOR_LIGHT_FLAGS
constexpr uint32_t QLF_Pseudo_Point = 0x80000000u, QLF_Global = 0x40000000u, QLF_Attenuate = 0x20000000u,
                   QLF_Point_To_Dir = 0x10000000u, QLF_Casts_Shadow = 0x08000000u, QLF_Shadow_Map = 0x04000000u,
                   QLF_Projection_Map = 0x02000000u, QLF_Affect_Terrain = 0x01000000u,
                   QLF_Affect_Object = 0x00800000u, QLF_Intensity_Map = 0x00400000u, QLF_Falloff_Map = 0x00200000u;

constexpr uint32_t QOR_PRIORITY_DEFAULT = 0x7FFF;
constexpr float SPECULAR_POSITION_NOT_SET = 1234.0f;

class CSceneLight : public CLinkedList<CSceneLight> {
public:
    void Cleanup();

    int mInstanced = 0;
    s_SCENE_LIGHT_PUBLICS* m_publics = nullptr;
    s_INSTANCE_SCENE_LIGHT* m_instance = nullptr;
    CGameData* m_gameData = nullptr;
    void* m_dataPtr = nullptr;
    uint32_t m_dataType = 0;
    s_Matrix4 m_matrix{};
    scene_light* m_sceneLight = nullptr;
};

class CInstanceSceneLight {
public:
    // Registers the scene-light instance type with the instance lists.
    static e_error_code ColdReset();
    // Sizes the pool by the level's scene-light instances and clears the two level-wide values.
    static e_error_code WarmReset();
    static void ShutDown();
};

extern CRecord<CSceneLight> SceneLightRecords;
extern CLinkedListPtr<CSceneLight> SceneLightList;
extern int UseSceneLightAmbient;
extern uint32_t SceneLightAmbient;
extern s_Vector4 SpecularMappingLightPosition;

int32_t InstanceSceneLightFunc(s_INSTANCE* instance, e_INSTANCE_EVENT_TYPE event, void* parm);
CSceneLight* InstanceSceneLightCreate(s_INSTANCE* instance, CGameData* gameData = nullptr);
CSceneLight* SceneLightAdd(const s_Matrix4* matrix, s_INSTANCE* instance, CGameData* gameData);
void SceneLightInit(CSceneLight* light);
void SceneLightAutoDataLoad(CSceneLight* light);
// Cleans up and frees a light: its data, its list place, its record, the instance's link to it.
void SceneLightDestroy(CSceneLight* light);
uint32_t GetSceneLightAmbient(uint32_t ambient);
s_Vector4* GetSpecularMappingLightPos();
