// The presentation's string look-up through the symbol table.
#include "game/GameGame/HUDElements.h"

#include "engine/StringTable.h"
#include "engine/SymbolTrans.h"

const char* HUDSymbolString(uint32_t symbolNumber) {
    const int32_t Id = SymbolTransLookup(symbolNumber);
    if (Id == -1 || Id == 0) return nullptr;
    return StringTableGetString(uint32_t(Id));
}
