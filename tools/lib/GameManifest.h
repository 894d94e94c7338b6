// The game-data manifest: the YAML sources under data/ that both the compiled-in tables of the game
// (gen_game_tables) and the sample disc (make_disc) are made from, so the two cannot drift.
//   roster.yaml       the selectable wrestlers and the created-player records
//   arenas.yaml       the arenas
//   animations.yaml   the animation banks, the animations with their symbol numbers, the spooled sets
//   skeleton.yaml     the game's bone-name map and the wrestler skeleton
//   rings.yaml        the ring and arena measures the game's code holds fixed
//   story.yaml     the story scripts
//   duelcast.yaml  the Duelcast events and the string table of their texts
//   uisounds.yaml  the interface sounds' symbol numbers
//   frontend.yaml  the player select grid and poses, the keyboard's refused names, the front end's movies
//                  and the art names the menus choose
// Loading checks every count and range; a bad file is refused with its name and line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr int MANIFEST_WRESTLER_COUNT = 30;
constexpr int MANIFEST_ARENA_COUNT = 6;
constexpr int MANIFEST_STORY_COUNT = 18;
constexpr int MANIFEST_DUELCAST_COUNT = 15;
constexpr int MANIFEST_UI_SOUND_COUNT = 32;
// The last progress index of each story: the three Ascentia stories, then every Duelcast story.
constexpr int MANIFEST_STORY_LAST[4] = {61, 62, 70, 7};
constexpr int MANIFEST_STORY_END_EVENT = 16;
// The event codes a story may use, and the chapter event's.
constexpr int MANIFEST_STORY_FIRST_EVENT = 1;
constexpr int MANIFEST_STORY_LAST_EVENT_CODE = 18;
constexpr int MANIFEST_STORY_CHAPTER_EVENT = 11;
constexpr int MANIFEST_STORY_WRESTLER_EVENT = 4;
constexpr int MANIFEST_STORY_MATCH_EVENT = 5;
// The Ascentia stories come first; story MANIFEST_ASCENTIA_STORY_COUNT + i is Duelcast event i's.
constexpr int MANIFEST_ASCENTIA_STORY_COUNT = 3;
constexpr int MANIFEST_CREATED_PLAYER_COUNT = 4;
constexpr int MANIFEST_BONE_MAP_COUNT = 49;
constexpr int MANIFEST_SKELETON_BONE_COUNT = 57;
// Bones 0 to 35 are the ones the bone map names; bone 35 is the root-motion bone.
constexpr int MANIFEST_MAPPED_BONE_COUNT = 36;
constexpr int MANIFEST_MIRROR_TABLE_COUNT = 80;
// The animation kinds the content generator makes.
constexpr const char* MANIFEST_ANIMATION_KINDS[] = {"idle",  "walk",      "run",    "punch",  "hitReaction",
                                                    "knockDown", "grounded", "getUp", "pin", "pinned",
                                                    "celebrate", "celebrateBig", "celebrateExhausted",
                                                    "celebrateOnKnees", "dejected", "kick", "guard", "flex",
                                                    "ropeShowboat", "entrance", "weaponHold",
                                                    "weaponWalk", "weaponPickup", "weaponSwing", "weaponDrop",
                                                    "climbThroughRopes", "apronIdle", "apronWalk", "dropToFloor",
                                                    "climbOntoApron", "climbIntoRing", "block", "blockHit",
                                                    "counter", "counterAttack",
                                                    "runStrike", "ropeRebound", "tbClimb", "tbIdle", "tbDive",
                                                    "tbClimbDown", "tbFall", "chargeStrike", "chargedStrike",
                                                    "chargeGrab", "chargedGrab",
                                                    // the grapple
                                                    "lockupMaster", "lockupSlave", "grappleSlam",
                                                    "grappleSlamVictim", "grappleThrow", "grappleThrowVictim",
                                                    "grappleExtreme", "grappleExtremeVictim", "grappleLanded",
                                                    "grappleReversal", "finisherPunch"};
// The player select grid: 2 rows of 16 cells, and the tables' closing entry.
constexpr int MANIFEST_SELECT_CELL_COUNT = 32;
constexpr int MANIFEST_SELECT_CREATED_CELL = 7;
constexpr int MANIFEST_SELECT_RANDOM_CELL = 8;
constexpr int MANIFEST_KEYBOARD_WORD_COUNT = 3;
constexpr int MANIFEST_KEYBOARD_SUBSTRING_COUNT = 4;
constexpr int MANIFEST_MENU_LOOP_COUNT = 3;

// A prop a wrestler carries in his entrance: its model in the entrance archive and, per section of the
// entrance, the animation it plays (0: the wrestler's own).
struct ManifestEntranceItem {
    std::string modelName;
    int32_t animIds[3] = {0, 0, 0};
};

struct ManifestWrestler {
    std::string displayName;
    int32_t modelCount = 0;
    std::string wadName;    // costume archives "CHARS/<wadName><n>.WAD"
    std::string modelName;  // model base name; the costume letter follows
    std::string shortName;  // two characters
    int32_t historyid = 0;
    uint32_t playerStyle = 0;  // one of 0x10, 0x20, 0x40, 0x80
    uint32_t playerType = 0;   // the wrestler's own bit
    uint32_t wrestlerId = 0;   // three digits
    std::string overlayCode;   // three letters or digits
    int32_t nameSymbol = 0;    // string symbol of the display name
    int32_t shortNameSymbol = 0;  // string symbol of the short name (its text in strings/en.yaml)
    std::string entranceWad = "NONE";              // the archive "CHARS/<entranceWad>.WAD" of the items
    std::vector<ManifestEntranceItem> entranceItems;  // 0 to 2
    std::vector<uint32_t> colours;  // the costume colour (0xRRGGBB) of each attire, modelCount of them
};

// A created-player record (one per player slot).
struct ManifestCreatedPlayer {
    std::string modelName;
    int32_t modelCount = 0;
    std::string shortName;
    int32_t historyid = 0;
    uint32_t wrestlerId = 0;
};

struct ManifestArena {
    std::string displayName;
    std::string wadName;  // "LEVELS/<name>"
    std::string modelName;
    std::string levelMovieName;
    std::string movieFolder;
    std::string ropeTextures[3];
    int32_t nameSymbol = 0;  // string symbol of the banner's name (its text in strings/en.yaml)
};

// What every arena record shares.
struct ManifestArenaCommon {
    std::string crowdWadName;
    std::string crowdLightMap;
    float lightMapRadius = 0.0f;
    int32_t numSpotlights = 0;
    std::string turnbuckleModelName;
    int32_t crowdsize = 0;
    int32_t groundtype = 0;
    bool leatherground = false;
};

// One animation bank: a "PHA" chunk named `chunk` in `archive`, registered under the data id `bank`.
struct ManifestAnimBank {
    std::string name;
    std::string chunk;
    std::string archive;
    uint32_t bank = 0;
    bool spooled = false;
};

struct ManifestAnimation {
    std::string name;
    int32_t symbol = 0;     // referred to as 0x80000000 + symbol
    int32_t bank = 0;       // index into GameManifest::animBanks
    int32_t index = 0;      // place in its bank
    std::string kind;       // one of MANIFEST_ANIMATION_KINDS
    bool loop = false;
    float angle = 0.0f;     // walks: direction of the root motion, degrees
    int32_t small = -1;     // blend variants: index into GameManifest::animations, or -1
    int32_t large = -1;
};

struct ManifestBoneName {
    std::string name;
    int32_t boneId = 0;
};

struct ManifestBone {
    std::string name;
    int32_t parent = -1;  // -1 for the root
    int32_t mirror = 0;   // the bone it swaps with; its own index when mirrored in place
    int32_t axis = 0;     // mirror axis, 0 for the default
};

// The ring and arena measures, in game units (engine metres x 100) but the weapon boxes (engine metres).
struct ManifestRing {
    float floorHeight = 0.0f;
    float floorRailZ = 0.0f;       // the farthest floor rail, on -Z
    float walkableHalf = 0.0f;     // half side of the pathfinder's walkable floor square
    float platformHalf = 0.0f;     // half side of the ring platform
    float platformTop = 0.0f;      // mat and apron top
    float apronFrom = 0.0f;        // the apron band runs from here to the platform edge
    float postAt = 0.0f;           // posts at (+-postAt, +-postAt)
    float stairs[2][4][2] = {};    // two footprints of four (x, z) corners
    float railingInner = 0.0f, railingOuter = 0.0f, railingOpenHalf = 0.0f;
    struct SpawnPoint {
        float x, y, z, yaw;
    };
    std::vector<SpawnPoint> spawnPoints;        // 14
    std::vector<std::array<float, 3>> weaponSpawns;  // 4
    std::array<float, 3> trashCan = {};
    float cageRaised = 0.0f;
    struct Weapon {
        std::string model;
        std::array<float, 3> min, max;
    };
    std::vector<Weapon> weapons;  // 5
    struct Surfaces {
        uint16_t floor, mat, apron, post, stairs, railing;
    } surfaces = {};
};
constexpr int MANIFEST_SPAWN_POINT_COUNT = 14;
constexpr int MANIFEST_WEAPON_SPAWN_COUNT = 4;
constexpr int MANIFEST_WEAPON_COUNT = 5;

// A spooled set: its name and the symbolic ids of the animations it lists.
struct ManifestSpooledSet {
    std::string name;
    std::vector<int32_t> ids;
};

struct ManifestStoryEvent {
    int16_t eventType = 0;
    std::string string1;
    int32_t num[6] = {};
};

struct ManifestStory {
    std::string name;
    int32_t lastProgress = 0;
    std::vector<ManifestStoryEvent> events;
};

struct ManifestDuelcastEvent {
    std::string name, description;
    int32_t arena = 0, winType = 0, rules = 0, matchType = 0;
    int32_t wrestler[2] = {};
};

// One front-end pose: an animation of the menu archive's pose bank.
struct ManifestPose {
    std::string name;
    int32_t symbol = 0;  // referred to as 0x80000000 + symbol
    std::string kind;    // one of MANIFEST_ANIMATION_KINDS
    bool loop = false;
};

// One cell of the player select grid.
struct ManifestSelectCell {
    int32_t wrestler = 0;  // roster slot 1 to 30, -1 the created-player cell, 31 the random cell
    float scale = 1.0f;
    int32_t idle = 0, ready = 0;  // indices into ManifestFrontEnd::poses
};

// One movie of the front end: "DATA/<name>.BIK", a gradient from `top` to `bottom` (0xRRGGBB).
struct ManifestMovie {
    std::string name;
    uint32_t top = 0, bottom = 0;
};

struct ManifestFrontEnd {
    std::string poseChunk;
    uint32_t poseBank = 0;
    std::vector<ManifestPose> poses;
    int32_t createdLabel = 0, randomLabel = 0;  // string symbols of the two special cells' names
    std::vector<ManifestSelectCell> cells;      // MANIFEST_SELECT_CELL_COUNT, in cell order
    std::vector<std::string> keyboardWords, keyboardSubstrings;
    std::vector<ManifestMovie> movies;
    std::vector<std::string> menuLoops;   // names of `movies`
    std::vector<std::string> arenaLogos;  // by arena slot 1 to 6
    std::string ascentiaIcon, duelcastIcon, brakmorIcon;
};

struct GameManifest {
    std::vector<ManifestWrestler> wrestlers;
    std::vector<ManifestArena> arenas;
    std::vector<ManifestStory> stories;
    std::string duelcastTableName;  // the string table of the Duelcast texts
    uint32_t duelcastTableId = 0;   // its data id
    std::vector<ManifestDuelcastEvent> duelcast;
    std::vector<int32_t> uiSoundSymbols;
    std::vector<ManifestCreatedPlayer> createdPlayers;
    ManifestArena captureArena;
    ManifestArenaCommon arenaCommon;
    std::vector<ManifestAnimBank> animBanks;
    std::vector<ManifestAnimation> animations;
    std::vector<int32_t> spooledWrestlerSet;        // indices into animations
    std::vector<int32_t> spooledCreatedPlayerSet;   // indices into animations
    std::vector<ManifestBoneName> boneMap;
    std::vector<ManifestBone> bones;
    ManifestRing ring;
    ManifestFrontEnd frontEnd;
};

// Reads and checks the manifest in `dataDir`. On failure returns false with "FILE:LINE: what" in `error`.
bool GameManifestLoad(const std::string& dataDir, GameManifest* manifest, std::string* error);

// The string ids of Duelcast event n's name and description in the Duelcast string table.
uint32_t ManifestDuelcastNameId(const GameManifest& manifest, int event);
uint32_t ManifestDuelcastDescriptionId(const GameManifest& manifest, int event);
// The Duelcast string table's strings: each event's name, then its description.
std::vector<std::string> ManifestDuelcastStrings(const GameManifest& manifest);
// The symbol translation table values: every interface-sound symbol gives its sound's index in the
// default bank, every animation symbol its animation's id (bank << 16 | index); other symbols give -1.
std::vector<int32_t> ManifestSymbolValues(const GameManifest& manifest);
// An animation's engine id (bank << 16 | index) and the symbolic id data refers to it by.
int32_t ManifestAnimationId(const GameManifest& manifest, const ManifestAnimation& anim);
// A front-end pose's animation id (the pose bank << 16 | its place in the bank).
inline int32_t ManifestPoseId(const GameManifest& manifest, size_t pose) {
    return int32_t(manifest.frontEnd.poseBank << 16 | uint32_t(pose));
}
// The name string id (symbolic) of a player select cell's wrestler or label.
uint32_t ManifestSelectCellName(const GameManifest& manifest, const ManifestSelectCell& cell);

inline int32_t ManifestAnimationSymbolId(const ManifestAnimation& anim) {
    return int32_t(0x80000000u | uint32_t(anim.symbol));
}
// The spooled sets in table order: every wrestler's "<code>_" set in roster order, then every created-player
// set "C<code>" in roster order.
std::vector<ManifestSpooledSet> ManifestSpooledSets(const GameManifest& manifest);
// The skeleton mirror table: MANIFEST_MIRROR_TABLE_COUNT rows of {partner, axis}; rows past the skeleton
// are {-1, 0}.
std::vector<std::pair<int32_t, int32_t>> ManifestMirrorTable(const GameManifest& manifest);
// How many costumes the archives of a character code need: the most any row using it has.
int32_t ManifestCostumeCount(const GameManifest& manifest, const std::string& wadName);
// The manifest's files, for build dependencies.
std::vector<std::string> GameManifestFiles();
