// stand-in for the line-cylinder contact test (see the header).
#include "game/Animation/Src/AnimScriptPlaceStandIns.h"

#include <algorithm>
#include <cmath>

namespace {

float Dot(const s_Vector3& a, const s_Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
s_Vector3 Minus(const s_Vector3& a, const s_Vector3& b) { return s_Vector3{a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }
s_Vector3 Along(const s_Vector3& a, const s_Vector3& d, float t) {
    return s_Vector3{a.x + t * d.x, a.y + t * d.y, a.z + t * d.z, 0.0f};
}

}  // namespace

// Finds the closest points as fractions s and t along the two axes, each from 0 to 1, then
// compares their distance with the summed radii.
int CollisionCollide2Lines(s_clothcollisoncylinder* line1, s_clothcollisoncylinder* line2, s_Vector3* out) {
    // The closest points of the two segments.
    const s_Vector3 d1 = Minus(line1->points[1], line1->points[0]);
    const s_Vector3 d2 = Minus(line2->points[1], line2->points[0]);
    const s_Vector3 r = Minus(line1->points[0], line2->points[0]);
    const float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
    float s = 0.0f, t = 0.0f;
    // A squared length this small counts as a point, which keeps the divisions below away from
    // zero.
    if (a <= 1e-12f && e <= 1e-12f) {
        s = t = 0.0f;
    } else if (a <= 1e-12f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = Dot(d1, r);
        if (e <= 1e-12f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = Dot(d1, d2), denom = a * e - b * b;
            // Parallel axes have no single closest pair, so s starts at 0 and t is worked out from
            // it.
            s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Once t is held at an end of line2, s must be solved again for that end.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const s_Vector3 Gap = Minus(Along(line1->points[0], d1, s), Along(line2->points[0], d2, t));
    const float Reach = line1->radius + line2->radius;
    if (out) *out = Gap;
    // Comparing squares avoids a square root. The test is strict: radii 1 and 2 with a gap of
    // exactly 3 give 9 < 9, no contact.
    return Dot(Gap, Gap) < Reach * Reach ? 1 : 0;
}
