// Cloth: a rectangular sheet of particles moved by Verlet steps, held by distance constraints of several
// kinds and by pins, pushed out of simple primitives (spheres, vertical capsules, a texture-displaced
// capsule, a floor), and drawn as textured triangle strips. The ring ropes keep their strands in the same
// record with a solver of their own.
#pragma once

#include <cstdint>

#include "engine/Draw.h"
#include "engine/MathUtil.h"

struct s_texture;

// The sheet's flags word.
union u_cloth_flags {
    uint32_t word;
};
constexpr uint32_t CLOTH_FLAG_COLLIDED = 0x80000000u;            // the last collision pass moved a particle
constexpr uint32_t CLOTH_FLAG_HANGING_FROM_CEILING = 0x40000000u;  // nothing ends a step above particle 0

// ClothInit flags.
constexpr uint32_t CLOTH_INIT_VERTICAL_RANGE = 0x01;  // vertical constraints of type 3, relaxed again apart
constexpr uint32_t CLOTH_INIT_NO_BEND = 0x02;
constexpr uint32_t CLOTH_INIT_NO_DIAGONALS = 0x04;
constexpr uint32_t CLOTH_INIT_NO_HORIZONTAL = 0x08;
constexpr uint32_t CLOTH_INIT_EXACT_VERTICAL = 0x10;  // vertical constraints of type 6

// Constraint types.
enum e_cloth_constraint_type {
    CLOTH_CONS_NONE = 0,
    CLOTH_CONS_PIN = 1,          // a = attached_point
    CLOTH_CONS_STRETCH = 2,      // pulls together when longer than its length
    CLOTH_CONS_VERTICAL = 3,     // as CLOTH_CONS_STRETCH, in the vertical range
    CLOTH_CONS_BEND = 4,         // pushes apart when shorter than its length
    CLOTH_CONS_PIN_XY = 5,       // a's x and y = attached_point's; z free
    CLOTH_CONS_EXACT = 6,        // exact length, moved 30/70
    CLOTH_CONS_SPRING = 7,       // springK times a's distance from attached_point
};

// Per particle: an age and the force added to the next step's displacement.
struct s_cvert {
    int32_t age;
    s_Vector3 force;
};

struct s_constraint {
    int32_t type;
    int32_t a;
    union {
        int32_t b;
        float springK;  // a spring (type 7) keeps its factor in place of b
    };
    float length;
    float lengthsq;
    s_Vector3 attached_point;
};

// The spring view of a constraint.
struct s_constraint_vert_point {
    int32_t type;
    int32_t a;
    float springK;
    float length;
    float lengthsq;
    s_Vector3 attached_point;
};
static_assert(sizeof(s_constraint) == sizeof(s_constraint_vert_point));

// A node of the sphere tree: a leaf's children are particle indices, a higher node's are node indices
// (a block at the grid's odd edge repeats its last row or column).
struct s_hier_cspheres {
    s_Vector3 center;
    float radius;
    float radius_sq;
    int32_t leaf;
    int32_t level;
    int32_t parent;
    int32_t children[4];
};

struct s_cloth {
    u_cloth_flags flags;
    int32_t cstrip_height, cstrip_width;  // rows, columns
    int32_t num_particles;
    int32_t num_default_collisions;
    int32_t num_iterations;
    int32_t num_vertical_iterations;
    int32_t num_constraints;
    int32_t VertAttachedConstraints;  // first owner constraint: the count ClothInit built
    int32_t max_hier_csphere;
    float time_step, time_step_sq;
    float last_solve_timer;
    float BEND_CONST_VALUE;
    float ParticleMass;
    int32_t HierSphereRootIndex;
    float CellWidth, CellHeight;
    int32_t VerticalConsIndexStart, VerticalConsIndexEnd;
    float uOffset, vOffset, uScale, vScale;
    s_Vector3 VelocityDampValue;
    s_Vector3 gravityDir;
    s_texture* texture;
    uint32_t rgb_color;
    s_cvert* cverts;
    float* mass;
    s_Vector3* draw_vert_old_pos;
    s_constraint* constraints;
    s_draw_vertex* draw_vert;
    s_hier_cspheres* HierCollisionSpheres;
    int32_t max_constraints;  // entries allocated in constraints
};

// Collision primitives.
enum e_cloth_prim_type {
    CLOTH_PRIM_SPHERE = 1,
    CLOTH_PRIM_CAPSULE = 2,          // vertical: bottom sphere at center, top sphere height above
    CLOTH_PRIM_TEXTURE_CAPSULE = 4,  // as the capsule, its body pushed out by a texture
    CLOTH_PRIM_FLOOR = 6,            // nothing below height
    CLOTH_PRIM_ROPE_CAPSULE = 7,     // the rope solver's capsule
};

struct s_clothcollisoncylinder {
    s_Vector3 points[2];
    s_Vector3 normal;
    float radius;
    float length;
};

struct s_clothcollisonsphere {
    s_Vector3 center;
    float radius;
    float radius_sq;
    float height;
    s_texture* texture;
    float tdepth;
};

struct s_collisonsprim {
    uint16_t type;
    uint8_t pram1;  // rope capsule: the rope id it may touch, read back as a signed byte; 128 none
    uint8_t pram2;  // rope capsule: 0 upper body, 1 whole body
    s_clothcollisonsphere s;
    s_clothcollisoncylinder c;
    uint8_t pad[16];
};
// The owners write primitives straight into the set's array, 128 bytes a record.
constexpr uint32_t CLOTH_PRIM_RECORD_SIZE = 128;
static_assert(sizeof(s_collisonsprim) == CLOTH_PRIM_RECORD_SIZE, "a collision primitive fills its record");

struct s_cloth_collision {
    int32_t num_collision_objs;
    int32_t max_num_collision_objs;
    s_collisonsprim* collision_objs;  // records of CLOTH_PRIM_RECORD_SIZE bytes
};

// A drawing region: first column and row of the grid, column and row counts.
struct s_Irect32 {
    int32_t x, y, w, h;
};
// Texture coordinates of a region: start u, start v, extent u, extent v.
struct s_Frect32 {
    float x, y, w, h;
};

int ClothCollisionAlloc(s_cloth_collision* col, int32_t max_collision);
void ClothCollisionFree(s_cloth_collision* col);
int ClothAlloc(s_cloth* cloth, int32_t cstrip_width, int32_t cstrip_height, int32_t allocNumConstraints);
void ClothFree(s_cloth* cloth);
int32_t ClothInit(s_cloth* cloth, float width, float height, float time_step, uint32_t flags);
void ClothSolve(s_cloth* cloth, s_cloth_collision* col, const s_Vector3* first_row_normals);
void ClothClearForce(s_cloth* cloth);
void ClothSetParticleMass(s_cloth* cloth, float fmass);
void ClothSetGravity(s_cloth* cloth, const s_Vector3* dir);
void ClothCalcNormals(s_cloth* cloth, const s_Vector3* first_row_normals);
float ClothGetTextureValue(float u, float v, const s_texture* t);
void ClothSolveCollisionPrimitives(s_cloth* cloth, s_cloth_collision* col);
int32_t ClothInitHierSpheres(s_cloth* cloth);
void ClothUpdateHierSpheres(s_cloth* cloth);
void ClothSolveCollisionPrimitivesRecursive(s_cloth* cloth, s_cloth_collision* col);
void CollidePrimitiveHier(s_cloth* cloth, s_collisonsprim* prim, int32_t node);
bool CollidePrimitiveSphere(const s_collisonsprim* prim, const s_hier_cspheres* node);
void CollidePrimitivePoint(s_cloth* cloth, s_collisonsprim* prim, int32_t particle);

void ClothDrawMultiTextureSetUV(s_cloth* cloth, const s_Irect32* vertCoord, const s_Frect32* uvCoord, int32_t texNum);
void ClothDrawMultiTexture(s_cloth* cloth, s_texture* const* textureTable, const s_Irect32* vertCoord,
                           const s_Frect32* uvCoord, int32_t texNum);
void ClothDrawPartial(s_cloth* cloth, const s_Irect32* vertCoord, const s_Frect32* uvCoord);
void ClothDrawPartialFixUV(s_cloth* cloth, const s_Irect32* vertCoord, const s_Frect32* uvCoord);

// The collision pass's mode: 0 tests every particle, non-zero descends the sphere tree.
extern int32_t solve_recusive;
// The most vertices one triangle strip holds.
constexpr int32_t CLOTH_STRIP_VERTICES_MAX = 94;
