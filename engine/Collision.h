// Bone-attached collision spheres and link points of an animated model: built from the model's records,
// moved with the bones each update, and the sphere sets of two models tested against each other (spheres
// and, through a sphere's link, capsules), with per-group radius scales.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"

struct s_model;
struct s_hmatrix;

constexpr uint32_t CSF_None = 0x80000000u;
constexpr uint32_t CSF_Check = 0x40000000u;
constexpr uint32_t CSF_Hit = 0x20000000u;
constexpr uint32_t CSF_Ignore = 0x10000000u;

struct s_collision_sphere {
    s_Vector3 relative;
    s_Vector3 world;
    uint32_t flags;
    uint8_t boneId;
    int8_t link;
    uint32_t group;
    float radius;
    float distance;
    uint32_t groupIndex;
};

struct s_collision_info {
    uint32_t mask;
    uint32_t numSpheres;
    s_collision_sphere* sphereList;
    uint32_t collisions;
    s_Matrix4 world;
    float radius;
    float posOverlap, negOverlap;
};

struct s_link_point {
    s_Vector3 relative;
    s_Vector3 world;
    uint16_t flags;
    uint8_t boneId;
    int8_t link;
    uint32_t group;
    uint32_t pad[3];
};

struct s_link_point_info {
    uint32_t numLinkPoints;
    s_link_point* linkPointList;
    s_Matrix4 world;
};

struct e_collision_sphere_scale {
    uint32_t groupId;
    float radiusScale;
    float lengthScale;
};

extern e_collision_sphere_scale QorCollisionSphereScaleTable[32];

// Puts every entry of the scale table back to its start (group bit 31 - i, scales 1.0).
void CollisionResetScaleTable();
s_collision_info* CollisionLoad(s_model* model);
void CollisionSpheresInit(s_model* model, s_collision_info* info);
void CollisionSphereInitSpheres(const uint8_t* records, s_collision_sphere* spheres, uint32_t count);
void CollisionFree(s_collision_info* info);
void CollisionUpdate(s_collision_info* info, const s_hmatrix* header, const s_Matrix4* world);
int CollisionCheck(s_collision_info* info0, s_collision_info* info1);
void CollisionClosestPointBetween2Lines(const s_collision_sphere* a, const s_collision_sphere* b,
                                        const s_collision_sphere* c, const s_collision_sphere* d,
                                        s_collision_sphere* out);
s_link_point_info* LinkPointsLoad(s_model* model);
void LinkPointsInit(s_model* model, s_link_point_info* info);
void LinkPointsFree(s_link_point_info* info);
void LinkPointsUpdate(s_link_point_info* info, const s_hmatrix* header, const s_Matrix4* world);
void CollisionDebugDraw(const s_collision_info* info, int drawAllFlag);
void CollisionDebugDrawGroupId(const s_collision_info* info, uint32_t groupId);
void LinkPointsDebugDraw(const s_link_point_info* info);
