// The joystick object-relative trigger: holds while the stick points at a pawn, a world point or a
// spline within reach.
#include <cmath>

#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GameMath.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePlayerRotation.h"
#include "game/GamePawn/GameWorldPoints.h"
#include "game/GamePawn/ZQ_AnimationSpline.h"
#include "game/GamePawn/ZQ_AnimationSplineClass.h"
#include "game/GameSettings.h"
#include "game/ZQ_Input/input.h"

namespace {

// Below this deflection an axis of the stick counts as centred.
constexpr float STICK_VALUE_DETERMINING_MOVEMENT = 0.5f;

float Axis(int Signal) {
    // A signal of 63 gives 0.492 and counts as centred; 64 gives exactly 0.5 and is kept.
    const float v = float(Signal) / 128.0f;
    return v > -STICK_VALUE_DETERMINING_MOVEMENT && v < STICK_VALUE_DETERMINING_MOVEMENT ? 0.0f : v;
}

// Within reach across the floor, and (when Angle is set) within the angle of the stick's direction.
bool InReach(const FVector& From, const FVector& Candidate, const FVector& Stick, float MaxDistance, const float* MaxAngle) {
    // Reach ignores height, while the angle below uses the full direction, height included. A
    // candidate exactly at the maximum distance is within reach.
    const float dx = Candidate.x - From.x, dz = Candidate.z - From.z;
    if (std::sqrt(dx * dx + dz * dz) > MaxDistance) return false;
    if (!MaxAngle) return true;
    FVector To(Candidate.x - From.x, Candidate.y - From.y, Candidate.z - From.z);
    // Both vectors must have unit length for the arc cosine of their dot product to be the angle
    // between them.
    To.Normalize(KINDA_SMALL_NUMBER);
    const float Dot = Stick.x * To.x + Stick.y * To.y + Stick.z * To.z;
    return std::acos(Dot) * 57.29578f <= *MaxAngle;
}

// The caller has already ruled out null and the pawn itself, so kind 3 means a team mate and 7
// anyone else. A kind not listed matches nobody.
bool CountsAsTarget(AGamePawn* Pawn, AGamePawn* Candidate, uint8_t Kind) {
    switch (Kind) {
        case 0: case 1: case 2: case 5: return Pawn->GetOpponentFromTargetEnum(Kind) == Candidate;
        case 3: return Candidate->TeamNumber == Pawn->TeamNumber;
        case 6: return Candidate->TeamNumber != Pawn->TeamNumber;
        case 7: return true;
        default: return false;
    }
}

}  // namespace

// The answer is the return value alone; bSatisfied isn't written. The search ends at the first
// target that fits, in slot or list order, which needn't be the nearest.
int UGameJoystickObjectRelativeTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    if (!Pawn || !Pawn->InputHandler) return 0;
    FVector RingPos;
    Pawn->GetRingAdjustedPosition(RingPos);
    const UZQ_InputHandler* Input = Pawn->InputHandler;
    // Each axis loses its small deflections before the two are combined, so a slight drift on one
    // doesn't bend a push along the other.
    FVector Stick = Input->GetDesiredMovement(Axis(Input->Signal(EButton_SHIFT_PUNCH)), Axis(Input->Signal(EButton_SHIFT_KICK)));
    const float Squared = Stick.x * Stick.x + Stick.y * Stick.y + Stick.z * Stick.z;
    // A near-zero stick is left as it is, since dividing by its length would blow up. A zero
    // vector gives a dot product of 0 in InReach, which reads as 90 degrees.
    if (Squared >= 1e-8f) {
        const float Length = std::sqrt(Squared);
        Stick = FVector(Stick.x / Length, Stick.y / Length, Stick.z / Length);
    }
    const FVector& From = Pawn->Location;
    switch (TargetType) {
        case 0: {
            // As many slots, from the first, as the match has pawns.
            int32_t Count = 0;
            for (int32_t i = 0; i < 4 && i < g_GameSettings.m_Current.iNumPlayers; ++i)
                if (g_Pawns[i]) ++Count;
            for (int32_t i = 0; i < Count; ++i) {
                AGamePawn* Candidate = g_Pawns[i];
                if (!Candidate || Candidate == Pawn || !CountsAsTarget(Pawn, Candidate, PlayerTargetType)) continue;
                const FVector& V = Candidate->GameAccumulatedVelocity;
                // The candidate is tested where its velocity would carry it across the floor, not
                // where it stands: 3 along z over 5 ticks puts it 15 units further on.
                const FVector At(Candidate->Location.x + V.x * TicksToLookAhead, Candidate->Location.y,
                                 Candidate->Location.z + V.z * TicksToLookAhead);
                if (InReach(From, At, Stick, MaxDistanceToTarget, &MaxAngleToTarget)) return 1;
            }
            return 0;
        }
        case 1: {
            if (PointTargetType >= WORLD_POINT_TYPE_COUNT) return 0;
            const int32_t First = g_SortedWorldPointsStartEnd[PointTargetType][0];
            const int32_t Last = g_SortedWorldPointsStartEnd[PointTargetType][1];
            // The last index is itself included, and the second bound keeps the walk inside the
            // table.
            for (int32_t i = First; i <= Last && i < MAX_WORLD_POINTS; ++i) {
                AGameWorldPoint* Point = g_SortedWorldPoints[i];
                if (!Point || !InReach(From, Point->Location, Stick, MaxDistanceToTarget, &MaxAngleToTarget)) continue;
                // Leaves the matched point with the pawn's rotation data; a Tick that finds none
                // leaves the earlier value there.
                if (Pawn->RotationInfo) Pawn->RotationInfo->GJORTworldpoint = Point;
                return 1;
            }
            return 0;
        }
        case 2: {
            const TArrayNoInit<UZQ_AnimationSpline*>* Splines = Pawn->InsideVolumes.SplinesOfType(SplineTargetType);
            if (!Splines) return 0;
            for (int32_t i = 0; i < Splines->Num(); ++i) {
                const UZQ_AnimationSpline* S = (*Splines)(i);
                if (!S || !S->Spline) continue;
                FVector Hit;
                // The stick's direction serves as the ray, so a spline counts only if the push
                // crosses the segment between its first two points.
                if (!ComputeRayLineSegmentIntersection2D(Hit, From, Stick, S->Spline->Points[0], S->Spline->Points[1]))
                    continue;
                Hit.y = S->Spline->Points[0].y;
                // No angle is passed because the hit already lies along the stick. The ray starts
                // at the pawn's location, but the reach is measured from the ring-adjusted
                // position.
                if (InReach(RingPos, Hit, Stick, MaxDistanceToTarget, nullptr)) return 1;
            }
            return 0;
        }
        default: return 0;
    }
}
