// The pawn broad phase: registration, pair switches, the segment distance, the overlap record, and the
// move check: the faces it meets by their flags and the pawn's collision groups, and the floor rule.
#include "game/GamePawn/GamePhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/PolyCollide.h"
#include "game/Animation/Src/ZQ_AnimScriptCommands.h"
#include "game/GamePawn/GamePawn.h"
#include "game/Object.h"
#include "game/Physics.h"
#include "tests/engine/collision/CollisionFixture.h"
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

// A pawn standing on the floor inside the ring (radius 37.5 units), whose object's cache holds one upright
// face at x = 50 units, facing it, from the floor to 2 m and 1 m to each side. No world model is set, so
// the move's refresh leaves the cache as it is.
class MoveCheckWall : public ::testing::Test {
protected:
    void SetUp() override {
        m_Cache = PolyCollideCacheAllocSize(4);
        ASSERT_NE(m_Cache, nullptr);
        Physics.cache = m_Cache;
        Object.physics = &Physics;
        Pawn.QorObject = &Object;
        Pawn.broadPhaseRadius = 37.5f;
        Pawn.broadPhaseWidthScale = 1.0f;
        Pawn.bOverrideOutOfRing = 1;
        Pawn.bOutOfRing = 0;
        g_ActualEnvironmentWidthScale = 1.0f;
    }
    void TearDown() override { PolyCollideCacheFree(m_Cache); }

    void Wall(uint16_t flags) {
        m_Cache->count = 0;
        s_cache_poly& p = AddPoly(m_Cache, {{0.5f, 0, 1, 0}, {0.5f, 2, 1, 0}, {0.5f, 2, -1, 0}, {0.5f, 0, -1, 0}},
                                  {-1, 0, 0, 0}, flags);
        p.surface = 6;
    }
    // Where a step of `step` units toward the wall from x = 0 ends.
    float StepTowardTheWall(float step = 20.0f) {
        s_Vector3 Pos = {0.0f, 0.0f, 0.0f, 0.0f}, Delta = {step, 0.0f, 0.0f, 0.0f};
        Pawn.Location = FVector(0.0f, 0.0f, 0.0f);
        World.PawnMoveCheckPawnCollision(&Pawn, &Pos, &Delta);
        return Pos.x;
    }

    GamePhysicsWorld World;
    AGamePawn Pawn;
    s_object Object = {};
    s_physics Physics = {};
    s_collision_cache* m_Cache = nullptr;
};

TEST_F(MoveCheckWall, AFaceHoldsThePawnByItsFlagsHisGroupsAndHisFloorSwitch) {
    // Held, the sphere's side rests on the face: its centre 37.5 in front, at x = 12.5.
    constexpr float Held = 50.0f - 37.5f, Passed = 20.0f;
    struct Case {
        const char* what;
        uint16_t flags;
        uint8_t group1, group2, group3, floorOff;
        float x;
        uint32_t mask;
    } cases[] = {
        {"a player obstacle, no groups", COLLISION_Player_Obs, 0, 0, 0, 0, Held, 0x140},
        {"a player obstacle, floor collision off", COLLISION_Player_Obs, 1, 1, 1, 1, Passed, 0},
        {"a trigger is met, never pushes", COLLISION_Trigger, 1, 1, 1, 0, Passed, 0x1C5},
        {"group 1's face, group 1 on", COLLISION_Enemy_Obs, 1, 0, 0, 0, Held, 0x144},
        {"group 1's face, group 1 off", COLLISION_Enemy_Obs, 0, 1, 1, 0, Passed, 0x1C1},
        {"group 1's face, on, floor collision off", COLLISION_Enemy_Obs, 1, 0, 0, 1, Passed, 0},
        {"group 2's face, group 2 on", COLLISION_Camera_Obs, 0, 1, 0, 0, Held, 0x1C0},
        {"group 2's face, group 2 off", COLLISION_Camera_Obs, 1, 0, 1, 0, Passed, 0x145},
        {"group 3's face, group 3 on", COLLISION_Player_Nophysics_Obs, 0, 0, 1, 0, Held, 0x141},
        {"group 3's face, group 3 off", COLLISION_Player_Nophysics_Obs, 1, 1, 0, 0, Passed, 0x1C4},
        {"a shadow face, every group on", COLLISION_Shadow_Obs, 1, 1, 1, 0, Passed, 0x1C5},
    };
    for (const Case& c : cases) {
        Wall(c.flags);
        Pawn.PhysicsGroupsActive.Group_1 = c.group1;
        Pawn.PhysicsGroupsActive.Group_2 = c.group2;
        Pawn.PhysicsGroupsActive.Group_3 = c.group3;
        Pawn.BackgroundFloorCollisionDisable = c.floorOff;
        Physics.collidableMask = 0;
        Pawn.cresult1 = -1;
        EXPECT_NEAR(StepTowardTheWall(), c.x, 1e-3f) << c.what;
        EXPECT_EQ(Physics.collidableMask, c.mask) << c.what;
        // The surface of the first face met, also a trigger's; nothing met gives 0.
        const bool Met = !c.floorOff && (c.mask & c.flags);
        if (!c.floorOff) {
            EXPECT_EQ(Pawn.cresult1, Met ? 6 : 0) << c.what;
        }
    }
}

TEST_F(MoveCheckWall, AMoveFartherThanTheSphereIsTakenInStepsAndEndsInFrontOfTheFace) {
    // From resting against the face, 60 and 100 units into it in one frame (a hard knock-back): a sphere
    // at the end, even one of half the travel, would lie wholly beyond the face; in steps no longer than
    // the radius the sphere meets it and stays in front. Away from the face the move goes its whole way.
    Wall(COLLISION_Player_Obs);
    for (const float Travel : {60.0f, 100.0f}) {
        s_Vector3 Pos = {12.5f, 0.0f, 0.0f, 0.0f}, Delta = {Travel, 0.0f, 0.0f, 0.0f};
        Pawn.Location = FVector(12.5f, 0.0f, 0.0f);
        World.PawnMoveCheckPawnCollision(&Pawn, &Pos, &Delta);
        EXPECT_NEAR(Pos.x, 12.5f, 1e-3f) << Travel;
    }
    s_Vector3 Pos = {12.5f, 0.0f, 0.0f, 0.0f}, Delta = {-100.0f, 0.0f, 0.0f, 0.0f};
    Pawn.Location = FVector(12.5f, 0.0f, 0.0f);
    World.PawnMoveCheckPawnCollision(&Pawn, &Pos, &Delta);
    EXPECT_FLOAT_EQ(Pos.x, -87.5f);
}

TEST_F(MoveCheckWall, OutOfTheRingTheSphereShrinksAndFloorCollisionOffOnGroundOneLetsThePawnSink) {
    Wall(COLLISION_Player_Obs);
    Pawn.bOutOfRing = 1;
    EXPECT_NEAR(StepTowardTheWall(20.0f), 20.0f, 1e-3f);
    EXPECT_NEAR(StepTowardTheWall(25.0f), 50.0f - 37.5f * 0.75f, 1e-3f);
    // The floor holds a pawn with floor collision off unless his ground is the floor mesh (ground 1).
    for (int Ground : {0, 1, 2}) {
        Pawn.BackgroundFloorCollisionDisable = 1;
        Pawn.BackgroundFloorCollisionMesh = GetGroundNames(Ground);
        s_Vector3 Pos = {0.0f, 0.0f, 0.0f, 0.0f}, Delta = {0.0f, -10.0f, 0.0f, 0.0f};
        World.PawnMoveCheckPawnCollision(&Pawn, &Pos, &Delta);
        EXPECT_EQ(Pos.y, Ground == 1 ? -10.0f : 0.0f) << Ground;
    }
}

}  // namespace
