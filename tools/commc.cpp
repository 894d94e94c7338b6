// commc: compiles the commentary table sources (*.yaml of a folder, normally data/commentary) into the
// table files "COMM/<file>" under an output folder. With --verify it loads each written file with the
// game's own loader and compares it with the sources.
#include <cstdio>
#include <string>

#include "game/UnMiniCore/UnFName.h"
#include "tools/lib/CommentaryDisc.h"
#include "tools/lib/CompilerArgs.h"

int main(int argc, char** argv) {
    bool verify = false;
    std::string dirs[2];
    if (!CompilerArgsRead(argc, argv, "usage: commc DATA-DIR OUT-DIR [--verify]\n", dirs, &verify)) return 2;
    FName::bExternalMemory = 0;
    CommSource source;
    std::string error;
    if (!CommSourceLoad(dirs[0], &source, &error) || !CommWriteTables(dirs[1], source, &error) ||
        (verify && !CommVerifyTables(dirs[1], source, &error))) {
        std::fprintf(stderr, "commc: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
