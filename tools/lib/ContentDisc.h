// Writes the sample content's archives under "DATA/": the mannequin costumes of each wrestler archive,
// the arena archives, the animation-set archives (the base bank, the spooled bank with its bank chunk
// first, the empty match and style sets), the cage, the weapon boxes and the crowd archive; all as the
// manifest plans them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/lib/ChunkWriters.h"
#include "tools/lib/GameManifest.h"
#include "tools/lib/MannequinAnims.h"

// One wrestler archive family: "CHARS/<wadName><n>.WAD" for n = 1..modelCount, each holding the model
// "<modelName><letter>".
struct ContentWrestler {
    std::string wadName, modelName;
    int32_t modelCount = 2;
    std::vector<uint32_t> colours;  // each attire's costume colour; none: the mannequin's costume colours
};

// One arena archive: "<wadName>.WAD" holding the scene model `modelName`, the level data "GD<modelName>",
// the rope textures and the turnbuckle; the crowd archive `crowdWadName` holds one sprite set.
// The crowd light map's pixels a side and the camera flash texture's.
constexpr uint32_t CONTENT_CROWD_LIGHT_MAP_SIZE = 64;
constexpr uint32_t CONTENT_CAMERA_FLASH_PIXELS = 64;

struct ContentArena {
    std::string wadName, modelName, crowdWadName, crowdLightMap, turnbuckle;
    std::array<std::string, 3> ropeTextures;
    float lightMapRadius = 20.0f;  // the crowd light map spans this far from the centre
};

// One animation bank: the "PHA" chunk `chunk` in the archive `archive` under the data id `bank`.
struct ContentBank {
    std::string chunk, archive;
    uint16_t bank = 0;
    bool spooled = false;
};

// One animation of the manifest's list: its name, symbol number, bank (index into the banks), place in
// the bank and the motion it gets.
struct ContentAnimation {
    std::string name;
    int32_t symbol = 0;
    int32_t bank = 0;
    int32_t index = 0;
    MannequinMotion motion;
};

struct ContentWeapon {
    std::string model;
    std::array<float, 3> min, max;  // the weapon's hit box in its own frame, metres
};

struct ContentPlan {
    std::vector<ContentWrestler> wrestlers;
    std::vector<ContentArena> arenas;
    std::vector<ContentBank> banks;
    std::vector<ContentAnimation> animations;
    std::vector<ContentWeapon> weapons;
};

// The match and style sets written empty ("ANIM/<set>ANIM.WAD"), beside the banks' archives.
const std::vector<std::string>& ContentEmptyAnimationSets();
// The cage's model group.
constexpr const char* CONTENT_CAGE_GROUP = "CAGEMODELGROUP";
// The resource viewer's sample world "LEVELS/ARENAW.WAD": the world, its model group and the arena scene.
constexpr const char* CONTENT_WORLD_ARCHIVE = "LEVELS/ARENAW.WAD";
constexpr const char* CONTENT_WORLD = "ARENAW";
constexpr const char* CONTENT_WORLD_GROUP = "ARENAWGROUP";
constexpr const char* CONTENT_WORLD_SCENE = "ARENAWSCENE";
// The turnbuckle pad's reflection, in each arena's archive before the pad's model.
constexpr const char* CONTENT_TURNBUCKLE_SHINE = "TBSHINE";
// The cage walls' chain-link texture, in the cage's archive.
constexpr const char* CONTENT_CAGE_TEXTURE = "CAGELINK";

// One file of the disc: its path under the disc's root and its bytes.
struct ContentFile {
    std::string path;
    std::vector<uint8_t> bytes;
};

// Makes every archive of the plan in memory, from the manifest's skeleton and ring measures and the
// descriptions in `dataDir` (mannequin.yaml, arena.yaml), so that nothing is written when anything is
// refused. False with the reason in `error` (a bad description, an animation the generator cannot make or
// not at its place in its bank, a name too long).
bool ContentBuild(const std::string& dataDir, const GameManifest& manifest, const ContentPlan& plan,
                  std::vector<ContentFile>* files, std::string* error);
// Writes the files into `disc` (the folder holding "DATA"), making their folders.
bool ContentWriteFiles(const std::string& disc, const std::vector<ContentFile>& files, std::string* error);

// The chunks the in-game common archive gets from the content: the blob-shadow texture "PAR_CIRCLE01" and
// the font "EUROSTILE18", baked from `ttf`.
bool ContentInGameCommonChunks(const std::string& ttf, std::vector<WadChunk>* chunks, std::string* error);

// The content the manifest plans: the wrestler archives, arenas and animations it lists.
ContentPlan ContentPlanFor(const GameManifest& manifest);

// The files the content is made from, under the data folder.
std::vector<std::string> ContentDataFiles();
