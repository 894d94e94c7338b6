// animfsmc: compiles the animation state machine sources (DATA-DIR/animfsm) into the machine file pair
// and every overlay pair under OUT-DIR/ANIMFSM. With --verify it loads the written machine with the
// game's own loader for every style and wrestler of the roster, and reports the transition-pointer
// slots the largest overlay set of a four-wrestler match takes.
//   animfsmc [--verify] DATA-DIR OUT-DIR
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Draw.h"
#include "game/AnimFSM/AnimFSMLoad.h"
#include "GameTables.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/UnMiniCore/UnFName.h"
#include "tools/lib/AnimFsmYaml.h"
#include "tools/lib/CompilerArgs.h"
#include "tools/lib/DiscWriter.h"
#include "tools/lib/VerifyDisc.h"

namespace {

// Slots a load with these masks and match type takes from the pool.
uint32_t SlotsUsed(unsigned long style, unsigned long chars, uint8_t matchType) {
    UGameMatchManager::Singleton()->MatchType = matchType;
    AnimFSMMachine* machine = CreateAnimFSM(style, chars);
    const uint32_t used = ANIMFSM_POINTER_SLOTS - AnimFSMPointerSlotsFree();
    DeleteAnimFSM(machine);
    return used;
}

bool Verify(const std::string& out, std::string* error) {
    // Names read from the files are copied into the name pool.
    FName::bExternalMemory = 0;
    if (!VerifyDiscOpen(out, error)) return false;
    const uint32_t base = SlotsUsed(0, 0, EMatchType_Standard);
    uint32_t worst = SlotsUsed(0x10 | 0x20 | 0x40 | 0x80, 0, EMatchType_Standard);
    uint32_t matchExtra = 0;
    for (uint8_t type : {uint8_t(EMatchType_SteelCage), uint8_t(EMatchType_TagTeam), uint8_t(EMatchType_TablesMatch)})
        matchExtra = std::max(matchExtra, SlotsUsed(0x10, 0, type) - SlotsUsed(0x10, 0, EMatchType_Standard));
    std::vector<uint32_t> wrestler;
    for (const FAnimFSMOverlayCode& row : AnimFSMOverlayCodes) {
        const uint32_t style = AnimFSMStyleOfType(row.playerType);
        wrestler.push_back(SlotsUsed(style, row.playerType, EMatchType_Standard) - SlotsUsed(style, 0, EMatchType_Standard));
    }
    std::sort(wrestler.rbegin(), wrestler.rend());
    worst += matchExtra;
    for (size_t i = 0; i < 4 && i < wrestler.size(); ++i) worst += wrestler[i];
    std::printf("animfsmc: base machine takes %u of %u transition-pointer slots; the largest overlay set %u\n", base,
                ANIMFSM_POINTER_SLOTS, worst);
    if (worst > ANIMFSM_POINTER_SLOTS) {
        *error = "the largest overlay set needs more transition-pointer slots than the game has";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool verify = false;
    std::string dirs[2];
    if (!CompilerArgsRead(argc, argv, "usage: animfsmc [--verify] DATA-DIR OUT-DIR\n", dirs, &verify)) return 2;
    std::string error;
    std::vector<AfDiscFile> files;
    bool ok = AfCompileFolder(dirs[0] + "/animfsm", &files, &error);
    for (size_t i = 0; ok && i < files.size(); ++i) ok = DiscWriteFile(dirs[1], files[i].path, files[i].bytes, &error);
    if (ok && verify) ok = Verify(dirs[1], &error);
    if (!ok) {
        std::fprintf(stderr, "animfsmc: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
