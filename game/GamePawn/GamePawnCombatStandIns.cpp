// Recording stand-ins for the layers the hit code calls that do not exist yet.
#include "game/GamePawn/GamePawnCombatStandIns.h"

#include "engine/NGC/NGC_Debug.h"
#include "game/GamePawn/GamePawn.h"

FCombatStandInRecord g_CombatStandIns[4];

namespace {
FCombatStandInRecord& Of(int32_t PlayerNumber) { return g_CombatStandIns[PlayerNumber & 3]; }
FCombatStandInRecord& Of(const AGamePawn* Pawn) { return Of(Pawn->PlayerNumber); }
}  // namespace

void CombatStandInsReset() {
    for (FCombatStandInRecord& Record : g_CombatStandIns) Record = FCombatStandInRecord();
}

void MatchManagerUpdatePawnIllegalManStrikeWarning(AGamePawn* Attacker) { ++Of(Attacker).IllegalManWarnings; }

