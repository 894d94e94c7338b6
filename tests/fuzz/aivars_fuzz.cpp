// libFuzzer target: AI variable files ("AIFSM/AIVBASE.BIN") read by the game's loader into an AI
// instance of the sample asset. Given an empty corpus folder, it first fills it with the files the AI
// data compiler writes from the sample. A file of any content is read without a stop: reading ends at
// a negative count or the first record cut short, and unknown names are passed over.
#include <cstdlib>
#include <string>
#include <vector>

#include "game/AI/Src/GameAIVars.h"
#include "game/AI/Src/ZQ_AIFSMInstance.h"
#include "game/AI/Src/ZQ_AIFSMLoader.h"
#include "game/StateMgrs/InstallMatchHooks.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/lib/AifsmYaml.h"
#include "tools/lib/AivarsFile.h"

namespace {
UZQ_AIFSM* g_Asset = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzEngineStart();
    InstallMatchHooks();
    FName::bExternalMemory = 0;
    const std::string dir = std::string(TORVANE_SOURCE_ROOT) + "/data/ai";
    std::vector<uint8_t> moves, asset;
    std::vector<AiVarsFile> files;
    std::string error;
    if (!AiCompileFolder(dir, &moves, &asset, &error) || !AiCompileVars(dir, {"MA", "MB"}, &files, &error)) std::abort();
    FuzzWriteDiscFile("AIFSM/AIMOVES.BIN", moves);
    FuzzWriteDiscFile("AIFSM/MWFSM.BIN", asset);
    g_Asset = CreateZQ_FSM("AIFSM/MWFSM.BIN");
    if (!g_Asset) std::abort();
    FuzzSeeds seeds;
    for (const AiVarsFile& file : files) seeds.push_back(AiWriteVarsFile(file.records));
    // A name of all 60 characters, and a record of one of the sample's names with an odd value.
    seeds.push_back(AiWriteVarsFile({{std::string(60, 'N'), 1.0f}, {"AttackDelayMin", -0.0f}}));
    FuzzInitialize(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzWriteDiscFile("AIFSM/AIVBASE.BIN", data, size);
    UZQ_AIFSMInstance instance;
    instance.FSMAsset = g_Asset;
    instance.BuildInstance();
    GameAILoadVarsFile(&instance, "AIFSM/AIVBASE.BIN");
    // Whatever was set is a finite float the machines can read.
    instance.Tick(1.0f / 60.0f);
    return 0;
}
