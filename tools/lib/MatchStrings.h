// The match's English string table "MATCHENGLISH" (data id 41, in "DATA/IGCOMMON.WAD") from
// data/strings/en.yaml: each symbol names one short text, or a run of three (remote, pad, classic
// controller) that the game reads as consecutive strings. The table holds the texts by ascending symbol,
// each run's three together, and the symbol table gives symbol s the value (41 << 16) | index of its
// (first) text. The roster's display names join the table under their own symbols.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr int32_t MATCH_STRING_TABLE_ID = 41;
constexpr const char* MATCH_STRING_TABLE_NAME = "MATCHENGLISH";

struct MatchString {
    int32_t symbol = 0;
    std::vector<std::string> texts;  // one, or a run of three
};

// A symbol the game's compiled-in tables name, and whether they read it as a run of three.
struct MatchStringNeed {
    int32_t symbol;
    bool run;
};
// Every symbol the game's tables need from the match string table: the reversal notice, the loading
// word, the help hints' titles and messages, the loading tips, the dialog buttons, the story progress
// panel's labels and match types, the match's warnings, the prompts, the pause and options menus, the
// winner banner's ways of winning, the post-match boards and end menu, the controls screen's rows, and
// the front end's screens and menus.
const std::vector<MatchStringNeed>& MatchStringNeeds();

// Reads the texts of `path`; refuses a repeated symbol, a list not of three texts, an empty text or one
// with a line break. False with "<file>:<line>: what" in `error`.
bool MatchStringsLoad(const std::string& path, std::vector<MatchString>* strings, std::string* error);

struct MatchStringTable {
    std::vector<std::string> strings;                  // the table's texts in order
    std::vector<std::pair<int32_t, int32_t>> symbols;  // (symbol, index of its first text), ascending
};
// Lays the table out from the texts and the roster's (symbol, display name) pairs. Refuses a symbol given
// twice (a roster name on a symbol of the texts, or two names on one symbol), a needed symbol that is
// missing, and a needed run given as a single text.
bool MatchStringsLayout(const std::vector<MatchString>& texts,
                        const std::vector<std::pair<int32_t, std::string>>& names,
                        const std::vector<MatchStringNeed>& needs, MatchStringTable* table, std::string* error);
// Writes the table's symbols into the symbol table values (grown as needed); refuses a symbol that
// already stands for something else (a sound or an animation).
bool MatchStringsAddSymbols(const MatchStringTable& table, std::vector<int32_t>* values, std::string* error);
