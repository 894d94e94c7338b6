// Physics particles: groups of sprite particles that fly ballistically, bounce off the polygons of a
// collision cache at a predicted time of impact, fade out over their life and play a positional sound at
// each bounce. Two tasks update and draw every group.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "engine/Sprite.h"
#include "engine/TimeSlice.h"

struct s_collision_cache;
struct s_SOUND_TAG;
struct s_thread;

// u_physics_particles_flags.
constexpr uint32_t PHYSICS_PARTICLES_AlwaysOn = 0x80000000u;
constexpr uint32_t PHYSICS_PARTICLES_StopMe = 0x40000000u;  // free the group once no element is alive

// u_physics_particles_elem_flags.
constexpr uint32_t PHYSICS_PARTICLES_ELEM_CollisionValid = 0x80000000u;       // a predicted impact is pending
constexpr uint32_t PHYSICS_PARTICLES_ELEM_NotMoving = 0x40000000u;            // at rest
constexpr uint32_t PHYSICS_PARTICLES_ELEM_CollisionHorizontal = 0x20000000u;  // the impact is on a floor

// An upward speed after a floor bounce below this puts the element to rest.
constexpr float MIN_VELOCITY_Y = 1.0f;
// The polygons particles bounce on.
constexpr uint32_t PHYSICS_PARTICLES_COLLIDE_MASK = 0x0020;

struct s_physics_particles_elem {
    s_Vector3 position;
    s_Vector3 velocity;      // units per second
    s_Vector3 acceleration;  // units per second squared
    float radius;
    float alpha;  // start alpha
    float age;    // seconds
    float maxVol;
    uint32_t flags;  // PHYSICS_PARTICLES_ELEM_*
    s_Vector3 collisionPoint;
    s_Vector3 collisionNormal;
    float collisionTime;  // seconds until the predicted impact
    float animSpeed;      // sprite frames per second
    uint8_t updateGroup;  // 0 to 2: the third of frames that processes this element's impacts
};

struct s_physics_particles_group {
    s_physics_particles_group* next;
    s_physics_particles_group* prev;
    uint32_t flags;  // PHYSICS_PARTICLES_*
    int32_t numElement;
    s_Vector4 color;
    float elemMaxAge;  // seconds
    int32_t elemIndex;
    int32_t spriteGroupCounter;
    float animSpeed;
    float ground;
    s_collision_cache* cache;
    s_time_slice timeSlice;
    s_sprite* spriteElemPtr;
    s_sprite_group* spriteGroupPtr;
    s_sprite_group* spriteGroup;  // the first of the blocks of 16 sprite elements
    s_sprite_set* spriteSet;      // the animation frames
    s_SOUND_TAG* collideSoundTag;  // null: silent bounces
    s_physics_particles_elem* elements;  // numElement, in the group's own block
};

// The start state of one element.
struct s_physics_particles_elem_start {
    s_Vector3 position;
    s_Vector3 velocity;
    s_Vector3 acceleration;
    float radius;
    float alpha;
    float maxVol;
};

extern s_physics_particles_group* PhysicsParticlesGroups;
extern int32_t PhysicsParticlesFrameIndex;

// Empties the group list and creates the update and render tasks; 1.
long PhysicsParticlesWarmReset();
// A group of `numElement` elements (all expired until started) with its sprite blocks, appended to the
// list; null when there is no memory for it.
s_physics_particles_group* PhysicsParticlesGroupAlloc(int32_t numElement, s_sprite_set* spriteSet,
                                                      s_collision_cache* cache, float elemMaxAge,
                                                      s_SOUND_TAG* collideSoundTag);
// (Re)starts element `index`: its start state, age 0, its sprite placed, and its first impact predicted.
void PhysicsParticlesElemStart(s_physics_particles_group* group, int32_t index, const s_physics_particles_elem_start* start);
// NULL allowed: frees the group's sprite blocks, unlinks it and frees it.
void PhysicsParticlesGroupFree(s_physics_particles_group* group);
// The sprite slot of element `index`: slot index mod 16 of block index / 16.
s_sprite* PhysicsParticlesElemSprite(s_physics_particles_group* group, int32_t index);

void PhysicsParticlesUpdateThread(s_thread* thread, void* data);
void PhysicsParticlesRenderThread(s_thread* thread, void* data);
