// Symbol translation table. The file's bytes stay as loaded (big-endian); the symbol list is reached
// through a checked offset.
#include "engine/SymbolTrans.h"

#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_File.h"
#include "engine/QorMalloc.h"
#include "platform/os/ByteOrder.h"

namespace {

struct s_symbol_trans_table {
    uint8_t* block;          // the file as loaded
    uint32_t numSymbols;
    const uint8_t* symbolList;  // numSymbols big-endian data ids
};

s_symbol_trans_table SymbolTransTable;

}  // namespace

long SymbolTransColdReset() {
    // A table loaded on the host (there were no heaps) is given back; one in the console's memory goes
    // with the heaps.
    QorMallocFreeHostBlock(SymbolTransTable.block);
    SymbolTransTable = {};
    return 0;
}

long SymbolTransLoad(const char* name, uint32_t) {
    uint32_t size = 0;
    uint8_t* block = static_cast<uint8_t*>(FileLoad(name, &size));
    if (!block) return 0;
    uint32_t numSymbols = size >= 8 ? BeRead32(block) : 0;
    uint32_t listOffset = size >= 8 ? BeRead32(block + 4) : 0;
    if (size < 8 || uint64_t(listOffset) + uint64_t(numSymbols) * 4 > size) {
        DEBUG_PRINT("SymbolTransLoad: Bad symbol table \"%s\"\n", name);
        QorMallocFree(block);
        return 0;
    }
    QorMallocFreeHostBlock(SymbolTransTable.block);
    SymbolTransTable.block = block;
    SymbolTransTable.numSymbols = numSymbols;
    SymbolTransTable.symbolList = block + listOffset;
    return 0;
}

int32_t SymbolTransLookup(uint32_t number) {
    if (!SymbolTransTable.block || number >= SymbolTransTable.numSymbols) return -1;
    return BeReadS32(SymbolTransTable.symbolList + uint64_t(number) * 4);
}

int32_t SymbolTransDataId(uint32_t id) {
    if (id & SYMBOL_ID_FLAG) return SymbolTransLookup(id & ~SYMBOL_ID_FLAG);
    return int32_t(id);
}
