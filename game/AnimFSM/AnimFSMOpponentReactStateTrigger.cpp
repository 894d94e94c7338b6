// The opponent-reaction-state trigger: the pawn's target is in the reaction state.
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"

// Compares the reaction state of the pawn's target with ReactionState and keeps the answer per
// player slot; with no players, no pawn or no target the answer is 0.
int UZQ_AnimFSMOpponentReactStateTrigger::Tick(float, APawn* pPawn) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    const AGamePawn* Pawn = Cast<AGamePawn>(pPawn);
    bSatisfied[P] = g_GameSettings.m_Current.iNumPlayers != 0 && Pawn != nullptr && Pawn->TargetPawn != nullptr &&
                            Pawn->TargetPawn->CurrentReactionState == ReactionState
                        ? 1
                        : 0;
    return bSatisfied[P];
}
