// capc: writes the create-a-player parts table "CAP/CAPPT_BE.BIN" and menu file "SHELL/CAPMN_BE.BIN" from
// a data folder's cap/*.yaml (parts.yaml, labels.yaml, menu.yaml) under an output folder. With --verify
// it reads the written files back, checks them as the game reads them, and loads the parts table with
// the game's own loader.
#include <cstdio>
#include <string>
#include <vector>

#include "game/CAP/CAPPartTable.h"
#include "game/CAP/CapMenuFile.h"
#include "game/CAP/CapPartsFile.h"
#include "tools/lib/CapData.h"
#include "tools/lib/CompilerArgs.h"
#include "tools/lib/DiscWriter.h"
#include "tools/lib/VerifyDisc.h"

namespace {

bool ReadBack(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        *error = "cannot read " + path;
        return false;
    }
    bytes->clear();
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes->insert(bytes->end(), buf, buf + n);
    std::fclose(f);
    return true;
}

bool Verify(const std::string& out, const std::vector<uint8_t>& parts, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!ReadBack(out + "/" + kCapPartsFileName, &bytes, error) || !CapPartsVerify(bytes, error) ||
        !ReadBack(out + "/" + kCapMenuFileName, &bytes, error) || !CapMenuVerify(bytes, error) ||
        !VerifyDiscOpen(out, error))
        return false;
    CAPPartTable table;
    const long expected = long(BeReadS32(parts.data() + 4));
    if (table.NumEntries() != expected || table.NumEntries() == 0) {
        *error = std::string(kCapPartsFileName) + " loads " + std::to_string(table.NumEntries()) + " entries, expected " +
                 std::to_string(expected);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool verify = false;
    std::string dirs[2];
    if (!CompilerArgsRead(argc, argv, "usage: capc DATA-DIR OUT-DIR [--verify]\n", dirs, &verify)) return 2;
    std::vector<uint8_t> parts, menu;
    std::string error;
    bool ok = CapCompileFolder(dirs[0] + "/cap", &parts, &menu, &error) &&
              DiscWriteFile(dirs[1], kCapPartsFileName, parts, &error) && DiscWriteFile(dirs[1], kCapMenuFileName, menu, &error);
    if (ok && verify) ok = Verify(dirs[1], parts, &error);
    if (!ok) {
        std::fprintf(stderr, "capc: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
