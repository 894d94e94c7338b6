// The create-a-player data under data/cap: the parts table (parts.yaml), the menu tree (menu.yaml), its
// label table (labels.yaml) and the created player's shape bones (skeleton.yaml). Loaded and checked
// here, laid out through the game's own file layouts (game/CAP/CapPartsFile.h, game/CAP/CapMenuFile.h),
// and the written files checked again as the game would read them. Every refusal names the file and
// line ("<file>:<line>: <what>") or, for a written file, the file and record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/CAP/CapMenuFile.h"

// The label table's entries (tools/lib/CapLabels.h, whose reader brings yaml-cpp's headers with it).
struct CapLabelSource;

// The body meshes a part may need, in bit order (bit n of an entry's mesh mask is mesh n).
extern const char* const kCapBodyMeshNames[24];

// One archive of parts or thumbnails and the chunks it holds.
struct CapArchiveSource {
    std::string name;
    std::vector<std::string> models;    // "PHM" chunks
    std::vector<std::string> textures;  // "TIM" chunks
};

struct CapPartSource {
    std::string wad, model, texture, thumbnail;  // empty: none
    uint32_t colorA = 0xFFFFFFFFu, colorB = 0xFFFFFFFFu;
    uint32_t meshes = 0;  // bit n: body mesh n
};

struct CapGroupSource {
    std::string field;  // the part field naming the group, or "mask_designs"
    uint32_t id = 0;    // the group id
    int layer = 0;      // 0 skin .. 4 decals
    std::string thumbnails;
    std::vector<CapPartSource> parts;
};

struct CapPartsSource {
    std::vector<CapArchiveSource> archives;
    std::vector<CapGroupSource> groups;
    // The archive of a name; null when not listed.
    const CapArchiveSource* Archive(const std::string& name) const;
    // The number of parts of a group id (0 for a group not given).
    int PartCount(uint32_t id) const;
};


struct CapShapeBone {
    std::string name;
    std::string parent;  // an animated bone's name
    int32_t parentIndex = 0;
};

// Reads and checks parts.yaml; false with `error` set on the first refusal.
bool CapPartsLoad(const std::string& path, CapPartsSource* out, std::string* error);
// The parts file's bytes: header, string slots, entries, zero padding to a multiple of 32.
std::vector<uint8_t> CapPartsBytes(const CapPartsSource& parts);
// Checks a parts file as the game reads it: the size its counts promise, names ending inside their
// slots, string indices within the table, layers 0 to 4, known group ids, each group's entries next to
// each other, and the skin and definition formats.
bool CapPartsVerify(const std::vector<uint8_t>& bytes, std::string* error);

// Reads menu.yaml into menu records, naming labels from `labels` and sizing grids from `parts`.
bool CapMenuLoad(const std::string& path, const std::vector<CapLabelSource>& labels, const CapPartsSource& parts,
                 std::vector<CAPMenuData>* out, std::string* error);
// The menu file's bytes: the record count, padding to 32, the records.
std::vector<uint8_t> CapMenuBytes(const std::vector<CAPMenuData>& records);
// Checks a menu file as the game reads it (CapMenuFileProblem) and, beyond that, that every record edits
// a field the record has or nothing.
bool CapMenuVerify(const std::vector<uint8_t>& bytes, std::string* error);

// Reads skeleton.yaml: the shape bones 42 onward, each under one of `animatedBones` (the animated
// skeleton's bone names, 0 to 41).
bool CapSkeletonLoad(const std::string& path, const std::vector<std::string>& animatedBones,
                     std::vector<CapShapeBone>* out, std::string* error);

// The whole folder: parts.yaml, labels.yaml and menu.yaml read, laid out and checked again.
bool CapCompileFolder(const std::string& capDir, std::vector<uint8_t>* partsFile, std::vector<uint8_t>* menuFile,
                      std::string* error);
