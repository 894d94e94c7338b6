// Texture projection (projected shadows).
#pragma once

#include <cstdint>

long TextureProjectWarmReset(int enable);
