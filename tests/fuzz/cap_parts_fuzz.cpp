// libFuzzer target: parts tables ("CAP/CAPPT_BE.BIN") fed to the game's loader and to the compiler's
// check of a written file. What loads is queried as the builder and the create-a-player screen query it:
// every group's entries by type and by id, and every name an entry points at. Given an empty corpus
// folder, it first fills it with the table capc writes for the sample data.
//
// The loader stops nothing on damaged data (a table that does not hold what it promises loads empty),
// so any panic aborts with its text and the input is kept; the table is freed after every input, so
// leaks are findings too. A file the check accepts must load whole.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/CAP/CAPPartTable.h"
#include "game/CAP/CapPartsFile.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/lib/CapData.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzEngineStart();
    std::vector<uint8_t> parts, menu;
    std::string error;
    if (!CapCompileFolder(std::string(TORVANE_SOURCE_ROOT) + "/data/cap", &parts, &menu, &error)) std::abort();
    FuzzInitialize(argc, argv, {parts});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzWriteDiscFile(kCapPartsFileName, data, size);
    std::string error;
    const bool accepted = CapPartsVerify(std::vector<uint8_t>(data, data + size), &error);

    LoadCapDatabase();
    CAPPartTable* table = CapPartsTable;
    volatile size_t sink = 0;
    for (int t = 0; t < eCSMT_MAX; ++t) {
        const uint32_t id = CapGroupId(CAP_SELECTED_MESH_TYPE(t));
        const long count = table->GetNumEntries(id);
        for (long i = -1; i <= count; ++i) {
            const CAPPartDBEntry* byType = table->GetEntry(CAP_SELECTED_MESH_TYPE(t), i);
            if (byType != table->GetEntry(static_cast<unsigned long>(id), i) && t != eCSMT_BOOTS_X) std::abort();
            if (!byType) continue;
            for (uint16_t s : {byType->wadname, byType->modelname, byType->texturename, byType->thumbnailwadname,
                               byType->thumbnailname})
                if (const char* name = table->GetString(s)) sink = sink + std::strlen(name);
        }
    }
    if (accepted && table->NumEntries() != long(BeReadS32(data + 4))) std::abort();
    FreeCapDatabase();
    return 0;
}
