// Polygon collision: segment tests against the polygons of a collision cache.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"

constexpr uint16_t COLLISION_Shadow_Obs = 0x0020;

struct s_cache_poly {
    s_Vector3 coord[4];
    s_Vector3 normal;
    uint16_t flags;
    uint16_t vertCount;  // 3 or 4
};

struct s_collision_cache {
    int16_t count;
    s_cache_poly* polygons;
};

struct s_collision_result {
    s_cache_poly* cachePoly;
};

constexpr int32_t COLLISION_MAX_RESULTS = 64;
struct s_collision_list {
    s_Vector3 pos;
    int32_t count;
    s_collision_result result[COLLISION_MAX_RESULTS];
};

extern s_collision_list* PolyCollideListPtr;

long PolyCollideWarmReset(uint32_t maxnorm, uint32_t maxPolyPerCache);
s_collision_list* PolyCollideStart(s_collision_list* list);
// The nearest hit of the segment from pos along line with the cache's polygons whose flags share a bit
// with mask (count 0: none).
s_collision_list* PolyCollideCheckLine(const s_collision_cache* cache, const s_Vector3* pos, const s_Vector3* line,
                                       uint32_t flags, uint32_t mask);
