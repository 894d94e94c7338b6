// Stand-ins for what the animation state machine needs beyond the pawn's fields, until the layers that
// own them land: the pawn's stick switch (recorded per player slot) and per-state flag reset, its body
// health, the HUD reversal icon and the combat log of reversals. The AI controller the triggers read is
// the game's own (GameAIController.h).
#pragma once

#include <cstdint>

#include "game/AI/Src/GameAIController.h"
#include "game/GamePawn/GamePawn.h"
#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnMath.h"

// Per player slot: what the HUD and the combat log would hold.
struct FAnimFSMMatchRecord {
    int32_t ReversalIcons = 0;  // times the reversal icon was shown
    int32_t Reversals = 0;      // reversals logged with this player as the attacker
};
extern FAnimFSMMatchRecord g_AnimFSMMatchRecord[4];

// InGameHUD::ShowReversalIcon.
void AnimFSMShowReversalIcon(uint8_t Player);
// CombatHistogram::OnCombatEvent with ECombatEvent_Reversal.
void AnimFSMLogReversal(AGamePawn* Attacker, AGamePawn* Victim);
// The pawn's body health: its percentage of the total, and setting and adding to it.
float AnimFSMBodyHealthPercentage(const AGamePawn* Pawn);
void AnimFSMSetBodyHealth(AGamePawn* Pawn, int32_t Health);
void AnimFSMAddBodyHealth(AGamePawn* Pawn, int32_t Health);

// Per player slot: the stick switch as the stick triggers read it.
struct FAnimFSMScriptRecord {
    uint8_t bStickEnabled = 1;
};
extern FAnimFSMScriptRecord g_AnimFSMScriptRecord[4];

// AGamePawn::OnChangeState: clears the pawn's per-state custom flags (the resettable words).
void AnimFSMOnChangeState(AGamePawn* Pawn);
// AZQ_Pawn::SetStickEnabled.
void AnimFSMSetStickEnabled(AGamePawn* Pawn, int bEnabled);
