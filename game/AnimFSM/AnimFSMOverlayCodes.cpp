// Lookups in the roster's overlay codes, the table generated from the roster manifest.
#include "GameTables.h"
#include "game/AnimFSM/AnimFSMLoad.h"

// Searches the roster tables row by row: overlay codes by player type or by player, and the player
// data for a type's style. The first match wins; without one the result is null, or 0 for the
// style.
const FAnimFSMOverlayCode* AnimFSMOverlayCodeForType(uint32_t playerType) {
    for (const FAnimFSMOverlayCode& Row : AnimFSMOverlayCodes)
        if (Row.playerType == playerType) return &Row;
    return nullptr;
}

const FAnimFSMOverlayCode* AnimFSMOverlayCodeForPlayer(int32_t player) {
    for (const FAnimFSMOverlayCode& Row : AnimFSMOverlayCodes)
        if (Row.player == player) return &Row;
    return nullptr;
}

uint32_t AnimFSMStyleOfType(uint32_t playerType) {
    for (const s_player_info& Row : PlayerDataSet)
        if (Row.playerType == playerType) return Row.playerStyle;
    return 0;
}
