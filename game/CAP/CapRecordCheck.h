// The check of a created-player record that comes from outside the program (the save file): before the
// builder, the story or the create-a-player screen use a record, every index, count and scale it carries
// is held against the parts table and the limits of the menus that make such records.
#pragma once

#include <cstddef>

#include "game/CAP/CAPModelInfo.h"

class CAPPartTable;

// The choices of the record's plain numbers: roster positions of the style and the finisher, the six
// generic entrances followed by the roster's, the announcer's nicknames.
constexpr long kCapStyleChoices = kCapAlphabetizedRows;
constexpr long kCapEntranceChoices = 6 + kCapAlphabetizedRows;
constexpr long kCapNicknameChoices = 38;

// True when every field is usable: style and finisher 0-29, entrance 0-35, nickname 0-37, every slider a
// number from 0 to 1, and every part index an entry of its group in `table` (0 for a group the table has
// no entries for). Without a table, or with an empty one, the part indices are not checked. On failure
// `why` holds the first bad field and its value ("hair 7 is outside 0-2").
bool CheckCapModelInfo(const CAPModelInfo& info, const CAPPartTable* table, char* why, size_t whySize);
