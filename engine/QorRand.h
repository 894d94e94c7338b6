// A random number generator object with its own two lists; the game layer draws from `GameRand`.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"

class CQorRand {
public:
    CQorRand();
    virtual ~CQorRand();

    void SetSeed(uint32_t seed);
    int32_t SetList(int32_t index);
    void NextState();
    uint32_t Rand();

    s_qor_random* m_pQorRandom;
    s_qor_random m_QorRandom[2];
    int32_t m_iQorRandomListIdx;
    int32_t Locked;  // drawing while set is a fatal error
};
