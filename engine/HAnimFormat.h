// The "PHA" animation bank as it lies in an archive: field offsets, sizes and the channel word, shared by
// the game's loader and the bank writer of the tools. All multi-byte fields are big-endian; offsets are
// from the first byte of the chunk's data.
#pragma once

#include <cstdint>

namespace pha {

// Bank header.
constexpr uint32_t HEADER_SIZE = 32;
constexpr uint32_t H_DATA_ENTRY = 0x00;  // u32, 0 in the file
constexpr uint32_t H_FLAGS = 0x04;       // u16
constexpr uint32_t H_BANK_NUM = 0x06;    // u16
constexpr uint32_t H_NUM_ANIM = 0x08;    // s16
constexpr uint32_t H_NUM_BONE_REMAPS = 0x0A;
constexpr uint32_t H_ANIM_LIST = 0x0C;  // offset
constexpr uint32_t H_BONE_REMAP_LIST = 0x10;
constexpr uint32_t H_ARAM_HANDLE = 0x14;
constexpr uint32_t H_LARGEST_ANIM_SIZE = 0x18;
constexpr uint32_t H_LAST_ANIM_SIZE = 0x1C;

// One animation record of the list.
constexpr uint32_t ANIM_SIZE = 36;
constexpr uint32_t A_NAME = 0x00;  // offset of a zero-terminated name
constexpr uint32_t A_FLAGS = 0x04;
constexpr uint32_t A_COUNT = 0x06;  // u16 channels
constexpr uint32_t A_TIME_START = 0x08;
constexpr uint32_t A_TIME_END = 0x0C;
constexpr uint32_t A_BLEND_TIME = 0x10;
constexpr uint32_t A_SPOOL_HANDLE = 0x14;
constexpr uint32_t A_REF_COUNT = 0x18;
constexpr uint32_t A_LOAD_IN_PROGRESS = 0x1A;
constexpr uint32_t A_ORG_CHANNEL_PTR = 0x1C;
constexpr uint32_t A_CHANNELS = 0x20;  // offset of the first channel word

// The channel word.
constexpr uint32_t CHANNEL_WORD_SIZE = 4;
constexpr uint32_t ChannelType(uint32_t w) { return w >> 27; }
constexpr uint32_t ChannelFlags(uint32_t w) { return (w >> 24) & 7; }  // bit 0 keyed, 1 material, 2 no interpolation
constexpr uint32_t ChannelRateIndex(uint32_t w) { return (w >> 20) & 0xF; }
constexpr uint32_t ChannelCount(uint32_t w) { return (w >> 8) & 0xFFF; }
constexpr uint32_t ChannelBone(uint32_t w) { return w & 0xFF; }
constexpr uint32_t CH_KEYED = 1, CH_MATERIAL = 2, CH_NO_INTERP = 4;
constexpr uint32_t ChannelWord(uint32_t type, uint32_t flags, uint32_t rateIndex, uint32_t count, uint32_t bone) {
    return type << 27 | (flags & 7) << 24 | (rateIndex & 0xF) << 20 | (count & 0xFFF) << 8 | (bone & 0xFF);
}
constexpr uint32_t BONE_NONE = 255;

// Frames per second by rate index; indices 13 to 15 are not valid.
constexpr uint32_t RATE_COUNT = 13;
constexpr uint8_t FrameRate[RATE_COUNT] = {0, 1, 2, 3, 4, 5, 6, 10, 12, 15, 20, 30, 60};

// Channel types.
constexpr uint32_t T_QUAT = 0, T_EULER = 1, T_POS = 2, T_SCALE = 3, T_EVENT = 4, T_MORPH = 5, T_TRANS = 6, T_FPOS = 7,
                   T_QUAT32 = 8, T_QUAT48 = 9, T_FQUAT = 10, T_FSCALE = 11, T_POS_XYZ = 12, T_POS_XY = 13,
                   T_POS_XZ = 14, T_POS_YZ = 15, T_POS_X = 16, T_POS_Y = 17, T_POS_Z = 18, T_POS_OVERRIDE = 19;

// Element bytes of a keyed element, or of every frame (for 13 to 18: of each frame after the first,
// which takes FIRST_PACKED_FRAME); 0 = not supported.
constexpr uint32_t FIRST_PACKED_FRAME = 6;
constexpr uint32_t KeyedSize(uint32_t type) {
    switch (type) {
        case T_QUAT: case T_POS: case T_SCALE: case T_TRANS: return 12;
        case T_EVENT: return 20;
        case T_FPOS: case T_FSCALE: return 16;
        case T_QUAT32: return 8;
        case T_FQUAT: return 20;
        default: return 0;
    }
}
constexpr uint32_t FrameSize(uint32_t type) {
    switch (type) {
        case T_QUAT: case T_POS: case T_SCALE: case T_TRANS: return 8;
        case T_FPOS: case T_FSCALE: return 12;
        case T_QUAT32: return 4;
        case T_FQUAT: return 16;
        case T_POS_XYZ: return 6;
        case T_POS_XY: case T_POS_XZ: case T_POS_YZ: return 4;
        case T_POS_X: case T_POS_Y: case T_POS_Z: return 2;
        default: return 0;
    }
}
constexpr bool IsPacked(uint32_t type) { return type >= T_POS_XY && type <= T_POS_Z; }
// Element bytes of a channel with `count` elements (0 for a type the stream cannot walk); types 12 to 18
// are followed by padding to the next multiple of 4 of the offset.
constexpr uint64_t ElementBytes(uint32_t type, bool keyed, uint32_t count) {
    if (keyed) return uint64_t(KeyedSize(type)) * count;
    if (IsPacked(type)) return count ? FIRST_PACKED_FRAME + uint64_t(FrameSize(type)) * (count - 1) : 0;
    return uint64_t(FrameSize(type)) * count;
}
constexpr bool Walkable(uint32_t type, bool keyed) { return keyed ? KeyedSize(type) != 0 : FrameSize(type) != 0; }
constexpr bool Realigned(uint32_t type) { return type >= T_POS_XYZ && type <= T_POS_Z; }

// An event key.
constexpr uint32_t E_TIME = 0, E_TYPE = 4, E_PARM8 = 8, E_PARM16 = 12, E_PARM32 = 16;

// Element fields after a key's time (keyed elements begin with their f32 time).
constexpr uint32_t KEY_TIME_SIZE = 4;

}  // namespace pha
