// Object physics pools: full and lite records from two fixed record pools made per level.
#include "game/Physics.h"

#include <cstring>

#include "engine/PolyCollide.h"
#include "engine/QorMalloc.h"
#include "engine/Record.h"

// Serves physics records from two pools that last from PhysicsWarmReset to PhysicsShutdown, and
// prepares their collision settings, caches and event callback. A lite record gets zeroed memory
// from PhysicsLiteAlloc and its settings from PhysicsLiteInit, and ends in PhysicsFree, which
// releases its caches before the record itself. PHYSICS_Lite in the flags is what tells
// PhysicsFree which pool to use.
const s_physics_lite_def PhysicsLiteDefaultDef = {0, 1.0f, -9.8f, 0xFFFFFFFFul, 1ul, 0.0001f};
const s_physics_lite_def StdCharPhysicsLiteDef = {PHYSICS_Lite | PHYSICS_SnapToGround, 0.4999f, -0.5f, 0x100ul, 1ul,
                                                  0.001f};
const s_Vector3 StdCharPhysicsMinBounds = {-2.2f, -2.2f, -2.2f, 0.0f};
const s_Vector3 StdCharPhysicsMaxBounds = {2.2f, 2.2f, 2.2f, 0.0f};

s_stdrec* PhysicsRecords = nullptr;
s_stdrec* PhysicsLiteRecords = nullptr;

void PhysicsWarmReset(uint32_t max, uint32_t maxLite) {
    PhysicsRecords = RecordCreate(max, uint32_t(sizeof(s_physics)));
    if (maxLite) PhysicsLiteRecords = RecordCreate(maxLite, uint32_t(sizeof(s_physics_lite)));
}

// Nulling the pointers makes later allocations return null instead of drawing on a released pool.
// Records have to go through PhysicsFree before this, since it hands them back to these pools.
void PhysicsShutdown() {
    if (PhysicsRecords) {
        QorMallocFree(PhysicsRecords);
        PhysicsRecords = nullptr;
    }
    if (PhysicsLiteRecords) {
        QorMallocFree(PhysicsLiteRecords);
        PhysicsLiteRecords = nullptr;
    }
}

s_physics* PhysicsAlloc(long allocCache) {
    if (!PhysicsRecords) return nullptr;
    auto* physics = static_cast<s_physics*>(RecordAlloc(PhysicsRecords));
    if (!physics) return nullptr;
    // PhysicsFree releases any cache whose pointer is not null, so a reused record must not keep
    // pointers from its last owner.
    std::memset(static_cast<void*>(physics), 0, sizeof(s_physics));
    if (allocCache) physics->cache = PolyCollideCacheAllocDebug("Physics.cpp", 196);
    return physics;
}

s_physics* PhysicsLiteAlloc(long allocCache) {
    // Without a lite pool there is nothing to take from: the caller goes on without physics.
    if (!PhysicsLiteRecords) return nullptr;
    void* record = RecordAlloc(PhysicsLiteRecords);
    if (!record) return nullptr;
    std::memset(record, 0, sizeof(s_physics_lite));
    // The cast goes through s_physics_shared because the full and lite types are siblings with
    // that one common base.
    auto* physics = static_cast<s_physics*>(static_cast<s_physics_shared*>(static_cast<s_physics_lite*>(record)));
    physics->flags = PHYSICS_Lite;
    if (allocCache) physics->cache = PolyCollideCacheAllocDebug("Physics.cpp", 217);
    return physics;
}

s_physics* PhysicsFree(s_physics* physics) {
    if (physics->cache) {
        PolyCollideCacheFree(physics->cache);
        physics->cache = nullptr;
    }
    if (physics->objectCache) {
        PolyCollideCacheFree(physics->objectCache);
        physics->objectCache = nullptr;
    }
    if (physics->flags & PHYSICS_Lite)
        RecordFree(PhysicsLiteRecords, PhysicsLite(physics));
    else
        RecordFree(PhysicsRecords, physics);
    return physics;
}

// Meant for lite records: it writes fluidResistance, which a full record lacks, and sets the flag
// that selects the lite pool on release. Caches, matrix and event function are left as they were.
void PhysicsLiteInit(s_physics* physics, const s_physics_lite_def* def) {
    if (!def) def = &PhysicsLiteDefaultDef;
    s_physics_lite* lite = PhysicsLite(physics);
    lite->flags = def->flags | PHYSICS_Lite;
    lite->states = 0;
    lite->radius = def->radius;
    lite->collisionOffset = def->radius;
    lite->gravity = def->gravity;
    lite->collidableMask = def->collidableMask;
    lite->collidableSurfaceTypeMask = def->collidableSurfaceTypeMask;
    lite->fluidResistance = def->fluidResistance;
    lite->numSpheres = 0;
    lite->sphereFunc = nullptr;
    lite->sphereFuncParm = nullptr;
    lite->maxVelocity = {20.0f, 20.0f, 20.0f, 0.0f};
    lite->acceleration = {};
    lite->velocity = {};
    lite->deltaTrans = {};
}

void PhysicsCacheInit(s_physics* physics, const s_Vector3* MinBounds, const s_Vector3* MaxBounds) {
    if (physics->cache) PolyCollideCacheSetup(physics->cache, MinBounds, MaxBounds);
}

// Empties the object cache but keeps its memory. The alloc functions here attach a polygon cache
// at most, so the owner has to supply this one.
void PhysicsObjectCacheInit(s_physics* physics) {
    if (!physics->objectCache) return;
    physics->objectCache->count = 0;
    physics->objectCache->flags = 0;
}

void PhysicsSetEventFunc(s_physics* physics, PhysicsEventFunc func, void* parm) {
    physics->func = func;
    physics->funcParm = parm;
}
