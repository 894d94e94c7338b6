// libFuzzer target: the data compilers' reading of their YAML sources. An input's first byte picks a
// source file of the table below (modulo its length) and the rest is that file's text: it replaces the
// file in a copy of data/ made once per process, the compiler's reading and checking of the folder (or
// of the file, where the compiler reads files one by one) runs on the copy, and the file is put back.
// Given an empty corpus folder, it first fills it with every source of the table as it stands in data/.
//
// A refusal is a normal end of an input. A crash, an exception that escapes the compiler, a sanitizer
// report or a leak is a finding; so is a refusal that names no source file (a refusal may name another
// file of the folder than the one fed: a move list the machines name and moves.yaml no longer holds).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "game/UnMiniCore/UnFName.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/lib/AifsmYaml.h"
#include "tools/lib/AivarsFile.h"
#include "tools/lib/AnimFsmYaml.h"
#include "tools/lib/AnimScriptCompiler.h"
#include "tools/lib/BuffParamFile.h"
#include "tools/lib/CapData.h"
#include "tools/lib/CommentarySource.h"
#include "tools/lib/CsfSource.h"
#include "tools/lib/GameManifest.h"
#include "tools/lib/TuningData.h"

namespace {

namespace fs = std::filesystem;

std::string g_Data;  // the copy of data/
GameManifest g_Manifest;
std::vector<std::string> g_ShortNames;

struct Source {
    const char* file;  // under data/
    // Reads and checks; false with the refusal in *error.
    bool (*read)(const std::string& file, std::string* error);
};

bool ReadAi(const std::string&, std::string* error) {
    std::vector<uint8_t> moves, asset;
    return AiCompileFolder(g_Data + "/ai", &moves, &asset, error);
}

bool ReadAiVars(const std::string&, std::string* error) {
    std::vector<AiVarsFile> files;
    return AiCompileVars(g_Data + "/ai", g_ShortNames, &files, error);
}

bool ReadMachine(const std::string& file, std::string* error) {
    AfMachine machine;
    return AfReadMachineYaml(file, file.find("/base.yaml") == std::string::npos, &machine, error);
}

bool ReadMachineFolder(const std::string&, std::string* error) {
    std::vector<AfDiscFile> files;
    return AfCompileFolder(g_Data + "/animfsm", &files, error);
}

bool ReadScript(const std::string& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    AnsFileData out;
    return AnsCompileSources({{file, text}}, &out, error);
}

bool ReadBuffs(const std::string&, std::string* error) {
    std::vector<uint8_t> bytes;
    return BuffCompileFolder(g_Data, &bytes, error);
}

bool ReadTuning(const std::string&, std::string* error) {
    std::map<std::string, std::vector<uint8_t>> files;
    return TuningCompileFolder(g_Data, &files, error);
}

bool ReadCommentary(const std::string&, std::string* error) {
    CommSource source;
    return CommSourceLoad(g_Data + "/commentary", &source, error);
}

bool ReadCap(const std::string&, std::string* error) {
    std::vector<uint8_t> parts, menu;
    return CapCompileFolder(g_Data + "/cap", &parts, &menu, error);
}

bool ReadCutScene(const std::string& file, std::string* error) {
    CsfSourceScene scene;
    return CsfSourceLoad(file, g_Manifest, &scene, error);
}

const Source kSources[] = {
    {"ai/moves.yaml", ReadAi},
    {"ai/mwfsm.yaml", ReadAi},
    {"ai/aivars.yaml", ReadAiVars},
    {"animfsm/manifest.yaml", ReadMachineFolder},
    {"animfsm/base.yaml", ReadMachine},
    {"animfsm/cbrv.yaml", ReadMachine},
    {"ans/scripts/pin.yaml", ReadScript},
    {"ans/scripts/ring.yaml", ReadScript},
    {"buffs/minigames.yaml", ReadBuffs},
    {"buffs/params.yaml", ReadBuffs},
    {"tuning/characters.yaml", ReadTuning},
    {"tuning/damagesetters.yaml", ReadTuning},
    {"tuning/aimtemplates.yaml", ReadTuning},
    {"commentary/general.yaml", ReadCommentary},
    {"cap/menu.yaml", ReadCap},
    {"cap/parts.yaml", ReadCap},
    {"cap/labels.yaml", ReadCap},
    {"cutscenes/standard.yaml", ReadCutScene},
};
constexpr size_t kSourceCount = sizeof kSources / sizeof kSources[0];

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    if (!out) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzEngineStart();
    FName::bExternalMemory = 0;
    g_Data = FuzzTempFolder("yaml") + "/data";
    fs::copy(std::string(TORVANE_SOURCE_ROOT) + "/data", g_Data, fs::copy_options::recursive);
    std::string error;
    if (!GameManifestLoad(g_Data, &g_Manifest, &error)) std::abort();
    for (const ManifestWrestler& w : g_Manifest.wrestlers) g_ShortNames.push_back(w.shortName);
    FuzzSeeds seeds;
    for (size_t i = 0; i < kSourceCount; ++i) {
        const std::string file = g_Data + "/" + kSources[i].file;
        if (!kSources[i].read(file, &error)) {
            std::fprintf(stderr, "%s is refused as it stands: %s\n", kSources[i].file, error.c_str());
            std::abort();
        }
        std::vector<uint8_t> seed{uint8_t(i)};
        const std::vector<uint8_t> text = ReadBytes(file);
        seed.insert(seed.end(), text.begin(), text.end());
        seeds.push_back(seed);
    }
    FuzzInitialize(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 16)) return 0;
    const Source& source = kSources[data[0] % kSourceCount];
    const fs::path file = fs::path(g_Data) / source.file;
    const std::vector<uint8_t> original = ReadBytes(file);
    WriteBytes(file, data + 1, size - 1);
    std::string error;
    const bool read = source.read(file.string(), &error);
    WriteBytes(file, original.data(), original.size());
    if (!read && error.find(g_Data + "/") == std::string::npos) {
        std::fprintf(stderr, "a refusal without its file: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}
