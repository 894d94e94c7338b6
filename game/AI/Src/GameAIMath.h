// Number helpers of the AI: the shared random fraction, float-to-int conversion that saturates and
// distances on the ground.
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

// The squared distance between two points measured on the ground (X and Z; Y is height).
inline float AIHorizontalDistanceSquared(const FVector& A, const FVector& B) {
    const float dx = A.x - B.x, dz = A.z - B.z;
    return dx * dx + dz * dz;
}
