// The console half of the texture module: what talks to the graphics processor.
#pragma once

#include <cstdint>

#include "engine/Texture.h"

// Builds the texture memory layout and the textures the frame copies need (from the warm reset).
void TextureHardwareWarmReset();
// A bias brought within -4.0 ... 3.99.
float TextureClampBias(float bias);
// The graphics processor's texture-memory regions (for tests and the draw layer).
extern GXTexRegion TexRegions[2];
extern GXTexRegion TexRegionsCI[2];
struct s_tlut_region {
    GXTlutRegion region;
    s_texture* texture;
    int32_t refCount;
};
extern s_tlut_region TlutRegions[32];
