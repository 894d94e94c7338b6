// The console half of sprites: the "SPR" loader and the drawing of single sprites and of each kind of
// sprite group.
#pragma once

#include "engine/Sprite.h"

// Registers the "SPR" chunk type with the archive loader (from the warm reset).
void SpriteSetWarmReset();
// Draws one block with its kind's routine (the group's baseCoord already set).
void SpriteDrawKind(s_group_header* group);
