// The game's random sources, seeded at start-up: the engine generator the game draws from and the
// seed of the state machines' formula draws.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/QorRand.h"

extern CQorRand GameRand;
extern uint32_t GSRandSeed;

// One draw from GSRandSeed: a float in [0, 1) in steps of 2^-23 (the low 23 bits of the new seed as
// the mantissa of a float of exponent 1.0, minus 1).
inline float appRandFraction() {
    GSRandSeed = GSRandSeed * 196314165u + 907633515u;
    const uint32_t Bits = 0x3F800000u | (GSRandSeed & 0x7FFFFFu);
    float Value;
    std::memcpy(&Value, &Bits, 4);
    return Value - 1.0f;
}
