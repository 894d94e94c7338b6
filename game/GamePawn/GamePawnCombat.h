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
