// The body-zone trigger: holds when, of the five body-zone points of the owner, the one nearest in the
// floor plane to the other pawn is the named one. Also the debug display of the transformed points.
#include <cmath>

#include "engine/Debug.h"
#include "engine/MathUtil.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMBodyZone.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/SkeletalMeshComponent.h"

// Works out which of a pawn's five body-zone points lies nearest to the other pawn across the x-z
// plane. Tick picks the owner of the points, turns them if asked, carries them into the world
// through BodyZoneOwnerFrame and compares the nearest one's number with ClosestRegistrationPoint.
// StoreDebugBZD uses the same frame to fill the globals below, one set of four for each side, and
// BZDRenderThread draws whatever was stored last.
FVector A1, A2, A3, A4, B1, B2, B3, B4;

namespace {

// Table steps per degree, 16384 / 360: 90 degrees becomes 4096 steps and a full turn 16384.
constexpr float kDegreesToTable = 45.511112f;

float TableCos(float Degrees) { return MathTableCos(MathTableIndex(Degrees * kDegreesToTable)); }
float TableSin(float Degrees) { return MathTableSin(MathTableIndex(Degrees * kDegreesToTable)); }

// The fourth component of 1 makes the matrix add its translation; without it the point would only
// be turned.
FVector Transform(const FMatrix& M, const FVector& P) {
    const s_Vector4 In = {P.x, P.y, P.z, 1.0f};
    s_Vector4 Out;
    Matrix4MultVector4(&M, &Out, &In);
    return FVector(Out.x, Out.y, Out.z);
}

}  // namespace

FMatrix BodyZoneFrame(float Pitch, float Yaw, float Roll, const FVector& Translation) {
    // The three-angle rotator refuses angles beyond a full turn either way.
    const FRotator Angles(Pitch, Yaw, Roll);
    FMatrix M = FRotationMatrix(Angles);
    // Elements 3, 7 and 11 end the first three rows, where a matrix that takes column vectors
    // keeps its translation.
    M.element[3] = Translation.x;
    M.element[7] = Translation.y;
    M.element[11] = Translation.z;
    return M;
}

FMatrix BodyZoneOwnerFrame(const AGamePawn* Owner) {
    // A model without a mesh description counts as turned by nothing and placed at its origin.
    FVector RotOrigin(0.0f, 0.0f, 0.0f), Origin(0.0f, 0.0f, 0.0f);
    if (Owner->Mesh != nullptr && Owner->Mesh->SkeletalMesh != nullptr) {
        RotOrigin = Owner->Mesh->SkeletalMesh->RotOrigin;
        Origin = Owner->Mesh->SkeletalMesh->Origin;
    }
    // The offset's x, y and z pair with pitch, yaw and roll in that order. The sums must stay
    // within a full turn, or BodyZoneFrame fails fatally.
    const float P = FRotator::AddAngles(Owner->Rotation.Pitch, RotOrigin.x);
    const float Y = FRotator::AddAngles(Owner->Rotation.Yaw, RotOrigin.y);
    const float R = FRotator::AddAngles(Owner->Rotation.Roll, RotOrigin.z);
    const FVector T(Owner->Location.x - Origin.x, Owner->Location.y - Origin.y, Owner->Location.z - Origin.z);
    return BodyZoneFrame(P, Y, R, T);
}

FVector BodyZoneRotatePoint(const FVector& Point, int32_t Degrees, bool AroundUp) {
    const float Length = Point.Size();
    // A zero point has no direction to turn, and the division below would be by zero.
    if (Length == 0.0f) return Point;
    const FVector v(Point.x / Length, Point.y / Length, Point.z / Length);
    const FVector k = AroundUp ? FVector(0.0f, 0.0f, 1.0f) : FVector(1.0f, 0.0f, 0.0f);
    // Rodrigues' formula on the unit vector: v*c + (k x v)*s + k*(k.v)*(1 - c). The point (2, 0,
    // 0) turned by 90 about up has c = 0, s = -1 and k x v = (0, 1, 0), which gives (0, -1, 0)
    // and, with its length restored, (0, -2, 0).
    const float c = TableCos(float(-Degrees)), s = TableSin(float(-Degrees));
    const FVector kv = k.CrossProduct(v);
    const float kd = k.DotProduct(v) * (1.0f - c);
    const FVector r(v.x * c + kv.x * s + k.x * kd, v.y * c + kv.y * s + k.y * kd, v.z * c + kv.z * s + k.z * kd);
    return FVector(r.x * Length, r.y * Length, r.z * Length);
}

int UZQ_AnimFSMBodyZoneDetectionTrigger::Tick(float, APawn* pPawn) {
    if (pPawn == nullptr) return 0;
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    const uint8_t Slot = AnimFSMPlayerSlot(pPawn);
    bSatisfied[Slot] = 0;
    int32_t Rot = MathTableIndex(RotationAmount);
    bool AroundUp = RotateAroundUpAxis != 0;
    AGamePawn* Target = Pawn->TargetPawn;
    // Points are numbered from 1, so 0 or a number above the maximum can't be met; the slot was
    // cleared above and 0 is returned.
    if (Target == nullptr || ClosestRegistrationPoint > MaxRegistrationPoints || ClosestRegistrationPoint < 1)
        return bSatisfied[Slot];

    // With bUseTarget the pawn's own points are measured against its target; otherwise the
    // target's points are measured against the pawn.
    AGamePawn* Owner = bUseTarget ? Pawn : Target;
    FVector Points[5] = {Owner->BZD_RegistrationPoint_1, Owner->BZD_RegistrationPoint_2, Owner->BZD_RegistrationPoint_3,
                         Owner->BZD_RegistrationPoint_4, Owner->BZD_RegistrationPoint_5};
    if (!bUseTarget) {
        const AnimFSMState* State = Target->AnimFSM != nullptr ? Target->AnimFSM->CurrentState : nullptr;
        if (State != nullptr &&
            (State->ReactionState == EReact_FACE_DOWN_ON_GROUND || State->ReactionState == EReact_FACE_DOWN_IN_AIR)) {
            // Points 1 and 4 trade places for a face-down target. Both are read from the target
            // and not from the array, so the first write can't spoil the second.
            Points[0] = Target->BZD_RegistrationPoint_4;
            Points[3] = Target->BZD_RegistrationPoint_1;
        }
    }
    // A rotation set on the owner replaces the trigger's own amount and forces the up axis; 0
    // leaves the trigger's settings in force.
    if (Owner->BodyZoneRotation != 0) {
        Rot = Owner->BodyZoneRotation;
        AroundUp = true;
    }
    if (Rot != 0)
        for (FVector& Point : Points) Point = BodyZoneRotatePoint(Point, Rot, AroundUp);
    const FMatrix Frame = BodyZoneOwnerFrame(Owner);
    const FVector& Measured = bUseTarget ? Target->Location : Pawn->Location;
    int32_t Nearest = 1;
    float NearestDistance = 0.0f;
    for (int32_t k = 0; k < 5; ++k) {
        const FVector World = Transform(Frame, Points[k]);
        const float dx = Measured.x - World.x, dz = Measured.z - World.z;
        const float Distance = std::sqrt(dx * dx + dz * dz);
        // The first point seeds the minimum, since NearestDistance starts at 0 and nothing could
        // be below it. The strict comparison gives a tie to the lower number: distances 50, 30,
        // 30, 80, 90 choose point 2.
        if (k == 0 || Distance < NearestDistance) {
            Nearest = k + 1;
            NearestDistance = Distance;
        }
    }
    bSatisfied[Slot] = Nearest == ClosestRegistrationPoint ? 1 : 0;
    return bSatisfied[Slot];
}

void StoreDebugBZD(bool ownSide, APawn* pPawn) {
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    AGamePawn* Owner = ownSide ? Pawn : Pawn->TargetPawn;
    if (Pawn == nullptr || Owner == nullptr) return;
    FMatrix Frame = BodyZoneOwnerFrame(Owner);
    // Elements 1, 5 and 9 are the column that multiplies a point's y. Set to (0, 1, 0), they keep
    // the point's height from shifting its x and z on the floor.
    Frame.element[1] = 0.0f;
    Frame.element[5] = 1.0f;
    Frame.element[9] = 0.0f;
    const FVector Points[4] = {Pawn->BZD_RegistrationPoint_1, Pawn->BZD_RegistrationPoint_2,
                               Pawn->BZD_RegistrationPoint_3, Pawn->BZD_RegistrationPoint_4};
    FVector* Out[4] = {ownSide ? &A1 : &B1, ownSide ? &A2 : &B2, ownSide ? &A3 : &B3, ownSide ? &A4 : &B4};
    // Both sides are drawn at one height, the target's when there is one, so the point's own
    // transformed y is dropped.
    const float Height = Pawn->TargetPawn != nullptr ? Pawn->TargetPawn->Location.y : Pawn->Location.y;
    for (int32_t i = 0; i < 4; ++i) {
        const FVector World = Transform(Frame, Points[i]);
        *Out[i] = FVector(World.x * 0.01f, Height * 0.01f, World.z * 0.01f);
    }
}

void BZDRenderThread(s_thread*, void*) {
    // One nonzero flag of the four is enough to draw both sides.
    if (!(g_ShowBZD[0] | g_ShowBZD[1] | g_ShowBZD[2] | g_ShowBZD[3])) return;
    constexpr uint32_t kWhite = 0xFFFFFFFFu, kRed = 0xFF0000FFu, kGreen = 0x00FF00FFu, kBlue = 0x0000FFFFu;
    const FVector* Sides[2][4] = {{&A1, &A2, &A3, &A4}, {&B1, &B2, &B3, &B4}};
    for (const auto& Side : Sides) {
        DebugDrawCube(Side[0], 0.1f, kWhite);
        DebugDrawSphere(Side[1], 0.1f, kRed, 4, 8);
        DebugDrawSphere(Side[2], 0.1f, kGreen, 4, 4);
        DebugDrawSphere(Side[3], 0.1f, kBlue, 4, 2);
    }
}
