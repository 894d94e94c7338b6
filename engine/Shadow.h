// Shadows, projected and blob.
#pragma once

#include <cstdint>

long ShadowWarmReset(uint32_t maxTextureProject);
