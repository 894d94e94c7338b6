// The leap solver and the arithmetic the facing and leap commands share: the signed angle between two
// horizontal directions and the turn of a direction about the vertical axis with the cosine table.
#include <cmath>

#include "engine/MathUtil.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/Animation/Src/ZQ_AnimScriptCommands.h"
#include "game/GamePawn/GamePawn.h"
#include "game/UnMiniCore/UnMath.h"

// Returns radians. The sign says on which side of L the vector R lies: turning R about the
// vertical by the result brings it onto L. For L = (1, 0, 0) and R = (0, 0, 1) that is a positive
// quarter turn.
float UZQ_CoreMath::SignedAngleBetweenNormalizedVectors(const FVector& L, const FVector& R) {
    QOR_ASSERT(!(L.x == 0.0f && L.y == 1.0f && L.z == 0.0f), "InLeft != FVector(0,1,0)", "ZQ_CoreMathClass",
               __LINE__);
    const FVector X = FVector(0.0f, 1.0f, 0.0f).CrossProduct(L);
    const float Angle = AngleBetweenNormalizedVectors(L, R);
    return X.DotProduct(R) > 0.0f ? -Angle : Angle;
}

FVector RotateAroundVertical(const FVector& V, float A) {
    const int32_t k = MathTableIndex(A * 45.5111122f);
    // A full turn is 16384 table steps, so the cosine a quarter turn (4096) back is the sine. The
    // mask wraps negative indices: -90 degrees gives k = -4096, slot 8192 and a sine of -1.
    const float S = CosTable[uint32_t(k - 4096) & 16383u];
    const float C = CosTable[uint32_t(k) & 16383u];
    return FVector(C * V.x + S * V.z, V.y, -S * V.x + C * V.z);
}

namespace {

constexpr float kLeapDegreesPerRadian = 57.2957802f;

FVector Minus(const FVector& a, const FVector& b) { return FVector(a.x - b.x, a.y - b.y, a.z - b.z); }

FVector Flat(FVector v) {
    v.y = 0.0f;
    return v;
}

FVector Normalised(FVector v) {
    v.Normalize(1e-8f);
    return v;
}

// The horizontal unit direction of v; (1, 0, 0) without a horizontal part.
FVector UnitOf(const FVector& v) {
    FRotator R = v.Rotation();
    R.Pitch = 0.0f;
    return R.Vector();
}

FVector FacingOf(const FRotator& r) {
    FRotator R{};
    R.Yaw = r.Yaw;
    return R.Vector();
}

// A negative speed reverses the horizontal direction: (3, 4) with s = -10 becomes (-6, -8). The
// height part of v stays.
void SetHorizontalSpeed(FVector& v, float s) {
    const FVector W = Normalised(FVector(v.x, 0.0f, v.z));
    v.x = W.x * s;
    v.z = W.z * s;
}

}  // namespace

namespace {

void LeapSolve(const FLeapRequest& q, bool Game2) {
    AGamePawn* pawn = q.pawn;
    QOR_ASSERT(pawn != nullptr, "\"pawn\"", "ZQ_AnimScriptCommands", __LINE__);
    const float t = q.mTicksToReach;
    // No flight time gives no velocity: nothing is written.
    if (!(t > 0.0f)) return;
    const AGamePawn* Target = pawn->TargetPawn;
    const FVector P = pawn->Location;
    FVector T = q.TargetLocation, R = q.ReferenceLocation;

    // Points from the target to the pawn, so a positive bone distance stops the leap short of the
    // target. The height is set after the scaling and stays unscaled.
    FVector Offset = Normalised(Flat(Minus(P, q.TargetPosition)));
    Offset = q.mBoneDistanceOffsetRelativeToAttacker * Offset;
    Offset.y = q.mOffsetZ;
    T = T + Offset;
    if (q.mNumberOfFramesToLookAtTargetVelocity != 0.0f && Target) {
        const float tau = q.mNumberOfFramesToLookAtTargetVelocity;
        T = T + tau * Flat(Target->GameAccumulatedVelocity);
        if (Game2 && Target->bGravity &&
            (const_cast<AGamePawn*>(Target)->IsAboveGround() || Target->ZQ_Velocity.y > 0.0f)) {
            const float a = Target->GetGravityZ();
            // Velocity and gravity are per tick: a height of 60 with a = -1, tau = 10 and a rise
            // of 2 becomes 60 - 50 + 20 = 30. A result below 0 is held at 0.
            float z1 = T.y + ((0.5f * a * tau) * tau + Target->GameAccumulatedVelocity.y * tau);
            if (z1 < 0.0f) z1 = 0.0f;
            T.y = z1;
        }
    }
    // T already holds Offset, so it is taken out again: the turn is judged toward the unshifted
    // aim.
    const FVector N = UnitOf(Flat(Minus(Minus(T, R), Offset)));
    FVector F = FacingOf(pawn->Rotation);
    if (q.mAlignRotationToTarget != 0 && Target) {
        F = RotateAroundVertical(RotateAroundVertical(FacingOf(Target->Rotation), -q.mAlignRotationOffset),
                                 q.mRotationOffset);
    } else {
        F = RotateAroundVertical(F, -q.mRotationOffset);
    }
    const FVector C = Game2 ? UnitOf(F) : Normalised(Flat(F));
    F = Normalised(F);
    float AngleBetween = UZQ_CoreMath::SignedAngleBetweenNormalizedVectors(N, C) * kLeapDegreesPerRadian;
    if (q.mAngleCap != 0.0f) {
        // The launch is measured from the reference point as it lies once the pawn has turned by
        // AngleBetween, so the point is swung round the pawn at an unchanged distance.
        FVector W = Minus(R, P);
        const float L = W.Size();
        W = L * RotateAroundVertical(Normalised(W), AngleBetween);
        R = P + W;
    }
    FVector S = Minus(T, R);
    if (q.mAlignRotationToTarget == 0 || !Target) {
        // With a cap of 30, an angle of 50 turns the facing by 30 and -50 by -30. A cap of 0
        // leaves the facing unturned for any angle but 0.
        if (std::fabs(AngleBetween) > q.mAngleCap) {
            F = RotateAroundVertical(F, AngleBetween >= 0.0f ? q.mAngleCap : -q.mAngleCap);
            if (q.mRotationOffset != 0.0f) F = RotateAroundVertical(F, q.mRotationOffset);
        } else if (q.mRotationOffset == 0.0f) {
            // Without a target pawn the facing is toward the aim point.
            const FVector Toward = q.UseCurrentReferenceForRotation != 0 ? R : (Game2 || !Target) ? T : Target->Location;
            // Straight above or below the pawn there is no direction to face: the facing is kept.
            const FVector Across = Flat(Minus(Toward, P));
            if (Across.x != 0.0f || Across.z != 0.0f) F = Normalised(Across);
        } else {
            F = RotateAroundVertical(RotateAroundVertical(F, AngleBetween), q.mRotationOffset);
        }
    }
    if (q.mVelocityAngleCap != 0.0f) {
        const float L = S.Size();
        FVector U = Normalised(S);
        const FVector H = UnitOf(Flat(S));
        const FVector C2 = RotateAroundVertical(Game2 ? Normalised(UnitOf(F)) : Normalised(Flat(F)), -q.mVelocityAngleCapOffset);
        const float B = UZQ_CoreMath::SignedAngleBetweenNormalizedVectors(H, C2) * kLeapDegreesPerRadian;
        if (std::fabs(B) > q.mVelocityAngleCap) {
            // Only the excess is turned back: a cap of 45 and B = 60 turn the launch by -15, to
            // the edge of the cap. The length L is kept, and the zeroed AngleBetween keeps the
            // speed clamp below out of its backward case.
            const float E = std::fabs(B) - q.mVelocityAngleCap;
            U = RotateAroundVertical(U, B >= 0.0f ? -E : E);
            S = L * U;
            AngleBetween = 0.0f;
        }
    }
    const float g = pawn->GetGravityZ();
    FVector v(S.x / t, S.y / t - 0.5f * (t * g), S.z / t);
    // With S.y = 0, t = 20 and g = -1 the line above gives 10 and this one 10.5. The extra half
    // suits gravity added before each step: 20 steps then fall 210 in sum, which 20 * 10.5 makes
    // up.
    if (Game2) v.y = S.y / t - t * (0.5f * g) - 0.5f * g;
    pawn->ZQ_Velocity.x = v.x;
    pawn->ZQ_Velocity.y = v.y;
    pawn->ZQ_Velocity.z = v.z;
    const bool Ramp = q.TicksForLeapAtAcceleration > 0;
    if (Ramp) {
        pawn->TicksToInterpVelocityXY = pawn->TicksToInterpVelocityZ = 0.0f;
        // The ramp takes the unclamped velocity just stored, so each clamp below must copy its
        // result into InterpVelocityDeltaVec as well.
        pawn->InterpVelocityDeltaVec = pawn->ZQ_Velocity;
        pawn->TicksForLeapAtAcceleration = pawn->CurrentLeapAtAccelerationTick = float(q.TicksForLeapAtAcceleration);
    }
    const float h = std::sqrt(v.x * v.x + v.z * v.z);
    bool Changed = true;
    // The aim lies behind the facing. A negative mMinXY is then the top backward speed: -10 cuts
    // 14 to 10. A minimum above 0 reverses the launch at that speed, and 0 stops it.
    if (std::fabs(AngleBetween) > 90.0f) {
        if (q.mMinXY < 0.0f && h > -q.mMinXY)
            SetHorizontalSpeed(v, -q.mMinXY);
        else if (q.mMinXY >= 0.0f)
            SetHorizontalSpeed(v, -q.mMinXY);
        else
            Changed = false;
    } else if (h < q.mMinXY) {
        SetHorizontalSpeed(v, q.mMinXY);
    } else if (h > q.mMaxXY) {
        SetHorizontalSpeed(v, q.mMaxXY);
    } else {
        Changed = false;
    }
    if (Changed && Ramp) {
        pawn->InterpVelocityDeltaVec.x = v.x;
        pawn->InterpVelocityDeltaVec.z = v.z;
    }
    Changed = true;
    if (v.y < q.mMinZ)
        v.y = q.mMinZ;
    else if (v.y > q.mMaxZ)
        v.y = q.mMaxZ;
    else
        Changed = false;
    if (Changed && Ramp) pawn->InterpVelocityDeltaVec.y = v.y;
    pawn->ZQ_Velocity.x = v.x;
    pawn->ZQ_Velocity.y = v.y;
    pawn->ZQ_Velocity.z = v.z;
    if (Game2) {
        // Built from the clamped speed, so a clamped flight records the point it reaches and not
        // the requested aim.
        pawn->HomingTarget = FVector(R.x + v.x * t, 0.0f, R.z + v.z * t);
        pawn->HomingTotalTime = t / 60.0f;
        pawn->HomingTime = 0.0f;
    }
    FRotator Facing = F.Rotation();
    SimplifyRotation(Facing);
    if (q.OnlySetYawIfAngleCap == 0 || q.mAngleCap != 0.0f) pawn->ZQ_DesiredRotation.Yaw = Facing.Yaw;
}

}  // namespace

void LeapAt(const FLeapRequest& Request) { LeapSolve(Request, false); }
void LeapAt_Game2(const FLeapRequest& Request) { LeapSolve(Request, true); }
