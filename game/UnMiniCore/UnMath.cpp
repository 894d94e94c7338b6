// The game layer's geometry types: rotation matrices of rotators from the cosine table, the
// conversions between matrices, rotators and quaternions, rotator simplification and interpolation.
#include "game/UnMiniCore/UnMath.h"

#include "engine/NGC/NGC_Debug.h"

// Converts between rotators, matrices and quaternions, and moves values toward a target over time.
// The matrix code shares one layout: the three axes are the columns of the upper 3x3 part, written
// by SetRotation and FQuat::Matrix and read back through Axis. A quaternion becomes a rotator by
// way of its matrix. Rotator sines and cosines are looked up in a table while angles are recovered
// with atan2, so a conversion there and back is approximate.
const FVector FVector::kOrigin(0.0f, 0.0f, 0.0f);
const FVector FVector::kIdentity(1.0f, 1.0f, 1.0f);
const FVector FVector::kXAxis(1.0f, 0.0f, 0.0f);
const FVector FVector::kYAxis(0.0f, 1.0f, 0.0f);
const FVector FVector::kZAxis(0.0f, 0.0f, 1.0f);
const FVector2D FVector2D::kOrigin(0.0f, 0.0f);
const FVector2D FVector2D::kIdentity(1.0f, 1.0f);
const FVector2D FVector2D::kXAxis(1.0f, 0.0f);
const FVector2D FVector2D::kYAxis(0.0f, 1.0f);
const FLinearColor FLinearColor::White = {1.0f, 1.0f, 1.0f, 1.0f};
const FLinearColor FLinearColor::Black = {0.0f, 0.0f, 0.0f, 1.0f};
const FMatrix FMatrix::Identity(IDMatrix4);
const FQuat FQuat::Identity(0.0f, 0.0f, 0.0f, 1.0f);

FGlobalMath GMath;

namespace {

constexpr float kDegreesToTable = 45.511112f;  // 16384 / 360
constexpr float kRadiansToDegrees = 57.295776f;
constexpr float kInversePi = 0.31830987f;

struct SinCos {
    float S, C;
};

// The table sine and cosine of an angle in degrees.
SinCos DegreeSinCos(float Degrees) {
    // A quarter turn, 90 degrees, scales to 4096 table steps; one step is about 0.022 degrees,
    // which limits the precision of everything built on this.
    const int32_t Index = MathTableIndex(Degrees * kDegreesToTable);
    return {MathTableSin(Index), MathTableCos(Index)};
}

// The rotation matrix of three angles given by their sines and cosines in the Pitch, Yaw and Roll
// roles.
void SetRotation(s_Matrix4* M, SinCos P, SinCos Y, SinCos R) {
    float* E = M->element;
    E[0] = Y.C * R.C;
    E[1] = P.S * Y.S * R.C - P.C * R.S;
    E[2] = -(P.C * R.C * Y.S + P.S * R.S);
    E[3] = 0.0f;
    E[4] = Y.C * R.S;
    E[5] = P.C * R.C + P.S * Y.S * R.S;
    E[6] = R.C * P.S - P.C * R.S * Y.S;
    E[7] = 0.0f;
    E[8] = Y.S;
    E[9] = -P.S * Y.C;
    E[10] = P.C * Y.C;
    E[11] = 0.0f;
    E[12] = 0.0f;
    E[13] = 0.0f;
    E[14] = 0.0f;
    E[15] = 1.0f;
}

// Reads column K. Changing the element order here or in SetRotation alone would break Rotator and
// Euler, which measure angles on these columns.
FVector Axis(const s_Matrix4& M, int K) { return FVector(M.element[K], M.element[4 + K], M.element[8 + K]); }

// Into -180 .. 180, 180 itself kept. Angles of a full turn or more are first reduced exactly; an
// angle that is not finite is returned as it is.
float NormalizeAngle(float A) {
    if (!std::isfinite(A)) return A;
    // For a huge angle, subtracting 360 may not change the float at all, and the loops below would
    // never end. 1000 becomes 280 here and -80 at the end.
    if (std::fabs(A) >= 720.0f) A = std::fmod(A, 360.0f);
    while (A < 0.0f) A += 360.0f;
    while (A >= 360.0f) A -= 360.0f;
    // The loops have already turned -180 into 180, so a half turn has a single result.
    if (A > 180.0f) A -= 360.0f;
    return A;
}

}  // namespace

bool FVector::Normalize(float Tolerance) {
    const float SquareSum = x * x + y * y + z * z;
    if (SquareSum == 1.0f) return true;
    // Tolerance is compared with the squared length: 0.0001 accepts vectors from about 0.01 long.
    // A shorter vector is left unchanged and reported as false. Tolerance must be above zero, or a
    // zero vector would reach the division.
    if (SquareSum >= Tolerance) {
        const float Scale = 1.0f / QorSqrt(SquareSum);
        x *= Scale;
        y *= Scale;
        z *= Scale;
        return true;
    }
    return false;
}

FRotator FVector::Rotation() const {
    FRotator R;
    // Elevation is measured toward y and heading in the x-z plane, so (1, 0, 1) gives pitch 0 and
    // yaw 45. Vector(bool) puts elevation on z instead, so it does not undo this conversion.
    R.Pitch = std::atan2(y, QorSqrt(x * x + z * z)) * kRadiansToDegrees;
    R.Yaw = std::atan2(z, x) * kRadiansToDegrees;
    R.Roll = 0.0f;
    return R;
}

FRotator::FRotator(float InPitch, float InYaw, float InRoll) : Pitch(InPitch), Yaw(InYaw), Roll(InRoll) {
    // Angles are checked, not wrapped, and both ends of the range pass. NaN fails the comparisons
    // too. Code that writes the fields directly bypasses these checks.
    QOR_ASSERT_MSG(InPitch >= -360.0f && InPitch <= 360.0f, "InPitch >= -360.0f && InPitch <= 360.0f", "UnMath",
                   __LINE__, "FRotator Error: InPitch out of range: %f\n", InPitch);
    QOR_ASSERT_MSG(InYaw >= -360.0f && InYaw <= 360.0f, "InYaw >= -360.0f && InYaw <= 360.0f", "UnMath", __LINE__,
                   "FRotator Error: InYaw out of range: %f\n", InYaw);
    QOR_ASSERT_MSG(InRoll >= -360.0f && InRoll <= 360.0f, "InRoll >= -360.0f && InRoll <= 360.0f", "UnMath",
                   __LINE__, "FRotator Error: InRoll out of range: %f\n", InRoll);
}

FMatrix FQuat::Matrix() const {
    // The doubled components supply the factor 2 of the rotation formula, which holds only for a
    // unit quaternion. With z = w = 0.7071, zz and wz are both about 1, so column 0 becomes (0, 1,
    // 0): x turns onto y.
    const float x2 = x + x, y2 = y + y, z2 = z + z;
    const float xx = x * x2, xy = x * y2, xz = x * z2;
    const float yy = y * y2, yz = y * z2, zz = z * z2;
    const float wx = w * x2, wy = w * y2, wz = w * z2;
    FMatrix M = FMatrix::Identity;
    float* E = M.element;
    E[0] = 1.0f - (yy + zz);
    E[1] = xy - wz;
    E[2] = xz + wy;
    E[4] = xy + wz;
    E[5] = 1.0f - (xx + zz);
    E[6] = yz - wx;
    E[8] = xz - wy;
    E[9] = yz + wx;
    E[10] = 1.0f - (xx + yy);
    return M;
}

// Pitch and yaw arrive rounded to whole degrees, because FMatrix::Rotator rounds them.
FRotator::FRotator(const FQuat& Q) { *this = Q.Matrix().Rotator(); }

FVector FRotator::Vector() const {
    const SinCos Y = DegreeSinCos(Yaw), R = DegreeSinCos(Roll);
    return FVector(Y.C * R.C, Y.C * R.S, Y.S);
}

FVector FRotator::Vector(bool) const {
    const SinCos P = DegreeSinCos(Pitch), Y = DegreeSinCos(Yaw);
    return FVector(P.C * Y.C, P.C * Y.S, P.S);
}

float FRotator::AddAngles(float a, float b) {
    const SinCos A = DegreeSinCos(a), B = DegreeSinCos(b);
    // These are the sine and cosine of the sum, so atan2 does the wrapping: 170 and 20 give about
    // -170.
    return std::atan2(A.S * B.C + B.S * A.C, A.C * B.C - A.S * B.S) * kRadiansToDegrees;
}

FRotationMatrix::FRotationMatrix(const FRotator& Rot) {
    SetRotation(this, DegreeSinCos(Rot.Pitch), DegreeSinCos(Rot.Yaw), DegreeSinCos(Rot.Roll));
}

FMatrix::FMatrix(const FVector& Origin, const FRotator& Rotation) {
    const FRotationMatrix R(Rotation);
    FMatrix T = Identity;
    // The translation occupies the last column, elements 3, 7 and 11, beside the three axis
    // columns.
    T.element[3] = Origin.x;
    T.element[7] = Origin.y;
    T.element[11] = Origin.z;
    Matrix4MultMatrix4x4(this, &R, &T);
}

FRotator FMatrix::Rotator() const {
    const FVector X = Axis(*this, 0), Y = Axis(*this, 1), Z = Axis(*this, 2);
    // Adding 0.5 before floor rounds to the nearest whole degree, so 29.7 becomes 30. For finite
    // input atan2 keeps both angles within half a turn, inside the range the FRotator constructor
    // checks.
    const float Pitch = std::floor(std::atan2(X.z, QorSqrt(X.x * X.x + X.y * X.y)) * kRadiansToDegrees + 0.5f);
    const float Yaw = std::floor(std::atan2(X.y, X.x) * kRadiansToDegrees + 0.5f);
    FRotator R(Pitch, Yaw, 0.0f);
    const FVector S = Axis(FRotationMatrix(R), 1);
    R.Roll = std::atan2(Z.DotProduct(S), Y.DotProduct(S)) * kRadiansToDegrees;
    return R;
}

FVector FMatrix::Euler() const {
    const FVector X = Axis(*this, 0), Y = Axis(*this, 1), Z = Axis(*this, 2);
    const float A1 = std::atan2(X.z, QorSqrt(X.x * X.x + X.y * X.y));
    const float A2 = std::atan2(X.y, X.x);
    const float A0 = 0.0f;
    s_Matrix4 M;
    // Axis 0 fixes two of the angles: its elevation goes into the Yaw role and its heading into
    // the Roll role. The matrix built with the remaining angle at zero is the reference from which
    // that angle is measured.
    SetRotation(&M, {std::sin(A0), std::cos(A0)}, {std::sin(A1), std::cos(A1)}, {std::sin(A2), std::cos(A2)});
    const FVector S = Axis(M, 1);
    const float Roll = std::atan2(Z.DotProduct(S), Y.DotProduct(S));
    // The components follow SetRotation's Pitch, Yaw and Roll roles. A matrix turned by 30 degrees
    // in the Pitch role alone gives dot products 0.5 and 0.866, hence (30, 0, 0).
    return FVector(Roll * 180.0f * kInversePi, A1 * 180.0f * kInversePi, A2 * 180.0f * kInversePi);
}

FQuat::FQuat(const FMatrix& M) {
    const float* E = M.element;
    auto At = [E](int R, int C) { return E[4 * R + C]; };
    const float Trace = E[0] + E[5] + E[10];
    // For a rotation matrix the trace plus 1 equals 4w², so a positive trace keeps the root and
    // the divisions away from zero. The identity has trace 3, S = 0.5 and w = 1.
    if (Trace > 0.0f) {
        float S = 1.0f / QorSqrt(Trace + 1.0f);
        w = 0.5f / S;
        S = 0.5f * S;
        x = (E[9] - E[6]) * S;
        y = (E[2] - E[8]) * S;
        z = (E[4] - E[1]) * S;
        return;
    }
    static const int Next[3] = {1, 2, 0};
    int i = 0;
    // With w small, the component with the largest diagonal element is solved first, so its
    // divisor stays well above zero. A half turn about x has diagonal (1, -1, -1): i stays 0, the
    // root is 2 and x comes out as 1.
    if (E[5] > E[0]) i = 1;
    if (E[10] > At(i, i)) i = 2;
    const int j = Next[i], k = Next[j];
    float q[4];
    float S = 1.0f / QorSqrt(At(i, i) - At(j, j) - At(k, k) + 1.0f);
    q[i] = 0.5f / S;
    S = 0.5f * S;
    q[3] = (At(k, j) - At(j, k)) * S;
    q[j] = (At(j, i) + At(i, j)) * S;
    q[k] = (At(k, i) + At(i, k)) * S;
    x = q[0];
    y = q[1];
    z = q[2];
    w = q[3];
}

void SimplifyRotation(FRotator& Rotator) {
    const float A[3] = {NormalizeAngle(Rotator.Pitch), NormalizeAngle(Rotator.Yaw), NormalizeAngle(Rotator.Roll)};
    float B[3];
    float SumA = 0.0f, SumB = 0.0f;
    for (int i = 0; i < 3; ++i) {
        B[i] = NormalizeAngle(A[i] + 180.0f);
        SumA += std::fabs(A[i]);
        SumB += std::fabs(B[i]);
    }
    // Written as a negation so that ties and NaN sums also leave the rotator untouched, with its
    // angles not even normalized. For (180, 10, 180) the sums are 370 and 170, so the function
    // goes on and stores (0, 170, 0).
    if (!(SumA > SumB)) return;
    float Flipped[3];
    for (int i = 0; i < 3; ++i) Flipped[i] = B[i] * (std::fabs(A[i]) > 0.001f ? -1.0f : 1.0f);
    Rotator = FRotator(Flipped[0], Flipped[1], Flipped[2]);
}

float FInterpTo(float Current, float Target, float DeltaTime, float InterpSpeed) {
    if (DeltaTime == 0.0f || Current == Target) return Current;
    const float Dist = Target - Current;
    // The gap shrinks by a fraction each call and might never close by itself; a squared limit of
    // 0.0001 snaps once it is under 0.01, whatever the speed.
    if (Square(Dist) < KINDA_SMALL_NUMBER) return Target;
    const float Step = DeltaTime * InterpSpeed;
    // The clamp prevents overshooting on a long frame and moving away on a negative step. From 0
    // toward 10 with DeltaTime 0.1 and speed 2, the result is 2.
    return Current + Dist * (Step < 0.0f ? 0.0f : Step > 1.0f ? 1.0f : Step);
}

FVector VInterpTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed) {
    if (DeltaTime == 0.0f || (Current.x == Target.x && Current.y == Target.y && Current.z == Target.z))
        return Current;
    const FVector Dist(Target.x - Current.x, Target.y - Current.y, Target.z - Current.z);
    if (Dist.SizeSquared() < KINDA_SMALL_NUMBER) return Target;
    const float Step = DeltaTime * InterpSpeed;
    // One fraction serves all three components, so the point travels along the straight line to
    // Target.
    const float Alpha = Step < 0.0f ? 0.0f : Step > 1.0f ? 1.0f : Step;
    return FVector(Current.x + Dist.x * Alpha, Current.y + Dist.y * Alpha, Current.z + Dist.z * Alpha);
}

float UZQ_CoreMath::AngleBetweenNormalizedVectors(const FVector& InLeft, const FVector& InRight) {
    QOR_ASSERT(appFabs(1.0f - InLeft.Size()) < KINDA_SMALL_NUMBER,
               "appFabs(1.0f - InLeft.Size()) < KINDA_SMALL_NUMBER", "ZQ_CoreMathClass", __LINE__);
    QOR_ASSERT(appFabs(1.0f - InRight.Size()) < KINDA_SMALL_NUMBER,
               "appFabs(1.0f - InRight.Size()) < KINDA_SMALL_NUMBER", "ZQ_CoreMathClass", __LINE__);
    // Rounding can take the dot of two unit vectors just past 1, where acos has no value.
    float Dot = InLeft.DotProduct(InRight);
    if (Dot > 1.0f) Dot = 1.0f;
    if (Dot < -1.0f) Dot = -1.0f;
    // The result lies between 0 and pi and is the same with the vectors swapped, so it carries no
    // turning direction.
    return std::acos(Dot);
}
