// Flat matrix sets: one entry per material of a model (texture animation), headers from a pool of 200,
// entry arrays from the allocator.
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
    uint32_t pad[3];
};

struct s_flat_matrix {
    uint16_t numBones;
    s_flat_bone* boneList;
};

constexpr uint32_t FMATRIX_POOL_SIZE = 200;

long FMatrixWarmReset();
// A pooled header with `numBones` zeroed entries; NULL when the pool is exhausted.
s_flat_matrix* FMatrixAlloc(uint32_t numBones);
void FMatrixFree(s_flat_matrix* header);
