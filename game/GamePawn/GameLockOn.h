// Lock-on and opponent selection: the constants of the stick's target change and the side test the
// hit exchange asks. The operations themselves are members of AGamePawn (GamePawn.h).
#pragma once

#include <cstdint>

// Candidates at this angle or more off the stick are never picked.
constexpr float ConeForTargeting = 90.0f;
// A later, nearer candidate replaces the pick only when it lies less than this much further off the
// stick.
constexpr float TresholdAngleForUsingDistance = 10.0f;

// The sides GetActorRelativeDirection and RelativeSideOfAngle give.
enum ERelativeSide {
    ERelativeSide_Negative = 0,  // to the side of negative angles
    ERelativeSide_Front = 1,
    ERelativeSide_Behind = 2,
    ERelativeSide_Positive = 3,  // to the side of positive angles
};

// The side on which something stands, from the angle a (degrees, -180 .. 180) between the pawn's yaw
// and the direction towards it, with a side sector half-width of S degrees: 1 in front, 3 to the side
// of positive angles, 0 to the side of negative angles, 2 behind.
int32_t RelativeSideOfAngle(float a, int32_t S);
