// The per-frame tick of the pawns' machines, in player-slot order.
#include "game/AnimFSM/AnimFSMUpdate.h"

#include "game/AnimFSM/AnimFSM.h"
#include "game/GamePawn/GamePawn.h"

void AnimFSMUpdatePawns(float DeltaSeconds) {
    for (AGamePawn* Pawn : g_Pawns)
        if (Pawn && Pawn->AnimFSM) Pawn->AnimFSM->Tick(DeltaSeconds);
}
