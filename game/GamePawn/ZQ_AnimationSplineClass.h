// The track of an animation spline: the two points of a straight segment.
#pragma once

#include "game/UnMiniCore/UnMath.h"

class UInterpTrackMove {
public:
    UInterpTrackMove(FVector Start, FVector End) : Points{Start, End} {}

    // The position at parameter Time, 0 the start and 1 the end; a parameter outside [0, 1] stops
    // the program.
    void GetPositionAtTime(FVector& OutPosition, float Time) const;

    FVector Points[2];
};
