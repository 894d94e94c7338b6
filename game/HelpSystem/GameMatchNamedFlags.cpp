// Named flags of the in-match help.
#include "game/HelpSystem/GameMatchNamedFlags.h"

// Keeps a small key-to-value table in two parallel arrays: keys take slots in the order they are
// first looked up or set, and a linear search finds them again until Reset empties the table.
GameMatchNamedFlags::GameMatchNamedFlags() : assignedPawnID(0) { Reset(); }

void GameMatchNamedFlags::Reset() {
    for (int32_t i = 0; i < EGMNF_MAX; ++i) {
        flags[i] = 0;
        FlagMap[i] = EGMNF_FailedMetronomeMiniGame;
    }
    iNumFlags = 0;
}

uint32_t GameMatchNamedFlags::GetFlags(EGameMatchNamedFlags f) {
    for (int32_t i = 0; i < iNumFlags; ++i)
        if (FlagMap[i] == f) return flags[i];
    if (iNumFlags < EGMNF_MAX) {
        FlagMap[iNumFlags] = f;
        flags[iNumFlags++] = 0;
        return 0;
    }
    // With 32 slots for the 32 keys below EGMNF_MAX, only a value outside those gets here.
    return flags[EGMNF_MAX - 1];
}

void GameMatchNamedFlags::SetFlags(EGameMatchNamedFlags f, uint32_t v) {
    for (int32_t i = 0; i < iNumFlags; ++i)
        if (FlagMap[i] == f) {
            flags[i] = v;
            return;
        }
    if (iNumFlags < EGMNF_MAX) {
        FlagMap[iNumFlags] = f;
        flags[iNumFlags++] = v;
    }
}
