// The turnbuckle trigger: holds unless another pawn on a turnbuckle is nearer than Distance.
#include "game/AnimFSM/AnimFSMSpatial.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"

// Starts from satisfied and goes through the occupied slots below the player count, where a pawn
// other than this one with bIsUsingTurnbuckle set can clear the flag of this player's slot.
int UZQ_AnimFSMTurnbuckleTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    const uint8_t Slot = AnimFSMPlayerSlot(pPawn);
    bSatisfied[Slot] = 1;
    const int32_t n = g_GameSettings.m_Current.iNumPlayers;
    for (int32_t i = 0; i < n && i < 4; ++i) {
        AGamePawn* Other = g_Pawns[i];
        if (Other == nullptr || Other == Pawn || !Other->bIsUsingTurnbuckle) continue;
        const FVector d(Other->Location.x - Pawn->Location.x, Other->Location.y - Pawn->Location.y,
                        Other->Location.z - Pawn->Location.z);
        // Strictly less: a pawn at exactly Distance leaves the flag set.
        if (TriggerLength(d) < float(Distance)) bSatisfied[Slot] = 0;
    }
    return bSatisfied[Slot];
}
