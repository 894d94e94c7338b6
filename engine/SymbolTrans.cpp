#include "engine/SymbolTrans.h"

long SymbolTransColdReset() { return 0; }
long SymbolTransLoad(const char*, uint32_t) { return 0; }

int32_t SymbolTransLookup(uint32_t) { return -1; }
