// The special-move camera's shots ("data/smcam.yaml"): each shot an animation of the ten-bone camera
// rig, one keyed track per bone; written as the "PHA" bank of "SMCAM.WAD", with the game's two tables
// of shot names (name CRC, animation) and skip names (name CRCs) drawn from the same file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>


constexpr int32_t SMCAM_RIG_BONES = 10;
constexpr int32_t SMCAM_SKIP_NAME_COUNT = 34;
constexpr uint32_t SMCAM_FOCAL_BONE = 4;
constexpr uint32_t SMCAM_FADE_BONE = 9;
constexpr uint32_t SMCAM_LOOK_AT_BONE = 6;

struct SmcamTrack {
    uint32_t bone = 0;
    std::vector<float> times;                  // strictly rising, from 0 to the shot's length
    std::vector<std::array<float, 4>> values;  // x, y, z (w 0) per key
    std::vector<int> lines;                    // each key's line in the file (1 on), 0 when not read from one
};

struct SmcamShot {
    std::string name;  // the script event that starts it
    std::string skip;  // the script event that ends it early ("" for none)
    float length = 1.0f;
    std::vector<SmcamTrack> tracks;
};

struct SmcamData {
    uint16_t bank = 0;                   // the bank's data id: a shot's animation is bank << 16 | its index
    std::vector<std::string> skipNames;  // skip names of no shot, first in the skip table
    std::vector<SmcamShot> shots;
};

// Reads the file; false with "<file>:<line>: <what>" in `error` when it is refused.
bool SmcamLoad(const std::string& path, SmcamData* data, std::string* error);
// The checks the loader applies: rig bones 0-9, keys rising within the shot, fades within 0..1, focal
// lengths within (0, 180), no repeated or "NONE" shot name, at most 34 skip names.
bool SmcamCheck(const SmcamData& data, std::string* error);
// Whether every key of every shot's look-at bone track (rig bone 6) names a bone of a skeleton of
// `boneCount` bones, by a whole number; false with "<file>:<line>: <what>" of the first that does not.
bool SmcamCheckLookAtBones(const SmcamData& data, int boneCount, const std::string& path, std::string* error);
// The shot table: entry 0 the placeholder (the CRC of "NONE", animation 0), then each shot's name CRC
// and animation.
std::vector<std::pair<uint32_t, uint32_t>> SmcamShotTable(const SmcamData& data);
// The skip table: the file's skip names, then the shots' skip names, then zeros up to 34 entries.
std::vector<uint32_t> SmcamSkipTable(const SmcamData& data);
