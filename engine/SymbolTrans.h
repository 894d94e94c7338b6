// Symbol translation: symbol numbers to data ids, from "SymTable.bin".
#pragma once

#include <cstdint>

long SymbolTransColdReset();
long SymbolTransLoad(const char* name, uint32_t flags);

// The data id that symbol `number` stands for; -1 when there is no table or no such symbol.
int32_t SymbolTransLookup(uint32_t number);
