#include "engine/Sprite.h"

long SpriteWarmReset(uint32_t, uint32_t) { return 0; }
