// The game's random sources, seeded at start-up: the engine generator the game draws from and the
// seed of the state machines' formula draws.
#pragma once

#include <cstdint>

#include "engine/QorRand.h"

extern CQorRand GameRand;
extern uint32_t GSRandSeed;
