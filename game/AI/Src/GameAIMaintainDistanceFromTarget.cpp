// Keeping distance from a target: the start, keep-distance and end logics and their builders.
#include "game/AI/Src/GameAIMaintainDistanceFromTarget.h"

#include <cmath>

#include "game/AI/Src/GameAISubsystem.h"
#include "game/AI/Src/GameAIMath.h"
#include "game/AI/Src/ZQ_AIFSMLoader.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GameWorldPoints.h"
#include "game/Logic/Src/ZQ_Formula.h"

namespace {

// The squared distance that stands for "none".
constexpr float kNoDistance = 3.4e12f;
// A destination nearer than 20 units (squared 400) counts as reached.
constexpr float kReachedSquared = 400.0f;
// Stable frames per second of waiting.
constexpr float kFramesPerSecond = 60.0f;
constexpr float kTwoPi = 6.28318530717958647692f;

// Scales the random fraction into the range: with 2 and 5, a fraction of 0.5 gives 3.5. Equal
// limits give that fixed time.
float RandomTime(float Min, float Max) { return Min + (Max - Min) * appRandFraction(); }

// The rope distance in a direction, 0 when there is none to speak of.
float RopeSquared(AGamePawn& Pawn, GameAIRaycastDirections Direction) {
    // The result stays squared, so callers must compare it with squared lengths. A zero then reads
    // as a rope right beside the pawn, so a direction without a positive answer counts as blocked.
    const float d = UGameAISubsystem::GetSubsystem()->GetRopeDistanceSquared(&Pawn, Direction);
    return d > 0.0f ? d : 0.0f;
}

// The queued event carries the running script context as its context, as the behaviour's other
// deferred events do; the queue only stores it.
void QueueEvent(AGameAIController& Ctl, EGameAIEvent Which) {
    // The context is set only while the keep-distance Process runs. Called at another time, or
    // with a context that has no state-machine instance, the event is dropped silently.
    UZQ_FSMScriptContext* Context = Ctl.MDFTLocals.CurrentContext;
    UZQ_AIFSMInstance* Instance = Context ? static_cast<UZQ_AIFSMInstance*>(Context->FSMInstance) : nullptr;
    if (Instance) Instance->ReceiveDeferredEvent(&Ctl.Event(Which), reinterpret_cast<UZQ_AIEventContext*>(Context));
}

// Putting the destination on the pawn itself makes the distance check at the end of Process come
// out as zero, which is what clears the direction and speed.
void StandStill(AGameAIController& Ctl, const AGamePawn& Pawn) {
    Ctl.GameDestinationPosition = Pawn.Location;
    Ctl.MovementType = EMove_SeekNone;
}

void SetDestination(AGameAIController& Ctl, const FVector& Destination) {
    Ctl.GameDestinationPosition = Destination;
    Ctl.MovementType = EMove_SeekPoint;
    // StandStill leaves this field alone, so a stop made through it keeps the last walking goal on
    // record.
    Ctl.LastSetDestination = Destination;
}

// A stretch ends: back to waiting with a fresh region count.
uint8_t BackToWaiting(FMaintainDistanceFromTargetParams& P) {
    // Clearing the flag makes the next stretch plan itself from scratch. The frame count must go
    // back to zero as well, because Waiting measures its time with it and would otherwise count
    // the frames spent walking.
    P.InProgress = 0;
    P.FramesRegionUnchanged = 0;
    return EMDState_Waiting;
}

}  // namespace

void FMaintainDistanceFromTargetParams::Clear() {
    InProgress = ChoiceCircleLeft = CurrentState = 0;
    DistanceMin = DistanceMax = DistanceMinDesired = 0.0f;
    ReactionDelay = CirclingAngleMultiplier = FramesRegionUnchanged = 0;
    CirclingTimeMin = CirclingTimeMax = WaitingTimeMin = WaitingTimeMax = 0.0f;
    DistanceToTravelInProgress = 0.0f;
    LastTargetPosition = LastOwnPosition = FVector(0.0f, 0.0f, 0.0f);
    CirclingRadius = CirclingTimer = CurrentWaitingTimer = LastDistanceToTarget = 0.0f;
    LastDeltaDistance = LastTargetDeltaSize = LastTargetToMeDot = 0.0f;
    // With both limits at zero, two distances above zero read as too far, so the record is of no
    // use until the start logic fills it.
    DistMinSquared = DistMaxSquared = 0.0f;
    grid.Reset();
    UseWorldPoint = WorldPointType = 0;
}

// ---- start ----

void UGameAIStateLogic_StartMaintainingDistanceFromTarget::Process(LogicScriptContext* Context, float DeltaTime) {
    AGameAIController* Ctl = GetAIController(static_cast<UZQ_AIFSMScriptContext*>(Context));
    if (!Ctl || !Ctl->OwnPawn) return;
    AGamePawn& Pawn = *Ctl->OwnPawn;
    FMaintainDistanceFromTargetParams& P = Ctl->MDFTParams;
    P.InProgress = 0;
    P.DistanceToTravelInProgress = 0.0f;
    // These two must be copied before the distance below is measured, because
    // GetCurrentTargetLocation reads them from the record to choose between a world point and the
    // target.
    P.UseWorldPoint = UseWorldPoint;
    P.WorldPointType = WorldPointType;
    const float d2 = AIHorizontalDistanceSquared(Pawn.Location, UGameAIStateLogic_MaintainDistanceFromTarget::GetCurrentTargetLocation(*Ctl));
    P.DistanceMax = DistanceMax;
    P.DistanceMin = DistanceMin;
    P.DistanceMinDesired = MinDesiredDistance;
    P.CirclingAngleMultiplier = CirclingAngleMultiplier;
    P.CirclingTimeMin = CirclingTimeMin;
    P.CirclingTimeMax = CirclingTimeMax;
    P.WaitingTimeMin = WaitingTimeMin;
    P.WaitingTimeMax = WaitingTimeMax;
    // Draws the first wait from the limits copied just above. Later waits are drawn by Waiting
    // when it hands over to circling.
    P.CurrentWaitingTimer = RandomTime(P.WaitingTimeMin, P.WaitingTimeMax);
    // This is the squared ground distance, not the distance itself.
    P.LastDistanceToTarget = d2;
    P.LastDeltaDistance = 0.0f;
    P.CurrentState = EMDState_Waiting;
    P.FramesRegionUnchanged = 0;
    P.ReactionDelay = ReactionDelay;
    StandStill(*Ctl, Pawn);
    P.LastTargetPosition = UGameAIStateLogic_MaintainDistanceFromTarget::GetCurrentTargetLocation(*Ctl);
    P.LastTargetToMeDot = 0.0f;
    P.LastTargetDeltaSize = 0.0f;
    // One grid slot per point on the circle: 8 gives a point every 45 degrees. GoingCircling fills
    // the slots at the start of a stretch, once the radius is known.
    P.grid.Resize(CirclingAngleMultiplier);
    // The limits are squared once here so that the region test needs no square root: a minimum of
    // 200 is kept as 40000.
    P.DistMinSquared = DistanceMin * DistanceMin;
    P.DistMaxSquared = DistanceMax * DistanceMax;
    ProcessChildren(Context, DeltaTime);
}

// ---- keep distance ----

void UGameAIStateLogic_MaintainDistanceFromTarget::Process(LogicScriptContext* Context, float DeltaTime) {
    AGameAIController* Ctl = GetAIController(static_cast<UZQ_AIFSMScriptContext*>(Context));
    if (!Ctl || !Ctl->OwnPawn) return;
    AGamePawn& Pawn = *Ctl->OwnPawn;
    FMaintainDistanceFromTargetLocals& L = Ctl->MDFTLocals;
    FMaintainDistanceFromTargetParams& P = Ctl->MDFTParams;
    // A wrestler that may not move skips the frame: its sub-state and timers stand still.
    if (!Ctl->CanMove(&Pawn)) return;
    // QueueEvent finds the state-machine instance through this pointer, so it has to be set before
    // a sub-state runs. It is cleared again at the end, so the record doesn't hold on to a context
    // after the call.
    L.CurrentContext = static_cast<UZQ_FSMScriptContext*>(Context);
    L.CurrentFrameDeltaTime = DeltaTime;
    L.DesiredTarget = GetCurrentTargetLocation(*Ctl);
    L.MeToTarget = FVector(L.DesiredTarget.x - Pawn.Location.x, L.DesiredTarget.y - Pawn.Location.y,
                           L.DesiredTarget.z - Pawn.Location.z);
    // Height is left out here, although MeToTarget still carries it. The sub-states later
    // overwrite MeToTarget with their own step, so this distance must be taken first.
    L.DistToTargetSquared = L.MeToTarget.x * L.MeToTarget.x + L.MeToTarget.z * L.MeToTarget.z;
    L.DistToTargetSquaredLastFrame = AIHorizontalDistanceSquared(P.LastTargetPosition, P.LastOwnPosition);
    // Must run before the switch: Waiting reads both the region and the frame count, which this
    // call updates by reference.
    L.MyRegion = GetCurrentRegion(P.FramesRegionUnchanged, L.DistToTargetSquared, P.DistMinSquared, P.DistMaxSquared,
                                  L.DistToTargetSquaredLastFrame);
    // A state value outside the four cases runs no sub-state and falls back to waiting on the next
    // frame.
    uint8_t Next = EMDState_Waiting;
    switch (P.CurrentState) {
        case EMDState_Waiting: Next = Waiting(*Ctl, Pawn); break;
        case EMDState_GoingTowards: Next = GoingTowards(*Ctl, Pawn); break;
        case EMDState_GoingBackwards: Next = GoingBackwards(*Ctl, Pawn); break;
        case EMDState_GoingCircling: Next = GoingCircling(*Ctl, Pawn); break;
        default: break;
    }
    // Steering is derived from the destination the sub-state has just written, so this has to
    // follow the switch.
    const float dx = Ctl->GameDestinationPosition.x - Pawn.Location.x;
    const float dz = Ctl->GameDestinationPosition.z - Pawn.Location.z;
    const float d2 = dx * dx + dz * dz;
    // Only a destination between the two limits gives movement. The direction is passed on with
    // its full length, not as a unit vector.
    if (d2 > kReachedSquared && d2 < kNoDistance) {
        Ctl->GameDesiredDirection = FVector(dx, 0.0f, dz);
        Ctl->GameDesiredSpeed = 1.0f;
    } else {
        StandStill(*Ctl, Pawn);
        Ctl->GameDesiredDirection = FVector(0.0f, 0.0f, 0.0f);
        Ctl->GameDesiredSpeed = 0.0f;
    }
    // The new sub-state first runs on the next frame, so a stretch plans itself from that frame's
    // distances.
    P.CurrentState = Next;
    Ctl->ExcludeTargetFromObstacleAutojoining = 1;
    ProcessChildren(Context, DeltaTime);
    L.CurrentContext = nullptr;
}

uint8_t UGameAIStateLogic_MaintainDistanceFromTarget::GetCurrentRegion(int& FramesUnchanged, float DistanceToTarget,
                                                                      float RangeClose, float RangeFar,
                                                                      float DistanceToTargetLastFrame) {
    // The count grows only when both distances lie in the same band. With squared limits 40000 and
    // 90000, the pair 62500 and 64000 adds one, while 62500 and 96100 sets it to zero and returns
    // in range. The comparisons are strict, so exactly 90000 fits none of the three tests: it
    // resets the count and also returns in range.
    if (DistanceToTarget > RangeFar && DistanceToTargetLastFrame > RangeFar) {
        ++FramesUnchanged;
        return EMDRegion_TooFar;
    }
    if (DistanceToTarget < RangeClose && DistanceToTargetLastFrame < RangeClose) {
        ++FramesUnchanged;
        return EMDRegion_TooClose;
    }
    if (DistanceToTarget > RangeClose && DistanceToTarget < RangeFar && DistanceToTargetLastFrame > RangeClose &&
        DistanceToTargetLastFrame < RangeFar) {
        ++FramesUnchanged;
        return EMDRegion_InRange;
    }
    FramesUnchanged = 0;
    if (DistanceToTarget > RangeFar) return EMDRegion_TooFar;
    if (DistanceToTarget < RangeClose) return EMDRegion_TooClose;
    return EMDRegion_InRange;
}

uint8_t UGameAIStateLogic_MaintainDistanceFromTarget::Waiting(AGameAIController& Ctl, AGamePawn& Pawn) {
    FMaintainDistanceFromTargetParams& P = Ctl.MDFTParams;
    StandStill(Ctl, Pawn);
    Ctl.GameDesiredSpeed = 0.0f;
    switch (Ctl.MDFTLocals.MyRegion) {
        // Leaving the band interrupts the wait without drawing a new waiting time. The cleared
        // flag makes the walking sub-state work out its distance on its first frame.
        case EMDRegion_TooFar: P.InProgress = 0; return EMDState_GoingTowards;
        case EMDRegion_TooClose: P.InProgress = 0; return EMDState_GoingBackwards;
        default: break;
    }
    // The stable-frame count in seconds, as a float: waiting times need not be whole seconds.
    if (float(P.FramesRegionUnchanged) / kFramesPerSecond >= P.CurrentWaitingTimer) {
        // Reached when, for example, a timer of 2.5 meets a count of 150 frames. The time for the
        // next wait is drawn now; the count itself is cleared by BackToWaiting when the circling
        // ends.
        P.CurrentWaitingTimer = RandomTime(P.WaitingTimeMin, P.WaitingTimeMax);
        P.InProgress = 0;
        return EMDState_GoingCircling;
    }
    return EMDState_Waiting;
}

uint8_t UGameAIStateLogic_MaintainDistanceFromTarget::GoingTowards(AGameAIController& Ctl, AGamePawn& Pawn) {
    FMaintainDistanceFromTargetParams& P = Ctl.MDFTParams;
    FMaintainDistanceFromTargetLocals& L = Ctl.MDFTLocals;
    const float D = std::sqrt(L.DistToTargetSquared), DLast = std::sqrt(L.DistToTargetSquaredLastFrame);
    if (!P.InProgress) {
        P.InProgress = 1;
        // The distance to the band's outer edge, raised to the desired minimum: at 350 with a
        // maximum of 300 it is 50, and a minimum of 80 makes it 80, which carries the pawn into
        // the band instead of stopping on its edge.
        P.DistanceToTravelInProgress = D - P.DistanceMax;
        if (P.DistanceToTravelInProgress < P.DistanceMinDesired) P.DistanceToTravelInProgress = P.DistanceMinDesired;
    } else {
        // Adds the change against the recorded distance: with 100 left, 290 now and 300 recorded,
        // 90 remain. A target that moves away lengthens the walk.
        P.DistanceToTravelInProgress += D - DLast;
    }
    // The stretch ends when its distance is used up, not when the region changes. Exactly zero
    // still counts as walking.
    if (P.DistanceToTravelInProgress < 0.0f) {
        StandStill(Ctl, Pawn);
        return BackToWaiting(P);
    }
    // Height goes first so that the unit vector, and with it the step, is measured along the
    // ground.
    L.MeToTarget.y = 0.0f;
    L.MeToTarget.Normalize(1e-8f);
    L.MeToTarget = P.DistanceToTravelInProgress * L.MeToTarget;
    SetDestination(Ctl, Pawn.Location + L.MeToTarget);
    return EMDState_GoingTowards;
}

uint8_t UGameAIStateLogic_MaintainDistanceFromTarget::GoingBackwards(AGameAIController& Ctl, AGamePawn& Pawn) {
    FMaintainDistanceFromTargetParams& P = Ctl.MDFTParams;
    FMaintainDistanceFromTargetLocals& L = Ctl.MDFTLocals;
    const float D = std::sqrt(L.DistToTargetSquared), DLast = std::sqrt(L.DistToTargetSquaredLastFrame);
    // Squared because the rope distances it is compared with are squared.
    const float B = DistanceBeforeBackoutTurn * DistanceBeforeBackoutTurn;
    if (!P.InProgress) {
        P.InProgress = 1;
        // The distance back to the inner edge, with the same lower bound as in GoingTowards: at
        // 120 with a minimum of 200 it is 80.
        P.DistanceToTravelInProgress = P.DistanceMin - D;
        if (P.DistanceToTravelInProgress < P.DistanceMinDesired) P.DistanceToTravelInProgress = P.DistanceMinDesired;
    } else {
        // The sign is the reverse of GoingTowards, since gaining distance is the progress here:
        // 125 now against 120 recorded takes 5 off.
        P.DistanceToTravelInProgress += DLast - D;
    }
    if (P.DistanceToTravelInProgress < 0.0f) {
        StandStill(Ctl, Pawn);
        QueueEvent(Ctl, EventBackupCompleted);
        return BackToWaiting(P);
    }
    L.MeToTarget.y = 0.0f;
    L.MeToTarget.Normalize(1e-8f);
    const float Back = RopeSquared(Pawn, AIRD_Backward);
    // The minus sign turns the step away from the target.
    L.MeToTarget = -P.DistanceToTravelInProgress * L.MeToTarget;
    uint8_t Next = EMDState_GoingBackwards;
    // Turns when the rope behind is within the set distance or within WalkSpeed, all as squares.
    // With a set distance of 100 and a WalkSpeed of 150, a rope 140 units behind (19600) passes
    // the first test but triggers the second (22500).
    if (Back <= B || Pawn.WalkSpeed * Pawn.WalkSpeed >= Back) {
        const float Right = UGameAISubsystem::GetSubsystem()->GetRopeDistanceSquared(&Pawn, AIRD_Right);
        const float Left = UGameAISubsystem::GetSubsystem()->GetRopeDistanceSquared(&Pawn, AIRD_Left);
        // Both sides must have room before a turn is tried; it then goes to the side with more.
        // Equal room takes the negative angle.
        if (Right > B && Left > B) {
            L.MeToTarget = RotateAroundVertical(L.MeToTarget, Right > Left ? AngleToBackoutTurn : -AngleToBackoutTurn);
        } else {
            // Ropes behind and beside: the back-off ends, though this frame's point still stands.
            Next = BackToWaiting(P);
            QueueEvent(Ctl, EventBackupCompleted);
        }
    }
    SetDestination(Ctl, Pawn.Location + L.MeToTarget);
    return Next;
}

uint8_t UGameAIStateLogic_MaintainDistanceFromTarget::GoingCircling(AGameAIController& Ctl, AGamePawn& Pawn) {
    FMaintainDistanceFromTargetParams& P = Ctl.MDFTParams;
    FMaintainDistanceFromTargetLocals& L = Ctl.MDFTLocals;
    if (!P.InProgress) {
        P.InProgress = 1;
        // The radius is the present ground distance, so the circle runs through the pawn's own
        // position and circling keeps that distance.
        P.CirclingRadius = std::sqrt(L.MeToTarget.x * L.MeToTarget.x + L.MeToTarget.z * L.MeToTarget.z);
        const int32_t Points = P.grid.Num();
        if (Points > 0) {
            const float Step = kTwoPi / float(Points);
            for (int32_t i = 0; i < Points; ++i) {
                const double a = double(float(i) * Step);
                // Points are offsets from the target, starting along +Z: with 8 points and radius
                // 200, point 2 is about (200, 0, 0). Being offsets, they stay valid when the
                // target moves.
                P.grid(i) = FVector(P.CirclingRadius * float(std::sin(a)), 0.0f, P.CirclingRadius * float(std::cos(a)));
            }
        }
        const float Right = RopeSquared(Pawn, AIRD_Right), Left = RopeSquared(Pawn, AIRD_Left);
        const float TooClose = RopeTooCloseTreshold * RopeTooCloseTreshold;
        const float Radius2 = P.CirclingRadius * P.CirclingRadius;
        // A side is blocked when its rope is nearer than the threshold or than the radius. Left is
        // tested first, so with both sides blocked the pawn goes right; the choice is random only
        // when both are free. It holds for the whole stretch.
        if (Left < TooClose || Left < Radius2)
            P.ChoiceCircleLeft = 0;
        else if (Right < TooClose || Right < Radius2)
            P.ChoiceCircleLeft = 1;
        else
            P.ChoiceCircleLeft = appRandFraction() > 0.5f ? 1 : 0;
        P.CirclingTimer = RandomTime(P.CirclingTimeMin, P.CirclingTimeMax);
    }
    // Tested before this frame's time is taken off, so a drawn time of zero ends the stretch on
    // its first frame.
    if (P.CirclingTimer <= 0.0f) {
        StandStill(Ctl, Pawn);
        QueueEvent(Ctl, EventCircleCompleted);
        return BackToWaiting(P);
    }
    P.CirclingTimer -= L.CurrentFrameDeltaTime;

    // Read again each frame so that the circle follows a moving target.
    FVector T = GetCurrentTargetLocation(Ctl);
    T.y = 0.0f;
    const FVector O(Pawn.Location.x, 0.0f, Pawn.Location.z);
    FVector u2(O.x - T.x, O.y - T.y, O.z - T.z);
    u2.Normalize(1e-8f);
    const float r2 = DestPointRadius * DestPointRadius;
    float Best = kNoDistance;
    int32_t Good = -1, Ok = -1;
    for (int32_t i = 0; i < P.grid.Num(); ++i) {
        const FVector g = T + P.grid(i);
        const FVector t(g.x - O.x, g.y - O.y, g.z - O.z);
        // The sign tells which side of the line to the target the point lies on. Facing +Z, a
        // point toward +X gives a positive value and matches a left choice; a point exactly in
        // line gives 0 and counts as right.
        const float CrossY = L.MeToTarget.z * t.x - L.MeToTarget.x * t.z;
        if (uint8_t(CrossY > 0.0f ? 1 : 0) != P.ChoiceCircleLeft) continue;
        // The direction from the target to the point, against the direction from the target to us.
        FVector u1 = P.grid(i);
        u1.Normalize(1e-8f);
        // Both vectors have unit length, so this is the cosine of the angle between the point and
        // the pawn as seen from the target. With a limit of 60 degrees (0.5), a point 45 degrees
        // round (0.71) passes and one at 90 degrees (0) fails, which avoids cutting across the
        // circle.
        const float dp = u1.DotProduct(u2);
        const float s2 = t.x * t.x + t.z * t.z;
        // The nearest point wins, provided it is outside DestPointRadius, so the pawn always has
        // ground to cover. Only an accepted point lowers Best; the others are kept as a fallback
        // for when none is accepted.
        if (s2 < Best && s2 > r2 && dp > MinAngleToCircleLocationCos) {
            Best = s2;
            Good = i;
        } else if (s2 < Best) {
            Ok = i;
        }
    }
    const int32_t Chosen = Good != -1 ? Good : Ok;
    if (Chosen != -1) {
        SetDestination(Ctl, GetCurrentTargetLocation(Ctl) + P.grid(Chosen));
        return EMDState_GoingCircling;
    }
    // No point lies on the chosen side, or the grid is empty: the stretch ends early but still
    // reports completion, so listeners get the same event as after a full one.
    Ctl.GameDesiredSpeed = 0.0f;
    Ctl.GameDesiredDirection = FVector(0.0f, 0.0f, 0.0f);
    Ctl.GameDestinationPosition = Ctl.LastSetDestination = Pawn.Location;
    Ctl.MovementType = EMove_SeekNone;
    QueueEvent(Ctl, EventCircleCompleted);
    return BackToWaiting(P);
}

FVector UGameAIStateLogic_MaintainDistanceFromTarget::GetCurrentTargetLocation(const AGameAIController& Ctl) {
    const FMaintainDistanceFromTargetParams& P = Ctl.MDFTParams;
    AGamePawn* Own = Ctl.OwnPawn;
    // A type beyond the table has no world points: the target stands in.
    if (P.UseWorldPoint && P.WorldPointType < WORLD_POINT_TYPE_COUNT && Own) {
        // Both indices are inclusive and point into the sorted table; the loop also guards against
        // indices outside it and skips empty slots.
        const int32_t First = g_SortedWorldPointsStartEnd[P.WorldPointType][0];
        const int32_t Last = g_SortedWorldPointsStartEnd[P.WorldPointType][1];
        const AGameWorldPoint* Nearest = nullptr;
        float Best = 0.0f;
        for (int32_t i = First; i <= Last && i < MAX_WORLD_POINTS; ++i) {
            const AGameWorldPoint* Point = i >= 0 ? g_SortedWorldPoints[i] : nullptr;
            if (!Point) continue;
            const float d = AIHorizontalDistanceSquared(Point->Location, Own->Location);
            // The strict comparison keeps the first of two equally near points.
            if (!Nearest || d < Best) Nearest = Point, Best = d;
        }
        // Without a point of the type the answer is the origin; the current target isn't used
        // instead.
        return Nearest ? Nearest->Location : FVector(0.0f, 0.0f, 0.0f);
    }
    if (Ctl.CurrentTarget) return Ctl.CurrentTarget->Location;
    if (!Own) return FVector(0.0f, 0.0f, 0.0f);
    // Has to come before BestTarget is read. It changes the pawn's aim, so this lookup isn't free
    // of side effects despite the const controller.
    Own->TargetClosestPawn();
    AGamePawn* Closest = Own->BestTarget.TargetPawn;
    return Closest ? Closest->Location : FVector(0.0f, 0.0f, 0.0f);
}

// ---- end ----

void UGameAIStateLogic_EndMaintainingDistanceFromTarget::Process(LogicScriptContext* Context, float DeltaTime) {
    // Only the stretch flag is cleared; sub-state, timers and steering stay as they are. The
    // children run even when there is no controller.
    if (AGameAIController* Ctl = GetAIController(static_cast<UZQ_AIFSMScriptContext*>(Context)))
        Ctl->MDFTParams.InProgress = 0;
    ProcessChildren(Context, DeltaTime);
}

// ---- builders ----

UZQ_StateLogic* ZQ_AIBuildStartMaintainingDistanceFromTarget(FZQ_RecordReader& R) {
    // The reads carry no names or offsets, so their order is the record's layout and must not be
    // changed on its own. The new object is handed to the caller.
    auto* L = new UGameAIStateLogic_StartMaintainingDistanceFromTarget;
    R.F32(L->DistanceMin);
    R.F32(L->DistanceMax);
    R.F32(L->MinDesiredDistance);
    R.I32(L->ReactionDelay);
    R.I32(L->CirclingAngleMultiplier);
    R.F32(L->CirclingTimeMin);
    R.F32(L->CirclingTimeMax);
    R.F32(L->WaitingTimeMin);
    R.F32(L->WaitingTimeMax);
    R.U8(L->UseVariableMin);
    R.U8(L->UseVariableMax);
    R.Var(L->DistanceVarMin);
    R.Var(L->DistanceVarMax);
    R.U8(L->UseWorldPoint);
    R.U8(L->WorldPointType);
    return L;
}

UZQ_StateLogic* ZQ_AIBuildMaintainDistanceFromTarget(FZQ_RecordReader& R) {
    auto* L = new UGameAIStateLogic_MaintainDistanceFromTarget;
    R.F32(L->DestPointRadius);
    R.F32(L->MinAngleToCircleLocation);
    // Taken once at load, right after the angle is read, so that GoingCircling can compare dot
    // products directly.
    L->MinAngleToCircleLocationCos = std::cos(L->MinAngleToCircleLocation);
    R.F32(L->DistanceBeforeBackoutTurn);
    R.F32(L->AngleToBackoutTurn);
    R.F32(L->RopeTooCloseTreshold);
    return L;
}

UZQ_StateLogic* ZQ_AIBuildEndMaintainingDistanceFromTarget(FZQ_RecordReader&) {
    // This logic has no tuning, so nothing is read from the record.
    return new UGameAIStateLogic_EndMaintainingDistanceFromTarget;
}
