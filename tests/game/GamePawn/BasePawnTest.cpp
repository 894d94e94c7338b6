// The pawn's physics step, push-apart, move and turn, and the stick movement.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/PolyCollide.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePhysicsWorld.h"
#include "game/Object.h"
#include "game/Physics.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "tests/game/GamePawn/GroundObject.h"
#include "tests/game/GamePawn/PawnFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/FrameSeconds.h"

namespace {

// A frame of 0.0003 s moves nothing. One of 0.1 s counts as 0.05 s, so 100 units a second carry
// the pawn 5 units and not 10.
TEST_F(PawnTest, RootMotionIsSkippedForTinyFramesAndTakenAtMostFiftyMillisecondsAtATime) {
    m_Pawn.bGravity = 0;
    m_Pawn.Velocity = FVector(100.0f, 0.0f, 0.0f);
    m_Pawn.ExtractedVelocityTimeStamp = -1;
    m_Pawn.performPhysics(0.0003f);
    EXPECT_EQ(m_Pawn.Location.x, 0.0f);
    m_Pawn.performPhysics(0.1f);
    EXPECT_NEAR(m_Pawn.Location.x, 5.0f, 0.001f);
}

TEST_F(PawnTest, GroundTestSnapsUpAtMostThreeUnitsAndThenFallsBackUnderGravity) {
    // The model's origin puts the feet 50 below the location.
    USkeletalMesh Model;
    Model.Origin = FVector(0.0f, 50.0f, 0.0f);
    USkeletalMeshComponent Mesh;
    Mesh.SkeletalMesh = &Model;
    m_Pawn.Mesh = &Mesh;
    // Feet exactly on the ground: no vertical speed and no gravity.
    GroundObject Ground(50.0f);
    // With the location at 100 and an origin of 50 the feet are at 50, level with this ground, so
    // the step must leave both speed and height untouched.
    m_Pawn.QorObject = &Ground.Object;
    m_Pawn.performPhysics(kFrameSeconds);
    EXPECT_EQ(m_Pawn.ZQ_Velocity.y, 0.0f);
    EXPECT_EQ(m_Pawn.Location.y, 100.0f);

    // Feet 5 below: lifted at 3 a tick, and as that is upward gravity acts on it at once.
    GroundObject Higher(55.0f);
    // The gap of 5 is cut to a lift of 3, and gravity takes 0.41 from it in the same step, which
    // leaves 2.59.
    m_Pawn.QorObject = &Higher.Object;
    m_Pawn.performPhysics(kFrameSeconds);
    EXPECT_NEAR(m_Pawn.ZQ_Velocity.y, 2.59f, 1e-5f);
}

// Having no polygon at all and having one only overhead must act alike: gravity needs ground below
// before it pulls a resting pawn. Ten ticks are run so that even a small pull would add up and
// show.
TEST_F(PawnTest, WithoutAPolygonBelowAPawnAtRestDoesNotFall) {
    for (int Polygons : {0, 1}) {
        GroundObject Ground(200.0f, Polygons);  // the one polygon lies above the pawn
        Ground.Poly.normal = s_Vector3{0.0f, -1.0f, 0.0f, 0.0f};
        m_Pawn.QorObject = &Ground.Object;
        for (int i = 0; i < 10; ++i) m_Pawn.performPhysics(kFrameSeconds);
        EXPECT_EQ(m_Pawn.Location.y, 100.0f) << Polygons;
        EXPECT_EQ(m_Pawn.ZQ_Velocity.y, 0.0f) << Polygons;
    }
}

// The first tick gives 1.0 * 0.9 = 0.9. The second would give 0.81, but the speed goes to exactly
// zero and the friction is cleared with it, so it does not act on a later movement.
TEST_F(PawnTest, FrictionSlowsUntilTheStopThresholdAndThenEndsItself) {
    m_Pawn.bGravity = 0;
    m_Pawn.ZQ_Velocity = FVector(1.0f, 0.0f, 0.0f);
    m_Pawn.ZQ_Friction = 0.9f;
    m_Pawn.performPhysics(kFrameSeconds);
    EXPECT_FLOAT_EQ(m_Pawn.ZQ_Velocity.x, 0.9f);
    m_Pawn.performPhysics(kFrameSeconds);
    EXPECT_EQ(m_Pawn.ZQ_Velocity.x, 0.0f);
    EXPECT_EQ(m_Pawn.ZQ_Friction, 0.0f);
}

// A length of zero must switch the acceleration off before anything is divided by it. Otherwise
// the speed could turn infinite or NaN and spread to the location. The tick counter must also stay
// at 3, since no leap is in progress.
TEST_F(PawnTest, ALeapWithoutALengthDoesNotAccelerate) {
    m_Pawn.bGravity = 0;
    m_Pawn.CurrentLeapAtAccelerationTick = 3.0f;
    m_Pawn.TicksForLeapAtAcceleration = 0.0f;
    m_Pawn.InterpVelocityDeltaVec = FVector(6.0f, 0.0f, 0.0f);
    m_Pawn.performPhysics(kFrameSeconds);
    EXPECT_EQ(m_Pawn.ZQ_Velocity.x, 0.0f);
    EXPECT_EQ(m_Pawn.CurrentLeapAtAccelerationTick, 3.0f);
    EXPECT_FALSE(std::isnan(m_Pawn.Location.x));
}

// Own and Other are the collision classes of the first and second pawn, and Depth is how far they
// overlap.
struct PushCase {
    const char* Rule;
    int Own, Other;
    float Depth;
    float Expected;  // length of the push the first pawn takes
};

class PushApart : public PawnTest, public testing::WithParamInterface<PushCase> {};

// DoCharCollision returns the push for its first argument only. The normal is a unit vector along
// +X, so P.x is the length of the push.
TEST_P(PushApart, TakesTheShareOfItsClassAgainstTheOther) {
    m_Pawn.CharCollisionType = GetParam().Own;
    m_Other.CharCollisionType = GetParam().Other;
    const FVector P = DoCharCollision(&m_Pawn, &m_Other, FVector(1.0f, 0.0f, 0.0f), GetParam().Depth);
    EXPECT_NEAR(P.x, GetParam().Expected, 1e-6f);
    EXPECT_EQ(P.z, 0.0f);
}

// The depth is first limited to 3, then shared by class. A depth of 10 between equals gives 3 / 2
// = 1.5, while a depth of 2 stays under the limit and gives 1. Classes 12 and 22 count as 2, their
// last digit.
INSTANTIATE_TEST_SUITE_P(
    Classes, PushApart,
    testing::Values(PushCase{"equal classes share the limited push", 2, 2, 10.0f, 1.5f},
                    PushCase{"a class one pawn is never pushed", 1, 3, 10.0f, 0.0f},
                    PushCase{"a class three pawn takes all from class one", 3, 1, 10.0f, 3.0f},
                    PushCase{"the heaviest takes half of its own class", 4, 4, 2.0f, 1.0f},
                    PushCase{"variant offsets name the same classes", 12, 22, 10.0f, 1.5f},
                    PushCase{"a pawn without a class takes the whole push", 0, 4, 2.0f, 2.0f}),
    RuleName<PushCase>);

// Each pawn finds itself in the one shared contact: A moves along the normal and B against it. The
// depth of 10 is limited to 3 and halved, so they go from 0 to -1.5 and from 60 to 61.5. The
// normal's length of 65 must not scale the push.
TEST_F(PawnTest, TwoOverlappingPawnsArePushedApartEachByHalfTheLimit) {
    m_Pawn.CharCollisionType = m_Other.CharCollisionType = 2;
    m_Pawn.bGravity = m_Other.bGravity = 0;
    m_Other.Location = FVector(60.0f, 100.0f, 0.0f);
    GameBroadphaseCollisionData Contact = {};
    Contact.pPawnA = &m_Other;
    Contact.pPawnB = &m_Pawn;
    Contact.collisionNormal = FVector(65.0f, 0.0f, 0.0f);  // from B toward A, not unit length
    Contact.penetrationDepth = 10.0f;
    // Placement new builds the record in the storage at bpcData without allocating. It has to be
    // there before performPhysics runs, as both pawns take their push from it.
    new (GamePhysicsWorld::bpcData) GameBroadphaseCollisionData(Contact);
    m_Pawn.performPhysics(kFrameSeconds);
    m_Other.performPhysics(kFrameSeconds);
    EXPECT_FLOAT_EQ(m_Pawn.Location.x, -1.5f);
    EXPECT_FLOAT_EQ(m_Other.Location.x, 61.5f);
}

// Class 4 is the highest accepted, so 5 is one too many. With -5 the checked value is -6, which a
// signed comparison would let through, so it must be caught as well. Swapping the arguments
// reaches the check of each pawn in turn. The death tests run in a child process, so the loop goes
// on afterwards.
TEST_F(PawnTest, BadPushClassesAreFatal) {
    for (int Bad : {5, -5}) {
        m_Pawn.CharCollisionType = Bad;
        m_Other.CharCollisionType = 2;
        EXPECT_DEATH(DoCharCollision(&m_Pawn, &m_Other, FVector(1.0f, 0.0f, 0.0f), 1.0f),
                     BareAssert("CollisionType1-1 < NUM_CHAR_COLLISION_TYPES", "BasePawn", ""))
            << Bad;
        EXPECT_DEATH(DoCharCollision(&m_Other, &m_Pawn, FVector(1.0f, 0.0f, 0.0f), 1.0f),
                     BareAssert("CollisionType2-1 < NUM_CHAR_COLLISION_TYPES", "BasePawn", ""))
            << Bad;
    }
}

// Percent is the share of the remaining angle that one tick covers.
struct TurnCase {
    const char* Rule;
    float Desired;
    float Percent;
    float Expected;  // yaw after one tick from 0
};

class Turning : public PawnTest, public testing::WithParamInterface<TurnCase> {};

TEST_P(Turning, TurnsTowardTheDesiredYawTheShortWay) {
    m_Pawn.bGravity = 0;
    m_Pawn.DesiredRotationPercent = GetParam().Percent;
    m_Pawn.ZQ_DesiredRotation.Yaw = GetParam().Desired;
    m_Pawn.performPhysics(kFrameSeconds);
    EXPECT_NEAR(m_Pawn.Rotation.Yaw, GetParam().Expected, 0.01f);
}

// Fifteen percent of 10 degrees is 1.5. For 300 the short way is -60, which gives -9. Half of 100
// would be 50 but is clamped to 30. The 1.5 degree difference is taken whole, where its share
// would be just 0.225.
INSTANTIATE_TEST_SUITE_P(
    Yaws, Turning,
    testing::Values(TurnCase{"a small difference snaps", 1.5f, 15.0f, 1.5f},
                    TurnCase{"ten degrees turn fifteen percent", 10.0f, 15.0f, 1.5f},
                    TurnCase{"three hundred degrees turn back the short way", 300.0f, 15.0f, -9.0f},
                    TurnCase{"a large share is clamped per tick", 100.0f, 50.0f, 30.0f}),
    RuleName<TurnCase>);

// Cutting toward zero shows in the signs: -0.0017 becomes -0.001, where rounding down would give
// -0.002, and 12.34567 becomes 12.345, where rounding to nearest would give 12.346.
TEST_F(PawnTest, MoveKeepsThousandthsCutTowardZeroAndIgnoresTinySteps) {
    m_Pawn.Location = FVector(0.0f, 100.0f, 0.0f);
    m_Pawn.Move(FVector(0.00005f, 0.0f, 0.0f));
    EXPECT_EQ(m_Pawn.Location.x, 0.0f);
    m_Pawn.Move(FVector(-0.0017f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(m_Pawn.Location.x, -0.001f);
    // Starts again from zero, so that the thousandth left by the step before does not enter the
    // next sum.
    m_Pawn.Location.x = 0.0f;
    m_Pawn.Move(FVector(12.34567f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(m_Pawn.Location.x, 12.345f);
}

// Move updates both the location and the matrix that PawnMatrix points to. The matrix holds
// hundredths of the location: x is 15 / 100 = 0.15. For y the mesh's origin comes off first,
// leaving about 100 of the 179.31 and so 1.0.
TEST_F(PawnTest, MovePlacesTheModelInTheMatrixTranslationColumnBelowTheLocationByItsOrigin) {
    WrestlerMesh Wrestler;
    m_Pawn.Mesh = &Wrestler.Mesh;
    s_Matrix4 Matrix = IDMatrix4;
    m_Pawn.PawnMatrix = &Matrix;
    m_Pawn.Location = FVector(10.0f, 179.31f, -20.0f);
    m_Pawn.Move(FVector(5.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(m_Pawn.Location.x, 15.0f);
    EXPECT_FLOAT_EQ(m_Pawn.Location.y, 179.31f);
    // Metres, the feet on the location less the origin; the bottom row stays the identity's.
    EXPECT_FLOAT_EQ(Matrix.element[3], 0.15f);
    EXPECT_NEAR(Matrix.element[7], 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(Matrix.element[11], -0.2f);
    for (int i : {12, 13, 14}) EXPECT_EQ(Matrix.element[i], 0.0f) << i;
    EXPECT_EQ(Matrix.element[15], 1.0f);
    m_Pawn.Mesh = nullptr;
}

// Yaw 90 gives the unturned model, with ones on the diagonal. Yaw 0 moves the x axis wholly into
// the z entry, whose sign is left open here. Rotation itself keeps the yaw it was given, without
// the quarter turn.
TEST_F(PawnTest, SetRotationTurnsTheModelAQuarterTurnAwayFromTheYaw) {
    s_Matrix4 Matrix = IDMatrix4;
    m_Pawn.PawnMatrix = &Matrix;
    m_Pawn.SetRotation(FRotator(0.0f, 90.0f, 0.0f));
    EXPECT_NEAR(Matrix.element[0], 1.0f, 1e-3f);
    EXPECT_NEAR(Matrix.element[10], 1.0f, 1e-3f);
    m_Pawn.SetRotation(FRotator(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(Matrix.element[0], 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(Matrix.element[2]), 1.0f, 1e-3f);
    EXPECT_EQ(m_Pawn.Rotation.Yaw, 0.0f);
}

// ---- Stick movement

TEST_F(PawnTest, ACentredStickStandsStillAndTheDeadZoneCounterStopsAtTwoFrames) {
    m_Pawn.bControllerEnabled = 1;
    m_Pawn.ZQ_DesiredRotation.Yaw = 33.0f;
    // Five calls are more than the counter needs, so a value of 2 afterwards shows that it stops
    // there. The desired yaw must survive, because a centred stick has no direction to turn to.
    for (int i = 0; i < 5; ++i) m_Pawn.GameMovePlayer(kFrameSeconds, FVector(0.0f, 0.0f, 0.0f), 0, 0);
    EXPECT_EQ(m_Pawn.GameCharControlVelocity.SizeSquared(), 0.0f);
    EXPECT_EQ(m_Pawn.ZQ_DesiredRotation.Yaw, 33.0f);
    EXPECT_FLOAT_EQ(m_Pawn.TicksBeforeUsingDeadZone, 2.0f);
}

TEST_F(PawnTest, WalkingAtTheDeadZoneEdgeGoesFullWalkingSpeedAlongTheStick) {
    m_Pawn.bControllerEnabled = 1;
    m_Pawn.bLockOn = 0;
    // Half a stick still gives the full 4.2 and not 2.1. Yaw counts from +X toward +Z, so a stick
    // along +Z asks for 90.
    m_Pawn.GameMovePlayer(kFrameSeconds, FVector(0.0f, 0.0f, 0.5f), 0, 0);
    EXPECT_NEAR(m_Pawn.GameCharControlVelocity.z, 4.2f, 1e-6f);
    EXPECT_NEAR(m_Pawn.ZQ_DesiredRotation.Yaw, 90.0f, 1e-4f);
    EXPECT_EQ(m_Pawn.bStopMovementAlongRestrictedSpline, 1);
}

// Rotation stays at 90 throughout, since performPhysics is not called, so the turn limit is
// measured from the same facing each time. The half stick toward +X runs at 9.2 without steering.
// The full stick asks for yaw 0 but gets 90 - 25 = 65.
TEST_F(PawnTest, RunningSteersOnlyAboveTheDeadZoneAndTurnsAtMostTheRunLimit) {
    m_Pawn.bAllowRun = 1;
    m_Pawn.Rotation = FRotator(0.0f, 90.0f, 0.0f);  // facing +Z
    m_Pawn.GameMovePlayer(kFrameSeconds, FVector(0.5f, 0.0f, 0.0f), 0, 0);
    EXPECT_NEAR(m_Pawn.ZQ_DesiredRotation.Yaw, 90.0f, 0.05f);
    EXPECT_NEAR(m_Pawn.GameCharControlVelocity.Size(), 9.2f, 1e-3f);
    EXPECT_EQ(m_Pawn.IsRunning, 1);
    m_Pawn.GameMovePlayer(kFrameSeconds, FVector(1.0f, 0.0f, 0.0f), 0, 0);
    EXPECT_NEAR(m_Pawn.ZQ_DesiredRotation.Yaw, 65.0f, 0.05f);
    EXPECT_NEAR(m_Pawn.RunDir.Size(), 1.0f, 1e-5f);
    // Twenty degrees off the facing is within the limit: the stick's direction at once.
    m_Pawn.GameMovePlayer(kFrameSeconds, FVector(std::cos(1.2217305f), 0.0f, std::sin(1.2217305f)), 0, 0);
    EXPECT_NEAR(m_Pawn.ZQ_DesiredRotation.Yaw, 70.0f, 0.05f);
}

// Two separate reasons block steering: the controller switched off, and a reaction state that lies
// on the ground. In both the old velocity of 1 must remain, neither cleared nor replaced by
// walking speed.
TEST_F(PawnTest, APawnThatMayNotBeSteeredKeepsItsControlVelocity) {
    m_Pawn.GameCharControlVelocity = FVector(1.0f, 0.0f, 0.0f);
    m_Pawn.bControllerEnabled = 0;
    m_Pawn.GameMovePlayer(kFrameSeconds, FVector(1.0f, 0.0f, 0.0f), 0, 0);
    EXPECT_EQ(m_Pawn.GameCharControlVelocity.x, 1.0f);
    EXPECT_EQ(m_Pawn.TicksTillLockOn, 5.0f);
    m_Pawn.bControllerEnabled = 1;
    m_Pawn.CurrentReactionState = EReact_FACE_DOWN_ON_GROUND;
    m_Pawn.GameMovePlayer(kFrameSeconds, FVector(1.0f, 0.0f, 0.0f), 0, 0);
    EXPECT_EQ(m_Pawn.GameCharControlVelocity.x, 1.0f);
}

// Movement and facing are separate while locked on. The stick toward -X sets the walking direction
// to 180 and the velocity to -4.2 at once, but the desired yaw stays at 0 while the delay of 2
// ticks runs. By the third call it points to the target on +Z, yaw 90.
TEST_F(PawnTest, ALockedOnWalkerKeepsItsFacingUntilTheDelayRunsOut) {
    m_Pawn.bControllerEnabled = 1;
    m_Pawn.bLockOn = 1;
    m_Pawn.CurrentTarget.IsValid = 1;
    m_Pawn.TargetPawn = &m_Other;
    m_Other.Location = FVector(0.0f, 100.0f, 200.0f);
    m_Pawn.TicksTillLockOn = 2.0f;
    m_Pawn.GameMovePlayer(kFrameSeconds, FVector(-1.0f, 0.0f, 0.0f), 0, 0);
    EXPECT_EQ(m_Pawn.ZQ_DesiredRotation.Yaw, 0.0f);
    EXPECT_NEAR(m_Pawn.FSM_WalkDir.Yaw, 180.0f, 1e-3f);
    EXPECT_NEAR(m_Pawn.GameCharControlVelocity.x, -4.2f, 1e-5f);
    m_Pawn.GameMovePlayer(kFrameSeconds, FVector(-1.0f, 0.0f, 0.0f), 0, 0);
    m_Pawn.GameMovePlayer(kFrameSeconds, FVector(-1.0f, 0.0f, 0.0f), 0, 0);
    EXPECT_NEAR(m_Pawn.ZQ_DesiredRotation.Yaw, 90.0f, 1e-3f);
}

}  // namespace
