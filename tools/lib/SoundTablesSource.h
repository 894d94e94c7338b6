// The source text of the game's compiled-in sound tables (game/SoundTables.h) from the sound data.
#pragma once

#include <string>

#include "tools/lib/SoundData.h"

std::string SoundTablesSource(const SoundData& data);
