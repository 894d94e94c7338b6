// aifsmc: compiles the AI data sources of a data folder (moves.yaml, mwfsm.yaml and aivars.yaml) into
// "AIFSM/AIMOVES.BIN", "AIFSM/MWFSM.BIN" and the AI variable files under an output folder. The roster's
// short names, which name the character files, come from the data folder's parent (roster.yaml). With
// --verify it loads the written files back with the game's own loaders and compares what they built
// (machine shapes, targeting criteria lists, variable values) with the sources.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "game/AI/Src/GameAIVars.h"
#include "game/AI/Src/ZQ_AIFSMInstance.h"
#include "game/AI/Src/ZQ_AIFSMLoader.h"
#include "game/UnMiniCore/UnFName.h"
#include "tools/lib/AifsmVerify.h"
#include "tools/lib/AifsmYaml.h"
#include "tools/lib/AivarsFile.h"
#include "tools/lib/CompilerArgs.h"
#include "tools/lib/DiscWriter.h"
#include "tools/lib/GameManifest.h"
#include "tools/lib/VerifyDisc.h"

namespace {

// Each variable file, loaded by the game's loader into a fresh instance of the written asset, leaves
// exactly its records' values (the last of a name) and zero elsewhere.
bool VerifyVars(UZQ_AIFSM* asset, const std::vector<AiVarsFile>& files, std::string* error) {
    for (const AiVarsFile& file : files) {
        UZQ_AIFSMInstance instance;
        instance.FSMAsset = asset;
        instance.BuildInstance();
        if (!GameAILoadVarsFile(&instance, file.path.c_str())) {
            *error = file.path + " does not load";
            return false;
        }
        std::map<std::string, float> expected;
        for (const AiVarRecord& r : file.records) expected[r.name] = r.value;
        UZQ_FSMScriptContext* context = instance.ScriptExecutionContexts.Pairs(0).Value;
        for (int32_t i = 0; i < asset->EntityVariables.Num(); ++i) {
            const FName name = asset->EntityVariables.Pairs(i).Key;
            FZQ_FSMVariable var;
            var.VarName = name;
            var.VarScope = fsm_vs_Entity;
            var.VarType = fsm_vtype_Float;
            const auto found = expected.find(name.GetName());
            const float want = found == expected.end() ? 0.0f : found->second;
            if (context->GetFloatVariable(var) != want) {
                *error = file.path + ": " + name.GetName() + " loads unlike its source";
                return false;
            }
        }
    }
    return true;
}

// Loads the written files through the game's loaders and compares what they built with the sources.
bool Verify(const std::string& out, const std::string& dataDir, const std::vector<AiVarsFile>& vars, std::string* error) {
    AiAsset model;
    if (!AiReadAssetYaml(dataDir + "/mwfsm.yaml", &model, error)) return false;
    if (!VerifyDiscOpen(out, error)) return false;
    UZQ_AIFSM* asset = CreateZQ_FSM("AIFSM/MWFSM.BIN");
    TMap<long, UGameAIMovesList*, 8>* lists = gMoveLists;
    if (!asset) {
        AiFreeMoveLists(lists);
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
    if (!ok) *error = "AIFSM/MWFSM.BIN loads unlike its sources";
    ok = ok && AiVerifyTargetingLists(model, asset, error) && VerifyVars(asset, vars, error);
    DeleteZQ_FSM(asset);
    AiFreeMoveLists(lists);
    return ok;
}

// The roster's short names, from the data folder that holds the AI folder.
bool RosterShortNames(const std::string& aiDir, std::vector<std::string>* names, std::string* error) {
    GameManifest manifest;
    if (!GameManifestLoad(aiDir + "/..", &manifest, error)) return false;
    for (const ManifestWrestler& w : manifest.wrestlers) names->push_back(w.shortName);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool verify = false;
    std::string dirs[2];
    if (!CompilerArgsRead(argc, argv, "usage: aifsmc DATA-DIR OUT-DIR [--verify]\n", dirs, &verify)) return 2;
    // Names are copied into the name pool, as the game does, so texts read into buffers stay valid.
    FName::bExternalMemory = 0;
    std::vector<uint8_t> moves, asset;
    std::vector<std::string> shortNames;
    std::vector<AiVarsFile> vars;
    std::string error;
    bool ok = AiCompileFolder(dirs[0], &moves, &asset, &error) && RosterShortNames(dirs[0], &shortNames, &error) &&
              AiCompileVars(dirs[0], shortNames, &vars, &error) &&
              DiscWriteFile(dirs[1], "AIFSM/AIMOVES.BIN", moves, &error) &&
              DiscWriteFile(dirs[1], "AIFSM/MWFSM.BIN", asset, &error);
    for (size_t i = 0; ok && i < vars.size(); ++i)
        ok = DiscWriteFile(dirs[1], vars[i].path, AiWriteVarsFile(vars[i].records), &error);
    if (!ok || (verify && !Verify(dirs[1], dirs[0], vars, &error))) {
        std::fprintf(stderr, "aifsmc: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
