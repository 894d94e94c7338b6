// Polygon collision: each user owns a cache of world-space collision polygons gathered near one position
// (from the collision world model through its octree, from animated models moved by their bones, or
// from the bounding boxes of animated models); line, trajectory and sphere queries run over one cache
// and write their contacts into the one shared collision list.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"

struct s_model;
struct s_model_mesh;
struct s_hmodel;
struct s_INSTANCE;

// u_COLLISION_FLAGS bits.
constexpr uint16_t COLLISION_Quad = 0x8000;
constexpr uint16_t COLLISION_Axis_X = 0x4000;
constexpr uint16_t COLLISION_Axis_X_Neg = 0x2000;
constexpr uint16_t COLLISION_Axis_Y = 0x1000;
constexpr uint16_t COLLISION_Axis_Y_Neg = 0x0800;
constexpr uint16_t COLLISION_Axis_Z = 0x0400;
constexpr uint16_t COLLISION_Axis_Z_Neg = 0x0200;
constexpr uint16_t COLLISION_Player_Obs = 0x0100;
constexpr uint16_t COLLISION_Camera_Obs = 0x0080;
constexpr uint16_t COLLISION_Trigger = 0x0040;
constexpr uint16_t COLLISION_Shadow_Obs = 0x0020;
constexpr uint16_t COLLISION_Pass_Thru = 0x0010;
constexpr uint16_t COLLISION_Ledge = 0x0008;
constexpr uint16_t COLLISION_Enemy_Obs = 0x0004;
constexpr uint16_t COLLISION_Physics_Obs = 0x0002;
constexpr uint16_t COLLISION_Player_Nophysics_Obs = 0x0001;
constexpr uint16_t COLLISION_AXIS_BITS = 0x7E00;

// Stored collision face (32 bytes) and vertex (16 bytes) of a model chunk.
namespace collface {
constexpr uint32_t F_FLAGS = 16;         // u16
constexpr uint32_t F_SURFACE = 18;       // s16
constexpr uint32_t F_NORMAL_INDEX = 20;  // u16
constexpr uint32_t F_BONE_ID = 22;       // u16
constexpr uint32_t F_VERT_INDEX = 24;    // four u16
}  // namespace collface

struct s_cache_poly {
    s_Vector3 coord[4];  // world space; triangles use three
    s_Vector3 normal;    // unit length
    uint16_t flags;
    uint16_t vertCount;  // 3 or 4
    int16_t surface;
    int16_t boneId;
    uint32_t pad1;
    s_model* model;
    s_model_mesh* mesh;
    s_INSTANCE* objectInstance;  // null for world polygons
};

struct s_collision_cache {
    s_Vector3 position;   // centre of the last fill
    s_Vector3 bounds[2];  // cached region, relative to position
    s_Vector3 center;
    float radius;
    int16_t flags;  // bit 0: holds a valid fill
    int16_t count, maxCount;
    int16_t pad;
    float updateTime;
    s_cache_poly* polygons;  // maxCount entries, in the same allocation
};

constexpr uint32_t COLLIDE_FACE = 2, COLLIDE_EDGE = 4, COLLIDE_VERTEX = 8;

struct s_collision_result {
    uint32_t flags;  // 2 face, 4 edge, 8 vertex (9: a vertex later met by an edge contact)
    uint32_t p0, p1;
    float distance;
    s_Vector3 movement;  // push-out for sphere contacts, contact point for line and trajectory hits
    s_cache_poly* cachePoly;
};

constexpr int32_t COLLISION_MAX_RESULTS = 64;
constexpr int32_t COLLIDE_MAX_PENDING = 128;
constexpr float COLLIDE_POLY_EPS = 1.25e-5f;
constexpr uint32_t COLLISION_POLY_DEBUG_DRAW_MASK = 0xFFFFFFFFu;

struct s_collision_list {
    s_Vector3 pos;
    int32_t count;
    s_collision_result result[COLLISION_MAX_RESULTS];
};

extern s_model* CollisionWorldModel;
extern int32_t CollideCacheSize;
extern s_collision_list PolyCollideList;
extern s_collision_list* PolyCollideListPtr;
extern s_collision_result CollidePending[COLLIDE_MAX_PENDING];
extern int32_t NumCollidePending;
extern const s_Vector3 CollideBoundsNormals[6];
extern const int32_t CollideBoundsPolys[6][4];

long PolyCollideWarmReset(uint32_t maxcollvert, uint32_t maxcollnorm, uint32_t maxcollcache, uint32_t maxcollpoly);
// The level's collision faces: the world fill searches this model (through its collision octree when it
// has one). Null: no world polygons.
void PolyCollideSetWorldModel(s_model* model);

#define PolyCollideCacheAlloc() PolyCollideCacheAllocDebug(__FILE__, __LINE__)
#define PolyCollideCacheAllocSize(count) PolyCollideCacheAllocSizeDebug((count), __FILE__, __LINE__)
s_collision_cache* PolyCollideCacheAllocDebug(const char* file, int line);
s_collision_cache* PolyCollideCacheAllocSizeDebug(int32_t count, const char* file, int line);
void PolyCollideCacheFree(s_collision_cache* cache);
void PolyCollideCacheSetup(s_collision_cache* cache, const s_Vector3* min, const s_Vector3* max);

s_collision_cache* PolyCollideCache(s_collision_cache* cache, const s_Vector3* pos, const s_Vector3* minmax);
s_collision_cache* PolyCollideCacheSphere(s_collision_cache* cache, const s_Vector3* pos, float radius);
s_collision_cache* PolyCollideCacheLine(s_collision_cache* cache, const s_Vector3* pos, const s_Vector3* line);
s_collision_cache* PolyCollideCacheExtrudedSphere(s_collision_cache* cache, const s_Vector3* pos,
                                                  const s_Vector3* line, float radius);
// With a world loaded the three fills above come here; worlds carry no collision faces of their own, so
// it fills from the collision world model.
s_collision_cache* PolyCollideCacheWorld(s_collision_cache* cache, const s_Vector3* pos, const s_Vector3* minmax);
// The instance's collision faces, each moved by its bone's world matrix; a model without bones moves them
// by the instance's world matrix.
s_collision_cache* PolyCollideCacheHModel(s_collision_cache* cache, s_hmodel* hmodel, s_INSTANCE* objectInstance);
s_collision_cache* PolyCollideCacheHModelBounds(s_collision_cache* cache, s_hmodel* hmodel, s_INSTANCE* objectInstance);

s_collision_list* PolyCollideStart(s_collision_list* list);
s_collision_list* PolyCollideCheckLine(s_collision_cache* cache, const s_Vector3* pos, const s_Vector3* line,
                                       uint32_t flags, uint32_t mask);
s_collision_list* PolyCollideCheckLineExclude(s_collision_cache* cache, const s_Vector3* pos, const s_Vector3* line,
                                              uint32_t flags, uint32_t mask, uint32_t exclusionMask);
s_collision_list* PolyCollideCheckTrajectory(s_collision_cache* cache, const s_Vector3* pos, const s_Vector3* velocity,
                                             const s_Vector3* acceleration, uint32_t flags, uint32_t mask);
s_collision_list* PolyCollideCheckSphere(s_collision_cache* cache, s_Vector3* pos, float radius, uint32_t flags,
                                         uint32_t mask);
s_collision_list* PolyCollideCheckSphereEx(s_collision_cache* cache, s_Vector3* pos, float radius, uint32_t flags,
                                           uint32_t mask, uint32_t exclusionMask);

// Inside tests: 0 inside, else the 1-based number of the first edge the point lies outside of.
int32_t CollideInsideCPolyXY(const s_Vector3* v, const s_Vector3* p, int32_t count, int32_t reversed);
int32_t CollideInsideCPolyXZ(const s_Vector3* v, const s_Vector3* p, int32_t count, int32_t reversed);
int32_t CollideInsideCPolyYZ(const s_Vector3* v, const s_Vector3* p, int32_t count, int32_t reversed);
int32_t CollideInsideCPolyXYZ(const s_cache_poly* poly, const s_Vector3* p, int32_t reversed);
int32_t InsidePolyProj(const s_Vector3* v, const s_Vector3* p, uint32_t flags, int32_t count);
int32_t InsidePolyBbox(const s_Vector3* v, const s_Vector3* centre, float radius, int32_t count);
int COMPARE_VERT(const s_Vector3* a, const s_Vector3* b);
void PolyCollideCalcAxis(s_collision_cache* cache);
// The axis bits (flags & 0x7E00) for one normal; 0 with the message when none fits.
uint16_t PolyCollideAxisBits(const s_Vector3* normal);
int CollideValidEdge(s_collision_list* list, const s_Vector3* a, const s_Vector3* b);
int CollideValidPoint(s_collision_list* list, const s_Vector3* a);
uint32_t LineSegSphereIntersect(const s_Vector3* origin, const s_Vector3* end, const s_Vector3* pos, float radius,
                                s_Vector3* move);

// Development views, in 3D without depth writes: a model's collision faces, a cache's polygons (tinted
// red for camera and blue for player obstacles, with outlines and optionally normals), and the contacts
// of a list.
void PolyCollideDebugDraw(s_model* model);
void PolyCollideDebugDrawCache(const s_collision_cache* cache, int drawNormals);
void PolyCollideDebugDrawList(const s_collision_list* list);
