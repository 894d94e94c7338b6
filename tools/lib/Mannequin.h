// The mannequin wrestler of the sample disc: the manifest's skeleton (57 bones, 0 to 35 the game's named
// skeleton bones, 35 the root-motion bone) posed and dressed from data/mannequin.yaml, a skinned body of
// boxes per costume, collision spheres and capsules for every hit-volume group, and link points at both
// hands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/ContentCommon.h"
#include "tools/lib/GameManifest.h"
#include "tools/lib/PhmWriter.h"

constexpr float MANNEQUIN_HIPS_HEIGHT = 79.0f;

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
};

// Reads and checks the description against the manifest's skeleton; false with "<file>:<line>: <what>"
// in `error`.
bool MannequinLoad(const std::string& path, const GameManifest& manifest, MannequinDesc* out, std::string* error);

// The model of costume `costume` (0-based). The centre offset is stored with y and z exchanged, as the
// player object reads it.
PhmSpec MannequinModel(const MannequinDesc& desc, size_t costume);
// The same in costume colour `colour` (0xRRGGBB): a wrestler's own colour of that attire.
PhmSpec MannequinModel(const MannequinDesc& desc, size_t costume, uint32_t colour);
