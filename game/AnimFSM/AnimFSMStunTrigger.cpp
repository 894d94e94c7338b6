// The stun trigger: the pawn, or its target, is (or is not) stunned.
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"

int UZQ_AnimFSMStunTrigger::Tick(float, APawn* pPawn) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    bSatisfied[P] = 0;
    const AGamePawn* Pawn = Cast<AGamePawn>(pPawn);
    if (Pawn == nullptr) return 0;
    if (CheckTarget == 0 && Pawn->bStunned == Stunned) bSatisfied[P] = 1;
    if (CheckTarget == 1 && Pawn->TargetPawn != nullptr && Pawn->TargetPawn->bStunned == Stunned) bSatisfied[P] = 1;
    return bSatisfied[P];
}
