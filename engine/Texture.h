// Textures.
#pragma once

#include <cstdint>

long TextureWarmReset(uint32_t maxtexture);
