// Line-and-cylinder geometry of the rope collision.
#include "game/Rope/RopeCollision.h"

#include "game/Rope/RopeMath.h"

using rope::Along;
using rope::Cross;
using rope::Dot;
using rope::Sub;

namespace {

// The segment's point at t along its axis, clamped to its ends; returns where it lies (0 to 1).
float ClampOnSegment(const s_clothcollisoncylinder& line, float t, s_Vector3* out) {
    // t is a distance along the axis, not a share of it. For a line of length zero one of the two
    // clamps takes t, so the division at the end is not reached.
    if (t <= 0.0f) {
        *out = line.points[0];
        return 0.0f;
    }
    if (t >= line.length) {
        *out = line.points[1];
        return 1.0f;
    }
    *out = Along(line.points[0], line.normal, t);
    return t / line.length;
}

}  // namespace

int CheckCylinderAndPoint(s_clothcollisoncylinder* cyl, s_Vector3* c, float pointRadius, float* posOnLine,
                          s_Vector3* testPoint) {
    const float Reach = cyl->radius + pointRadius;
    const float t = Dot(Sub(*c, cyl->points[0]), cyl->normal);
    s_Vector3 Nearest;
    // Past either end the nearest point is the end itself, so the cylinder is tested as if it had
    // round caps.
    if (t < 0.0f) {
        Nearest = cyl->points[0];
        *posOnLine = 0.0f;
    } else if (t > cyl->length) {
        Nearest = cyl->points[1];
        *posOnLine = 1.0f;
    } else {
        Nearest = Along(cyl->points[0], cyl->normal, t);
        *posOnLine = t / cyl->length;
    }
    const s_Vector3 Gap = Sub(*c, Nearest);
    if (Dot(Gap, Gap) > Reach * Reach) return 0;
    *testPoint = Nearest;
    return 1;
}

float CollisionClosestPointBetweenLineAndPoint(s_clothcollisoncylinder* line, s_Vector3* c, s_Vector3* out) {
    return ClampOnSegment(*line, Dot(Sub(*c, line->points[0]), line->normal), out);
}

float CollisionClosestPointBetween2Lines(s_clothcollisoncylinder* c, s_clothcollisoncylinder* line, s_Vector3* out) {
    const s_Vector3& u = line->normal;
    const s_Vector3& w = c->normal;
    // k is perpendicular to both axes, and measuring against it gives the distance along line
    // where the two axes pass closest. With line along x from the origin and c upright at x = 3, t
    // comes out as 3.
    const s_Vector3 k = Cross(u, w);
    const float kk = Dot(k, k);
    if (kk == 0.0f) {
        *out = line->points[0];
        return 0.0f;
    }
    const float t = Dot(Cross(Sub(c->points[0], line->points[0]), w), k) / kk;
    return ClampOnSegment(*line, t, out);
}

int CollisionCollide2Lines(s_clothcollisoncylinder* line1, s_clothcollisoncylinder* line2, s_Vector3* out) {
    s_Vector3 Point;
    CollisionClosestPointBetween2Lines(line1, line2, &Point);
    float Pos = 0.0f;
    s_Vector3 OnAxis;
    // The point was found against line1's endless axis, so this second test is what limits the
    // contact to line1's real length.
    const int Hit = CheckCylinderAndPoint(line1, &Point, line2->radius, &Pos, &OnAxis);
    if (out) *out = Hit ? Sub(Point, OnAxis) : s_Vector3{0.0f, 0.0f, 0.0f, 0.0f};
    return Hit;
}
