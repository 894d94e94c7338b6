// Shared pieces of the spatial triggers (see the header).
#include "game/AnimFSM/AnimFSMSpatial.h"

#include <cmath>

#include "game/GamePawn/GamePawn.h"

// Supplies the spatial triggers with direction vectors, angles in degrees and the combined angle
// and distance test. The y axis is taken as up, so pitch is measured against the x-z plane.
FVector TriggerFacingVector(const AActor* Actor, int32_t Offset) {
    FRotator R = Actor->Rotation;
    R.Yaw = FRotator::AddAngles(R.Yaw, float(Offset));
    return R.Vector();
}

float TriggerFacingAngle(const FVector& d, const FVector& f) { return std::acos(d.DotProduct(f)) * kTriggerRadiansToDegrees; }

float TriggerLength(const FVector& v) { return std::sqrt(v.DotProduct(v)); }

void TriggerNormalize(FVector& v) {
    const float SquareSum = v.DotProduct(v);
    // Leaving a tiny vector alone avoids a division by zero; a zero vector stays zero.
    if (SquareSum == 1.0f || SquareSum < 1e-8f) return;
    const float Length = std::sqrt(SquareSum);
    v = FVector(v.x / Length, v.y / Length, v.z / Length);
}

float TriggerPitchAngle(const FVector& d, int32_t Offset) {
    FVector n = d;
    TriggerNormalize(n);
    // For d (3, 4, 0) the elevation is about 53.13 degrees, so an Offset of 60 gives 6.87.
    return std::fabs(std::atan2(n.y, std::sqrt(n.x * n.x + n.z * n.z)) * kTriggerRadiansToDegrees - float(Offset));
}

bool TriggerRangeHolds(int32_t AMin, int32_t AMax, float DMin, float DMax, float Angle, float Distance) {
    // This must come first: an unset trigger would otherwise fall into the distance-only case and
    // could hold at distance 0.
    if (TriggerRangeUnset(AMin, AMax, DMax)) return false;
    const bool AngleIn = float(AMin) <= Angle && Angle <= float(AMax);
    const bool DistanceIn = DMin <= Distance && Distance <= DMax;
    if (AMin == 0 && AMax == 0) return DistanceIn;
    if (DMax == 0.0f) return AngleIn;
    return AngleIn && DistanceIn;
}

const FName& TriggerHipsName() {
    // Built on the first call, so it does not depend on the order in which files initialise their
    // globals.
    static const FName Name("hips");
    return Name;
}
const FName& TriggerHeadName() {
    static const FName Name("Head");
    return Name;
}
const FName& TriggerFootName() {
    static const FName Name("LeftFoot");
    return Name;
}
const FName& TriggerPositionLocatorName() {
    static const FName Name("position_locator");
    return Name;
}
