// A pawn's object whose polygon cache holds one upward ground square, for the tests of what stands on
// the ground or falls to it.
#pragma once

#include <cstdint>

#include "engine/PolyCollide.h"
#include "game/Object.h"
#include "game/Physics.h"

// The square lies at height GroundY (game units) and reaches 50 engine units each way; Polygons sets the
// cache's count (a count of 0 is an empty cache).
struct GroundObject {
    explicit GroundObject(float GroundY, int Polygons = 1) {
        Cache.count = int16_t(Polygons);
        Cache.maxCount = 1;
        Cache.polygons = &Poly;
        const float y = GroundY * 0.01f, e = 50.0f;
        Poly.coord[0] = s_Vector3{-e, y, -e, 0.0f};
        Poly.coord[1] = s_Vector3{-e, y, e, 0.0f};
        Poly.coord[2] = s_Vector3{e, y, e, 0.0f};
        Poly.coord[3] = s_Vector3{e, y, -e, 0.0f};
        Poly.normal = s_Vector3{0.0f, 1.0f, 0.0f, 0.0f};
        Poly.flags = COLLISION_Quad | COLLISION_Axis_Y;
        Poly.vertCount = 4;
        Poly.surface = 1;
        Physics.cache = &Cache;
        Object.physics = &Physics;
    }
    s_cache_poly Poly = {};
    s_collision_cache Cache = {};
    s_physics Physics = {};
    s_object Object = {};
};
