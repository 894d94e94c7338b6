// The hips-height trigger: holds while the pawn's hips are low, measured on the hips' Z coordinate.
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/AnimFSM/AnimFSMSpatial.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"

int UZQ_AnimFSMPlayerHeightTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    const uint8_t Slot = AnimFSMPlayerSlot(pPawn);
    bSatisfied[Slot] = 0;
    if (g_GameSettings.m_Current.iNumPlayers == 0) return 0;
    // The same test inside and outside the ring; Z, not the height Y, is compared.
    const FVector Hips = PawnBoneLocation(Pawn, TriggerHipsName());
    bSatisfied[Slot] = Hips.z - 1.0f < GreaterThanDistance ? 1 : 0;
    return bSatisfied[Slot];
}
