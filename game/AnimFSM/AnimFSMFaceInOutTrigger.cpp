// The face-in/out trigger: whether the pawn (or its target) faces into or out of the ring.
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"

int UZQ_AnimFSMFaceInOutTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    const uint8_t Slot = AnimFSMPlayerSlot(pPawn);
    AGamePawn* Subject = bUsePlayerTarget ? Pawn->TargetPawn : Pawn;
    if (Subject == nullptr) {
        bSatisfied[Slot] = 0;
        return 0;
    }
    if (eFacing == 0) bSatisfied[Slot] = Subject->bFacingOutOfRing ? 0 : 1;
    if (eFacing == 1) bSatisfied[Slot] = Subject->bFacingOutOfRing ? 1 : 0;
    return bSatisfied[Slot];
}
