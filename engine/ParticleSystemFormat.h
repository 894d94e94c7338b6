// The stored particle attribute set ("PAT" chunk): one 272-byte big-endian record. The loader reads it
// into a native record through these offsets and the writer in tools/lib writes it through the same ones;
// PatCheck is the one check both the loader and the tools' --verify make before anything is read.
#pragma once

#include <cstdint>

#include "engine/ChunkView.h"

namespace pat {

constexpr uint32_t RECORD_SIZE = 272;
constexpr uint32_t HEADER_SIZE = 96;  // the part shared by every type
constexpr uint32_t NAME_LENGTH = 16;
constexpr uint32_t TYPE_COUNT = 5;
constexpr uint32_t SPRITE_TYPE_COUNT = 8;

// ---- Common header ----
constexpr uint32_t DATA_ENTRY = 0;  // run time only: written as 0
constexpr uint32_t TYPE = 4;
constexpr uint32_t NUM_ELEMENT = 8;
constexpr uint32_t MAX_AGE = 12;
constexpr uint32_t ELEM_START_TIME = 16;
constexpr uint32_t ELEM_MAX_AGE = 20;
constexpr uint32_t FLAGS = 24;
constexpr uint32_t UPDATE_RATE = 28;
constexpr uint32_t SPRITE_TYPE = 32;
constexpr uint32_t COMBINE_MODE = 36;
constexpr uint32_t DEPTH_OFFSET = 40;
constexpr uint32_t PRIORITY = 44;
constexpr uint32_t DATA_ID = 48;
constexpr uint32_t SPRITE_NAME = 52;       // 16 characters, zero-padded (not always terminated)
constexpr uint32_t SPRITE_SET = 68;        // run time only: written as 0
constexpr uint32_t USER_ARGS = 72;         // six floats
constexpr uint32_t USER_ARG_COUNT = 6;

// ---- Default type ----
constexpr uint32_t AREA = 96;  // vectors are four floats, the last one unused
constexpr uint32_t COLOR_START = 112;
constexpr uint32_t COLOR_MID = 128;
constexpr uint32_t COLOR_END = 144;
constexpr uint32_t COLOR_DELTA = 160;
constexpr uint32_t ELEM_MIN_VEL = 176;
constexpr uint32_t ELEM_MAX_VEL = 192;
constexpr uint32_t MAGNET_POS = 208;
constexpr uint32_t MAGNET_FORCE = 224;
constexpr uint32_t ELEM_MAX_AGE_RECIP = 228;
constexpr uint32_t ELEM_SPEED = 232;
constexpr uint32_t ELEM_SPEED_MULTIPLIER = 236;
constexpr uint32_t ELEM_SIZE = 240;
constexpr uint32_t ELEM_SIZE_MULTIPLIER = 244;
constexpr uint32_t MID_TIME = 248;
constexpr uint32_t MID_TIME_RECIP = 252;
constexpr uint32_t END_TIME_RECIP = 256;
constexpr uint32_t GRAVITY = 260;
constexpr uint32_t ANIM_CYCLES = 264;
constexpr uint32_t CLIP_RADIUS = 268;

}  // namespace pat

// True when the chunk holds a whole attribute set whose type indexes the function table, whose sprite
// kind is known and whose element count is not negative; otherwise false with a short reason.
inline bool PatCheck(const ChunkView& chunk, const char** why) {
    const char* reason = nullptr;
    if (!chunk.Has(0, pat::RECORD_SIZE))
        reason = "shorter than an attribute set";
    else if (chunk.U32(pat::TYPE) >= pat::TYPE_COUNT)
        reason = "unknown type";
    else if (chunk.U32(pat::SPRITE_TYPE) >= pat::SPRITE_TYPE_COUNT)
        reason = "unknown sprite kind";
    else if (chunk.S32(pat::NUM_ELEMENT) < 0)
        reason = "negative element count";
    if (why) *why = reason;
    return reason == nullptr;
}
