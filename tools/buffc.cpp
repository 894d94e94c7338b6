// buffc: writes the buff parameter file "BUFFS/BPRMS_BE.BIN" from a data folder's buffs/*.yaml under an
// output folder. With --verify it loads the written file with the game's own loader, writes the
// loaded records again and compares the result with the bytes written.
#include <cstdio>
#include <string>
#include <vector>

#include "game/BuffManager/SerializeGameBuffs.h"
#include "tools/lib/BuffParamFile.h"
#include "tools/lib/CompilerArgs.h"
#include "tools/lib/DiscWriter.h"
#include "tools/lib/VerifyDisc.h"

namespace {

bool Verify(const std::string& out, const std::vector<uint8_t>& bytes, std::string* error) {
    if (!VerifyDiscOpen(out, error)) return false;
    return BuffVerifyLoad(bytes, error);
}

}  // namespace

int main(int argc, char** argv) {
    bool verify = false;
    std::string dirs[2];
    if (!CompilerArgsRead(argc, argv, "usage: buffc DATA-DIR OUT-DIR [--verify]\n", dirs, &verify)) return 2;
    FName::bExternalMemory = 0;
    std::vector<uint8_t> bytes;
    std::string error;
    bool ok = BuffCompileFolder(dirs[0], &bytes, &error) && DiscWriteFile(dirs[1], kBuffParamFileName, bytes, &error);
    if (ok && verify) ok = Verify(dirs[1], bytes, &error);
    if (!ok) {
        std::fprintf(stderr, "buffc: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
