// Stand-in for the object physics pools (removed when the real pools land).
#include "game/ObjectPhysicsShim.h"

#include <cstring>

#include "engine/PolyCollide.h"
#include "engine/QorMalloc.h"
#include "engine/Record.h"

// Keeps two record pools, one for full physics records and one for the shorter lite records, and
// hands out zeroed records from both as s_physics pointers. PhysicsWarmReset has to run before an
// allocation can succeed, because the alloc functions return null while their pool pointer is
// null. The lite flag set at allocation later steers PhysicsFree to the right pool, so code that
// rewrites a record's flags must keep that bit. The cache functions do nothing for a record that
// lacks the cache they work on.
s_stdrec* PhysicsRecords = nullptr;
s_stdrec* PhysicsLiteRecords = nullptr;

const s_physics_lite_def PhysicsLiteDefaultDef = {0, 1.0f, -9.8f, 0xFFFFFFFFu, 1, 0.0001f};
const s_physics_lite_def StdCharPhysicsLiteDef = {PHYSICS_Lite | PHYSICS_SnapToGround, 0.4999f, -0.5f, 0x100, 1, 0.001f};
const s_Vector3 StdCharPhysicsMinBounds = {-2.2f, -2.2f, -2.2f, 0.0f};
const s_Vector3 StdCharPhysicsMaxBounds = {2.2f, 2.2f, 2.2f, 0.0f};

void PhysicsWarmReset(uint32_t max, uint32_t maxLite) {
    PhysicsRecords = RecordCreate(max, uint32_t(sizeof(s_physics)));
    if (maxLite) PhysicsLiteRecords = RecordCreate(maxLite, uint32_t(sizeof(s_physics_lite)));
}

void PhysicsShutdown() {
    if (PhysicsRecords) QorMallocFree(PhysicsRecords);
    if (PhysicsLiteRecords) QorMallocFree(PhysicsLiteRecords);
    PhysicsRecords = PhysicsLiteRecords = nullptr;
}

namespace {
s_physics* Take(s_stdrec* pool, uint32_t size, long allocCache) {
    void* r = pool ? RecordAlloc(pool) : nullptr;
    if (!r) return nullptr;
    // The size passed in must match the pool's record size. A lite record is shorter than
    // s_physics, so clearing a full record's length would run past its end.
    std::memset(r, 0, size);
    s_physics* p = static_cast<s_physics*>(r);
    if (allocCache) p->cache = PolyCollideCacheAllocDebug("Physics.cpp", 196);
    return p;
}
}  // namespace

s_physics* PhysicsAlloc(long allocCache) { return Take(PhysicsRecords, sizeof(s_physics), allocCache); }

s_physics* PhysicsLiteAlloc(long allocCache) {
    s_physics* p = Take(PhysicsLiteRecords, sizeof(s_physics_lite), allocCache);
    if (p) p->flags |= PHYSICS_Lite;
    return p;
}

s_physics* PhysicsFree(s_physics* physics) {
    // Both caches go back first, while the record that holds their pointers still belongs to the
    // caller.
    if (physics->cache) PolyCollideCacheFree(physics->cache);
    if (physics->objectCache) PolyCollideCacheFree(physics->objectCache);
    physics->cache = physics->objectCache = nullptr;
    RecordFree((physics->flags & PHYSICS_Lite) ? PhysicsLiteRecords : PhysicsRecords, physics);
    return physics;
}

void PhysicsLiteInit(s_physics* physics, const s_physics_lite_def* def) {
    if (!def) def = &PhysicsLiteDefaultDef;
    // Adding PHYSICS_Lite keeps the pool choice right even for PhysicsLiteDefaultDef, whose own
    // flags are 0.
    physics->flags = def->flags | PHYSICS_Lite;
    physics->states = 0;
    physics->radius = physics->collisionOffset = def->radius;
    physics->gravity = def->gravity;
    physics->collidableMask = def->collidableMask;
    physics->collidableSurfaceTypeMask = def->collidableSurfaceTypeMask;
    PhysicsLite(physics)->fluidResistance = def->fluidResistance;
    physics->numSpheres = 0;
    physics->sphereFunc = nullptr;
    physics->sphereFuncParm = nullptr;
    physics->maxVelocity = {20.0f, 20.0f, 20.0f, 0.0f};
    physics->acceleration = physics->velocity = physics->deltaTrans = {};
}

void PhysicsCacheInit(s_physics* physics, const s_Vector3* MinBounds, const s_Vector3* MaxBounds) {
    if (physics->cache) PolyCollideCacheSetup(physics->cache, MinBounds, MaxBounds);
}

void PhysicsObjectCacheInit(s_physics* physics) {
    if (physics->objectCache) {
        physics->objectCache->count = 0;
        physics->objectCache->flags = 0;
    }
}

void PhysicsSetEventFunc(s_physics* physics, PhysicsEventFunc func, void* parm) {
    physics->func = func;
    physics->funcParm = parm;
}
