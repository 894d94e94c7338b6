// Writes "PHA" animation banks in the console's big-endian layout, through the field table the game's
// loader reads (engine/HAnimFormat.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct PhaEvent {
    float time = 0.0f;
    int32_t type = 0, parm8 = 0, parm16 = 0, parm32 = 0;
};

// One channel. Values are given as floats and quantised by the type (16-bit fixed point at the type's
// scale, floats, packed positions); packed quaternions are given as their words in `packed`.
struct PhaChannel {
    uint32_t type = 0;
    bool keyed = false;
    bool material = false;
    bool noInterp = false;
    uint32_t rateIndex = 11;  // 30 frames per second
    uint32_t bone = 0;        // 255: none
    std::vector<float> times;                   // keyed: one per element
    std::vector<std::array<float, 4>> values;   // x, y, z, w per element
    std::vector<uint32_t> packed;               // ANIM_QUAT32 words
    std::vector<PhaEvent> events;               // ANIM_EVENT keys
    // Elements counted by the channel word; taken from the data when left at -1.
    int32_t count = -1;
};

struct PhaAnim {
    std::string name;
    uint16_t flags = 0;
    float timeStart = 0.0f, timeEnd = 1.0f, blendTime = 0.0f;
    std::vector<PhaChannel> channels;
};

struct PhaBank {
    uint16_t flags = 0;
    uint16_t bankNum = 0;
    std::vector<PhaAnim> anims;
};

// The bank's bytes. `channelOffsets`, when given, receives each animation's channel offset.
std::vector<uint8_t> PhaBytes(const PhaBank& desc, std::vector<uint32_t>* channelOffsets = nullptr);

// A packed quaternion word: components a, b, c (10-bit table indices) and the dropped component d.
constexpr uint32_t PhaQuat32(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return (a & 0x3FF) << 22 | (b & 0x3FF) << 12 | (c & 0x3FF) << 2 | (d & 3);
}
