// The few vector sums the rope code works with, on the engine's s_Vector3 (w left at 0).
#pragma once

#include "engine/MathUtil.h"

namespace rope {

inline float Dot(const s_Vector3& a, const s_Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline s_Vector3 Sub(const s_Vector3& a, const s_Vector3& b) { return s_Vector3{a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }
inline s_Vector3 Cross(const s_Vector3& a, const s_Vector3& b) {
    return s_Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
// p + d t.
inline s_Vector3 Along(const s_Vector3& p, const s_Vector3& d, float t) {
    return s_Vector3{p.x + d.x * t, p.y + d.y * t, p.z + d.z * t, 0.0f};
}

}  // namespace rope
