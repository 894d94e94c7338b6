// Style points and the reversal notice on a player's panel (see the header).
#include "game/GameGame/GamePlayerMessaging.h"

#include "engine/StringTable.h"
#include "engine/SymbolTrans.h"
#include "game/GameGame/InGameHUD.h"
#include "game/GamePawn/GamePawn.h"

namespace {
constexpr uint32_t kReversalTextSymbol = 2748;
}  // namespace

void GamePlayerMessaging::DisplayStylePoints(int player, int points) { HUD.DisplayStyleMessage(player, points); }

void GamePlayerMessaging::DisplayReversal(int player) {
    const AGamePawn* pawn = player >= 0 && player < 4 ? g_Pawns[player] : nullptr;
    if (pawn && pawn->bStunned) return;
    // A symbol the table does not hold shows nothing.
    const int32_t id = SymbolTransLookup(kReversalTextSymbol);
    if (id == -1) return;
    HUD.DisplayStandardMessage(player, StringTableGetString(uint32_t(id)), 0xFFFFFFFF);
}
