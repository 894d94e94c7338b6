// What the hit code calls in layers that do not exist yet: the match manager's illegal-man warning.
// Each records what it was told (per player slot where it has one), so the match and tests can see it,
// until the layer that owns it replaces it.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnFName.h"

class AGamePawn;
class AnimFSMState;

struct FCombatStandInRecord {
    int32_t IllegalManWarnings = 0;     // UGameMatchManager::UpdatePawnIllegalManStrikeWarning
};
extern FCombatStandInRecord g_CombatStandIns[4];

// Forgets everything recorded.
void CombatStandInsReset();

void MatchManagerUpdatePawnIllegalManStrikeWarning(AGamePawn* Attacker);
