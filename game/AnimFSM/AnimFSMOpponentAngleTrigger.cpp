// The opponent angle trigger: where the pawn stands relative to the way its target faces (0 degrees
// straight in front of the target), within a distance.
#include "game/AnimFSM/AnimFSMSpatial.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"

int UZQ_AnimFSMOpponentAngleTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    const uint8_t Slot = AnimFSMPlayerSlot(pPawn);
    AGamePawn* Target = Pawn->TargetPawn;
    if (Target == nullptr || TriggerRangeUnset(MinEnemyAngle, MaxEnemyAngle, EnemyDistance)) {
        bSatisfied[Slot] = 0;
        return 0;
    }
    FVector d(Pawn->Location.x - Target->Location.x, Pawn->Location.y - Target->Location.y,
              Pawn->Location.z - Target->Location.z);
    const float Distance = TriggerLength(d);
    TriggerNormalize(d);
    const float Angle = TriggerFacingAngle(d, TriggerFacingVector(Target, RotationAngleOffset));
    bSatisfied[Slot] =
        TriggerRangeHolds(MinEnemyAngle, MaxEnemyAngle, kTriggerNoLowerDistance, EnemyDistance, Angle, Distance) ? 1 : 0;
    return bSatisfied[Slot];
}
