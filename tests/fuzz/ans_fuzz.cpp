// libFuzzer target: animation-script files fed to AnimScriptStartup; a file that loads is then played:
// every script runs for a second on a pawn rig, and the load is shut down. Given an empty corpus
// folder, it first fills it with files the script compiler writes.
//
// A damaged file is meant to end in one of the loader's fatal assertions (truncated file, unknown tag
// or data type, bad reference, bad block length, a jump that loops). Those stop the program through
// the platform's panic call, so this target catches the panic report ("PANIC in ...") in the report
// hook and jumps back to the fuzz loop: for this input the panic is a normal end. What the load built
// is dropped with the pool before the next input (so leak detection is off for this target), and the
// files it held open are closed. A crash, an out-of-bounds read or a sanitizer report is still a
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
#include "game/Animation/Src/AnimScriptPawnLinks.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/Animation/Src/ZQ_AnimScriptCommands.h"
#include "game/StateMgrs/InstallMatchHooks.h"
#include "engine/NGC/NGC_DataFile.h"
#include "platform/os/os.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/lib/AnimScriptCompiler.h"

namespace {

// Plays every loaded script for a second on a pawn that plays it.
void PlayAll() {
    for (int32_t slot = 0; slot < UZQ_AnimScriptsCount; ++slot) {
        ZQ_AnimScriptSet* set = UZQ_AnimScripts[slot]->GetSet();
        for (int32_t s = 0; s < set->mList.Num(); ++s) {
            AGamePawn pawn;
            UGamePawnStatTracker stats;
            pawn.StatTracker = &stats;
            USkeletalMeshComponent mesh;
            mesh.Owner = &pawn;
            pawn.Mesh = &mesh;
            UZQ_AnimNodeScriptPlayer player;  // plays through its own play-animation child
            player.SkelComponent = &mesh;
            FName name = set->mList(s)->mName;
            player.SetScript(name, 0, set->mList(s));
            for (int tick = 0; tick < 60 && player.mScript; ++tick) {
                float delta = 1.0f / 60.0f;
                player.Tick(delta);
            }
            pawn.StatTracker = nullptr;  // the tracker is this loop's own
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzEngineStart();
    InstallMatchHooks();
    FName::bExternalMemory = 0;
    AnimScriptStaticInit();
    AnsFileData file;
    std::string error;
    if (!AnsCompileFolder(std::string(TORVANE_SOURCE_ROOT) + "/data/ans/scripts", &file, &error)) std::abort();
    FuzzInitialize(argc, argv, {AnsWriteFile(file)});
    FuzzCatchPanics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzWriteDiscFile("ANS/ANS_BE.BIN", data, size);
    // A load cut short by a panic leaves its objects in the pool: start every input from a new one.
    AnimScriptFreePool();
    for (UZQ_AnimScript*& slot : UZQ_AnimScripts) slot = nullptr;
    UZQ_AnimScriptsCount = 0;
    FuzzInputBegin();
    if (setjmp(g_FuzzPanicked) == 0) {
        AnimScriptStartup();
        FuzzInputLoaded();
        PlayAll();
        FuzzInputEnd();
        AnimScriptShutdown();
    } else {
        FuzzInputEnd();
        for (int32_t h = 1; h <= FILE_MAX_FILES; ++h)
            if (NgcFileGetPtr(FileGetDVDInfo(h))->inUse) FileClose(h);
    }
    return 0;
}
