// libFuzzer target: "SymTable.bin" symbol tables, loaded as the warm reset loads them and looked up.
#include "engine/SymbolTrans.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/lib/WadBuilder.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzInitialize(argc, argv, {SymTableBytes({}), SymTableBytes({7}), SymTableBytes({3, -1, 0x7FFFFFFF, 12, 5})});
    FuzzEngineStart();
    SymbolTransColdReset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzWriteDiscFile("SymTable.bin", data, size);
    SymbolTransLoad("SymTable.bin", 0);
    for (uint32_t number : {0u, 1u, 2u, 4u, 1000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        SymbolTransLookup(number);
        SymbolTransDataId(number | SYMBOL_ID_FLAG);
    }
    return 0;
}
