/*
 * Turns the level's scene-light instances into renderer lights and keeps two level-wide values
 * taken from them. WarmReset must size the record pool before create events arrive. Each create
 * event then takes a CSceneLight from the pool, links it into the list and hangs a renderer light
 * on it, while a remove event releases only that renderer light. The record itself stays listed
 * until ShutDown destroys it. An instance of zero radius makes no light and only supplies the
 * specular mapping position.
 */
#include "game/InstanceSceneLight.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <new>

#include "engine/HModel.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/SceneLights.h"
#include "engine/SoftAssert.h"
#include "engine/Texture.h"
#include "game/Object.h"

CRecord<CSceneLight> SceneLightRecords;
CLinkedListPtr<CSceneLight> SceneLightList;
int UseSceneLightAmbient = 0;
uint32_t SceneLightAmbient = 0xFFFFFFFFu;
// Only x is compared with the marker value, so resetting x alone is enough to make the position
// count as unset.
s_Vector4 SpecularMappingLightPosition = {SPECULAR_POSITION_NOT_SET, 0.0f, 0.0f, 0.0f};

namespace {

// The light's name for messages (its 16-character data name, not always terminated).
const char* LightName(const s_INSTANCE_SCENE_LIGHT* instance) {
    // The buffer is shared by all calls, so a returned name lasts only until the next call. The
    // extra byte holds the terminator when all the name's characters are in use.
    static char name[sizeof instance->dataName + 1];
    std::copy(std::begin(instance->dataName), std::end(instance->dataName), name);
    name[sizeof instance->dataName] = 0;
    return name;
}

// One colour component as a byte; components outside 0..1 would spill into their neighbours.
uint32_t ColorByte(float c) { return uint32_t(std::clamp(c, 0.0f, 1.0f) * 255.0f); }

void Fail(const char* format, const char* name) {
    DEBUG_PRINT(format, name);
    SoftAssert(format, "InstanceSceneLight", __LINE__);
}

// The renderer's light for a light instance, or null (with its message) when none can be made.
scene_light* MakeSceneLight(const s_INSTANCE_SCENE_LIGHT* instance) {
    const s_QOR_LIGHT& l = instance->light;
    const s_Vector3 pos = {l.position.x, l.position.y, l.position.z, 0.0f};
    switch (l.type) {
    case LIGHT_TYPE_POINT:
        if (scene_light* sl = SceneLightsAddPseudoPoint(&pos, &l.diffuse, l.radius, l.attenuation, QOR_PRIORITY_DEFAULT)) {
            sl->specular = l.specular;
            return sl;
        }
        return nullptr;
    case LIGHT_TYPE_DIRECTIONAL: {
        s_Vector3 dir = {l.direction.x, l.direction.y, l.direction.z, 0.0f};
        // A zero vector gives no direction to light from, so after the assert the light is made to
        // shine along (0, -1, 0).
        if (dir.x == 0.0f && dir.y == 0.0f && dir.z == 0.0f) {
            SoftAssert(LightName(instance), "InstanceSceneLight", __LINE__);
            dir.y = -1.0f;
        }
        return SceneLightsAddGlobal(&dir, &l.diffuse);
    }
    case LIGHT_TYPE_BAR: {
        const s_Vector3 end = {l.endPosition.x, l.endPosition.y, l.endPosition.z, 0.0f};
        scene_light* sl = SceneLightsAddBar(&pos, &end, &l.diffuse, l.radius, l.attenuation, QOR_PRIORITY_DEFAULT);
        if (sl) {
            // Zero-filled and one byte longer than the field, so a name that fills the field still
            // ends in a terminator.
            char name[sizeof l.textureName + 1] = {};
            std::copy(std::begin(l.textureName), std::end(l.textureName), name);
            sl->texture = name[0] ? TextureLoad(name, nullptr) : nullptr;
            if (name[0] && !sl->texture)
                DEBUG_PRINT("SceneLight: %s - bar texture %s not loaded; the light keeps its own colour\n",
                            LightName(instance), name);
        }
        return sl;
    }
    // Pseudo-point, spot and projected lights also end here. The null makes the create handler
    // print its own message after this one.
    default:
        Fail("SceneLight: %s - Unsupported light type\n", LightName(instance));
        return nullptr;
    }
}

}  // namespace

e_error_code CInstanceSceneLight::ColdReset() {
    CInstanceList::RegisterFunc(INSTANCE_TYPE_INSTANCE_SCENE_LIGHT, InstanceSceneLightFunc);
    return RET_NO_ERROR;
}

e_error_code CInstanceSceneLight::WarmReset() {
    SceneLightRecords.Destroy();
    const int32_t count = InstanceGetNumInstancesByType(INSTANCE_TYPE_INSTANCE_SCENE_LIGHT);
    if (count > 0) SceneLightRecords.Create(uint32_t(count));
    // The old records went with the pool, so the list head is dropped without walking it.
    SceneLightList.m_LinkedList = nullptr;
    UseSceneLightAmbient = 0;
    SceneLightAmbient = 0xFFFFFFFFu;
    SpecularMappingLightPosition.x = SPECULAR_POSITION_NOT_SET;
    return RET_NO_ERROR;
}

void CInstanceSceneLight::ShutDown() {
    // Takes the head each time and ends because SceneLightDestroy unlinks it. Cleanup has to come
    // first, since SceneLightDestroy does not release the renderer light.
    while (CSceneLight* light = SceneLightList.m_LinkedList) {
        light->Cleanup();
        SceneLightDestroy(light);
    }
    SceneLightRecords.Destroy();
    SceneLightList.m_LinkedList = nullptr;
}

int32_t InstanceSceneLightFunc(s_INSTANCE* instance, e_INSTANCE_EVENT_TYPE event, void* parm) {
    if (event == INSTANCE_EVENT_CREATE) {
        CSceneLight* light = InstanceSceneLightCreate(instance, static_cast<CGameData*>(parm));
        // Null covers both a zero-radius instance and a failed record allocation; the event still
        // counts as handled.
        if (!light) return 1;
        const s_INSTANCE_SCENE_LIGHT* inst = light->m_instance;
        scene_light* sl = MakeSceneLight(inst);
        if (sl) {
            // All three shadow bits are cleared first, so exactly one of them is set after the
            // switch, whatever the renderer chose as its default.
            sl->shadowFlags &= ~(DSF_no_shadow | DSF_blob_shadow | DSF_projected_shadow);
            switch (inst->light.shadowType) {
            case SHADOW_TYPE_BLOB: sl->shadowFlags |= DSF_blob_shadow; break;
            case SHADOW_TYPE_PROJECTED: sl->shadowFlags |= DSF_projected_shadow; break;
            default: sl->shadowFlags |= DSF_no_shadow; break;
            }
            sl->shadowIntensity = inst->light.shadowIntensity;
        } else {
            Fail("SceneLight: %s - Failed to create scenelight!\n", LightName(inst));
        }
        // May store null when no renderer light could be made; Cleanup then has nothing to do.
        light->m_sceneLight = sl;
    } else if (event == INSTANCE_EVENT_REMOVE) {
        if (CSceneLight* light = static_cast<CSceneLight*>(instance->record)) light->Cleanup();
    }
    return 1;
}

CSceneLight* InstanceSceneLightCreate(s_INSTANCE* instance, CGameData* gameData) {
    s_INSTANCE_SCENE_LIGHT* inst = static_cast<s_INSTANCE_SCENE_LIGHT*>(instance);
    if (instance->radius == 0.0f) {
        SpecularMappingLightPosition = instance->pos;
        return nullptr;
    }
    s_Matrix4 matrix = IDMatrix4;
    QuatToMatrix4(&matrix, &instance->quat);
    // Elements 3, 7 and 11 are the last of each row of four, where this matrix layout keeps the
    // translation.
    matrix.element[3] = instance->pos.x;
    matrix.element[7] = instance->pos.y;
    matrix.element[11] = instance->pos.z;
    CSceneLight* light = SceneLightAdd(&matrix, instance, gameData);
    if (!light) return nullptr;
    SceneLightInit(light);
    SceneLightAutoDataLoad(light);
    const s_Vector4& a = inst->SceneAmbient;
    // A -1 in x, y or z means the instance sets no ambient; w is not tested. Otherwise the colour
    // is packed with x in the top byte: (1, 0.5, 0, 1) becomes 255, 127, 0, 255, or 0xFF7F00FF. A
    // later instance with an ambient replaces an earlier one's.
    if (a.x != -1.0f && a.y != -1.0f && a.z != -1.0f) {
        SceneLightAmbient = ColorByte(a.x) << 24 | ColorByte(a.y) << 16 | ColorByte(a.z) << 8 | ColorByte(a.w);
        UseSceneLightAmbient = 1;
    }
    return light;
}

CSceneLight* SceneLightAdd(const s_Matrix4* matrix, s_INSTANCE* instance, CGameData* gameData) {
    void* record = SceneLightRecords.Alloc();
    if (!record) {
        DEBUG_PRINT("CInstanceSceneLight::Add - Unable to allocate SceneLight!\n");
        return nullptr;
    }
    // The pool hands out raw memory, so the object is constructed in place; SceneLightDestroy
    // calls the destructor by hand to match.
    CSceneLight* light = new (record) CSceneLight;
    light->m_Next = SceneLightList.m_LinkedList;
    if (light->m_Next) light->m_Next->m_Prev = light;
    SceneLightList.m_LinkedList = light;
    // This link is how the remove event finds the light again.
    instance->record = light;
    light->m_instance = static_cast<s_INSTANCE_SCENE_LIGHT*>(instance);
    light->m_dataType = light->m_instance->dataType;
    light->m_publics = nullptr;
    light->m_gameData = gameData;
    light->m_matrix = *matrix;
    return light;
}

// SceneLightAdd has set everything a scene light needs.
void SceneLightInit(CSceneLight*) {}

void SceneLightAutoDataLoad(CSceneLight* light) {
    if (light->m_dataType != DATA_TYPE_HMODEL) return;
    if (light->m_publics && light->m_publics->dataName[0]) {
        char name[sizeof light->m_publics->dataName + 1] = {};
        std::copy(std::begin(light->m_publics->dataName), std::end(light->m_publics->dataName), name);
        light->m_dataPtr = HModelLoad(name, 0);
        return;
    }
    DEBUG_PRINT("ERROR: Failed to load SceneLight: '%s', no data name specified.\n",
                light->m_instance->name ? light->m_instance->name : "");
}

void CSceneLight::Cleanup() {
    if (!m_sceneLight) return;
    // The bar texture was loaded for this light alone in MakeSceneLight, so it is released before
    // the light that holds the pointer to it.
    if (m_sceneLight->type == SCENE_LIGHT_BAR && m_sceneLight->texture) {
        TextureFree(m_sceneLight->texture);
        m_sceneLight->texture = nullptr;
    }
    // The global light goes with the renderer's reset; once it is gone there is nothing to free.
    if (m_sceneLight->type != SCENE_LIGHT_DIR || SceneLightsGetGlobalSceneLight()) SceneLightsFree(m_sceneLight);
    // Null marks the light as released, so a second Cleanup, such as ShutDown after a remove
    // event, returns at once.
    m_sceneLight = nullptr;
}

void SceneLightDestroy(CSceneLight* light) {
    ObjectDataPtrFree(light->m_dataType, light->m_dataPtr);
    light->m_dataPtr = nullptr;
    SceneLightList.Remove(light);
    // The instance's link is cleared only if it still names this light, so a newer light on the
    // same instance keeps its link.
    if (light->m_instance && light->m_instance->record == light) light->m_instance->record = nullptr;
    light->~CSceneLight();
    SceneLightRecords.Free(light);
}

uint32_t GetSceneLightAmbient(uint32_t ambient) { return UseSceneLightAmbient ? SceneLightAmbient : ambient; }

// Without a position from an instance, the first specular light's position is stored on the first
// successful call and kept until WarmReset, even if that light moves later. With no such light the
// result is null and the next call searches again.
s_Vector4* GetSpecularMappingLightPos() {
    if (SpecularMappingLightPosition.x == SPECULAR_POSITION_NOT_SET) {
        const scene_light* sl = SceneLightsGetFirstSpecularLight();
        if (!sl) return nullptr;
        SpecularMappingLightPosition = {sl->position.x, sl->position.y, sl->position.z, 1.0f};
    }
    return &SpecularMappingLightPosition;
}
