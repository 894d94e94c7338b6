// What the hit code shares beyond the pawn's own operations: the damage setter's columns for a combat
// type, read by the hit-volume commands, the script's damage command, the grab mini-game's opening hit
// and the damage of a landed attack; and the one-shot style-point override.
#pragma once

#include <cstdint>

class AGamePawn;
class UZQ_DamageSetter;

// One combat type's values in a damage setter; all 0 for the kinds without columns and without a setter.
struct FDamageSetterColumns {
    int32_t Damage;
    int32_t Impact;
    int32_t Stun;
    uint8_t StylePoints;  // the style-point category
};
FDamageSetterColumns DamageSetterColumns(const UZQ_DamageSetter* Setter, uint8_t CombatType);

// The style points a move's script set for the pawn's next landed hit: when an override is set, writes
// its value to Amount, clears the override (it counts once) and returns true; otherwise leaves Amount
// alone and returns false, and the caller falls back to its own table.
bool TakeStylePointOverride(AGamePawn& Pawn, int32_t& Amount);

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
