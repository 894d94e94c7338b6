// The rope simulation: a damped step and two passes over the constraints per level, with the wrestlers'
// body pushes and bone pulls placed directly on the touched side in the first pass.
#include <cmath>

#include "engine/Debug.h"
#include "game/Rope/Rope.h"
#include "game/Rope/RopeCollision.h"
#include "game/Rope/RopeMath.h"

using rope::Dot;
using rope::Sub;

namespace {

// The rope's radius as a body meets it.
constexpr float kRopeContactRadius = 0.05f;

// v scaled to unit length and its length; a vector too short to have a direction stays as it is.
float Normalise(s_Vector3& v) {
    const float L = std::sqrt(Dot(v, v));
    if (L >= 1e-9f) v = s_Vector3{v.x / L, v.y / L, v.z / L, 0.0f};
    return L;
}

// A particle set to its rest position moved along v by amount.
void Place(s_Vector4& particle, const s_Vector3& rest, const s_Vector3& v, float amount) {
    // The position is rebuilt from rest, not added to, so when two contacts move one particle the
    // later one replaces the earlier.
    particle.x = rest.x + v.x * amount;
    particle.y = rest.y + v.y * amount;
    particle.z = rest.z + v.z * amount;
}

// Moves both ends by equal and opposite amounts towards the wanted distance without a square root.
// The step is an approximation that is good near the target: for a length of 1 and a gap of 1.1, m
// is about -0.0475 and the new gap about 0.9955.
void Stick(s_Vector4& va, s_Vector4& vb, float lengthsq, bool skipWhenEqual) {
    const float dx = va.x - vb.x, dy = va.y - vb.y, dz = va.z - vb.z;
    const float dd = dx * dx + dy * dy + dz * dz;
    if (skipWhenEqual && dd == lengthsq) return;
    const float m = lengthsq / (dd + lengthsq) - 0.5f;
    va.x += dx * m;
    va.y += dy * m;
    va.z += dz * m;
    vb.x -= dx * m;
    vb.y -= dy * m;
    vb.z -= dz * m;
}

// The type decides which fields count: 1 and 5 pin a to a point (5 leaves z free), 2, 3, 4 and 6
// tie a to b, and 7 draws a towards a point. Each constraint works on the positions left by the
// one before, so their order affects the result.
void Apply(s_cloth* c, const s_constraint& k) {
    s_Vector4& va = c->draw_vert[k.a].coord;
    switch (k.type) {
        case 1:
            va.x = k.attached_point.x;
            va.y = k.attached_point.y;
            va.z = k.attached_point.z;
            break;
        case 2: Stick(va, c->draw_vert[k.b].coord, k.lengthsq, true); break;
        case 3:
        case 4: Stick(va, c->draw_vert[k.b].coord, k.lengthsq, false); break;
        case 5:
            va.x = k.attached_point.x;
            va.y = k.attached_point.y;
            break;
        case 6: {
            s_Vector4& vb = c->draw_vert[k.b].coord;
            s_Vector3 d = {vb.x - va.x, vb.y - va.y, vb.z - va.z, 0.0f};
            const float L = Normalise(d);
            // The error is split in tenths, three for a and seven for b. With a length of 1 and a
            // gap of 1.5, m is 0.05, so a moves 0.15 and b 0.35, which closes the whole 0.5.
            const float m = (L - k.length) / 10.0f;
            va.x += d.x * 3.0f * m;
            va.y += d.y * 3.0f * m;
            va.z += d.z * 3.0f * m;
            vb.x -= d.x * 7.0f * m;
            vb.y -= d.y * 7.0f * m;
            vb.z -= d.z * 7.0f * m;
            break;
        }
        case 7:
            // springK is the share of the way covered by one application: 0 leaves the particle
            // where it is, 1 puts it on the point.
            va.x += (k.attached_point.x - va.x) * k.springK;
            va.y += (k.attached_point.y - va.y) * k.springK;
            va.z += (k.attached_point.z - va.z) * k.springK;
            break;
        default: break;
    }
}

}  // namespace

void RopeSysBase::RopeSolve(long ropeLevel, s_cloth* c, s_cloth_collision*) {
    const long N = GetNumParticles();
    // Speed is not stored but read as the current minus the old position, so a move made later in
    // this call turns into speed at the next one.
    for (long i = 0; i < N; ++i) {
        s_Vector4& p = c->draw_vert[i].coord;
        s_Vector3& o = c->draw_vert_old_pos[i];
        const float sx = (p.x - o.x) * c->VelocityDampValue.x, sy = (p.y - o.y) * c->VelocityDampValue.y, sz = (p.z - o.z) * c->VelocityDampValue.z;
        o = s_Vector3{p.x, p.y, p.z, 0.0f};
        p.x += sx;
        p.y += sy;
        p.z += sz;
    }
    for (int32_t It = 0; It < c->num_iterations; ++It) {
        // The last pass runs the constraints alone, so they have the final word over the contacts.
        // With two iterations the contacts act in the first; with one they do not act.
        if (It < c->num_iterations - 1) {
            // Body pushes go first, so a bone pull on the same side overwrites them.
            RopeSolveCollisionLines(ropeLevel);
            long WhichLine = -1;
            AttachRopeToAllPoints(ropeLevel, &WhichLine);
        }
        for (int32_t k = 0; k < c->num_constraints; ++k) Apply(c, c->constraints[k]);
    }
    // The sticks can drag a particle off its pin, so the pins from this index on are set once more
    // at the end.
    for (int32_t k = c->VertAttachedConstraints; k < c->num_constraints; ++k)
        if (c->constraints[k].type == 1) Apply(c, c->constraints[k]);
}

void RopeSysBase::RopeSolveCollisionLines(long ropeLevel) {
    auto* Prims = reinterpret_cast<s_collisonsprim*>(RopeCollision.collision_objs);
    for (int32_t i = 0; i < RopeCollision.num_collision_objs; ++i) {
        s_collisonsprim* Co = &Prims[i];
        // The side arrives as a byte; 128 (negative as a signed byte) names none.
        const long Side = int8_t(Co->pram1);
        if (Side < 0 || Side >= mMaxRopeLines || Co->type != 7) continue;
        if (CheckCylinderCollisionAndRope(Co, ropeLevel, Side)) Rope[ropeLevel].flags.word |= ROPE_COLLIDED;
    }
}

bool RopeSysBase::CheckCylinderCollisionAndRope(s_collisonsprim* co, long ropeLevel, long ropeLine) {
    _rope_lines& R = Line(ropeLevel, ropeLine);
    s_Vector3 PointOnRope;
    float PosOnRope = CollisionClosestPointBetween2Lines(&co->c, &R.line, &PointOnRope);
    float PosOnCyl = 0.0f;
    s_Vector3 PointOnCyl;
    if (!CheckCylinderAndPoint(&co->c, &PointOnRope, kRopeContactRadius, &PosOnCyl, &PointOnCyl)) return false;
    // When an end of the body's axis is nearest, the crossing found with the endless axis may lie
    // beyond the body, so the rope point is measured again from that end.
    if (PosOnCyl == 0.0f || PosOnCyl == 1.0f)
        PosOnRope = CollisionClosestPointBetweenLineAndPoint(&R.line, &PointOnCyl, &PointOnRope);
    s_Vector3 v = Sub(PointOnRope, PointOnCyl);
    const float D = Normalise(v);
    // The overlap to push out: with a body radius of 0.2 and a distance of 0.1 it is 0.05 + 0.2 -
    // 0.1 = 0.15.
    float Depth = kRopeContactRadius + co->c.radius - D;
    if (Depth > mMaxRopeMovement) Depth = mMaxRopeMovement;
    if (g_ShowRopeCollision[0]) {
        DebugDrawSphere(&PointOnRope, 0.05f, 0x00FF00FF, 4, 4);
        DebugDrawSphere(&PointOnCyl, 0.05f, 0xFFA500FF, 4, 4);
    }
    if (Depth <= 0.0f) return false;
    // The corners are left out. The weight is a tent, 1 at the contact and falling to 0 at both
    // corners: for a contact at 0.5, the points at 0.25 and 0.75 both get 0.5.
    for (long pnt = 1; pnt < mMaxRopeSegments; ++pnt) {
        const float t = R.points[pnt].distance;
        float w = t < PosOnRope ? t / PosOnRope : 1.0f - (t - PosOnRope) / (1.0f - PosOnRope);
        if (w > 1.0f) w = 1.0f;
        Place(Particle(ropeLevel, R.points[pnt].pointId), R.points[pnt].attachedPoint, v, Depth * w);
    }
    return true;
}

bool RopeSysBase::AttachRopeToAllPoints(long ropeLevel, long* whichLine) {
    // The start corner of side 0 stands for the height of the whole level.
    const float Height = Line(ropeLevel, 0).line.points[0].y;
    auto* Prims = reinterpret_cast<s_collisonsprim*>(RopeCollision.collision_objs);
    bool Held = false;
    for (int32_t i = 0; i < RopeCollision.num_collision_objs; ++i) {
        s_collisonsprim* Co = &Prims[i];
        if (Co->type != 1 || std::fabs(Co->s.center.y - Height) > mMaxRopeToBoneLockDis) continue;
        if (AttachRopeToPoint(Co, ropeLevel, whichLine, -1)) Held = true;
    }
    return Held;
}

bool RopeSysBase::AttachRopeToPoint(s_collisonsprim* co, long ropeLevel, long* whichLine, long checkLines) {
    const float LockRadius = 2.0f * mMaxRopeMovement;
    s_Vector3 Centre = co->s.center;
    Centre.y -= mRopeWidth;
    bool Held = false;
    for (long Side = 0; Side < mMaxRopeLines; ++Side) {
        if (checkLines != -1 && Side != checkLines) continue;
        _rope_lines& R = Line(ropeLevel, Side);
        R.line.radius = mRopeWidth;
        float PosOnRope = 0.0f;
        s_Vector3 Nearest;
        // This is a wide first test; the band on D below decides whether the bone holds the rope.
        if (!CheckCylinderAndPoint(&R.line, &Centre, LockRadius, &PosOnRope, &Nearest)) continue;
        s_Vector3 v = Sub(Centre, Nearest);
        if (mRopeX) v.x = v.z = 0.0f;
        const float D = Normalise(v) - 0.5f * mRopeWidth;
        // A bone at or beyond the movement limit lets go of the rope instead of holding it at the
        // limit.
        if (!(D > 0.0f && D < mMaxRopeMovement)) continue;
        Rope[ropeLevel].flags.word |= ROPE_COLLIDED;
        Held = true;
        *whichLine = Side;
        // Starts at the side's own start corner; the end corner belongs to the next side. The
        // weight falls off more gently than for a body: held at 0.5, the point at distance 0 still
        // gets 0.5.
        for (long pnt = 0; pnt < mMaxRopeSegments; ++pnt) {
            float w = 1.0f - std::fabs(R.points[pnt].distance - PosOnRope);
            if (w > 1.0f) w = 1.0f;
            Place(Particle(ropeLevel, R.points[pnt].pointId), R.points[pnt].attachedPoint, v, D * w);
        }
    }
    return Held;
}
