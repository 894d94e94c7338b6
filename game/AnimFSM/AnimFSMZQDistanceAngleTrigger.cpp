// The opponent distance and angle trigger: a pawn named by a target selector, its position looked
// ahead along its velocity, within a distance and facing-angle range of the pawn.
#include "game/AnimFSM/AnimFSMSpatial.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"

int UZQ_AnimFSMDistanceAngleTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    const uint8_t Slot = AnimFSMPlayerSlot(pPawn);
    AGamePawn* Target = Cast<AGamePawn>(Pawn->GetOpponentFromTargetEnum(TargetType));
    if (Target == nullptr || TriggerRangeUnset(MinEnemyAngle, MaxEnemyAngle, EnemyDistance)) {
        bSatisfied[Slot] = 0;
        return 0;
    }
    // This kind looks ahead along the velocity's X and Y.
    const FVector& v = Target->GameAccumulatedVelocity;
    const FVector P(Target->Location.x + v.x * TicksToSampleTargetPos, Target->Location.y + v.y * TicksToSampleTargetPos,
                    Target->Location.z);
    FVector d(P.x - Pawn->Location.x, P.y - Pawn->Location.y, P.z - Pawn->Location.z);
    const float Distance = TriggerLength(d);
    TriggerNormalize(d);
    const float Angle = TriggerFacingAngle(d, TriggerFacingVector(Pawn, RotationAngleOffset));
    bSatisfied[Slot] =
        TriggerRangeHolds(MinEnemyAngle, MaxEnemyAngle, float(MinEnemyDistance), EnemyDistance, Angle, Distance) ? 1 : 0;
    return bSatisfied[Slot];
}
