// The texture and render-target calls the material system and the screen effects make. Rendering into a
// texture belongs to the draw layer; until it provides it, a weak stand-in in NGC_QorMaterial.cpp answers
// "cannot render to a texture", which every caller treats as its failure path (the pass is skipped).
#pragma once

#include <cstdint>

#include "engine/Texture.h"

struct s_viewport;

int DrawStartRenderToTexture(s_texture* texture, s_viewport* viewport);
void DrawEndRenderToTexture(int32_t width, int32_t height, float scale);
