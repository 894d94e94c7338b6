// Movement bound to a spline: the apron rail and the cage walls.
#include "game/GamePawn/GamePawn.h"

FVector AGamePawn::HandleRestrictedSplineMovement(float DeltaSeconds, FVector CurrentVelocity) {
    (void)DeltaSeconds;
    return CurrentVelocity;
}

FVector AGamePawn::HandleCageSplineMovement(float DeltaSeconds, FVector CurrentVelocity) {
    (void)DeltaSeconds;
    if (bInterpToGameWorldPoint) return FVector(0.0f, 0.0f, 0.0f);
    return CurrentVelocity;
}
