// Layout of the parts file "CAP/CAPPT_BE.BIN", shared by the game's reader and the data compiler's
// writer. Big-endian throughout:
//   0   int32 string count S (at least 1: string 0 stands for no name)
//   4   int32 entry count E
//   8   8 bytes reserved (zero)
//   16  S string slots of 32 bytes, each a zero-terminated name of at most 31 characters
//   16 + 32 S   E entries of 28 bytes, the fields below
// The compiler pads the file with zeros to a multiple of 32 bytes.
#pragma once

#include <cstdint>

#include "game/CAP/CAPPartTable.h"
#include "platform/os/ByteOrder.h"

constexpr const char* kCapPartsFileName = "CAP/CAPPT_BE.BIN";
constexpr uint32_t kCapPartsHeaderSize = 16;
constexpr uint32_t kCapPartsStringSize = 32;
constexpr uint32_t kCapPartsEntrySize = 28;
constexpr int kCapTextureLayerCount = 5;

// The entry's fields: X(member, byte offset, width in bits).
#define CAP_PART_ENTRY_FIELDS(X) \
    X(ID, 0, 32)                 \
    X(wadname, 4, 16)            \
    X(modelname, 6, 16)          \
    X(texturename, 8, 16)        \
    X(thumbnailwadname, 10, 16)  \
    X(thumbnailname, 12, 16)     \
    X(texturelayer, 14, 16)      \
    X(colorA, 16, 32)            \
    X(colorB, 20, 32)            \
    X(defaults, 24, 32)

inline void DecodeCapPartEntry(const uint8_t* p, CAPPartDBEntry& e) {
#define CAP_PART_READ(member, offset, bits) \
    e.member = bits == 32 ? decltype(e.member)(BeRead32(p + offset)) : decltype(e.member)(BeRead16(p + offset));
    CAP_PART_ENTRY_FIELDS(CAP_PART_READ)
#undef CAP_PART_READ
}

inline void EncodeCapPartEntry(const CAPPartDBEntry& e, uint8_t* p) {
#define CAP_PART_WRITE(member, offset, bits) \
    if (bits == 32) BeWrite32(p + offset, uint32_t(e.member)); else BeWrite16(p + offset, uint16_t(e.member));
    CAP_PART_ENTRY_FIELDS(CAP_PART_WRITE)
#undef CAP_PART_WRITE
}

// Whether a skin texture name is a format with exactly one integer conversion ("%d" or "%0Nd", N digits)
// and nothing else to convert ("%%" stands for itself): the only formats the skin name is filled from.
inline bool CapSkinFormatValid(const char* format) {
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        if (*p == '0') ++p;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p != 'd') return false;
        ++conversions;
    }
    return conversions == 1;
}
