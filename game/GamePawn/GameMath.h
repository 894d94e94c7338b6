// Small geometry helpers of the game layer: a spherical blend of two directions, the snap of a
// direction to an angle grid, and a ray or a line against a segment in the X-Z plane (Y is ignored).
#pragma once

#include "game/UnMiniCore/UnMath.h"

// Blends From toward To (unit vectors) by TValue into Res; returns how far Res lies from From.
float GameEngineMathSlerpVectors(FVector& Res, const FVector From, const FVector To, float TValue);

// The unit X-Z direction whose yaw is the multiple of the step nearest to the input's yaw. A step of
// 0 gives the input's own X-Z direction.
FVector SnapDirectionVectorToAngle(FVector VectorToSnap, float AngleToSnapToInDegrees);

// The ray from RayOrigin along RayDir against the segment LinePt1..LinePt2, in X-Z. 1 when they meet
// (ResultPt the point, Y 0; RayParameter the distance along the ray in units of RayDir), 0 when they
// do not, the output then left as it was. Touching an endpoint or starting on the segment is a hit.
int ComputeRayLineSegmentIntersection2D(FVector& ResultPt, const FVector& RayOrigin, const FVector& RayDir,
                                        const FVector& LinePt1, const FVector& LinePt2);
int ComputeRayLineSegmentIntersection2D(float& RayParameter, const FVector& RayOrigin, const FVector& RayDir,
                                        const FVector& LinePt1, const FVector& LinePt2);
// The same test against the whole line through RayOrigin along RayDir, behind the origin too: 1 and
// the crossing (Y 0) in ResultPt, or 0 with ResultPt untouched.
int ComputeRaySegmentIntersection2D(FVector& ResultPt, FVector RayOrigin, FVector RayDir, FVector LinePt1,
                                    FVector LinePt2);

// Radians from InLeft to InRight about the vertical axis, negative when InRight lies on the side of
// (0, 1, 0) x InLeft; both of unit length (fatal otherwise) and InLeft not the Y axis (fatal).
float SignedAngleBetweenNormalizedVectors(const FVector& InLeft, const FVector& InRight);
