// stand-in: the create-a-player menu's label table holds only the pairs the screen itself relies on
// (the save category's two rows and the items that move the preview camera) until the whole table is
// made from the created-player data.
#include "game/StateMgrs/ScreenFlows/CAPVerticalMenu.h"

namespace {

constexpr uint32_t Symbol(uint32_t number) { return 0x80000000u | number; }

const CAPUINamePair kPairs[] = {
    {0x9FEA9AD1, Symbol(44083)}, {0x33FA74A3, Symbol(44084)}, {0xE18C96CA, Symbol(35784)},
    {0xBB835EA7, Symbol(35782)}, {0xA427C990, Symbol(35779)}, {0xD2AC146E, Symbol(35800)},
    {0x44452497, Symbol(35776)}, {0x33F0580A, Symbol(35830)}, {0x7F4EEC12, Symbol(35805)},
    {0x9391E7EA, Symbol(14407)},
};

}  // namespace

const CAPUINamePair* const CAPUINameTable = kPairs;
const int CAPUINameTableCount = int(sizeof kPairs / sizeof kPairs[0]);
