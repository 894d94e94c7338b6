// Polygon collision: caches, their fills, the inside tests and the line, trajectory and sphere queries.
#include "engine/PolyCollide.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/ChunkView.h"
#include "engine/Draw.h"
#include "engine/HMatrix.h"
#include "engine/HModel.h"
#include "engine/Model.h"
#include "engine/ModelFile.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "engine/World.h"

// Gathers collision polygons near a place into a cache, then tests lines, ballistic paths and
// spheres against that cache. World faces come through the octree or a plain walk of the face
// list, while posed models append theirs behind what the cache already holds. The queries write to
// the list behind PolyCollideListPtr without emptying it, so PolyCollideStart has to run before a
// new query. Results point into the cache's polygon array, so they hold only until that cache is
// refilled or freed. The list, the pending contacts and the world model are shared globals, so
// queries must not overlap.
s_model* CollisionWorldModel = nullptr;
// A global ceiling on top of each cache's own maxCount, and the size PolyCollideCacheAllocDebug
// uses. PolyCollideWarmReset replaces it.
int32_t CollideCacheSize = 255;
s_collision_list PolyCollideList;
s_collision_list* PolyCollideListPtr = &PolyCollideList;
// Sphere contacts whose foot point missed the polygon's inside, kept by the first pass of a sphere
// query for its second. There, flags holds the 1-based number of the edge that was missed, not a
// COLLIDE_ value.
s_collision_result CollidePending[COLLIDE_MAX_PENDING];
int32_t NumCollidePending = 0;

// Entry f is the model-space normal of the quad in entry f of CollideBoundsPolys, so the two
// tables must keep the same order.
const s_Vector3 CollideBoundsNormals[6] = {{0, 1, 0, 0}, {0, -1, 0, 0}, {-1, 0, 0, 0},
                                           {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, -1, 0}};
// Indices into the eight corners that ModelGetBounds fills in.
const int32_t CollideBoundsPolys[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4},
                                          {2, 1, 5, 6}, {3, 2, 6, 7}, {1, 0, 4, 5}};

namespace {

// Both warnings print once and then stay quiet until the next PolyCollideWarmReset, since the
// fills may meet the same condition for face after face.
int CacheOverflowWarned = 0;
int BadFaceWarned = 0;

// The collision octree of the world model, built when the model is set.
s_octtree_map* WorldModelTree = nullptr;

inline float Dot(const s_Vector3& a, const s_Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline s_Vector3 Sub(const s_Vector3& a, const s_Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }
inline s_Vector3 Add(const s_Vector3& a, const s_Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, 0.0f}; }
inline s_Vector3 Scale(const s_Vector3& a, float s) { return {a.x * s, a.y * s, a.z * s, 0.0f}; }
inline s_Vector3 Cross(const s_Vector3& a, const s_Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
// A zero vector comes back unchanged instead of being divided by zero, so callers may get a result
// whose length is not 1.
inline s_Vector3 Normalised(const s_Vector3& v) {
    const float l = std::sqrt(Dot(v, v));
    return l > 0.0f ? Scale(v, 1.0f / l) : v;
}
// The matrix is read row by row, with the translation in elements 3, 7 and 11.
inline s_Vector3 TransformPoint(const s_Matrix4& m, const s_Vector3& p) {
    const float* e = m.element;
    return {e[0] * p.x + e[1] * p.y + e[2] * p.z + e[3], e[4] * p.x + e[5] * p.y + e[6] * p.z + e[7],
            e[8] * p.x + e[9] * p.y + e[10] * p.z + e[11], 0.0f};
}
// Leaves the translation out, as directions such as normals must not move with the position. A
// scale in the matrix still changes the length, so callers normalise the result.
inline s_Vector3 Rotate(const s_Matrix4& m, const s_Vector3& v) {
    const float* e = m.element;
    return {e[0] * v.x + e[1] * v.y + e[2] * v.z, e[4] * v.x + e[5] * v.y + e[6] * v.z,
            e[8] * v.x + e[9] * v.y + e[10] * v.z, 0.0f};
}

// The smaller of the two limits holds: a cache made for 500 polygons takes 255 while
// CollideCacheSize is 255, and one made for 100 stops at 100.
int32_t CacheLimit(const s_collision_cache* cache) {
    return cache->maxCount < CollideCacheSize ? cache->maxCount : CollideCacheSize;
}

// A stored face of `model` read into `poly` (vertices in model space, the stored normal normalised).
// False when an index leaves the model's tables.
bool ReadFace(const s_model* model, int32_t i, s_cache_poly* poly) {
    using namespace collface;
    const ChunkView faces(model->collisionFaceList, uint32_t(model->numCollisionFaces) * phm::COLLISION_FACE_SIZE);
    const uint32_t f = uint32_t(i) * phm::COLLISION_FACE_SIZE;
    const uint16_t flags = faces.U16(f + F_FLAGS);
    const int32_t n = (flags & COLLISION_Quad) ? 4 : 3;
    const uint16_t normalIndex = faces.U16(f + F_NORMAL_INDEX);
    // The indices come from stored data, so they are checked before use. On failure `poly` may be
    // partly written; the cache fills pass the slot just past count and do not advance count,
    // which leaves the cache's contents intact.
    if (normalIndex >= uint32_t(model->numNormals)) return false;
    const ChunkView verts(model->collisionVertexList, uint32_t(model->numCollisionVertex) * phm::COLLISION_VERTEX_SIZE);
    for (int32_t k = 0; k < n; ++k) {
        const uint16_t v = faces.U16(f + F_VERT_INDEX + uint32_t(k) * 2);
        if (v >= uint32_t(model->numCollisionVertex)) return false;
        const uint32_t at = uint32_t(v) * phm::COLLISION_VERTEX_SIZE;
        poly->coord[k] = {verts.F32(at), verts.F32(at + 4), verts.F32(at + 8), 0.0f};
    }
    const ChunkView normals(model->normalList, uint32_t(model->numNormals) * phm::NORMAL_SIZE);
    const uint32_t at = uint32_t(normalIndex) * phm::NORMAL_SIZE;
    poly->normal = Normalised({normals.F32(at), normals.F32(at + 4), normals.F32(at + 8), 0.0f});
    // The stored flags are taken over whole, including the axis bits that InsidePolyProj relies
    // on. They describe the normal in model space, so a fill that rotates the face has to compute
    // them again.
    poly->flags = flags;
    poly->vertCount = uint16_t(n);
    poly->surface = int16_t(faces.U16(f + F_SURFACE));
    poly->boneId = int16_t(faces.U16(f + F_BONE_ID));
    poly->pad1 = 0;
    poly->model = const_cast<s_model*>(model);
    poly->mesh = nullptr;
    poly->objectInstance = nullptr;
    return true;
}

void BadFace(const char* who) {
    if (BadFaceWarned) return;
    BadFaceWarned = 1;
    DEBUG_PRINT("%s: collision face with an index out of range skipped\n", who);
}

// What PolyCollideCache hands through the octree's void pointer: the target cache and the region
// to fill, in world space.
struct s_world_fill {
    s_collision_cache* cache;
    s_Vector3 min, max;
};

// AddCollisionPolyFunction: one world face into the cache unless all its vertices lie beyond one side
// of the region.
void AddCollisionPolyFunction(int32_t face, void* data, int32_t, const s_octtree_node*) {
    s_world_fill& fill = *static_cast<s_world_fill*>(data);
    s_collision_cache* cache = fill.cache;
    const s_model* model = CollisionWorldModel;
    if (face < 0 || face >= model->numCollisionFaces) return;
    // Checked before the read, because ReadFace writes straight into the slot at count, and that
    // slot must exist.
    if (cache->count >= CacheLimit(cache)) {
        if (!CacheOverflowWarned) {
            CacheOverflowWarned = 1;
            DEBUG_PRINT("AddCollisionPolyFunction: Warning - Cache Overflow\n");
        }
        return;
    }
    s_cache_poly& poly = cache->polygons[cache->count];
    if (!ReadFace(model, face, &poly)) return BadFace("AddCollisionPolyFunction");
    // Each vertex gets one bit per side of the region it lies beyond, and the AND keeps the sides
    // shared by all vertices. With min.x = 0, vertices at x = -1, -2 and -5 leave bit 1 and the
    // face is dropped. If just one vertex were at x = 3, the code would be 0 and the face kept. A
    // face that passes diagonally by a corner can also be kept, which costs a slot but loses no
    // contact.
    uint32_t code = 0x3F;
    for (int32_t k = 0; k < poly.vertCount; ++k) {
        const s_Vector3& v = poly.coord[k];
        uint32_t c = 0;
        if (v.x < fill.min.x) c |= 1;
        if (v.x > fill.max.x) c |= 2;
        if (v.y < fill.min.y) c |= 4;
        if (v.y > fill.max.y) c |= 8;
        if (v.z < fill.min.z) c |= 0x10;
        if (v.z > fill.max.z) c |= 0x20;
        code &= c;
    }
    if (code) return;
    // The face already sits in the slot; advancing count is what makes it part of the cache.
    ++cache->count;
}

// A full list drops the result. The message also appears when the last slot is taken, before
// anything has been lost.
void AddResult(s_collision_list* list, const s_collision_result& r) {
    if (list->count >= COLLISION_MAX_RESULTS) {
        DEBUG_PRINT("COLLIDE: Collision List Overflowed!\n");
        return;
    }
    list->result[list->count++] = r;
    if (list->count >= COLLISION_MAX_RESULTS) DEBUG_PRINT("COLLIDE: Collision List Overflowed!\n");
}

// One shared bit with `mask` is enough, while any bit of `exclusion` rules the polygon out. A mask
// of 0 matches nothing.
bool Matches(const s_cache_poly& p, uint32_t mask, uint32_t exclusion) {
    return (p.flags & mask) && !(p.flags & exclusion);
}

// First pass of a sphere query. `centre` refers to list->pos itself, so a push out of one polygon
// moves the sphere that the following polygons are tested against, and the order of the cache
// affects the result.
void PolyCollideSphere(s_collision_list* list, s_cache_poly* poly, float r) {
    s_Vector3& centre = list->pos;
    // Signed distance of the centre from the polygon's plane, positive on the side the normal
    // points to. Beyond r on either side the sphere cannot touch.
    const float d = Dot(Sub(centre, poly->coord[0]), poly->normal);
    if (d > r || -d > r) return;
    const s_Vector3 q = Sub(centre, Scale(poly->normal, d));
    const int32_t e = InsidePolyProj(poly->coord, &q, poly->flags, poly->vertCount);
    if (e == 0) {
        s_collision_result res = {};
        res.flags = COLLIDE_FACE;
        res.cachePoly = poly;
        res.distance = r - d;
        // Pushes the sphere out to the front side, even when its centre is already behind the
        // plane. With r = 0.5 and d = 0.3 the push is 0.2; with d = -0.2 it is 0.7.
        res.movement = Scale(poly->normal, r - d);
        // Read before AddResult changes count. A contact that found no room must not move the
        // sphere, or the position would shift without a result to explain it.
        const bool added = list->count < COLLISION_MAX_RESULTS;
        AddResult(list, res);
        // Triggers are reported but do not block, so they leave the position alone.
        if (added && !(poly->flags & COLLISION_Trigger)) centre = Add(centre, res.movement);
        return;
    }
    // The foot point lies outside an edge, but the sphere may still reach that edge or one of its
    // ends. This box test cheaply discards the polygons that are too far away, and the rest wait
    // for the second pass.
    if (!InsidePolyBbox(poly->coord, &centre, r, poly->vertCount)) return;
    if (NumCollidePending >= COLLIDE_MAX_PENDING - 1) {
        DEBUG_PRINT("Collide Pending Overflow!\n");
        return;
    }
    s_collision_result& p = CollidePending[NumCollidePending++];
    p = {};
    p.cachePoly = poly;
    p.distance = d;
    p.flags = uint32_t(e);
}

// Second pass: tests the edge noted in the first pass against list->pos as the face pushes have
// left it, so a contact those pushes have already cleared gives no result.
void PolyCollideSphereEdgePoint(s_collision_list* list, const s_collision_result& pending, float r) {
    s_cache_poly* poly = pending.cachePoly;
    const int32_t e = int32_t(pending.flags);
    // Turns the 1-based edge number into vertex indices, wrapping at the last edge. For a
    // triangle, e = 1 gives vertices 0 and 1, and e = 3 gives 2 and 0.
    uint32_t p0 = uint32_t(e - 1), p1 = e >= poly->vertCount ? 0u : uint32_t(e);
    s_Vector3 move = {};
    const uint32_t type = LineSegSphereIntersect(&poly->coord[p0], &poly->coord[p1], &list->pos, r, &move);
    s_collision_result res = {};
    res.cachePoly = poly;
    res.distance = r - pending.distance;
    res.movement = move;
    if (type == 4) {
        // Neighbouring polygons share edges and corners. Without this check and the one for
        // points, the same contact would be reported once per polygon.
        if (!CollideValidEdge(list, &poly->coord[p0], &poly->coord[p1])) return;
        res.flags = COLLIDE_EDGE;
        res.p0 = p0;
        res.p1 = p1;
    } else if (type == 0x10 || type == 0x20) {
        // The sphere meets the far end of the edge, so that vertex becomes the reported one.
        if (type == 0x20) p0 = p1;
        if (!CollideValidPoint(list, &poly->coord[p0])) return;
        res.flags = COLLIDE_VERTEX;
        res.p0 = p0;
    } else {
        return;
    }
    const bool added = list->count < COLLISION_MAX_RESULTS;
    AddResult(list, res);
    if (added && !(poly->flags & COLLISION_Trigger)) list->pos = Add(list->pos, move);
}

// Walks the edges and returns the 1-based number of the first one that the point lies outside of,
// or 0 when it is inside. COLLIDE_POLY_EPS lets points on or just past an edge count as inside, so
// that seams between neighbours leave no gap. The compared value is a cross product, so it grows
// with the edge's length and is not a plain distance.
int32_t InsideEdges(const s_Vector3* v, const s_Vector3* p, int32_t count, bool outsideWhenPositive,
                    float (*op)(const s_Vector3&, const s_Vector3&, const s_Vector3&)) {
    for (int32_t i = 0; i < count; ++i) {
        const s_Vector3& a = v[i];
        const s_Vector3& b = v[i + 1 < count ? i + 1 : 0];
        const float value = op(a, b, *p);
        if (outsideWhenPositive ? value > COLLIDE_POLY_EPS : value < -COLLIDE_POLY_EPS) return i + 1;
    }
    return 0;
}

// Twice the signed area of the triangle a, b, p in the XY plane, negative when p lies to the left
// of a to b. For a = (0, 0), b = (1, 0) and p = (0, 1) it is -1.
float OpXY(const s_Vector3& a, const s_Vector3& b, const s_Vector3& p) {
    return (b.y - a.y) * (p.x - a.x) - (b.x - a.x) * (p.y - a.y);
}
float OpYZ(const s_Vector3& a, const s_Vector3& b, const s_Vector3& p) {
    return (b.z - a.z) * (p.y - a.y) - (b.y - a.y) * (p.z - a.z);
}
// Equals the Y component of the edge's cross product with a to p, whereas OpXY and OpYZ give the
// negated Z and X components. CollideInsideCPolyXZ makes up for this opposite sign.
float OpXZ(const s_Vector3& a, const s_Vector3& b, const s_Vector3& p) {
    return (b.z - a.z) * (p.x - a.x) - (b.x - a.x) * (p.z - a.z);
}

s_collision_cache* FillBox(s_collision_cache* cache, const s_Vector3* pos, const s_Vector3 box[2]) {
    return World ? PolyCollideCacheWorld(cache, pos, box) : PolyCollideCache(cache, pos, box);
}

}  // namespace

long PolyCollideWarmReset(uint32_t, uint32_t, uint32_t, uint32_t maxcollpoly) {
    // The heaps start afresh with the reset: what the old ones held is forgotten, not freed.
    WorldModelTree = nullptr;
    CollisionWorldModel = nullptr;
    // Cache counts are 16-bit signed, so a request for 40000 polygons becomes 32767.
    CollideCacheSize = int32_t(maxcollpoly > 0x7FFF ? 0x7FFF : maxcollpoly);
    CacheOverflowWarned = 0;
    BadFaceWarned = 0;
    NumCollidePending = 0;
    PolyCollideList.count = 0;
    // Undoes any redirection, so queries write to the built-in list again.
    PolyCollideListPtr = &PolyCollideList;
    return 0;
}

// Caches that are already filled keep the former model's faces until they are set up again or
// asked for a box outside their region, so run PolyCollideCacheSetup on them after changing the
// model.
void PolyCollideSetWorldModel(s_model* model) {
    OctTreeFree(WorldModelTree);
    WorldModelTree = nullptr;
    CollisionWorldModel = model;
    // Without an octree the tree stays null, and PolyCollideCache then offers every face to the
    // same filter.
    if (!model || !model->collisionOctTree || !model->staticPackets) return;
    const ChunkView c(model->staticPackets, model->chunkSize);
    const char* why = nullptr;
    WorldModelTree = OctTreeRemap(c, c.OffsetOf(model->collisionOctTree), uint32_t(model->numCollisionFaces), &why);
    if (!WorldModelTree) DEBUG_PRINT("PolyCollideSetWorldModel: collision octree damaged (%s), searching every face\n", why);
}

s_collision_cache* PolyCollideCacheAllocDebug(const char* file, int line) {
    return PolyCollideCacheAllocSizeDebug(CollideCacheSize, file, line);
}

s_collision_cache* PolyCollideCacheAllocSizeDebug(int32_t count, const char* file, int line) {
    // The count has to fit the 16-bit maxCount.
    if (count < 0 || count > 0x7FFF) return nullptr;
    // The header is rounded up to a multiple of 32 so that the polygon array behind it starts
    // aligned as well; 100 bytes would become 128. Both live in one block, so a single free
    // releases them.
    const uint32_t header = (uint32_t(sizeof(s_collision_cache)) + 31u) & ~31u;
    auto* cache = static_cast<s_collision_cache*>(
        QorAlignedMalloc(header + uint32_t(count) * uint32_t(sizeof(s_cache_poly)), 32, "MallocEx", file, uint32_t(line)));
    if (!cache) return nullptr;
    // Only the header is cleared. The polygons stay uninitialised, so nothing may read at or past
    // count. The bounds are zero until PolyCollideCacheSetup gives the cache a region.
    std::memset(cache, 0, sizeof(s_collision_cache));
    cache->maxCount = int16_t(count);
    cache->polygons = reinterpret_cast<s_cache_poly*>(reinterpret_cast<uint8_t*>(cache) + header);
    return cache;
}

void PolyCollideCacheFree(s_collision_cache* cache) { QorFree(cache); }

// `min` and `max` are relative to the position of a later fill, not world coordinates. Clearing
// flags drops the filled mark, so the next world fill cannot be skipped.
void PolyCollideCacheSetup(s_collision_cache* cache, const s_Vector3* min, const s_Vector3* max) {
    cache->count = 0;
    cache->flags = 0;
    cache->position = {};
    cache->bounds[0] = *min;
    cache->bounds[1] = *max;
    // The radius reaches from the middle of the box to a corner. For min (-2, -1, -2) and max (2,
    // 3, 2) the centre is (0, 1, 0) and the radius the square root of 12, about 3.46.
    cache->center = Scale(Add(*min, *max), 0.5f);
    const s_Vector3 a = Sub(*max, cache->center), b = Sub(*min, cache->center);
    const float la = std::sqrt(Dot(a, a)), lb = std::sqrt(Dot(b, b));
    cache->radius = la > lb ? la : lb;
}

s_collision_cache* PolyCollideCache(s_collision_cache* cache, const s_Vector3* pos, const s_Vector3* minmax) {
    if (!cache || !CollisionWorldModel) return cache;
    // Bit 1 marks a filled cache. If the requested box lies wholly within the region of the last
    // fill, the polygons are still good and the costly gathering is skipped. With bounds of -10 to
    // 10 filled at 0, a box of -5 to 5 around 4 ends at 9 and is reused; around 6 it ends at 11
    // and forces a refill.
    if (cache->flags & 1) {
        const s_Vector3 lo = Add(cache->position, cache->bounds[0]), hi = Add(cache->position, cache->bounds[1]);
        if (pos->x + minmax[0].x >= lo.x && pos->y + minmax[0].y >= lo.y && pos->z + minmax[0].z >= lo.z &&
            pos->x + minmax[1].x <= hi.x && pos->y + minmax[1].y <= hi.y && pos->z + minmax[1].z <= hi.z)
            return cache;
    }
    // The refill covers the cache's own bounds around `pos`, not `minmax`. Bounds larger than the
    // usual request leave the margin that makes later reuse possible, and a request larger than
    // the bounds is not fully covered.
    s_world_fill fill = {cache, Add(*pos, cache->bounds[0]), Add(*pos, cache->bounds[1])};
    cache->position = *pos;
    cache->count = 0;
    cache->flags |= 1;
    cache->updateTime = GameTime;
    if (WorldModelTree) {
        const s_Vector3 centre = Scale(Add(fill.min, fill.max), 0.5f);
        const s_Vector3 half = Scale(Sub(fill.max, fill.min), 0.5f);
        float largest = half.x > half.y ? half.x : half.y;
        if (half.z > largest) largest = half.z;
        OctTreeSphere(WorldModelTree, &centre, largest * std::sqrt(2.0f), AddCollisionPolyFunction, &fill);
    } else {
        for (int32_t i = 0; i < CollisionWorldModel->numCollisionFaces; ++i)
            AddCollisionPolyFunction(i, &fill, 0, nullptr);
    }
    return cache;
}

s_collision_cache* PolyCollideCacheWorld(s_collision_cache* cache, const s_Vector3* pos, const s_Vector3* minmax) {
    return PolyCollideCache(cache, pos, minmax);
}

s_collision_cache* PolyCollideCacheSphere(s_collision_cache* cache, const s_Vector3* pos, float radius) {
    const s_Vector3 box[2] = {{-radius, -radius, -radius, 0.0f}, {radius, radius, radius, 0.0f}};
    return FillBox(cache, pos, box);
}

// The box is centred on the middle of the segment, so the position argument goes unused. For (0,
// 5, 0) to (4, 1, 0) the centre is (2, 3, 0) and the box reaches 2 each way in x and y.
s_collision_cache* PolyCollideCacheLine(s_collision_cache* cache, const s_Vector3*, const s_Vector3* line) {
    const s_Vector3 lo = {std::fmin(line[0].x, line[1].x), std::fmin(line[0].y, line[1].y), std::fmin(line[0].z, line[1].z), 0.0f};
    const s_Vector3 hi = {std::fmax(line[0].x, line[1].x), std::fmax(line[0].y, line[1].y), std::fmax(line[0].z, line[1].z), 0.0f};
    const s_Vector3 centre = Scale(Add(lo, hi), 0.5f);
    const s_Vector3 box[2] = {Sub(lo, centre), Sub(hi, centre)};
    return FillBox(cache, &centre, box);
}

s_collision_cache* PolyCollideCacheExtrudedSphere(s_collision_cache* cache, const s_Vector3* pos, const s_Vector3* line,
                                                  float radius) {
    const s_Vector3 lo = {std::fmin(line[0].x, line[1].x) - radius, std::fmin(line[0].y, line[1].y) - radius,
                          std::fmin(line[0].z, line[1].z) - radius, 0.0f};
    const s_Vector3 hi = {std::fmax(line[0].x, line[1].x) + radius, std::fmax(line[0].y, line[1].y) + radius,
                          std::fmax(line[0].z, line[1].z) + radius, 0.0f};
    // PolyCollideCache adds the position back, so the world-space box around the swept sphere is
    // made relative to `pos` first.
    const s_Vector3 box[2] = {Sub(lo, *pos), Sub(hi, *pos)};
    return FillBox(cache, pos, box);
}

// Appends the model's posed faces without resetting count, so several models can share a cache. A
// world fill has to come first, because a refill sets count to 0 and would discard them.
s_collision_cache* PolyCollideCacheHModel(s_collision_cache* cache, s_hmodel* hmodel, s_INSTANCE* objectInstance) {
    if (!cache || !hmodel || !hmodel->model || !hmodel->hmatrix) return cache;
    cache->flags |= 1;
    cache->updateTime = GameTime;
    const s_model* model = hmodel->model;
    const s_hmatrix* hm = hmodel->hmatrix;
    for (int32_t i = 0; i < model->numCollisionFaces; ++i) {
        if (cache->count >= CacheLimit(cache)) {
            DEBUG_PRINT("PolyCollideCacheHModel: Warning - Cache Overflow\n");
            break;
        }
        s_cache_poly& poly = cache->polygons[cache->count];
        const bool read = ReadFace(model, i, &poly);
        // A rigid model without bones (a placed prop) moves its faces by the instance's own matrix.
        const bool boneless = read && hm->numBones == 0 && poly.boneId == 0;
        // The bone index comes from the file and selects a matrix, so it must lie within this
        // skeleton. A skipped face leaves count alone, and the next face reuses the slot.
        if (!read || (!boneless && (poly.boneId < 0 || poly.boneId >= hm->numBones))) {
            BadFace("PolyCollideCacheHModel");
            continue;
        }
        const s_Matrix4& m = boneless ? hmodel->worldMatrix : hm->boneList[poly.boneId].worldMatrix;
        for (int32_t k = 0; k < poly.vertCount; ++k) poly.coord[k] = TransformPoint(m, poly.coord[k]);
        poly.normal = Normalised(Rotate(m, poly.normal));
        poly.objectInstance = objectInstance;
        ++cache->count;
    }
    // The faces have turned with their bones, so their stored axis bits no longer fit. Without
    // this step InsidePolyProj could project along the wrong axis.
    PolyCollideCalcAxis(cache);
    return cache;
}

s_collision_cache* PolyCollideCacheHModelBounds(s_collision_cache* cache, s_hmodel* hmodel, s_INSTANCE* objectInstance) {
    if (!cache || !hmodel || !hmodel->model || !hmodel->hmatrix || hmodel->hmatrix->numBones <= 0) return cache;
    cache->flags |= 1;
    cache->updateTime = GameTime;
    const s_hmatrix* hm = hmodel->hmatrix;
    const int32_t root = hmodel->rootBone >= 0 && hmodel->rootBone < hm->numBones ? hmodel->rootBone : 0;
    const s_Matrix4& m = hm->boneList[root].worldMatrix;
    s_Matrix4 rotation = m;
    if (hmodel->model->flags & phm::MODEL_SCALED) Matrix4Unitize(&rotation, &m);
    s_Vector3 corners[8];
    ModelGetBounds(hmodel->model, corners);
    for (s_Vector3& c : corners) c = TransformPoint(m, c);
    for (int32_t f = 0; f < 6; ++f) {
        if (cache->count >= CacheLimit(cache)) {
            DEBUG_PRINT("PolyCollideCacheHModelBounds: Warning - Cache Overflow\n");
            break;
        }
        s_cache_poly& poly = cache->polygons[cache->count++];
        poly = {};
        // Takes the table's vertices backwards, so face 0 is stored as corners 3, 2, 1, 0. The
        // inside tests judge the winding against the normal, so the two must be changed together.
        for (int32_t k = 0; k < 4; ++k) poly.coord[k] = corners[CollideBoundsPolys[f][3 - k]];
        poly.normal = Normalised(Rotate(rotation, CollideBoundsNormals[f]));
        // The axis bits are still missing here; PolyCollideCalcAxis below adds them.
        poly.flags = COLLISION_Quad | COLLISION_Player_Obs | COLLISION_Camera_Obs;
        poly.vertCount = 4;
        poly.model = hmodel->model;
        poly.objectInstance = objectInstance;
    }
    PolyCollideCalcAxis(cache);
    return cache;
}

// Null means the list the queries write to. Starting a different list does not redirect them, as
// they go through PolyCollideListPtr.
s_collision_list* PolyCollideStart(s_collision_list* list) {
    if (!list) list = PolyCollideListPtr;
    list->count = 0;
    return list;
}

s_collision_list* PolyCollideCheckLine(s_collision_cache* cache, const s_Vector3* pos, const s_Vector3* line,
                                       uint32_t flags, uint32_t mask) {
    return PolyCollideCheckLineExclude(cache, pos, line, flags, mask, 0);
}

// Finds the nearest hit along the segment and keeps it in result[0], with the hit point in
// movement and the distance from line[0] in distance. Flag 1 refreshes the cache first, and flag 4
// also accepts polygons hit from behind.
s_collision_list* PolyCollideCheckLineExclude(s_collision_cache* cache, const s_Vector3* pos, const s_Vector3* line,
                                              uint32_t flags, uint32_t mask, uint32_t exclusionMask) {
    s_collision_list* list = PolyCollideListPtr;
    if (flags & 1) cache = PolyCollideCacheLine(cache, pos, line);
    if (!cache || cache->count <= 0) return list;
    const s_Vector3 seg = Sub(line[1], line[0]);
    const float length2 = Dot(seg, seg);
    // A segment without length has no direction to normalise. Written this way round, the test
    // also rejects values that are not numbers.
    if (!(length2 > 0.0f)) return list;
    const s_Vector3 d = Scale(seg, 1.0f / std::sqrt(length2));
    for (int32_t i = 0; i < cache->count; ++i) {
        s_cache_poly& p = cache->polygons[i];
        if (!Matches(p, mask, exclusionMask)) continue;
        const float vd = Dot(p.normal, d);
        // A line almost parallel to the plane would divide by nearly zero below.
        if (std::fabs(vd) < 0.001f) continue;
        if (!(flags & 4) && vd >= 0.0f) continue;
        // Distance to the plane along the unit direction. From (0, 3, 0) to (0, -1, 0) over a
        // floor at y = 0, vd is -1 and t is 3, within the length of 4.
        const float t = -Dot(p.normal, Sub(line[0], p.coord[0])) / vd;
        if (t < 0.0f || t * t > length2) continue;
        // The comparison includes a hit left by an earlier call, so several caches can be checked
        // in a row for the nearest one overall.
        if (list->count > 0 && !(t < list->result[0].distance)) continue;
        const s_Vector3 hit = Add(line[0], Scale(d, t));
        if (CollideInsideCPolyXYZ(&p, &hit, 0)) continue;
        list->pos = hit;
        list->count = 1;
        list->result[0] = {};
        list->result[0].flags = COLLIDE_FACE;
        list->result[0].cachePoly = &p;
        list->result[0].movement = hit;
        list->result[0].distance = t;
    }
    return list;
}

// Finds the earliest time at which a point under constant acceleration crosses a polygon, from
// either side. The result's distance is that time and movement the impact point, while list->pos
// stays at the start. A hit replaces an older result even if that one was earlier; without a hit
// the list keeps its old results.
s_collision_list* PolyCollideCheckTrajectory(s_collision_cache* cache, const s_Vector3* pos, const s_Vector3* velocity,
                                             const s_Vector3* acceleration, uint32_t flags, uint32_t mask) {
    s_collision_list* list = PolyCollideListPtr;
    if (flags & 1) {
        // Refreshed around the path's first second.
        const s_Vector3 line[2] = {*pos, Add(Add(*pos, *velocity), Scale(*acceleration, 0.5f))};
        cache = PolyCollideCacheLine(cache, pos, line);
    }
    if (!cache) return list;
    list->pos = *pos;
    float best = std::numeric_limits<float>::max();
    for (int32_t i = 0; i < cache->count; ++i) {
        s_cache_poly& p = cache->polygons[i];
        if (!(p.flags & mask)) continue;
        // Putting pos + v t + a t²/2 into the plane equation gives A t² + B t + C = 0, where C is
        // the start's height over the plane. Falling from 5 above a floor at acceleration -10
        // gives A = -5, B = 0, C = 5 and the roots -1 and 1, so the impact comes at 1.
        const float A = Dot(p.normal, *acceleration) * 0.5f;
        const float B = Dot(p.normal, *velocity);
        const float C = Dot(p.normal, *pos) - Dot(p.normal, p.coord[0]);
        float t[2];
        // Without acceleration along the normal the equation is linear. If the speed along it is
        // zero too, the point never changes its height over the plane.
        if (A == 0.0f) {
            if (B == 0.0f) continue;
            t[0] = t[1] = -C / B;
        } else {
            const float disc = B * B - 4.0f * A * C;
            if (disc < 0.0f) continue;
            const float root = std::sqrt(disc);
            t[0] = (-B + root) / (2.0f * A);
            t[1] = (-B - root) / (2.0f * A);
            // Ascending order lets the loop below take the first valid root and stop as soon as a
            // root is no better than the best.
            if (t[0] > t[1]) std::swap(t[0], t[1]);
        }
        for (const float ti : t) {
            // A start exactly on the plane gives a root of 0, which is skipped so that a point
            // leaving a surface does not hit it again at once.
            if (!(ti > 0.0f)) continue;
            if (ti >= best) break;
            const s_Vector3 at = Add(Add(*pos, Scale(*velocity, ti)), Scale(*acceleration, ti * ti * 0.5f));
            // The earlier crossing may miss the polygon while the later one hits it, so the search
            // goes on to the second root.
            if (InsidePolyProj(p.coord, &at, p.flags, p.vertCount)) continue;
            best = ti;
            list->count = 1;
            list->result[0] = {};
            list->result[0].flags = COLLIDE_FACE;
            list->result[0].cachePoly = &p;
            list->result[0].movement = at;
            list->result[0].distance = ti;
            break;
        }
    }
    return list;
}

s_collision_list* PolyCollideCheckSphere(s_collision_cache* cache, s_Vector3* pos, float radius, uint32_t flags,
                                         uint32_t mask) {
    return PolyCollideCheckSphereEx(cache, pos, radius, flags, mask, 0);
}

// Handles faces before edges and corners, since a push off a face often resolves the contact with
// its neighbour's edge. The corrected centre ends up in list->pos; `pos` itself is not written.
s_collision_list* PolyCollideCheckSphereEx(s_collision_cache* cache, s_Vector3* pos, float radius, uint32_t flags,
                                           uint32_t mask, uint32_t exclusionMask) {
    s_collision_list* list = PolyCollideListPtr;
    if (flags & 1) cache = PolyCollideCacheSphere(cache, pos, radius);
    list->pos = *pos;
    if (!cache) return list;
    // The pending entries point into the cache of the query that made them, so none may survive
    // into the next one.
    NumCollidePending = 0;
    for (int32_t i = 0; i < cache->count; ++i)
        if (Matches(cache->polygons[i], mask, exclusionMask)) PolyCollideSphere(list, &cache->polygons[i], radius);
    for (int32_t i = 0; i < NumCollidePending; ++i) PolyCollideSphereEdgePoint(list, CollidePending[i], radius);
    return list;
}

int32_t CollideInsideCPolyXY(const s_Vector3* v, const s_Vector3* p, int32_t count, int32_t reversed) {
    return InsideEdges(v, p, count, reversed != 0, OpXY);
}
int32_t CollideInsideCPolyYZ(const s_Vector3* v, const s_Vector3* p, int32_t count, int32_t reversed) {
    return InsideEdges(v, p, count, reversed != 0, OpYZ);
}
// The flag is inverted compared with the XY and YZ versions because OpXZ has the opposite sign.
// That way `reversed` means the same in all three.
int32_t CollideInsideCPolyXZ(const s_Vector3* v, const s_Vector3* p, int32_t count, int32_t reversed) {
    return InsideEdges(v, p, count, reversed == 0, OpXZ);
}

// Works in 3D with the true normal, so it does not depend on the axis bits. For a polygon wound
// counter-clockwise about its normal, pass 0 for `reversed`.
int32_t CollideInsideCPolyXYZ(const s_cache_poly* poly, const s_Vector3* p, int32_t reversed) {
    const int32_t n = poly->vertCount == 4 ? 4 : 3;
    for (int32_t i = 0; i < n; ++i) {
        const s_Vector3& a = poly->coord[i];
        const s_Vector3& b = poly->coord[i + 1 < n ? i + 1 : 0];
        const float op = Dot(Cross(Sub(b, a), Sub(*p, a)), poly->normal);
        if (reversed ? op > COLLIDE_POLY_EPS : op < -COLLIDE_POLY_EPS) return i + 1;
    }
    return 0;
}

// Drops the axis the normal mostly points along, which keeps the projected polygon from collapsing
// into a line. A normal of (0.1, 0.9, 0.2) is tested in the XZ plane. The flags must hold exactly
// one axis value, as anything else reaches the default and counts as inside.
int32_t InsidePolyProj(const s_Vector3* v, const s_Vector3* p, uint32_t flags, int32_t count) {
    switch (flags & COLLISION_AXIS_BITS) {
        case COLLISION_Axis_X: return CollideInsideCPolyYZ(v, p, count, 1);
        case COLLISION_Axis_X_Neg: return CollideInsideCPolyYZ(v, p, count, 0);
        case COLLISION_Axis_Y: return CollideInsideCPolyXZ(v, p, count, 1);
        case COLLISION_Axis_Y_Neg: return CollideInsideCPolyXZ(v, p, count, 0);
        case COLLISION_Axis_Z: return CollideInsideCPolyXY(v, p, count, 1);
        case COLLISION_Axis_Z_Neg: return CollideInsideCPolyXY(v, p, count, 0);
        default: return 0;
    }
}

// Tests the centre against the polygon's box grown by r on each side. It may accept a sphere that
// touches nothing, so LineSegSphereIntersect makes the final decision.
int32_t InsidePolyBbox(const s_Vector3* v, const s_Vector3* c, float r, int32_t count) {
    s_Vector3 lo = v[0], hi = v[0];
    for (int32_t i = 1; i < count; ++i) {
        lo = {std::fmin(lo.x, v[i].x), std::fmin(lo.y, v[i].y), std::fmin(lo.z, v[i].z), 0.0f};
        hi = {std::fmax(hi.x, v[i].x), std::fmax(hi.y, v[i].y), std::fmax(hi.z, v[i].z), 0.0f};
    }
    return c->x >= lo.x - r && c->x <= hi.x + r && c->y >= lo.y - r && c->y <= hi.y + r && c->z >= lo.z - r &&
           c->z <= hi.z + r;
}

// Compares exactly, without tolerance, so shared vertices match only when their coordinates came
// out identical.
int COMPARE_VERT(const s_Vector3* a, const s_Vector3* b) { return a->x == b->x && a->y == b->y && a->z == b->z; }

// Ties go to x, then y, so a zero normal counts as positive x. The message is reached only when a
// component is not a number.
uint16_t PolyCollideAxisBits(const s_Vector3* n) {
    const float a = std::fabs(n->x), b = std::fabs(n->y), c = std::fabs(n->z);
    if (a >= b && a >= c) return n->x >= 0.0f ? COLLISION_Axis_X : COLLISION_Axis_X_Neg;
    if (b >= a && b >= c) return n->y >= 0.0f ? COLLISION_Axis_Y : COLLISION_Axis_Y_Neg;
    if (c >= a && c >= b) return n->z >= 0.0f ? COLLISION_Axis_Z : COLLISION_Axis_Z_Neg;
    DEBUG_PRINT("POLYCOLLIDE: Error unknown polygon axis!\n");
    return 0;
}

void PolyCollideCalcAxis(s_collision_cache* cache) {
    if (!cache) return;
    for (int32_t i = 0; i < cache->count; ++i) {
        s_cache_poly& p = cache->polygons[i];
        // 0x81FF clears the six bits 9 to 14 and keeps the others, so that an old axis does not
        // linger beside the new one.
        p.flags = uint16_t((p.flags & 0x81FF) | PolyCollideAxisBits(&p.normal));
    }
}

// Returns 0 when the edge has already been reported, in either direction, since neighbours may
// list its ends the other way round. It also sets bit 1 on vertex results that lie at one of the
// edge's ends, which is why vertex results are tested with & and not ==.
int CollideValidEdge(s_collision_list* list, const s_Vector3* a, const s_Vector3* b) {
    for (int32_t i = 0; i < list->count; ++i) {
        s_collision_result& r = list->result[i];
        const s_cache_poly* p = r.cachePoly;
        if (r.flags == COLLIDE_EDGE) {
            const s_Vector3* v0 = &p->coord[r.p0];
            const s_Vector3* v1 = &p->coord[r.p1];
            if ((COMPARE_VERT(v0, a) && COMPARE_VERT(v1, b)) || (COMPARE_VERT(v0, b) && COMPARE_VERT(v1, a))) return 0;
        } else if (r.flags & COLLIDE_VERTEX) {
            const s_Vector3* v = &p->coord[r.p0];
            if (COMPARE_VERT(v, a) || COMPARE_VERT(v, b)) r.flags |= 1;
        }
    }
    return 1;
}

// A point is already covered when it is an end of a reported edge or a reported vertex itself.
int CollideValidPoint(s_collision_list* list, const s_Vector3* a) {
    for (int32_t i = 0; i < list->count; ++i) {
        const s_collision_result& r = list->result[i];
        const s_cache_poly* p = r.cachePoly;
        if (r.flags == COLLIDE_EDGE) {
            if (COMPARE_VERT(&p->coord[r.p0], a) || COMPARE_VERT(&p->coord[r.p1], a)) return 0;
        } else if (r.flags & COLLIDE_VERTEX) {
            if (COMPARE_VERT(&p->coord[r.p0], a)) return 0;
        }
    }
    return 1;
}

// Returns 4 when the sphere meets the edge between its ends, 0x10 at a, 0x20 at b and 0 for no
// contact. For a = (0, 0, 0), b = (4, 0, 0), centre (1, 0.3, 0) and r = 0.5, s is 1, the nearest
// point is (1, 0, 0) and the move is (0, 0.2, 0). Touching at exactly r is no contact.
uint32_t LineSegSphereIntersect(const s_Vector3* a, const s_Vector3* b, const s_Vector3* centre, float r, s_Vector3* move) {
    const s_Vector3 ab = Sub(*b, *a);
    const float L2 = Dot(ab, ab);
    const s_Vector3 u = Normalised(ab);
    const s_Vector3 w = Sub(*centre, *a);
    const float s = Dot(w, u);
    const float w2 = Dot(w, w);
    // By Pythagoras this is the squared distance from the centre to the endless line through a and
    // b, which saves a square root.
    if (w2 - s * s >= r * r) return 0;
    s_Vector3 point;
    uint32_t type;
    if (s < 0.0f) {
        if (w2 >= r * r) return 0;
        point = *a;
        type = 0x10;
    } else if (s * s > L2) {
        const s_Vector3 cb = Sub(*centre, *b);
        if (Dot(cb, cb) >= r * r) return 0;
        point = *b;
        type = 0x20;
    } else {
        point = Add(*a, Scale(u, s));
        type = 4;
    }
    const s_Vector3 n = Normalised(Sub(*centre, point));
    *move = Sub(Add(point, Scale(n, r)), *centre);
    // A centre lying right on the nearest point gives no direction to push in, so the move is zero
    // and no contact is reported.
    if (move->x == 0.0f && move->y == 0.0f && move->z == 0.0f) return 0;
    return type;
}

// ---- Debug views ----

namespace {

void DebugLine(const s_Vector3* points, int32_t count, uint32_t type, uint32_t color) {
    DrawSetFlatColor(color);
    DrawBegin(type);
    for (int32_t i = 0; i < count; ++i) {
        s_draw_vertex v;
        DrawInitVertex(&v);
        v.coord = {points[i].x, points[i].y, points[i].z, 1.0f};
        v.color = color;
        DrawVertex(&v);
    }
    DrawEnd();
}

void DebugOutline(const s_cache_poly& p, uint32_t color) {
    // Room for four vertices plus the first one again, which closes the line strip.
    s_Vector3 loop[5];
    for (int32_t k = 0; k < p.vertCount; ++k) loop[k] = p.coord[k];
    loop[p.vertCount] = p.coord[0];
    DebugLine(loop, p.vertCount + 1, PRIM_LINE_STRIP, color);
}

void DebugPoly(const s_cache_poly& p, int drawNormal) {
    uint32_t fill = 0xFFFFFFA8;
    if (p.flags & COLLISION_Camera_Obs) fill = 0xFF0000A8;
    // Tested last, so a polygon that blocks both camera and player shows the player colour.
    if (p.flags & COLLISION_Player_Obs) fill = 0x0000FFA8;
    DebugLine(p.coord, p.vertCount, PRIM_TRIANGLE_FAN, fill);
    DebugOutline(p, 0xFFFFFFFF);
    if (drawNormal) {
        s_Vector3 centre = {};
        for (int32_t k = 0; k < p.vertCount; ++k) centre = Add(centre, p.coord[k]);
        centre = Scale(centre, 1.0f / float(p.vertCount));
        const s_Vector3 line[2] = {centre, Add(centre, p.normal)};
        DebugLine(line, 2, PRIM_LINE, 0xFFFF00FF);
    }
}

// Sets the drawing state for the debug views and puts back what each setter returned, in reverse
// order, when the scope ends. Early exits thus restore it too.
struct DebugState {
    uint32_t projection, combine;
    int zwrite, light;
    DebugState()
        : projection(DrawSetProjection(DC_PROJ_3D)), combine(DrawSetCombineMode(DC_COMBINE_ALPHA)),
          zwrite(DrawSetZBufferWrite(0)), light(DrawEnableLight(0)) {}
    ~DebugState() {
        DrawEnableLight(light);
        DrawSetZBufferWrite(zwrite);
        DrawSetCombineMode(combine);
        DrawSetProjection(projection);
    }
};

}  // namespace

// Reads the faces directly from the model and draws them in model space, without a cache or a bone
// transform.
void PolyCollideDebugDraw(s_model* model) {
    if (!model) return;
    DebugState state;
    for (int32_t i = 0; i < model->numCollisionFaces; ++i) {
        s_cache_poly p;
        if (ReadFace(model, i, &p)) DebugPoly(p, 0);
    }
}

void PolyCollideDebugDrawCache(const s_collision_cache* cache, int drawNormals) {
    if (!cache) return;
    DebugState state;
    for (int32_t i = 0; i < cache->count; ++i)
        if (cache->polygons[i].flags & COLLISION_POLY_DEBUG_DRAW_MASK) DebugPoly(cache->polygons[i], drawNormals);
}

void PolyCollideDebugDrawList(const s_collision_list* list) {
    if (!list) return;
    DebugState state;
    for (int32_t i = 0; i < list->count; ++i) {
        const s_collision_result& r = list->result[i];
        const s_cache_poly* p = r.cachePoly;
        if (!p) continue;
        if (r.flags & COLLIDE_FACE) {
            DebugLine(p->coord, p->vertCount, PRIM_TRIANGLE_FAN, 0xFF0000A8);
        } else if (r.flags & COLLIDE_EDGE) {
            // The mask keeps the index within the polygon's four coordinates.
            const s_Vector3 edge[2] = {p->coord[r.p0 & 3], p->coord[r.p1 & 3]};
            DebugLine(edge, 2, PRIM_LINE, 0xFF0000FF);
        } else if (r.flags & COLLIDE_VERTEX) {
            DebugLine(&p->coord[r.p0 & 3], 1, PRIM_POINT, 0xFF0000FF);
        }
    }
    // Outlines follow in a loop of their own so that later fills do not cover them.
    for (int32_t i = 0; i < list->count; ++i)
        if (list->result[i].cachePoly) DebugOutline(*list->result[i].cachePoly, 0xFFFFFFFF);
}
