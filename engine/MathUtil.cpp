// Engine math utilities.
#include "engine/MathUtil.h"

#include "engine/NGC/NGC_Debug.h"

// ---- Random numbers ----

s_qor_random QorRandom[2];
s_qor_random* QorRandomPtr = &QorRandom[0];
int32_t QorRandomListIdx = 0;

void QorRandomSeedPair(s_qor_random pair[2], uint32_t seed) {
    for (int g = 0; g < 2; ++g) {
        s_qor_random& r = pair[g];
        r.state[0] = seed;
        for (uint32_t i = 1; i < QOR_RANDOM_N; ++i)
            r.state[i] = 1812433253u * (r.state[i - 1] ^ (r.state[i - 1] >> 30)) + i;
        r.lastSeed = seed;
        r.left = 1;
        r.seeded = 1;
    }
}

void QorRandomRegenerate(s_qor_random pair[2], s_qor_random* current) {
    if (!current->seeded) QorRandomSeedPair(pair, QOR_RANDOM_DEFAULT_SEED);
    uint32_t* s = current->state;
    current->left = QOR_RANDOM_N;
    current->next = s;
    for (int k = 0; k < QOR_RANDOM_N; ++k) {
        uint32_t partner = s[(k + 1) % QOR_RANDOM_N];
        uint32_t y = (s[k] & 0x80000000u) | (partner & 0x7FFFFFFFu);
        s[k] = s[(k + 397) % QOR_RANDOM_N] ^ (y >> 1) ^ ((partner & 1u) ? 0x9908B0DFu : 0u);
    }
}

uint32_t QorRandomDraw(s_qor_random pair[2], s_qor_random* current) {
    if (--current->left <= 0) QorRandomRegenerate(pair, current);
    uint32_t y = *current->next++;
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y >> 1;
}

void QorSRand(uint32_t seed) { QorRandomSeedPair(QorRandom, seed); }

int32_t QorRandSetList(int32_t index) {
    QOR_ASSERT_MSG(index == 0 || index == 1, "(index == 0) || (index == 1)", "MathUtil", __LINE__,
                   "QorRandSetList: Invalid list %d\n", int(index));
    int32_t old = QorRandomListIdx;
    QorRandomListIdx = index;
    QorRandomPtr = &QorRandom[index];
    return old;
}

uint32_t QorRand() { return QorRandomDraw(QorRandom, QorRandomPtr); }

void QorRandNextState() { QorRandomRegenerate(QorRandom, QorRandomPtr); }
