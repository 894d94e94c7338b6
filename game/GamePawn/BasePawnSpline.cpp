// Movement bound to a spline: the apron rail, where the stick slides the wrestler along the rail and
// the apron's side-step scripts play, and the cage walls, where the stick climbs.
#include <cmath>

#include "engine/HModel.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/GamePawn/GameMath.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GamePawn/ZQ_AnimationSpline.h"

namespace {

// Turns the stick into a movement along the apron rail or a cage wall. Both handlers project the
// present and the predicted position onto the closest spline to find which way along it the stick
// pushes, then add a pull towards the spline shifted by the pawn's offset. They share
// MovementToSplineDampening, which scales that pull and is raised a little per call, so the pawn
// is drawn in gradually. The apron handler also picks the side-step script before it looks for a
// spline.
constexpr float InterpTime = 0.25f;
constexpr float AngleRange = 45.0f;
constexpr float UpDir = -1.0f;

FVector Scaled(const FVector& v, float s) { return FVector(v.x * s, v.y * s, v.z * s); }
FVector Minus(const FVector& a, const FVector& b) { return FVector(a.x - b.x, a.y - b.y, a.z - b.z); }
float HorizontalSize(const FVector& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

FVector Unit(const FVector& v) {
    // Vectors shorter than 0.0001 come back unscaled, so the handlers test the stick's length
    // before they measure its angle.
    const float s2 = v.SizeSquared();
    return s2 < 1e-8f ? v : Scaled(v, 1.0f / std::sqrt(s2));
}
FVector Flat(FVector v) {
    v.y = 0.0f;
    return v;
}

// Degrees from L to R about the vertical axis; both of unit length and L not vertical.
float SignedAngleDegrees(const FVector& L, const FVector& R) {
    return SignedAngleBetweenNormalizedVectors(L, R) * 57.29578f;
}

FVector Project(const UZQ_AnimationSpline* Spline, const FVector& P) {
    float t = 0.0f;
    return Spline->ProjectAlternative(P, t);
}

struct SplineFrame {
    FVector Dir, Up, Side;
};
SplineFrame FrameOf(const UZQ_AnimationSpline* Spline) {
    SplineFrame F;
    // Only the first two points are read, so the spline needs at least two, and one direction
    // serves its whole length.
    F.Dir = Unit(Flat(Minus(Spline->Spline->Points[1], Spline->Spline->Points[0])));
    F.Up = FVector(0.0f, 1.0f, 0.0f);
    F.Side = F.Dir.CrossProduct(F.Up);
    return F;
}

FVector Offset(const AGamePawn* Pawn, const SplineFrame& F, const FVector& P) {
    const FVector& O = Pawn->SplineMovementOffset;
    if (O.x == 0.0f && O.y == 0.0f) return P;
    return P + Scaled(F.Side, O.x) + Scaled(F.Up, O.y);
}

// The stick's horizontal unit direction.
FVector StickDirection(const AGamePawn* Pawn) {
    return Unit(Flat(Pawn->GameCharControlVelocity));
}

void PlayApronScript(AGamePawn* Pawn) {
    const bool Walk = Pawn->AnimFSM != nullptr && Pawn->AnimFSM->CurrentState != nullptr &&
                      Pawn->AnimFSM->CurrentState->InternalName == FName_ApronWalk;
    const bool Idle = Pawn->AnimFSM != nullptr && Pawn->AnimFSM->CurrentState != nullptr &&
                      Pawn->AnimFSM->CurrentState->InternalName == FName_ApronIdle;
    if (!Walk && !Idle) {
        // Clearing LastScript makes the next apron state set its script outright, without asking
        // what the player is running.
        Pawn->LastScript = FName_NONE;
        return;
    }
    FName A = FName_ApronIdle;
    // While walking, a yaw of -90 gives the left step and 90 the right; within a degree of 0 or
    // 180 the idle script stays.
    const float Yaw = Pawn->FSM_WalkDir.Yaw;
    if (Walk && Yaw > -179.0f && Yaw < -1.0f) A = FName_ApronSideStep_Left_01;
    if (Walk && Yaw > 1.0f && Yaw < 179.0f) A = FName_ApronSideStep_Right_01;
    if (Pawn->LastScript == FName_NONE) {
        Pawn->LastScript = A;
        Pawn->SetAnimScript(A, nullptr);
    } else if (Pawn->ScriptPlayer != nullptr && !(Pawn->ScriptPlayer->ScriptName == A)) {
        Pawn->SetAnimScript(A, nullptr);
    }
}

}  // namespace

FVector AGamePawn::HandleRestrictedSplineMovement(float DeltaSeconds, FVector CurrentVelocity) {
    PlayApronScript(this);
    const UZQ_AnimationSpline* Spline = ClosestMovementSpline;
    if (Spline == nullptr) return CurrentVelocity;
    const SplineFrame F = FrameOf(Spline);
    FVector R(0.0f, 0.0f, 0.0f);
    if (HorizontalSize(GameCharControlVelocity) > 0.0f) {
        // The stick velocity counts per sixtieth of a second, so a frame of 1/30 s looks ahead by
        // twice its length.
        const FVector T = Location + Scaled(GameCharControlVelocity, 60.0f * DeltaSeconds);
        const FVector P0 = Project(Spline, Location);
        FVector P1 = Project(Spline, T);
        FVector Along = Unit(Flat(Minus(P1, P0)));
        const FVector Stick = StickDirection(this);
        if (HorizontalSize(Along) > 0.0001f && HorizontalSize(Stick) > 0.0001f) {
            const float Theta = SignedAngleDegrees(Along, Stick);
            // Each side has its own limit: with 60 and -60, an angle of 75 or -75 blocks the move
            // and 40 passes.
            const bool Blocked = RestrictControllerInputOnSpline && ((Theta > SplineAngleToMovePos && Theta > 0.0f) ||
                                                                     (Theta < SplineAngleToMoveNeg && Theta < 0.0f));
            if (!Blocked) {
                // Along is taken before this shift, since the offset would tilt the direction
                // along the rail.
                P1 = Offset(this, F, P1);
                FVector I = Minus(VInterpTo(Location, P1, 1.0f, InterpTime), Location);
                if (SplineMovementOffset.y == 0.0f) I.y = 0.0f;
                Along = Scaled(Along, HorizontalSize(GameCharControlVelocity));
                Along.y = CurrentVelocity.y;
                R = I + Along;
                // A set speed replaces the length and keeps the direction: (3, 0, 4) at speed 2
                // becomes (1.2, 0, 1.6).
                if (SplineMovementSpeed != 0.0f) R = Scaled(Unit(R), SplineMovementSpeed);
            }
        }
    }
    const FVector Moved = Location + R;
    FVector K = Flat(Minus(Offset(this, F, Project(Spline, Moved)), Moved));
    if (GetCurrentReactionSet() == EReact_IDLE_ON_APRON) {
        // Gaps under 1.2 are left alone, which spares a standing pawn constant small corrections.
        if (HorizontalSize(K) < 1.2f) K = FVector(0.0f, 0.0f, 0.0f);
        K = Scaled(K, MovementToSplineDampening);
        // Raised after use; from 0 it takes 67 calls to reach full strength.
        MovementToSplineDampening += 0.015f;
        if (MovementToSplineDampening > 1.0f) MovementToSplineDampening = 1.0f;
    } else {
        K = Scaled(K, 0.1f);
    }
    return R + K;
}

FVector AGamePawn::HandleCageSplineMovement(float DeltaSeconds, FVector CurrentVelocity) {
    if (bInterpToGameWorldPoint) return FVector(0.0f, 0.0f, 0.0f);
    FVector Pos = Location;
    const UZQ_AnimationSpline* Spline = ClosestMovementSpline;
    if (Spline == nullptr) return CurrentVelocity;
    s_hmodel* Model = Mesh != nullptr ? Mesh->HModel : nullptr;
    if (AttachToSplineBoneID >= 0 && Model != nullptr) {
        s_Vector3 Bone = {0.0f, 0.0f, 0.0f, 0.0f};
        HModelGetBonePosition(Model, uint32_t(AttachToSplineBoneID), &Bone);
        Pos = FVector(Bone.x * 100.0f, Bone.y * 100.0f, Bone.z * 100.0f);
    }
    // Must follow the block above, which overwrites all of Pos; only the height is replaced here.
    // A negative ID means no bone.
    if (AttachToSplineBoneZID >= 0 && Model != nullptr) {
        s_Vector3 Bone = {0.0f, 0.0f, 0.0f, 0.0f};
        HModelGetBonePosition(Model, uint32_t(AttachToSplineBoneZID), &Bone);
        Pos.y = Bone.y * 100.0f;
    }
    const SplineFrame F = FrameOf(Spline);
    FVector R(0.0f, 0.0f, 0.0f);
    const FVector Stick = StickDirection(this);
    if (HorizontalSize(GameCharControlVelocity) > 0.0f && HorizontalSize(Stick) > 0.0001f) {
        const FVector T = Pos + Scaled(GameCharControlVelocity, 60.0f * DeltaSeconds);
        const FVector P0 = Project(Spline, Pos);
        FVector P1 = Project(Spline, T);
        const FVector Along = Unit(Flat(Minus(P1, P0)));
        P1 = Offset(this, F, P1);
        const float Theta = SignedAngleDegrees(FVector(0.0f, 0.0f, 1.0f), Stick);
        // The angle is taken from the world's z axis, not from the spline. Up to 45 degrees either
        // side gives +1 in height, 135 and beyond gives -1, and the rest slides sideways, so
        // climbing and sliding do not mix. Exactly 45 climbs, because this test comes first.
        if (Theta >= -AngleRange && Theta <= AngleRange) {
            R = FVector(0.0f, -UpDir, 0.0f);
        } else if (Theta >= 180.0f - AngleRange || Theta <= -180.0f + AngleRange) {
            R = FVector(0.0f, UpDir, 0.0f);
        } else if ((Theta >= 90.0f - AngleRange && Theta <= 90.0f + AngleRange) ||
                   (Theta >= -90.0f - AngleRange && Theta <= -90.0f + AngleRange)) {
            FVector I = Minus(VInterpTo(Pos, P1, 1.0f, InterpTime), Pos);
            I.y = 0.0f;
            R = I + Scaled(Along, HorizontalSize(GameCharControlVelocity));
        }
        // Without a set speed a climb is 1 unit per call; a speed of 4 makes it 4.
        if (SplineMovementSpeed != 0.0f) R = Scaled(Unit(R), SplineMovementSpeed);
    }
    const FVector Moved = Pos + R;
    FVector K = Minus(Offset(this, F, Project(Spline, Moved)), Moved);
    // Unless the pawn is attached in height too, the vertical pull is dropped, or it would work
    // against the climb.
    if (!AttachToSplineInZ) K.y = 0.0f;
    K = Scaled(K, MovementToSplineDampening);
    MovementToSplineDampening += 0.016f;
    if (MovementToSplineDampening > 1.0f) MovementToSplineDampening = 1.0f;
    return R + K;
}
