// Writers of the 2D resource chunks the engine loads from archives: textures ("TIM"), sprite sets
// ("SPR"), fonts ("FNT"), 3D fonts ("F3D") and string tables ("TXT"), laid out with the loaders' own
// field offsets; the tiled RGBA8 texel layout; and plain (unpacked) archives of such chunks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// ---- Textures ----
struct TimMapSpec {
    uint32_t width = 0, height = 0, depth = 32;
    int32_t imageFormat = 3;  // stored code: 3 RGBA8, 11 compressed, 22 8-bit palette index
    std::vector<uint8_t> image;
    uint32_t paletteSize = 0;  // entries; 0 = none
    int32_t paletteFormat = -1;
    std::vector<uint8_t> palette;  // two planes of 512 bytes
};
struct TimSpec {
    uint32_t flags = 0x40000000;  // Keep_File
    uint32_t filterType = 0;
    float mipMapBias = 0.0f;
    std::vector<TimMapSpec> maps;
    std::vector<std::string> children;
};
// Texels as RGBA words (red in the most significant byte), row by row, laid out in 4 x 4 tiles.
std::vector<uint8_t> TileRgba8(const std::vector<uint32_t>& texels, uint32_t width, uint32_t height);
// A texture of one RGBA8 map of those texels.
TimSpec TimRgba8(const std::vector<uint32_t>& texels, uint32_t width, uint32_t height);
std::vector<uint8_t> TimBytes(const TimSpec& desc);

// ---- String tables ----
std::vector<uint8_t> TxtBytes(uint32_t language, int32_t id, const std::vector<std::string>& strings);

// ---- Sprite sets ----
struct SprUv {
    float u, v;
};
struct SprSprite {
    uint16_t flags = 0;
    uint16_t textureId = 0;
    std::array<SprUv, 4> uv{};  // top-left, top-right, bottom-right, bottom-left
};
struct SprPiece {
    int32_t id = 0;
    struct Vertex {
        float x, y, z;
        uint32_t color;
    };
    std::array<Vertex, 4> vertices{};
};
struct SprAnimation {
    uint16_t flags = 0;
    std::vector<std::vector<SprPiece>> frames;
};
struct SprSpec {
    uint32_t flags = 0;
    std::vector<std::string> textures;
    std::vector<SprSprite> sprites;
    std::vector<SprAnimation> animations;
};
std::vector<uint8_t> SprBytes(const SprSpec& desc);

// ---- Fonts ----
struct FntKerning {
    uint8_t first, last;
    int16_t adjust;
};
struct FntGlyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    uint8_t width = 0;
    int8_t tindex = -1;
    std::vector<FntKerning> kerning;
};
struct FntSpec {
    int16_t width = 0;
    uint8_t height = 0, heightAdvance = 0;
    int16_t spacing = 0;
    std::vector<std::string> textures;
    std::vector<FntGlyph> glyphs;
    std::array<uint8_t, 256> charIndex{};
};
std::vector<uint8_t> FntBytes(const FntSpec& desc);

// ---- 3D fonts ----
struct F3dSpec {
    float spacing = 0, spaceWidth = 0, width = 0;
    std::vector<std::string> models;
    std::array<int8_t, 256> charIndex{};
};
std::vector<uint8_t> F3dBytes(const F3dSpec& desc);

// ---- Archives ----
struct WadChunk {
    std::string name, type;
    std::vector<uint8_t> payload;
    uint32_t id = 0;
};
// The chunks one after another, unpacked, then the end marker.
std::vector<uint8_t> WadBytes(const std::vector<WadChunk>& chunks);
