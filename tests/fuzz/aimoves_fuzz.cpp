// libFuzzer target: the AI move lists "AIFSM/AIMOVES.BIN" fed to the AI loader (CreateZQ_FSM reads
// them before the behaviour machines, which stay the AI data compiler's sample asset). Given an empty
// corpus folder, it first fills it with the move lists the AI data compiler writes.
//
// A damaged move-list file is meant to end in the loader's damaged-file stop, which names the file
// ("Damaged data file: AIFSM/AIMOVES.BIN"): this target catches that panic ("PANIC in ...") in the
// report hook and jumps back to the fuzz loop, a normal end for the input. Any other panic prints its
// text and aborts, so the input is kept. The move lists live in the match's heap group and are not
// freed one by one, so leak detection is off for this target.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_DataFile.h"
#include "game/AI/Src/ZQ_AIFSMLoader.h"
#include "platform/os/os.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/lib/AifsmYaml.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzEngineStart();
    FName::bExternalMemory = 0;
    std::vector<uint8_t> moves, asset;
    std::string error;
    if (!AiCompileFolder(std::string(TORVANE_SOURCE_ROOT) + "/data/ai", &moves, &asset, &error)) std::abort();
    FuzzWriteDiscFile("AIFSM/MWFSM.BIN", asset);
    FuzzInitialize(argc, argv, {moves});
    FuzzCatchPanics("Damaged data file: AIFSM/AIMOVES.BIN");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzWriteDiscFile("AIFSM/AIMOVES.BIN", data, size);
    FuzzInputBegin();
    if (setjmp(g_FuzzPanicked) == 0) {
        UZQ_AIFSM* asset = CreateZQ_FSM("AIFSM/MWFSM.BIN");
        FuzzInputEnd();
        DeleteZQ_FSM(asset);
    } else {
        FuzzInputEnd();
        gMoveLists = nullptr;
        for (int32_t h = 1; h <= FILE_MAX_FILES; ++h)
            if (NgcFileGetPtr(FileGetDVDInfo(h))->inUse) FileClose(h);
    }
    return 0;
}
