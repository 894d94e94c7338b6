// The game's own copy of the classic C library generator: seed 1 at start, next = next * 1103515245
// + 12345, and each draw gives bits 16-30 of the new state (0 to 32767). Every place the game draws
// "rand" (music tracks, crowd one-shots, sign draws) uses this, never the host library's rand, so
// every run draws the same numbers whatever the host's RAND_MAX.
#pragma once

#include <cstdint>

inline constexpr int32_t GameCRandMax = 0x7FFF;

// The generator's state; 1 before the first draw.
inline uint32_t g_GameCRandNext = 1;

// Next number, 0 to GameCRandMax.
inline int32_t GameCRand() {
    g_GameCRandNext = g_GameCRandNext * 1103515245u + 12345u;
    return static_cast<int32_t>((g_GameCRandNext >> 16) & 0x7FFFu);
}

// Restarts the sequence (tests and a fresh program start use 1).
inline void GameCSrand(uint32_t seed) { g_GameCRandNext = seed; }
