// Stand-ins for what the animation state machine needs beyond the pawn's fields, until the layers that
// own them land: the AI controller's breakout states and the presses its triggers read, the pawn's
// stick switch (recorded per player slot) and per-state flag reset, its body
// health, the HUD reversal icon and the combat log of reversals.
#pragma once

#include <cstdint>

#include "game/GamePawn/GamePawn.h"
#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnMath.h"

// The AI controller: the names of its breakout states.
class AGameAIController {
public:
    virtual ~AGameAIController() {}
    virtual int InBreakOutState(FName StateName);
    FName BreakOutStates[4] = {FName_NONE, FName_NONE, FName_NONE, FName_NONE};
    // The presses the controller makes for the stick triggers, and the direction it wanted last frame.
    uint8_t bPressTowardAwayButtons = 0;
    uint8_t bPressCharacterLeftRightButtons = 0;
    uint8_t bHoldingBlockButton = 0;
    FVector GameDesiredDirectionLastFrame = FVector(0.0f, 0.0f, 0.0f);
    // Seconds during which the controller keeps its target (a paired move holds it).
    float TargetOverrideTimer = 0.0f;
    // Bouncing-bar and button-sequence mini-games: the computer player's bar press, its sequence
    // press (0 nothing, 1 a correct press, 2 a miss) and the delay before its first sequence press.
    uint8_t BouncingBarButtonPressed = 0;
    int32_t SimonSaysButtonPressed = 0;
    float SimonSaysCounter = 0.0f;
    float SimonSaysInitialDelay = 0.0f;
};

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
