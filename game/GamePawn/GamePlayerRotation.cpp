// The facing controller, its target yaws and pickers, and the pawn's slide onto a world point.
#include "game/GamePawn/GamePlayerRotation.h"

#include <cmath>

#include "engine/NGC/NGC_Debug.h"
#include "game/GamePawn/GameMath.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GameWeapon.h"
#include "game/GamePawn/GameWorldPoints.h"
#include "game/GamePawn/ZQ_AnimationSpline.h"

namespace {

// A float cut toward zero to a whole number, saturated like the table index.
int32_t Trunc(float Value) { return MathTableIndex(Value); }

// Into [0, 360). A value that is not finite is returned as it is.
float Wrap360(float Angle) {
    // Must come first: taking 360 from infinity leaves infinity, and the loop below would not end.
    if (!std::isfinite(Angle)) return Angle;
    // Keeps the loops short, and finite for huge values: at 1e10 a float is too coarse for a step
    // of 360 to change it. fmod keeps the sign, so -750 becomes -30 and the first loop makes it
    // 330.
    if (std::fabs(Angle) >= 720.0f) Angle = std::fmod(Angle, 360.0f);
    while (Angle < 0.0f) Angle += 360.0f;
    while (Angle >= 360.0f) Angle -= 360.0f;
    // The order of the loops matters for tiny negative angles: adding 360 can round to exactly
    // 360, which the second loop then takes to 0.
    return Angle;
}

// Into (-180, 180].
float WrapHalfTurn(float Angle) {
    // 270 becomes -90, while 180 stays 180.
    Angle = Wrap360(Angle);
    return Angle > 180.0f ? Angle - 360.0f : Angle;
}

FVector Sub(const FVector& A, const FVector& B) { return FVector(A.x - B.x, A.y - B.y, A.z - B.z); }

// Squared, as it serves only to compare distances, which needs no root.
float DistanceSquared(const FVector& A, const FVector& B) { return Sub(A, B).SizeSquared(); }

// Where the pawn's directions are measured from: its hips. Until the model gives bone positions to
// the pawn code, that is the pawn's location.
FVector HipsLocation(AGamePawn* Pawn) { return Pawn->Location; }

}  // namespace

// Starts inactive, and Tick does nothing until bActive is set. The target and timing fields have
// to be filled in before that, because the first active Tick reads them to set up the turn. A
// TickCount left at 0 means the whole turn in one step.
UGamePlayerRotation::UGamePlayerRotation(AGamePawn* InOwner)
    : bActive(0),
      bAlignToTarget(0),
      TargetActor(nullptr),
      Owner(InOwner),
      TargetAngle(0.0f),
      AngleBetween(0.0f),
      CurrentTick(0.0f),
      AmountToRotate(0.0f),
      TargetType(0),
      TargetSubType(0),
      ConsentAngle(0.0f),
      ConsentOffset(0.0f),
      FacingOffset(0.0f),
      AlignOffset(0.0f),
      DistanceWeighting(0.0f),
      AngleWeighting(0.0f),
      MaxDegreesPerTick(180.0f),
      TickCount(0.0f),
      FrameLookAhead(0.0f),
      TicksToTrack(1.0f),
      GJORTworldpoint(nullptr) {}

// Runs one frame of the turn: sets it up on the first frame, aims again while tracking lasts, then
// moves the owner's yaw toward TargetAngle by a limited amount.
void UGamePlayerRotation::Tick(float DeltaSeconds) {
    if (!bActive) return;
    // A CurrentTick of 0 means the turn has not begun. If the setup finds no target or the consent
    // test refuses it, the turn is dropped.
    if (CurrentTick == 0.0f && !InitRotationFromScriptCommand()) {
        bActive = 0;
        return;
    }
    const FGameTarget& Current = Owner->CurrentTarget;
    // Without a valid current target the clock stands still and the turn stays active. If it had
    // not begun yet, the setup runs again on the next call.
    if (!Current.IsValid || Current.TargetPawn == nullptr) return;
    TargetActor = Current.TargetPawn;

    // While tracking, the angle is taken anew from the moving pawn. Once TicksToTrack is 0 the
    // last angle stays fixed; for targets other than opponents the setup makes it 0 from the
    // start.
    if (TicksToTrack != 0.0f) {
        TargetAngle = CalculateTargetAngleFromPawn(Current.TargetPawn, FrameLookAhead);
        AngleBetween = CalculateAngleBetween(TargetAngle, FacingOffset);
        // No ticks left to share the turn over: the whole angle at once.
        const float TicksLeft = TickCount - CurrentTick;
        // 60 degrees left with TickCount at 30 and CurrentTick at 10 gives 3 per step.
        AmountToRotate = TicksLeft > 0.0f ? AngleBetween / TicksLeft : AngleBetween;
    }
    const float RotateAmount = AmountToRotate > MaxDegreesPerTick ? MaxDegreesPerTick : AmountToRotate;

    // Times are counted in sixtieths of a second, so a frame of 1/30 s is 2 ticks.
    const float Ticks = 60.0f * DeltaSeconds;
    CurrentTick += Ticks;
    // Both countdowns stop at exactly 0, which the comparisons with 0 here depend on.
    TicksToTrack = TicksToTrack - Ticks > 0.0f ? TicksToTrack - Ticks : 0.0f;
    FrameLookAhead = FrameLookAhead - Ticks > 0.0f ? FrameLookAhead - Ticks : 0.0f;

    FRotator Source = Owner->Rotation;
    // When the remaining angle is smaller than the step, or there is nothing to turn, the yaw is
    // set to the target and the turn ends. Stepping on would carry it past the target and back
    // again.
    if (TicksToTrack == 0.0f &&
        (RotateAmount == 0.0f || RotateAmount > std::fabs(FRotator::AddAngles(TargetAngle, -Owner->Rotation.Yaw)))) {
        Source.Yaw = TargetAngle;
        bActive = 0;
    } else {
        // The sign picks the shorter way round: from a yaw of 350 to a target of 10 the difference
        // is +20, so the yaw goes up through 360 and not down through 180.
        const float YawDifference = WrapHalfTurn(FRotator::AddAngles(TargetAngle, -Source.Yaw));
        Source.Yaw = FRotator::AddAngles(Source.Yaw, YawDifference > 0.0f ? RotateAmount : -RotateAmount);
    }
    Owner->SetRotation(Source);
    // Kept equal to the rotation just set, so that the two do not disagree after the turn.
    Owner->ZQ_DesiredRotation = Source;

    // Time ends the turn even short of the target, as can happen when MaxDegreesPerTick holds the
    // steps back.
    if (CurrentTick >= TickCount) bActive = 0;
}

// Works out the angle for the target type, swaps it for the target's own facing when aligning,
// tests it against the consent range and only then stores the turn. A return of 0 leaves the
// turn's fields unchanged.
int UGamePlayerRotation::InitRotationFromScriptCommand() {
    if (Owner == nullptr) return 0;

    float Angle = 0.0f;
    AGamePawn* TargetPawn = nullptr;
    // -1 stands for no facing. Wrap360 gives 0 or more for a finite yaw, so a facing of 0 still
    // counts as one.
    float TargetFacing = -1.0f;

    switch (TargetType) {
        case ERotTarget_Opponent: {
            TargetPawn = Cast<AGamePawn>(Owner->GetOpponentFromTargetEnum(TargetSubType));
            if (TargetPawn == nullptr) return 0;
            Angle = CalculateTargetAngleFromPawn(TargetPawn, FrameLookAhead);
            break;
        }
        // The picker applies the consent range itself to choose among points; the general consent
        // test below then runs on the final angle, which aligning may have changed.
        case ERotTarget_WorldPoint: {
            AGameWorldPoint* Point = GetTargetWorldPointOfType(TargetSubType, ConsentOffset, ConsentAngle,
                                                               DistanceWeighting, AngleWeighting);
            if (Point == nullptr) return 0;
            Angle = CalculateTargetAngleFromWorldPoint(Point, FrameLookAhead);
            TargetFacing = Wrap360(Point->Rotation.Yaw);
            break;
        }
        case ERotTarget_TriggerVolume: {
            AZQ_TriggerVolume* Volumes = Owner->FindInsideTriggerVolume(uint8_t(TargetSubType));
            if (Volumes == nullptr) return 0;
            // The volume's facing as a point within a unit of the origin.
            Angle = CalculateTargetAngle(Volumes->Rotation.Vector(), FVector(0.0f, 0.0f, 0.0f), FrameLookAhead);
            TargetFacing = Wrap360(Volumes->Rotation.Yaw);
            break;
        }
        case ERotTarget_Stick: Angle = CalculateTargetAngleFromStick(); break;
        // Subtype 6 takes the nearest free weapon of any type. Other values ask for that type, and
        // that search also passes over weapons with no health left.
        case ERotTarget_Weapon: {
            AGameWeapon* Weapon =
                TargetSubType == 6 ? Owner->GetClosestWeapon() : Owner->GetClosestWeaponOfType(TargetSubType);
            if (Weapon == nullptr) return 0;
            Angle = CalculateTargetAngleFromWeapon(Weapon, FrameLookAhead);
            TargetFacing = Wrap360(Weapon->Rotation.Yaw);
            break;
        }
        case ERotTarget_RememberedWorldPoint:
            if (GJORTworldpoint == nullptr) return 0;
            Angle = CalculateTargetAngleFromWorldPoint(GJORTworldpoint, FrameLookAhead);
            TargetFacing = Wrap360(GJORTworldpoint->Rotation.Yaw);
            break;
        // A rail comes through here with an angle of 0 and gets its real one after the alignment
        // step.
        default: break;
    }

    // Aligning means taking up the target's facing instead of looking at it. With a target yaw of
    // 90 and an AlignOffset of 180 the angle is 270, the opposite direction. A stick has neither
    // facing nor pawn and keeps its angle.
    if (bAlignToTarget) {
        if (TargetFacing >= 0.0f)
            Angle = TargetFacing + AlignOffset;
        else if (TargetPawn != nullptr)
            Angle = AlignOffset + TargetPawn->Rotation.Yaw;
    }

    // How far the angle lies from the owner's yaw turned by ConsentOffset. With a yaw of 0, an
    // offset of 180 and a ConsentAngle of 45, a target at 200 is 20 away and accepted.
    float Consent = CalculateAngleBetween(Angle, ConsentOffset);
    // The rail was already chosen by the facing direction, so its consent is put at 0. Any
    // alignment worked out above is replaced.
    if (TargetType == ERotTarget_Rail) {
        UZQ_AnimationSpline* Rail = GetSplineFromFacingDirection(TargetSubType, ConsentOffset);
        if (Rail == nullptr) return 0;
        Angle = CalculateTargetAngleFromSpline(Rail);
        Consent = 0.0f;
    }
    if (Consent > ConsentAngle) return 0;

    // Only opponents are tracked while they move.
    if (TargetType != ERotTarget_Opponent) {
        FrameLookAhead = 0.0f;
        TicksToTrack = 0.0f;
    }
    TargetActor = TargetPawn;
    // Turns the side at FacingOffset toward the target, not the front: for an angle of 90 and an
    // offset of 90 the yaw becomes 0.
    TargetAngle = Angle - FacingOffset;
    // The offset passed is 0 because FacingOffset is already part of TargetAngle. Both angles are
    // cut to whole degrees, so 90.7 counts as 90.
    AngleBetween = CalculateAngleBetween(float(Trunc(TargetAngle)), 0.0f);
    // A turn given no ticks takes the whole angle in one step.
    const float WholeAngle = float(Trunc(AngleBetween));
    AmountToRotate = TickCount > 0.0f ? WholeAngle / TickCount : WholeAngle;
    return 1;
}

// Yaw from the owner to where the target will be. The velocity counts per tick: 3 units a tick
// over 10 ticks aims 30 units ahead. Height is not led, as it has no part in the yaw.
float UGamePlayerRotation::CalculateTargetAngle(FVector targetLocation, FVector targetVelocity, float lookAheadTicks) {
    const FVector Hips = HipsLocation(Owner);
    const FVector Led(targetLocation.x + targetVelocity.x * lookAheadTicks, targetLocation.y,
                      targetLocation.z + targetVelocity.z * lookAheadTicks);
    return Wrap360(Sub(Led, Hips).Rotation().Yaw);
}

float UGamePlayerRotation::CalculateTargetAngleFromPawn(AGamePawn* pTargetPawn, float lookAheadTicks) {
    return CalculateTargetAngle(HipsLocation(pTargetPawn), pTargetPawn->GameAccumulatedVelocity, lookAheadTicks);
}

float UGamePlayerRotation::CalculateTargetAngleFromWorldPoint(AGameWorldPoint* pTargetWorldPoint,
                                                              float lookAheadTicks) {
    // A point stands still, so with a zero velocity the look-ahead has no effect.
    return CalculateTargetAngle(pTargetWorldPoint->Location, FVector(0.0f, 0.0f, 0.0f), lookAheadTicks);
}

float UGamePlayerRotation::CalculateTargetAngleFromWeapon(AGameWeapon* pTargetWeapon, float lookAheadTicks) {
    return CalculateTargetAngle(pTargetWeapon->Location, FVector(0.0f, 0.0f, 0.0f), lookAheadTicks);
}

float UGamePlayerRotation::CalculateTargetAngleFromStick() {
    const FVector Movement = GetPawnStickMovement(Owner);
    // A stick pushed 0.5 or less gives the owner's own yaw, which leaves nothing to turn.
    const float Yaw = Movement.Size() > 0.5f ? Movement.Rotation().Yaw : Owner->Rotation.Yaw;
    return Wrap360(Yaw);
}

float UGamePlayerRotation::CalculateTargetAngleFromSpline(UZQ_AnimationSpline* pSpline) {
    FVector Start, End;
    pSpline->Spline->GetPositionAtTime(Start, 0.0f);
    pSpline->Spline->GetPositionAtTime(End, 1.0f);
    // At a right angle to the straight line from the spline's start to its end; bends between them
    // do not count. The sum can pass 360 (300 gives 390), and CalculateAngleBetween wraps it.
    return 90.0f + Sub(End, Start).Rotation().Yaw;
}

// Size of the turn from the owner's yaw, shifted by rotationOffset, to targetAngle. The sign is
// dropped; Tick finds the direction for itself.
float UGamePlayerRotation::CalculateAngleBetween(float targetAngle, float rotationOffset) {
    float Yaw = Owner->Rotation.Yaw;
    if (rotationOffset != 0.0f) Yaw = FRotator::AddAngles(Yaw, rotationOffset);
    return std::fabs(FRotator::AddAngles(Wrap360(targetAngle), -Wrap360(Yaw)));
}

AGameWorldPoint* UGamePlayerRotation::GetClosestWorldPointOfType(int worldPointType) {
    AGameWorldPoint* Closest = nullptr;
    float ClosestDistance = 0.0f;
    for (AGameWorldPoint& Point : g_WorldPoints) {
        if (Point.ThisPointType != worldPointType) continue;
        const float Distance = DistanceSquared(Point.Location, Owner->Location);
        if (Closest == nullptr || Distance < ClosestDistance) {
            Closest = &Point;
            ClosestDistance = Distance;
        }
    }
    // Having no point of the type at all is treated as an error in the level's data and raises an
    // assertion.
    if (Closest == nullptr) QorAssertFail("\"ClosestGameWorldPoint\"", "GamePlayerRotation", __LINE__, nullptr);
    return Closest;
}

// Picks a point of the type within the consent range, weighing how well the pawn faces it against
// how near it is. Returns null when none lies in range.
AGameWorldPoint* UGamePlayerRotation::GetTargetWorldPointOfType(int worldPointType, float consentOffset,
                                                                float consentAngle, float distanceWeight,
                                                                float angleWeight) {
    AGameWorldPoint* Best = nullptr;
    float BestScore = 0.0f, BestDistance = 0.0f;
    for (AGameWorldPoint& Point : g_WorldPoints) {
        if (Point.ThisPointType != worldPointType) continue;
        const float Angle =
            CalculateAngleBetween(float(Trunc(CalculateTargetAngleFromWorldPoint(&Point, 0.0f))), consentOffset);
        // The angle is never negative, so a consentAngle of 0 or less lets no point through, which
        // also keeps the division below from meeting a zero.
        if (!(Angle < consentAngle)) continue;
        const float Distance = DistanceSquared(Owner->Location, Point.Location);
        // Runs from the full weight straight ahead to 0 at the edge of the range: 45 out of 90
        // gives half the weight.
        const float AngleScore = angleWeight * (1.0f - Angle / consentAngle);
        if (Best == nullptr) {
            Best = &Point;
            BestScore = AngleScore;
            BestDistance = Distance;
        } else if (angleWeight != 0.0f) {
            // The distance term is relative to the current best; the best keeps its angle term alone.
            float Score = AngleScore;
            // Distances are squared, so a point half as far adds 0.75 of the weight. With both
            // weights 1 and a range of 90, a best at 45 degrees scores 0.5; a point at 60 degrees
            // and half the distance scores 0.33 + 0.75 and replaces it.
            if (distanceWeight != 0.0f) Score += distanceWeight * (1.0f - Distance / BestDistance);
            if (Score > BestScore) {
                Best = &Point;
                BestScore = AngleScore;
                BestDistance = Distance;
            }
        } else if (Distance < BestDistance) {
            Best = &Point;
            BestDistance = Distance;
        }
    }
    return Best;
}

// Finds a rail that the pawn's heading, turned by rotationOffset, runs into. Types 0 and 3 share
// the first section; a type outside 0 to 3 has no rails and gives null.
UZQ_AnimationSpline* UGamePlayerRotation::GetSplineFromFacingDirection(int splineType, float rotationOffset) {
    AZQ_TriggerVolume& Volumes = Owner->InsideVolumes;
    TArrayNoInit<UZQ_AnimationSpline*>* Rails = nullptr;
    if (splineType == 0 || splineType == 3)
        Rails = &Volumes.SectionASplines;
    else if (splineType == 1)
        Rails = &Volumes.SectionBSplines;
    else if (splineType == 2)
        Rails = &Volumes.SectionCSplines;
    if (Rails == nullptr || Rails->Num() == 0) return nullptr;

    FRotator Facing = Owner->Rotation;
    Facing.Yaw += rotationOffset;
    FVector Heading = Facing.Vector();
    Heading.Normalize(1e-8f);

    // The first rail in list order that the heading crosses is taken, even if a later one is
    // nearer. Rails are tested as straight lines from start to end, and the crossing point itself
    // is not used.
    for (int32_t i = 0; i < Rails->Num(); ++i) {
        UZQ_AnimationSpline* Rail = (*Rails)(i);
        FVector Start, End, Crossing;
        Rail->Spline->GetPositionAtTime(Start, 0.0f);
        Rail->Spline->GetPositionAtTime(End, 1.0f);
        if (ComputeRayLineSegmentIntersection2D(Crossing, Owner->Location, Heading, Start, End)) return Rail;
    }
    return nullptr;
}

// Slides the pawn onto its world point over the remaining ticks, aiming afresh on each call so
// that a moving point is followed, and lands exactly on the last one.
void AGamePawn::InterpPawnToGameWorldPoint(float DeltaSeconds) {
    const float Ticks = 60.0f * DeltaSeconds;
    AGameWorldPoint* Point = ClosestGameWorldPoint;
    // With the point gone, the pawn coasts on at the last velocity until its ticks run out, and
    // then the slide ends.
    if (Point == nullptr) {
        if (TicksToReachGameWorldPoint > 0) {
            Move(Ticks * v3InterpVel);
            TicksToReachGameWorldPoint -= Trunc(Ticks);
        } else {
            bInterpToGameWorldPoint = 0;
        }
        return;
    }

    // The offset is in the point's own axes: the columns of its rotation.
    const FMatrix Axes(FVector(0.0f, 0.0f, 0.0f), Point->Rotation);
    const float* E = Axes.element;
    const FVector& Offset = v3GameWorldPointOffset;
    const FVector Target(Point->Location.x + E[0] * Offset.x + E[1] * Offset.y + E[2] * Offset.z,
                         Point->Location.y + E[4] * Offset.x + E[5] * Offset.y + E[6] * Offset.z,
                         Point->Location.z + E[8] * Offset.x + E[9] * Offset.y + E[10] * Offset.z);
    FVector Difference = Sub(Target, Location);
    // The slide is level: the pawn keeps its height whatever the point's is.
    Difference.y = 0.0f;

    if (TicksToReachGameWorldPoint > 1) {
        // The remaining way shared over the remaining ticks: 100 units with 10 ticks left gives
        // 10, then 90 with 9 left gives 10 again.
        const float Speed = Difference.Size() / float(TicksToReachGameWorldPoint);
        FVector Direction = Difference;
        Direction.Normalize(1e-8f);
        v3InterpVel = Speed * Direction;
        if (Speed != 0.0f) Move(v3InterpVel);
        if (bAlsoAdjustFacingOnGameWorldPointInterp) {
            const float Yaw = Wrap360(Rotation.Yaw);
            const float Remaining =
                FRotator::AddAngles(Point->Rotation.Yaw + RotationOffsetForGameWorldPointInterp, -Yaw);
            const float Step = RotationVel * Ticks;
            // A step is taken only while more than that step remains. The rest is left to the
            // final branch, which sets the yaw exactly, so the turn does not overshoot.
            if (std::fabs(Remaining) > std::fabs(Step)) {
                FRotator Turned = Rotation;
                Turned.Yaw = FRotator::AddAngles(Turned.Yaw, Step);
                ZQ_DesiredRotation = Turned;
                SetRotation(Turned);
            }
        }
        TicksToReachGameWorldPoint -= Trunc(Ticks);
    } else {
        // One tick or none left: the whole remaining way is covered at once, so no rounding error
        // is left over.
        Move(Difference);
        MasterInterpFrames = 0.0f;
        bInterpToGameWorldPoint = 0;
        if (bAlsoAdjustFacingOnGameWorldPointInterp) {
            // Starts from the point's full rotation, so pitch and roll are taken over too and not
            // just the yaw.
            FRotator Final = Point->Rotation;
            Final.Yaw = FRotator::AddAngles(Point->Rotation.Yaw, RotationOffsetForGameWorldPointInterp);
            ZQ_DesiredRotation = Final;
            SetRotation(Final);
        }
    }
}

// Sets the desired rotation only and leaves the pawn's actual one as it is. ClosestGameWorldPoint
// must be set before the call. The first argument is not used.
void AGamePawn::AlignPawnToGameWorldPointFacing(int, float RotationOffset) {
    ZQ_DesiredRotation = ClosestGameWorldPoint->Rotation;
    if (std::fabs(RotationOffset) > 0.00001f)
        ZQ_DesiredRotation.Yaw = FRotator::AddAngles(ZQ_DesiredRotation.Yaw, RotationOffset);
}
