// Writes the sample content's archives under "DATA/": the mannequin costumes of each wrestler archive,
// the arena archives, the animation-set archives (the base bank, the spooled bank with its bank chunk
// first, the empty match and style sets), the cage, the weapon boxes and the crowd archive; and gives the
// symbol entries that map each animation's symbol number to its bank and index.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/lib/ChunkWriters.h"
#include "tools/lib/GameManifest.h"

// One wrestler archive family: "CHARS/<wadName><n>.WAD" for n = 1..modelCount, each holding the model
// "<modelName><letter>".
struct ContentWrestler {
    std::string wadName, modelName;
    int32_t modelCount = 2;
};

// One arena archive: "<wadName>.WAD" holding the scene model `modelName`, the level data "GD<modelName>",
// the rope textures and the turnbuckle; the crowd archive `crowdWadName` holds one sprite set.
struct ContentArena {
    std::string wadName, modelName, crowdWadName, crowdLightMap, turnbuckle;
    std::array<std::string, 3> ropeTextures;
};

// One animation of the manifest's list: its name, symbol number and set ("BASE" or "SPOOLED").
struct ContentAnimation {
    std::string name;
    int32_t symbol = 0;
    std::string set;
};

struct ContentPlan {
    std::vector<ContentWrestler> wrestlers;
    std::vector<ContentArena> arenas;
    std::vector<ContentAnimation> animations;
    uint16_t baseBank = 10, spooledBank = 11;
};

// The animation sets loaded without spooling; every one but "BASE" is written empty.
const std::vector<std::string>& ContentAnimationSets();
// The cage's model group and the weapon models by archive.
constexpr const char* CONTENT_CAGE_GROUP = "CAGEMODELGROUP";
struct ContentWeapon {
    const char* model;
    std::array<float, 3> min, max;  // the weapon's hit box in its own frame, metres
};
const std::vector<ContentWeapon>& ContentWeapons();

// One file of the disc: its path under the disc's root and its bytes.
struct ContentFile {
    std::string path;
    std::vector<uint8_t> bytes;
};

// Makes every archive in memory, from the descriptions in `dataDir` (mannequin.yaml, arena.yaml), so that
// nothing is written when anything is refused. `symbols` receives (symbol number, animation id) for every
// animation. False with the reason in `error` (a bad description, an animation with no motion, a name too
// long).
bool ContentBuild(const std::string& dataDir, const ContentPlan& plan, std::vector<ContentFile>* files,
                  std::vector<std::pair<int32_t, int32_t>>* symbols, std::string* error);
// Writes the files into `disc` (the folder holding "DATA"), making their folders.
bool ContentWriteFiles(const std::string& disc, const std::vector<ContentFile>& files, std::string* error);

// The chunks the in-game common archive gets from the content: the blob-shadow texture "PAR_CIRCLE01" and
// the font "EUROSTILE18", baked from `ttf`.
bool ContentInGameCommonChunks(const std::string& ttf, std::vector<WadChunk>* chunks, std::string* error);

// The content the manifest plans: the wrestler archives, arenas and animations it lists.
ContentPlan ContentPlanFor(const GameManifest& manifest);

// The files the content is made from, under the data folder.
std::vector<std::string> ContentDataFiles();
