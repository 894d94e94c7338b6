// Scene objects brought up as the level manager does for a level (physics pools, objects, projectors),
// with a written prop model and a handler that records every event an object receives.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Draw.h"
#include "engine/InstanceList.h"
#include "engine/NGC/NGC_Main.h"
#include "game/InstanceSceneLight.h"
#include "game/InstanceTextureProject.h"
#include "game/Object.h"
#include "game/Physics.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/engine/model/ModelFixture.h"

struct ObjectEvent {
    const s_object* object;
    int32_t type;
    s_INSTANCE* other;
    void* extra;
    float distSq;  // what extra points at for Near and Not_Near
};

// Every event reaching RecordEvent, in order; `s_KilledAnswer` is the answer to Killed.
inline std::vector<ObjectEvent> s_ObjectEvents;
inline int32_t s_KilledAnswer = 0;

inline int32_t RecordEvent(s_object* object, s_INSTANCE* other, int32_t type, int32_t, void* extra) {
    const bool near = type == OBJECT_EVENT_Near || type == OBJECT_EVENT_Not_Near;
    s_ObjectEvents.push_back({object, type, other, extra, near ? *static_cast<float*>(extra) : 0.0f});
    return type == OBJECT_EVENT_Killed ? s_KilledAnswer : 0;
}

inline int CountEvents(const s_object* object, int32_t type) {
    int n = 0;
    for (const ObjectEvent& e : s_ObjectEvents) n += e.object == object && e.type == type;
    return n;
}

inline s_Matrix4 PlaceAt(float x, float y, float z) {
    s_Matrix4 m = IDMatrix4;
    m.element[3] = x;
    m.element[7] = y;
    m.element[11] = z;
    return m;
}

class ObjectFixture : public DrawEngineTest {
protected:
    void SetUp() override {
        DrawEngineTest::SetUp();
        DeltaTime = RealDeltaTime = 1.0f / 60.0f;
        s_ObjectEvents.clear();
        s_KilledAnswer = 0;
        PhysicsWarmReset(16, 16);
        ObjectWarmReset(32);
        CInstanceTextureProject::WarmReset();
    }
    void TearDown() override {
        ObjectShutdown();
        CInstanceTextureProject::ShutDown();
        PhysicsShutdown();
        CInstanceList::ShutDown();
        for (s_INSTANCE* i : m_Dynamic) QorFree(i);
    }

    // A registered prop model: the two-unit bar, two units wide, standing on its origin.
    static void RegisterProp(const char* name) { ASSERT_NE(LoadPhm(name, SkinnedBar(1.0f)), nullptr) << name; }

    // An object of `base` at (x, y, z) whose events go to RecordEvent (every type let through).
    static s_object* Add(float x, float y, float z, uint32_t base = BASE_OBJECT_OBSTACLE, s_INSTANCE* instance = nullptr) {
        const s_Matrix4 m = PlaceAt(x, y, z);
        s_object* o = ObjectAdd(&m, base, instance, nullptr, nullptr);
        if (o) {
            o->eventHandler = RecordEvent;
            o->eventMask = 0xFFFFFFFFu;
            // Without an instance ObjectAdd leaves the object at the origin; the test places it.
            o->position = {x, y, z, 0.0f};
            ObjectUpdateMatrix(o, &o->position, &o->coordSys, &o->scale);
            ObjectUpdateCenter(o, &o->data[o->currentData]);
        }
        return o;
    }

    // A zero-filled placed-object instance kept by the test (not dynamic: the test frees it).
    s_INSTANCE_OBJECT* PlacedInstance(const char* name, const char* dataName, int32_t dataCount) {
        auto* i = static_cast<s_INSTANCE_OBJECT*>(QorCalloc(1, uint32_t(sizeof(s_INSTANCE_OBJECT)), "Calloc", "Test", __LINE__));
        i->type = INSTANCE_TYPE_INSTANCE_OBJECT;
        i->name = name;
        i->scale = {1, 1, 1, 0};
        std::memcpy(i->dataName, dataName, std::min(sizeof i->dataName, std::strlen(dataName)));
        i->dataCount = dataCount;
        i->radius = 0.5f;
        m_Dynamic.push_back(i);
        return i;
    }

    static int ObjectCount() {
        int n = 0;
        for (s_object* o = ObjectFirst(); o; o = static_cast<s_object*>(o->next)) ++n;
        return n;
    }

    static void Frame() { EventWait(1); }

    std::vector<s_INSTANCE*> m_Dynamic;
};
