// A pawn's control movement of its last frames, kept in a ring buffer, for the AI's judgement of
// whether an opponent is coming toward it.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnMath.h"

class UGamePawnMovementTracker {
public:
    UGamePawnMovementTracker() : NumFramesToTrackMovement(10), CurrentSlot(0) {}
    virtual ~UGamePawnMovementTracker() { RecentMovement.Empty(); }
    UGamePawnMovementTracker(const UGamePawnMovementTracker&) = delete;
    UGamePawnMovementTracker& operator=(const UGamePawnMovementTracker&) = delete;

    // Appends NumFramesToTrackMovement zero samples and starts at slot 0.
    void Init();
    // Stores one frame's movement (all four components) and moves on to the next slot, cyclically.
    void AddMovement(const FVector& InMovement);
    // The sum, not the mean, of the kept samples in x, y and z: the displacement of the last frames.
    void GetAverageDirection(FVector& InAverageDirection) const;

    int32_t NumFramesToTrackMovement;
    TArray<FVector> RecentMovement;
    int32_t CurrentSlot;
};
