// The orientation trigger: whether the pawn (or its target) stands upright, upside down or lies level,
// and whether it lies face up or face down, from its head, foot and hips bones.
#include <cmath>

#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/AnimFSM/AnimFSMSpatial.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"

int UZQ_AnimFSMPlayerOrientationTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    const uint8_t Slot = AnimFSMPlayerSlot(pPawn);
    bSatisfied[Slot] = 0;
    if (g_GameSettings.m_Current.iNumPlayers == 0) return 0;
    AGamePawn* Subject = bUseTarget ? Pawn->TargetPawn : Pawn;
    if (Subject == nullptr) return bSatisfied[Slot];
    const FVector Head = PawnBoneLocation(Subject, TriggerHeadName());
    const FVector Foot = PawnBoneLocation(Subject, TriggerFootName());
    const float Gap = std::fabs(Foot.y - Head.y);
    const float t = OrientationEqualsTolerance;
    bool OrientationHolds;
    switch (Orientation) {
        case 0: OrientationHolds = true; break;
        case 1: OrientationHolds = Gap > t && Head.y > Foot.y; break;
        case 2: OrientationHolds = Gap > t && Foot.y > Head.y; break;
        case 3: OrientationHolds = Gap <= t; break;
        default: OrientationHolds = false; break;
    }
    bool FacingHolds = Facing == 0;
    if (Facing != 0) {
        // The Y component of the hips' local Z axis.
        const float Up = PawnBoneMatrix(Subject, TriggerHipsName()).element[6];
        FacingHolds = (Facing == 1 && Up > 0.0f) || (Facing == 2 && Up < 0.0f);
    }
    bSatisfied[Slot] = OrientationHolds && FacingHolds ? 1 : 0;
    return bSatisfied[Slot];
}
