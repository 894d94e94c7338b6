// The mannequin wrestler of the sample disc: the manifest's skeleton (57 bones, 0 to 35 the game's named
// skeleton bones, 35 the root-motion bone) posed and dressed from data/mannequin.yaml, a skinned body of
// boxes in one white material over a texture that carries its colours (costume, skin, tape, boots and a
// face on the head), collision spheres and capsules for every hit-volume group, and link points at both
// hands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/ChunkWriters.h"
#include "tools/lib/ContentGeometry.h"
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

// What a box wears: each is a tile of the texture (the head's sides are painted from the face).
enum MannequinColour { MANNEQUIN_COSTUME, MANNEQUIN_SKIN, MANNEQUIN_TRIM, MANNEQUIN_TAPE, MANNEQUIN_HEAD, MANNEQUIN_COLOURS };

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

// A wrestler's face, painted on the head's front, with his hair round the head. `fringe` is how far down
// the front (0 to 1 of the head's height) the hair comes; `length` how far down the back and sides.
struct MannequinFace {
    uint32_t hair = 0, brows = 0, eyes = 0, mouth = 0;
    uint32_t beard = 0;  // 0xRRGGBB, or MANNEQUIN_NO_BEARD
    float fringe = 0.2f, length = 0.5f;
};
constexpr uint32_t MANNEQUIN_NO_BEARD = 0xFFFFFFFFu;

struct MannequinDesc {
    std::vector<MannequinBone> bones;
    std::vector<MannequinPart> parts;
    std::vector<MannequinSphere> spheres;
    std::vector<MannequinLink> links;
    uint32_t skin = 0, trim = 0, tape = 0;
    std::vector<MannequinCostume> costumes;
    uint32_t textureWidth = 64, textureHeight = 64;  // powers of two
    std::vector<MannequinFace> faces;
};

// Reads and checks the description against the manifest's skeleton; false with "<file>:<line>: <what>"
// in `error`.
bool MannequinLoad(const std::string& path, const GameManifest& manifest, MannequinDesc* out, std::string* error);

// The model, reading its colours from the texture `texture` (see MannequinTexture). The centre offset is
// stored with y and z exchanged, as the player object reads it.
PhmSpec MannequinModel(const MannequinDesc& desc, const std::string& texture);
// The texture name of the model `model`: the model's name with "_T".
std::string MannequinTextureName(const std::string& model);
// The texture of a wrestler wearing face `face` (counted round the faces) in costume colour `colour`
// (0xRRGGBB): his own colour of that attire.
TimSpec MannequinTexture(const MannequinDesc& desc, size_t face, uint32_t colour);
// The RGBA texels (0xRRGGBBAA, rows top first) of that texture.
std::vector<uint32_t> MannequinTexels(const MannequinDesc& desc, size_t face, uint32_t colour);
