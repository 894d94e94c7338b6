// The base object "Obstacle": the placed props of a level that stand where the level data puts them (the
// steel cage's walls among them). Each keeps its model's box in the world in a local record: the match
// frame tests the line from each wrestler to the camera against the cage walls' boxes.
#include <algorithm>
#include <cstring>

#include "engine/HModel.h"
#include "engine/InstanceList.h"
#include "engine/MathUtil.h"
#include "engine/Model.h"
#include "engine/QorMalloc.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/LevelMgr.h"
#include "game/Object.h"
#include "game/Physics.h"

namespace {

// The animated model of an object's data slot, or null.
s_hmodel* SlotModel(const s_object* object, int32_t slot) {
    const s_object_data& d = object->data[slot];
    return d.type == DATA_TYPE_HMODEL ? static_cast<s_hmodel*>(d.ptr) : nullptr;
}

}  // namespace

void ObstacleUpdateBounds(s_object* object) {
    auto* Locals = static_cast<s_obstacle_locals*>(object->localVars);
    const s_hmodel* Model = SlotModel(object, 0);
    if (Locals == nullptr || Model == nullptr || Model->model == nullptr) return;
    const s_Vector4& Lo = Model->model->minBounds;
    const s_Vector4& Hi = Model->model->maxBounds;
    const s_Vector3 Corners[2] = {{Lo.x, Lo.y, Lo.z, 0.0f}, {Hi.x, Hi.y, Hi.z, 0.0f}};
    s_Vector3 World[2];
    Matrix4MultPoints(&object->matrix, World, Corners, 2);
    // A turned object's corners may come out the other way round on an axis: the box keeps its minimum
    // corner first, as the segment test reads it.
    Locals->bounds[0] = {std::min(World[0].x, World[1].x), std::min(World[0].y, World[1].y),
                         std::min(World[0].z, World[1].z), 0.0f};
    Locals->bounds[1] = {std::max(World[0].x, World[1].x), std::max(World[0].y, World[1].y),
                         std::max(World[0].z, World[1].z), 0.0f};
}

int32_t ObstacleEvent(s_object* object, s_INSTANCE*, int32_t event, int32_t, void* extra) {
    switch (event) {
        case OBJECT_EVENT_Created: {
            auto* Locals = static_cast<s_obstacle_locals*>(
                QorCalloc(1, uint32_t(sizeof(s_obstacle_locals)), "Calloc", "LevelMgr", __LINE__));
            QOR_ASSERT_MSG(Locals != nullptr, "(thisObj)->localVars", "LevelMgr", __LINE__,
                           "Unable to allocate local vars!\n");
            object->localVars = Locals;
            object->sysFlags &= ~(OSF_Auto_Remove | OSF_Remove_Off_Screen);
            object->eventMask |= ObjectEventBit(OBJECT_EVENT_User1);
            char DataName[sizeof(s_INSTANCE_OBJECT::dataName) + 1] = {};
            if (object->instance != nullptr && (object->instance->type == INSTANCE_TYPE_INSTANCE_OBJECT ||
                                                object->instance->type == INSTANCE_TYPE_INSTANCE_LUA_OBJECT))
                std::memcpy(DataName, static_cast<const s_INSTANCE_OBJECT*>(object->instance)->dataName,
                            sizeof(s_INSTANCE_OBJECT::dataName));
            ObjectDataLoad(object, DataName, 0, DATA_TYPE_HMODEL, 0);
            ObstacleUpdateBounds(object);
            if (s_physics* Physics = object->physics) {
                if (Physics->flags & PHYSICS_Lite) PhysicsLiteInit(Physics, &StdCharPhysicsLiteDef);
                if (Physics->cache != nullptr) {
                    const s_Vector3 Lo = {-2.2f, -2.2f, -2.2f, 0.0f}, Hi = {2.2f, 2.2f, 2.2f, 0.0f};
                    PhysicsCacheInit(Physics, &Lo, &Hi);
                }
                if (Physics->objectCache != nullptr) PhysicsObjectCacheInit(Physics);
                object->cacheRadius = object->radius + 0.5f;
            }
            object->sysFlags |= OSF_Always_Draw;
            return 1;
        }
        case OBJECT_EVENT_User1:
            if (extra != nullptr) {
                const bool Cast = (*static_cast<const uint32_t*>(extra) & 1u) != 0;
                object->flags = Cast ? object->flags | BOF_Cast_Shadow : object->flags & ~BOF_Cast_Shadow;
            }
            return 0;
        case OBJECT_EVENT_Removed:
            QorFree(object->localVars);
            object->localVars = nullptr;
            return 1;
        default: return 0;
    }
}

void ObstacleBehavior(s_thread*, void* record) {
    auto* object = static_cast<s_object*>(record);
    s_hmodel* Model = SlotModel(object, object->currentData);
    if (Model == nullptr) return;
    if (object->scale.x == 1.0f)
        HModelUpdateMatrix(Model, &object->matrix);
    else
        HModelUpdateMatrixAndScale(Model, &object->matrix, &object->scale);
}

void ObstacleObjectStartup() {
    BaseObjects[BASE_OBJECT_OBSTACLE].eventFunc = ObstacleEvent;
    BaseObjects[BASE_OBJECT_OBSTACLE].behaviorHandler = ObstacleBehavior;
}
