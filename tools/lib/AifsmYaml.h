// The AI data compiler's reading of its YAML sources (data/ai): the move lists and the behaviour
// machines, into the model of tools/lib/AifsmWriter.h.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/AifsmWriter.h"

bool AiReadMovesYaml(const std::string& path, std::vector<AiMoveList>* lists, std::string* error);
bool AiReadAssetYaml(const std::string& path, AiAsset* asset, std::string* error);
// A check's refusal of the source `path`: "<path>: " leads *error; always false.
bool AiCheckedInFile(const std::string& path, std::string* error);
// Reads "<dir>/moves.yaml" and "<dir>/mwfsm.yaml", checks both and lays them out; a refusal names the
// file and, where the entry has one, its line.
bool AiCompileFolder(const std::string& dir, std::vector<uint8_t>* moves, std::vector<uint8_t>* asset,
                     std::string* error);
