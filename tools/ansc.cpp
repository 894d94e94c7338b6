// ansc: compiles the animation-script sources (*.yaml of a folder) into "ANS/ANS_BE.BIN" under an
// output folder. With --verify it loads the written file with the game's loader and compares it.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/UnMiniCore/UnFName.h"
#include "tools/lib/AnimScriptCompiler.h"
#include "tools/lib/AnimScriptVerify.h"
#include "tools/lib/CompilerArgs.h"
#include "tools/lib/DiscWriter.h"

namespace {

// The check runs in a child process: a file the game's loader stops the program on ends the child, and
// the written file is removed with the refusal, so no file that failed its check is left behind.
bool VerifyInChild(const std::string& out, const AnsFileData& file, std::string* error) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        *error = "cannot start the check";
        return false;
    }
    if (child == 0) {
        std::string childError;
        const bool ok = AnsVerifyLoad(out, file, &childError);
        if (!ok) std::fprintf(stderr, "ansc: %s\n", childError.c_str());
        std::fflush(nullptr);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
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
