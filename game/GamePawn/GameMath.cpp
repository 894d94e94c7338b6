// Small geometry helpers of the game layer.
#include "game/GamePawn/GameMath.h"

#include <cmath>

#include "engine/NGC/NGC_Debug.h"

namespace {

constexpr float SMALL_NUMBER = 1e-8f;

// The position along the ray (u) and along the segment (v) where the two lines cross, the ray
// running from RayOrigin by (dx, dz) per unit of u; false when they are parallel or the segment has
// no length.
bool LineSegmentParameters(const FVector& RayOrigin, float dx, float dz, const FVector& LinePt1,
                           const FVector& LinePt2, float& u, float& v) {
    const float p1x = RayOrigin.x, p1z = RayOrigin.z;
    const float p3x = LinePt1.x, p3z = LinePt1.z;
    const float p4x = LinePt2.x, p4z = LinePt2.z;
    const float RayLinePerpProduct = (p4z - p3z) * dx - (p4x - p3x) * dz;
    if (std::fabs(RayLinePerpProduct) < SMALL_NUMBER) return false;
    u = ((p4x - p3x) * (p1z - p3z) - (p4z - p3z) * (p1x - p3x)) / RayLinePerpProduct;
    v = (dx * (p1z - p3z) - dz * (p1x - p3x)) / RayLinePerpProduct;
    return true;
}

// The forward ray against the segment, through the ray's second point RayOrigin + RayDir; true only
// when the crossing lies on the segment and not behind the ray's origin.
bool RaySegmentParameters(const FVector& RayOrigin, const FVector& RayDir, const FVector& LinePt1,
                          const FVector& LinePt2, float& u, float& v) {
    const float p2x = RayOrigin.x + RayDir.x, p2z = RayOrigin.z + RayDir.z;
    return LineSegmentParameters(RayOrigin, p2x - RayOrigin.x, p2z - RayOrigin.z, LinePt1, LinePt2, u, v) &&
           u >= 0.0f && v >= 0.0f && v <= 1.0f;
}

}  // namespace

// Spherical interpolation of two directions. Unlike the engine's quaternion slerp (QuatSlerp), a negative
// cosine only has its sign turned (the end vector is kept, so the arc is not the shorter one), the linear
// blend takes over within 1e-5 rather than 1e-6, and the distance from From to the result is returned.
float GameEngineMathSlerpVectors(FVector& Res, const FVector From, const FVector To, float TValue) {
    float cosom = From.DotProduct(To);
    if (cosom < 0.00001f) cosom = -cosom;
    float scale0, scale1;
    if (1.0f - cosom > 0.00001f) {
        const float omega = std::acos(cosom);
        const float sinom = std::sin(omega);
        scale0 = std::sin((1.0f - TValue) * omega) / sinom;
        scale1 = std::sin(TValue * omega) / sinom;
    } else {
        scale0 = 1.0f - TValue;
        scale1 = TValue;
    }
    Res = scale0 * From + scale1 * To;
    const FVector Gap(From.x - Res.x, From.y - Res.y, From.z - Res.z);
    return Gap.Size();
}

FVector SnapDirectionVectorToAngle(FVector VectorToSnap, float AngleToSnapToInDegrees) {
    if (AngleToSnapToInDegrees == 0.0f) {
        FVector Flat(VectorToSnap.x, 0.0f, VectorToSnap.z);
        Flat.Normalize(1e-8f);
        return Flat;
    }
    const float Yaw = VectorToSnap.Rotation().Yaw;
    const int k = int(std::floor(Yaw / AngleToSnapToInDegrees + 0.5f));
    const float m = AngleToSnapToInDegrees * float(k);
    // Turning (1, 0, 0) by -m about Y: the table entry a quarter turn before the cosine is -sin m.
    const int32_t Index = MathTableIndex(-m * float(COS_TABLE_SIZE) / 360.0f);
    FVector Result(MathTableCos(Index), 0.0f, -MathTableSin(Index));
    Result.Normalize(1e-8f);
    return Result;
}

int ComputeRayLineSegmentIntersection2D(FVector& ResultPt, const FVector& RayOrigin, const FVector& RayDir,
                                        const FVector& LinePt1, const FVector& LinePt2) {
    float u, v;
    if (!RaySegmentParameters(RayOrigin, RayDir, LinePt1, LinePt2, u, v)) return 0;
    ResultPt = FVector(RayOrigin.x + u * RayDir.x, 0.0f, RayOrigin.z + u * RayDir.z);
    return 1;
}

int ComputeRayLineSegmentIntersection2D(float& RayParameter, const FVector& RayOrigin, const FVector& RayDir,
                                        const FVector& LinePt1, const FVector& LinePt2) {
    float u, v;
    if (!RaySegmentParameters(RayOrigin, RayDir, LinePt1, LinePt2, u, v)) return 0;
    RayParameter = u;
    return 1;
}

int ComputeRaySegmentIntersection2D(FVector& ResultPt, FVector RayOrigin, FVector RayDir, FVector LinePt1,
                                    FVector LinePt2) {
    float u, v;
    // The line's direction is RayDir itself: splits far from a short direction's origin stay exact.
    if (!LineSegmentParameters(RayOrigin, RayDir.x, RayDir.z, LinePt1, LinePt2, u, v)) return 0;
    if (v < 0.0f || v > 1.0f) return 0;
    ResultPt = FVector(RayOrigin.x + RayDir.x * u, 0.0f, RayOrigin.z + RayDir.z * u);
    return 1;
}

float SignedAngleBetweenNormalizedVectors(const FVector& InLeft, const FVector& InRight) {
    QOR_ASSERT(!InLeft.Equals(FVector::YAxis(), KINDA_SMALL_NUMBER), "!InLeft.Equals(FVector::YAxis())",
               "ZQ_CoreMathClass", __LINE__);
    const float Angle = UZQ_CoreMath::AngleBetweenNormalizedVectors(InLeft, InRight);
    return FVector(0.0f, 1.0f, 0.0f).CrossProduct(InLeft).DotProduct(InRight) > 0.0f ? -Angle : Angle;
}
