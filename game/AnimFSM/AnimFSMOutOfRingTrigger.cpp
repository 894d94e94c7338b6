// The out-of-ring trigger: whether the pawn (or its target) is inside or outside the ring, or whether
// both are on the same side of the ropes.
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"

int UZQ_AnimFSMOutOfRingTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    const uint8_t Slot = AnimFSMPlayerSlot(pPawn);
    AGamePawn* Target = Pawn->TargetPawn;
    if (bAmISameAsTarget) {
        bSatisfied[Slot] = Target != nullptr && Target->IsPawnOutOfRing() == Pawn->IsPawnOutOfRing() ? 1 : 0;
        return bSatisfied[Slot];
    }
    AGamePawn* Subject = bUsePlayerTarget ? Target : Pawn;
    if (Subject == nullptr) {
        bSatisfied[Slot] = 0;
        return 0;
    }
    if (eRingState == 0) bSatisfied[Slot] = Subject->IsPawnOutOfRing() ? 0 : 1;
    if (eRingState == 1) bSatisfied[Slot] = Subject->IsPawnOutOfRing() ? 1 : 0;
    return bSatisfied[Slot];
}
