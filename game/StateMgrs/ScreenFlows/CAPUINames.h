// The create-a-player menu's label table: the name id a menu record carries and the symbolic string id
// of the label shown for it. The table is written at build time from data/cap/labels.yaml.
#pragma once

#include <cstdint>

struct CAPUINamePair {
    uint32_t nameId;
    uint32_t stringId;
};

extern const CAPUINamePair* const CAPUINameTable;
extern const int CAPUINameTableCount;
