// csfc: compiles the cut scenes of a data folder's cutscenes/*.yaml to ".CSF" files under an output
// folder (each at its name, e.g. "INTROS/MATCH/STANDARD.CSF"). With --verify it plays every written file
// through the game's cut-scene player until its END has run.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/lib/CompilerArgs.h"
#include "tools/lib/CsfSource.h"
#include "tools/lib/GameManifest.h"

int main(int argc, char** argv) {
    bool verify = false;
    std::string dirs[2];
    if (!CompilerArgsRead(argc, argv, "usage: csfc DATA-DIR OUT-DIR [--verify]\n", dirs, &verify)) return 2;
    std::string error;
    GameManifest manifest;
    std::vector<CsfSourceScene> scenes;
    bool ok = GameManifestLoad(dirs[0], &manifest, &error) &&
              CsfSourceLoadFolder(dirs[0] + "/cutscenes", manifest, &scenes, &error) &&
              CsfWriteScenes(dirs[1], scenes, &error);
    if (ok && verify) ok = CsfVerifyScenes(dirs[1], scenes, &error);
    if (!ok) {
        std::fprintf(stderr, "csfc: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
