// What the hit code shares beyond the pawn's own operations: the damage setter's columns for a combat
// type, read by the hit-volume commands and by the damage of a landed attack.
#pragma once

#include <cstdint>

class UZQ_DamageSetter;

// One combat type's values in a damage setter; all 0 for the kinds without columns and without a setter.
struct FDamageSetterColumns {
    int32_t Damage;
    int32_t Impact;
    int32_t Stun;
    uint8_t StylePoints;  // the style-point category
};
FDamageSetterColumns DamageSetterColumns(const UZQ_DamageSetter* Setter, uint8_t CombatType);

// Products and sums of damage values (damage by impact, damage by an attribute factor) clamped to the
// int32 range instead of wrapping, as the pawn's float conversions saturate: a value out of all
// proportion in a damaged file stays the largest one.
inline int32_t SaturatedMul(int32_t a, int32_t b) {
    const int64_t p = int64_t(a) * int64_t(b);
    return p > INT32_MAX ? INT32_MAX : p < INT32_MIN ? INT32_MIN : int32_t(p);
}
inline int32_t SaturatedAdd(int32_t a, int32_t b) {
    const int64_t s = int64_t(a) + int64_t(b);
    return s > INT32_MAX ? INT32_MAX : s < INT32_MIN ? INT32_MIN : int32_t(s);
}
