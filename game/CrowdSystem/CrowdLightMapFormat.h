// The crowd's light maps, "CRWD/<name>.TGA": uncompressed true-colour Targa images, 24 bits a pixel,
// the header's sizes little-endian (the one little-endian format the game reads), pixels blue, green,
// red in the rows as stored. The light map's reader and the disc tool's writer both lay the header out
// from this table.
#pragma once

#include <cstdint>

struct FCrowdTargaField {
    uint32_t offset;
    uint32_t size;
};

// The header fields that are read or written; every other header byte is 0.
struct FCrowdTargaHeader {
    FCrowdTargaField idLength;   // n ID bytes follow the header
    FCrowdTargaField mapType;    // 0: no colour map
    FCrowdTargaField imageType;  // 2: uncompressed true colour
    FCrowdTargaField width;      // little-endian
    FCrowdTargaField height;     // little-endian
    FCrowdTargaField bits;       // bits a pixel: 24
};

constexpr FCrowdTargaHeader CrowdTargaHeader = {{0, 1}, {1, 1}, {2, 1}, {12, 2}, {14, 2}, {16, 1}};
constexpr uint32_t CROWD_TARGA_HEADER_SIZE = 18;
constexpr uint8_t CROWD_TARGA_TRUE_COLOUR = 2;
constexpr uint8_t CROWD_TARGA_BITS = 24;

// What a light map's bytes hold, checked in the order the reader acts on them.
enum ECrowdTargaResult {
    CROWD_TARGA_OK,
    CROWD_TARGA_SHORT,           // the header or the pixels run past the file
    CROWD_TARGA_COLOUR_MAPPED,   // a colour-mapped image
    CROWD_TARGA_NOT_RGB,         // not uncompressed true colour of 3 bytes a pixel
};

struct FCrowdTargaImage {
    int32_t width, height;
    uint32_t pixelOffset;  // where the blue-green-red pixels begin
};

ECrowdTargaResult CrowdTargaParse(const uint8_t* file, uint32_t size, FCrowdTargaImage* out);
