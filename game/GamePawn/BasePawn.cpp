// The pawn as a body: the physics step (root motion, leaps, friction, gravity and the ground test,
// homing, the push-apart of pawns in contact), the move through the arena collision, turning, and the
// stick and AI movement that sets the control velocity and the desired facing.
#include <cmath>
#include <initializer_list>

#include "engine/Draw.h"
#include "engine/HModel.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/PolyCollide.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/GamePawn/GamePlayerRotation.h"
#include "game/GameGame/Match/ZQ_DamageSetter.h"
#include "game/GamePawn/GameMath.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePhysicsWorld.h"
#include "game/GamePawn/GameWeapon.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/Physics.h"
#include "game/Object.h"

// Moves and turns a pawn for one time step. GameMovePlayer turns stick or AI input into a control
// velocity and a desired rotation; performPhysics adds leaps, friction, gravity, root motion and
// homing, and passes the sum to UpdatePhysics_Movement_Rotation. That method adds the push from
// pawns in contact, calls Move for the position and SetRotation for part of the turn still to
// make. Velocities count per sixtieth of a second, so they are multiplied by the step's ticks, and
// pawn units are a hundredth of the units that models and collision use.
const float CharCollisionLookup[4][4] = {
    {0.0f, 0.0f, 0.0f, 0.0f},
    {1.0f, 0.5f, 0.15f, 0.0f},
    {1.0f, 0.75f, 0.5f, 0.2f},
    {1.0f, 1.0f, 0.8f, 0.5f},
};

// Stick length that separates standing from walking, and a steered run from a run straight ahead.
float STICK_VALUE_DETERMINING_MOVEMENT = 0.5f;

namespace {

constexpr float kDegreesToRadians = 3.14159265f / 180.0f;

FVector Scaled(const FVector& v, float s) { return FVector(v.x * s, v.y * s, v.z * s); }
FVector Minus(const FVector& a, const FVector& b) { return FVector(a.x - b.x, a.y - b.y, a.z - b.z); }
float HorizontalSize(const FVector& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// v made unit length; unchanged when its squared length is below 1e-8.
FVector SafeUnit(const FVector& v) {
    const float s2 = v.SizeSquared();
    if (s2 < 1e-8f) return v;
    return Scaled(v, 1.0f / std::sqrt(s2));
}

// A pawn without a state machine or a current state counts as being in no state.
bool StateIs(AGamePawn* Pawn, const FName& Name) {
    return Pawn->AnimFSM != nullptr && Pawn->AnimFSM->CurrentState != nullptr &&
           Pawn->AnimFSM->CurrentState->InternalName == Name;
}
bool StateIsAny(AGamePawn* Pawn, std::initializer_list<const FName*> Names) {
    for (const FName* Name : Names)
        if (StateIs(Pawn, *Name)) return true;
    return false;
}

// The angle wrapped into (-180, 180].
float WrapHalfOpen(float a) {
    while (a > 180.0f) a -= 360.0f;
    while (a <= -180.0f) a += 360.0f;
    return a;
}
// The angle wrapped into [0, 360).
float WrapTurn(float a) {
    while (a >= 360.0f) a -= 360.0f;
    while (a < 0.0f) a += 360.0f;
    return a;
}

// v turned about the vertical axis by Degrees: (x cos + z sin, y, z cos - x sin), sine and cosine
// from the cosine table with the index masked.
FVector TurnAboutY(const FVector& v, float Degrees) {
    // A full turn is 16384 table steps, so 90 degrees is index 4096.
    const int32_t Index = MathTableIndex(Degrees * 16384.0f / 360.0f);
    const float c = MathTableCos(Index), s = MathTableSin(Index);
    return FVector(v.x * c + v.z * s, v.y, v.z * c - v.x * s);
}

// Moves one axis of New toward Desired; the clamp compares the yaw's step for every axis.
void TurnAxis(float& New, float D, float Desired, float p, float YawStep, float ticks, const AGamePawn* Pawn) {
    // Close enough, and the axis lands exactly on the wanted angle, so it does not creep or swing
    // around it. Otherwise it takes the share p of the way, or the fixed limit when the yaw's
    // share is larger. With p = 0.2, 50 degrees to go and a limit of 6, the share is 10, so the
    // yaw turns 6 per tick.
    if (std::fabs(D) <= Pawn->SnapToRotation)
        New = Desired;
    else if (std::fabs(YawStep) > Pawn->MaxRotationPerFrame)
        New += D > 0.0f ? Pawn->MaxRotationPerFrame * ticks : -Pawn->MaxRotationPerFrame * ticks;
    else
        New += p * D * ticks;
}

// The world position of the pawn's hips in units; its location without a model.
FVector GetBoneLocationHips(AGamePawn* Pawn) {
    if (Pawn->Mesh == nullptr || Pawn->Mesh->HModel == nullptr) return Pawn->Location;
    s_Vector3 Pos = {0.0f, 0.0f, 0.0f, 0.0f};
    HModelGetBonePosition(Pawn->Mesh->HModel, 1, &Pos);
    // From model units to pawn units.
    return FVector(Pos.x * 100.0f, Pos.y * 100.0f, Pos.z * 100.0f);
}

}  // namespace

// Answers how far Pawn1 alone is pushed along N. The push for the other pawn comes from a second
// call with the pawns swapped and N reversed.
FVector DoCharCollision(AGamePawn* Pawn1, AGamePawn* Pawn2, FVector N, float penetrationDepth) {
    FVector P = Scaled(N, penetrationDepth);
    const float L = HorizontalSize(P);
    // The push is at most 3 or the larger of Pawn1's own and the relative horizontal speed, so a
    // deep overlap is not undone in one jump. With speeds 4 and 6 and a depth of 10 along a level
    // normal, the push is 6.
    float Limit = 3.0f;
    const float Own = HorizontalSize(Pawn1->GameAccumulatedVelocity);
    const float Rel = HorizontalSize(Minus(Pawn1->GameAccumulatedVelocity, Pawn2->GameAccumulatedVelocity));
    if (Own > Limit) Limit = Own;
    if (Rel > Limit) Limit = Rel;
    P = Scaled(SafeUnit(P), Limit < L ? Limit : L);
    int t1 = GetUnadornedCharCollisionType(Pawn1), t2 = GetUnadornedCharCollisionType(Pawn2);
    // Class 0 stands outside the table: the push applies in full.
    if (t1 == 0 || t2 == 0) return P;
    // Unsigned, so a negative class fails too.
    QOR_ASSERT(uint32_t(t1 - 1) < 4u, "CollisionType1-1 < NUM_CHAR_COLLISION_TYPES", "BasePawn", __LINE__);
    QOR_ASSERT(uint32_t(t2 - 1) < 4u, "CollisionType2-1 < NUM_CHAR_COLLISION_TYPES", "BasePawn", __LINE__);
    const std::initializer_list<const FName*> ApronIdle = {&FName_ApronIdle, &FName_Breakout_ApronIdle};
    const std::initializer_list<const FName*> ApronWalk = {&FName_ApronWalk};
    // Class 1 selects the table's row of zeros, so the idle pawn stays put. In the swapped call it
    // selects the first column, where a walker of class 2 to 4 takes the whole push.
    if (StateIsAny(Pawn1, ApronIdle) && StateIsAny(Pawn2, ApronWalk)) t1 = 1;
    if (StateIsAny(Pawn2, ApronIdle) && StateIsAny(Pawn1, ApronWalk)) t2 = 1;
    const std::initializer_list<const FName*> CageStill = {&FName_CageIdle, &FName_Breakout_CageIdle, &FName_CageMoveUp, &FName_CageMoveDown};
    const std::initializer_list<const FName*> CageSide = {&FName_CageMoveLeft, &FName_CageMoveRight};
    if (StateIsAny(Pawn1, CageStill) && StateIsAny(Pawn2, CageSide)) t1 = 1;
    if (StateIsAny(Pawn2, CageStill) && StateIsAny(Pawn1, CageSide)) t2 = 1;
    // The same for a pawn on the cage: one who is not on it cannot push him along.
    if (Pawn1->OnCage && !Pawn2->OnCage)
        t1 = 1;
    else if (Pawn2->OnCage && !Pawn1->OnCage)
        t2 = 1;
    // The row is the pushed pawn's class, the column the other's. Class 2 against 3 takes 0.15 of
    // the push, class 3 against 2 takes 0.75, so the two shares need not add up to 1.
    return Scaled(P, CharCollisionLookup[t1 - 1][t2 - 1]);
}

FVector AGamePawn::GetExtractedVelocity(float DeltaTime) {
    // Worked out once per pass; later calls in the same pass get the stored value, whatever
    // DeltaTime they bring.
    if (ExtractedVelocityTimeStamp == int32_t(PassCount)) return ExtractedVelocity;
    if (UsePositionLocator) {
        // Stands when there is no animated model to take the motion from.
        ExtractedVelocity = Velocity;
        if (AnimFSM != nullptr && Mesh != nullptr && Mesh->HModel != nullptr && PawnHAnim != nullptr)
        {
            FVector Motion(0.0f, 0.0f, 0.0f);
            FQuat Turn(0.0f, 0.0f, 0.0f, 1.0f);
            AnimFSM->ExportAccumulatedMotion(Motion, Turn);
            // Turns the exported distance into a speed, so DeltaTime must not be 0; performPhysics
            // sees to that by leaving early on tiny steps.
            ExtractedVelocity = Scaled(Motion, 1.0f / DeltaTime);
        }
    } else {
        ExtractedVelocity = FVector(0.0f, 0.0f, 0.0f);
    }
    ExtractedVelocityTimeStamp = int32_t(PassCount);
    return ExtractedVelocity;
}

// Does more than answer: on reaching the floor it also rewrites the vertical velocity and ends the
// interpolation to a ground target. Where no floor can be tested the answer is 0, so the pawn does
// not fall.
int AGamePawn::IsAboveGround() {
    if (BackgroundFloorCollisionDisable) return 1;
    s_Vector3 Line[2];
    // The line starts 1.1 units above the location, so a pawn that has sunk slightly still finds
    // the floor, and it runs 100 collision units down.
    Line[0] = s_Vector3{Location.x * 0.01f, (Location.y + 1.1f) * 0.01f, Location.z * 0.01f, 0.0f};
    Line[1] = s_Vector3{Line[0].x, Line[0].y - 100.0f, Line[0].z, 0.0f};
    s_collision_list* List = PolyCollideStart(nullptr);
    s_collision_cache* Cache =
        QorObject != nullptr && QorObject->physics != nullptr ? QorObject->physics->cache : nullptr;
    if (Cache != nullptr && Cache->count == 0) return 0;
    List = PolyCollideCheckLine(Cache, &Line[0], Line, 0, 0xFFFF);
    if (List == nullptr || List->count == 0) return 0;
    // The floor's height in pawn units: the line's start less the distance to the hit.
    const float G = 100.0f * (Line[0].y - List->result[0].distance);
    const float OriginY = Mesh != nullptr && Mesh->SkeletalMesh != nullptr ? Mesh->SkeletalMesh->Origin.y : 0.0f;
    const float F = Location.y - OriginY;
    // True when this tick's fall would reach the floor. With the feet at 10, the floor at 0 and a
    // velocity of -15, the velocity becomes -10 and ends on the floor. A pawn 8 below the floor is
    // lifted by 3 and not by 8, so he rises over several steps.
    if (F + ZQ_Velocity.y <= G) {
        ZQ_Velocity.y = G - F < 3.0f ? G - F : 3.0f;
        InterpToGroundTarget = nullptr;
        return 0;
    }
    return 1;
}

int AGamePawn::IsLyingOnGround() const {
    const uint8_t React = GetCurrentReactionSet();
    return React == EReact_FACE_UP_ON_GROUND || React == EReact_FACE_DOWN_ON_GROUND ||
           React == EReact_FACEDOWNONGROUND_AFTERHIT || React == EReact_ON_GROUND_AFTER_WEAPON_HIT;
}

void AGamePawn::performPhysics(float DeltaSeconds) {
    const float dt = DeltaSeconds;
    // Written as a negated comparison so that a NaN step is turned away as well.
    if (bPauseAnimation || bDeleteMe || !(dt > 0.0003f)) return;
    // The number of sixtieths in this step: 2 at 30 frames a second.
    const float ticks = 60.0f * dt;

    float TimeTick = dt;
    // A long frame carries less root motion: 0.08 seconds count as 0.04, and 0.2 seconds as 0.05.
    // Up to 0.05 seconds the factor cancels the division in GetExtractedVelocity, and R is the
    // exported motion itself.
    if (dt > 0.05f) TimeTick = dt / 2.0f < 0.05f ? dt / 2.0f : 0.05f;
    const FVector R = Scaled(GetExtractedVelocity(dt), TimeTick);

    // An accelerating leap without a length has no rate to accelerate by.
    const float k = CurrentLeapAtAccelerationTick;
    if (k > 0.0f && TicksForLeapAtAcceleration > 0.0f) {
        const float s = 90.0f / TicksForLeapAtAcceleration;
        // The counter k runs down, and each step adds the difference of two sines on a quarter
        // turn. For a leap of 3 ticks the shares are 0.134, 0.366 and 0.5, which sum to 1, so the
        // velocity builds up gently to the full InterpVelocityDeltaVec.
        const float inc = MathSin(s * k * kDegreesToRadians) - MathSin(s * (k - 1.0f) * kDegreesToRadians);
        // The first step of the leap replaces the old velocity; later steps add to it.
        if (TicksForLeapAtAcceleration == k)
            ZQ_Velocity = Scaled(InterpVelocityDeltaVec, inc);
        else
            ZQ_Velocity = ZQ_Velocity + Scaled(InterpVelocityDeltaVec, inc * ticks);
        CurrentLeapAtAccelerationTick -= ticks;
    }

    if (ZQ_Friction != 0.0f) {
        ZQ_Velocity.x *= ZQ_Friction;
        ZQ_Velocity.z *= ZQ_Friction;
        // TimeToStopAddingFriction is compared with the squared horizontal speed. At or below it
        // the pawn stops and friction switches itself off.
        if (ZQ_Velocity.x * ZQ_Velocity.x + ZQ_Velocity.z * ZQ_Velocity.z <= TimeToStopAddingFriction) {
            ZQ_Velocity.x = ZQ_Velocity.z = 0.0f;
            ZQ_Friction = 0.0f;
        }
    }

    // On the cage's spline the height does not come from falling, so neither ground test nor
    // gravity runs.
    if (RestrictMovementToSpline && OnCage == 1) {
        ZQ_Velocity.y = 0.0f;
    } else {
        // Called before the test below, which reads the vertical velocity this call may change.
        const int Above = IsAboveGround();
        if ((Above || ZQ_Velocity.y > 0.0f) && bGravity) {
            ZQ_Velocity.y += GetGravityZ() * ticks;
        } else if (AGameWeapon* Weapon = Cast<AGameWeapon>(this)) {
            // Reached by a weapon that rests on the floor, and also by one whose gravity is off.
            Weapon->HandleDropEvent();
        }
    }

    FVector C = GameCharControlVelocity;
    if (RestrictMovementToSpline)
        C = OnCage == 1 ? HandleCageSplineMovement(dt, GameCharControlVelocity)
                        : HandleRestrictedSplineMovement(dt, GameCharControlVelocity);
    // Despite its name this is the distance for this step. R is a distance already, so it is not
    // multiplied by the ticks.
    GameAccumulatedVelocity = Scaled(C + ZQ_Velocity, ticks) + R;

    if (HomingTime > 0.0f) {
        // Steering waits until an accelerating leap has ended; the homing timers below run on
        // meanwhile.
        if (CurrentLeapAtAccelerationTick <= 0.0f && TargetPawn != nullptr) {
            // Where the target's hips will be when the homing time is up, if he keeps his
            // velocity.
            const FVector T = GetBoneLocationHips(TargetPawn) + HomingOffset +
                              Scaled(TargetPawn->ZQ_Velocity, HomingTotalTime * 60.0f);
            // A target whose predicted place is too far from the point aimed at is no longer
            // followed.
            if (HorizontalSize(Minus(T, HomingTarget)) <= HomingRadius) {
                const FVector P = GetBoneLocationHips(this) + Scaled(GameAccumulatedVelocity, HomingTotalTime * 60.0f);
                FVector D = Minus(T, P);
                // The predicted miss is spread over the ticks left. With 0.2 seconds to go that is
                // 12, so a miss of 24 units is corrected by 2 per step.
                const int32_t n = MathTableIndex(std::floor(60.0f * HomingTime + 0.5f));
                if (n > 0) D = D / float(n);
                // Homing steers sideways; rise and fall stay with the leap and gravity.
                D.y = 0.0f;
                const float Len = D.Size();
                if (Len > HomingRate && Len > 0.0f) D = Scaled(D, HomingRate / Len);
                GameAccumulatedVelocity = GameAccumulatedVelocity + D;
            }
        }
        HomingTime -= dt;
        HomingTotalTime -= dt;
    }

    UpdatePhysics_Movement_Rotation(dt, GameAccumulatedVelocity);
    KeepAboveGround();

    // Runs after the move, so the change shows from the next step on. The counter named XY covers
    // x and z, the one named Z covers y, the vertical axis.
    if (TicksToInterpVelocityXY > 0.0f) {
        ZQ_Velocity.x += InterpVelocityDeltaVec.x * ticks;
        ZQ_Velocity.z += InterpVelocityDeltaVec.z * ticks;
        TicksToInterpVelocityXY -= ticks;
    } else if (CurrentLeapAtAccelerationTick <= 0.0f) {
        // Cleared only when the leap is over too, because the leap's sine steps read the same
        // vector.
        InterpVelocityDeltaVec.x = InterpVelocityDeltaVec.z = 0.0f;
    }
    if (TicksToInterpVelocityZ > 0.0f) {
        ZQ_Velocity.y += InterpVelocityDeltaVec.y * ticks;
        TicksToInterpVelocityZ -= ticks;
    } else if (CurrentLeapAtAccelerationTick <= 0.0f) {
        InterpVelocityDeltaVec.y = 0.0f;
    }
}

void AGamePawn::UpdatePhysics_Movement_Rotation(float deltaTime, FVector VelocityVec) {
    FVector M = VelocityVec;
    // One contact list is shared by all pawns, so each pawn picks out the pairs he is part of. The
    // normal is reversed for the second pawn, which pushes the two in opposite directions.
    const TArrayNoInit<GameBroadphaseCollisionData>& Contacts = GamePhysicsWorld::bpcData;
    if (Contacts.Num() > 0) {
        FVector S = M;
        for (int32_t i = 0; i < Contacts.Num(); ++i) {
            const GameBroadphaseCollisionData& C = Contacts(i);
            const FVector N = SafeUnit(C.collisionNormal);
            if (C.pPawnA == this)
                S = S + DoCharCollision(this, C.pPawnB, N, C.penetrationDepth);
            else if (C.pPawnB == this)
                S = S + DoCharCollision(this, C.pPawnA, Scaled(N, -1.0f), C.penetrationDepth);
        }
        M = S;
    }
    // Comes before the early returns below, which skip the turn but must not skip the move.
    Move(M);

    const FRotator& Want = ZQ_DesiredRotation;
    const float DP = FRotator::AddAngles(Want.Pitch, -Rotation.Pitch);
    const float DY = FRotator::AddAngles(Want.Yaw, -Rotation.Yaw);
    const float DR = FRotator::AddAngles(Want.Roll, -Rotation.Roll);
    constexpr float kTurnEpsilon = 0.001373291015625f;
    if (std::fabs(DP) < kTurnEpsilon && std::fabs(DY) < kTurnEpsilon && std::fabs(DR) < kTurnEpsilon) return;
    // While RotationInfo is active or a spline holds the pawn, the desired rotation is ignored
    // here.
    if (RotationInfo != nullptr && RotationInfo->bActive) return;
    if (RestrictMovementToSpline) return;

    // Wrapping picks the shorter way round: from 350 to 10 degrees is +20, not -340.
    const float DYaw = WrapHalfOpen(FRotator::AddAngles(Want.Yaw, -WrapTurn(Rotation.Yaw)));
    const float DPitch = WrapHalfOpen(FRotator::AddAngles(Want.Pitch, -WrapTurn(Rotation.Pitch)));
    const float DRoll = WrapHalfOpen(FRotator::AddAngles(Want.Roll, -WrapTurn(Rotation.Roll)));
    FRotator New = Rotation;
    const float p = DesiredRotationPercent / 100.0f;
    const float step = p * DYaw;
    const float ticks = 60.0f * deltaTime;
    TurnAxis(New.Yaw, DYaw, Want.Yaw, p, step, ticks, this);
    TurnAxis(New.Pitch, DPitch, Want.Pitch, p, step, ticks, this);
    TurnAxis(New.Roll, DRoll, Want.Roll, p, step, ticks, this);
    SetRotation(New);
}

int AGamePawn::Move(FVector Delta) {
    if (std::fabs(Delta.x) < 0.0001f && std::fabs(Delta.y) < 0.0001f && std::fabs(Delta.z) < 0.0001f) return 1;
    FVector Pos = Location;
    // Pos goes in as the old location and comes back as the new one; Delta is not added anywhere
    // here.
    GetGamePhysicsWorldSingleton().PawnMoveCheckPawnCollision(this, &Pos, &Delta);
    // Kept to a thousandth, cut toward zero.
    Pos.x = float(MathTableIndex(Pos.x * 1000.0f)) / 1000.0f;
    Pos.y = float(MathTableIndex(Pos.y * 1000.0f)) / 1000.0f;
    Pos.z = float(MathTableIndex(Pos.z * 1000.0f)) / 1000.0f;
    Pos.w = 0.0f;
    Location = Pos;
    if (PawnMatrix != nullptr) {
        FVector Origin(0.0f, 0.0f, 0.0f);
        if (Mesh != nullptr && Mesh->SkeletalMesh != nullptr) Origin = Mesh->SkeletalMesh->Vect3Origin;
        // The engine keeps a matrix's translation in the last column of its first three rows.
        PawnMatrix->element[3] = Pos.x * 0.01f - Origin.x;
        PawnMatrix->element[7] = Pos.y * 0.01f - Origin.y;
        PawnMatrix->element[11] = Pos.z * 0.01f - Origin.z;
    }
    return 1;
}

int AGamePawn::SetRotation(FRotator NewRotation) {
    Rotation = NewRotation;
    if (PawnMatrix != nullptr) {
        s_Matrix4 Turn = IDMatrix4;
        // Only the yaw reaches the matrix; pitch and roll are just stored. A yaw of 0 is a quarter
        // turn of the model, and a yaw of 90 is none.
        Matrix4RotateY(&Turn, 3.14159265f / 2.0f - NewRotation.Yaw * kDegreesToRadians);
        float* E = PawnMatrix->element;
        // Copies the turning part alone, so the translation that Move wrote in the fourth column
        // survives.
        for (int Row = 0; Row < 3; ++Row)
            for (int Col = 0; Col < 3; ++Col) E[Row * 4 + Col] = Turn.element[Row * 4 + Col];
    }
    return 1;
}

FVector AGamePawn::GetResultantVectorForDirection(FVector playerDirection, FVector inputDirection) {
    const FVector C = SafeUnit(playerDirection), D = SafeUnit(inputDirection);
    const float a = std::acos(C.DotProduct(D));
    const float M = bIsPuppetMaster || IsPuppetLinked() ? PuppetMaxRotationPerFrame : MaxRotationPerFrameRun;
    // Negated so that a NaN from acos, which a rounded product just above 1 can give, also ends in
    // the wanted direction.
    if (!(a > M * 3.14159265f / 180.0f)) return D;
    // Tells on which side of the wanted direction the pawn faces, and so which way to turn. With a
    // limit of 10 degrees and 40 between the two, the result is 10 degrees closer.
    const FVector Right = TurnAboutY(D, 90.0f);
    const float Phi = C.DotProduct(Right) > 0.0f ? -M : M;
    return SafeUnit(TurnAboutY(C, Phi));
}

void AGamePawn::GameMovePlayer(float DeltaTime, FVector controllerDirection, int, int) {
    const float ticks = 60.0f * DeltaTime;
    const uint8_t React = GetCurrentReactionSet();
    // A pawn on the ground, or one who neither runs nor has a stick, keeps his control velocity
    // and desired rotation. Lock-on facing then waits 5 more ticks after he is able to move again.
    if (React == EReact_FACE_UP_ON_GROUND || React == EReact_FACE_DOWN_ON_GROUND || (!bAllowRun && !IsStickEnabled())) {
        TicksTillLockOn = 5.0f;
        return;
    }
    GameCharControlVelocity = FVector(0.0f, 0.0f, 0.0f);
    const float S = bIsPuppetMaster || IsPuppetLinked() ? PuppetMovementSpeed : RunSpeed;
    const float L = controllerDirection.Size();
    if (bAllowRun) {
        if (L > STICK_VALUE_DETERMINING_MOVEMENT) {
            RunDir = SafeUnit(GetResultantVectorForDirection(Rotation.Vector(), controllerDirection));
            ZQ_DesiredRotation = RunDir.Rotation();
        } else {
            // A run does not stop when the stick is let go: he goes straight ahead at full speed.
            ZQ_DesiredRotation = Rotation;
            RunDir = Rotation.Vector();
        }
        IsRunning = 1;
        GameCharControlVelocity = Scaled(RunDir, S);
        if (AnimFSM != nullptr && AnimFSM->DamageSet != nullptr && StatTracker != nullptr)
            StatTracker->RemoveEnergy(StatTracker->MaxEnergyLevel * AnimFSM->DamageSet->EnergyCostRun * ticks / 10.0f);
    } else if (L < STICK_VALUE_DETERMINING_MOVEMENT) {
        // The first call after a run still moves him ahead at running speed; the flag is then
        // cleared, so the next call leaves him standing.
        if (IsRunning) {
            RunDir = Rotation.Vector();
            GameCharControlVelocity = Scaled(RunDir, S);
        }
        IsRunning = 0;
        if (TicksBeforeUsingDeadZone < 2.0f * ticks) TicksBeforeUsingDeadZone += ticks;
    } else {
        if (bLockOn) {
            IsRunning = 0;
            TicksBeforeUsingDeadZone = 0.0f;
            if (CurrentTarget.IsValid == 1) {
                // The stick direction is snapped to steps of 45 degrees and stored relative to the
                // way he faces, since under lock-on he can walk sideways or backward.
                const FRotator Snapped = SnapDirectionVectorToAngle(controllerDirection, 45.0f).Rotation();
                FSM_WalkDir.Pitch = WrapHalfOpen(FRotator::AddAngles(Snapped.Pitch, -Rotation.Pitch));
                FSM_WalkDir.Yaw = WrapHalfOpen(FRotator::AddAngles(Snapped.Yaw, -Rotation.Yaw));
                FSM_WalkDir.Roll = WrapHalfOpen(FRotator::AddAngles(Snapped.Roll, -Rotation.Roll));
                FRotator Face(0.0f, 0.0f, 0.0f);
                if (TargetPawn != nullptr) Face.Yaw = Minus(TargetPawn->Location, Location).Rotation().Yaw;
                // Until the lock-on delay has run out he keeps his facing instead of turning to
                // the target.
                ZQ_DesiredRotation = TicksTillLockOn <= 0.0f ? Face : Rotation;
            }
        } else {
            FSM_WalkDir = FRotator(0.0f, 0.0f, 0.0f);
            ZQ_DesiredRotation = controllerDirection.Rotation();
        }
        // The direction is made unit length, so a half-pushed stick walks as fast as a fully
        // pushed one.
        GameCharControlVelocity = Scaled(SafeUnit(controllerDirection), WalkSpeed);
        // A step off any spline stops movement along one; a step on the spline he is held to (the apron's
        // walkway) is movement along it, which the apron's walk waits for.
        bStopMovementAlongRestrictedSpline = RestrictMovementToSpline ? 0 : 1;
    }
    TicksTillLockOn -= ticks;
    if (TicksTillLockOn < 0.0f) TicksTillLockOn = 0.0f;
}

void AGamePawn::GetRingAdjustedPosition(FVector& vResult) const {
    // Works on a copy, so the pawn himself is not raised.
    vResult = Location;
    vResult.y += 79.3100128f;
}
