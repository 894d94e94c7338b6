// The commentary tables' sources, data/commentary/*.yaml: each file holds one table or a list of them
// ("tables:"), each written to "COMM/<file>". The keys are the field names of the game's own field table
// (game/Sound/CommentaryFileFormat.h), so the sources, the compiler and the game's reader share one
// layout. Lines are defined once ({name, text}) and referred to by name elsewhere; every line is one
// row of the compiled-in sound-id table and one entry of the speech stream, in order of definition over
// the files sorted by name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/Sound/CommentaryFileFormat.h"

// First symbol of the line sounds, and the last one there is room for.
constexpr int32_t COMM_FIRST_SOUND_SYMBOL = 36962;
constexpr int32_t COMM_LAST_SOUND_SYMBOL = 53203;

struct CommSrcLine {
    std::string name;
    std::string text;
    int32_t key = 0;      // the sound key written with the line
    int32_t voice = 0;    // the commentator whose set first holds it
};

// One commentator's six lists, as indexes into CommSource::lines (or, in hand-made fixtures, into
// whatever line list the writer is given).
using CommSrcLineSet = std::array<std::vector<int32_t>, COMM_LINE_LIST_COUNT>;

struct CommSrcCategory {
    std::string name;
    std::array<int8_t, COMM_CATEGORY_BYTE_COUNT> bytes{};  // in the file order of COMM_CATEGORY_BYTES
    std::vector<CommSrcLineSet> sets;                       // one per commentator, 0 to 2
};

struct CommSrcMatchType {
    int32_t category = -1;  // index into the table's categories, -1 for none
    std::array<std::vector<uint8_t>, 3> lists;  // Modes, Rules, MatchTypes
};

struct CommSrcCharacter {
    std::array<int32_t, COMM_CHARACTER_SLOT_COUNT> categories{-1, -1, -1, -1};
    std::array<std::string, 4> names;  // CharacterName, HistoryCategoryName, WinningCategoryName, LosingCategoryName
};

struct CommSrcTable {
    std::string file;  // under COMM/
    std::string name;  // EventPackageName
    std::array<float, COMM_TABLE_FLOAT_COUNT> floats{};
    std::array<int32_t, COMM_TABLE_INT_COUNT> ints{};
    std::array<int32_t, COMMSLOT_Count> slots{};  // index into categories, -1 for none
    std::vector<CommSrcCategory> categories;
    std::vector<CommSrcMatchType> matchTypes;
    std::vector<CommSrcCharacter> characters;
    CommSrcTable() { slots.fill(-1); }
};

struct CommSource {
    std::vector<CommSrcTable> tables;
    std::vector<CommSrcLine> lines;
};

// The sound key of a line name: a hash of its upper-cased text (names are case-insensitive).
int32_t CommSoundKey(const std::string& name);

// Reads every *.yaml of the folder (sorted by name); a folder that does not exist holds no tables. False with "<file>:<line>: <what>" for a refusal:
// a name over 63 characters, more than two line sets, NumCommentators above 2, a line without text or
// defined twice, a reference to a line or category that does not exist, two line names with one key,
// more lines than the sound-id table holds, or more records than the game's pools hold in a match
// (the six general tables "CDTGen0N.BIN" with the four largest character tables).
bool CommSourceLoad(const std::string& dir, CommSource* source, std::string* error);

// The symbol values of the line sounds: symbol COMM_FIRST_SOUND_SYMBOL + i gives entry i of
// "COMM/COMMSTRM.ASF". Grows `values` as needed (new entries -1).
void CommSymbolValues(const CommSource& source, std::vector<int32_t>* values);
