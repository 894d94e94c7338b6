// Style points and the reversal notice on a player's panel (see the header).
#include "game/GameGame/Presentation/GamePlayerMessaging.h"

#include "game/GameGame/Presentation/HUDElements.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnTrace.h"

namespace {
constexpr uint32_t kReversalTextSymbol = 2748;
}  // namespace

void GamePlayerMessaging::DisplayStylePoints(int player, int points) {
    GamePawnTraceStylePoints(player, points);
    HUD.DisplayStyleMessage(player, points);
}

void GamePlayerMessaging::DisplayReversal(int player) {
    const AGamePawn* pawn = player >= 0 && player < 4 ? g_Pawns[player] : nullptr;
    if (pawn && pawn->bStunned) return;
    // A symbol the table does not hold shows nothing.
    const char* text = HUDSymbolString(kReversalTextSymbol);
    if (!text) return;
    HUD.DisplayStandardMessage(player, text, 0xFFFFFFFF);
}
