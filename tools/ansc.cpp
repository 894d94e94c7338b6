// ansc: compiles the animation-script sources (*.yaml of a folder) into "ANS/ANS_BE.BIN" under an
// output folder. With --verify it loads the written file with the game's loader and compares it.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/UnMiniCore/UnFName.h"
#include "tools/lib/AnimScriptCompiler.h"
#include "tools/lib/AnimScriptVerify.h"
#include "tools/lib/ChildCheck.h"
#include "tools/lib/CompilerArgs.h"
#include "tools/lib/DiscWriter.h"

namespace {

// A file that failed its check is removed with the refusal, so none is left behind.
bool VerifyInChild(const std::string& out, const AnsFileData& file, std::string* error) {
    if (CheckInChild("ansc: ", [&](std::string* childError) { return AnsVerifyLoad(out, file, childError); })) return true;
    std::filesystem::remove(std::filesystem::path(out) / "ANS" / "ANS_BE.BIN");
    *error = "ANS/ANS_BE.BIN failed its check and was removed";
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    bool verify = false;
    std::string dirs[2];
    if (!CompilerArgsRead(argc, argv, "usage: ansc SOURCE-DIR OUT-DIR [--verify]\n", dirs, &verify)) return 2;
    FName::bExternalMemory = 0;
    AnsFileData file;
    std::string error;
    if (!AnsCompileFolder(dirs[0], &file, &error) || !DiscWriteFile(dirs[1], "ANS/ANS_BE.BIN", AnsWriteFile(file), &error) ||
        (verify && !VerifyInChild(dirs[1], file, &error))) {
        std::fprintf(stderr, "ansc: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
