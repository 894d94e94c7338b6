// The AI's steering: the obstacle circles built from the other wrestlers, the walking direction made
// from the movement logics' wish, and the world-point and trigger-volume queries of navigation.
#include "game/AI/Src/GameAISteering.h"

#include <cmath>

#include "engine/NGC/NGC_Debug.h"
#include "game/AI/Src/GameAIController.h"
#include "game/AI/Src/GameAIMath.h"
#include "game/AI/Src/GameAISubsystem.h"
#include "game/AI/Src/GamePathfinding.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GameWorldPoints.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GamePawn/ZQ_ProximityVolumes.h"
#include "game/GameSettings.h"

namespace {

constexpr const char* kFile = "GameAIController";
// A squared distance that stands for "nothing found". It starts the nearest searches, and the
// world-point queries return it when no point matches, so callers can compare against it without a
// separate flag.
constexpr float kNothingSquared = 3.4e12f;
constexpr uint8_t kDeathTypeEliminated = 12;
constexpr float kPiOver2 = 1.5707964f;
constexpr float kRadiansToDegrees = 57.29578f;
// The trigonometry table divides a full turn into 16384 steps, so 90 degrees is 4096 steps.
constexpr float kTableStepsPerDegree = 16384.0f / 360.0f;

// The ring pathfinder, through the AI subsystem that keeps it for the match; null before the
// subsystem's set-up, when the ring tests are left out.
GamePathfinder* SteeringPathfinder() { return UGameAISubsystem::GetSubsystem()->Pathfinder; }

// An angle of FVector::Rotation brought into 0 <= a < 360.
float Wrapped360(float Degrees) {
    // One turn is added or taken off at most, so the input must lie within -360 to 720. The second
    // test also sees the result of the first: a tiny negative angle can round up to exactly 360
    // and is then brought to 0.
    if (Degrees < 0.0f) Degrees += 360.0f;
    if (Degrees >= 360.0f) Degrees -= 360.0f;
    return Degrees;
}

// The heading hold: below this many degrees of change the last heading is kept, by the length of the
// wish.
float HoldAngle(float Length) {
    constexpr float DIST_1 = 450.0f, DIST_2 = 350.0f, DIST_3 = 250.0f, DIST_4 = 150.0f;
    // Fractions of a full turn: 2.8125, 5.625, 11.25, 22.5 and 45 degrees.
    constexpr float GRAN_1 = 360.0f / 128.0f, GRAN_2 = 360.0f / 64.0f, GRAN_3 = 360.0f / 32.0f, GRAN_4 = 360.0f / 16.0f,
                    GRAN_5 = 360.0f / 8.0f;
    // The bounds are exclusive, so a length of exactly 450 falls into the next step. A wish of 400
    // holds the heading against changes below 5.625 degrees, one of 100 against changes below 45.
    if (Length > DIST_1) return GRAN_1;
    if (Length > DIST_2) return GRAN_2;
    if (Length > DIST_3) return GRAN_3;
    if (Length > DIST_4) return GRAN_4;
    return GRAN_5;
}

// The exchange sort of the navigation lists: equal distances are never swapped, so the order of
// equals is not kept.
template <class T, class Distance>
void ExchangeSort(TArray<T>& List, Distance DistanceOf) {
    // Sorts the list in place, nearest first. Position i is compared with the entries after it and
    // takes over any nearer one: distances 9, 4, 1 become 4, 9, 1, then 1, 9, 4, then 1, 4, 9.
    const int32_t Count = List.Num();
    for (int32_t i = 0; i < Count; ++i) {
        float di = DistanceOf(List(i));
        for (int32_t j = i + 1; j < Count; ++j) {
            if (DistanceOf(List(j)) < di) {
                const T Held = List(i);
                List(i) = List(j);
                List(j) = Held;
                // The held distance must follow the swap; otherwise later entries would be
                // compared with the one that has just been moved away.
                di = DistanceOf(List(i));
            }
        }
    }
}

}  // namespace

// ---- The circles ----

void FAIObstacle::Reset() {
    // The list refers to pawns without owning them, so dropping the pointers is enough.
    for (AGamePawn*& Pawn : PawnsList) Pawn = nullptr;
    NumPawns = 0;
    bExcludeFromAutoJoining = 0;
}

void FAICObstacleCircle::Reset() {
    // The base clears the pawns and the join flag. Center, the clearance scale and the controller
    // keep their old values, which does not matter while NumPawns is 0, since the loops over the
    // circles skip such entries.
    FAIObstacle::Reset();
    Radius = 0.0f;
}

int FAICObstacleCircle::IsObstacleToTheLeft(const FVector& InPt1, const FVector& InDirection) const {
    const FVector ToCenter = Center - InPt1;
    // The sign of the horizontal cross product gives the side. Facing +z, a centre at x = -1 gives
    // -1 and counts as left. A centre exactly on the line gives 0 and counts as right.
    return InDirection.z * ToCenter.x - InDirection.x * ToCenter.z < 0.0f ? 1 : 0;
}

int FAICObstacleCircle::IntersectLine(const FVector& InPt1, const FVector& InPt2) const {
    const FVector r = InPt2 - InPt1;
    const FVector c = Center - InPt1;
    const float rr = r.DotProduct(r);
    // A segment without length has no point strictly between its ends.
    if (rr == 0.0f) return 0;
    // t is the place along the segment nearest to the centre, 0 at the start and 1 at the end.
    const float t = r.DotProduct(c) / rr;
    const FVector d = (r * t) - c;
    // The nearest point must lie strictly between the ends and strictly inside the radius. From z
    // = 0 to z = 10 with the centre at x = 3, z = 5, t is 0.5 and the distance 3: a radius of 4 is
    // hit, a radius of 3 is not. A centre level with or beyond an end is not counted, even if the
    // circle covers that end.
    return t > 0.0f && t < 1.0f && d.x * d.x + d.z * d.z < Radius * Radius ? 1 : 0;
}

int FAICObstacleCircle::IntersectPath(const FVector& InStartPt, const FVector& InDestPt, float InPathWidth) const {
    const FVector Way = InDestPt - InStartPt;
    const int Left = IsObstacleToTheLeft(InStartPt, Way);
    const FVector n = AIHorizontalUnit(Way);
    // The way's edge on the circle's side.
    const FVector Side = Left ? FVector(-n.z, 0.0f, n.x) : FVector(n.z, 0.0f, -n.x);
    // The line is shifted sideways by the full InPathWidth, so that value is a half width, such as
    // the walker's radius. Walking along +z with the circle on the left and a width of 20, the
    // tested line runs at x = -20.
    const FVector Offset = Side * InPathWidth;
    return IntersectLine(InStartPt + Offset, InDestPt + Offset);
}

// Finds the heading from the source that just grazes the circle, and the distance to the point
// where it touches. A nonzero InDesiredDirLeft turns a heading of +z toward +x, which is the side
// opposite to what IsObstacleToTheLeft calls left. Passing that method's answer in therefore bends
// the heading away from the circle.
void FAICObstacleCircle::CalcClearancePoint(FVector& OutDir, float& OutClearanceDistance, int InDesiredDirLeft,
                                            const FVector& InSourcePt, float InSourceRadius) const {
    const float d2 = AIHorizontalDistanceSquared(InSourcePt, Center);
    const FVector n = AIHorizontalUnit(Center - InSourcePt);
    // The circle is enlarged by the source's own radius, so the source can be treated as a point
    // from here on.
    const float r = InSourceRadius * ClearanceScalePercentage + Radius * ClearanceScalePercentage;
    if (d2 < r * r || d2 == 0.0f) {
        // Inside the enlarged circle (or at its centre): straight across the line to the centre.
        OutDir = InDesiredDirLeft ? FVector(n.z, 0.0f, -n.x) : FVector(-n.z, 0.0f, n.x);
    } else {
        // The tangent's angle to the line to the centre, turned about the vertical axis; the ratio is
        // held to acos's domain against rounding.
        float Ratio = r / std::sqrt(d2);
        if (Ratio > 1.0f) Ratio = 1.0f;
        if (Ratio < -1.0f) Ratio = -1.0f;
        const float Alpha = float(std::acos(double(Ratio)));
        // Alpha is the angle at the centre and Beta the one at the source, the two adding up to 90
        // degrees. With r = 100 and a distance of 200 the ratio is 0.5, Alpha is 60 and Beta is 30
        // degrees.
        const float Beta = (kPiOver2 - Alpha) * kRadiansToDegrees;
        const float Theta = InDesiredDirLeft ? Beta : -Beta;
        const int32_t Index = MathTableIndex(Theta * kTableStepsPerDegree);
        const float Cos = MathTableCos(Index), Sin = MathTableSin(Index);
        OutDir = FVector(n.x * Cos + n.z * Sin, 0.0f, -n.x * Sin + n.z * Cos);
    }
    // Pythagoras gives the length of the tangent: for r = 100 and a distance of 200 it is the root
    // of 30000, about 173. Inside the enlarged circle the rest is negative and the distance
    // becomes 0.
    const float Rest = d2 - r * r;
    OutClearanceDistance = Rest >= 0.0f ? std::sqrt(Rest) : 0.0f;
}

// Plans a way round the circle in two legs: OutDir is the first heading, and OutPrelimDestPt is
// the point where the tangent from the destination touches the circle. The side is chosen by where
// the circle lies, then switched if the ring's edge leaves no room there. The result is 1 when the
// chosen way bends left, by the sense of IsObstacleToTheLeft, and 0 when it bends right.
int FAICObstacleCircle::CalcPrelimDestinationPoint(FVector& OutDir, float& OutClearanceDistance,
                                                   FVector& OutPrelimDestPt, const FVector& InSourcePt,
                                                   const FVector& InDestPt, float InSourceRadius) const {
    int Left = IsObstacleToTheLeft(InSourcePt, InDestPt - InSourcePt);
    GamePathfinder* Pathfinder = SteeringPathfinder();
    // The nearest edge points start at the source, so a source and centre in different regions (no
    // edge point found) measure from the source.
    FVector Wall0 = InSourcePt, Wall1 = InSourcePt;
    // The room needed beside the circle: its radius, the walker's full width and 10 units to
    // spare. A radius of 70 and a source radius of 30 need 140.
    const float ChokeBound = Radius + 2.0f * InSourceRadius + 10.0f;
    bool Blocked0 = false, Blocked1 = false;
    if (Pathfinder) {
        Blocked0 = Pathfinder->GetDistToTheNearestEdge(Wall0, InSourcePt, Center, !Left) < ChokeBound;
        // The second side is measured only when the first is too narrow. Otherwise Wall1 stays at
        // the source and Blocked1 stays false.
        if (Blocked0) Blocked1 = Pathfinder->GetDistToTheNearestEdge(Wall1, InSourcePt, Center, Left) < ChokeBound;
    }
    // The first leg turns to the side whose room was measured (away from the circle's side of the way);
    // the arrival leg, seen from the destination, reaches the same side of the circle.
    auto Legs = [&]() {
        // Left is captured by reference, so calling Legs again after flipping it recomputes both
        // legs for the other side.
        CalcClearancePoint(OutDir, OutClearanceDistance, Left, InSourcePt, InSourceRadius);
        FVector Arrival;
        float ArrivalDistance;
        // The side is inverted because the destination looks at the circle from the opposite
        // direction; with the same value the two legs would pass on different sides.
        CalcClearancePoint(Arrival, ArrivalDistance, !Left, InDestPt, InSourceRadius);
        OutPrelimDestPt = InDestPt + (Arrival * ArrivalDistance);
    };
    Legs();
    const float p2 = AIHorizontalDistanceSquared(InSourcePt, OutPrelimDestPt);
    const float c2 = AIHorizontalDistanceSquared(InSourcePt, Wall0);
    const float Room2 = InSourceRadius * InSourceRadius;
    // A narrow side rules out the detour only if the turning point lies farther from the source
    // than the wall point does, and more than a source radius away from that wall point. A short
    // detour that stays before the narrow place is kept.
    if (Blocked0 && p2 > c2 && AIHorizontalDistanceSquared(Wall0, OutPrelimDestPt) > Room2) {
        if (Blocked1 && p2 > c2 && AIHorizontalDistanceSquared(Wall1, OutPrelimDestPt) > Room2) {
            // With both sides closed the state machine is told, and the outputs keep the plan for
            // the first side.
            if (AIController) AIController->SendAIFSMEvent(&AIController->Event(EventDestinationUnreachable));
        } else {
            Left = !Left;
            Legs();
        }
    }
    return Left == 0 ? 1 : 0;
}

// ---- The controller's circles ----

void AGameAIController::UpdateObstacles() {
    // A dead wrestler's circles are no longer rebuilt, except for the one death type that is let
    // through.
    if (OwnPawn->bDead && OwnPawn->DeathType != kDeathTypeEliminated) return;
    // The circles are built once and kept until the flag is cleared elsewhere, so several queries
    // can share one build.
    if (bObstaclesUpdated) return;
    AICollisionRadius = AvoidanceRadiusScale * OwnPawn->broadPhaseRadius * OwnPawn->broadPhaseWidthScale;
    bObstaclesUpdated = 1;
    for (int32_t c = 0; c < AI_OBSTACLE_CIRCLES; ++c) DynaObstacles[c].Reset();

    static const FName HeadBone("Head");
    static const FName ToeBone("righttoebase");
    int32_t current_obstacle = 0;
    // The player count is capped at 4, the number of slots this loop may visit.
    const int32_t Slots = g_GameSettings.m_Current.iNumPlayers < 4 ? g_GameSettings.m_Current.iNumPlayers : 4;
    for (int32_t i = 0; i < Slots; ++i) {
        AGamePawn* Other = g_Pawns[i];
        // An empty slot (a wrestler not yet in or already gone) makes no circle.
        if (!Other || Other == OwnPawn) continue;
        QOR_ASSERT(current_obstacle < MAX_OBSTACLE_PAWNS, "\"current_obstacle < MAX_OBSTACLE_PAWNS\"", kFile, __LINE__);
        FAICObstacleCircle& Circle = DynaObstacles[current_obstacle++];
        Circle.Center = Other->Location;
        Circle.Radius = AvoidanceRadiusScale * Other->broadPhaseRadius * Other->broadPhaseWidthScale;
        Circle.PawnsList[Circle.NumPawns++] = Other;
        Circle.ClearanceScalePercentage = TangentAdjustment;
        Circle.AIController = this;
        // The current target can be kept out of joining, so its circle does not merge with a
        // bystander's and grow. CheckForRoom ignores such a circle too, while the crossing and
        // range tests still count it.
        Circle.bExcludeFromAutoJoining = Other == CurrentTarget && ExcludeTargetFromObstacleAutojoining ? 1 : 0;
        if (Other->IsLyingOnGround() && Other->Mesh) {
            const FVector HeadToToe = Other->Mesh->GetBoneLocation(HeadBone) - Other->Mesh->GetBoneLocation(ToeBone);
            // A lying wrestler takes up its length rather than its standing width, so the
            // horizontal head-to-toe distance, scaled, replaces the radius set above.
            Circle.Radius = std::sqrt(HeadToToe.x * HeadToToe.x + HeadToToe.z * HeadToToe.z) * GroundObstacleAdjustment;
        }
        // The circles live on the ground plane. The line tests use full dot products, so a
        // leftover height would shift their result.
        Circle.Center.y = 0.0f;
    }

    // Join circles that come closer than the unsafe distance, until nothing more joins.
    bool Joined = true;
    while (Joined) {
        Joined = false;
        for (int32_t a = 0; a < AI_OBSTACLE_CIRCLES; ++a) {
            FAICObstacleCircle& A = DynaObstacles[a];
            if (A.NumPawns == 0 || A.bExcludeFromAutoJoining) continue;
            for (int32_t b = 0; b < AI_OBSTACLE_CIRCLES; ++b) {
                FAICObstacleCircle& B = DynaObstacles[b];
                if (b == a || B.NumPawns == 0) continue;
                FVector v = B.Center - A.Center;
                v.y = 0.0f;
                // Radii of 50 and 50 with an unsafe distance of 20 join when the centres are 120
                // or less apart.
                const float u = A.Radius + B.Radius + AvoidanceUnsafeDistance;
                if (v.x * v.x + v.z * v.z > u * u || B.bExcludeFromAutoJoining) continue;
                for (int32_t k = B.NumPawns - 1; k >= 0; --k) {
                    A.PawnsList[A.NumPawns++] = B.PawnsList[k];
                    B.PawnsList[k] = nullptr;
                }
                // A circle without pawns counts as unused in all the loops over the array, so this
                // retires B once its pawns have moved to A.
                B.NumPawns = 0;
                // The joined circle sits midway between the two centres. For two radii of 50 with
                // centres 100 apart the new radius is (50 + 50 + 100) / 2 = 100, which spans both.
                // v was taken before the centre moved, so the radius still uses the old distance.
                A.Center = A.Center + v / 2.0f;
                A.Radius = (A.Radius + B.Radius + std::sqrt(v.x * v.x + v.z * v.z)) / 2.0f;
                // A grown circle may now reach one that was passed over earlier, so another round
                // is needed. The rounds end because each join empties one circle.
                Joined = true;
            }
        }
    }
}

int AGameAIController::CheckForRoom(const FVector& InPoint) {
    // Brings the circles and AICollisionRadius up to date before both are used below.
    UpdateObstacles();
    GamePathfinder* Pathfinder = SteeringPathfinder();
    if (Pathfinder) {
        FVector Wall = OwnPawn->Location;
        // A point nearer to the ring's edge than the wrestler's own radius has no room. Without a
        // pathfinder this test is left out and the circles alone decide.
        if (Pathfinder->GetDistToTheNearestEdge(Wall, OwnPawn->Location, InPoint, 0) < AICollisionRadius) return 0;
    }
    for (int32_t c = 0; c < AI_OBSTACLE_CIRCLES; ++c) {
        const FAICObstacleCircle& Circle = DynaObstacles[c];
        if (Circle.bExcludeFromAutoJoining || Circle.NumPawns == 0) continue;
        // The two radii are added, so the wrestler standing at the point must not overlap the
        // circle; touching it exactly still counts as room.
        const float Reach = Circle.Radius + AICollisionRadius;
        if (AIHorizontalDistanceSquared(InPoint, Circle.Center) < Reach * Reach) return 0;
    }
    return 1;
}

// Tests the circles and the collision radius as they stand. Unlike CheckForRoom it does not call
// UpdateObstacles, so they must have been built before.
int AGameAIController::IsCrossingAnObstacle(const FVector& InSourcePt, const FVector& InDestPt) const {
    const FVector Source(InSourcePt.x, 0.0f, InSourcePt.z);
    for (int32_t c = 0; c < AI_OBSTACLE_CIRCLES; ++c) {
        FAICObstacleCircle& Circle = DynaObstacles[c];
        if (Circle.NumPawns == 0) continue;
        Circle.Center.y = 0.0f;
        if (Circle.IntersectPath(Source, InDestPt, AICollisionRadius)) return 1;
    }
    return 0;
}

int AGameAIController::IsWithinRangeOfObstacle(const FVector& InPoint, float InRange) const {
    const FVector Point(InPoint.x, 0.0f, InPoint.z);
    for (int32_t c = 0; c < AI_OBSTACLE_CIRCLES; ++c) {
        FAICObstacleCircle& Circle = DynaObstacles[c];
        if (Circle.NumPawns == 0) continue;
        Circle.Center.y = 0.0f;
        // InRange is measured from the rim of the circle, not from its centre. The wrestler's own
        // radius is not added, so a caller that wants it must include it in InRange.
        const float Reach = InRange + Circle.Radius;
        if (AIHorizontalDistanceSquared(Point, Circle.Center) < Reach * Reach) return 1;
    }
    return 0;
}

// ---- The walking direction ----

void AGameAIController::ResetDampening() {
    // Empties the array and passes the subsystem's dampening count as the room to reserve for new
    // entries.
    DampeningArray.Empty(UGameAISubsystem::GetSubsystem()->AIDirectionDampening);
}

int AGameAIController::AdjustMovementDirectionOnApron(FVector& OriginalDirection) {
    // Returning 0 leaves the direction untouched and lets the caller carry on with normal
    // steering. With 1 the direction has been replaced by a normalised one at right angles to the
    // facing.
    if (!OwnPawn || OwnPawn->GetCurrentReactionSet() != EReact_IDLE_ON_APRON) return 0;
    FVector Facing = OwnPawn->Rotation.Vector();
    Facing.y = 0.0f;
    const float Length =
        std::sqrt(OriginalDirection.x * OriginalDirection.x + OriginalDirection.z * OriginalDirection.z);
    // The side: the wish lies left of the facing.
    const bool Side = Facing.z * OriginalDirection.x - Facing.x * OriginalDirection.z < 0.0f;
    OriginalDirection = Side ? FVector(Facing.z * Length, 0.0f, -Facing.x * Length)
                             : FVector(-Facing.z * Length, 0.0f, Facing.x * Length);
    OriginalDirection.Normalize(1e-8f);
    return 1;
}

// Turns the wished offset into a heading: hold the last heading against small changes, handle the
// cable and apron, then steer round the circles. The length of GameDesiredDirection matters, as it
// is the distance to the destination. The circles are read as last built, and
// CurrenGamevigationMode carries over between calls.
FVector AGameAIController::CalcMovementDirection(const AGamePawn& tPawn) {
    const FVector Zero(0.0f, 0.0f, 0.0f);
    // Heading hold.
    FVector v(GameDesiredDirection.x, 0.0f, GameDesiredDirection.z);
    const float LengthSquared = v.x * v.x + v.z * v.z;
    // A wish of almost no length has no heading to derive, so the dampening is cleared and the
    // wrestler stands still.
    if (LengthSquared <= 1e-16f) {
        ResetDampening();
        return Zero;
    }
    const float Length = std::sqrt(LengthSquared);
    v.Normalize(1e-8f);
    FRotator Heading = v.Rotation();
    Heading.Pitch = Wrapped360(Heading.Pitch);
    Heading.Yaw = Wrapped360(Heading.Yaw);
    Heading.Roll = Wrapped360(Heading.Roll);
    // On the cable the normalised wish is returned as it is, without heading hold or avoidance.
    if (tPawn.GetCurrentReactionSet() == EReact_IDLE_ON_X_CABLE) return v;
    const float LastYaw = Wrapped360(GameDesiredDirectionLastFrame.Rotation().Yaw);
    const float Change = FRotator::AddAngles(LastYaw, -Heading.Yaw);
    // A wish 200 long has a hold angle of 22.5 degrees, so a 10 degree change keeps the last yaw.
    // At a length of 500 the limit is 2.8125 and the same change is followed.
    if (std::fabs(Change) < HoldAngle(Length)) Heading.Yaw = LastYaw;
    v = Heading.Vector();

    const float ACR = AvoidanceRadiusScale * tPawn.broadPhaseRadius * tPawn.broadPhaseWidthScale;
    // The same radius as in UpdateObstacles, set here as well because that method may return
    // before reaching it.
    AICollisionRadius = ACR;

    // On the apron the wrestler shuffles sideways.
    FVector w = GameDesiredDirection;
    if (AdjustMovementDirectionOnApron(w)) return w;

    w.y = 0.0f;
    const FVector P(tPawn.Location.x, 0.0f, tPawn.Location.z);
    // The wish is an offset from the wrestler, so adding it to the position gives the destination.
    FVector D = P + w;
    // Keeps the destination as wished, since D may be moved below. The last step heads for this
    // one when the wrestler is close.
    const FVector D0 = D;
    GamePathfinder* Pathfinder = SteeringPathfinder();

    // A destination inside another wrestler's circle moves out of it; across the ring's edge from the
    // wrestler it cannot be reached.
    for (int32_t c = 0; c < AI_OBSTACLE_CIRCLES; ++c) {
        const FAICObstacleCircle& Circle = DynaObstacles[c];
        if (Circle.NumPawns == 0) continue;
        const float Reach = Circle.Radius + ACR;
        if (AIHorizontalDistanceSquared(D, Circle.Center) >= Reach * Reach) continue;
        // The destination is pushed out along the line from the centre to 5% beyond contact: a
        // reach of 100 puts it at 105. Exactly on the rim, rounding could leave it inside.
        D = Circle.Center + AIHorizontalUnit(D - Circle.Center) * Reach * 1.05f;
        if (Pathfinder && Pathfinder->CheckPontInsideRing(P) != Pathfinder->CheckPontInsideRing(D) &&
            SendAIFSMEvent(&Event(EventDestinationUnreachable)))
            return Zero;
        // One circle is handled; the moved destination is not tested against the others here, and
        // the search for a blocking circle below deals with them.
        break;
    }

    // The nearest circle in the way.
    float Best = kNothingSquared;
    int32_t Blocking = -1;
    for (int32_t c = 0; c < AI_OBSTACLE_CIRCLES; ++c) {
        const FAICObstacleCircle& Circle = DynaObstacles[c];
        // The whole way to the destination is tested at the wrestler's width, and of the circles
        // it meets the nearest one is kept.
        if (Circle.NumPawns == 0 || !Circle.IntersectPath(P, D, ACR)) continue;
        const float Distance = AIHorizontalDistanceSquared(P, Circle.Center);
        if (Distance < Best) {
            Best = Distance;
            Blocking = c;
        }
    }
    // With a free way the held heading is used, and the navigation mode stays as it was.
    if (Blocking < 0) return v;

    const FAICObstacleCircle& O = DynaObstacles[Blocking];
    const float s = O.Radius + ACR;
    const FVector Away = P - O.Center;
    FVector Unused;
    float UnusedDistance;
    // Mode 0 means the wrestler is leaving a circle, mode 1 that it is walking round one.
    if (CurrenGamevigationMode == 0) {
        // Leaving a circle: steer as from its edge until clear of it by the margin.
        const float Margin = s + DistanceNeededToBeOutOfCircle;
        if (Best < Margin * Margin) {
            // The way round is planned from a point on the margin rather than from the wrestler,
            // because from inside the circle there is no tangent.
            const FVector Q = O.Center + (AIHorizontalUnit(Away) * Margin);
            O.CalcPrelimDestinationPoint(v, UnusedDistance, Unused, Q, D, ACR);
        } else {
            // The mode changes before the test below, so the way round is planned in this same
            // call.
            CurrenGamevigationMode = 1;
        }
    } else if (Best < s * s) {
        // Inside the circle: straight out.
        v = AIHorizontalUnit(Away);
        // Skips the detour below for this call; the next one goes on with the leaving branch.
        CurrenGamevigationMode = 0;
    }
    if (CurrenGamevigationMode == 1) {
        FVector E;
        // E is the turning point at the blocking circle, and the leg from the wrestler to it is
        // checked next.
        O.CalcPrelimDestinationPoint(v, UnusedDistance, E, P, D, ACR);
        for (int32_t c = 0; c < AI_OBSTACLE_CIRCLES; ++c) {
            const FAICObstacleCircle& T = DynaObstacles[c];
            if (c == Blocking || T.NumPawns == 0) continue;
            // Another circle counts if it cuts the first leg and lies nearer than the blocking
            // one. Its own way round then replaces the heading; if several qualify, the last in
            // the array decides.
            if (T.IntersectPath(P, E, ACR) && AIHorizontalDistanceSquared(P, T.Center) < Best)
                T.CalcPrelimDestinationPoint(v, UnusedDistance, Unused, P, E, ACR);
        }
    }

    // Close to the destination the wrestler heads straight for what was wished.
    if (AIHorizontalDistanceSquared(P, D) < IgnoreObstacleThreshold * IgnoreObstacleThreshold)
        v = AIHorizontalUnit(D0 - P);
    return v;
}

// ---- World points and trigger volumes ----

float AGameAIController::GetNearestWorldPoint(FVector& OutNodeLocation, unsigned char InNodeType,
                                              FVector InSourceLocation) const {
    // Finds the nearest point of one type by full distance, height included, unlike
    // GetSortedWorldPoints, which measures on the ground plane. The result is the squared
    // distance.
    const AGameWorldPoint* Nearest = nullptr;
    float Best = kNothingSquared;
    for (int32_t i = 0; i < MAX_WORLD_POINTS; ++i) {
        const AGameWorldPoint& Point = g_WorldPoints[i];
        if (Point.ThisPointType != InNodeType) continue;
        const FVector d = Point.Location - InSourceLocation;
        const float Distance = d.x * d.x + d.y * d.y + d.z * d.z;
        // The first match is taken whatever its distance, so a point farther away than the
        // sentinel is still found.
        if (!Nearest || Distance < Best) {
            Nearest = &Point;
            Best = Distance;
        }
    }
    // OutNodeLocation is left unchanged when no point has this type, so the caller must look at
    // the result first.
    if (!Nearest) return kNothingSquared;
    OutNodeLocation = Nearest->Location;
    return Best;
}

float AGameAIController::GetSortedWorldPoints(TArray<AGameWorldPoint*>& OutNodeLocations, unsigned char InNodeType,
                                              int, FVector InSourceLocation) const {
    // Matches are appended to what the list already holds, and the sort below covers the whole
    // list. The entries point into the global array of world points and are not copies. The
    // unnamed int parameter has no effect.
    for (int32_t i = 0; i < MAX_WORLD_POINTS; ++i)
        if (g_WorldPoints[i].ThisPointType == InNodeType) new (OutNodeLocations) AGameWorldPoint*(&g_WorldPoints[i]);
    auto DistanceOf = [&](AGameWorldPoint* Point) {
        return AIHorizontalDistanceSquared(InSourceLocation, Point->Location);
    };
    ExchangeSort(OutNodeLocations, DistanceOf);
    // An empty list has no first point: nothing found.
    return OutNodeLocations.Num() > 0 ? DistanceOf(OutNodeLocations(0)) : kNothingSquared;
}

// Takes the first point, nearest first, that is clear of the circles and can be reached without
// crossing one. It returns 0 and leaves OutResultPoint alone if no point passes.
int FindNearesGamevigatableWorldPoint(FVector& OutResultPoint, const AGameAIController& AIController,
                                      unsigned char InWorldPointType, FVector InSourcePoint) {
    TArray<AGameWorldPoint*> List;
    AIController.GetSortedWorldPoints(List, InWorldPointType, 4, InSourcePoint);
    // The clearance wanted between the point and the rim of a circle: 80 for types 0 and 12, 35
    // for the others.
    const float Room = InWorldPointType == 0 || InWorldPointType == 12 ? 80.0f : 35.0f;
    // Types 13 and 14 skip both obstacle tests, so for them the nearest point wins even if a
    // wrestler stands on it.
    const bool Tested = InWorldPointType != 13 && InWorldPointType != 14;
    for (int32_t i = 0; i < List.Num(); ++i) {
        const FVector& Location = List(i)->Location;
        if (Tested && (AIController.IsWithinRangeOfObstacle(Location, Room) ||
                       AIController.IsCrossingAnObstacle(InSourcePoint, Location)))
            continue;
        // The height of the source is kept, so the result lies on the walker's level and not on
        // that of the marker.
        OutResultPoint = FVector(Location.x, InSourcePoint.y, Location.z);
        List.Empty();
        return 1;
    }
    List.Empty();
    return 0;
}

void GetSortedTriggerVolumes(TArray<FVector>& OutSortedLocations, unsigned int volumeType, FVector InPawnLocation) {
    // The type indexes the start and end table, so an unknown one adds nothing.
    if (volumeType < unsigned(TRIGGER_VOLUME_TYPE_COUNT)) {
        const int32_t First = TriggerVolumesByTypeStartEnd[volumeType][0];
        const int32_t Last = TriggerVolumesByTypeStartEnd[volumeType][1];
        // Start and end are both inclusive. An empty first entry marks a type without volumes, so
        // the loop that reads the centres is skipped.
        if (TriggerVolumesByType[First])
            for (int32_t i = First; i <= Last; ++i) new (OutSortedLocations) FVector(TriggerVolumesByType[i]->Center);
    }
    // Sorts the whole list by ground distance from the pawn, including any locations the caller
    // had already put in it.
    ExchangeSort(OutSortedLocations,
                 [&](const FVector& Location) { return AIHorizontalDistanceSquared(InPawnLocation, Location); });
}
