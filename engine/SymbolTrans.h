// Symbol translation: tool-made data names resources by symbol number (0x80000000 plus the number); the
// table loaded from "SymTable.bin" at each warm reset gives the data id of every symbol.
#pragma once

#include <cstdint>

constexpr uint32_t SYMBOL_ID_FLAG = 0x80000000u;

long SymbolTransColdReset();
// Loads the table from the named file; a file that is missing or damaged leaves no table. Returns 0.
long SymbolTransLoad(const char* name, uint32_t flags);

// The data id that symbol `number` stands for; -1 when there is no table or no such symbol.
int32_t SymbolTransLookup(uint32_t number);
// The data id an id stands for: a symbol id (top bit set) through the table (-1 when it cannot be
// translated), any other id as it is.
int32_t SymbolTransDataId(uint32_t id);
