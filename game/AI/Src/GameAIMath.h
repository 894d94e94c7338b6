// Number helpers of the AI: the shared random fraction, float-to-int conversion that saturates, and
// vectors and distances on the ground.
#pragma once

#include <cmath>
#include <cstdint>

#include "game/UnMiniCore/UnMath.h"

// The float truncated toward zero, held to the int range; NaN gives 0.
inline int32_t AISaturatingInt(float Value) {
    if (std::isnan(Value)) return 0;
    if (Value >= 2147483647.0f) return INT32_MAX;
    if (Value <= -2147483648.0f) return INT32_MIN;
    return int32_t(Value);
}

// The vector laid on the ground: Y (height) set to 0.
inline FVector AIFlat(const FVector& V) { return FVector(V.x, 0.0f, V.z); }
// The squared length measured on the ground (X and Z; Y is height).
inline float AIHorizontalSizeSquared(const FVector& V) { return V.x * V.x + V.z * V.z; }

// (X, 0, Z) scaled to unit length: kept as it is when its squared ground length is exactly 1, zero when
// that is below 1e-8.
inline FVector AIHorizontalUnit(const FVector& V) {
    const float s = AIHorizontalSizeSquared(V);
    if (s == 1.0f) return AIFlat(V);
    if (s < 1e-8f) return FVector(0.0f, 0.0f, 0.0f);
    const float Length = std::sqrt(s);
    return FVector(V.x / Length, 0.0f, V.z / Length);
}

// The squared distance between two points measured on the ground.
inline float AIHorizontalDistanceSquared(const FVector& A, const FVector& B) {
    const float dx = A.x - B.x, dz = A.z - B.z;
    return dx * dx + dz * dz;
}
