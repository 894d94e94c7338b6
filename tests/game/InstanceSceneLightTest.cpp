// Instanced scene lights: the handler's lights by type, the ambient override, the specular-mapping
// position, the pool and the removal of a light.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/InstanceList.h"
#include "engine/SceneLights.h"
#include "game/InstanceSceneLight.h"
#include "game/Object.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

// Each test builds light instances first, then calls WarmReset, then sends the create event,
// because WarmReset sizes the record pool by the lights that exist at that moment.
class InstanceSceneLightTest : public DrawEngineTest {
protected:
    // The scene lights go first: their ShutDown clears the record pointer in each instance, so the
    // instances must still be there.
    void TearDown() override {
        CInstanceSceneLight::ShutDown();
        CInstanceList::ShutDown();
    }
    // A light instance (kept by the instance lists' dynamic list) named LAMP.
    static s_INSTANCE_SCENE_LIGHT* Light(uint32_t type, float radius = 1.0f) {
        auto* l = static_cast<s_INSTANCE_SCENE_LIGHT*>(CInstanceList::AllocDynamic(sizeof(s_INSTANCE_SCENE_LIGHT), 1));
        l->type = INSTANCE_TYPE_INSTANCE_SCENE_LIGHT;
        l->name = "GO_LAMP";
        // This is the instance's own radius, apart from light.radius below; zero here turns the
        // instance into a mere position for specular mapping.
        l->radius = radius;
        l->pos = {1, 2, 3, 1};
        l->quat = {0, 0, 0, 1};
        std::memcpy(l->dataName, "LAMP", 4);
        l->light.type = type;
        l->light.diffuse = {1, 0.5f, 0.25f, 1};
        l->light.position = {0, 4, -10, 1};
        l->light.endPosition = {4, 4, -10, 1};
        l->light.direction = {0, -1, 0, 0};
        l->light.radius = 6.0f;
        l->light.attenuation = 0.5f;
        // Minus one in the colour means that the instance sets no ambient override.
        l->SceneAmbient = {-1, -1, -1, 1};
        return l;
    }
    static int32_t Create(s_INSTANCE_SCENE_LIGHT* l) { return InstanceSceneLightFunc(l, INSTANCE_EVENT_CREATE, nullptr); }
    // Null until a create event has given the instance a record, and null again after ShutDown.
    static CSceneLight* Record(s_INSTANCE_SCENE_LIGHT* l) { return static_cast<CSceneLight*>(l->record); }
};

// Point, directional and bar lights get a scene light with the matching shadow flag. The other
// three types are refused with two report lines, yet their create event still returns 1 and leaves
// a record.
TEST_F(InstanceSceneLightTest, EachLightTypeMakesItsSceneLightOrSaysItIsUnsupported) {
    const struct {
        uint32_t type;
        uint32_t shadowType;
        uint32_t sceneType;  // 0: none made
        uint32_t shadowFlag;
    } cases[] = {
        {LIGHT_TYPE_POINT, SHADOW_TYPE_BLOB, SCENE_LIGHT_PSEUDO_POINT, DSF_blob_shadow},
        {LIGHT_TYPE_DIRECTIONAL, SHADOW_TYPE_PROJECTED, SCENE_LIGHT_DIR, DSF_projected_shadow},
        {LIGHT_TYPE_BAR, SHADOW_TYPE_NONE, SCENE_LIGHT_BAR, DSF_no_shadow},
        {LIGHT_TYPE_SPOT, SHADOW_TYPE_NONE, 0, 0},
        {LIGHT_TYPE_PSEUDO_POINT, SHADOW_TYPE_NONE, 0, 0},
        {LIGHT_TYPE_PROJECTED, SHADOW_TYPE_NONE, 0, 0},
    };
    std::vector<s_INSTANCE_SCENE_LIGHT*> lights;
    for (const auto& c : cases) {
        lights.push_back(Light(c.type));
        lights.back()->light.shadowType = c.shadowType;
        lights.back()->light.shadowIntensity = 0.4f;
    }
    // Called after all six instances are made, so that the pool has a record for each of them.
    CInstanceSceneLight::WarmReset();
    for (size_t i = 0; i < lights.size(); ++i) {
        const auto& c = cases[i];
        // A fresh capture on each pass keeps one light's report lines out of the next light's
        // check.
        ReportCapture report;
        EXPECT_EQ(Create(lights[i]), 1) << c.type;
        CSceneLight* light = Record(lights[i]);
        ASSERT_NE(light, nullptr) << c.type;
        // Element 7 holds the matrix's y translation, here the 2 of the instance's position. It is
        // filled in for the unsupported types too.
        EXPECT_EQ(light->m_matrix.element[7], 2.0f) << c.type;
        if (!c.sceneType) {
            EXPECT_EQ(light->m_sceneLight, nullptr) << c.type;
            EXPECT_EQ(report.Text(), "SceneLight: LAMP - Unsupported light type\nSceneLight: LAMP - Failed to create scenelight!\n")
                << c.type;
            continue;
        }
        ASSERT_NE(light->m_sceneLight, nullptr) << c.type;
        EXPECT_EQ(report.Text(), "") << c.type;
        EXPECT_EQ(light->m_sceneLight->type, c.sceneType) << c.type;
        // Masking with all three shadow flags shows that the expected one is set and the other two
        // are not.
        EXPECT_EQ(light->m_sceneLight->shadowFlags & (DSF_no_shadow | DSF_blob_shadow | DSF_projected_shadow), c.shadowFlag)
            << c.type;
        EXPECT_FLOAT_EQ(light->m_sceneLight->shadowIntensity, 0.4f) << c.type;
    }
    EXPECT_EQ(Record(lights[0])->m_sceneLight->priority, int32_t(QOR_PRIORITY_DEFAULT));
    // Of the lights made here, the directional one becomes the global scene light.
    EXPECT_EQ(SceneLightsGetGlobalSceneLight(), Record(lights[1])->m_sceneLight);
    // The newest record belongs to a refused type, so a record joins the list even when no scene
    // light could be made for it.
    EXPECT_EQ(SceneLightList.m_LinkedList, Record(lights.back()));  // newest first
}

TEST_F(InstanceSceneLightTest, AZeroLengthDirectionPointsStraightDown) {
    s_INSTANCE_SCENE_LIGHT* l = Light(LIGHT_TYPE_DIRECTIONAL);
    // A zero vector has no direction to normalise, so the light needs a fallback; only the sign of
    // y is checked, not its length.
    l->light.direction = {0, 0, 0, 0};
    CInstanceSceneLight::WarmReset();
    Create(l);
    ASSERT_NE(Record(l)->m_sceneLight, nullptr);
    EXPECT_LT(Record(l)->m_sceneLight->direction.y, 0.0f);
    EXPECT_EQ(Record(l)->m_sceneLight->direction.x, 0.0f);
}

// Red goes into the top byte and alpha into the lowest, each scaled by 255 and cut off: 0.5 gives
// 127.5 and so 0x7F, 0.25 gives 63.75 and so 0x3F. A -1 in the first or third component leaves the
// override unset, while the -0.5 in the second case is held to 0.
TEST_F(InstanceSceneLightTest, TheAmbientOverrideIsPackedFromTheInstanceColour) {
    const struct {
        s_Vector4 ambient;
        bool set;
        uint32_t packed;
    } cases[] = {
        {{0.5f, 0.25f, 1.0f, 1.0f}, true, 0x7F3FFFFFu},
        {{2.0f, -0.5f, 0.0f, 1.0f}, true, 0xFF0000FFu},  // held to 0..1, never into the next byte
        {{-1.0f, 0.5f, 0.5f, 1.0f}, false, 0},
        {{0.5f, 0.5f, -1.0f, 1.0f}, false, 0},
    };
    for (const auto& c : cases) {
        s_INSTANCE_SCENE_LIGHT* l = Light(LIGHT_TYPE_POINT);
        l->SceneAmbient = c.ambient;
        // The instances of earlier cases stay in the dynamic list, so the module is shut down and
        // reset to start each case with no override.
        CInstanceSceneLight::ShutDown();
        CInstanceSceneLight::WarmReset();
        // With no override set, the caller's own colour comes back unchanged.
        EXPECT_EQ(GetSceneLightAmbient(0x11223344u), 0x11223344u);
        Create(l);
        EXPECT_EQ(GetSceneLightAmbient(0x11223344u), c.set ? c.packed : 0x11223344u) << c.ambient.x;
    }
}

TEST_F(InstanceSceneLightTest, ARadiusZeroInstanceOnlyPlacesTheSpecularLight) {
    CInstanceSceneLight::WarmReset();
    EXPECT_EQ(GetSpecularMappingLightPos(), nullptr);  // none set and no specular light
    // Only the instance's radius is zero; light.radius is still 6, which shows which of the two
    // decides.
    s_INSTANCE_SCENE_LIGHT* l = Light(LIGHT_TYPE_POINT, 0.0f);
    const long before = SceneLightsCount();
    EXPECT_EQ(Create(l), 1);
    EXPECT_EQ(l->record, nullptr);
    EXPECT_EQ(SceneLightsCount(), before);
    ASSERT_NE(GetSpecularMappingLightPos(), nullptr);
    // The 2 is the instance's y; the light's own position has 4 there.
    EXPECT_EQ(GetSpecularMappingLightPos()->y, 2.0f);

    // Unset again, the first specular scene light gives the position and keeps it.
    CInstanceSceneLight::WarmReset();
    const s_Vector3 at = {5, 6, 7, 0};
    const s_Vector4 white = {1, 1, 1, 1};
    scene_light* sl = SceneLightsAddPseudoPoint(&at, &white, 3.0f, 1.0f, 0x7FFF);
    // The specular colour makes this light one that the position search accepts.
    sl->specular = {1, 1, 1, 1};
    ASSERT_NE(GetSpecularMappingLightPos(), nullptr);
    EXPECT_EQ(GetSpecularMappingLightPos()->z, 7.0f);
    SceneLightsFree(sl);
    // The light has been freed by now, so the answer must not depend on its still being in the
    // list.
    EXPECT_EQ(GetSpecularMappingLightPos()->z, 7.0f);
}

TEST_F(InstanceSceneLightTest, APoolSizedByTheLevelsLightsRefusesOneMore) {
    s_INSTANCE_SCENE_LIGHT* first = Light(LIGHT_TYPE_POINT);
    CInstanceSceneLight::WarmReset();
    EXPECT_EQ(SceneLightRecords.Capacity(), 1u);
    // This instance comes after WarmReset has counted one light, so the pool has no record for it.
    // Its create event still returns 1; only the null record and the report show the refusal.
    s_INSTANCE_SCENE_LIGHT* second = Light(LIGHT_TYPE_POINT);
    Create(first);
    ReportCapture report;
    EXPECT_EQ(Create(second), 1);
    EXPECT_EQ(second->record, nullptr);
    EXPECT_EQ(report.Text(), "CInstanceSceneLight::Add - Unable to allocate SceneLight!\n");
}

TEST_F(InstanceSceneLightTest, RemovingTheInstanceFreesItsSceneLightAndShutdownTheRecord) {
    s_INSTANCE_SCENE_LIGHT* bar = Light(LIGHT_TYPE_BAR);
    s_INSTANCE_SCENE_LIGHT* model = Light(LIGHT_TYPE_POINT);
    model->dataType = DATA_TYPE_HMODEL;
    CInstanceSceneLight::WarmReset();
    const long before = SceneLightsCount();
    Create(bar);
    ReportCapture report;
    Create(model);
    // Nothing in this system hands a light its public parameters, so a model light has no name.
    EXPECT_EQ(report.Text(), "ERROR: Failed to load SceneLight: 'GO_LAMP', no data name specified.\n");
    // The model light reports its missing name but still gets a scene light, so the count rises by
    // two.
    EXPECT_EQ(SceneLightsCount(), before + 2);
    // Removal frees the scene light alone. The record keeps its place with a null m_sceneLight, so
    // code that walks the records has to allow for that.
    EXPECT_EQ(InstanceSceneLightFunc(bar, INSTANCE_EVENT_REMOVE, nullptr), 1);
    EXPECT_EQ(SceneLightsCount(), before + 1);
    ASSERT_NE(Record(bar), nullptr);  // the record stays until shutdown
    EXPECT_EQ(Record(bar)->m_sceneLight, nullptr);
    CInstanceSceneLight::ShutDown();
    // The model was never removed, so it is ShutDown that frees its scene light and brings the
    // count back.
    EXPECT_EQ(SceneLightsCount(), before);
    EXPECT_EQ(bar->record, nullptr);
    EXPECT_EQ(model->record, nullptr);
    EXPECT_EQ(SceneLightList.m_LinkedList, nullptr);
}

}  // namespace
