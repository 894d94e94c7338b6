// The pawn broad phase: registration, pair switches, the segment distance, the overlap record, and the
// floor rule of the move check.
#include "game/GamePawn/GamePhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/GamePawn/GamePawn.h"
#include "tests/game/GamePawn/PawnFixture.h"

namespace {

TEST(PhysicsWorldRegistration, FourPawnsAtMostEachOnceAndCompactedOnRemoval) {
    GamePhysicsWorld World;
    AGamePawn Pawns[5];
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(World.RegisterGamePawn(&Pawns[i]));
    EXPECT_FALSE(World.RegisterGamePawn(&Pawns[4]));
    EXPECT_EQ(World.numPawns, 4);
    World.Reset();
    EXPECT_TRUE(World.RegisterGamePawn(&Pawns[0]));
    EXPECT_FALSE(World.RegisterGamePawn(&Pawns[0]));
    EXPECT_TRUE(World.RegisterGamePawn(&Pawns[1]));
    EXPECT_TRUE(World.RegisterGamePawn(&Pawns[2]));
    EXPECT_EQ(World.UnregisterGamePawn(&Pawns[0]), 0);
    EXPECT_EQ(World.numPawns, 2);
    EXPECT_EQ(World.m_GamePawnArray[0].pGamePawn, &Pawns[1]);
    EXPECT_EQ(World.m_GamePawnArray[1].pGamePawn, &Pawns[2]);
}

TEST(PhysicsWorldRegistration, PairSwitchesNeedBothPawnsRegistered) {
    GamePhysicsWorld World;
    AGamePawn A, B, C;
    World.RegisterGamePawn(&A);
    World.RegisterGamePawn(&B);
    EXPECT_TRUE(World.PawnCollisionTable[0][1]);
    EXPECT_FALSE(World.PawnCollisionTable[1][1]);
    World.SetCollision(&A, &C, false);
    EXPECT_TRUE(World.PawnCollisionTable[0][1]);
    World.SetCollision(&B, &A, false);
    EXPECT_FALSE(World.PawnCollisionTable[0][1]);
    EXPECT_FALSE(World.PawnCollisionTable[1][0]);
}

struct SegmentCase {
    const char* Rule;
    FVector S1P0, S1P1, S2P0, S2P1;
    float Distance;
    FVector OnFirst;
};

TEST(SegmentDistance, GivesTheClosestPoints) {
    const SegmentCase Cases[] = {
        {"ParallelAxes", FVector(0, 0, 0), FVector(0, 100, 0), FVector(50, 0, 0), FVector(50, 100, 0), 50.0f,
         FVector(0, 0, 0)},
        {"Crossing", FVector(-10, 5, 0), FVector(10, 5, 0), FVector(0, 0, 3), FVector(0, 10, 3), 3.0f,
         FVector(0, 5, 0)},
        {"EndToEnd", FVector(0, 0, 0), FVector(10, 0, 0), FVector(13, 4, 0), FVector(20, 4, 0), 5.0f,
         FVector(10, 0, 0)},
        {"ZeroLengthSegments", FVector(1, 1, 1), FVector(1, 1, 1), FVector(1, 1, 4), FVector(1, 1, 4), 3.0f,
         FVector(1, 1, 1)},
    };
    for (const SegmentCase& c : Cases) {
        FVector P1, P2;
        float t1, t2;
        const float d = GamePhysicsWorld::DistanceBetweenTwoLineSegments(c.S1P0, c.S1P1, c.S2P0, c.S2P1, P1, P2, t1, t2);
        EXPECT_NEAR(d, c.Distance, 1e-4f) << c.Rule;
        EXPECT_FALSE(std::isnan(t1) || std::isnan(t2)) << c.Rule;
        EXPECT_NEAR(P1.x, c.OnFirst.x, 1e-4f) << c.Rule;
        EXPECT_NEAR(P1.y, c.OnFirst.y, 1e-4f) << c.Rule;
        EXPECT_NEAR(P1.z, c.OnFirst.z, 1e-4f) << c.Rule;
    }
}

TEST(OverlapRecord, AxesFiftyApartWithRadiusThirtyGiveDepthTen) {
    GamePhysicsWorld World;
    AGamePawn A, B;
    B.bIsWeapon = 1;
    A.ActualVelocity = FVector(1, 0, 0);
    GameBroadphaseCollisionData Data;
    World.SetCollideData(Data, &A, &B, FVector(50, 80, 0), FVector(0, 80, 0), 30.0f, 30.0f, 50.0f);
    EXPECT_EQ(Data.penetrationDepth, 10.0f);
    EXPECT_EQ(Data.collisionNormal.x, 50.0f);
    EXPECT_EQ(Data.collisionNormal.Size(), 50.0f);
    EXPECT_EQ(Data.pPawnA, &A);
    EXPECT_EQ(Data.reflectedVelocity.x, 1.0f - 2.0f * 50.0f * 50.0f);
    EXPECT_EQ(A.broadphaseCollision, 1);
    EXPECT_EQ(B.broadphaseCollision, 1);
    EXPECT_EQ(A.bIsWeaponCollision, 1);
    EXPECT_EQ(B.bIsWeaponCollision, 0);
}

TEST(OverlapRecord, AVerticalGapFlattensTheNormalAndKeepsItsLength) {
    GamePhysicsWorld World;
    AGamePawn A, B;
    GameBroadphaseCollisionData Data;
    World.SetCollideData(Data, &A, &B, FVector(30, 40, 0), FVector(0, 0, 0), 30.0f, 30.0f, 50.0f);
    EXPECT_EQ(Data.collisionNormal.y, 0.0f);
    EXPECT_NEAR(Data.collisionNormal.x, 50.0f, 1e-3f);
    EXPECT_NEAR(Data.collisionNormal.z, 0.0f, 1e-6f);
}

TEST(MoveCheck, AMoveBelowTheFloorEndsOnIt) {
    GamePhysicsWorld World;
    AGamePawn P;
    P.broadPhaseRadius = 37.5f;
    P.broadPhaseWidthScale = 1.0f;
    s_Vector3 Pos = {10.0f, 5.0f, 0.0f, 0.0f};
    s_Vector3 Delta = {1.0f, -5.0f + 0.005f, 0.0f, 0.0f};
    World.PawnMoveCheckPawnCollision(&P, &Pos, &Delta);
    EXPECT_EQ(Pos.x, 11.0f);
    EXPECT_EQ(Pos.y, 0.0f);
    Delta = {0.0f, 0.5f, 0.0f, 0.0f};
    World.PawnMoveCheckPawnCollision(&P, &Pos, &Delta);
    EXPECT_EQ(Pos.y, 0.5f);
}

TEST(MoveCheck, TheFloorRuleHoldsTheModelBaseLessTheOriginAndKeepsAStandingPawnsHeight) {
    GamePhysicsWorld World;
    AGamePawn P;
    P.broadPhaseRadius = 37.5f;
    P.broadPhaseWidthScale = 1.0f;
    WrestlerMesh Wrestler;
    P.Mesh = &Wrestler.Mesh;
    // Standing on the ring (feet at 100), a step along x keeps the height.
    s_Vector3 Pos = {90.0f, 179.31f, 0.0f, 0.0f};
    P.Location = FVector(Pos.x, Pos.y, Pos.z);
    s_Vector3 Delta = {-4.2f, 0.0f, 0.0f, 0.0f};
    World.PawnMoveCheckPawnCollision(&P, &Pos, &Delta);
    EXPECT_FLOAT_EQ(Pos.x, 85.8f);
    EXPECT_FLOAT_EQ(Pos.y, 179.31f);
    // Feet on the arena floor, a move down stops with the feet at 0.
    Pos = {0.0f, 79.31f, 0.0f, 0.0f};
    Delta = {0.0f, -5.0f, 0.0f, 0.0f};
    World.PawnMoveCheckPawnCollision(&P, &Pos, &Delta);
    EXPECT_FLOAT_EQ(Pos.y, 79.31f);
}

}  // namespace
