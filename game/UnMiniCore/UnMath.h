// The game layer's geometry types: vectors, rotators in degrees, quaternions and 4x4 matrices over
// the engine's records (an FVector is an s_Vector3, an FMatrix an s_Matrix4, so both layers pass
// them to each other as they are), their conversions, and the interpolation helpers of cameras,
// steering and animation. Rotator sines and cosines come from the engine's cosine table; the
// conversions back to angles use the C library's atan2, sin, cos and acos and the engine's QorSqrt.
#pragma once

#include <cmath>

#include "engine/MathUtil.h"

constexpr float KINDA_SMALL_NUMBER = 0.0001f;

class FRotator;

class FVector : public s_Vector3 {
public:
    FVector() {}
    // w carries no value; it is zero rather than left undefined.
    constexpr FVector(float InX, float InY, float InZ) : s_Vector3{InX, InY, InZ, 0.0f} {}

    FVector operator+(const FVector& V) const { return FVector(x + V.x, y + V.y, z + V.z); }
    FVector operator-(const FVector& V) const { return FVector(x - V.x, y - V.y, z - V.z); }
    FVector operator*(float Scale) const { return FVector(x * Scale, y * Scale, z * Scale); }
    FVector operator/(float Scale) const {
        const float RScale = 1.0f / Scale;
        return FVector(x * RScale, y * RScale, z * RScale);
    }
    friend FVector operator*(float Scale, const FVector& V) { return FVector(V.x * Scale, V.y * Scale, V.z * Scale); }
    FVector operator^(const FVector& V) const { return CrossProduct(V); }
    FVector CrossProduct(const FVector& V) const {
        FVector Result;
        Vect3Cross(&Result, this, &V);
        Result.w = 0.0f;
        return Result;
    }
    float DotProduct(const FVector& V) const { return x * V.x + y * V.y + z * V.z; }
    float SizeSquared() const { return x * x + y * y + z * z; }
    float Size() const { return QorSqrt(SizeSquared()); }
    bool Normalize(float Tolerance);
    bool Equals(const FVector& V, float Tolerance) const {
        return std::fabs(x - V.x) < Tolerance && std::fabs(y - V.y) < Tolerance && std::fabs(z - V.z) < Tolerance;
    }
    static FVector YAxis() { return kYAxis; }
    FRotator Rotation() const;

    static const FVector kOrigin;
    static const FVector kIdentity;
    static const FVector kXAxis;
    static const FVector kYAxis;
    static const FVector kZAxis;
};

class FVector2D {
public:
    FVector2D() {}
    constexpr FVector2D(float InX, float InY) : x(InX), y(InY) {}
    float x, y;

    static const FVector2D kOrigin;
    static const FVector2D kIdentity;
    static const FVector2D kXAxis;
    static const FVector2D kYAxis;
};

class FVector4 : public s_Vector4 {};

// A plane: the normal's four floats, then the distance.
class FPlane : public FVector {
public:
    float w;
};

struct FLinearColor {
    float R, G, B, A;

    static const FLinearColor White;
    static const FLinearColor Black;
};

class FQuat;

// Angles in degrees, each within -360 .. 360 when built through the three-angle constructor.
class FRotator {
public:
    float Pitch, Yaw, Roll;

    // Leaves the angles unset; value-initialised ({}) they are zero. Defaulted, so constant tables can
    // hold rotators.
    constexpr FRotator() = default;
    FRotator(float InPitch, float InYaw, float InRoll);
    explicit FRotator(const FQuat& Q);

    // Axis 0 of the rotation matrix: (cos Yaw cos Roll, cos Yaw sin Roll, sin Yaw); Pitch does not
    // enter it.
    FVector Vector() const;
    // The direction of Pitch and Yaw: (cos Pitch cos Yaw, cos Pitch sin Yaw, sin Pitch). The flag
    // only selects this form.
    FVector Vector(bool) const;
    // a + b wrapped into -180 .. 180.
    static float AddAngles(float a, float b);
};

class FMatrix : public s_Matrix4 {
public:
    FMatrix() {}
    // Rotation first, then the translation to Origin.
    FMatrix(const FVector& Origin, const FRotator& Rotation);

    FRotator Rotator() const;
    FVector Euler() const;  // three angles in degrees

    static const FMatrix Identity;

private:
    constexpr explicit FMatrix(const s_Matrix4& M) : s_Matrix4(M) {}
};

class FQuat {
public:
    float x, y, z, w;

    FQuat() {}
    constexpr FQuat(float InX, float InY, float InZ, float InW) : x(InX), y(InY), z(InZ), w(InW) {}
    explicit FQuat(const FMatrix& M);

    // The rotation matrix of a unit quaternion.
    FMatrix Matrix() const;

    static const FQuat Identity;
};

class FRotationMatrix : public FMatrix {
public:
    explicit FRotationMatrix(const FRotator& Rot);
};

class FGlobalMath {};
extern FGlobalMath GMath;

// Brings the rotator to the equivalent form with the smaller sum of absolute angles, when turning
// every angle half a turn gives one; otherwise leaves it exactly as it was.
void SimplifyRotation(FRotator& Rotator);

inline float Lerp(float A, float B, float Alpha) { return A + Alpha * (B - A); }
inline FVector Lerp(const FVector& A, const FVector& B, float Alpha) {
    return FVector(A.x + (B.x - A.x) * Alpha, A.y + (B.y - A.y) * Alpha, A.z + (B.z - A.z) * Alpha);
}
template <class T>
inline T Square(const T A) {
    return A * A;
}
inline float appFabs(float A) { return std::fabs(A); }
inline float Cubic(float Start, float End, float T) {
    const float T2 = T * T;
    const float T3 = T2 * T;
    return Start * (1.0f + 2.0f * T3 - 3.0f * T2) + End * (3.0f * T2 - 2.0f * T3);
}

// Moves Current toward Target by DeltaTime * InterpSpeed of the gap (at most all of it), snapping
// to Target once the squared gap is below KINDA_SMALL_NUMBER.
float FInterpTo(float Current, float Target, float DeltaTime, float InterpSpeed);
FVector VInterpTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed);

class UZQ_CoreMath {
public:
    // Radians between two unit vectors.
    static float AngleBetweenNormalizedVectors(const FVector& InLeft, const FVector& InRight);
    // Radians from L to R about the vertical axis: negative when ((0, 1, 0) x L) . R > 0. Both must be
    // unit vectors and L not the vertical axis.
    static float SignedAngleBetweenNormalizedVectors(const FVector& L, const FVector& R);
};

// V turned about the vertical axis by A degrees with the cosine table; a positive A lowers the yaw.
FVector RotateAroundVertical(const FVector& V, float A);
