// Cloth: a grid of particles moved by Verlet integration under forces, gravity and constraints (distance
// constraints between neighbours, and fixed-position pins), drawn as textured triangle strips.
#pragma once

#include <cstdint>

#include "engine/Draw.h"
#include "engine/MathUtil.h"

struct s_texture;

// Per-particle simulation record, 32 bytes: the force applied at the next solve is at bytes 16..27.
struct s_cloth_vert {
    float invMass;
    float pad[3];
    float force[4];
};
static_assert(sizeof(s_cloth_vert) == 32);

enum e_cloth_constraint_kind { CLOTH_CONSTRAINT_DISTANCE = 0, CLOTH_CONSTRAINT_BEND = 1, CLOTH_CONSTRAINT_FIXED = 5 };

// A constraint, 48 bytes: kind at 0, particle at 4, target position at 32.
struct s_constraint {
    int32_t kind;
    int32_t particle;
    int32_t other;
    float restLength;
    float lengthsq;  // restLength squared, for the strips that compare squares
    float springK;   // a spring's pull towards its target, per solve
    float pad[2];
    float target[3];
    float pad2;
};
static_assert(sizeof(s_constraint) == 48);

struct s_cloth_collision {
    int32_t num_collision_objs;
    int32_t max_num_collision_objs;
    uint8_t* collision_objs;  // 128 bytes each
};

struct s_cloth {
    int32_t cstrip_height, cstrip_width;  // rows, columns
    int32_t num_particles;
    int32_t num_iterations, num_vertical_iterations;
    int32_t num_constraints;
    int32_t max_constraints;
    float bend;
    s_Vector3 damping;
    float mass;
    float uOffset, vOffset, uScale, vScale;
    float timeStep;
    s_Vector3 gravity;
    s_cloth_vert* cverts;
    s_constraint* constraints;
    s_draw_vertex* draw_vert;
    s_Vector3* draw_vert_old_pos;
    // What the ring ropes keep besides: the strip's collided bit (the top bit of flags), its solve
    // constants, its texture and colour, and one mass per particle.
    uint32_t flags;
    float time_step_sq;
    int32_t VertAttachedConstraints, VerticalConsIndexEnd;
    int32_t CellWidth, CellHeight;
    s_texture* texture;
    uint32_t rgb_color;
    float* masses;
};

int ClothCollisionAlloc(s_cloth_collision* collision, int32_t maxObjects);
void ClothCollisionFree(s_cloth_collision* collision);
int ClothAlloc(s_cloth* cloth, int32_t columns, int32_t rows, int32_t constraintsPerParticle);
void ClothFree(s_cloth* cloth);
int32_t ClothInit(s_cloth* cloth, int32_t mode, float spacingX, float spacingY, float timeStep);
void ClothDrawMultiTextureSetUV(s_cloth* cloth, const float (*rects)[4], const float (*uvs)[4], int32_t count);
void ClothSetGravity(s_cloth* cloth, const s_Vector3* gravity);
void ClothClearForce(s_cloth* cloth);
void ClothSolve(s_cloth* cloth, s_cloth_collision* collision, uint32_t flags);
void ClothDrawMultiTexture(s_cloth* cloth, s_texture* const* textures, const float (*rects)[4],
                           const float (*uvs)[4], int32_t count);
