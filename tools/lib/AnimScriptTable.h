// The script command table (data/ans/commands.yaml) as the host tools read it: every tag with its
// keyword, class, factory, parameter kinds and conditional kind. gen_ans_tables writes the game's
// compiled-in tables from it; the script compiler uses those compiled-in tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class AnsFactory : int { None = 0, First = 1, Game = 2 };
enum class AnsCond : int { None = 0, If = 1, Else = 2 };

// One parameter of a generated class: its member name and the constructor's default as written in the
// table (empty: 0 for a number, the none name for a name).
struct AnsParamDef {
    std::string name;
    std::string value;
};

struct AnsCommandDef {
    int32_t tag = 0;
    std::string keyword;
    std::string className;  // empty for the separator
    AnsFactory factory = AnsFactory::None;
    std::string unit;       // "commands" or "game"
    std::string args;       // kinds in read order, I F S, without spaces
    AnsCond cond = AnsCond::None;
    bool inlineable = false;
    bool hand = false;
    bool noEffect = false;          // the command reads its parameters and has no effect by design
    std::vector<AnsParamDef> params;  // one per kind of args, in read order; required unless hand
};

// Reads and checks the table: tags unique and ascending within each factory, keywords unique, kinds
// among I F S; the parameter names are identifiers, one per kind and unique within the class, and
// every default suits its kind. On failure returns false with the file and line in *error.
bool AnsReadCommandTable(const std::string& path, std::vector<AnsCommandDef>* defs, std::string* error);
