// The crowd's art for the sample disc: the three sprite sets "CRD_TM_F_T01A" and "CRD_TM_M_T01A" (six
// frames of a figure raising its arms, over the legs at the texture's right edge) and "CRD_TM_B_A01A"
// (one whole figure), their textures, the light map "CRWD/<name>.TGA" and the camera flash's glow.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/ArenaBuilder.h"
#include "tools/lib/ChunkWriters.h"

// A sprite set over `texture` whose `frames` sprites stand side by side in the first of `columns` equal
// columns, each the texture's full height.
SprSpec CrowdFrameStrip(const std::string& texture, int frames, int columns);
// The crowd archive's chunks: the three textures and the three sprite sets.
std::vector<WadChunk> CrowdArtChunks(const ArenaDesc& arena);
// The light map over x and z from -radius to radius: the arena's light falling from the ring to the
// back, each person's spot tinted by one of the shirt colours.
std::vector<uint8_t> CrowdLightMapBytes(const ArenaDesc& arena, uint32_t size, float radius);
// Reads a light map back as the game does; false with the reason when it would not light the crowd.
bool CrowdLightMapVerify(const std::vector<uint8_t>& bytes, std::string* error);
// "FX_CAMERAFLASH_E": a white star-shaped glow whose alpha falls to the rim, `pixels` wide and tall.
TimSpec CameraFlashTexture(uint32_t pixels);
