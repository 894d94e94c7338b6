// Writes movies in the format the movie codec stand-in plays (platform/bink/bink.h): a 32-byte
// big-endian header and raw Y, Cb and Cr planes per frame.
#pragma once

#include <cstdint>
#include <vector>

struct MovieShape {
    uint16_t width = 32, height = 16;  // both even
    uint32_t frames = 4;
    uint32_t fpsNum = 30, fpsDen = 1;
};

// Frame f is filled with luma 16 + 16 * (f % 14) and neutral chroma unless `planes` gives the frames
// (each width * height + 2 * (width / 2) * (height / 2) bytes).
std::vector<uint8_t> MovieBytes(const MovieShape& desc, const std::vector<std::vector<uint8_t>>& planes = {});
