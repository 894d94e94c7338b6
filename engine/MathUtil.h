// Engine math utilities. Random numbers: the Mersenne Twister MT19937 in its countdown form, with two
// independent generator states ("lists") of which one is current. Numbers are 31-bit.
#pragma once

#include <cstdint>

constexpr int QOR_RANDOM_N = 624;
constexpr uint32_t QOR_RANDOM_DEFAULT_SEED = 5489;

struct s_qor_random {
    uint32_t state[QOR_RANDOM_N];
    int32_t left;       // numbers left before the next regeneration
    int32_t seeded;
    uint32_t* next;     // the next word to temper
    uint32_t lastSeed;
};

// The generator core, shared by the engine's generators and by CQorRand: `pair` is the two lists,
// `current` the one drawn from.
void QorRandomSeedPair(s_qor_random pair[2], uint32_t seed);
void QorRandomRegenerate(s_qor_random pair[2], s_qor_random* current);
uint32_t QorRandomDraw(s_qor_random pair[2], s_qor_random* current);

// The engine's generators.
extern s_qor_random QorRandom[2];
extern s_qor_random* QorRandomPtr;
extern int32_t QorRandomListIdx;

void QorSRand(uint32_t seed);
int32_t QorRandSetList(int32_t index);
uint32_t QorRand();
void QorRandNextState();
