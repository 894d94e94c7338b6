// Number helpers of the AI: the shared random fraction and float-to-int conversion that saturates.
#pragma once

#include <cmath>
#include <cstdint>

// The float truncated toward zero, held to the int range; NaN gives 0.
inline int32_t AISaturatingInt(float Value) {
    if (std::isnan(Value)) return 0;
    if (Value >= 2147483647.0f) return INT32_MAX;
    if (Value <= -2147483648.0f) return INT32_MIN;
    return int32_t(Value);
}
