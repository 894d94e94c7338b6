// libFuzzer target: the animation state machine ("ANIMFSM/FSM_AN.BIN" with its string file
// "ANIMFSM/FSM_STR.BIN") and the brawler's overlay pair ("ANIMFSM/BRAWAN.BIN", "BRAWSTR.BIN") fed to
// CreateAnimFSM for the brawler style. One input carries the four files (see FuzzSplit); every other
// overlay pair is the machine compiler's sample. Given an empty corpus folder, it first fills it with
// the pairs the machine compiler writes.
//
// A damaged machine file is meant to end in one of the loader's stops, which name the file being read
// ("Damaged data file: ANIMFSM/..."): this target catches that panic ("PANIC in ...") in
// the report hook and jumps back to the fuzz loop, a normal end for the input. Any other panic prints
// its text and aborts, so the input is kept. What a stopped load built is dropped with it (leak
// detection is off for this target), and the files it held open are closed.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/NGC/NGC_DataFile.h"
#include "engine/NGC/NGC_File.h"
#include "engine/QorMalloc.h"
#include "engine/Record.h"
#include "game/AnimFSM/AnimFSMLoad.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "platform/os/os.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/lib/AnimFsmYaml.h"

namespace {

const char* const kFiles[4] = {"ANIMFSM/FSM_AN.BIN", "ANIMFSM/FSM_STR.BIN", "ANIMFSM/BRAWAN.BIN",
                               "ANIMFSM/BRAWSTR.BIN"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzEngineStart();
    FName::bExternalMemory = 0;
    std::vector<AfDiscFile> files;
    std::string error;
    if (!AfCompileFolder(std::string(TORVANE_SOURCE_ROOT) + "/data/animfsm", &files, &error)) std::abort();
    std::vector<std::vector<uint8_t>> parts(4);
    for (const AfDiscFile& f : files) {
        FuzzWriteDiscFile(f.path, f.bytes);
        for (int i = 0; i < 4; ++i)
            if (f.path == kFiles[i]) parts[size_t(i)] = f.bytes;
    }
    FuzzSeeds seeds = {FuzzJoin(parts)};
    // The same machine without the overlay's transitions: a second, smaller shape.
    parts[2].clear();
    parts[3].clear();
    seeds.push_back(FuzzJoin(parts));
    FuzzInitialize(argc, argv, seeds);
    FuzzCatchPanics();
    UGameMatchManager::Singleton()->MatchType = EMatchType_Standard;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::vector<std::vector<uint8_t>> parts = FuzzSplit(data, size, 4);
    for (int i = 0; i < 4; ++i) FuzzWriteDiscFile(kFiles[i], parts[size_t(i)]);
    FuzzInputBegin();
    if (setjmp(g_FuzzPanicked) == 0) {
        AnimFSMMachine* machine = CreateAnimFSM(0x20, 0);
        FuzzInputEnd();
        DeleteAnimFSM(machine);
    } else {
        FuzzInputEnd();
        // The stopped load's pool and overlays are left to the process; the next load starts afresh.
        if (AnimFSMTransitionPointerList) QorMallocFree(AnimFSMTransitionPointerList);
        AnimFSMTransitionPointerList = nullptr;
        for (int32_t i = 0; i < overlayMachineCount; ++i) overlayMachines[i] = nullptr;
        overlayMachineCount = 0;
        for (int32_t h = 1; h <= FILE_MAX_FILES; ++h)
            if (NgcFileGetPtr(FileGetDVDInfo(h))->inUse) FileClose(h);
    }
    return 0;
}
