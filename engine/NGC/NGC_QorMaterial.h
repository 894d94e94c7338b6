// The console half of the material system, and what the material system and the screen effects use of
// the texture module and the draw layer's render to texture.
#pragma once

#include "engine/Draw.h"
#include "engine/Texture.h"
