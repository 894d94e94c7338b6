// The script command table (data/ans/commands.yaml) as the host tools read it: every tag with its
// keyword, class, factory, parameter kinds and conditional kind. gen_ans_tables writes the game's
// compiled-in tables from it; the script compiler uses those compiled-in tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class AnsFactory : int { None = 0, First = 1, Game = 2 };
enum class AnsCond : int { None = 0, If = 1, Else = 2 };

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
};

// Reads and checks the table: tags unique and ascending within each factory, keywords unique, kinds
// among I F S. On failure returns false with the file and line in *error.
bool AnsReadCommandTable(const std::string& path, std::vector<AnsCommandDef>* defs, std::string* error);
