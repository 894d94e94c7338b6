// The buff parameter file "BUFFS/BPRMS_BE.BIN" from the YAML sources under data/buffs, and the
// encoder of its records. The encoder walks the game's own field table (game/BuffManager/Parameters.h),
// so the tool, the tests' fixtures and the game cannot disagree on an order or an offset. Records
// embedded in character data use BuffRecordBytes (type code and record, no name, no padding).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/BuffManager/Parameters.h"

namespace YAML {
class Node;
}

// The type code followed by the record's bytes (the embedded form).
std::vector<uint8_t> BuffRecordBytes(UGameBuffParametersBase& Record);
// Only the record's bytes, counted from its first byte.
std::vector<uint8_t> BuffRecordBodyBytes(UGameBuffParametersBase& Record);

// One entry of the file. Record null writes type code 0 (a skipped entry).
struct BuffFileEntry {
    std::string name;
    UGameBuffParametersBase* record = nullptr;
};
// The whole file: each entry's 64-byte name, type code, record and 1 to 32 bytes of padding.
std::vector<uint8_t> BuffFileBytes(const std::vector<BuffFileEntry>& Entries);

// The type code of a name such as "BT_OUTGOING_DAMAGE"; -1 when there is none.
int32_t BuffTypeFromName(const std::string& Name);

// A record from a YAML map (keys: name, type and the record's members); the caller frees it with
// DeleteBuffParams. Fails on an unknown key, a value out of range, or a type without a reader.
bool BuffRecordFromYaml(const YAML::Node& Entry, UGameBuffParametersBase** Out, std::string* error);

// The checks that keep the file loadable and its records usable: names of 1 to 63 characters, none
// repeated ignoring case; no 0.0 factor in the incoming-damage, momentum-damage, walk-speed and weapon
// records nor in the impact's fWalkSpeed; every kill-on-state name a state of `States`; every
// mini-game trigger name one of `Triggers` (when given); metronome games with at least one stage, a
// completed trigger, and stages with zones, positive times, cycles, reward and speed and a trigger.
// `Where`, when given, holds each entry's source file and line, which a refusal begins with.
bool BuffCheckEntries(const std::vector<BuffFileEntry>& Entries, const std::vector<std::string>& States,
                      std::string* error, const std::vector<std::string>* Triggers = nullptr,
                      const std::vector<std::string>* Where = nullptr);

// Reads every "<dataDir>/buffs/*.yaml" (in name order; each a list under "records"), checks the
// records against the sample machine's states (data/animfsm) and lays out the file.
bool BuffCompileFolder(const std::string& dataDir, std::vector<uint8_t>* bytes, std::string* error);

// --verify: loads "BUFFS/BPRMS_BE.BIN" from the file layer's disc with the game's loader, writes the
// loaded records again and compares with `bytes`; the registry is emptied afterwards.
bool BuffVerifyLoad(const std::vector<uint8_t>& bytes, std::string* error);

// Frees the records of a list of entries.
void BuffFreeEntries(std::vector<BuffFileEntry>& Entries);
