// The match camera's placement: screen margins, the zoom step against them, the pullback and pitch
// solvers, the camera location from the screen (tilt, pullback, caps, smoothing, scripted zoom) and
// the location and rotation updates.
#include <cfloat>
#include <cmath>

#include "engine/NGC/NGC_Debug.h"
#include "game/GameCamera/GameProgrammaticCamera.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GameMath.h"

namespace {

// Tuning of the placement; the switches that are off are not offered.
constexpr float AggressiveCameraZoomOutSlerpAmount = 0.2375f;
// Per second: the aggressive phase takes 2 seconds to go from 0 to 1.
constexpr float AggressiveCameraZoomOutSlerpTransitionRate = 0.5f;
// These three margins, in pixels, mark the edge of the picture itself; a point that reaches it
// speeds up the zoom out.
constexpr float AggressiveWidthBoundaryOffset = 5.0f;
constexpr float AggressiveHeightBoundaryOffset = 0.0f;
constexpr float AggressiveUpperHeightBoundaryOffset = 0.0f;
constexpr float IterativeNearExactPosZoomOutPercentage = 10.5f;
constexpr float IterativeNearExactPosZoomInPercentage = 0.25f;
constexpr float IterativeNearExactPosZoomInRate = 15.0f;
constexpr float MinZoomDistance = 225.0f;
constexpr float MinZoomDistanceCage = 225.0f;
constexpr float MinZoomDistanceMoreThanTwoWrestlers = 833.0f;
constexpr float TiltDecayPercentage = 0.5f;
constexpr float TiltDecayRate = 15.0f;
// In pixels of a 1280 x 720 picture. Beyond it the screen step is dropped for an exact solve.
constexpr float s_ReallyBigStep = 500.0f;
constexpr int sm_MaxIterations = 20;
constexpr float sm_DeltapullbackMin = 0.1f;
constexpr float kPi = 3.14159265f;
constexpr float kRadiansToDegrees = 57.295776f;

FVector Minus(const FVector& A, const FVector& B) { return FVector(A.x - B.x, A.y - B.y, A.z - B.z); }

// x moved toward t by at most r x dt, never past it.
float Approach(float x, float t, float r, float dt) {
    float diff = t - x;
    if (diff > 0.0f) {
        diff -= r * dt;
        // diff is now what remains after the step: from 0.2 toward 1 at rate 0.5 and dt 1/60, 0.8
        // shrinks to 0.7917 and the result is 0.2083.
        return diff <= 0.0f ? t : t - diff;
    }
    if (diff < 0.0f) {
        diff += r * dt;
        return diff >= 0.0f ? t : t - diff;
    }
    return x;
}

float CosineEase(float p) {
    if (p <= 0.0f) return 0.0f;
    if (p >= 1.0f) return 1.0f;
    // Slow at both ends: 0.25 gives about 0.146 and 0.5 gives 0.5.
    return 0.5f + 0.5f * float(std::cos(double(kPi + kPi * p)));
}

// The core's Min and Max: a value that is not a number on the right comes through.
float Min(float A, float B) { return A <= B ? A : B; }
float Max(float A, float B) { return A >= B ? A : B; }

// NumPlayers must be 1 to 4; a count of 0 would index before the table.
const FProgrammaticSetting& Row(int32_t NumPlayers) {
    return AGameProgrammaticCamera::ProgrammaticSettings[NumPlayers - 1];
}

}  // namespace

float Range(float val, float start, float end) {
    const float delta = end - start;
    // Reversed ends are handled by swapping them: Range(2, 10, 0) is 1 - 0.2 = 0.8.
    if (delta < 0.0f) return 1.0f - Range(val, end, start);
    if (val <= start) return 0.0f;
    if (val >= end) return 1.0f;
    if (delta <= 1e-8f) return 1.0f;
    return (val - start) / delta;
}

// With the tilt constants and a 1/60 step, k is 15 x 0.5 / 60 = 0.125, so an eighth of the gap
// closes each frame. Clamping k keeps a long step from overshooting.
float CameraDecayTo(float q, float Target, float decayRate, float percentage, float dt) {
    QOR_ASSERT(percentage > 0.0f, "decayRate > 0.0f", "ZQ_CameraUtils", __LINE__);
    float k = decayRate * percentage * dt;
    if (k >= 1.0f) k = 1.0f;
    return q + (Target - q) * k;
}

// Must run before the location update, which reads these margins both as pixels and as fractions
// of the half screen.
void AGameProgrammaticCamera::UpdateScreenBoundary(const float, bool) {
    // The cage margins are switched off: the margins are the row's, the cage phase stays 0.
    const FProgrammaticSetting& S = Row(NumPlayers);
    m_CageBoundaryPhase = 0.0f;
    m_WidthBoundaryOffset = S.WidthBoundaryOffset;
    m_HeightBoundaryOffsetUpper = S.UpperHeightBoundaryOffset;
    m_HeightBoundaryOffsetLower = S.HeightBoundaryOffset;
}

// Projects the points and returns how many pixels they overshoot the margins. A positive result
// asks the camera to move out; a negative one is spare room to move in.
float AGameProgrammaticCamera::CalculateZoomStep(const FMatrix& vp, const float horizontalBoundary,
                                                 const float upperBoundary, const float lowerBoundary) const {
    float stepOut = 0.0f;
    const float HalfWidth = 640.0f, HalfHeight = 360.0f;
    float Leftmost = FLT_MAX, Bottommost = FLT_MAX, Rightmost = -FLT_MAX, Topmost = -FLT_MAX;
    for (int32_t i = 0; i < PointsOfInterest.Num(); ++i) {
        const FVector& P = PointsOfInterest(i);
        const s_Vector4 In = {P.x, P.y, P.z, 1.0f};
        s_Vector4 Out;
        Matrix4MultVector4(&vp, &Out, &In);
        // Points behind the camera or less than one unit in front would project wildly. If none is
        // left, the extremes keep their start values and the huge negative result sends the caller
        // to the exact solver.
        if (Out.w < 1.0f) continue;
        // Pixels from the centre of a 1280 x 720 picture, with Y upward.
        const float sx = Out.x / Out.w * HalfWidth, sy = Out.y / Out.w * HalfHeight;
        Leftmost = Min(Leftmost, sx);
        Rightmost = Max(Rightmost, sx);
        Topmost = Max(Topmost, sy);
        Bottommost = Min(Bottommost, sy);
    }
    // With a lower margin of 60 the limit is -300: a lowest point at -320 gives 20 too far, one at
    // -250 gives -50, which is room.
    const float bottomDiff = (lowerBoundary - HalfHeight) - Bottommost;
    const float topDiff = Topmost - (HalfHeight - upperBoundary);
    // Overshoot on both sides adds up, since moving the centre cannot cure it. Otherwise the worse
    // side decides.
    const float heightDiff = (bottomDiff >= 0.0f && topDiff >= 0.0f) ? bottomDiff + topDiff
                                                                     : Max(bottomDiff, topDiff);
    const float leftDiff = (horizontalBoundary - HalfWidth) - Leftmost;
    const float rightDiff = Rightmost - (HalfWidth - horizontalBoundary);
    const float widthDiff = (leftDiff >= 0.0f && rightDiff >= 0.0f) ? leftDiff + rightDiff
                                                                    : Max(leftDiff, rightDiff);
    if (!CappingMovement && heightDiff >= 0.0f && widthDiff >= 0.0f) {
        stepOut = heightDiff + widthDiff;
    } else if (CappingMovement) {
        // While the height is capped, only a negative step passes, so the pullback can shrink but
        // not grow; anything else leaves stepOut at 0.
        if (heightDiff > widthDiff && m_PullbackDistance + heightDiff < m_PullbackDistance) {
            stepOut = heightDiff;
        } else if (heightDiff <= widthDiff && m_PullbackDistance + widthDiff < m_PullbackDistance) {
            stepOut = widthDiff;
        }
    } else {
        // The tighter axis limits moving in: -50 in height and -20 in width give -20.
        stepOut = Max(heightDiff, widthDiff);
    }
    QOR_ASSERT(!std::isnan(stepOut), "!appIsNaN(stepOut)", "GameProgrammaticCamera", __LINE__);
    return stepOut;
}

// Works in the Y-Z plane only and ignores X. The result is in radians and positive when looking
// down: a target 300 ahead and 300 below, with no Z offset, gives about 0.785.
float AGameProgrammaticCamera::CalculatePitch(const FVector& lookAtPoint, const FVector& cameraPosition) const {
    FVector v = Minus(lookAtPoint, cameraPosition);
    v.z += Row(NumPlayers).LookAtZOffset;
    return -float(std::atan2(double(v.z), double(std::fabs(v.y))));
}

// Finds how far the camera could slide along its view axis from referencePoint with every point
// still inside the margins. A negative result means it has to back away.
float AGameProgrammaticCamera::CalculateZoomDistanceFromReferencePoint(const FVector& referencePoint,
                                                                       const float desiredTilt, const float xScalar,
                                                                       const float yScalarPos,
                                                                       const float yScalarNeg) const {
    const float c = float(std::cos(double(desiredTilt))), s = float(std::sin(double(desiredTilt)));
    // Forward and up axes for a camera pitched down by the tilt. X needs no turning because the
    // camera keeps its heading.
    const FVector f(0.0f, c, -s), u(0.0f, s, c);
    // The angle is 21 degrees in radians, half of the 42-degree view, so it must agree with the
    // projection in ProgrammaticCameraComputeViewProjection.
    const float h = float(std::tan(double(0.36651915311813354f)));
    float Tangents[3] = {h * xScalar, h / 1.7777778f * yScalarPos, h / 1.7777778f * yScalarNeg};
    float Inverse[3];
    for (int i = 0; i < 3; ++i) Inverse[i] = std::fabs(Tangents[i]) > 1e-8f ? 1.0f / std::fabs(Tangents[i]) : 1e-8f;
    float Result = FLT_MAX;
    for (int32_t i = 0; i < PointsOfInterest.Num(); ++i) {
        const FVector d = Minus(PointsOfInterest(i), referencePoint);
        const float lx = d.x, ly = d.DotProduct(f), lz = d.DotProduct(u);
        // A point needs a depth of at least its side offset over the tangent. At depth 1000 and
        // 100 to the side, with no margin, that is about 260, leaving some 740 to move; the
        // smallest value over all points wins.
        Result = std::fmin(Result, ly - Inverse[0] * std::fabs(lx));
        Result = std::fmin(Result, lz >= 0.0f ? ly - Inverse[1] * std::fabs(lz) : ly - Inverse[2] * std::fabs(lz));
    }
    return Result;
}

float AGameProgrammaticCamera::CalculateInitialPullbackDistance(const FVector& attachPoint,
                                                                const FVector& cameraLookAtPosition,
                                                                const FVector& pullbackDirection) const {
    // Pixel margins become the usable part of the half screen: 64 of 640 leaves 0.9.
    const float Horizontal = 1.0f - m_WidthBoundaryOffset / 640.0f;
    const float Upper = 1.0f - m_HeightBoundaryOffsetUpper / 360.0f;
    const float Lower = 1.0f - m_HeightBoundaryOffsetLower / 360.0f;
    float Last = MinZoomDistance;
    FVector Camera = Minus(attachPoint, MinZoomDistance * pullbackDirection);
    float Pitch = CalculatePitch(cameraLookAtPosition, Camera);
    // The new distance is the old one less the room left in front of the camera.
    float Pullback = Last - CalculateZoomDistanceFromReferencePoint(Camera, Pitch, Horizontal, Upper, Lower);
    int Count = 0;
    // Moving the camera changes its pitch, and with it the answer, so the solve repeats until it
    // shifts by 0.1 or less, drops below the minimum, or has run 20 rounds. The Count test allows
    // one round even when the first estimate is below the minimum.
    while (Count < sm_MaxIterations && std::fabs(Pullback - Last) > sm_DeltapullbackMin &&
           (Pullback >= MinZoomDistance || Count == 0)) {
        Camera = Minus(attachPoint, Pullback * pullbackDirection);
        Pitch = CalculatePitch(cameraLookAtPosition, Camera);
        Last = Pullback;
        Pullback = Last - CalculateZoomDistanceFromReferencePoint(Camera, Pitch, Horizontal, Upper, Lower);
        ++Count;
    }
    return Pullback >= MinZoomDistance ? Pullback : MinZoomDistance;
}

void AGameProgrammaticCamera::UpdateLocationBasedOnScreenPos(FVector& CameraTargetLocation,
                                                             const FVector& cameraLookAtPosition, const float dt,
                                                             bool init) {
    QOR_ASSERT(NumPlayers > 0, "NumPlayers > 0", "GameProgrammaticCamera", __LINE__);
    // 1 on a running frame and 0 on a stopped one, so the factors below act per frame.
    const float f = 60.0f * dt;
    const FProgrammaticSetting& S = Row(NumPlayers);

    // Tilt: further down while a wrestler is outside the ring (the cage tilt is switched off).
    if (SinglePawnOutsideRing()) {
        const float Target = 0.75f * S.TiltAmount;
        ExtraPitch = init ? Target : ExtraPitch + (Target - ExtraPitch) * f * S.InterpForTilt;
    } else {
        ExtraPitch = init ? 0.0f : ExtraPitch * (1.0f - f * S.InterpForTilt);
    }

    FVector D = FRotator(ExtraPitch + S.OutOfRingFixedPitch, S.OutOfRingFixedYaw, 0.0f).Vector(true);
    // Dropping X keeps the pullback in the Y-Z plane; normalizing again makes m_PullbackDistance a
    // true length.
    D.x = 0.0f;
    D.Normalize(1e-8f);

    // Kept because the smoothing below picks its rate by whether the pullback shrank this frame.
    const float PreviousPullback = m_PullbackDistance;
    // The view read back from the engine includes the scripted zoom, so screen steps would work
    // against it. During a zoom the distance is solved from the points instead.
    if (init || mZoomInterpDestination > 0.0f) {
        const float Desired = CalculateInitialPullbackDistance(CameraTargetLocation, cameraLookAtPosition, D);
        if (init) {
            m_PullbackDistance = Desired;
        } else if (Desired < m_PullbackDistance) {
            // The product is 3.75 and is clamped to 1 below, so the pullback reaches Desired at
            // once.
            const float k = IterativeNearExactPosZoomInPercentage * IterativeNearExactPosZoomInRate;
            m_PullbackDistance += (Desired - m_PullbackDistance) * (k < 1.0f ? k : 1.0f);
        } else {
            const float k = IterativeNearExactPosZoomOutPercentage * IterativeNearExactPosZoomOutPercentage;
            m_PullbackDistance += (Desired - m_PullbackDistance) * (k < 1.0f ? k : 1.0f);
        }
    } else {
        float step = CalculateZoomStep(viewProjectionMatrix, m_WidthBoundaryOffset, m_HeightBoundaryOffsetUpper,
                                       m_HeightBoundaryOffsetLower);
        const float edgeStep = CalculateZoomStep(viewProjectionMatrix, AggressiveWidthBoundaryOffset,
                                                 AggressiveUpperHeightBoundaryOffset, AggressiveHeightBoundaryOffset);
        // The phase climbs while a point touches the picture's edge and falls back otherwise, so
        // the faster zoom-out rate fades in and out instead of switching.
        m_AggressiveCameraZoomOutPhase = Approach(m_AggressiveCameraZoomOutPhase, edgeStep >= 0.0f ? 1.0f : 0.0f,
                                                  AggressiveCameraZoomOutSlerpTransitionRate, dt);
        float rate = step < 0.0f ? S.CameraZoomInSlerpAmount
                                 : Lerp(S.CameraZoomOutSlerpAmount, AggressiveCameraZoomOutSlerpAmount,
                                        m_AggressiveCameraZoomOutPhase);
        if (std::fabs(step) > s_ReallyBigStep) {
            // Turns the step into the full distance to the solved pullback; with rate 1 a running
            // frame covers it in one go.
            step = CalculateInitialPullbackDistance(CameraTargetLocation, cameraLookAtPosition, D) - m_PullbackDistance;
            rate = 1.0f;
        } else {
            rate *= f;
        }
        step *= rate * f;
        // Pixels are used directly as game units: on a running frame an overshoot of 40 at rate
        // 0.1 adds 4.
        m_PullbackDistance += step;
        const uint8_t MatchType = UGameMatchManager::Singleton()->MatchType;
        float Minimum = MinZoomDistance;
        if (MatchType == EMatchType_SteelCage || MatchType == EMatchType_Morvain) {
            Minimum = NumPlayers > 2 ? MinZoomDistanceMoreThanTwoWrestlers : MinZoomDistanceCage;
        }
        if (m_PullbackDistance < Minimum) m_PullbackDistance = Minimum;
    }

    const FVector Offset = (-m_PullbackDistance) * D;
    FVector Capped = CameraTargetLocation + Offset;
    // The camera backs away toward negative Y, so this is a lower limit on Y, while the height has
    // an upper one.
    if (Capped.y < S.MaxZoomBackDistance) Capped.y = S.MaxZoomBackDistance;
    if (Capped.z > S.MaxZoomUpDistance) {
        Capped.z = S.MaxZoomUpDistance;
        // Read by CalculateZoomStep on the next frame, to stop the pullback growing while the
        // height cannot follow.
        CappingMovement = 1;
    } else {
        CappingMovement = 0;
    }

    FVector Final;
    if (SnapCamera || init) {
        Final = Capped;
    } else {
        const float t =
            f * (PreviousPullback > m_PullbackDistance ? S.CameraZoomInSlerpAmount : S.CameraZoomOutSlerpAmount);
        FVector PreviousOffset = Minus(ViewTarget_Target.Location, CameraTargetLocation);
        // Offset has no X either, so the camera follows the centre sideways at once and only
        // distance and height are smoothed.
        PreviousOffset.x = 0.0f;
        FVector Blend;
        GameEngineMathSlerpVectors(Blend, PreviousOffset, Offset, t);
        Final = CameraTargetLocation + Blend;
    }

    // The scripted zoom: in, hold, out, done.
    FVector Wanted(0.0f, 0.0f, 0.0f);
    // Each stage hands over by clearing its own value: the in rate when the phase reaches 1, the
    // duration by counting down, the out rate when the phase is back at 0.
    if (mZoomInterpDestination > 0.0f) {
        const float Pitch = CalculatePitch(cameraLookAtPosition, Final);
        const FVector Forward(0.0f, float(std::cos(double(Pitch))), -float(std::sin(double(Pitch))));
        if (mZoomInInterp != 0.0f) {
            // The factor 60 cancels the step, so mZoomInInterp is units per frame: a destination
            // of 200 at 10 takes 20 frames.
            mCurrentZoomInterpAmount = Approach(mCurrentZoomInterpAmount, mZoomInterpDestination, 60.0f * mZoomInInterp, dt);
            const float Phase = Range(mCurrentZoomInterpAmount, 0.0f, mZoomInterpDestination);
            Wanted = (mZoomInterpDestination * CosineEase(Phase)) * Forward;
            if (Phase >= 1.0f) mZoomInInterp = 0.0f;
        } else if (mZoomDuration > 0.0f) {
            // The duration counts running frames, not seconds.
            mZoomDuration -= f;
            Wanted = mZoomInterpDestination * Forward;
        } else if (mZoomOutInterp != 0.0f) {
            mCurrentZoomInterpAmount = Approach(mCurrentZoomInterpAmount, 0.0f, 60.0f * mZoomOutInterp, dt);
            const float Phase = Range(mCurrentZoomInterpAmount, 0.0f, mZoomInterpDestination);
            Wanted = (mZoomInterpDestination * CosineEase(Phase)) * Forward;
            if (Phase == 0.0f) mZoomOutInterp = 0.0f;
        } else {
            // Clearing the destination ends the script and hands the pullback back to the screen
            // steps.
            mCurrentZoomInterpAmount = mZoomInterpDestination = mZoomOutInterp = mZoomInInterp = 0.0f;
        }
    }
    FVector Zoom;
    // Eases toward the wanted offset by a factor of 0.5 per running frame, so what is left of a
    // finished zoom fades out rather than vanishing.
    GameEngineMathSlerpVectors(Zoom, m_LastZoomVector, Wanted, 0.5f * f);
    m_LastZoomVector = Zoom;

    // Stored without the zoom; UpdateProgrammaticCamera adds m_LastZoomVector once the rotation
    // has been worked out.
    ViewTarget_Target.Location = Final;
    gCameraCurrentLocation = Final;
}

// Pulls back from an anchor 300 units behind the centre at a fixed height, so a centre that rises
// or falls does not move the anchor; its height enters through the pitch.
void AGameProgrammaticCamera::UpdateCameraLocation(const FVector& CameraTargetLocation, const float dt, bool init) {
    FVector Anchor = CameraTargetLocation;
    Anchor.y -= 300.0f;
    Anchor.z = kMinCameraZHeight;
    UpdateLocationBasedOnScreenPos(Anchor, CameraTargetLocation, dt, init);
}

// Must follow the location update, since the pitch is measured from the new location.
void AGameProgrammaticCamera::UpdateCameraRotation(FVector& CameraTargetLocation, const float dt, bool init) {
    const float p = CalculatePitch(CameraTargetLocation, ViewTarget_Target.Location);
    // A pure pitch through the rotation matrix, a quaternion and back comes out as whole degrees.
    FRotator R;
    // Rounds to the nearest degree, halves upward: 12.4 gives 12 and 12.5 gives 13.
    R.Pitch = std::floor(p * kRadiansToDegrees + 0.5f);
    R.Yaw = 90.0f;
    R.Roll = 0.0f;
    // The easing starts from the pitch recorded last frame, so the stored value can lie between
    // whole degrees; Init skips it and takes the target directly.
    if (!init) R.Pitch = CameraDecayTo(ViewTarget_Target.Rotation.Pitch, R.Pitch, TiltDecayRate, TiltDecayPercentage, dt);
    ViewTarget_Target.Rotation = R;
}
