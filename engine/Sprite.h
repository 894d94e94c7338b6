// Sprite sets, sprite groups and their passes.
#pragma once

#include <cstdint>

long SpriteWarmReset(uint32_t maxSpriteAnim, uint32_t maxSpriteDrawGroup);
