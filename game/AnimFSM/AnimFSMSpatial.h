// What the spatial triggers share: the facing vector with an offset, the facing angle, the
// normalisation that leaves unit and tiny vectors alone, the range rule of the distance and angle
// kinds, and the bone names they read.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnMath.h"

class AActor;

// Radians to degrees for the trigger angles.
constexpr float kTriggerRadiansToDegrees = 57.29578f;

// The unit vector of the actor's rotation with offset degrees added to its yaw (wrapped).
FVector TriggerFacingVector(const AActor* Actor, int32_t Offset);
// acos(d . f) in degrees. Not clamped: rounding just past 1 gives no angle, and every range test
// then fails.
float TriggerFacingAngle(const FVector& d, const FVector& f);
// The length of v (the C library's root).
float TriggerLength(const FVector& v);
// Divides by the length, unless v . v is exactly 1 or below 1e-8.
void TriggerNormalize(FVector& v);
// The elevation of d (normalised) in degrees less Offset, as a size.
float TriggerPitchAngle(const FVector& d, int32_t Offset);

// All-zero angle range and a zero upper distance: the trigger was never set up.
inline bool TriggerRangeUnset(int32_t AMin, int32_t AMax, float DMax) {
    return AMin == 0 && AMax == 0 && DMax == 0.0f;
}
// The lower distance of the kinds that have none.
constexpr float kTriggerNoLowerDistance = -3.4e38f;
// The range rule: distance only when both angles are 0, angle only when the upper distance is 0,
// else both; every bound inclusive.
bool TriggerRangeHolds(int32_t AMin, int32_t AMax, float DMin, float DMax, float Angle, float Distance);

// The bone names the triggers read.
const FName& TriggerHipsName();
const FName& TriggerHeadName();
const FName& TriggerFootName();
const FName& TriggerPositionLocatorName();
