// The side angle of the ladder and weapon-side triggers.
#pragma once

#include "game/UnMiniCore/UnMath.h"

class AGamePawn;

// The angle from L to Rv about the vertical, in degrees 0 .. 360 (both unit vectors; fatal when they
// are not, or when L is the Y axis).
float SignedAngleBetweenNormalizedVectorsDegrees(const FVector& L, const FVector& Rv);
// The angle between the forward axes of the two pawns' position locators.
float LadderSideCheck(AGamePawn* pawn, AGamePawn* other);
