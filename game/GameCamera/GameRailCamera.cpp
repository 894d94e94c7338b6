// The view-target actor: its list of tracked actors.
#include "game/GameCamera/GameRailCamera.h"

// Appending scans the tracked actors for the same pointer first, so a repeated call changes
// nothing; a new entry starts zeroed, then gets its actor and weight.
FVector gCameraCurrentLocation(0.0f, 0.0f, 0.0f);

AGameRailCameraActor::~AGameRailCameraActor() { WeightedObjects.Empty(); }

void AGameRailCameraActor::AddNonWeightedObject(AActor* pActor) {
    for (int32_t i = 0; i < WeightedObjects.Num(); ++i) {
        if (WeightedObjects(i).Actor == pActor) return;
    }
    FWeightedInfo Info{};
    Info.Actor = pActor;
    Info.WeightValue = 1.0f;
    const int32_t Index = WeightedObjects.Add(1, sizeof(FWeightedInfo));
    WeightedObjects(Index) = Info;
}
