#include "engine/Texture.h"

long TextureWarmReset(uint32_t) { return 0; }
