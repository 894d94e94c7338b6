// What the buff kinds' source files share: the kind check of a record and the factor helpers.
#pragma once

#include "engine/NGC/NGC_Debug.h"
#include "game/BuffManager/Buffs/GameBuffKinds.h"

// Inside a kind's member: the record must be of the buff's kind (fatal otherwise).
#define BUFF_CHECK_KIND(params, file) \
    QOR_ASSERT((params).BuffType == int32_t(GetBuffType()), "params.BuffType == GetBuffType()", file, __LINE__)

// Multiplies or divides a wrestler factor by a buff's factor; a factor of 0.0 changes nothing, so a
// zero factor never divides by zero on removal.
inline void BuffMultiplyBy(float& Field, float Factor) {
    if (Factor != 0.0f) Field *= Factor;
}
inline void BuffDivideBy(float& Field, float Factor) {
    if (Factor != 0.0f) Field /= Factor;
}
