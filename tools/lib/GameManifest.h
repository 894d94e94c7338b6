// The game-data manifest: the YAML sources under data/ that both the compiled-in tables of the game
// (gen_game_tables) and the sample disc (make_disc) are made from, so the two cannot drift.
//   roster.yaml    the selectable wrestlers
//   arenas.yaml    the arenas
//   story.yaml     the story scripts
//   duelcast.yaml  the Duelcast events and the string table of their texts
//   uisounds.yaml  the interface sounds' symbol numbers
// Loading checks every count and range; a bad file is refused with its name and line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int MANIFEST_WRESTLER_COUNT = 30;
constexpr int MANIFEST_ARENA_COUNT = 6;
constexpr int MANIFEST_STORY_COUNT = 18;
constexpr int MANIFEST_DUELCAST_COUNT = 15;
constexpr int MANIFEST_UI_SOUND_COUNT = 32;
// The last progress index of each story: the three Ascentia stories, then every Duelcast story.
constexpr int MANIFEST_STORY_LAST[4] = {61, 62, 70, 7};
constexpr int MANIFEST_STORY_END_EVENT = 16;

struct ManifestWrestler {
    std::string displayName;
    int32_t modelCount = 0;
};

struct ManifestArena {
    std::string displayName;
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

struct GameManifest {
    std::vector<ManifestWrestler> wrestlers;
    std::vector<ManifestArena> arenas;
    std::vector<ManifestStory> stories;
    std::string duelcastTableName;  // the string table of the Duelcast texts
    uint32_t duelcastTableId = 0;   // its data id
    std::vector<ManifestDuelcastEvent> duelcast;
    std::vector<int32_t> uiSoundSymbols;
};

// Reads and checks the manifest in `dataDir`. On failure returns false with "FILE:LINE: what" in `error`.
bool GameManifestLoad(const std::string& dataDir, GameManifest* manifest, std::string* error);

// The string ids of Duelcast event n's name and description in the Duelcast string table.
uint32_t ManifestDuelcastNameId(const GameManifest& manifest, int event);
uint32_t ManifestDuelcastDescriptionId(const GameManifest& manifest, int event);
// The Duelcast string table's strings: each event's name, then its description.
std::vector<std::string> ManifestDuelcastStrings(const GameManifest& manifest);
// The symbol translation table values: every interface-sound symbol gives its sound's index in the
// default bank; other symbols give -1.
std::vector<int32_t> ManifestSymbolValues(const GameManifest& manifest);
// The manifest's files, for build dependencies.
std::vector<std::string> GameManifestFiles();
