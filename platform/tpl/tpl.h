// Texture-palette file stand-in. A file (big-endian) holds a header { magic 0x0020AF30, image count,
// offset of the image table } and per image a 16-byte entry { width u16, height u16, format u32
// (GX texture format: 4 RGB565, 5 RGB5A3, ...), offset of the image data u32, unused u32 }, the image
// data in the graphics processor's tiled layout. Binding checks every offset and size and builds
// native descriptors beside the file; the file's bytes are never changed.
#pragma once

#include <cstdint>

constexpr uint32_t TPL_MAGIC = 0x0020AF30;
constexpr uint32_t TPL_HEADER_SIZE = 12;
constexpr uint32_t TPL_ENTRY_SIZE = 16;
constexpr uint32_t TPL_MAX_IMAGES = 16;

struct TPLDescriptor {
    uint16_t width, height;
    uint32_t format;
    const uint8_t* data;  // inside the file's bytes
    uint32_t dataSize;
};

struct TPLPalette {
    const uint8_t* file;
    uint32_t size;
    uint32_t numImages;
    TPLDescriptor images[TPL_MAX_IMAGES];
};

// FALSE (0) when the file is damaged or holds an image in a format it cannot bind (the indexed formats,
// unknown numbers); the palette is then empty.
int TPLBind(TPLPalette* palette, const void* file, uint32_t size);
// NULL for an index outside the file.
const TPLDescriptor* TPLGet(const TPLPalette* palette, uint32_t index);
