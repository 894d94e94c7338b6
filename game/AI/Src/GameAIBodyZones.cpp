// Body zones: the zone points of a lying target, the point finder, the two body-zone seeks and the
// zone test, with their builders.
#include "game/AI/Src/GameAIBodyZones.h"

#include <cstdint>

#include "game/AI/Src/GameAIMath.h"
#include "game/AnimFSM/AnimFSMBodyZone.h"
#include "game/AI/Src/ZQ_AIFSMLoader.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/SkeletalMeshComponent.h"

namespace {

// Turns the registration points of a lying target into points on the ground and steers the
// computer wrestler to one of them. The finder lays out four candidates, sorts them by distance
// and asks the controller for room. In both seeks ChoosePoint writes the controller's
// TempDestinationPoint and SeekStep then turns it into a destination, direction and speed, which
// the controller's Tick uses and clears in the same step. The zone test projects the same
// registration points, so arrival is measured against the spots that the seeks aim at.
constexpr float kNoDistance = 3.4e12f;
// Three zones give four candidates because the side has two points, one on each flank.
constexpr int32_t kCandidates = 4;

bool FaceDown(const AGamePawn& Target) { return Target.GetCurrentReactionSet() == EReact_FACE_DOWN_ON_GROUND; }

// The registration points of the head and the legs, swapped for a target lying face down.
const FVector& HeadPoint(const AGamePawn& T) { return FaceDown(T) ? T.BZD_RegistrationPoint_4 : T.BZD_RegistrationPoint_1; }
const FVector& LegsPoint(const AGamePawn& T) { return FaceDown(T) ? T.BZD_RegistrationPoint_1 : T.BZD_RegistrationPoint_4; }

// The target's frame on the ground: its rotation with the model's turn and the animation's yaw, its
// vertical axis held upright, placed at its location less the model's origin.
FMatrix GroundMatrix(const AGamePawn& Target) {
    // Without a mesh these stay zero, and the pawn's own rotation and location decide alone.
    FVector RotOrigin(0.0f, 0.0f, 0.0f), Origin(0.0f, 0.0f, 0.0f);
    float AnimationYaw = 0.0f;
    if (Target.Mesh) {
        AnimationYaw = Target.Mesh->AnimationYaw;
        if (Target.Mesh->SkeletalMesh) {
            RotOrigin = Target.Mesh->SkeletalMesh->RotOrigin;
            Origin = Target.Mesh->SkeletalMesh->Origin;
        }
    }
    const float P = FRotator::AddAngles(Target.Rotation.Pitch, RotOrigin.x);
    const float Y = FRotator::AddAngles(FRotator::AddAngles(Target.Rotation.Yaw, RotOrigin.y), AnimationYaw);
    const float R = FRotator::AddAngles(Target.Rotation.Roll, RotOrigin.z);
    const FVector T(Target.Location.x - Origin.x, Target.Location.y - Origin.y, Target.Location.z - Origin.z);
    FMatrix M = BodyZoneFrame(P, Y, R, T);
    // Elements 1, 5 and 9 are the second column, which becomes (0, 1, 0). Height therefore drops
    // out of x and z in ToGround: a point laid at height 0 and at height 50 differs only in y.
    M.element[1] = 0.0f;
    M.element[5] = 1.0f;
    M.element[9] = 0.0f;
    return M;
}

// The point's own y is ignored and Height is passed straight through. With no turn and a
// translation of (100, 0, 200), the point (10, 5, 20) at height 0 becomes (110, 0, 220).
FVector ToGround(const FMatrix& M, const FVector& Point, float Height) {
    const float x = M.element[0] * Point.x + M.element[1] * Height + M.element[2] * Point.z + M.element[3];
    const float z = M.element[8] * Point.x + M.element[9] * Height + M.element[10] * Point.z + M.element[11];
    return FVector(x, Height, z);
}

// The movement step of both seeks: walk to the controller's point, or stand once within the threshold.
void SeekStep(AGameAIController& Ctl, const AGamePawn& Own, float Threshold) {
    // The finder delivers points at height 0; lifting the point to the wrestler's own height keeps
    // the direction below free of a vertical part.
    Ctl.TempDestinationPoint.y = Own.Location.y;
    Ctl.LastSetDestination = Ctl.TempDestinationPoint;
    const float D = AIHorizontalDistanceSquared(Own.Location, Ctl.TempDestinationPoint);
    // Distances are compared squared: with a threshold of 60 the limit is 3600, so 61 away (3721)
    // walks and exactly 60 stands. A distance that is not a number fails the comparison and stands
    // too.
    if (D < kNoDistance && D > Threshold * Threshold) {
        Ctl.GameDestinationPosition = Ctl.TempDestinationPoint;
        Ctl.MovementType = EMove_SeekPoint;
        Ctl.GameDesiredDirection =
            FVector(Ctl.TempDestinationPoint.x - Own.Location.x, Ctl.TempDestinationPoint.y - Own.Location.y,
                    Ctl.TempDestinationPoint.z - Own.Location.z);
        // Tick runs only for speeds above 1, so this is a walk.
        Ctl.GameDesiredSpeed = 1.0f;
    } else {
        // A failed ChoosePoint also ends here, because it sets the point to the wrestler's own
        // location and the distance is then zero.
        Ctl.GameDestinationPosition = Own.Location;
        Ctl.MovementType = EMove_SeekNone;
        Ctl.GameDesiredDirection = FVector(0.0f, 0.0f, 0.0f);
        Ctl.GameDesiredSpeed = 0.0f;
    }
}

}  // namespace

bool GameAIIsLyingForBodyZones(const AGamePawn& Target) {
    const uint8_t State = Target.GetCurrentReactionSet();
    return State == EReact_FACE_UP_ON_GROUND || State == EReact_FACE_DOWN_ON_GROUND;
}

FVector GameAIBodyZonePoint(const AGamePawn& Target, const FVector& RegistrationPoint, float Height) {
    return ToGround(GroundMatrix(Target), RegistrationPoint, Height);
}

// With bForceZone only candidates of the wanted zone will do, which for the side means either
// flank. Without it the search starts at the wanted zone and moves on to other zones until one has
// room.
int GetSuitableBodyZonePointFromEnum(FVector& OutPoint, AGameAIController& Controller, AGamePawn& OwnPawn,
                                     AGamePawn& TargetPawn, ZoneName Zone, int bForceZone) {
    if (!GameAIIsLyingForBodyZones(TargetPawn)) return 0;
    // A zone the finder does not know has no candidate to start from.
    if (Zone >= AIZN_MAX) return 0;
    // One matrix serves all four candidates, so they are laid out from the same pose.
    const FMatrix M = GroundMatrix(TargetPawn);
    TArray<DestinationZonePointData> Sorted;
    Sorted.AddZeroed(kCandidates, sizeof(DestinationZonePointData));
    Sorted(0).Zone = AIZN_Head;
    Sorted(0).Position = ToGround(M, HeadPoint(TargetPawn), 0.0f);
    Sorted(1).Zone = AIZN_Side;
    Sorted(1).Position = ToGround(M, TargetPawn.BZD_RegistrationPoint_2, 0.0f);
    Sorted(2).Zone = AIZN_Legs;
    Sorted(2).Position = ToGround(M, LegsPoint(TargetPawn), 0.0f);
    Sorted(3).Zone = AIZN_Side;
    Sorted(3).Position = ToGround(M, TargetPawn.BZD_RegistrationPoint_3, 0.0f);

    // Nearest first by selection; on ties the lower index stays first.
    for (int32_t i = 0; i < kCandidates; ++i) {
        int32_t Nearest = i;
        float Best = AIHorizontalDistanceSquared(Sorted(i).Position, OwnPawn.Location);
        for (int32_t j = i + 1; j < kCandidates; ++j) {
            const float d = AIHorizontalDistanceSquared(Sorted(j).Position, OwnPawn.Location);
            if (d < Best) Best = d, Nearest = j;
        }
        if (Nearest != i) {
            const DestinationZonePointData Swap = Sorted(i);
            Sorted(i) = Sorted(Nearest);
            Sorted(Nearest) = Swap;
        }
    }
    for (int32_t i = 0; i < kCandidates; ++i) Sorted(i).bNeedsRoomTest = 1;

    // The list is sorted, so this finds the nearest candidate of the wanted zone. It cannot run
    // off the end, because each zone below AIZN_MAX was given at least one candidate.
    int32_t Index = 0;
    while (Index < kCandidates && Sorted(Index).Zone != Zone) ++Index;

    int32_t Result = -1;
    if (bForceZone) {
        if (Controller.CheckForRoom(Sorted(Index).Position)) {
            Result = Index;
        } else if (Zone == AIZN_Side) {
            for (int32_t k = 0; k < kCandidates; ++k)
                if (k != Index && Sorted(k).Zone == AIZN_Side) {
                    if (Controller.CheckForRoom(Sorted(k).Position)) Result = k;
                    // There are just two side candidates, so once the other one has been tried the
                    // search is over.
                    break;
                }
        }
    } else {
        // Steps bounds the search to one round. Wanting the candidate at index 3 with no room
        // anywhere, it tries 3, 2, 1 and 0 on steps up to 3; the fourth step would return to 3 and
        // gives -1 instead.
        int32_t Steps = 0;
        Result = Index;
        while (Result != -1 && !Controller.CheckForRoom(Sorted(Index).Position)) {
            Sorted(Index).bNeedsRoomTest = 0;
            if (Zone == AIZN_Side)
                for (int32_t k = 0; k < kCandidates; ++k) {
                    if (k == Index || Sorted(k).Zone != AIZN_Side || !Sorted(k).bNeedsRoomTest) continue;
                    if (Controller.CheckForRoom(Sorted(k).Position)) break;
                    // Marked as failed, so that the walk below passes over this side without
                    // testing it again.
                    Sorted(k).bNeedsRoomTest = 0;
                }
            // Nearer candidates first, then round to the farthest; skipped candidates cost a step too.
            do {
                Index = Index == 0 ? kCandidates - 1 : Index - 1;
                if (++Steps >= kCandidates) {
                    Result = -1;
                    break;
                }
            } while (!Sorted(Index).bNeedsRoomTest);
            if (Result != -1) Result = Index;
        }
    }
    const bool Found = Result != -1;
    if (Found) OutPoint = Sorted(Result).Position;
    Sorted.Empty();
    return Found ? 1 : 0;
}

// ---- seek to the opponent's body zone ----

void UGameAIStateLogic_SeekToOpponentBodyZone::Process(LogicScriptContext* Context, float DeltaTime) {
    AGameAIController* Ctl = GetAIController(static_cast<UZQ_AIFSMScriptContext*>(Context));
    if (!Ctl || !Ctl->OwnPawn) return;
    // Cleared even when there is no target, unlike in the weakest-part seek, which returns first.
    Ctl->bWantWeapon = 0;
    if (!Ctl->CurrentTarget) return;
    const int32_t CurrentFrame = Ctl->TickCounter;
    // Tick clears this flag before it ticks the FSM component and updates the obstacles
    // afterwards, so the seek must set it again on each step it runs.
    Ctl->ExcludeTargetFromObstacleAutojoining = 1;
    // The result can be ignored: on failure the point is the wrestler's own location and SeekStep
    // makes him stand.
    ChoosePoint(*Ctl, *Ctl->OwnPawn, *Ctl->CurrentTarget);
    SeekStep(*Ctl, *Ctl->OwnPawn, DestinationPointThreshold);
    Ctl->LastFrameHere = CurrentFrame;
    ProcessChildren(Context, DeltaTime);
}

int UGameAIStateLogic_SeekToOpponentBodyZone::ChoosePoint(AGameAIController& InController, AGamePawn& InOwnPawn,
                                                          AGamePawn& TargetPawn) {
    if (GetSuitableBodyZonePointFromEnum(InController.TempDestinationPoint, InController, InOwnPawn, TargetPawn,
                                         ZoneName(Zone), bForceZone))
        return 1;
    InController.LastFrameHere = -1;
    // The finder leaves the point unchanged when it fails, so without this line the wrestler would
    // keep walking to an old destination.
    InController.TempDestinationPoint = InOwnPawn.Location;
    InController.SendAIFSMEvent(&InController.Event(EventDestinationUnreachable));
    return 0;
}

// ---- seek to the weakest body part ----

void UGameAIStateLogic_SeekToWeakestBodyPart::Process(LogicScriptContext* Context, float DeltaTime) {
    AGameAIController* Ctl = GetAIController(static_cast<UZQ_AIFSMScriptContext*>(Context));
    if (!Ctl || !Ctl->OwnPawn || !Ctl->CurrentTarget) return;
    Ctl->bWantWeapon = 0;
    const int32_t CurrentFrame = Ctl->TickCounter;
    ChoosePoint(*Ctl, *Ctl->OwnPawn, *Ctl->CurrentTarget);
    SeekStep(*Ctl, *Ctl->OwnPawn, DestinationPointThreshold);
    Ctl->LastFrameHere = CurrentFrame;
    ProcessChildren(Context, DeltaTime);
}

int UGameAIStateLogic_SeekToWeakestBodyPart::ChoosePoint(AGameAIController& InController, AGamePawn& InOwnPawn,
                                                         AGamePawn& TargetPawn) {
    // Head, side and legs stand for the body parts 1 (head), 2 (arms) and 3 (legs).
    ZoneName Weakest = AIZN_Head;
    // Starts above any percentage, so that the first zone always replaces it.
    int Lowest = 100000;
    for (int z = AIZN_Head; z < AIZN_MAX; ++z) {
        const int Health = TargetPawn.GetHealthPercentage(static_cast<unsigned char>(z + 1));
        // On a tie the earlier zone stays: head 40, arms 40 and legs 55 give the head.
        if (Health < Lowest) Lowest = Health, Weakest = ZoneName(z);
    }
    // The zone is not forced, so another zone is taken if the weakest one has no room; the event
    // goes out only if none has.
    if (!GetSuitableBodyZonePointFromEnum(InController.TempDestinationPoint, InController, InOwnPawn, TargetPawn,
                                          Weakest, 0)) {
        InController.TempDestinationPoint = InOwnPawn.Location;
        InController.SendAIFSMEvent(&InController.Event(EventDestinationUnreachable));
    }
    // The return is 1 on both paths; a failure shows only in the event and in the destination
    // being the wrestler's own location.
    return 1;
}

// ---- the zone test ----

int32_t UGameAITransitionLogic_IsInTargetBodyZone::Process(LogicScriptContext* Context) {
    auto* Instance = static_cast<UZQ_AIFSMInstance*>(static_cast<UZQ_FSMScriptContext*>(Context)->FSMInstance);
    auto* Ctl = Instance ? static_cast<AGameAIController*>(Instance->Owner) : nullptr;
    // A missing controller, pawn or target counts as not being in the zone.
    if (!Ctl || !Ctl->OwnPawn || !Ctl->CurrentTarget) return 0;
    const AGamePawn& Target = *Ctl->CurrentTarget;
    if (!GameAIIsLyingForBodyZones(Target)) return 0;
    // The radius squared in 64 bits: a large radius must not overflow.
    const float R2 = float(int64_t(DetectionRadius) * int64_t(DetectionRadius));
    const FVector& Own = Ctl->OwnPawn->Location;
    const FMatrix M = GroundMatrix(Target);
    // The height does not alter the points' x and z, as GroundMatrix has cleared those terms.
    const float Height = Target.Location.y;
    switch (Zone) {
        case AIZN_Head: return AIHorizontalDistanceSquared(Own, ToGround(M, HeadPoint(Target), Height)) <= R2;
        case AIZN_Legs: return AIHorizontalDistanceSquared(Own, ToGround(M, LegsPoint(Target), Height)) <= R2;
        case AIZN_Side: {
            const float d2 = AIHorizontalDistanceSquared(Own, ToGround(M, Target.BZD_RegistrationPoint_2, Height));
            const float d3 = AIHorizontalDistanceSquared(Own, ToGround(M, Target.BZD_RegistrationPoint_3, Height));
            // Testing the nearer side is enough, since the farther one cannot be within the radius
            // if the nearer is not.
            return d2 < d3 ? d2 <= R2 : d3 < R2;
        }
        default: return 0;
    }
}

// ---- builders ----

UZQ_StateLogic* ZQ_AIBuildSeekToOpponentBodyZone(FZQ_RecordReader& R) {
    auto* L = new UGameAIStateLogic_SeekToOpponentBodyZone;
    // The reads run through the record in sequence, so their order is the stored order of the
    // fields; swapping two would put values into the wrong members.
    R.F32(L->Speed);
    R.U8(L->Zone);
    R.F32(L->DestinationPointThreshold);
    R.U8(L->bForceZone);
    return L;
}

UZQ_StateLogic* ZQ_AIBuildSeekToWeakestBodyPart(FZQ_RecordReader& R) {
    auto* L = new UGameAIStateLogic_SeekToWeakestBodyPart;
    // No zone is read for this seek, as ChoosePoint picks it from the target's health each time.
    R.F32(L->Speed);
    R.F32(L->DestinationPointThreshold);
    return L;
}

UZQ_AsyncLogic* ZQ_AIBuildIsInTargetBodyZone(FZQ_RecordReader& R) {
    auto* L = new UGameAITransitionLogic_IsInTargetBodyZone;
    // The radius comes before the zone here, and it is a whole number, unlike the seeks'
    // thresholds.
    R.I32(L->DetectionRadius);
    R.U8(L->Zone);
    return L;
}
