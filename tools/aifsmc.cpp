// aifsmc: compiles the AI data sources (moves.yaml and mwfsm.yaml of a data folder) into
// "AIFSM/AIMOVES.BIN" and "AIFSM/MWFSM.BIN" under an output folder. With --verify it loads the written
// asset back with the game's own loader.
#include <cstdio>
#include <cstring>
#include <string>

#include "game/FSM/Src/ZQ_FSMLoader.h"
#include "game/UnMiniCore/UnFName.h"
#include "tools/lib/AifsmYaml.h"
#include "tools/lib/CompilerArgs.h"
#include "tools/lib/DiscWriter.h"
#include "tools/lib/VerifyDisc.h"

namespace {

// Loads the written files through the game's loader and compares what it built with the sources.
bool Verify(const std::string& out, const std::string& dataDir, std::string* error) {
    AiAsset model;
    if (!AiReadAssetYaml(dataDir + "/mwfsm.yaml", &model, error)) return false;
    if (!VerifyDiscOpen(out, error)) return false;
    UZQ_AIFSM* asset = CreateZQ_FSM("AIFSM/MWFSM.BIN");
    if (!asset) {
        *error = "AIFSM/MWFSM.BIN does not load";
        return false;
    }
    bool ok = asset->Machines.Num() == int32_t(model.machines.size()) &&
              asset->EntityVariables.Num() == int32_t(model.entity.size()) && gMoveLists;
    for (int32_t m = 0; ok && m < asset->Machines.Num(); ++m) {
        UZQ_FSMMachine* machine = asset->Machines(m);
        const AiMachine& source = model.machines[size_t(m)];
        ok = machine->States.Num() == int32_t(source.states.size()) &&
             machine->PreStepTransitions.Num() == int32_t(source.pre.size()) &&
             machine->PostStepTransitions.Num() == int32_t(source.post.size()) &&
             machine->EventTransitions.Num() == int32_t(source.event.size());
    }
    DeleteZQ_FSM(asset);
    if (!ok) *error = "AIFSM/MWFSM.BIN loads unlike its sources";
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    bool verify = false;
    std::string dirs[2];
    if (!CompilerArgsRead(argc, argv, "usage: aifsmc DATA-DIR OUT-DIR [--verify]\n", dirs, &verify)) return 2;
    // Names are copied into the name pool, as the game does, so texts read into buffers stay valid.
    FName::bExternalMemory = 0;
    std::vector<uint8_t> moves, asset;
    std::string error;
    if (!AiCompileFolder(dirs[0], &moves, &asset, &error) ||
        !DiscWriteFile(dirs[1], "AIFSM/AIMOVES.BIN", moves, &error) ||
        !DiscWriteFile(dirs[1], "AIFSM/MWFSM.BIN", asset, &error) || (verify && !Verify(dirs[1], dirs[0], &error))) {
        std::fprintf(stderr, "aifsmc: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
