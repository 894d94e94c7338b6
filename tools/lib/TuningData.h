// The tuning files of the sample disc, from the YAML sources under data/tuning: each wrestler's
// character data ("TMPLATES/DATA<short name>BE.BIN"), the five damage setters ("DAMSETS/DAM<tag>BE.BIN")
// and the aim templates ("ANS/AIM_TPL.BIN"). Each format is written through the field list or the
// read/write pair the game reads it with.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/GamePawn/GameAimTemplates.h"
#include "game/GameGame/Match/GameCharacterData.h"
#include "game/GameGame/Match/ZQ_DamageSetter.h"

namespace YAML {
class Node;
}

// The file bytes of a record, written through the game's field list.
std::vector<uint8_t> CharacterDataBytes(UGameCharacterData& Data);
std::vector<uint8_t> DamageSetterBytes(const UZQ_DamageSetter& Setter);
std::vector<uint8_t> AimTemplateBytes(const std::vector<FAimTemplateRecord>& Records);

// Fills a record from a YAML map, each key looked up in Entry and then in Defaults; a key in neither
// leaves the field at zero. Unknown keys in Entry are errors. On an error, `*line` (when given) is the
// source line of the node at fault, 0 when it has none.
bool CharacterDataFromYaml(const YAML::Node& Entry, const YAML::Node& Defaults, UGameCharacterData& Data,
                           std::string* error, int* line = nullptr);
bool DamageSetterFromYaml(const YAML::Node& Entry, const YAML::Node& Defaults, UZQ_DamageSetter& Setter,
                          std::string* error, int* line = nullptr);

// Every tuning file of a data folder, by disc path (relative to "DATA").
bool TuningCompileFolder(const std::string& dataDir, std::map<std::string, std::vector<uint8_t>>* files,
                         std::string* error);
