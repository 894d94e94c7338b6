// Stand-in for what the animation state machine needs of a layer not built yet: the combat log of
// reversals, counted per player slot. The AI controller the triggers read is
// the game's own (GameAIController.h).
#pragma once

#include <cstdint>

#include "game/AI/Src/GameAIController.h"
#include "game/GamePawn/GamePawn.h"
#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnMath.h"

// Per player slot: what the combat log would hold.
struct FAnimFSMMatchRecord {
    int32_t Reversals = 0;  // reversals logged with this player as the attacker
};
extern FAnimFSMMatchRecord g_AnimFSMMatchRecord[4];

// CombatHistogram::OnCombatEvent with ECombatEvent_Reversal.
void AnimFSMLogReversal(AGamePawn* Attacker, AGamePawn* Victim);
