// The height trigger: the height of the pawn (or one of its bones) above or below a world point's
// height or fixed heights.
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GameWorldPoints.h"
#include "game/GameSettings.h"

// Recomputes the pawn's slot on each tick, so no earlier result carries over. With both checks on,
// the height must lie strictly between the two bounds; with neither on, the slot stays 0.
int UGameAnimFSMPlayerHeightTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* Pawn = Cast<AGamePawn>(pPawn);
    const uint8_t Slot = AnimFSMPlayerSlot(pPawn);
    bSatisfied[Slot] = 0;
    if (g_GameSettings.m_Current.iNumPlayers == 0) return 0;
    const float Height = BoneName == FName_NONE ? Pawn->Location.y : PawnBoneLocation(Pawn, BoneName).y;
    const AGameWorldPoint* Reference = nullptr;
    // A WorldPoint of 9, or one that no point matches, leaves Reference null and the fixed heights
    // apply.
    if (WorldPoint != 9)
        for (const AGameWorldPoint& Point : g_WorldPoints)
            if (Point.ThisPointType == WorldPoint) {
                Reference = &Point;
                break;
            }
    if (CheckGreaterThanHeight) {
        const float Floor = Reference != nullptr ? Reference->Location.y : GreaterThanHeight;
        if (!(Height > Floor)) return bSatisfied[Slot];
        bSatisfied[Slot] = 1;
    }
    if (CheckLessThanHeight) {
        const float Ceiling = Reference != nullptr ? Reference->Location.y : LessThanHeight;
        // With fixed bounds 2 and 5, a height of 3 gives 1, while 5 passes the floor test but is
        // put back to 0 here.
        bSatisfied[Slot] = Height < Ceiling ? 1 : 0;
    }
    return bSatisfied[Slot];
}
