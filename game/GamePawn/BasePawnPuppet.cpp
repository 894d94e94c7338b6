// Paired moves: the per-frame coupling of a master and its slaves, the two ways of breaking a link, and
// the pawn's rope bone locks.
#include <cmath>

#include "engine/MathUtil.h"
#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePhysicsWorld.h"
#include "game/GamePawn/MatchHooks.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "engine/NGC/NGC_Debug.h"

namespace {

// Keeps the pawns of a paired move on one common anchor point, and undoes the pairing. The
// master's tick works out where a pawn must stand for its locator offset to meet its partner's
// anchor, moves it there over the interpolation frames left, then shifts the partner by whatever
// Move did not deliver. Unlinking works from either end and updates pointers, list and collision.
// The rope methods keep two separate stores: four bone slots with facings, and two bone fields
// sharing one offset.
FVector Sub(const FVector& a, const FVector& b) { return FVector(a.x - b.x, a.y - b.y, a.z - b.z); }

// R(r) . v for a direction v (no translation).
FVector Turn(const FRotator& r, const FVector& v) {
    const FRotationMatrix M(r);
    const s_Vector4 In{v.x, v.y, v.z, 0.0f};
    s_Vector4 Out;
    Matrix4MultVector4(&M, &Out, &In);
    return FVector(Out.x, Out.y, Out.z);
}

// The model's rotation offset; a pawn without a mesh (a weapon) has none.
FRotator RotOriginOf(const AGamePawn* P) {
    FRotator R{};
    if (P->Mesh != nullptr && P->Mesh->SkeletalMesh != nullptr) {
        const FVector& O = P->Mesh->SkeletalMesh->RotOrigin;
        R.Pitch = O.x;
        R.Yaw = O.y;
        R.Roll = O.z;
    }
    return R;
}

// The position locator's offset from the pawn's location with the pawn turned as Facing.
FVector LocatorOffset(const AGamePawn* P, const FRotator& Facing) {
    return Turn(Facing, Turn(RotOriginOf(P), P->PositionLocatorOffset));
}

// The AI keeps its target for at least two frames while a paired move runs.
void HoldTarget(AGamePawn* P, float DeltaSeconds) {
    if (P->Controller != nullptr) MATCH_HOOK(AIKeepTargetOverride)(P->Controller, 2.0f * DeltaSeconds);
}

bool Noticeable(const FVector& P) {
    return std::fabs(P.x) >= 0.0001f || std::fabs(P.y) >= 0.0001f || std::fabs(P.z) >= 0.0001f;
}

// A slide counter after one frame: 0 once it has run out.
float CountDown(float Frames, float f) {
    // Leftovers within 0.0001 become exactly 0, which the master's test against 0.0f relies on.
    Frames -= f;
    return Frames < 0.0f || std::fabs(Frames) <= 0.0001f ? 0.0f : Frames;
}

}  // namespace

// Subtracting a pawn's own offset gives the anchor; adding a partner's offset to that gives the
// spot where the partner must stand.
FVector AGamePawn::GetPuppetAnchor(const FRotator& Facing) const { return Sub(Location, LocatorOffset(this, Facing)); }

void AGamePawn::TickPuppetMaster(float DeltaSeconds) {
    HoldTarget(this, DeltaSeconds);
    if (!bIsPuppetMaster || PuppetSlavesList.Num() == 0) return;
    int32_t startSlave = 0;
    LockedOn = 0;
    const float f = 60.0f * DeltaSeconds;

    if (bMasterInterpToSlave) {
        AGamePawn* S = PuppetSlavesList(0);
        HoldTarget(S, DeltaSeconds);
        ZQ_DesiredRotation.Yaw = S->Rotation.Yaw;
        const FVector A = S->GetPuppetAnchor(S->Rotation);
        const FVector V = LocatorOffset(this, Rotation);
        FVector O, X;
        // Taking 1/n of the gap with n frames left spreads it evenly: at f = 1, a gap of 12 with 4
        // left closes by 3, then by a third of 9. At 1 or below the rest goes at once, which keeps
        // zero out of the division.
        if (MasterInterpFrames > 1.0f) {
            const FVector T = A + V;
            O = (f / MasterInterpFrames) * Sub(T, Location);
            X = Location + O;
            if (!bMasterInterpZ) {
                O.y = 0.0f;
                X.y = Location.y;
            }
        } else {
            O = Sub(A, Location) + V;
            X = Location + O;
            O.y = 0.0f;
            X.y = Location.y;
        }
        Move(O);
        // X is the intended spot, so P is the error Move left; the same shift for the slave keeps
        // the pair's spacing.
        const FVector P = Sub(Location, X);
        if (Noticeable(P)) S->Move(P);
        MasterInterpFrames = CountDown(MasterInterpFrames, f);
        // The slide ends only when both the frames and the turn are done; until then the master
        // goes on aligning to the first slave.
        if (MasterInterpFrames == 0.0f && std::fabs(FRotator::AddAngles(Rotation.Yaw, -S->Rotation.Yaw)) <= 0.0001f)
            bMasterInterpToSlave = 0;
        S->SlaveInterpFrames = 0.0f;
        // The first slave was the fixed end of this slide, so the loop must not pull it towards
        // the master as well.
        startSlave = 1;
    }

    for (int32_t i = startSlave; i < PuppetSlavesList.Num(); ++i) {
        AGamePawn* S = PuppetSlavesList(i);
        HoldTarget(S, DeltaSeconds);
        AGamePawn* Ref = this;
        // The second slave follows the first, not the master, and takes over its counter after the
        // first was handled this frame, so list order matters.
        if (i == 1) {
            Ref = PuppetSlavesList(0);
            S->SlaveInterpFrames = bMasterInterpToSlave ? MasterInterpFrames : Ref->SlaveInterpFrames;
        }
        QOR_ASSERT(S->Mesh != nullptr, "\"pSkeletalMesh\"", "BasePawn", __LINE__);
        S->ZQ_DesiredRotation = Ref->Rotation;
        const FVector V = LocatorOffset(S, Ref->Rotation);
        const FVector A = Ref->GetPuppetAnchor(Ref->Rotation);
        FVector O, X;
        if (S->SlaveInterpFrames > 1.0f) {
            O = (f / S->SlaveInterpFrames) * Sub(A + V, S->Location);
        } else {
            O = Sub(A, S->Location) + V;
        }
        X = S->Location + O;
        // X keeps the full height while O loses it, so a non-weapon reference makes up the
        // difference: if the slave should rise 6 and Move adds no height, P.y is -6 and the
        // reference is moved down 6.
        if (!S->bSlaveInterpZ) {
            O.y = 0.0f;
            if (Ref->bIsWeapon) X.y = S->Location.y;
        }
        S->Move(O);
        const FVector P = Sub(S->Location, X);
        if (Noticeable(P)) Ref->Move(P);
        S->SlaveInterpFrames = CountDown(S->SlaveInterpFrames, f);
    }
}

void AGamePawn::UnlinkAllPuppetSlaves() {
    GamePhysicsWorld& World = GetGamePhysicsWorldSingleton();
    // This pair must be handled while the list still holds it; Reset below empties the list.
    if (PuppetSlavesList.Num() > 1) World.SetCollision(PuppetSlavesList(0), PuppetSlavesList(1), true);
    for (int32_t i = 0; i < PuppetSlavesList.Num(); ++i) {
        AGamePawn* S = PuppetSlavesList(i);
        LastLinkedPuppetPawn = S;
        World.SetCollision(this, S, true);
        S->OwningPuppetMaster = nullptr;
    }
    PuppetSlavesList.Reset();
    bIsPuppetMaster = 0;
    QueuedPuppetSlave = nullptr;
}

void AGamePawn::UnlinkFromPuppetMaster() {
    if (AGamePawn* M = OwningPuppetMaster) {
        GamePhysicsWorld& World = GetGamePhysicsWorldSingleton();
        if (M->PuppetSlavesList.Num() > 1) {
            for (int32_t i = 0; i < M->PuppetSlavesList.Num(); ++i) {
                if (M->PuppetSlavesList(i) != this) {
                    World.SetCollision(this, M->PuppetSlavesList(i), true);
                    break;
                }
            }
        }
        LastLinkedPuppetPawn = M;
        World.SetCollision(M, this, true);
        // The index stays put after a removal because the next entry slides into that place and
        // would otherwise be skipped.
        for (int32_t i = 0; i < M->PuppetSlavesList.Num();) {
            if (M->PuppetSlavesList(i) == this)
                M->PuppetSlavesList.Remove(i);
            else
                ++i;
        }
        M->LastLinkedPuppetPawn = this;
        OwningPuppetMaster = nullptr;
        if (M->PuppetSlavesList.Num() == 0) M->bIsPuppetMaster = 0;
    }
    QueuedPuppetSlave = nullptr;
}

void AGamePawn::SetRopeLockBone(int Bone, FVector Facing) {
    for (int k = 0; k < 4; ++k) {
        // -1 marks a free slot. The call is ignored when all four slots hold other bones.
        if (RopeLockedBone[k] == -1 || RopeLockedBone[k] == Bone) {
            RopeLockedBone[k] = Bone;
            RopeLockedBoneFacing[k] = Facing;
            return;
        }
    }
}

void AGamePawn::SetRopeUnlockBone(int Bone) {
    for (int32_t& Slot : RopeLockedBone)
        if (Slot == Bone) Slot = -1;
}

int AGamePawn::GetRopeLockBone(int Id, int& RefBone, FVector& RefFacing) const {
    // A free or out-of-range slot returns 0 and leaves both references untouched, so callers must
    // check the result first.
    if (Id < 0 || Id > 3 || RopeLockedBone[Id] == -1) return 0;
    RefBone = RopeLockedBone[Id];
    RefFacing = RopeLockedBoneFacing[Id];
    return 1;
}

void AGamePawn::ResetLockedBones() {
    for (int k = 0; k < 4; ++k) {
        RopeLockedBone[k] = -1;
        RopeLockedBoneFacing[k].x = RopeLockedBoneFacing[k].y = RopeLockedBoneFacing[k].z = 0.0f;
    }
}

void AGamePawn::LockBoneToRope(int bone, float offsetZ) {
    // Here 0 means empty. With bones 5, 9 and 12 locked in turn, 12 replaces 5 and 9 stays; the
    // offset is that of the latest call.
    if (LockToRope1 == 0 || LockToRope1 == bone)
        LockToRope1 = bone;
    else if (LockToRope2 == 0 || LockToRope2 == bone)
        LockToRope2 = bone;
    else
        LockToRope1 = bone;
    LockToRopeBoneOffsetZ = offsetZ;
}

void AGamePawn::UnlockBoneFromRope(int bone) {
    if (bone == -1 || bone == 0) LockToRope1 = LockToRope2 = 0;
    if (LockToRope1 == bone) LockToRope1 = 0;
    if (LockToRope2 == bone) LockToRope2 = 0;
}
