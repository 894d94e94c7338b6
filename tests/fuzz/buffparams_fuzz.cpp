// libFuzzer target: buff parameter files fed to LoadBuffParamInstances; what loads is looked up and
// unloaded again. Given an empty corpus folder, it first fills it with the file the buff compiler writes
// for the sample data and a file holding a record of every class the loader reads.
//
// A damaged file is meant to end in one of the loader's fatal assertions (an entry or a record cut
// short, an invalid type code). Those stop the program through the platform's panic call, so this
// target catches the panic report ("PANIC in ...") in the report hook and jumps back to the fuzz loop:
// for this input the panic is a normal end. The record being read when the panic came is left behind
// (so leak detection is off for this target); the records registered before it are unloaded with the
// next input, and the file is closed. A crash, an out-of-bounds read or a sanitizer report is still a
// finding.
//
// Only a stop of the load that names the file it was reading (the loader's damaged-data stops, which
// print "Damaged data file: <name>" first) ends the input quietly; any other stop of the load prints
// its text and aborts, so the input is kept.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/NGC/NGC_File.h"
#include "game/BuffManager/SerializeGameBuffs.h"
#include "engine/NGC/NGC_DataFile.h"
#include "platform/os/os.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/lib/BuffParamFile.h"

namespace {

// A record of every class the loader reads, each with a name list and the lists of its own.
std::vector<uint8_t> EveryClass() {
    std::vector<BuffFileEntry> entries;
    for (int32_t type = 1; type < BT_MAX; ++type) {
        UGameBuffParametersBase* record = BuffRecordClassOf(type, static_cast<UGameBuffParametersBase*>(nullptr),
                                                            [](auto* tag) -> UGameBuffParametersBase* {
                                                                return new std::remove_pointer_t<decltype(tag)>();
                                                            });
        if (record == nullptr) continue;
        record->BuffType = type;
        record->Lifetime = 60 * type;
        new (record->KillOn_StateNames) FName("Idle");
        entries.push_back({"REC" + std::to_string(type), record});
    }
    entries.push_back({"SKIPPED", nullptr});
    std::vector<uint8_t> bytes = BuffFileBytes(entries);
    BuffFreeEntries(entries);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzEngineStart();
    FName::bExternalMemory = 0;
    std::vector<uint8_t> sample;
    std::string error;
    if (!BuffCompileFolder(std::string(TORVANE_SOURCE_ROOT) + "/data", &sample, &error)) std::abort();
    FuzzInitialize(argc, argv, {sample, EveryClass()});
    FuzzCatchPanics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzWriteDiscFile(kBuffParamFileName, data, size);
    UnloadBuffParamInstances();
    FuzzInputBegin();
    if (setjmp(g_FuzzPanicked) == 0) {
        LoadBuffParamInstances();
        FuzzInputEnd();
        for (int32_t i = 0; i < gBuffParams.Num(); ++i) {
            FName name = gBuffParams.Pairs(i).Key;
            if (FindBuffParam(name) == nullptr) std::abort();
        }
    } else {
        FuzzInputEnd();
        for (int32_t h = 1; h <= FILE_MAX_FILES; ++h)
            if (NgcFileGetPtr(FileGetDVDInfo(h))->inUse) FileClose(h);
    }
    UnloadBuffParamInstances();
    return 0;
}
