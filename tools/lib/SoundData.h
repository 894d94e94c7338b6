// The match's sound data under data/sounds/: the effects bank and its groups (effects.yaml), the crowd's
// one-shots and groups (crowd.yaml), the crowd loop, music and announcer (streams.yaml). gen_game_tables
// compiles the tables into the game from it; make_disc makes the sounds and maps their symbols.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One sound to be made: an entry of a bank or of a stream file.
struct SoundMakeEntry {
    std::string name;
    std::string make;     // what the sound is (see the YAML files' heads)
    std::string text;     // spoken or chanted words, empty for none
    int32_t variant = 0;  // a sound of the same kind slightly different from the others
};

struct SoundBankDef {
    std::string name;
    float pitch = 0, randpitch = 0, volume = 0;
    std::vector<int32_t> sounds;  // entry numbers in the set's entries
};

struct SoundLayerDef {
    float vol = 0;
    int32_t bank = -1;  // index in the set's banks
};

struct SoundEventDef {
    int32_t material = 0;
    float vol = 0, pitch = 0, pitchrand = 0;
    std::vector<SoundLayerDef> layers;
};

struct SoundGroupDef {
    std::string name;
    std::vector<SoundEventDef> entries;
};

// Entries with their symbols (entry i has firstSymbol + i), the banks over them and the groups.
struct SoundSet {
    std::vector<SoundMakeEntry> entries;
    int32_t firstSymbol = 0;
    std::vector<SoundBankDef> banks;
    std::vector<SoundGroupDef> groups;
};

constexpr size_t SOUND_GAME_GROUP_COUNT = 78;
constexpr size_t SOUND_CROWD_GROUP_COUNT = 47;
constexpr size_t SOUND_RANDOM_CROWD_COUNT = 2;
constexpr size_t SOUND_GROUND_COUNT = 14;
constexpr size_t SOUND_GRUNT_COUNT = 12;
constexpr size_t SOUND_CROWD_SIZE_COUNT = 5;
constexpr size_t SOUND_ROSTER_SLOTS = 30;
constexpr size_t SOUND_LOCATION_GROUPS = 5;
constexpr size_t SOUND_ORDER_GROUPS = 6;
constexpr size_t SOUND_MATCH_TYPE_GROUPS = 15;
constexpr size_t SOUND_NAME_GROUPS = 82;
constexpr size_t SOUND_MATCH_TYPES = 19;
constexpr size_t SOUND_ARENA_SLOTS = 8;

struct SoundData {
    // effects.yaml: the bank "INGSFX" of "DATA/IGSNDS.WAD".
    std::string effectsBank;
    int32_t effectsDataId = 0;
    SoundSet effects;
    std::vector<int32_t> ground, grunt;  // game group numbers, -1 for an empty entry

    // crowd.yaml: "CRWDSTRM.ASF".
    std::string crowdFile;
    SoundSet crowd;
    std::vector<int32_t> randomCrowd;  // crowd group numbers

    // streams.yaml.
    std::string crowdLoopFile;
    int32_t crowdLoopFirstSymbol = 0;
    std::vector<SoundMakeEntry> crowdLoopEntries;
    std::vector<int32_t> crowdLoopSizes;  // entry per crowd size, -1 for the id 0
    int32_t entranceSymbol = 0;
    std::vector<SoundMakeEntry> entranceTunes, victoryTunes;  // entry 0 silence
    std::vector<int32_t> entranceEntry, victoryEntry;          // per roster slot 1 to 30
    std::string announcerFile;
    int32_t announcerFirstSymbol = 0;
    std::vector<SoundMakeEntry> announcerEntries;
    std::vector<std::vector<int32_t>> location, order, matchType, names;  // entry numbers
    std::vector<int32_t> winner, winners;
    std::vector<int32_t> nameOfSlot;                            // 31
    std::vector<std::pair<int32_t, int32_t>> matchTypeGroup;    // 19: plain, with Elimination
    std::vector<int32_t> arenaLocation;                         // 8
};

// Reads DATA-DIR/sounds/*.yaml; false with "<file>:<line>: <what>" in *error when a file is refused.
bool SoundDataLoad(const std::string& dataDir, SoundData* out, std::string* error);

// The symbol table's values of every sound symbol: effects (bank data id << 16 | sound), crowd sounds,
// the crowd loop, music and announcer entries (entry numbers). Grows *values as needed, filling with -1.
void SoundSymbolValues(const SoundData& data, std::vector<int32_t>* values);

// The symbolic id of an effect, crowd sound, loop, announcer entry (0x80000000 + symbol).
inline uint32_t SoundSymbolId(int32_t symbol) { return 0x80000000u | uint32_t(symbol); }

// The source files, for build dependencies.
std::vector<std::string> SoundDataFiles();
