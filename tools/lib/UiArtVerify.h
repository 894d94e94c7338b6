// make_disc --verify for the interface art and the match string table: every sprite set, texture, font,
// portrait and loading picture loaded from its archive with the game's own loaders, the sprite sets
// holding as many sprites as the game indexes, and every symbol the game's tables name translating to a
// string of the loaded match string table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/lib/MatchStrings.h"

// `disc` is the disc's root folder; `portraitNames` the roster's short names; `symbols` the string
// symbols to resolve, with whether each must start a run of three; `more` checks run afterwards with the
// engine still up. False with what failed in `error`.
bool UiArtVerifyDisc(const std::string& disc, const std::vector<std::string>& portraitNames,
                     const std::vector<MatchStringNeed>& symbols, std::string* error,
                     const std::function<bool(std::string*)>& more = {});
