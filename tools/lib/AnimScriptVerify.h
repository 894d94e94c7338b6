// Loads a written "ANS/ANS_BE.BIN" with the game's own loader (AnimScriptStartup) and compares every
// command record and every script with the file model it was written from.
#pragma once

#include <string>

#include "tools/lib/AnimScriptWriter.h"

// disc is the folder that holds ANS/ANS_BE.BIN (the game's current directory).
bool AnsVerifyLoad(const std::string& disc, const AnsFileData& file, std::string* error);
// Compares what the loader built (it must be loaded) with the file model.
bool AnsCompareLoaded(const AnsFileData& file, std::string* error);
