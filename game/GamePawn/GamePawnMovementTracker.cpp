// The pawn's movement tracker: a ring buffer of its last control velocities.
#include "game/GamePawn/GamePawnMovementTracker.h"

void UGamePawnMovementTracker::Init() {
    RecentMovement.AddZeroed(NumFramesToTrackMovement, sizeof(FVector));
    CurrentSlot = 0;
}

void UGamePawnMovementTracker::AddMovement(const FVector& InMovement) {
    RecentMovement(CurrentSlot) = InMovement;
    // With ten samples slot 9 is followed by slot 0, so each new sample overwrites the oldest one.
    if (++CurrentSlot >= RecentMovement.Num()) CurrentSlot = 0;
}

void UGamePawnMovementTracker::GetAverageDirection(FVector& InAverageDirection) const {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    // A sum needs no order, so CurrentSlot plays no part; slots not yet written still hold Init's
    // zeros and add nothing.
    for (int32_t i = 0; i < RecentMovement.Num(); ++i) {
        x += RecentMovement(i).x;
        y += RecentMovement(i).y;
        z += RecentMovement(i).z;
    }
    InAverageDirection.x = x;
    InAverageDirection.y = y;
    InAverageDirection.z = z;
}
