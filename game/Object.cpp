// Scene objects: the pool and list, base types, events, data slots and the per-frame update.
#include "game/Object.h"

#include <algorithm>
#include <iterator>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "engine/Collision.h"
#include "engine/Data.h"
#include "engine/Draw.h"
#include "engine/HModel.h"
#include "engine/InstanceList.h"
#include "engine/Model.h"
#include "engine/NGC/NGC_Clock.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/PolyCollide.h"
#include "engine/QorThread.h"
#include "engine/SoftAssert.h"
#include "engine/Sprite.h"
#include "game/CAP/CookedCapModels.h"
#include "game/InstanceTextureProject.h"
#include "game/Physics.h"

// Keeps scene objects in a fixed pool and runs them from creation to removal. ObjectWarmReset must
// come first: it makes the pool, the link records and the two threads. ObjectAdd then fills a
// record from a row of this table, puts it on the list and sends Created, on which the default
// handler loads the model. ObjectUpdateThread walks the list and passes the objects that are not
// held back to ObjectUpdate, which may swap the global DeltaTime while it works. Removal goes
// through ObjectRemove, which sends Removed before it releases what the object holds.
s_BASE_OBJECT BaseObjects[BaseObjectsCount] = {
    {"Obstacle", 6, 0.0f, 0.0f, DEF_Obstacle | DEF_Poly_Obs, 0, 0, 0, 0.0f, BOF_Cast_Shadow | BOF_Use_Physics_Lite, 0,
     0.0f, 0, 0, 0, 0.0f, nullptr, nullptr, 0},
    {"Player", 9, 100.0f, 0.0f, DEF_Player1 | DEF_Obstacle | DEF_Multi_Sphere_Obs | DEF_Ignore_Time_Scale, 0, 0, 0, 4.0f,
     BOF_Cast_Shadow | BOF_Use_Physics, OSF_Always_Draw | OSF_Public, 400.0f, 0, 0, 0, 0.0f, nullptr, nullptr, 8},
    {"AnimObject", 13, 0.0f, 0.0f, DEF_Obstacle | DEF_Poly_Obs, 0, 0, 0, 0.0f, BOF_Cast_Shadow | BOF_Use_Physics_Lite,
     OSF_Remove_Off_Screen | OSF_Update_Matrix | OSF_Public, 0.0f, 0, 0, 0, 0.0f, nullptr, nullptr, 0},
};
// Zero until ObjectWarmReset sets it, so before that ObjectAdd refuses any base number.
int32_t BaseObjectsNum = 0;

s_stdrec* ObjectRecords = nullptr;
CRecord<CObjectLink>* ObjectLinkRecords = nullptr;
CObjectLink* ObjectLinkTable[OBJECT_MAX_LINKS] = {};
int ObjectRender = 0;
uint32_t ObjectDebugFlags = 0;
s_thread* ObjectUpdateThreadPtr = nullptr;
s_thread* ObjectDrawThreadPtr = nullptr;
s_collision_list ObjectPolyCollideList = {};
s_collision_list ObjectLineOfSightCollideList = {};
int insertObjectGeom = 1;
s_object* ObjectDebugTimePtr = nullptr;
// Time measured for the object in ObjectDebugTimePtr; it stays 0 in a pass where that object is
// skipped or removed.
float ObjectTime = 0.0f;

namespace {

// ObjectLinkRecords points here only after the pool was created, so a null pointer there means
// there are no link records.
CRecord<CObjectLink> s_LinkPool;

// The placed-object fields of an object's instance (scale, data name and count), when it has them.
s_INSTANCE_OBJECT* ObjectInstance(s_INSTANCE* instance) {
    if (!instance) return nullptr;
    // The placed-object fields exist only in these two instance types, so the type must be checked
    // before the downcast.
    if (instance->type != INSTANCE_TYPE_INSTANCE_OBJECT && instance->type != INSTANCE_TYPE_INSTANCE_LUA_OBJECT)
        return nullptr;
    return static_cast<s_INSTANCE_OBJECT*>(instance);
}

float InstanceScale(s_INSTANCE* instance) {
    const s_INSTANCE_OBJECT* o = ObjectInstance(instance);
    if (!o) return 1.0f;
    // The largest axis is used so that the radius still covers an unevenly scaled model: a scale
    // of (1, 3, 2) gives 3.
    return std::max(o->scale.x, std::max(o->scale.y, o->scale.z));
}

s_hmodel* SlotHModel(const s_object_data* data) {
    // The slot's pointer is untyped and may hold a sprite set instead, so callers must be ready
    // for null.
    return data->type == DATA_TYPE_HMODEL ? static_cast<s_hmodel*>(data->ptr) : nullptr;
}

s_hmodel* CurrentHModel(const s_object* object) { return SlotHModel(&object->data[object->currentData]); }

// radius = the largest instance scale × the model's radius × 0.01, at least the instance's radius.
void RadiusFromModel(s_object* object, const s_hmodel* h) {
    const float modelRadius = h->model ? h->model->radius : 0.0f;
    object->radius = InstanceScale(object->instance) * modelRadius * 0.01f;
    // With scale 2 and a model radius of 150 the result is 3.0; an instance radius of 4 would
    // raise it to 4. Without a model the instance's radius alone decides.
    if (object->instance && object->instance->radius > object->radius) object->radius = object->instance->radius;
}

s_object* Next(const s_object* object) { return static_cast<s_object*>(object->next); }

float DistSq(const s_Vector3& a, const s_Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// A development break: stops here under a debugger, ends the program without one.
void DevelopmentBreak(const s_object* object, const char* what) {
    DEBUG_PRINT("%s: %s\n", what, object->name);
    std::raise(SIGTRAP);
}

// Kills an object whose Auto_Kill is set; true when it was removed.
bool KillObject(s_object* object) {
    object->sysFlags |= OSF_Auto_Kill;
    // A non-zero answer from the handler refuses the kill, and the flag is taken back so that it
    // is not tried again in the next pass. An object whose event mask lacks Killed gets 0 here and
    // is removed.
    if (ObjectSendEvent(object, nullptr, OBJECT_EVENT_Killed, 0, nullptr)) {
        object->sysFlags &= ~OSF_Auto_Kill;
        return false;
    }
    ObjectRemove(object);
    return true;
}

}  // namespace

// ---- Module ----

void ObjectWarmReset(uint32_t numObjects) {
    ObjectDebugFlags = 0;
    ObjectDebugTimePtr = nullptr;
    ObjectRender = 1;
    ObjectRecords = RecordCreate(numObjects, uint32_t(sizeof(s_object)));
    if (s_LinkPool.Create(OBJECT_MAX_LINKS)) {
        ObjectLinkRecords = &s_LinkPool;
        // Every record is taken once to note its address in the table and then given back, so a
        // table entry is the address of a pool record and not a sign that the link is in use.
        for (int32_t i = 0; i < OBJECT_MAX_LINKS; ++i) ObjectLinkTable[i] = static_cast<CObjectLink*>(s_LinkPool.Alloc());
        for (int32_t i = OBJECT_MAX_LINKS - 1; i >= 0; --i) s_LinkPool.Free(ObjectLinkTable[i]);
    }
    ObjectUpdateThreadPtr =
        ThreadInsertPriorityDebug("ObjectUpdateThread", nullptr, nullptr, ObjectUpdateThread, nullptr, 6400);
    ObjectDrawThreadPtr = ThreadInsertPriorityDebug("ObjectDrawThread", nullptr, nullptr, ObjectDrawThread, nullptr, 5200);
    BaseObjectsNum = BaseObjectsCount;
}

void ObjectShutdown() {
    // ObjectRemove unlinks the head each time, which is what ends this loop. It has to run while
    // the pool still exists, since it returns each record there.
    while (s_object* object = ObjectFirst()) {
        // Without this mark ObjectRemove would keep the dynamic instance of a Lua object instead
        // of freeing it.
        if (object->instance) object->instance->sysFlags |= INSTANCE_DISABLED;
        ObjectRemove(object);
    }
    if (ObjectUpdateThreadPtr) ThreadKill(ObjectUpdateThreadPtr);
    if (ObjectDrawThreadPtr) ThreadKill(ObjectDrawThreadPtr);
    ObjectUpdateThreadPtr = ObjectDrawThreadPtr = nullptr;
    if (ObjectRecords) QorMallocFree(ObjectRecords);
    ObjectRecords = nullptr;
    s_LinkPool.Destroy();
    ObjectLinkRecords = nullptr;
    std::fill(std::begin(ObjectLinkTable), std::end(ObjectLinkTable), nullptr);
}

// Null before ObjectWarmReset and after ObjectShutdown, so list walks then simply find nothing.
s_object* ObjectFirst() { return ObjectRecords ? static_cast<s_object*>(ObjectRecords->head.next) : nullptr; }

// ---- Objects ----

s_object* ObjectAdd(const s_Matrix4* matrix, uint32_t baseNum, s_INSTANCE* instance, CGameData* gameData, void* extra) {
    // The unsigned comparison also turns away a negative number passed by mistake, which becomes
    // very large.
    if (baseNum >= uint32_t(BaseObjectsNum)) {
        DEBUG_PRINT("ObjectAdd: baseNum out of range!\n");
        return nullptr;
    }
    s_object* object = ObjectRecords ? static_cast<s_object*>(RecordAlloc(ObjectRecords)) : nullptr;
    if (!object) {
        DEBUG_PRINT("OBJECT: Unable to allocate object record.\n");
        return nullptr;
    }
    // A record may be a used one given back earlier. Later code relies on the zeros: physics,
    // projParms, behavior and the data pointers are tested for null before they are used or freed.
    std::memset(static_cast<void*>(object), 0, sizeof *object);
    object->baseId = baseNum;
    object->instance = instance;
    object->gameData = gameData;
    if (instance && instance->name) std::strncpy(object->name, instance->name, 16);
    else if (!instance) std::strcpy(object->name, "Dynamic");
    // Must come before the insertion below, because it sets the priority that decides the place in
    // the list.
    ObjectInit(object, &BaseObjects[baseNum]);
    RecordInsertPriorityList(&ObjectRecords->head, object);
    // Other events are dropped by ObjectSendEvent until something widens this mask.
    object->eventMask = ObjectEventBit(OBJECT_EVENT_Created) | ObjectEventBit(OBJECT_EVENT_Removed);
    object->alternateMaterial = -1;
    object->matrix = *matrix;
    Matrix4ToCoordSys3(&object->coordSys, matrix);
    if (instance) {
        object->position = {matrix->element[3], matrix->element[7], matrix->element[11], 0.0f};
        // An instance of another type has no scale of its own and keeps the 1, 1, 1 from
        // ObjectInit.
        if (const s_INSTANCE_OBJECT* o = ObjectInstance(instance))
            object->scale = {o->scale.x, o->scale.y, o->scale.z, 0.0f};
    } else {
        object->scale = {1.0f, 1.0f, 1.0f, 0.0f};
    }
    ObjectUpdateMatrix(object, &object->position, &object->coordSys, &object->scale);
    // Has to run before Created: once the handler has loaded a model, ObjectUpdateCenter returns
    // early and the centre would never be set.
    ObjectUpdateCenter(object, &object->data[object->currentData]);
    // The link back from instance to object; ObjectPhysicsEventFunc follows it to find a platform,
    // and ObjectRemove clears it.
    if (instance && (instance->sysFlags & INSTANCE_DYNAMIC)) instance->record = object;
    // Sent last, so the handler sees an object that is on the list and has its matrix, scale and
    // centre.
    ObjectSendEvent(object, nullptr, OBJECT_EVENT_Created, 0, extra);
    return object;
}

void ObjectInit(s_object* object, const s_BASE_OBJECT* base) {
    object->priority = uint32_t(base->executePriority);
    object->sysFlags = base->sysFlags;
    object->offScreenCameraDistSq = base->offScreenCameraDistSq;
    // A base type without its own handler gets GenericEvent, which loads the model on Created.
    object->eventHandler = base->eventFunc ? base->eventFunc : GenericEvent;
    object->matrix = IDMatrix4;
    object->color = {1.0f, 1.0f, 1.0f, (object->sysFlags & OSF_Back_Face_Culling) ? 0.99f : 1.0f};
    object->scale = {1.0f, 1.0f, 1.0f, 0.0f};
    object->def = base->def;
    object->collide = base->collide;
    object->hurtBy = base->hurtBy;
    object->nearBits = base->nearBits;
    object->nearDistance = base->nearDistance;
    object->flags = base->flags;
    object->mass = base->mass;
    object->cacheRadius = 1.0f;
    object->fadeParms.alpha = 1.0f;
    object->fadeParms.time = 0.375f;
    // Fading starts 20 units before the far plane, so a far plane at 400 gives 380.
    object->fadeParms.distance = (DrawContext.viewport ? DrawContext.viewport->farZ : 0.0f) - 20.0f;
    object->fadeParms.mode = FADE_FADED_IN;
    object->localVars = nullptr;
    if (base->behaviorHandler) ObjectAppendThread(object, base->behaviorHandler);
    // A shadow caster needs one of the two physics kinds. Full physics wins when both flags are
    // set.
    if ((object->flags & BOF_Cast_Shadow) && !(object->flags & BOF_Use_Physics)) object->flags |= BOF_Use_Physics_Lite;
    // Both kinds come with a polygon cache: it is what the object's shadow falls on.
    if (object->flags & BOF_Use_Physics) object->physics = PhysicsAlloc(1);
    else if (object->flags & BOF_Use_Physics_Lite) object->physics = PhysicsLiteAlloc(1);
    if (object->physics) {
        // Physics works on the object's own matrix and axes, not on copies, so the record must
        // outlive it; ObjectRemove frees the physics before the record.
        object->physics->matrix = &object->matrix;
        object->physics->coord = &object->coordSys;
    }
    object->cGridObjPtr = nullptr;
}

const char* ObjectGetName(const s_object* object) { return object->name; }

s_thread* ObjectAppendThread(s_object* object, ObjectBehaviorFunc func) {
    if (!func) return nullptr;
    const char* name = object->id == -1 ? "Dynamic Object" : ObjectGetName(object);
    // The thread goes on the object's own list, which ObjectUpdate runs, so it stands still
    // whenever the object is not updated.
    return ThreadAppendDebug(name, &object->behavior, object, func, nullptr);
}

void ObjectKillThread(s_object* object) {
    ThreadKillList(static_cast<s_thread*>(object->behavior.next));
    // The killed threads must not stay reachable, as ObjectUpdate runs whatever this points to.
    object->behavior.next = nullptr;
}

void ObjectRemove(s_object* object) {
    // Sent while data, physics and instance are still there. The handler has to free localVars
    // now, since the check below expects null.
    ObjectSendEvent(object, nullptr, OBJECT_EVENT_Removed, 0, nullptr);
    ObjectKillThread(object);
    // Goes through every slot and not just numData of them, so a slot filled outside that count is
    // released too.
    for (s_object_data& d : object->data)
        if (d.type != DATA_TYPE_NONE || d.ptr) ObjectDataFree(&d);
    if (object->physics) PhysicsFree(object->physics);
    object->physics = nullptr;
    if (object->projParms) ObjectFreeShadowParms(object);
    QOR_ASSERT_MSG(object->localVars == nullptr, "(object->localVars == 0)", "Object", __LINE__,
                   "object localVars not FREED!\n");
    object->particleList = nullptr;
    if (s_INSTANCE* instance = object->instance) {
        // Cleared first, so that nobody reaches the dying object through its instance.
        instance->record = nullptr;
        if (instance->sysFlags & INSTANCE_DYNAMIC) {
            // A Lua object's dynamic instance outlives the object unless it was disabled, as
            // ObjectShutdown does.
            if (instance->type != INSTANCE_TYPE_INSTANCE_LUA_OBJECT || (instance->sysFlags & INSTANCE_DISABLED))
                CInstanceList::FreeDynamic(instance);
        } else {
            CInstanceList::RemoveInstance(instance);
        }
        object->instance = nullptr;
    }
    // The record must be off the list before it goes back to the pool. The links are then nulled,
    // so a walk has to fetch its next object before calling ObjectRemove.
    RecordRemoveList(object);
    object->next = object->prev = nullptr;
    object->sysFlags &= ~OSF_Auto_Remove;
    RecordFree(ObjectRecords, object);
}

void ObjectKill(s_object* object) { KillObject(object); }

int32_t ObjectSendEvent(s_object* object, s_INSTANCE* otherInst, int32_t type, int32_t subtype, void* extra) {
    // The range check comes before the mask test, which has one bit for each type from 0 to 31. An
    // event that is not delivered answers 0, the same as a handler that returned 0.
    if (!object || !object->eventHandler || type < 0 || type > 31) return 0;
    // Animate is also let through when any bit of OBJECT_MASK_Animate is set, not only its own.
    const bool wanted = (object->eventMask & ObjectEventBit(type)) ||
                        (type == OBJECT_EVENT_Animate && (object->eventMask & OBJECT_MASK_Animate));
    if (!wanted) return 0;
    return object->eventHandler(object, otherInst, type, subtype, extra);
}

int32_t GenericEvent(s_object* object, s_INSTANCE*, int32_t type, int32_t, void*) {
    if (type == OBJECT_EVENT_Created) ObjectAutoDataLoad(object, DATA_TYPE_HMODEL);
    return 0;
}

// ---- Data ----

int32_t ObjectAutoDataLoad(s_object* object, uint32_t type) {
    s_INSTANCE_OBJECT* o = ObjectInstance(object->instance);
    if (!o) return 0;
    // The stored name may fill its whole field with no terminator; the extra zeroed byte supplies
    // one.
    char name[sizeof o->dataName + 1] = {};
    for (size_t i = 0; i < sizeof o->dataName && o->dataName[i]; ++i)
        name[i] = char(std::toupper(static_cast<unsigned char>(o->dataName[i])));
    return ObjectLoadDataArray(object, name, type, o->dataCount, o->dataFlags);
}

int32_t ObjectLoadDataArray(s_object* object, const char* dataName, uint32_t type, int32_t dataCount,
                            uint32_t dataFlags) {
    if (dataCount < 0 || dataCount > MAX_DATA) {
        // Only four slots exist; a larger count from the level data would run past them.
        DEBUG_PRINT("ObjectLoadDataArray: Object '%s' asks for %d data slots, using %d\n", object->name, dataCount,
                    dataCount < 0 ? 0 : MAX_DATA);
        // A negative count becomes 0 and one that is too large becomes MAX_DATA, before it is used
        // as a slot index below.
        dataCount = dataCount < 0 ? 0 : MAX_DATA;
    }
    if (!dataName || !dataName[0]) {
        if (dataCount == 0) return 0;
        DEBUG_PRINT("ObjectLoadDataArray: InstanceObject #%d failed to load model: \"%s\". Substituting with \"NOOBJECT.PHM\"",
                    int32_t(object->id), dataName ? dataName : "");
        object->numData = 1;
        object->currentData = 0;
        ObjectDataLoad(object, "NOOBJECT", 0, DATA_TYPE_HMODEL, dataFlags);
        return 0;
    }
    object->numData = uint16_t(dataCount ? dataCount : 1);
    object->currentData = 0;
    if (dataCount) {
        if (!ObjectDataLoad(object, dataName, 0, type, dataFlags) && object->data[0].type == DATA_TYPE_NONE) {
            char message[96];
            std::snprintf(message, sizeof message, "Unable to load model %s for Object 'GO_%s'\n", dataName,
                          object->instance && object->instance->name ? object->instance->name : "");
            SoftAssert(message, "Object", __LINE__);
            ObjectDataLoad(object, "NOOBJECT", 0, DATA_TYPE_HMODEL, dataFlags);
            return 0;
        }
    }
    if (dataCount > 1) {
        s_INSTANCE_OBJECT* o = ObjectInstance(object->instance);
        // Counted up again as the further slots load, so the instance ends with the number that
        // succeeded: if slot 2 of 3 fails, it holds 2.
        if (o) o->dataCount = 1;
        const size_t len = std::strlen(dataName);
        // Further names come from changing the last digit but one: TREE00 gives TREE10 for slot 1
        // and TREE20 for slot 2. A name without a 0 in that place loads slot 0 only.
        if (len >= 3 && dataName[len - 2] == '0') {
            char name[64] = {};
            std::strncpy(name, dataName, sizeof name - 1);
            for (int32_t slot = 1; slot < dataCount; ++slot) {
                if (len - 2 < sizeof name) name[len - 2] = char('0' + slot);
                // ObjectDataLoad writes to the current slot, so this picks the target. It must be
                // back at 0 on every way out, because the update works on the current slot.
                object->currentData = uint16_t(slot);
                if (!ObjectDataLoad(object, name, 0, type, dataFlags)) {
                    object->currentData = 0;
                    return 0;
                }
                if (o) ++o->dataCount;
            }
        }
    }
    object->currentData = 0;
    return 1;
}

int32_t ObjectDataLoad(s_object* object, const char* dataName, int32_t dataId, uint32_t type, uint32_t flags) {
    s_object_data* slot = &object->data[object->currentData];
    int32_t capSlot = -1;
    if (type == DATA_TYPE_HMODEL) {
        // CAPModel3, for example, is built by CreateCapHModel for slot 3 and needs no file. Any
        // other model must exist as PHM or GRP, and this is checked before the old data is freed.
        if (std::strncmp(dataName, "CAPModel", 8) == 0 && dataName[8] >= '0' && dataName[8] <= '4')
            capSlot = dataName[8] - '0';
        else if (!DataFindEntry(dataName, "PHM") && !DataFindEntry(dataName, "GRP"))
            return 0;
    }
    // From here on the old data is gone; if the load below fails, the slot stays empty.
    ObjectDataFree(slot);
    void* ptr = nullptr;
    switch (type) {
    case DATA_TYPE_SPRITE:
        ptr = SpriteLoad(dataName, nullptr);  // a registered set, shared
        if (!ptr) return 0;
        break;
    case DATA_TYPE_HMODEL:
        ptr = capSlot >= 0 ? CreateCapHModel(capSlot) : HModelLoad(dataName, flags);
        if (!ptr) return 0;
        break;
    default:
        break;  // particle types load nothing here
    }
    slot->type = type;
    slot->id = uint16_t(dataId);
    slot->ptr = ptr;
    if (type == DATA_TYPE_HMODEL) {
        s_hmodel* h = static_cast<s_hmodel*>(ptr);
        // The model is tied to the object's matrix before its radius and root bone are taken over.
        HModelInitMatrix(h, &object->matrix);
        RadiusFromModel(object, h);
        object->centerBone = h->rootBone;
    } else {
        object->radius = 0.5f;
    }
    // The near distance is only ever raised, so an object never has a near range smaller than
    // itself.
    if (object->nearDistance < object->radius) object->nearDistance = object->radius;
    object->cacheRadius = object->shadowRadius = object->radius;
    object->shadowIntensity = 0.33f;
    return 1;
}

void ObjectDataPtrFree(uint32_t type, void* ptr) {
    if (!ptr) return;
    // Each type goes back to its own module; a pointer of any other type is not freed here.
    if (type == DATA_TYPE_HMODEL) HModelFree(static_cast<s_hmodel*>(ptr));
    else if (type == DATA_TYPE_SPRITE) SpriteFree(static_cast<s_sprite_set*>(ptr));
}

void ObjectDataFree(s_object_data* data) {
    ObjectDataPtrFree(data->type, data->ptr);
    // Clearing both fields makes a second call on the same slot do nothing.
    data->type = DATA_TYPE_NONE;
    data->ptr = nullptr;
}

// ---- Frame ----

void ObjectUpdateThread(s_thread*, void*) {
    ObjectTime = 0.0f;
    const bool paused = GamePaused() != 0, cutscene = GameInCutscene() != 0;
    // All objects are marked before the first is updated. ObjectCheckCollision clears an object's
    // mark after its turn, so two colliding objects are handled once, by the one that comes first
    // in the list.
    for (s_object* o = ObjectFirst(); o; o = Next(o)) o->sysFlags |= OSF_Object_Update;
    s_object* next = nullptr;
    for (s_object* o = ObjectFirst(); o; o = next) {
        // Taken now because ObjectRemove nulls the object's links.
        next = Next(o);
        if (o->sysFlags & OSF_Auto_Remove) {
            // While something is still linked to the object it waits on the list without updates,
            // and each pass tries again.
            if (!o->linkList.m_LinkedList) ObjectRemove(o);
            continue;
        }
        if (o->debugFlags & ODF_Break_On_Update) {
            o->debugFlags &= ~ODF_Break_On_Update;
            DevelopmentBreak(o, "Break on update");
        }
        if (o == ObjectDebugTimePtr) ClockResetTimer(2);
        // Dont_Pause exempts an object from the game's pause only; the Cutscene_Suspend, Paused
        // and Idle flags hold it back all the same.
        if ((paused && !(o->sysFlags & OSF_Dont_Pause)) || (cutscene && (o->sysFlags & OSF_Cutscene_Suspend)) ||
            (o->sysFlags & (OSF_Paused | OSF_Idle)))
            continue;
        ObjectUpdate(o);
        // Read again because the update may have added or removed the neighbour fetched earlier.
        next = Next(o);
        if ((o->sysFlags & OSF_Auto_Kill) && KillObject(o)) continue;
        // Catches a removal asked for during this very update, such as the end of a fade-out.
        if ((o->sysFlags & OSF_Auto_Remove) && !o->linkList.m_LinkedList) {
            ObjectRemove(o);
            continue;
        }
        if (o == ObjectDebugTimePtr) ObjectTime = ClockGetHiresTimer(2);
    }
}

int32_t ObjectUpdate(s_object* object) {
    QOR_ASSERT_MSG(object->data[DATA_INDEX_NORMAL].type < DATA_TYPE_PARTICLE_SYS,
                   "(object->data[DATA_INDEX_NORMAL].type < DATA_TYPE_PARTICLE_SYS)", "Object", __LINE__, "Rogue object?\n");
    QOR_ASSERT(object->numData <= MAX_DATA, "(object->numData <= MAX_DATA)", "Object", __LINE__);
    QOR_ASSERT(object->currentData <= MAX_DATA - 1, "(object->currentData <= (MAX_DATA-1))", "Object", __LINE__);
    // DeltaTime is global, so it has to be put back on both ways out, or the objects after this
    // one would run on unscaled time.
    const float savedDelta = DeltaTime;
    if (object->def & DEF_Ignore_Time_Scale) DeltaTime = RealDeltaTime;
    object->timer += DeltaTime;
    // Zero means no countdown is running. At 0.04 with steps of 0.0167 the event comes in the
    // third update.
    if (object->countdownTimer != 0.0f) {
        object->countdownTimer -= DeltaTime;
        if (object->countdownTimer <= 0.0f) {
            // Set before the event is sent, so that a countdown started by the handler is kept.
            object->countdownTimer = 0.0f;
            ObjectSendEvent(object, nullptr, OBJECT_EVENT_Timer_Expired, 0, nullptr);
        }
    }
    if (object->switchMode) {
        if (object->modeExitFunc) object->modeExitFunc(&object->behavior, object);
        if (object->modeInitFunc) object->modeInitFunc(&object->behavior, object);
        // The new mode's exit function is stored only after the old one has run; it waits for the
        // next switch.
        object->modeExitFunc = object->modeNextExitFunc;
        object->switchMode = 0;
    }
    // The cache is emptied and refilled before the behaviour threads run, so they meet this
    // update's obstacles and not the last one's.
    if (object->physics && object->physics->objectCache) object->physics->objectCache->count = 0;
    if ((object->collide || object->nearBits) && (object->collide & DEF_Obstacle)) ObjectCacheObstacles(object);
    if (object->behavior.next) ThreadProcess(static_cast<s_thread*>(object->behavior.next));
    // Such an object has had its timers, mode switch and behaviour, but gets no collision test,
    // matrix, shadow or fade.
    if (object->sysFlags & OSF_Minimal_Process) {
        DeltaTime = savedDelta;
        return 1;
    }
    if (object->collide || object->nearBits) ObjectCheckCollision(object);
    if (object->sysFlags & OSF_Update_Matrix)
        ObjectUpdateMatrix(object, &object->position, &object->coordSys, &object->scale);
    if (!(object->sysFlags & OSF_Dont_Update_Center)) ObjectUpdateCenter(object, &object->data[object->currentData]);
    if (object->flags & BOF_Cast_Shadow) ProjectorsUpdate(object);
    ObjectUpdateFade(object);
    if (s_hmodel* h = CurrentHModel(object)) {
        // Repeated here so that a changed instance scale reaches the radius. Without an instance
        // the radius from loading stays.
        if (object->instance) RadiusFromModel(object, h);
        // Comes after the matrix update, so the model takes this update's position.
        HModelUpdateMatrixAndScale(h, &object->matrix, &object->scale);
    }
    if (object->debugFlags & (ODF_Show_Collision_Cache | ODF_Show_Collision_Cache_Touched))
        ObjectPolyCollideList = PolyCollideList;
    DeltaTime = savedDelta;
    return 1;
}

void ObjectUpdateMatrix(s_object* object, const s_Vector3* position, const s_CoordSys3* coordSys, const s_Vector3*) {
    // Without this flag the rotation already in the matrix stays and only the translation is
    // replaced. Scale is not applied here; it goes to the model separately.
    if (object->sysFlags & OSF_Use_Coord_Sys) CoordSys3ToRotMatrix4(&object->matrix, coordSys);
    object->matrix.element[3] = position->x;
    object->matrix.element[7] = position->y;
    object->matrix.element[11] = position->z;
}

void ObjectUpdateCenter(s_object* object, s_object_data* data) {
    // An animated model keeps the centre it had when the object was placed.
    if (data->type == DATA_TYPE_HMODEL) return;
    object->centerPos = {object->matrix.element[3], object->matrix.element[7], object->matrix.element[11], 0.0f};
}

void ObjectUpdateFade(s_object* object) {
    s_fade_parms& f = object->fadeParms;
    switch (f.mode) {
    case FADE_FADED_IN:
    case FADE_FADED_OUT:
        if (object->sysFlags & OSF_Distance_Fade) {
            // The gap of 2 units stops flicker at the border: with a distance of 380 an object
            // fades out beyond 382 and comes back at 380 or nearer. A fade under way is not turned
            // round, as only the settled modes look at the distance.
            if (f.mode == FADE_FADED_IN && object->screenPos.z > f.distance + 2.0f) {
                f.mode = FADE_FADING_OUT;
                f.timer = f.time;
            } else if (f.mode == FADE_FADED_OUT && object->screenPos.z <= f.distance) {
                f.mode = FADE_FADING_IN;
                f.timer = f.time;
            }
        }
        break;
    case FADE_FADING_IN: {
        f.timer -= DeltaTime;
        // The timer runs down from time to 0 and a sine smooths both ends: a full timer gives
        // alpha 0, half gives 0.5, and 0 gives 1.
        const float s = std::sin(-float(M_PI) / 2.0f + float(M_PI) * f.timer / f.time);
        f.alpha = 1.0f - (1.0f + s) / 2.0f;
        if (f.timer <= 0.0f || f.alpha >= 1.0f) {
            f.mode = FADE_FADED_IN;
            f.alpha = 1.0f;
            f.timer = 0.0f;
        }
        break;
    }
    case FADE_FADING_OUT: {
        f.timer -= DeltaTime;
        // The same curve the other way: alpha is 1 at a full timer, 0.5 at half and 0 at the end.
        const float s = std::sin(-float(M_PI) / 2.0f + float(M_PI) * f.timer / f.time);
        f.alpha = (1.0f + s) / 2.0f;
        if (f.timer <= 0.0f || f.alpha <= 0.0f) {
            f.mode = FADE_FADED_OUT;
            f.alpha = 0.0f;
            f.timer = 0.0f;
            if (object->sysFlags & OSF_Remove_Fade_Out) {
                object->sysFlags &= ~OSF_Remove_Fade_Out;
                // Only marked here, as ObjectUpdate still uses the object; ObjectUpdateThread
                // removes it afterwards.
                object->sysFlags |= OSF_Auto_Remove;
            }
        }
        break;
    }
    default:
        break;
    }
}

void ObjectCacheObstacles(s_object* object) {
    if (!object->physics || !object->physics->objectCache) return;
    for (s_object* b = ObjectFirst(); b; b = Next(b)) {
        if (b == object || !(b->def & DEF_Obstacle)) continue;
        s_hmodel* h = CurrentHModel(b);
        if (!h) continue;
        const float reach = object->radius + b->radius;
        // Squares are compared to save a square root: radii 2 and 3 reach 5, so a squared distance
        // of 25 or more is skipped.
        if (DistSq(object->centerPos, b->centerPos) >= reach * reach) continue;
        // A bounds obstacle is cached as its bounds, any other as its model.
        if (b->def & DEF_Bounds_Obs) PolyCollideCacheHModelBounds(object->physics->objectCache, h, b->instance);
        else PolyCollideCacheHModel(object->physics->objectCache, h, b->instance);
    }
}

namespace {
// The object's bone-attached sphere set, when it has one; an object marked as a multi-sphere obstacle
// without a set loses the mark.
s_collision_info* SphereSet(s_object* object) {
    if (!(object->def & DEF_Multi_Sphere_Obs)) return nullptr;
    s_hmodel* h = CurrentHModel(object);
    if (!h || !h->collisionInfo) {
        // Dropping the mark ends later searches early and makes the pair fall back to the plain
        // radius test.
        object->def &= ~DEF_Multi_Sphere_Obs;
        return nullptr;
    }
    return h->collisionInfo;
}
}  // namespace

void ObjectCheckCollision(s_object* object) {
    for (s_object* b = ObjectFirst(); b; b = Next(b)) {
        if (b == object || !(b->def & (object->nearBits | object->collide))) continue;
        float d2 = DistSq(object->position, b->position);
        if (b->def & object->nearBits) {
            if (d2 < object->nearDistance * object->nearDistance) {
                // The handler gets the squared distance, so 9 means 3 units. Near and Not_Near go
                // to this object only; the other sends its own on its turn.
                ObjectSendEvent(object, b->instance, OBJECT_EVENT_Near, 0, &d2);
            } else {
                ObjectSendEvent(object, b->instance, OBJECT_EVENT_Not_Near, 0, &d2);
                // Outside this object's near range the pair can still touch if it lies within the
                // other's: with ranges 2 and 10 and a distance of 5, 25 is not above 100 and the
                // test goes on.
                if (d2 > b->nearDistance * b->nearDistance) continue;
            }
        }
        // An object whose mark is gone has had its turn and already tested this pair.
        if (!(b->sysFlags & OSF_Object_Update)) continue;
        // One side's interest is enough, and then both are told of the touch.
        if (!((object->collide & b->def) || (object->def & b->collide))) continue;
        s_collision_info* mine = SphereSet(object);
        s_collision_info* theirs = SphereSet(b);
        if (mine && theirs) {
            // The set with more spheres is always passed first.
            const bool hit = mine->numSpheres >= theirs->numSpheres ? CollisionCheck(mine, theirs) != 0
                                                                    : CollisionCheck(theirs, mine) != 0;
            if (hit) {
                ObjectGotCollision(object, b->instance, mine);
                ObjectGotCollision(b, object->instance, theirs);
            }
        } else {
            // If either side has no sphere set, the two radii decide and the handlers get no
            // collision data.
            const float reach = object->radius + b->radius;
            if (d2 < reach * reach) {
                ObjectGotCollision(object, b->instance, nullptr);
                ObjectGotCollision(b, object->instance, nullptr);
            }
        }
    }
    // Cleared only after the whole walk, which leaves later pairs with this object to be skipped.
    object->sysFlags &= ~OSF_Object_Update;
}

void ObjectGotCollision(s_object* object, s_INSTANCE* otherInst, s_collision_info* collInfo) {
    ObjectSendEvent(object, otherInst, OBJECT_EVENT_Touched, 0, collInfo);
    ObjectDamage(object, otherInst);
}

// Scene objects take no damage from collisions.
void ObjectDamage(s_object*, s_INSTANCE*) {}

void ObjectPhysicsEventFunc(s_physics* physics, long type, void* parm, void*, uint32_t flags) {
    // Only a surface hit that counts as ground matters here, so touching a platform's side without
    // ground contact does not attach anything.
    if (type != PHYSICS_EVENT_COLLIDE_SURFACE || !(flags & PHYSICS_STATE_CollidedGround) || !parm) return;
    const s_collision_result* result = static_cast<const s_collision_result*>(parm);
    const s_INSTANCE* instance = result->cachePoly ? result->cachePoly->objectInstance : nullptr;
    // The way from the polygon to its object is the instance's record, which is null when no
    // object is tied to it.
    s_object* platform = instance ? static_cast<s_object*>(instance->record) : nullptr;
    if (platform && (platform->def & DEF_Moving_Platform)) {
        physics->states |= PHYSICS_STATE_CollidedMovingPlatform;
        physics->platformObject = platform;
    }
}
