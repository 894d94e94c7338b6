// The attack-success trigger: the pawn's attack hit someone during its current state, or, checking
// blocks, its last hit did not meet a block.
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"

int UZQ_AnimFSMAttackSuccessTrigger::Tick(float, APawn* pPawn) {
    const uint8_t P = AnimFSMPlayerSlot(pPawn);
    bSatisfied[P] = 0;
    AGamePawn* Pawn = Cast<AGamePawn>(pPawn);
    if (g_GameSettings.m_Current.iNumPlayers == 0 || Pawn == nullptr) return 0;
    if (bCheckBlockSuccess)
        bSatisfied[P] = Pawn->bHitPlayerBlocking == 0 ? 1 : 0;
    else
        bSatisfied[P] = Pawn->StateDurationLastOppHit != nullptr ? 1 : 0;
    return bSatisfied[P];
}
