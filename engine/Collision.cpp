// Collision spheres and link points: the sets are built from the model's 32-byte records (read from the
// chunk's big-endian bytes), moved with the bones, and tested pair-wise through a candidate slab between
// the two models followed by sphere, sphere-capsule and capsule-capsule tests on squared lengths.
#include "engine/Collision.h"

#include <cstring>
#include <initializer_list>

#include "engine/Draw.h"
#include "engine/HModel.h"
#include "engine/Model.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "platform/os/ByteOrder.h"

// Turns a model's stored sphere and link point records into run-time sets, moves them with the
// bones, and tests two sphere sets against each other. Load builds a set, update places it from
// the bones' world matrices, and only then do the check or the debug drawing have current
// positions to work on. A check first marks the spheres that reach the zone between the two
// models, then tests the marked pairs and gathers the group bits of those that touch. This table,
// indexed by a sphere's group, scales the radius in both the tests and the drawing.
e_collision_sphere_scale QorCollisionSphereScaleTable[32] = {
#define E(i) {1u << (31 - (i)), 1.0f, 1.0f}
    E(0),  E(1),  E(2),  E(3),  E(4),  E(5),  E(6),  E(7),  E(8),  E(9),  E(10), E(11), E(12), E(13), E(14), E(15),
    E(16), E(17), E(18), E(19), E(20), E(21), E(22), E(23), E(24), E(25), E(26), E(27), E(28), E(29), E(30), E(31),
#undef E
};

namespace {

using namespace phm;

s_collision_info* CollisionInfo[2] = {nullptr, nullptr};

struct V3 {
    float x, y, z;
};
V3 Of(const s_Vector3& v) { return {v.x, v.y, v.z}; }
V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Add(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 Mul(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// The mask keeps the index inside the 32-entry table. Tests and drawing take their radii from
// here, so a change to a group's scale takes effect without touching the spheres.
float Scaled(const s_collision_sphere& s) { return s.radius * QorCollisionSphereScaleTable[s.groupIndex & 31].radiusScale; }

// Uses the lowest set bit when a group has several, and numbers it from the top to match the scale
// table: group 0x8 has bit 3, giving 28, and entry 28 holds 1 << 3. Group 0 must leave early
// because the loop would find no bit to stop at; it shares entry 0 with the top bit.
uint32_t GroupIndex(uint32_t group) {
    if (!group) return 0;
    uint32_t bit = 0;
    while (!(group & (1u << bit))) ++bit;
    return 31 - bit;
}

// A zero radius marks a sphere that takes no part. Its distance is not refreshed by the candidate
// pass, so the radius has to be tested too.
bool InSlab(const s_collision_sphere& s, float neg, float pos) { return s.radius != 0.0f && neg <= s.distance && s.distance <= pos; }

// Sphere c against the capsule from a to b with a's radius.
bool CheckSES(const s_collision_sphere& a, const s_collision_sphere& b, const s_collision_sphere& c) {
    const float R = Scaled(a) + Scaled(c);
    const V3 A = Of(a.world), B = Of(b.world), C = Of(c.world);
    const V3 d = Sub(B, A), ca = Sub(C, A);
    // C lies before A along the axis, so the nearest point of the capsule is the end A itself.
    if (Dot(ca, d) < 0.0f) return Dot(ca, ca) <= R * R;
    const V3 bc = Sub(B, C);
    // C lies past B, so only the distance to that end counts.
    if (Dot(bc, d) < 0.0f) {
        const V3 cb = Sub(C, B);
        return Dot(cb, cb) <= R * R;
    }
    // Between the ends, the length of the cross product is the axis length times C's distance from
    // the axis. Comparing squares scaled by the axis length avoids a root and a division. With A
    // at 0, B at (4,0,0), C at (2,3,0) and R = 3, this compares 144 with 9 * 16 = 144: just
    // touching counts as a hit.
    const V3 k = Cross(d, ca);
    return Dot(k, k) <= R * R * Dot(d, d);
}

bool CheckSS(const s_collision_sphere& a, const s_collision_sphere& b) {
    const V3 d = Sub(Of(b.world), Of(a.world));
    const float R = Scaled(a) + Scaled(b);
    return Dot(d, d) <= R * R;
}

// Reduces two capsules to one: the point of a-b nearest the line through c and d becomes a sphere,
// which is then tested against capsule c-d. That second test deals with the ends of c-d, which the
// point search does not clamp to.
bool CheckESES(const s_collision_sphere& a, const s_collision_sphere& b, const s_collision_sphere& c,
               const s_collision_sphere& d) {
    s_collision_sphere p = {};
    CollisionClosestPointBetween2Lines(&a, &b, &c, &d, &p);
    // Radius and group index together give the scaled radius, so the point stands in for the first
    // capsule at its own thickness.
    p.radius = a.radius;
    p.groupIndex = a.groupIndex;
    p.group = a.group;
    return CheckSES(c, d, p);
}

// The candidate pass: spheres of either set that reach into the slab between the two models.
uint32_t CollideGetMinSet(s_collision_info* i0, s_collision_info* i1) {
    // Elements 3, 7 and 11 are the translation, so these are the two models' origins as of their
    // last update.
    const V3 p0 = {i0->world.element[3], i0->world.element[7], i0->world.element[11]};
    const V3 p1 = {i1->world.element[3], i1->world.element[7], i1->world.element[11]};
    V3 n = Sub(p1, p0);
    const float len2 = Dot(n, n);
    // Models at the same origin have no direction between them. With n zero, each distance is just
    // plus or minus the scaled radius, so for positive radii the slab takes in all the unmasked
    // spheres.
    n = len2 > 0.0f ? Mul(n, 1.0f / QorSqrt(len2)) : V3{0, 0, 0};
    const V3 mid = Mul(Add(p0, p1), 0.5f);
    // Both bounds start at the midpoint and only widen. With origins at x = 0 and 10, the midpoint
    // is 5: a sphere of i0 at x = 4 with radius 2 gives pos = 1, and one of i1 at x = 6 with
    // radius 2 gives neg = -1. A sphere of i0 at x = 0 with radius 1 gets -4 and drops out.
    float pos = 0.0f, neg = 0.0f;
    for (uint32_t k = 0; k < i0->numSpheres && i0->sphereList; ++k) {
        s_collision_sphere& s = i0->sphereList[k];
        if (s.radius == 0.0f || !(s.group & i0->mask)) continue;
        // For i0 this is the edge facing i1; the loop for i1 subtracts the radius to get the edge
        // facing i0.
        s.distance = Dot(Sub(Of(s.world), mid), n) + Scaled(s);
        if (s.distance > pos) pos = s.distance;
    }
    for (uint32_t k = 0; k < i1->numSpheres && i1->sphereList; ++k) {
        s_collision_sphere& s = i1->sphereList[k];
        if (s.radius == 0.0f || !(s.group & i1->mask)) continue;
        s.distance = Dot(Sub(Of(s.world), mid), n) - Scaled(s);
        if (s.distance < neg) neg = s.distance;
    }
    uint32_t count = 0;
    for (s_collision_info* info : {i0, i1}) {
        for (uint32_t k = 0; k < info->numSpheres && info->sphereList; ++k) {
            s_collision_sphere& s = info->sphereList[k];
            // Cleared before the mask test, so a sphere that is now masked out keeps no mark from
            // an earlier check. CSF_Ignore is left as it was.
            s.flags &= ~(CSF_Check | CSF_Hit);
            if (!(s.group & info->mask)) continue;
            if (InSlab(s, neg, pos)) {
                s.flags |= CSF_Check;
                ++count;
            }
            // A capsule is also a candidate when only its far end reaches the slab. A sphere can
            // be counted twice here, so the count is good only for telling none from some.
            if (s.link != -1 && uint32_t(s.link) < info->numSpheres && InSlab(info->sphereList[s.link], neg, pos)) {
                s.flags |= CSF_Check;
                ++count;
            }
        }
    }
    i0->posOverlap = pos;
    i0->negOverlap = neg;
    return count;
}

void CollideCheckMinSet(s_collision_info* i0, s_collision_info* i1) {
    // A link of -1 means a plain sphere. Other negative links become huge when cast to unsigned
    // and fail the range test, so they count as no link too.
    auto linkOf = [](const s_collision_info* info, const s_collision_sphere& s) -> const s_collision_sphere* {
        return s.link != -1 && uint32_t(s.link) < info->numSpheres ? &info->sphereList[s.link] : nullptr;
    };
    // The lists are indexed without a null test, which relies on numSpheres being 0 whenever there
    // is no list.
    for (uint32_t p = 0; p < i0->numSpheres; ++p) {
        s_collision_sphere& a = i0->sphereList[p];
        // Passes only when CSF_Check is set and CSF_Ignore is clear.
        if ((a.flags & (CSF_Check | CSF_Ignore)) != CSF_Check) continue;
        for (uint32_t q = 0; q < i1->numSpheres; ++q) {
            s_collision_sphere& b = i1->sphereList[q];
            if ((b.flags & (CSF_Check | CSF_Ignore)) != CSF_Check) continue;
            const s_collision_sphere* a2 = linkOf(i0, a);
            const s_collision_sphere* b2 = linkOf(i1, b);
            bool hit;
            if (!a2 && !b2) hit = CheckSS(a, b);
            else if (!a2) hit = CheckSES(b, *b2, a);
            else if (!b2) hit = CheckSES(a, *a2, b);
            else hit = CheckESES(a, *a2, b, *b2);
            if (!hit) continue;
            a.flags |= CSF_Hit;
            b.flags |= CSF_Hit;
            // The loops go on after a hit, so the masks end up holding the groups of every
            // touching sphere, not just the first pair.
            i0->collisions |= a.group;
            i1->collisions |= b.group;
        }
    }
}

void TransformPoint(const s_Matrix4& m, const s_Vector3& p, s_Vector3& out) {
    out = {m.element[0] * p.x + m.element[1] * p.y + m.element[2] * p.z + m.element[3],
           m.element[4] * p.x + m.element[5] * p.y + m.element[6] * p.z + m.element[7],
           m.element[8] * p.x + m.element[9] * p.y + m.element[10] * p.z + m.element[11], 0.0f};
}

}  // namespace

void CollisionResetScaleTable() {
    for (uint32_t i = 0; i < 32; ++i) QorCollisionSphereScaleTable[i] = {1u << (31 - i), 1.0f, 1.0f};
}

// Returns null only when the info itself cannot be allocated; if the sphere list fails, the caller
// still gets a usable empty set.
s_collision_info* CollisionLoad(s_model* model) {
    s_collision_info* info =
        static_cast<s_collision_info*>(QorCalloc(1, uint32_t(sizeof(s_collision_info)), "Calloc", "Collision", __LINE__));
    if (!info) {
        DEBUG_PRINT("Player: Unable to allocate COLLISION_INFO structure\n");
        return nullptr;
    }
    // With a zero mask no sphere can become a candidate, so checks report nothing until the mask
    // is given the groups to test.
    info->mask = 0;
    info->collisions = 0;
    info->world = IDMatrix4;
    info->numSpheres = uint32_t(model->numCollisionSpheres);
    if (info->numSpheres) CollisionSpheresInit(model, info);
    return info;
}

void CollisionSpheresInit(s_model* model, s_collision_info* info) {
    info->sphereList = nullptr;
    if (!info->numSpheres) return;
    info->sphereList = static_cast<s_collision_sphere*>(
        QorCalloc(info->numSpheres, uint32_t(sizeof(s_collision_sphere)), "Calloc", "Collision", __LINE__));
    if (!info->sphereList) {
        DEBUG_PRINT("Player: Unable to allocate COLLISION_SPHERE structures\n");
        info->numSpheres = 0;  // an empty set from here on
        return;
    }
    CollisionSphereInitSpheres(model->collisionSphereList, info->sphereList, info->numSpheres);
}

void CollisionSphereInitSpheres(const uint8_t* records, s_collision_sphere* spheres, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* r = records + i * SPHERE_SIZE;
        s_collision_sphere& s = spheres[i];
        s.relative = {BeReadF32(r + S_OFFSET), BeReadF32(r + S_OFFSET + 4), BeReadF32(r + S_OFFSET + 8), 0.0f};
        s.boneId = r[S_BONE_ID];
        // The signed cast turns a stored 0xFF into -1, the value for no link, and limits links to
        // the first 128 spheres.
        s.link = int8_t(r[S_LINK]);
        s.group = BeRead32(r + S_GROUP);
        s.radius = BeReadF32(r + S_RADIUS);
        s.groupIndex = GroupIndex(s.group);
    }
}

void CollisionFree(s_collision_info* info) {
    if (!info) return;
    QorFree(info->sphereList);
    QorFree(info);
}

// Spheres are placed by their bone's world matrix alone; the model matrix is kept for the slab's
// direction. The bone matrices must therefore be current before this call. Without a header, or
// with a bone index out of range, a sphere keeps its previous position.
void CollisionUpdate(s_collision_info* info, const s_hmatrix* header, const s_Matrix4* world) {
    info->world = *world;
    for (uint32_t i = 0; i < info->numSpheres && info->sphereList; ++i) {
        s_collision_sphere& s = info->sphereList[i];
        if (header && s.boneId < header->numBones) TransformPoint(header->boneList[s.boneId].worldMatrix, s.relative, s.world);
    }
}

// Both sets must be non-null and already updated. The result combines the group bits hit on either
// side; bit 31 makes it negative, so test it against zero rather than for being positive.
int CollisionCheck(s_collision_info* info0, s_collision_info* info1) {
    CollisionInfo[0] = info0;
    CollisionInfo[1] = info1;
    info0->collisions = 0;
    info1->collisions = 0;
    if (CollideGetMinSet(info0, info1) == 0) return 0;
    CollideCheckMinSet(info0, info1);
    return int(info0->collisions | info1->collisions);
}

void CollisionClosestPointBetween2Lines(const s_collision_sphere* a, const s_collision_sphere* b,
                                        const s_collision_sphere* c, const s_collision_sphere* d,
                                        s_collision_sphere* out) {
    const V3 A = Of(a->world);
    V3 u = Sub(Of(b->world), A), w = Sub(Of(d->world), Of(c->world));
    const float uu = Dot(u, u), ww = Dot(w, w);
    auto put = [&](V3 p) { out->world = {p.x, p.y, p.z, 0.0f}; };
    // A segment of no length has no direction to normalise, so the start of a-b is the answer.
    if (uu == 0.0f || ww == 0.0f) return put(A);
    const float L = QorSqrt(uu);
    u = Mul(u, 1.0f / L);
    w = Mul(w, 1.0f / QorSqrt(ww));
    const V3 k = Cross(u, w);
    const float kk = Dot(k, k);
    // Parallel lines have no single nearest point and would divide by zero below; the start of a-b
    // is used.
    if (kk == 0.0f) return put(A);
    // As u has unit length, t is a distance from A and can be compared with L. With A at 0, B at
    // (4,0,0), C at (1,-1,2) and D at (1,1,2), k is (0,0,1) and t is 1, giving the point (1,0,0).
    const float t = Dot(Sub(Of(c->world), A), Cross(w, k)) / kk;
    if (t <= 0.0f) return put(A);
    if (t >= L) return put(Of(b->world));
    put(Add(A, Mul(u, t)));
}

s_link_point_info* LinkPointsLoad(s_model* model) {
    s_link_point_info* info =
        static_cast<s_link_point_info*>(QorCalloc(1, uint32_t(sizeof(s_link_point_info)), "Calloc", "Collision", __LINE__));
    if (!info) {
        DEBUG_PRINT("Player: Unable to allocate LINK_POINT_INFO structure\n");
        return nullptr;
    }
    info->world = IDMatrix4;
    info->numLinkPoints = uint32_t(model->numLinkPoints);
    LinkPointsInit(model, info);
    return info;
}

// Link points use the same record layout and stride as the spheres, but the radius field is not
// read. On a failed allocation the count drops to 0, so later loops do nothing.
void LinkPointsInit(s_model* model, s_link_point_info* info) {
    info->linkPointList = nullptr;
    if (!info->numLinkPoints) return;
    info->linkPointList = static_cast<s_link_point*>(
        QorCalloc(info->numLinkPoints, uint32_t(sizeof(s_link_point)), "Calloc", "Collision", __LINE__));
    if (!info->linkPointList) {
        DEBUG_PRINT("Player: Unable to allocate LINK_POINT structures for link points\n");
        info->numLinkPoints = 0;
        return;
    }
    for (uint32_t i = 0; i < info->numLinkPoints; ++i) {
        const uint8_t* r = model->linkPointList + i * SPHERE_SIZE;
        s_link_point& p = info->linkPointList[i];
        p.flags = 0;
        p.boneId = r[S_BONE_ID];
        p.link = int8_t(r[S_LINK]);
        p.group = BeRead32(r + S_GROUP);
        p.relative = {BeReadF32(r + S_OFFSET), BeReadF32(r + S_OFFSET + 4), BeReadF32(r + S_OFFSET + 8), 0.0f};
    }
}

void LinkPointsFree(s_link_point_info* info) {
    if (!info) return;
    QorFree(info->linkPointList);
    QorFree(info);
}

void LinkPointsUpdate(s_link_point_info* info, const s_hmatrix* header, const s_Matrix4* world) {
    if (!info) {
        DEBUG_PRINT("LinkPointsUpdate: NULL info\n");
        return;
    }
    info->world = *world;
    for (uint32_t i = 0; i < info->numLinkPoints && info->linkPointList; ++i) {
        s_link_point& p = info->linkPointList[i];
        if (header && p.boneId < header->numBones) TransformPoint(header->boneList[p.boneId].worldMatrix, p.relative, p.world);
    }
}

namespace {

// With byGroup set, spheres are chosen by group bits alone and drawn in whatever flat colour is
// current. Otherwise the marks left by the last check choose both the spheres and their colours.
void DrawSet(const s_collision_info* info, bool all, bool crosshairs, uint32_t groupFilter, bool byGroup) {
    if (!info || !info->sphereList) return;
    const uint32_t projection = DrawSetProjection(DC_PROJ_ORTHO);
    const int texture = DrawEnableTexture(0);
    for (uint32_t i = 0; i < info->numSpheres; ++i) {
        const s_collision_sphere& s = info->sphereList[i];
        if (byGroup) {
            // Hit is tested before Check because a sphere that was hit still carries its Check
            // mark.
            if (!(s.group & groupFilter)) continue;
        } else if (s.flags & CSF_Hit) DrawSetFlatColor(0xFFFFFFFF);
        else if (s.flags & CSF_Check) DrawSetFlatColor(0x00FF00FF);
        else if (all) DrawSetFlatColor(0x0000FFFF);
        else continue;
        s_Vector3 centre;
        const float scale = DrawWorld2Screen(&centre, &s.world);
        const float r = scale * Scaled(s);
        DrawCircle(&centre, r);
        if (crosshairs && !byGroup && !(s.flags & CSF_Hit) && (s.flags & CSF_Check)) DrawCrossHair(&centre, 2.0f);
        if (s.link != -1 && uint32_t(s.link) < info->numSpheres) {
            const s_collision_sphere& l = info->sphereList[s.link];
            s_Vector3 other;
            const float r2 = DrawWorld2Screen(&other, &l.world) * Scaled(l);
            s_Vector3 d = {other.x - centre.x, other.y - centre.y, 0.0f, 0.0f};
            // The two centres fall on the same screen point, so there is no direction for the side
            // lines; the circle is already drawn.
            if (Vect3Normal(&d, &d) == 0.0f) continue;
            // The screen direction turned by a quarter: (1,0) becomes (0,1). Stepping each end by
            // its own radius along it, both ways, gives the two sides of the capsule.
            const s_Vector3 side = {-d.y, d.x, 0.0f, 0.0f};
            for (float sign : {1.0f, -1.0f}) {
                const s_Vector3 a = {centre.x + sign * side.x * r, centre.y + sign * side.y * r, centre.z, 0.0f};
                const s_Vector3 b = {other.x + sign * side.x * r2, other.y + sign * side.y * r2, other.z, 0.0f};
                DrawLine(&a, &b);
            }
        }
    }
    DrawEnableTexture(texture);
    DrawSetProjection(projection);
}

}  // namespace

void CollisionDebugDraw(const s_collision_info* info, int drawAllFlag) { DrawSet(info, drawAllFlag != 0, true, 0, false); }

void CollisionDebugDrawGroupId(const s_collision_info* info, uint32_t groupId) { DrawSet(info, false, false, groupId, true); }

void LinkPointsDebugDraw(const s_link_point_info* info) {
    if (!info || !info->linkPointList) return;
    const uint32_t projection = DrawSetProjection(DC_PROJ_ORTHO);
    const int texture = DrawEnableTexture(0);
    DrawSetFlatColor(0xFFFFFFFF);
    for (uint32_t i = 0; i < info->numLinkPoints; ++i) {
        s_Vector3 centre;
        const float scale = DrawWorld2Screen(&centre, &info->linkPointList[i].world);
        // The size follows the projection scale, so the cross shrinks with distance like the
        // model: a scale of 100 gives 10.
        DrawCrossHair(&centre, 2.0f * 0.05f * scale);
    }
    DrawEnableTexture(texture);
    DrawSetProjection(projection);
}
