// The distance and angle trigger: players, world points of a type or the pawn's movement splines
// within a distance and angle range of the pawn, with inversion and a hold time.
#include <cmath>

#include "game/AnimFSM/AnimFSMSpatial.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GameMath.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GameWorldPoints.h"
#include "game/GamePawn/ZQ_AnimationSpline.h"
#include "game/GamePawn/ZQ_AnimationSplineClass.h"
#include "game/GameSettings.h"

// Searches one kind of target, chosen by TargetType: players (0), sorted world points (1) or the
// pawn's splines of one type (2), and sets the slot when one lies within range. The result then
// passes through two steps whose order matters: it is inverted if asked, and only then held back
// by the tick count, so the hold time applies to the inverted answer. A matching spline is also
// reported through TargetSplineType and TargetSplineIndex.
int UGameAnimFSMDistanceAngleTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    const uint8_t Slot = AnimFSMPlayerSlot(pPawn);
    TargetSplineType = -1;
    bSatisfied[Slot] = 0;
    // A queued puppet slave goes before the opponent chosen by type. In the player search, a null
    // Reference means no candidate can match.
    AGamePawn* Reference = Pawn->QueuedPuppetSlave != nullptr
                               ? Pawn->QueuedPuppetSlave
                               : Cast<AGamePawn>(Pawn->GetOpponentFromTargetEnum(PlayerTargetType));
    FVector R;
    Pawn->GetRingAdjustedPosition(R);
    const FVector Facing = TriggerFacingVector(Pawn, RotationAngleOffset);
    // The angle of a direction from the ring-adjusted position: elevation or facing angle.
    auto AngleOf = [&](FVector d) {
        // The direction is taken by value, so normalizing it leaves the caller's vector whole for
        // measuring its length.
        TriggerNormalize(d);
        return bUsePitchForAngleCheck ? TriggerPitchAngle(d, RotationAngleOffset) : TriggerFacingAngle(d, Facing);
    };
    // An unset range lets no candidate through, but the inversion at the end still applies, so an
    // inverted trigger with an unset range comes out satisfied.
    const bool Unset = TriggerRangeUnset(MinAngleToTarget, MaxAngleToTarget, MaxDistanceToTarget);

    if (TargetType == 0) {
        const int32_t PlayerCount = g_GameSettings.m_Current.iNumPlayers;
        int32_t n = 0;
        for (int32_t i = 0; i < 4; ++i)
            if (g_Pawns[i] != nullptr && i < PlayerCount) ++n;
        for (int32_t i = 0; i < n && !bSatisfied[Slot]; ++i) {
            AGamePawn* Candidate = i < PlayerCount ? g_Pawns[i] : nullptr;
            bool Matches;
            // The slave stands in for every candidate, and the player target type isn't consulted.
            if (Pawn->QueuedPuppetSlave != nullptr) {
                Candidate = Pawn->QueuedPuppetSlave;
                Matches = true;
            } else if (Candidate == nullptr || Candidate == Pawn) {
                Matches = false;
            } else {
                // Kinds 0, 1, 2 and 5 name a particular opponent, 3 is the same team, 6 another
                // team and 7 anyone. The pawn itself was ruled out above, so 3 means a team mate.
                // Other values match nobody.
                switch (PlayerTargetType) {
                    case 0:
                    case 1:
                    case 2:
                    case 5: Matches = Candidate == Pawn->GetOpponentFromTargetEnum(PlayerTargetType); break;
                    case 3: Matches = Candidate->TeamNumber == Pawn->TeamNumber; break;
                    case 6: Matches = Candidate->TeamNumber != Pawn->TeamNumber; break;
                    case 7: Matches = true; break;
                    default: Matches = false; break;
                }
            }
            if (!Matches || Reference == nullptr || Unset) continue;
            // Height is y, compared at the hips of the pawn and Reference; a tolerance of 0
            // switches the check off.
            if (ZDistanceTolerance != 0) {
                const float HipsPawn = PawnBoneLocation(Pawn, TriggerHipsName()).y;
                const float HipsReference = PawnBoneLocation(Reference, TriggerHipsName()).y;
                if (MathTableIndex(std::fabs(HipsPawn - HipsReference)) > ZDistanceTolerance) continue;
            }
            const FVector& v = Candidate->GameAccumulatedVelocity;
            // Only x and z are projected ahead: a velocity of 2 along x with 10 ticks moves the
            // tested place 20 units, while the height stays the current one.
            const FVector P(Candidate->Location.x + v.x * TicksToLookAhead, Candidate->Location.y,
                            Candidate->Location.z + v.z * TicksToLookAhead);
            FVector d(P.x - Pawn->Location.x, P.y - Pawn->Location.y, P.z - Pawn->Location.z);
            const float Distance = TriggerLength(d);
            float Angle;
            if (bUsePitchForAngleCheck) {
                Angle = TriggerPitchAngle(d, RotationAngleOffset);
            } else {
                // The facing angle is taken on the floor, so a height difference adds to the
                // distance but not to the angle.
                FVector Flat(d.x, 0.0f, d.z);
                TriggerNormalize(Flat);
                Angle = TriggerFacingAngle(Flat, Facing);
            }
            if (!TriggerRangeHolds(MinAngleToTarget, MaxAngleToTarget, MinDistanceToTarget, MaxDistanceToTarget, Angle,
                                   Distance))
                continue;
            // With bOnTurnbuckle set, a candidate using a turnbuckle doesn't count even when in
            // range.
            if (!bOnTurnbuckle || !Candidate->bIsUsingTurnbuckle) bSatisfied[Slot] = 1;
        }
    } else if (TargetType == 1) {
        // A type outside the table has no points.
        if (PointTargetType < WORLD_POINT_TYPE_COUNT) {
            const int32_t First = g_SortedWorldPointsStartEnd[PointTargetType][0];
            const int32_t Last = g_SortedWorldPointsStartEnd[PointTargetType][1];
            // Both ends are inclusive, so a type whose last index is below its first visits
            // nothing.
            for (int32_t k = First; k <= Last && !bSatisfied[Slot]; ++k) {
                const AGameWorldPoint* Point = g_SortedWorldPoints[k];
                if (Point == nullptr || Unset) continue;
                const FVector d(Point->Location.x - R.x, Point->Location.y - R.y, Point->Location.z - R.z);
                if (TriggerRangeHolds(MinAngleToTarget, MaxAngleToTarget, MinDistanceToTarget, MaxDistanceToTarget,
                                      AngleOf(d), TriggerLength(d)))
                    bSatisfied[Slot] = 1;
            }
        }
    } else if (TargetType == 2) {
        TArrayNoInit<UZQ_AnimationSpline*>* List = Pawn->InsideVolumes.SplinesOfType(SplineTargetType);
        for (int32_t k = 0; List != nullptr && k < List->Num(); ++k) {
            const UZQ_AnimationSpline* Spline = (*List)(k);
            if (Spline == nullptr || Spline->Spline == nullptr) continue;
            FVector Point;
            bool HasPoint;
            // Any nonzero look-ahead selects the ray test here; its size isn't used. The ray runs
            // from the pawn along its facing or its velocity and must cross the segment between
            // the spline's first two points.
            if (TicksToLookAhead != 0.0f) {
                const FVector& S0 = Spline->Spline->Points[0];
                const FVector& S1 = Spline->Spline->Points[1];
                FVector Direction = bUseLeapAtVelocityForSplineCheck ? Pawn->ZQ_Velocity : Facing;
                TriggerNormalize(Direction);
                FVector Hit;
                HasPoint = ComputeRayLineSegmentIntersection2D(Hit, Pawn->Location, Direction, S0, S1) != 0;
                // The intersection is two-dimensional, so the height comes from the segment's
                // first point.
                Point = FVector(Hit.x, S0.y, Hit.z);
            } else {
                float TimeIndex = 0.0f;
                Point = Spline->ProjectAlternative(R, TimeIndex);
                HasPoint = true;
            }
            if (!HasPoint || Unset) continue;
            const FVector d(Point.x - R.x, Point.y - R.y, Point.z - R.z);
            const float Distance = TriggerLength(d);
            const float Angle = AngleOf(d);
            // The ray already fixed the direction, so only the distance is tested for it; a
            // projected point must pass the angle as well.
            const bool Holds =
                TicksToLookAhead != 0.0f
                    ? MinDistanceToTarget <= Distance && Distance <= MaxDistanceToTarget
                    : TriggerRangeHolds(MinAngleToTarget, MaxAngleToTarget, MinDistanceToTarget, MaxDistanceToTarget,
                                        Angle, Distance);
            if (!Holds) continue;
            bSatisfied[Slot] = 1;
            TargetSplineType = SplineTargetType;
            // The loop doesn't stop at a match, so the last matching spline is the one reported.
            // The index isn't reset between Ticks and is current only while TargetSplineType isn't
            // -1.
            TargetSplineIndex = k;
        }
    }

    if (bCheckIfAnythingIsNotInArea) bSatisfied[Slot] = bSatisfied[Slot] ? 0 : 1;
    // With TimeTicks 3, three satisfied Ticks raise the counter to 3 and report 0; the fourth
    // reports 1 and resets the counter, so the wait begins again. One unsatisfied Tick also starts
    // it over.
    if (TimeTicks != 0 && bSatisfied[Slot]) {
        if (TickCounter < TimeTicks) {
            ++TickCounter;
            bSatisfied[Slot] = 0;
        } else {
            TickCounter = 0;
        }
    } else {
        TickCounter = 0;
    }
    return bSatisfied[Slot];
}
