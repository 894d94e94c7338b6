// Polygon collision: segment against triangles and quads.
#include "engine/PolyCollide.h"

namespace {
s_collision_list SharedList;

float Dot(const s_Vector3& a, const s_Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
s_Vector3 Sub(const s_Vector3& a, const s_Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }

bool InsidePolygon(const s_cache_poly& p, const s_Vector3& h) {
    const int n = p.vertCount == 4 ? 4 : 3;
    float sign = 0.0f;
    for (int i = 0; i < n; ++i) {
        const s_Vector3 e = Sub(p.coord[(i + 1) % n], p.coord[i]);
        const s_Vector3 t = Sub(h, p.coord[i]);
        s_Vector3 c;
        Vect3Cross(&c, &e, &t);
        const float s = Dot(c, p.normal);
        if (s == 0.0f) continue;
        if (sign == 0.0f) sign = s;
        else if ((s > 0.0f) != (sign > 0.0f)) return false;
    }
    return true;
}
}  // namespace

s_collision_list* PolyCollideListPtr = &SharedList;

long PolyCollideWarmReset(uint32_t, uint32_t) { return 0; }

s_collision_list* PolyCollideStart(s_collision_list* list) {
    if (!list) list = PolyCollideListPtr;
    list->count = 0;
    return list;
}

s_collision_list* PolyCollideCheckLine(const s_collision_cache* cache, const s_Vector3* pos, const s_Vector3* line,
                                       uint32_t, uint32_t mask) {
    s_collision_list* list = PolyCollideListPtr;
    list->count = 0;
    if (!cache) return list;
    float best = 2.0f;
    for (int32_t i = 0; i < cache->count; ++i) {
        s_cache_poly& p = cache->polygons[i];
        if (!(p.flags & mask)) continue;
        const float denom = Dot(p.normal, *line);
        if (denom == 0.0f) continue;
        const float t = Dot(p.normal, Sub(p.coord[0], *pos)) / denom;
        if (t < 0.0f || t > 1.0f || t >= best) continue;
        const s_Vector3 h = {pos->x + t * line->x, pos->y + t * line->y, pos->z + t * line->z, 0.0f};
        if (!InsidePolygon(p, h)) continue;
        best = t;
        list->pos = h;
        list->result[0].cachePoly = &p;
        list->count = 1;
    }
    return list;
}
