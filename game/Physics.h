// Object physics records: the full record and the smaller lite record, each from a fixed pool created per
// level, with their polygon and object collision caches, and the lite definitions that initialise them.
// A lite record shares the full record's leading fields, so both travel as an s_physics pointer; the flag
// PHYSICS_Lite tells them apart.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"

struct s_collision_cache;
struct s_stdrec;
struct s_physics;

// u_PhysicsFlags, from the top bit down.
constexpr uint32_t PHYSICS_AttachToHorzSurface = 0x80000000u;
constexpr uint32_t PHYSICS_AttachToVertSurface = 0x40000000u;
constexpr uint32_t PHYSICS_AttachToFluid = 0x20000000u;
constexpr uint32_t PHYSICS_CancelVelocity = 0x10000000u;
constexpr uint32_t PHYSICS_CancelForce = 0x08000000u;
constexpr uint32_t PHYSICS_Lite = 0x04000000u;
constexpr uint32_t PHYSICS_MatrixValid = 0x02000000u;
constexpr uint32_t PHYSICS_IgnoreAllCollisions = 0x01000000u;
constexpr uint32_t PHYSICS_IgnoreForce = 0x00800000u;
constexpr uint32_t PHYSICS_ApplyFluidResistance = 0x00400000u;
constexpr uint32_t PHYSICS_SnapToGround = 0x00200000u;
constexpr uint32_t PHYSICS_AutoAccel = 0x00100000u;
constexpr uint32_t PHYSICS_AutoDecel = 0x00080000u;
constexpr uint32_t PHYSICS_AutoMaxSpeed = 0x00040000u;
constexpr uint32_t PHYSICS_AutoTryMove = 0x00020000u;
constexpr uint32_t PHYSICS_AutoObjectRelativeSpeed = 0x00010000u;
constexpr uint32_t PHYSICS_AutoGroundRelativeSpeed = 0x00008000u;
constexpr uint32_t PHYSICS_UseAccurateLineIntersection = 0x00004000u;

// u_PhysicsStates: what the last move met. Nothing in the engine moves physics records yet; the states
// and the event type are here for the event functions objects register.
constexpr uint32_t PHYSICS_STATE_CollidedGround = 0x80000000u;
constexpr uint32_t PHYSICS_STATE_CollidedMovingPlatform = 0x40000000u;

// Event types passed to a record's event function.
constexpr long PHYSICS_EVENT_COLLIDE_SURFACE = 0;

typedef void (*PhysicsEventFunc)(s_physics* physics, long type, void* parm, void* userParm, uint32_t flags);
typedef void (*PhysicsSphereFunc)(s_physics* physics, long sphere, s_Vector3* pos, float* radius, void* parm);

// The fields the full and the lite record share, in this order at the start of both.
struct s_physics_shared {
    s_Matrix4* matrix;
    s_CoordSys3* coord;
    s_Vector3 deltaTrans;
    s_Vector3 velocity;
    s_Vector3 acceleration;
    s_Vector3 deceleration;
    s_Vector3 maxVelocity;
    s_Vector3 groundNormal;
    s_Vector3 platformDir;
    s_Vector3 platformPos;
    void* platformObject;
    s_collision_cache* cache;        // polygon cache
    s_collision_cache* objectCache;  // object cache
    unsigned long collidableMask;
    unsigned long collidableSurfaceTypeMask;
    long collisionFlags;
    long collisionNum;
    uint32_t flags;   // u_PhysicsFlags
    uint32_t states;  // u_PhysicsStates
    float radius;
    float collisionOffset;
    float gravity;
    s_Vector3 fixedDirVector;
    PhysicsEventFunc func;
    void* funcParm;
    long numSpheres;
    PhysicsSphereFunc sphereFunc;
    void* sphereFuncParm;
};

struct s_physics : s_physics_shared {
    s_Vector3 force;
    s_Vector3 momentum;
    s_Vector3 moment;
    s_Vector3 momentInverse;
    s_Vector3 angularVelocity;
    s_Vector3 angularMomentum;
    s_Vector3 torque;
    float mass;
    float massInverse;
    float linearDamping;
    float bounceDamping;
    float angularDamping;
};

struct s_physics_lite : s_physics_shared {
    float fluidResistance;
};

struct s_physics_lite_def {
    uint32_t flags;  // u_PhysicsFlags
    float radius;
    float gravity;
    unsigned long collidableMask;
    unsigned long collidableSurfaceTypeMask;
    float fluidResistance;
};

extern const s_physics_lite_def PhysicsLiteDefaultDef;
extern const s_physics_lite_def StdCharPhysicsLiteDef;
extern const s_Vector3 StdCharPhysicsMinBounds;
extern const s_Vector3 StdCharPhysicsMaxBounds;

extern s_stdrec* PhysicsRecords;
extern s_stdrec* PhysicsLiteRecords;

// Creates the pools: max full records and, when maxLite is non-zero, maxLite lite records.
void PhysicsWarmReset(uint32_t max, uint32_t maxLite);
void PhysicsShutdown();
// A zero-filled record (with a polygon cache when allocCache is non-zero), or null when the pool is empty.
s_physics* PhysicsAlloc(long allocCache);
// The same from the lite pool, with PHYSICS_Lite set; a lite record is reached through its shared fields
// only (and fluidResistance through PhysicsLite).
s_physics* PhysicsLiteAlloc(long allocCache);
// Frees the record's caches and returns it to the pool its PHYSICS_Lite flag names.
s_physics* PhysicsFree(s_physics* physics);
void PhysicsLiteInit(s_physics* physics, const s_physics_lite_def* def);
void PhysicsCacheInit(s_physics* physics, const s_Vector3* MinBounds, const s_Vector3* MaxBounds);
void PhysicsObjectCacheInit(s_physics* physics);
void PhysicsSetEventFunc(s_physics* physics, PhysicsEventFunc func, void* parm);

// The lite view of a record that carries PHYSICS_Lite.
inline s_physics_lite* PhysicsLite(s_physics* physics) {
    return reinterpret_cast<s_physics_lite*>(static_cast<s_physics_shared*>(physics));
}
