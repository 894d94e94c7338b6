// The AI's navigation logics: the seeks that write the steering inputs, the transition tests about
// range, ground, movement, facing and approach, the lock-on action, and their builders.
#include "game/AI/Src/GameAINavigation.h"

#include <cmath>

#include "engine/MathUtil.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/AI/Src/GameAIController.h"
#include "game/AI/Src/GameAIMath.h"
#include "game/AI/Src/GameAISteering.h"
#include "game/AI/Src/GameAISubsystem.h"
#include "game/AI/Src/GamePathfinding.h"
#include "game/AI/Src/ZQ_AIFSMInstance.h"
#include "game/AI/Src/ZQ_AIFSMLoader.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnMovementTracker.h"
#include "game/GamePawn/GameWorldPoints.h"
#include "game/GameRand.h"
#include "game/Logic/Src/ZQ_Formula.h"

namespace {

// A squared distance at or above it stands for no destination.
constexpr float kNoDestination = 3.4e12f;
// How far around the ring the way-finding keeps the wrestler.
constexpr float kCharRadius = 160.0f;
// Room a get-in point wants from other wrestlers.
constexpr float kGetInRoom = 80.0f;
constexpr float kRunSpeed = 10.0f;
constexpr float kWalkSpeed = 1.0f;
constexpr float kDegreesToRadians = 0.0174532924f;
constexpr float kTableStepsPerDegree = 16384.0f / 360.0f;

const FVector kZero(0.0f, 0.0f, 0.0f);



// The float result of the C library's cosine.
float Cosine(float Radians) { return float(std::cos(double(Radians))); }

GamePathfinder* NavPathfinder() { return UGameAISubsystem::GetSubsystem()->Pathfinder; }

AGamePawn* AsGamePawn(APawn* Pawn) { return static_cast<AGamePawn*>(Pawn); }
AGamePawn* OwnOf(AGameAIController& C) { return AsGamePawn(C.Pawn); }
AGamePawn* PartnerOf(AGamePawn& Pawn) {
    return Cast<AGamePawn>(Pawn.GetOpponentFromTargetEnum(ETargetSelector_Teammate));
}

// The controller that runs the context's AI instance, or null.
AGameAIController* LeafController(LogicScriptContext* Context) {
    auto* Script = static_cast<UZQ_FSMScriptContext*>(Context);
    UZQ_FSMInstance* Instance = Script ? Script->FSMInstance : nullptr;
    if (!Instance) return nullptr;
    return static_cast<AGameAIController*>(static_cast<UZQ_AIFSMInstance*>(Instance)->Owner);
}

// The controller that runs an action node's AI instance, or null.
AGameAIController* SeekController(UGameAIStateLogic& Logic, LogicScriptContext* Context) {
    return Logic.GetAIController(static_cast<UZQ_AIFSMScriptContext*>(Context));
}

// A variable's value as a number: float variables as they are, integer ones converted; false for any
// other type.
bool ReadNumber(LogicScriptContext* Context, FZQ_FSMVariable& Var, float& Out) {
    auto* Script = static_cast<UZQ_FSMScriptContext*>(Context);
    if (Var.VarType == fsm_vtype_Float) {
        Out = Script->GetFloatVariable(Var);
        return true;
    }
    if (Var.VarType == fsm_vtype_Int) {
        Out = float(Script->GetIntVariable(Var));
        return true;
    }
    return false;
}

// The band test of the range tests on P = other - own: the height band and the horizontal band, or the
// full squared length in the band; every bound included.
bool InBand(const FVector& P, bool Cylinder, float MinZ, float MaxZ, float MinSq, float MaxSq) {
    if (Cylinder) {
        const float Flat2 = P.x * P.x + P.z * P.z;
        return MinZ <= P.y && P.y <= MaxZ && MinSq <= Flat2 && Flat2 <= MaxSq;
    }
    const float Full2 = P.x * P.x + P.y * P.y + P.z * P.z;
    return MinSq <= Full2 && Full2 <= MaxSq;
}

// ---- the opponent seeks' ring-edge substitution ----

// Where the wrestler O heads for the target T when a ring edge lies between them: from outside the ring
// to the outer edge point nearest the target (and around the ring when the straight way crosses it),
// from inside to the inner edge point nearest a target outside the ropes. D is the destination, v the
// direction; the way around the ring replaces D only when AdjustedIsDestination.
void RingEdgeSubstitution(AGameAIController& C, AGamePawn& O, AGamePawn& T, FVector& D, FVector& v,
                          bool AdjustedIsDestination) {
    GamePathfinder* Pathfinder = NavPathfinder();
    if (!Pathfinder) return;
    auto EdgeStep = [&]() {
        FVector E = T.Location;
        Pathfinder->GetDistToTheNearestEdgeRegardlessOfDestination(E, O.Location, T.Location);
        D = E + (AIHorizontalUnit(E - T.Location) * C.AICollisionRadius);
        v = D - O.Location;
    };
    if (O.IsPawnOutOfRing()) {
        if (!T.IsPawnOutOfRing()) EdgeStep();
        FVector P = kZero;
        if (Pathfinder->GetAdjustedDestinationPosition(P, O.Location, D, kCharRadius)) {
            v = P - O.Location;
            if (AdjustedIsDestination) D = P;
        }
    } else if (O.GetCurrentReactionSet() == EReact_IDLE_ON_APRON) {
        // Standing on the apron: straight at the target.
    } else if (Pathfinder->CheckPontInsideRing(T.Location) == 0) {
        EdgeStep();
    }
}

// The opponent seeks' frame from the destination on: the ring-edge substitution, then the arrival test
// against the unsubstituted point G and the steering inputs. A seek at the wrestler himself also lets
// the way around the ring replace the destination and notes the direction it sought.
void SeekAt(AGameAIController& C, AGamePawn& O, AGamePawn& T, const FVector& G, float Threshold, float Speed,
            bool AtThePlayer) {
    FVector D = G;
    FVector v = D - O.Location;
    RingEdgeSubstitution(C, O, T, D, v, AtThePlayer);
    const bool OnTheWay = AIHorizontalDistanceSquared(O.Location, G) > Threshold * Threshold;
    C.GameDesiredSpeed = OnTheWay ? Speed : 0.0f;
    C.GameDesiredDirection = OnTheWay ? v : kZero;
    if (AtThePlayer) C.LastFrameSeekDirection = C.GameDesiredDirection;
    C.GameDestinationPosition = D;
    C.MovementType = AtThePlayer ? EMove_SeekPlayer : EMove_SeekPoint;
    C.LastSetDestination = D;
}

// ---- the point seeks' frame ----

// Arrived or without a destination: stand where the wrestler is.
void Stand(AGameAIController& C, const AGamePawn& O) {
    C.GameDestinationPosition = O.Location;
    C.MovementType = EMove_SeekNone;
    C.GameDesiredDirection = kZero;
    C.GameDesiredSpeed = 0.0f;
}

// The movement step: on the way while D is a destination's distance beyond the threshold.
void MoveStep(AGameAIController& C, const AGamePawn& O, float D, float Threshold, EAIMovementTypes Type,
              float Speed, const FVector& Direction, const FVector& Destination) {
    if (D < kNoDestination && D > Threshold * Threshold) {
        C.GameDestinationPosition = Destination;
        C.MovementType = Type;
        C.GameDesiredDirection = Direction;
        C.GameDesiredSpeed = Speed;
    } else {
        Stand(C, O);
    }
}

// Whether the point seek chooses its destination this frame: no keeping seek ran on the last one.
bool ChoosesAfresh(const AGameAIController& C) { return C.LastFrameHere + 1 != C.TickCounter; }

// A destination chosen: at the wrestler's height, noted as the one set and as the direction sought.
void Chosen(AGameAIController& C, const AGamePawn& O) {
    C.TempDestinationPoint.y = O.Location.y;
    C.LastSetDestination = C.TempDestinationPoint;
    C.GameDesiredDirection = C.TempDestinationPoint - O.Location;
    C.LastFrameSeekDirection = C.GameDesiredDirection;
}

// No way to the chosen kind of place: stand the destination on the wrestler, choose again next frame
// and tell the AI at once. The steering inputs keep the last frame's values.
void Unreachable(UGameAIStateLogic& Logic, AGameAIController& C, const AGamePawn& O, LogicScriptContext* Context,
                 float DeltaTime) {
    C.TempDestinationPoint = O.Location;
    C.LastFrameHere = -1;
    C.SendAIFSMEvent(&C.Event(EventDestinationUnreachable));
    Logic.ProcessChildren(Context, DeltaTime);
}

// The rope point that the ray from From through Towards meets, into the controller's kept destination;
// the point stays as it was when the ray meets no rope.
void RopePointTowards(AGameAIController& C, const FVector& From, const FVector& Towards) {
    if (GamePathfinder* Pathfinder = NavPathfinder())
        Pathfinder->GetValidPointOnRopeTowardsDestination(From, Towards, C.TempDestinationPoint);
}

// The two rope seeks that aim through or away from the target.
void RopeSeek(UGameAIStateLogic& Logic, LogicScriptContext* Context, float DeltaTime, float Threshold, uint8_t bRun,
              bool Backwards) {
    AGameAIController* C = SeekController(Logic, Context);
    AGamePawn* O = C ? OwnOf(*C) : nullptr;
    if (!O) return;
    const int32_t CurrentFrame = C->TickCounter;
    C->bWantWeapon = 0;
    float D = kNoDestination;
    if (ChoosesAfresh(*C)) {
        if (AGamePawn* T = C->CurrentTarget) {
            const FVector Towards =
                Backwards ? (O->Location + (AIFlat(O->Location - T->Location) * 1000.0f)) : T->Location;
            RopePointTowards(*C, O->Location, Towards);
            D = AIHorizontalDistanceSquared(C->TempDestinationPoint, O->Location);
            C->TempDestinationPoint.y = O->Location.y;
            C->LastSetDestination = C->TempDestinationPoint;
        } else {
            // Without a target the seek stands this frame.
            D = 0.0f;
            if (!Backwards) {
                C->TempDestinationPoint.y = O->Location.y;
                C->LastSetDestination = C->TempDestinationPoint;
            }
        }
    } else {
        D = AIHorizontalDistanceSquared(C->TempDestinationPoint, O->Location);
    }
    C->LastFrameHere = CurrentFrame;
    C->TempDestinationPoint.y = O->Location.y;
    MoveStep(*C, *O, D, Threshold, EMove_SeekRope, bRun ? kRunSpeed : kWalkSpeed,
             C->TempDestinationPoint - O->Location, C->TempDestinationPoint);
    Logic.ProcessChildren(Context, DeltaTime);
}

}  // namespace

// ---- seeks at other wrestlers ----

void UGameAIStateLogic_SeekToPlayer::Process(LogicScriptContext* Context, float DeltaTime) {
    if (UseVariable && !bWarnedNoVariable) {
        // The data has no field for the variable; the node's own speed serves.
        DEBUG_PRINT("SeekToPlayer: no speed variable in the data, walking at Speed %f\n", double(Speed));
        bWarnedNoVariable = true;
    }
    AGameAIController* C = SeekController(*this, Context);
    AGamePawn* O = C ? OwnOf(*C) : nullptr;
    if (!O) return;
    C->bWantWeapon = 0;
    C->ExcludeTargetFromObstacleAutojoining = 1;
    AGamePawn* T = SeekToTeammate ? PartnerOf(*O) : C->CurrentTarget;
    if (!T) return;
    SeekAt(*C, *O, *T, T->Location, DestinationPointThreshold, Speed, true);
    ProcessChildren(Context, DeltaTime);
}

void UGameAIStateLogic_SeekToInterceptPlayer::Process(LogicScriptContext* Context, float DeltaTime) {
    AGameAIController* C = SeekController(*this, Context);
    if (!C) return;
    AGamePawn* O = OwnOf(*C);
    C->bWantWeapon = 0;
    C->ExcludeTargetFromObstacleAutojoining = 1;
    AGamePawn* T = C->CurrentTarget;
    AGamePawn* H = T ? T->CurrentTarget.TargetPawn : nullptr;
    if (!O || !T || !H) return;
    SeekAt(*C, *O, *T, T->Location + ((H->Location - T->Location) * 0.5f), DestinationPointThreshold, Speed,
           false);
    ProcessChildren(Context, DeltaTime);
}

void UGameAIStateLogic_SeekToTargetArc::Process(LogicScriptContext* Context, float DeltaTime) {
    AGameAIController* C = SeekController(*this, Context);
    AGamePawn* O = C ? OwnOf(*C) : nullptr;
    if (!O) return;
    C->bWantWeapon = 0;
    // Without a target there is nobody to pass beside.
    AGamePawn* T = C->CurrentTarget;
    if (!T) return;
    if (C->LastFrameHere < C->TickCounter - 1) C->bLeftSide = appRandFraction() > 0.5f;
    C->LastFrameHere = C->TickCounter;

    // Beside the target, across his facing; the offset shrinks with the square of the distance inside
    // MaxDistanceWithoutScaling (a zero bound scales nothing).
    const FVector f = AIFlat(T->Rotation.Vector());
    FVector Offset = C->bLeftSide ? FVector(f.z, 0.0f, -f.x) : FVector(-f.z, 0.0f, f.x);
    const float m = AIHorizontalDistanceSquared(T->Location, O->Location);
    const float M = MaxDistanceWithoutScaling * MaxDistanceWithoutScaling;
    Offset = Offset * (m > M || M == 0.0f ? MaxOffsetFromTarget : MaxOffsetFromTarget * m / M);
    C->TempDestinationPoint = C->GetCurrentTargetLocation() + Offset;
    C->GameDestinationPosition = C->TempDestinationPoint;
    C->MovementType = EMove_SeekPoint;
    C->LastSetDestination = C->TempDestinationPoint;

    // Aim beside the midpoint of the way, on the side where the destination lies off the line from the
    // target to the wrestler, so the path bends; the bend flattens as the destination comes near.
    const FVector w = AIFlat(C->TempDestinationPoint - O->Location);
    const FVector u = w * 0.5f;
    const FVector n = AIHorizontalUnit(w);
    const FVector t = O->Location - C->GetCurrentTargetLocation();
    // The Y component of (-t) x w.
    const float SideY = (-t.z) * w.x - (-t.x) * w.z;
    FVector Curve = SideY <= 0.0f ? FVector(n.z, 0.0f, -n.x) : FVector(-n.z, 0.0f, n.x);
    const float w2 = AIHorizontalSizeSquared(w);
    const float V2 = MaxVeerDistance * MaxVeerDistance;
    Curve = Curve * (w2 > V2 || V2 == 0.0f ? MaxVeerOffset : MaxVeerOffset * w2 / V2);
    C->GameDesiredDirection = u + Curve;
    C->GameDesiredSpeed = AIHorizontalSizeSquared(C->GameDesiredDirection) > 1e-8f ? kWalkSpeed : 0.0f;
    ProcessChildren(Context, DeltaTime);
}

// ---- seeks at ring features ----

void UGameAIStateLogic_SeekToTurnbuckle::Process(LogicScriptContext* Context, float DeltaTime) {
    AGameAIController* C = SeekController(*this, Context);
    AGamePawn* O = C ? OwnOf(*C) : nullptr;
    if (!O) return;
    const int32_t CurrentFrame = C->TickCounter;
    C->bWantWeapon = 0;
    float D = kNoDestination;
    if (ChoosesAfresh(*C)) {
        if (bFarthestPossible) {
            // The farthest turnbuckle, whoever stands on the way.
            float Farthest = -1.0f;
            for (int i = 0; i < MAX_WORLD_POINTS; ++i) {
                if (g_WorldPoints[i].ThisPointType != 0) continue;
                const float d = AIHorizontalDistanceSquared(g_WorldPoints[i].Location, O->Location);
                if (d > Farthest) {
                    Farthest = d;
                    C->TempDestinationPoint = g_WorldPoints[i].Location;
                    D = d;
                }
            }
        } else if (FindNearesGamevigatableWorldPoint(C->TempDestinationPoint, *C, 0, O->Location)) {
            D = AIHorizontalDistanceSquared(C->TempDestinationPoint, O->Location);
        } else {
            Unreachable(*this, *C, *O, Context, DeltaTime);
            return;
        }
        Chosen(*C, *O);
    } else {
        D = AIHorizontalDistanceSquared(C->TempDestinationPoint, O->Location);
    }
    C->LastFrameHere = CurrentFrame;
    C->TempDestinationPoint.y = O->Location.y;
    // A running wrestler slows to a walk inside StopRunningDistance.
    const float Speed = bRun && D >= StopRunningDistance * StopRunningDistance ? kRunSpeed : kWalkSpeed;
    MoveStep(*C, *O, D, DestinationPointThreshold, EMove_SeekPoint, Speed, C->TempDestinationPoint - O->Location,
             C->TempDestinationPoint);
    ProcessChildren(Context, DeltaTime);
}

void UGameAIStateLogic_SeekToRope::Process(LogicScriptContext* Context, float DeltaTime) {
    RopeSeek(*this, Context, DeltaTime, DestinationPointThreshold, bRun, false);
}

void UGameAIStateLogic_SeekToRopeBackwards::Process(LogicScriptContext* Context, float DeltaTime) {
    RopeSeek(*this, Context, DeltaTime, DestinationPointThreshold, bRun, true);
}

void UGameAIStateLogic_SeekToRopeNearest::Process(LogicScriptContext* Context, float DeltaTime) {
    AGameAIController* C = SeekController(*this, Context);
    AGamePawn* O = C ? OwnOf(*C) : nullptr;
    if (!O) return;
    const int32_t CurrentFrame = C->TickCounter;
    C->bWantWeapon = 0;
    float D = kNoDestination;
    if (ChoosesAfresh(*C)) {
        UGameAISubsystem* Subsystem = UGameAISubsystem::GetSubsystem();
        float Nearest = kNoDestination;
        int32_t Direction = AIRD_MAX;
        for (int32_t i = AIRD_Forward; i < AIRD_MAX; ++i) {
            const float d = Subsystem->GetRopeDistanceSquared(O, GameAIRaycastDirections(i));
            if (d < Nearest) {
                Nearest = d;
                Direction = i;
            }
        }
        // No rope distances for this wrestler: nothing to seek.
        if (Direction == AIRD_MAX) return;
        // The facing turned by -45 degrees per ray direction about the vertical axis, by the table.
        const FVector r = O->Rotation.Vector();
        const int32_t Index = MathTableIndex(-45.0f * float(Direction) * kTableStepsPerDegree);
        const float Cos = MathTableCos(Index), Sin = MathTableSin(Index);
        const FVector Turned(r.x * Cos + r.z * Sin, 0.0f, -r.x * Sin + r.z * Cos);
        RopePointTowards(*C, O->Location, O->Location + (Turned * 10000.0f));
        C->TempDestinationPoint.y = O->Location.y;
        D = AIHorizontalDistanceSquared(C->TempDestinationPoint, O->Location);
        C->LastSetDestination = C->TempDestinationPoint;
    } else {
        D = AIHorizontalDistanceSquared(C->TempDestinationPoint, O->Location);
    }
    C->LastFrameHere = CurrentFrame;
    MoveStep(*C, *O, D, DestinationPointThreshold, EMove_SeekRope, bRun ? kRunSpeed : kWalkSpeed,
             C->TempDestinationPoint - O->Location, C->TempDestinationPoint);
    ProcessChildren(Context, DeltaTime);
}

void UGameAIStateLogic_SeekToWorldPoint::Process(LogicScriptContext* Context, float DeltaTime) {
    AGameAIController* C = SeekController(*this, Context);
    AGamePawn* O = C ? OwnOf(*C) : nullptr;
    if (!O) return;
    const int32_t CurrentFrame = C->TickCounter;
    C->bWantWeapon = 0;
    float D = kNoDestination;
    if (ChoosesAfresh(*C)) {
        if (!FindNearesGamevigatableWorldPoint(C->TempDestinationPoint, *C, WorldPointType, O->Location)) {
            Unreachable(*this, *C, *O, Context, DeltaTime);
            return;
        }
        D = AIHorizontalDistanceSquared(C->TempDestinationPoint, O->Location);
        Chosen(*C, *O);
    } else {
        D = AIHorizontalDistanceSquared(C->TempDestinationPoint, O->Location);
    }
    C->LastFrameHere = CurrentFrame;
    // Outside the ring, towards a point outside the ropes, the way leads around the ring; the arrival
    // still measures to the world point.
    FVector v = C->TempDestinationPoint - O->Location;
    FVector Destination = C->TempDestinationPoint;
    GamePathfinder* Pathfinder = NavPathfinder();
    if (Pathfinder && O->IsPawnOutOfRing() && Pathfinder->CheckPontInsideRing(C->TempDestinationPoint) == 0) {
        FVector P = kZero;
        if (Pathfinder->GetAdjustedDestinationPosition(P, O->Location, C->TempDestinationPoint, kCharRadius)) {
            v = P - O->Location;
            Destination = P;
        }
    }
    MoveStep(*C, *O, D, DestinationPointThreshold, EMove_SeekPoint, bRun ? kRunSpeed : kWalkSpeed, v, Destination);
    ProcessChildren(Context, DeltaTime);
}

void UGameAIStateLogic_SeekToCenterOfTheRing::Process(LogicScriptContext* Context, float DeltaTime) {
    AGameAIController* C = SeekController(*this, Context);
    AGamePawn* O = C ? OwnOf(*C) : nullptr;
    if (!O) return;
    C->bWantWeapon = 0;
    C->TempDestinationPoint = FVector(0.0f, O->Location.y, 0.0f);
    C->LastSetDestination = C->TempDestinationPoint;
    const float D = O->Location.x * O->Location.x + O->Location.z * O->Location.z;
    MoveStep(*C, *O, D, DestinationPointThreshold, EMove_SeekPoint, Speed, C->TempDestinationPoint - O->Location,
             C->TempDestinationPoint);
    ProcessChildren(Context, DeltaTime);
}

void UGameAIStateLogic_SeekToGetInsideRing::Process(LogicScriptContext* Context, float DeltaTime) {
    AGameAIController* C = SeekController(*this, Context);
    AGamePawn* O = C ? OwnOf(*C) : nullptr;
    if (!O) return;
    const int32_t CurrentFrame = C->TickCounter;
    C->bWantWeapon = 0;
    if (ChoosesAfresh(*C)) {
        // The nearest get-in point with room; when every one is taken the last destination stands.
        TArray<FVector> Points;
        GetSortedTriggerVolumes(Points, 3, O->Location);
        for (int32_t i = 0; i < Points.Num(); ++i) {
            if (C->IsWithinRangeOfObstacle(Points(i), kGetInRoom)) continue;
            C->FinalDestinationPoint = FVector(Points(i).x, O->Location.y, Points(i).z);
            C->TempDestinationPoint = C->FinalDestinationPoint;
            break;
        }
    }
    // The way around the ring, planned from where the wrestler stands now.
    GamePathfinder* Pathfinder = NavPathfinder();
    if (!Pathfinder || !Pathfinder->GetAdjustedDestinationPosition(C->TempDestinationPoint, O->Location,
                                                                   C->FinalDestinationPoint, kCharRadius))
        C->TempDestinationPoint = C->FinalDestinationPoint;
    C->TempDestinationPoint.y = O->Location.y;
    const FVector v = C->TempDestinationPoint - O->Location;
    C->LastSetDestination = C->TempDestinationPoint;
    const float D = AIHorizontalSizeSquared(v);
    C->LastFrameHere = CurrentFrame;
    MoveStep(*C, *O, D, DestinationPointThreshold, EMove_SeekPoint, bRun ? kRunSpeed : kWalkSpeed, v,
             C->TempDestinationPoint);
    ProcessChildren(Context, DeltaTime);
}

void UGameAIStateLogic_SetLockon::Process(LogicScriptContext* Context, float DeltaTime) {
    AGameAIController* C = SeekController(*this, Context);
    if (C && C->OwnPawn) C->OwnPawn->bLockOn = bEnable;
    ProcessChildren(Context, DeltaTime);
}

// ---- transition tests ----

int32_t UGameAITransitionLogic_WorldPointInRange::Process(LogicScriptContext* Context) {
    AGameAIController* C = LeafController(Context);
    AGamePawn* O = C ? OwnOf(*C) : nullptr;
    if (!O) return 0;
    float RangeSquared = Range;
    if (UseRangeVar && !ReadNumber(Context, RangeVar, RangeSquared)) return 0;
    FVector Point = kZero;
    return C->GetNearestWorldPoint(Point, WorldPointType, O->Location) <= RangeSquared;
}

int32_t UGameAITransitionLogic_TargetPositionInRange::Process(LogicScriptContext* Context) {
    AGameAIController* C = LeafController(Context);
    AGamePawn* O = C ? OwnOf(*C) : nullptr;
    if (!O) return 0;
    AGamePawn* T = bTeammate ? PartnerOf(*O) : C->CurrentTarget;
    if (!T) return 0;
    const FVector P = T->Location - O->Location;
    float MinSq = MinRange * MinRange, MaxSq = MaxRange * MaxRange;
    float Value = 0.0f;
    if (UseVariableMin) {
        if (!ReadNumber(Context, DistanceVarMin, Value)) return 0;
        MinSq = Value * Value;
    }
    if (UseVariableMax) {
        if (!ReadNumber(Context, DistanceVarMax, Value)) return 0;
        MaxSq = Value * Value;
    }
    return InBand(P, UseCylinderCheck, CylinderMinZRange, CylinderMaxZRange, MinSq, MaxSq);
}

int32_t UGameAITransitionLogic_DestinationInRange::Process(LogicScriptContext* Context) {
    AGameAIController* C = LeafController(Context);
    AGamePawn* O = C ? OwnOf(*C) : nullptr;
    if (!O) return 0;
    auto* Script = static_cast<UZQ_FSMScriptContext*>(Context);
    const FVector P = C->LastSetDestination - O->Location;
    float MinSq = MinRange * MinRange;
    // A seek at a wrestler stops short of him: a little more room.
    const float Max = C->MovementType == EMove_SeekPlayer ? MaxRange + 12.0f : MaxRange;
    float MaxSq = Max * Max;
    if (UseVariableMin) {
        const float Value = Script->GetFloatVariable(DistanceVarMin);
        MinSq = Value * Value;
    }
    if (UseVariableMax) {
        const float Value = Script->GetFloatVariable(DistanceVarMax);
        MaxSq = Value * Value;
    }
    return InBand(P, UseCylinderCheck, CylinderMinZRange, CylinderMaxZRange, MinSq, MaxSq);
}

int32_t UGameAITransitionLogic_IsTargetOnGround::Process(LogicScriptContext* Context) {
    AGameAIController* C = LeafController(Context);
    return C && C->CurrentTarget && C->CurrentTarget->IsLyingOnGround();
}

int32_t UGameAITransitionLogic_CanMove::Process(LogicScriptContext* Context) {
    AGameAIController* C = LeafController(Context);
    if (!C) return 0;
    AGamePawn* W = bMyTarget ? C->CurrentTarget : C->OwnPawn;
    const float Share = C->GetDifficultyBasedBreakoutPercent();
    if (!W) return 0;
    if (C->CanMove(W)) return 1;
    // Far enough through a break-out state for the difficulty.
    return !bMyTarget && C->PercentBreakoutStateComplete > 0.0001f && Share <= C->PercentBreakoutStateComplete;
}

int32_t UGameAITransitionLogic_IsTargetInFront::Process(LogicScriptContext* Context) {
    AGameAIController* C = LeafController(Context);
    AGamePawn* O = C ? OwnOf(*C) : nullptr;
    AGamePawn* T = C ? C->CurrentTarget : nullptr;
    if (!O || !T) return 0;
    auto Unit = [](FVector V) {
        V.y = 0.0f;
        const float s = V.SizeSquared();
        return s >= 1e-8f ? (V * (1.0f / std::sqrt(s))) : V;
    };
    const FVector m = Unit(T->Location - O->Location);
    const FVector f = Unit(O->Rotation.Vector());
    const float c = m.DotProduct(f);
    if (UseVariable == 1) {
        float Value = 0.0f;
        if (ReadNumber(Context, Var, Value)) Angle = Value;
    }
    return c > Cosine(Angle * kDegreesToRadians);
}

int32_t UGameAITransitionLogic_IsOpponentFacingMe::Process(LogicScriptContext* Context) {
    AGameAIController* C = LeafController(Context);
    AGamePawn* O = C ? OwnOf(*C) : nullptr;
    AGamePawn* T = C ? C->CurrentTarget : nullptr;
    if (!O || !T) return 0;
    const FVector ToMe = AIHorizontalUnit(O->Location - T->Location);
    const FVector Facing = T->Rotation.Vector();
    // Tolerance is an angle in radians.
    return Facing.DotProduct(ToMe) > Cosine(Tolerance);
}

int32_t UGameAITransitionLogic_GetDistanceDeltaToTarget::Process(LogicScriptContext* Context) {
    AGameAIController* C = LeafController(Context);
    AGamePawn* O = C ? OwnOf(*C) : nullptr;
    AGamePawn* T = C ? C->CurrentTarget : nullptr;
    if (!O || !T) return 0;
    const float Now = (O->Location - T->Location).Size();
    const float Next =
        ((O->Location + O->GameAccumulatedVelocity) - (T->Location + T->GameAccumulatedVelocity)).Size();
    const float Delta = Next - Now;
    float Threshold = DistanceDelta;
    if (UseDistanceDeltaVar && !ReadNumber(Context, DistanceDeltaVar, Threshold)) {
        DEBUG_PRINT("Unsupported variable type in GetDistanceDeltaToTarget!");
        return 0;
    }
    switch (OpType) {
        case 0: return Delta == Threshold;
        case 1: return Delta > Threshold;
        case 2: return Delta < Threshold;
        case 3: return Delta >= Threshold;
        case 4: return Delta <= Threshold;
        default: return 0;
    }
}

int32_t UGameAITransitionLogic_IsOpponentApproaching::Process(LogicScriptContext* Context) {
    AGameAIController* C = LeafController(Context);
    AGamePawn* O = C ? OwnOf(*C) : nullptr;
    AGamePawn* T = C ? C->CurrentTarget : nullptr;
    if (!O || !T) return 0;
    FVector M = kZero;
    if (T->MovementTracker) T->MovementTracker->GetAverageDirection(M);
    const FVector Ahead = (T->Location + M) - O->Location;
    const FVector Here = T->Location - O->Location;
    return AIHorizontalSizeSquared(Ahead) < AIHorizontalSizeSquared(Here);
}

// ---- builders ----

namespace {

UZQ_StateLogic* BuildSeekToPlayer(FZQ_RecordReader& R) {
    auto* L = new UGameAIStateLogic_SeekToPlayer;
    R.U8(L->UseVariable);
    R.U8(L->AffectsSpeed);
    R.U8(L->AffectsDirection);
    R.U8(L->AffectsOrientation);
    R.U8(L->SeekToTeammate);
    R.F32(L->Speed);
    R.F32(L->DestinationPointThreshold);
    return L;
}

UZQ_StateLogic* BuildSeekToInterceptPlayer(FZQ_RecordReader& R) {
    auto* L = new UGameAIStateLogic_SeekToInterceptPlayer;
    R.F32(L->Speed);
    R.U8(L->AffectsSpeed);
    R.U8(L->AffectsDirection);
    R.U8(L->AffectsOrientation);
    R.F32(L->DestinationPointThreshold);
    return L;
}

UZQ_StateLogic* BuildSeekToTargetArc(FZQ_RecordReader& R) {
    auto* L = new UGameAIStateLogic_SeekToTargetArc;
    R.U8(L->UseVariable);
    R.F32(L->MaxOffsetFromTarget);
    R.F32(L->MaxVeerDistance);
    R.F32(L->MaxVeerOffset);
    R.F32(L->MaxDistanceWithoutScaling);
    return L;
}

UZQ_StateLogic* BuildSeekToTurnbuckle(FZQ_RecordReader& R) {
    auto* L = new UGameAIStateLogic_SeekToTurnbuckle;
    R.F32(L->DestinationPointThreshold);
    R.F32(L->StopRunningDistance);
    R.U8(L->bRun);
    R.U8(L->bFarthestPossible);
    return L;
}

// The seeks whose record is a threshold and a run flag.
template <class T>
UZQ_StateLogic* BuildThresholdAndRun(FZQ_RecordReader& R) {
    auto* L = new T;
    R.F32(L->DestinationPointThreshold);
    uint8_t Run = 0;
    R.U8(Run);
    L->bRun = Run;
    return L;
}

UZQ_StateLogic* BuildSeekToWorldPoint(FZQ_RecordReader& R) {
    auto* L = new UGameAIStateLogic_SeekToWorldPoint;
    R.F32(L->DestinationPointThreshold);
    R.U8(L->WorldPointType);
    R.U8(L->bRun);
    return L;
}

UZQ_StateLogic* BuildSeekToCenterOfTheRing(FZQ_RecordReader& R) {
    auto* L = new UGameAIStateLogic_SeekToCenterOfTheRing;
    R.F32(L->Speed);
    R.F32(L->DestinationPointThreshold);
    return L;
}

UZQ_StateLogic* BuildSetLockon(FZQ_RecordReader& R) {
    auto* L = new UGameAIStateLogic_SetLockon;
    R.U8(L->bEnable);
    return L;
}

UZQ_AsyncLogic* BuildWorldPointInRange(FZQ_RecordReader& R) {
    auto* L = new UGameAITransitionLogic_WorldPointInRange;
    R.F32(L->Range);
    R.U8(L->UseRangeVar);
    R.Var(L->RangeVar);
    R.U8(L->WorldPointType);
    return L;
}

UZQ_AsyncLogic* BuildTargetPositionInRange(FZQ_RecordReader& R) {
    auto* L = new UGameAITransitionLogic_TargetPositionInRange;
    R.F32(L->MinRange);
    R.F32(L->MaxRange);
    R.U8(L->UseCylinderCheck);
    R.U8(L->UseVariableMin);
    R.U8(L->UseVariableMax);
    R.U8(L->bTeammate);
    R.F32(L->CylinderMinZRange);
    R.F32(L->CylinderMaxZRange);
    // Both variable records are always in the file; the flags say whether they are used.
    R.Var(L->DistanceVarMin);
    R.Var(L->DistanceVarMax);
    return L;
}

UZQ_AsyncLogic* BuildDestinationInRange(FZQ_RecordReader& R) {
    auto* L = new UGameAITransitionLogic_DestinationInRange;
    R.F32(L->MinRange);
    R.F32(L->MaxRange);
    R.U8(L->UseCylinderCheck);
    R.U8(L->UseVariableMin);
    R.U8(L->UseVariableMax);
    R.F32(L->CylinderMinZRange);
    R.F32(L->CylinderMaxZRange);
    R.Var(L->DistanceVarMin);
    R.Var(L->DistanceVarMax);
    return L;
}

UZQ_AsyncLogic* BuildIsTargetOnGround(FZQ_RecordReader&) { return new UGameAITransitionLogic_IsTargetOnGround; }

UZQ_AsyncLogic* BuildCanMove(FZQ_RecordReader& R) {
    auto* L = new UGameAITransitionLogic_CanMove;
    R.U8(L->bMyTarget);
    return L;
}

UZQ_AsyncLogic* BuildIsTargetInFront(FZQ_RecordReader& R) {
    auto* L = new UGameAITransitionLogic_IsTargetInFront;
    R.F32(L->Angle);
    return L;
}

UZQ_AsyncLogic* BuildIsOpponentFacingMe(FZQ_RecordReader& R) {
    auto* L = new UGameAITransitionLogic_IsOpponentFacingMe;
    R.F32(L->Tolerance);
    return L;
}

UZQ_AsyncLogic* BuildGetDistanceDeltaToTarget(FZQ_RecordReader& R) {
    auto* L = new UGameAITransitionLogic_GetDistanceDeltaToTarget;
    R.F32(L->DistanceDelta);
    R.U8(L->OpType);
    R.U8(L->UseDistanceDeltaVar);
    R.Var(L->DistanceDeltaVar);
    return L;
}

UZQ_AsyncLogic* BuildIsOpponentApproaching(FZQ_RecordReader&) {
    return new UGameAITransitionLogic_IsOpponentApproaching;
}

}  // namespace

void GameAIRegisterNavigationLogics() {
    ZQ_FSMRegisterStateLogic(2, BuildSeekToTurnbuckle);
    ZQ_FSMRegisterStateLogic(4, BuildSeekToPlayer);
    ZQ_FSMRegisterStateLogic(9, BuildSeekToTargetArc);
    ZQ_FSMRegisterStateLogic(24, BuildSeekToCenterOfTheRing);
    ZQ_FSMRegisterStateLogic(25, BuildThresholdAndRun<UGameAIStateLogic_SeekToGetInsideRing>);
    ZQ_FSMRegisterStateLogic(26, BuildThresholdAndRun<UGameAIStateLogic_SeekToRope>);
    ZQ_FSMRegisterStateLogic(29, BuildSeekToWorldPoint);
    ZQ_FSMRegisterStateLogic(33, BuildSetLockon);
    ZQ_FSMRegisterStateLogic(34, BuildThresholdAndRun<UGameAIStateLogic_SeekToRopeBackwards>);
    ZQ_FSMRegisterStateLogic(35, BuildThresholdAndRun<UGameAIStateLogic_SeekToRopeNearest>);
    ZQ_FSMRegisterStateLogic(39, BuildSeekToInterceptPlayer);
    ZQ_FSMRegisterTransitionLogic(11, BuildTargetPositionInRange);
    ZQ_FSMRegisterTransitionLogic(14, BuildIsTargetInFront);
    ZQ_FSMRegisterTransitionLogic(16, BuildIsTargetOnGround);
    ZQ_FSMRegisterTransitionLogic(26, BuildCanMove);
    ZQ_FSMRegisterTransitionLogic(44, BuildDestinationInRange);
    ZQ_FSMRegisterTransitionLogic(47, BuildIsOpponentApproaching);
    ZQ_FSMRegisterTransitionLogic(48, BuildIsOpponentFacingMe);
    ZQ_FSMRegisterTransitionLogic(74, BuildGetDistanceDeltaToTarget);
    ZQ_FSMRegisterTransitionLogic(76, BuildWorldPointInRange);
}
