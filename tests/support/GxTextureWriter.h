// Test-only writer of graphics-processor textures: lays texels out in the processor's tiled,
// big-endian formats so tests can build small images in code.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gx/gx.h"
#include "platform/os/ByteOrder.h"

struct GxRgba {
    uint8_t r, g, b, a;
};

// Tiled RGBA8: 4 x 4 tiles of 64 bytes, 16 (A, R) pairs then 16 (G, B) pairs.
inline std::vector<uint8_t> GxTileRgba8(const std::vector<GxRgba>& texels, int width, int height) {
    const int tilesX = (width + 3) / 4, tilesY = (height + 3) / 4;
    std::vector<uint8_t> out(size_t(tilesX) * tilesY * 64, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* tile = out.data() + size_t((y / 4) * tilesX + x / 4) * 64;
            const int k = ((y % 4) * 4 + x % 4) * 2;
            const GxRgba& c = texels[size_t(y) * width + x];
            tile[k] = c.a, tile[k + 1] = c.r, tile[32 + k] = c.g, tile[32 + k + 1] = c.b;
        }
    return out;
}

// Lays texels of `bytes` bytes each into tiles of tileW x tileH texels (32 bytes a tile).
template <typename T, typename Put>
std::vector<uint8_t> GxTileBlocks(const std::vector<T>& texels, int width, int height, int tileW, int tileH,
                                  int bytes, Put put) {
    const int tilesX = (width + tileW - 1) / tileW, tilesY = (height + tileH - 1) / tileH;
    std::vector<uint8_t> out(size_t(tilesX) * tilesY * 32, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            put(out.data() + size_t((y / tileH) * tilesX + x / tileW) * 32 + ((y % tileH) * tileW + x % tileW) * bytes,
                texels[size_t(y) * width + x]);
    return out;
}

// Tiled 16-bit texels (RGB565, RGB5A3, IA8, C14X2): 4 x 4 tiles of big-endian words.
inline std::vector<uint8_t> GxTile16(const std::vector<uint16_t>& texels, int width, int height) {
    return GxTileBlocks(texels, width, height, 4, 4, 2, [](uint8_t* p, uint16_t v) { BeWrite16(p, v); });
}

// Tiled 8-bit texels (I8, IA4, C8): 8 x 4 tiles.
inline std::vector<uint8_t> GxTile8(const std::vector<uint8_t>& texels, int width, int height) {
    return GxTileBlocks(texels, width, height, 8, 4, 1, [](uint8_t* p, uint8_t v) { *p = v; });
}

// Tiled 4-bit texels (I4, C4): 8 x 8 tiles, the left texel of a byte in its high nibble.
inline std::vector<uint8_t> GxTile4(const std::vector<uint8_t>& texels, int width, int height) {
    const int tilesX = (width + 7) / 8, tilesY = (height + 7) / 8;
    std::vector<uint8_t> out(size_t(tilesX) * tilesY * 32, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t& b = out[size_t((y / 8) * tilesX + x / 8) * 32 + ((y % 8) * 8 + x % 8) / 2];
            const uint8_t v = texels[size_t(y) * width + x] & 15;
            b = (x & 1) ? uint8_t((b & 0xF0) | v) : uint8_t((b & 0x0F) | (v << 4));
        }
    return out;
}

// One compressed 4 x 4 block: two RGB565 colours and sixteen 2-bit indices (row by row, left texel in
// the top bits).
inline void GxCmprBlock(uint8_t* out, uint16_t c0, uint16_t c1, const uint8_t indices[16]) {
    BeWrite16(out, c0);
    BeWrite16(out + 2, c1);
    for (int r = 0; r < 4; ++r)
        out[4 + r] = uint8_t((indices[r * 4] << 6) | (indices[r * 4 + 1] << 4) | (indices[r * 4 + 2] << 2) |
                             indices[r * 4 + 3]);
}
