// Flat matrices: bone matrices without hierarchy, taken from a pool.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"

// Flat-bone flag bits, from the most significant.
constexpr uint32_t FBONE_QuatChanged = 0x80000000u;
constexpr uint32_t FBONE_TransChanged = 0x40000000u;
constexpr uint32_t FBONE_ScaleChanged = 0x20000000u;
constexpr uint32_t FBONE_Valid = 0x10000000u;

struct s_flat_bone {
    s_QuatCoordSys quatSys;
    s_Matrix4 matrix;
    uint32_t flags;
};

struct s_flat_matrix {
    uint16_t numBones;
    s_flat_bone* boneList;
};

long FMatrixWarmReset();
// A pooled record with `numBones` cleared bones; NULL when the pool is exhausted.
s_flat_matrix* FMatrixAlloc(uint32_t numBones);
void FMatrixFree(s_flat_matrix* header);
