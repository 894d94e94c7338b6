// Hierarchical models.
#pragma once

#include <cstdint>

long HModelWarmReset(uint32_t hmodelCount, uint32_t boneCount);
