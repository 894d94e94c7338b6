// The AI data compiler's AI variable files: the source "aivars.yaml" (base values, values per class
// code and per roster short name), the checks against the AI asset's entity variables, and the files
// "AIFSM/AIVBASE.BIN", "AIFSM/AIV<class>.BIN" and "AIFSM/AIV<short name>.BIN" laid out by the game's
// own record table.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/lib/AifsmWriter.h"

struct AiVarRecord {
    std::string name;
    float value = 0.0f;
    int32_t line = 0;  // its line in the source, 0 when built in code
};

// The records of one class code or short name.
struct AiVarSet {
    std::string code;
    std::vector<AiVarRecord> records;
    int32_t line = 0;  // the line of its code in the source
};

// Each set in source order; a later record of a name wins, as the game applies them in order.
struct AiVarsSource {
    std::vector<AiVarRecord> base;
    std::vector<AiVarSet> classes;     // by class code
    std::vector<AiVarSet> characters;  // by short name
};

struct AiVarsFile {
    std::string path;  // "AIFSM/AIV<code>.BIN"
    std::vector<AiVarRecord> records;
};

bool AiReadVarsYaml(const std::string& path, AiVarsSource* source, std::string* error);
// Refuses names that are not entity variables of the asset, names longer than a record holds, values
// that are not finite, class codes the game does not know and short names that are not on the roster;
// "line N: " leads the reason when the entry carries its line.
bool AiCheckVars(const AiVarsSource& source, const AiAsset& asset, const std::vector<std::string>& shortNames,
                 std::string* error);
std::vector<uint8_t> AiWriteVarsFile(const std::vector<AiVarRecord>& records);
// Every file the game may open: the base file, the four class files and one per distinct short name,
// empty where the source gives nothing.
std::vector<AiVarsFile> AiVarsFiles(const AiVarsSource& source, const std::vector<std::string>& shortNames);
// Reads "<dir>/aivars.yaml" and "<dir>/mwfsm.yaml", checks them and lays the files out; a refusal names
// the file and, where it can, the line.
bool AiCompileVars(const std::string& dir, const std::vector<std::string>& shortNames, std::vector<AiVarsFile>* files,
                   std::string* error);
