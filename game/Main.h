// The game's entry: the whole life of the game, from power-on to the end of the outer loop.
#pragma once

#include <cstdint>

#include "game/GameRand.h"

// The seed mixing used at start-up: ((x + k) AND 0xDE7FCFEB) << 3, XOR 0x18424225.
uint32_t QorSeedMix(uint32_t x, uint32_t k);
int QorMain();
