// The AI's steering: obstacle circles from the other wrestlers (joining, the target kept apart, lying
// wrestlers), the circle geometry, the walking direction made from the wish (heading hold, apron and
// cable, pushed-out destinations, leaving a circle, the way around one) and the world-point and
// trigger-volume queries.
#include "game/AI/Src/GameAISteering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/HMatrix.h"
#include "engine/HModel.h"
#include "game/AI/Src/GameAIController.h"
#include "game/AI/Src/GameAISubsystem.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/GamePawn/GameWorldPoints.h"
#include "game/GameSettings.h"
#include "tests/game/AI/AIControllerOnFourPawns.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

constexpr float kSteeringPi = 3.14159265f;

FVector Heading(float Degrees, float Length = 1.0f) {
    const float r = Degrees * kSteeringPi / 180.0f;
    return FVector(std::cos(r) * Length, 0.0f, std::sin(r) * Length);
}

float HorizontalLength(const FVector& V) { return std::sqrt(V.x * V.x + V.z * V.z); }

// A controller with an AI instance for wrestler 0, wrestlers 1 to 3 to place around it in the match's
// slots, and the world points as the program starts with them.
class SteeringTest : public AIControllerOnFourPawns {
protected:
    void SetUp() override {
        SetUpController("Idle", 4);
        g_Pawns[0] = &Own();
    }
    // Wrestler `Slot` at (x, 0, z) with a circle of the given radius.
    AGamePawn& Place(int Slot, float X, float Z, float Radius = 40.0f) {
        AGamePawn& P = m_Pawns[Slot];
        P.Location = FVector(X, 120.0f, Z);
        P.broadPhaseRadius = Radius;
        g_Pawns[Slot] = &P;
        return P;
    }
    const FAICObstacleCircle& Circle(int i) { return AI().DynaObstacles[i]; }
};

// ---- Circles ----

TEST_F(SteeringTest, CirclesJoinWithinTheUnsafeDistanceAtTheMidpoint) {
    struct Case {
        float x;
        bool joined;
    };
    // Radii 40 and 40 with an unsafe distance of 90: centres 170 apart are exactly the distance apart.
    for (const Case& k : {Case{100.0f, true}, Case{170.0f, true}, Case{171.0f, false}}) {
        AGamePawn& A = Place(1, 0.0f, -200.0f);
        AGamePawn& B = Place(2, k.x, -200.0f);
        Rebuild();
        if (k.joined) {
            EXPECT_EQ(Circle(0).NumPawns, 2) << k.x;
            EXPECT_EQ(Circle(0).PawnsList[0], &A);
            EXPECT_EQ(Circle(0).PawnsList[1], &B);
            EXPECT_EQ(Circle(1).NumPawns, 0);
            EXPECT_FLOAT_EQ(Circle(0).Center.x, k.x / 2.0f);
            EXPECT_EQ(Circle(0).Center.y, 0.0f);
            EXPECT_FLOAT_EQ(Circle(0).Radius, (80.0f + k.x) / 2.0f);
        } else {
            EXPECT_EQ(Circle(0).NumPawns, 1) << k.x;
            EXPECT_EQ(Circle(1).NumPawns, 1);
            EXPECT_EQ(Circle(1).Center.x, k.x);
        }
    }
    // The worked example: 40 at 0 and 40 at 100 give one circle at 50 of radius 90.
    Place(2, 100.0f, -200.0f);
    Rebuild();
    EXPECT_FLOAT_EQ(Circle(0).Radius, 90.0f);
    EXPECT_EQ(AI().AICollisionRadius, 37.5f);
    EXPECT_EQ(Circle(0).ClearanceScalePercentage, 1.08f);
    EXPECT_EQ(Circle(0).AIController, &AI());
}

TEST_F(SteeringTest, AJoinedCircleIsTakenWholeIntoTheNextCircleThatReachesIt) {
    AGamePawn& A = Place(1, 0.0f, 200.0f);
    AGamePawn& B = Place(2, 260.0f, 200.0f);
    AGamePawn& C = Place(3, 130.0f, 200.0f);
    Rebuild();
    // A and B are too far apart; C joins A (centre 65, radius 105), then B's circle reaches the grown
    // one and takes its wrestlers from the last: C, then A.
    EXPECT_EQ(Circle(0).NumPawns, 0);
    EXPECT_EQ(Circle(2).NumPawns, 0);
    ASSERT_EQ(Circle(1).NumPawns, 3);
    EXPECT_EQ(Circle(1).PawnsList[0], &B);
    EXPECT_EQ(Circle(1).PawnsList[1], &C);
    EXPECT_EQ(Circle(1).PawnsList[2], &A);
    EXPECT_FLOAT_EQ(Circle(1).Center.x, 162.5f);
    EXPECT_FLOAT_EQ(Circle(1).Radius, 170.0f);
}

TEST_F(SteeringTest, TheTargetsCircleStaysApartWhileExcluded) {
    AGamePawn& A = Place(1, 0.0f, -200.0f);
    AGamePawn& B = Place(2, 100.0f, -200.0f);
    AI().CurrentTarget = &B;
    AI().ExcludeTargetFromObstacleAutojoining = 1;
    Rebuild();
    EXPECT_EQ(Circle(0).NumPawns, 1);
    EXPECT_EQ(Circle(1).NumPawns, 1);
    EXPECT_EQ(Circle(1).bExcludeFromAutoJoining, 1);
    // Nor does the target's circle take others.
    AI().CurrentTarget = &A;
    Rebuild();
    EXPECT_EQ(Circle(0).bExcludeFromAutoJoining, 1);
    EXPECT_EQ(Circle(0).NumPawns, 1);
    EXPECT_EQ(Circle(1).NumPawns, 1);
}

TEST_F(SteeringTest, EmptySlotsAndTheOwnWrestlerMakeNoCircleAndARebuildWaitsForTheNextFrame) {
    Place(2, 200.0f, 0.0f);
    Rebuild();
    EXPECT_EQ(Circle(0).NumPawns, 1);
    EXPECT_EQ(Circle(0).PawnsList[0], &m_Pawns[2]);
    EXPECT_EQ(Circle(1).NumPawns, 0);
    // Already built this frame: the wrestler's move is not seen.
    m_Pawns[2].Location.x = 250.0f;
    AI().UpdateObstacles();
    EXPECT_EQ(Circle(0).Center.x, 200.0f);
    // A dead wrestler keeps the last circles; an eliminated one rebuilds.
    Own().bDead = 1;
    Own().DeathType = 3;
    Rebuild();
    EXPECT_EQ(Circle(0).Center.x, 200.0f);
    Own().DeathType = 12;
    Rebuild();
    EXPECT_EQ(Circle(0).Center.x, 250.0f);
}

TEST_F(SteeringTest, ALyingWrestlersCircleReachesFromHeadToToeAroundItsLocation) {
    AnimScriptStaticInit();
    FName HeadName("Head"), ToeName("righttoebase");
    const long Head = GetBoneId(HeadName), Toe = GetBoneId(ToeName);
    std::vector<s_hmatrix_bone> Bones(size_t(std::max(Head, Toe) + 1));
    for (s_hmatrix_bone& B : Bones) {
        std::memset(&B, 0, sizeof B);
        B.worldMatrix = IDMatrix4;
    }
    // Engine units: head at (1, 0.2, 0), toe at (-0.5, 0.1, 0.8): 170 game units apart on the ground.
    Bones[size_t(Head)].worldMatrix.element[3] = 1.0f;
    Bones[size_t(Head)].worldMatrix.element[7] = 0.2f;
    Bones[size_t(Toe)].worldMatrix.element[3] = -0.5f;
    Bones[size_t(Toe)].worldMatrix.element[7] = 0.1f;
    Bones[size_t(Toe)].worldMatrix.element[11] = 0.8f;
    s_hmatrix Matrix;
    std::memset(&Matrix, 0, sizeof Matrix);
    Matrix.numBones = int16_t(Bones.size());
    Matrix.boneList = Bones.data();
    s_hmodel Model;
    std::memset(&Model, 0, sizeof Model);
    Model.numBones = int32_t(Bones.size());
    Model.hmatrix = &Matrix;
    WrestlerMesh Mesh;
    Mesh.Mesh.HModel = &Model;
    AGamePawn& Lying = Place(1, -150.0f, 90.0f);
    Lying.Mesh = &Mesh.Mesh;
    Lying.CurrentReactionState = EReact_FACE_DOWN_ON_GROUND;
    Rebuild();
    EXPECT_NEAR(Circle(0).Radius, 170.0f * 1.27f, 1e-3f);
    EXPECT_EQ(Circle(0).Center.x, -150.0f);
    EXPECT_EQ(Circle(0).Center.z, 90.0f);
    Mesh.Mesh.HModel = nullptr;
}

TEST_F(SteeringTest, AFourthOtherWrestlerIsFatal) {
    g_Pawns[0] = nullptr;
    for (int i = 0; i < 4; ++i) {
        m_Pawns[i].Location = FVector(float(i) * 400.0f, 0.0f, 0.0f);
        g_Pawns[i] = &m_Pawns[i];
    }
    AGamePawn Watcher;
    GiveMovementDefaults(Watcher);
    // The controller of a wrestler outside the four slots sees all four.
    AI().OwnPawn = &Watcher;
    EXPECT_DEATH(Rebuild(), QuotedAssert("current_obstacle < MAX_OBSTACLE_PAWNS", "GameAIController"));
    AI().OwnPawn = &Own();
}

TEST(ObstacleCircle, LineAndPathTests) {
    FAICObstacleCircle C;
    C.Center = FVector(100.0f, 0.0f, 0.0f);
    C.Radius = 40.0f;
    EXPECT_EQ(C.IsObstacleToTheLeft(FVector(0.0f, 0.0f, -10.0f), FVector(1.0f, 0.0f, 0.0f)), 1);
    EXPECT_EQ(C.IsObstacleToTheLeft(FVector(0.0f, 0.0f, 10.0f), FVector(1.0f, 0.0f, 0.0f)), 0);
    EXPECT_EQ(C.IntersectLine(FVector(0.0f, 0.0f, 30.0f), FVector(200.0f, 0.0f, 30.0f)), 1);
    // Strict: a line 40 off the centre only touches.
    EXPECT_EQ(C.IntersectLine(FVector(0.0f, 0.0f, 40.0f), FVector(200.0f, 0.0f, 40.0f)), 0);
    // The closest point is an end, even one inside the circle.
    EXPECT_EQ(C.IntersectLine(FVector(0.0f, 0.0f, 0.0f), FVector(100.0f, 0.0f, 0.0f)), 0);
    EXPECT_EQ(C.IntersectLine(FVector(110.0f, 0.0f, 0.0f), FVector(300.0f, 0.0f, 0.0f)), 0);
    EXPECT_EQ(C.IntersectLine(FVector(5.0f, 0.0f, 5.0f), FVector(5.0f, 0.0f, 5.0f)), 0);
    // A way 20 wide touches the circle when its edge nearer the circle does: 55 off the centre it
    // does, 60 off it does not, on either side.
    for (float Side : {1.0f, -1.0f}) {
        EXPECT_EQ(C.IntersectPath(FVector(0.0f, 0.0f, 55.0f * Side), FVector(200.0f, 0.0f, 55.0f * Side), 20.0f), 1);
        EXPECT_EQ(C.IntersectPath(FVector(0.0f, 0.0f, 60.0f * Side), FVector(200.0f, 0.0f, 60.0f * Side), 20.0f), 0);
    }
}

TEST(ObstacleCircle, TheClearanceTangentAndTheTurnAboutTheVerticalAxis) {
    FAICObstacleCircle C;
    C.Center = FVector(100.0f, 0.0f, 0.0f);
    C.Radius = 40.0f;
    C.ClearanceScalePercentage = 1.08f;
    FVector Dir;
    float Clearance = -1.0f;
    // Enlarged radius (20 + 40) x 1.08 = 64.8; from 100 units the tangent is sqrt(100^2 - 64.8^2) long.
    const float Beta = 90.0f - std::acos(64.8f / 100.0f) * 180.0f / kSteeringPi;
    for (int Left : {1, 0}) {
        C.CalcClearancePoint(Dir, Clearance, Left, FVector(0.0f, 0.0f, 0.0f), 20.0f);
        EXPECT_NEAR(Clearance, std::sqrt(100.0f * 100.0f - 64.8f * 64.8f), 1e-3f);
        EXPECT_NEAR(Clearance, 76.2f, 0.05f);
        EXPECT_EQ(Dir.y, 0.0f);
        EXPECT_NEAR(HorizontalLength(Dir), 1.0f, 1e-4f);
        // Turned by +beta (towards -Z) for the left flag, by -beta for the other.
        const float Expected = Left ? -Beta : Beta;
        EXPECT_NEAR(std::atan2(Dir.z, Dir.x) * 180.0f / kSteeringPi, Expected, 0.05f) << Left;
    }
    // Inside the enlarged circle: straight across the line to the centre, no tangent.
    for (int Left : {1, 0}) {
        C.CalcClearancePoint(Dir, Clearance, Left, FVector(50.0f, 0.0f, 0.0f), 20.0f);
        EXPECT_EQ(Clearance, 0.0f);
        EXPECT_EQ(Dir.x, 0.0f);
        EXPECT_EQ(Dir.z, Left ? -1.0f : 1.0f);
    }
    // At the very centre with no radius at all: no direction, no tangent, nothing undefined.
    FAICObstacleCircle Point;
    Point.CalcClearancePoint(Dir, Clearance, 1, FVector(0.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(Clearance, 0.0f);
    EXPECT_EQ(Dir.x, 0.0f);
    EXPECT_EQ(Dir.z, 0.0f);
}

TEST_F(SteeringTest, RoomWaysAndRangesAroundTheOtherWrestlers) {
    AGamePawn& Target = Place(1, 100.0f, 0.0f, 40.0f);
    Own().Location = FVector(-200.0f, 120.0f, 0.0f);
    // Inside the target's enlarged circle: no room, unless the target's circle is kept apart.
    EXPECT_EQ(AI().CheckForRoom(FVector(160.0f, 120.0f, 0.0f)), 0);
    EXPECT_EQ(AI().CheckForRoom(FVector(100.0f, 120.0f, 100.0f)), 1);
    AI().CurrentTarget = &Target;
    AI().ExcludeTargetFromObstacleAutojoining = 1;
    AI().bObstaclesUpdated = 0;
    EXPECT_EQ(AI().CheckForRoom(FVector(160.0f, 120.0f, 0.0f)), 1);
    // Too near the ropes.
    EXPECT_EQ(AI().CheckForRoom(FVector(-200.0f, 120.0f, 330.0f)), 0);
    // Across the ropes from the wrestler: a different region, no room.
    EXPECT_EQ(AI().CheckForRoom(FVector(-200.0f, 120.0f, 600.0f)), 0);

    EXPECT_EQ(AI().IsCrossingAnObstacle(FVector(-200.0f, 50.0f, 0.0f), FVector(300.0f, 0.0f, 0.0f)), 1);
    EXPECT_EQ(AI().IsCrossingAnObstacle(FVector(-200.0f, 50.0f, 100.0f), FVector(300.0f, 0.0f, 100.0f)), 0);
    EXPECT_EQ(AI().IsWithinRangeOfObstacle(FVector(100.0f, 500.0f, 75.0f), 35.0f), 0);
    EXPECT_EQ(AI().IsWithinRangeOfObstacle(FVector(100.0f, 500.0f, 74.0f), 35.0f), 1);
}

// ---- The walking direction ----

TEST_F(SteeringTest, NoWishStandsStillAndEmptiesTheDampening) {
    new (AI().DampeningArray) float(1.0f);
    AI().GameDesiredDirection = FVector(1e-9f, 5.0f, 0.0f);
    const FVector v = AI().CalcMovementDirection(Own());
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_EQ(AI().DampeningArray.Num(), 0);
    EXPECT_EQ(AI().DampeningArray.ArrayMax, 4);
}

TEST_F(SteeringTest, TheHeadingIsHeldBelowAnAngleThatGrowsAsTheDestinationNears) {
    struct Case {
        float length, held, taken;
    };
    // Beyond 450 the step is 2.8125 degrees; 250 to 350, 11.25; 150 or less, 45.
    for (const Case& k : {Case{500.0f, 2.7f, 2.9f}, Case{300.0f, 11.1f, 11.4f}, Case{150.0f, 44.8f, 45.2f}}) {
        for (float Degrees : {k.held, -k.held}) {
            AI().GameDesiredDirectionLastFrame = FVector(1.0f, 0.0f, 0.0f);
            AI().GameDesiredDirection = Heading(Degrees, k.length);
            const FVector v = AI().CalcMovementDirection(Own());
            EXPECT_EQ(v.x, 1.0f) << k.length << " " << Degrees;
            EXPECT_EQ(v.z, 0.0f) << k.length << " " << Degrees;
        }
        AI().GameDesiredDirectionLastFrame = FVector(1.0f, 0.0f, 0.0f);
        AI().GameDesiredDirection = Heading(k.taken, k.length);
        const FVector v = AI().CalcMovementDirection(Own());
        EXPECT_NEAR(std::atan2(v.z, v.x) * 180.0f / kSteeringPi, k.taken, 0.05f) << k.length;
    }
}

TEST_F(SteeringTest, OnTheApronTheWrestlerShufflesSidewaysAndOnTheCableFollowsTheWish) {
    Own().Rotation = FRotator(0.0f, 90.0f, 0.0f);
    Own().CurrentReactionState = 7;
    struct Case {
        FVector wish;
        float x;
    };
    // Facing +Z: a wish with its side flag clear goes to -X, with the flag set to +X.
    for (const Case& k : {Case{FVector(50.0f, 0.0f, 10.0f), -1.0f}, Case{FVector(-50.0f, 0.0f, 10.0f), 1.0f}}) {
        AI().GameDesiredDirection = k.wish;
        const FVector v = AI().CalcMovementDirection(Own());
        EXPECT_NEAR(v.x, k.x, 1e-6f);
        EXPECT_NEAR(v.z, 0.0f, 1e-6f);
        EXPECT_EQ(v.y, 0.0f);
    }
    // On the X cable: the wish itself, made of unit length, with no heading hold.
    Own().CurrentReactionState = 20;
    AI().GameDesiredDirectionLastFrame = FVector(1.0f, 0.0f, 0.0f);
    AI().GameDesiredDirection = FVector(300.0f, 0.0f, 30.0f);
    const FVector v = AI().CalcMovementDirection(Own());
    EXPECT_NEAR(v.x, 300.0f / std::sqrt(90900.0f), 1e-6f);
    EXPECT_NEAR(v.z, 30.0f / std::sqrt(90900.0f), 1e-6f);
}

TEST_F(SteeringTest, ADestinationInACircleAcrossTheRopesIsUnreachable) {
    // The other wrestler stands on the ropes; the wished point is in his circle, inside the ring, and
    // pushed out of it lands outside.
    Place(1, 340.0f, 0.0f, 40.0f);
    Own().Location = FVector(0.0f, 120.0f, 0.0f);
    Rebuild();
    AI().GameDesiredDirection = FVector(360.0f, 0.0f, 0.0f);
    const FVector v = AI().CalcMovementDirection(Own());
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_EQ(Events(EventDestinationUnreachable), 1);
    // Pushed out on the wrestler's own side instead, the way goes on around the circle.
    Place(1, 150.0f, 0.0f, 40.0f);
    Rebuild();
    AI().GameDesiredDirection = FVector(170.0f, 0.0f, 0.0f);
    const FVector w = AI().CalcMovementDirection(Own());
    EXPECT_NEAR(HorizontalLength(w), 1.0f, 1e-4f);
    EXPECT_EQ(Events(EventDestinationUnreachable), 1);
}

TEST_F(SteeringTest, InsideTheBlockingCircleTheWrestlerLeavesStraightAwayUntilTenBeyondItsEdge) {
    Place(1, 0.0f, 0.0f, 40.0f);
    // 77.5 = 40 + 37.5 is the circle's edge for this wrestler; the way runs through the centre.
    Own().Location = FVector(-70.0f, 120.0f, 0.0f);
    Rebuild();
    AI().GameDesiredDirection = FVector(900.0f, 0.0f, 0.0f);
    const FVector v = AI().CalcMovementDirection(Own());
    EXPECT_EQ(v.x, -1.0f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_EQ(AI().CurrenGamevigationMode, 0);
    // 80 from the centre: out of the circle but not 10 beyond: still leaving.
    Own().Location = FVector(-80.0f, 120.0f, 0.0f);
    AI().CalcMovementDirection(Own());
    EXPECT_EQ(AI().CurrenGamevigationMode, 0);
    // 88 from the centre: passing around again.
    Own().Location = FVector(-88.0f, 120.0f, 0.0f);
    AI().CalcMovementDirection(Own());
    EXPECT_EQ(AI().CurrenGamevigationMode, 1);
}

TEST_F(SteeringTest, ABlockingCircleIsPassedOnTheFirstLegOfItsDetourAndIgnoredNearTheDestination) {
    AGamePawn& Other = Place(1, 0.0f, 0.0f, 60.0f);
    Own().Location = FVector(-250.0f, 120.0f, 5.0f);
    Rebuild();
    AI().GameDesiredDirectionLastFrame = FVector(1.0f, 0.0f, 0.0f);
    AI().GameDesiredDirection = FVector(500.0f, 0.0f, -5.0f);
    const FVector v = AI().CalcMovementDirection(Own());
    FVector Leg, Prelim;
    float Clearance;
    Circle(0).CalcPrelimDestinationPoint(Leg, Clearance, Prelim, FVector(-250.0f, 0.0f, 5.0f),
                                         FVector(250.0f, 0.0f, 0.0f), 37.5f);
    EXPECT_EQ(v.x, Leg.x);
    EXPECT_EQ(v.z, Leg.z);
    EXPECT_GT(std::fabs(v.z), 0.3f);
    // With nobody in the way, the held heading.
    Other.Location = FVector(0.0f, 120.0f, 300.0f);
    Rebuild();
    const FVector Free = AI().CalcMovementDirection(Own());
    EXPECT_EQ(Free.x, 1.0f);
    EXPECT_EQ(Free.z, 0.0f);
    // Within 200 of the destination, straight at the wish although the circle blocks the way.
    Place(1, -155.0f, 0.0f, 40.0f);
    Own().Location = FVector(-250.0f, 120.0f, 2.0f);
    Rebuild();
    AI().GameDesiredDirection = FVector(190.0f, 0.0f, -2.0f);
    ASSERT_EQ(Circle(0).IntersectPath(FVector(-250.0f, 0.0f, 2.0f), FVector(-60.0f, 0.0f, 0.0f), 37.5f), 1);
    const FVector Near = AI().CalcMovementDirection(Own());
    EXPECT_NEAR(Near.x, 190.0f / std::sqrt(190.0f * 190.0f + 4.0f), 1e-6f);
    EXPECT_NEAR(Near.z, -2.0f / std::sqrt(190.0f * 190.0f + 4.0f), 1e-6f);
}

TEST_F(SteeringTest, TheDetourPassesOnTheNearSideUnlessTheRopesChokeIt) {
    FAICObstacleCircle C;
    C.Radius = 40.0f;
    C.ClearanceScalePercentage = 1.08f;
    C.AIController = &AI();
    FVector Leg, Prelim;
    float Clearance;
    struct Case {
        float centreZ, wayZ, destX, legZSign;
    };
    // In the open the circle, 30 to one side of the way, is passed on the other side. 102.8 off the +Z
    // ropes the gap there (below 40 + 2 x 37.5 + 10) is too narrow: with the wall point nearer than the
    // point beside the circle, and not at it, the detour goes round the circle's far side.
    for (const Case& k : {Case{0.0f, 30.0f, 150.0f, 1.0f}, Case{0.0f, -30.0f, 150.0f, -1.0f},
                          Case{240.0f, 270.0f, 150.0f, -1.0f}, Case{240.0f, 270.0f, 250.0f, 1.0f}}) {
        C.Center = FVector(0.0f, 0.0f, k.centreZ);
        const int Right = C.CalcPrelimDestinationPoint(Leg, Clearance, Prelim, FVector(-250.0f, 0.0f, k.wayZ),
                                                       FVector(k.destX, 0.0f, k.wayZ), 37.5f);
        EXPECT_GT(Leg.z * k.legZSign, 0.2f) << k.centreZ << " " << k.wayZ;
        EXPECT_EQ(Right, k.legZSign > 0.0f ? 1 : 0) << k.centreZ << " " << k.wayZ;
        EXPECT_GT((Prelim.z - k.centreZ) * k.legZSign, 0.0f) << k.centreZ << " " << k.wayZ;
    }
    EXPECT_EQ(Events(EventDestinationUnreachable), 0);
    // A circle filling the ring chokes both sides: the machine hears of it at once, and the preferred
    // side's detour stands.
    C.Center = FVector(0.0f, 0.0f, 0.0f);
    C.Radius = 320.0f;
    C.CalcPrelimDestinationPoint(Leg, Clearance, Prelim, FVector(-300.0f, 0.0f, 1.0f), FVector(300.0f, 0.0f, 1.0f),
                                 37.5f);
    EXPECT_EQ(Events(EventDestinationUnreachable), 1);
    EXPECT_NEAR(HorizontalLength(Leg), 1.0f, 1e-5f);
}

// ---- World points and volumes ----

TEST_F(SteeringTest, TheNearestWorldPointIsTheSquared3DDistanceWithTheLowerIndexOnTies) {
    FVector Out(1.0f, 2.0f, 3.0f);
    const FVector Above = g_WorldPoints[0].Location;
    EXPECT_EQ(AI().GetNearestWorldPoint(Out, 0, FVector(Above.x, Above.y + 10.0f, Above.z)), 100.0f);
    EXPECT_EQ(Out.x, Above.x);
    // Two turnbuckle tops made equally far from the source.
    g_WorldPoints[29].Location = FVector(-355.0f, 185.0f, -355.0f);
    g_WorldPoints[30].Location = FVector(355.0f, 185.0f, -355.0f);
    EXPECT_EQ(AI().GetNearestWorldPoint(Out, 0, FVector(0.0f, 185.0f, -400.0f)), 355.0f * 355.0f + 45.0f * 45.0f);
    EXPECT_EQ(Out.x, -355.0f);
    // No point of type 12: nothing, the output untouched.
    Out = FVector(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(AI().GetNearestWorldPoint(Out, 12, FVector(0.0f, 0.0f, 0.0f)), 3.4e12f);
    EXPECT_EQ(Out.x, 1.0f);
}

TEST_F(SteeringTest, SortedWorldPointsComeHorizontallyNearestFirstAndEqualsAreNotKeptInOrder) {
    // The four turnbuckle tops, in index order at horizontal squared distances 3, 3, 1 and 4 from the
    // origin, at heights that would order them otherwise.
    const int Tops[] = {0, 29, 30, 31};
    const float Squares[] = {3.0f, 3.0f, 1.0f, 4.0f};
    for (int i = 0; i < 4; ++i)
        g_WorldPoints[Tops[i]].Location = FVector(std::sqrt(Squares[i]), 500.0f * float(3 - i), 0.0f);
    TArray<AGameWorldPoint*> List;
    EXPECT_EQ(AI().GetSortedWorldPoints(List, 0, 4, FVector(0.0f, 0.0f, 0.0f)), 1.0f);
    ASSERT_EQ(List.Num(), 4);
    EXPECT_EQ(List(0), &g_WorldPoints[30]);
    EXPECT_EQ(List(1), &g_WorldPoints[29]);
    EXPECT_EQ(List(2), &g_WorldPoints[0]);
    EXPECT_EQ(List(3), &g_WorldPoints[31]);
    // A type without points leaves the list empty and finds nothing.
    TArray<AGameWorldPoint*> None;
    EXPECT_EQ(AI().GetSortedWorldPoints(None, 12, 4, FVector(0.0f, 0.0f, 0.0f)), 3.4e12f);
    EXPECT_EQ(None.Num(), 0);
}

TEST_F(SteeringTest, TheNearestReachableWorldPointSkipsThoseNearAWrestler) {
    // From near the (+X, +Z) turnbuckle (point 0) with a wrestler standing by it.
    const FVector Source(250.0f, 120.0f, 250.0f);
    Own().Location = Source;
    FVector Out(0.0f, 0.0f, 0.0f);
    ASSERT_EQ(FindNearesGamevigatableWorldPoint(Out, AI(), 0, Source), 1);
    EXPECT_EQ(Out.x, g_WorldPoints[0].Location.x);
    EXPECT_EQ(Out.y, 120.0f);
    Place(1, 330.0f, 330.0f, 40.0f);
    Rebuild();
    // The next nearest top is point 30, at (-354, 183, 354), and nobody is in the way to it.
    ASSERT_EQ(FindNearesGamevigatableWorldPoint(Out, AI(), 0, Source), 1);
    EXPECT_EQ(Out.x, g_WorldPoints[30].Location.x);
    EXPECT_EQ(Out.z, g_WorldPoints[30].Location.z);
    EXPECT_EQ(Out.y, 120.0f);
    // The single type-13 point is taken even with a wrestler on it.
    const FVector Thirteen = g_WorldPoints[65].Location;
    Place(1, Thirteen.x, Thirteen.z, 40.0f);
    Rebuild();
    ASSERT_EQ(FindNearesGamevigatableWorldPoint(Out, AI(), 13, Source), 1);
    EXPECT_EQ(Out.x, Thirteen.x);
    EXPECT_EQ(Out.z, Thirteen.z);
    // Type 12 has no point.
    Out = FVector(7.0f, 7.0f, 7.0f);
    EXPECT_EQ(FindNearesGamevigatableWorldPoint(Out, AI(), 12, Source), 0);
    EXPECT_EQ(Out.x, 7.0f);
}

TEST(TriggerVolumeCentres, AllOfATypeNearestFirstAndNothingForAnEmptyOrUnknownType) {
    TArray<FVector> Centres;
    const FVector From(0.0f, 0.0f, -500.0f);
    GetSortedTriggerVolumes(Centres, 3, From);
    ASSERT_EQ(Centres.Num(), 4);
    const int32_t Last = TriggerVolumesByTypeStartEnd[3][1];
    bool SeenLast = false;
    for (int32_t i = 0; i < 4; ++i) {
        SeenLast = SeenLast || (Centres(i).x == TriggerVolumesByType[Last]->Center.x &&
                                Centres(i).z == TriggerVolumesByType[Last]->Center.z);
        if (i == 0) continue;
        const FVector& A = Centres(i - 1);
        const FVector& B = Centres(i);
        EXPECT_LE((A.x - From.x) * (A.x - From.x) + (A.z - From.z) * (A.z - From.z),
                  (B.x - From.x) * (B.x - From.x) + (B.z - From.z) * (B.z - From.z));
    }
    EXPECT_TRUE(SeenLast);
    int32_t Empty = -1;
    for (int32_t t = 0; t < TRIGGER_VOLUME_TYPE_COUNT && Empty < 0; ++t)
        if (!TriggerVolumesByType[TriggerVolumesByTypeStartEnd[t][0]]) Empty = t;
    ASSERT_GE(Empty, 0);
    for (unsigned Type : {unsigned(Empty), unsigned(TRIGGER_VOLUME_TYPE_COUNT), 1000u}) {
        GetSortedTriggerVolumes(Centres, Type, From);
        EXPECT_EQ(Centres.Num(), 4) << Type;
    }
}

}  // namespace
