// The mannequin wrestler of the sample disc, read from data/mannequin.yaml: a 57-bone skeleton whose bones
// 0 to 35 are the game's named skeleton bones (35 the root-motion bone), a skinned body of boxes per
// costume, collision spheres and capsules for every hit-volume group, and link points at both hands.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/lib/ContentCommon.h"
#include "tools/lib/PhmWriter.h"

constexpr int32_t MANNEQUIN_BONES = 57;
constexpr int32_t MANNEQUIN_NAMED_BONES = 36;  // bones 0 to 35 carry the bone map's names
constexpr float MANNEQUIN_HIPS_HEIGHT = 79.0f;

// The game's bone-name map: several names per bone, the first name of a bone is its own.
struct BoneMapRow {
    const char* name;
    int32_t boneId;
};
const std::vector<BoneMapRow>& BoneMapRows();
// The bone number the map gives `name`, or -1 when the map does not list it.
int32_t BoneMapId(const std::string& name);

// The hit-volume groups by name and bit; "ALL" and the groups without a bit are left out.
struct HitGroupRow {
    const char* name;
    uint32_t bit;
};
const std::vector<HitGroupRow>& HitGroupRows();
constexpr uint32_t HIT_GROUP_COUNTER = 0x00002000u;

struct MannequinBone {
    std::string name;
    int32_t parent = -1;
    Vec3 at{};  // bind position, model space
};

enum MannequinColour { MANNEQUIN_COSTUME, MANNEQUIN_SKIN, MANNEQUIN_TRIM, MANNEQUIN_COLOURS };

struct MannequinPart {
    int32_t bone = 0;
    Vec3 min{}, max{};
    MannequinColour colour = MANNEQUIN_COSTUME;
};

struct MannequinSphere {
    uint32_t group = 0;
    int32_t bone = 0;
    Vec3 at{}, to{};
    bool capsule = false;
    float radius = 0.0f;
};

struct MannequinLink {
    int32_t bone = 0;
    Vec3 at{};
};

struct MannequinCostume {
    char letter = 'A';
    uint32_t colour = 0;
};

struct MannequinDesc {
    std::vector<MannequinBone> bones;
    std::vector<MannequinPart> parts;
    std::vector<MannequinSphere> spheres;
    std::vector<MannequinLink> links;
    uint32_t skin = 0, trim = 0;
    std::vector<MannequinCostume> costumes;
    std::map<std::string, std::string> motions;  // animation name -> kind of motion
};

// Reads and checks the description; false with "<file>:<line>: <what>" in `error`.
bool MannequinLoad(const std::string& path, MannequinDesc* out, std::string* error);

// The model of costume `costume` (0-based). The centre offset is stored with y and z exchanged, as the
// player object reads it.
PhmSpec MannequinModel(const MannequinDesc& desc, size_t costume);
