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
#include "game/FSM/Src/ZQ_FSMLoader.h"
#include "platform/os/os.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/lib/AifsmYaml.h"

namespace {

std::jmp_buf g_Panicked;
bool g_InLoad = false;
std::string g_Reported;

void Report(const char* text, void*) {
    if (std::getenv("FUZZ_VERBOSE")) std::fputs(text, stderr);
    if (!g_InLoad) return;
    if (std::strncmp(text, "PANIC in", 8) != 0) {
        if (g_Reported.size() < 4096) g_Reported += text;
        return;
    }
    if (g_Reported.find("Damaged data file: AIFSM/AIMOVES.BIN") != std::string::npos) {
        QorDataFileScope::Reset();  // the jump leaves the loader's scope without its end
        std::longjmp(g_Panicked, 1);
    }
    std::fputs(g_Reported.c_str(), stderr);
    std::fputs(text, stderr);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzEngineStart();
    FName::bExternalMemory = 0;
    std::vector<uint8_t> moves, asset;
    std::string error;
    if (!AiCompileFolder(TORVANE_SOURCE_ROOT "/data/ai", &moves, &asset, &error)) std::abort();
    FuzzWriteDiscFile("AIFSM/MWFSM.BIN", asset);
    FuzzInitialize(argc, argv, {moves});
    OSHostSetReportHook(Report, nullptr);
    OSHostSetPanicAborts(FALSE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzWriteDiscFile("AIFSM/AIMOVES.BIN", data, size);
    g_Reported.clear();
    g_InLoad = true;
    if (setjmp(g_Panicked) == 0) {
        UZQ_AIFSM* asset = CreateZQ_FSM("AIFSM/MWFSM.BIN");
        g_InLoad = false;
        DeleteZQ_FSM(asset);
    } else {
        g_InLoad = false;
        gMoveLists = nullptr;
        for (int32_t h = 1; h <= FILE_MAX_FILES; ++h)
            if (NgcFileGetPtr(FileGetDVDInfo(h))->inUse) FileClose(h);
    }
    return 0;
}
