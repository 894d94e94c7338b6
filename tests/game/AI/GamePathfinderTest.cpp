// The ring pathfinder: its single instance, its build from the fixed tables, the ring queries, the debug
// drawing of the obstacle, and the sample ring data that the arena is built to.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Debug.h"
#include "engine/MathUtil.h"
#include "game/AI/Src/GameAISubsystem.h"
#include "game/AI/Src/GamePathfinding.h"
#include "game/GamePawn/ZQ_ProximityVolumes.h"
#include "platform/dvd/dvd.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/GameManifest.h"

namespace {

// What CalcDistanceToRopeSquared returns when no edge lies in the given direction.
constexpr float kNone = 3.4e12f;

// Compares by component. A tolerance of 0 asks for exact equality, which the tests use for values
// that must be copied or left untouched.
void ExpectNear(const FVector& Got, const FVector& Want, float Tolerance, const std::string& What) {
    EXPECT_NEAR(Got.x, Want.x, Tolerance) << What;
    EXPECT_NEAR(Got.y, Want.y, Tolerance) << What;
    EXPECT_NEAR(Got.z, Want.z, Tolerance) << What;
}

// Placement new on the array appends an element and constructs it in place. The 8 in the type is
// no upper limit: a test below fills such an array with 12 corners.
TArray<FVector, 8> Corners(std::initializer_list<FVector> List) {
    TArray<FVector, 8> A;
    for (const FVector& V : List) new (A) FVector(V);
    return A;
}

// Goes through the build steps by hand, for shapes other than the ring. The order matters: the
// base outline has to be added before it is built, and the vertex list comes from the built
// outline. Callers check bPolyValid afterwards.
void BuildObstacle(GameNavObstaclePolygon& Poly, const TArray<FVector, 8>& Vertices) {
    Poly.AddBasePoly(Vertices);
    Poly.BuildPoly();
    Poly.BuildVertsList();
}

// The obstacle outline of the first build, in order.
const FVector kObstacle[10] = {FVector(-304.56f, 0, 423.14f), FVector(422.26f, 0, 422.26f), FVector(422.26f, 0, -320.96f),
                               FVector(608.95f, 0, -483.0f),  FVector(507.5f, 0, -599.88f), FVector(333.92f, 0, -422.26f),
                               FVector(-422.26f, 0, -422.26f), FVector(-420.75f, 0, 306.47f), FVector(-603.52f, 0, 487.8f),
                               FVector(-489.95f, 0, 601.78f)};

// Whether the point lies inside the obstacle: an odd number of crossings on a way from it to far off.
bool InsideObstacle(const GameNavObstaclePolygon& Poly, const FVector& P) {
    // The far end must lie outside the obstacle for the parity to mean anything. 3000 along x is
    // enough for any point on the floor, which reaches 887 from the centre. The 1234 along z
    // slants the way, so it does not run parallel to the straight sides of the outline.
    GameNavObstaclePolygon::FIntersectionPoint Unused;
    return Poly.IntersectPolyWithSegment(Unused, P, FVector(P.x + 3000.0f, P.y, P.z + 1234.0f)) % 2 == 1;
}

// The pathfinder is a global that outlives a test, so it is reset after each one and the next test
// that asks for it gets a new build.
class GamePathfinderTest : public testing::Test {
protected:
    void TearDown() override { GamePathfinderResetForTest(); }
};

// ---- Instance and build ----

TEST_F(GamePathfinderTest, TheSingletonIsBuiltOnceAndBuiltAfreshAfterCleanup) {
    GamePathfinder* First = GamePathfinder::GamePathfinderSingleton();
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(First, g_Pathfinder);
    EXPECT_EQ(First->bInitialized, 1);
    EXPECT_EQ(GamePathfinder::GamePathfinderSingleton(), First);
    // Cleanup also clears g_Pathfinder, which is what makes the next singleton call build again.
    // First is not used after this point.
    First->Cleanup();
    EXPECT_EQ(g_Pathfinder, nullptr);
    GamePathfinder* Second = GamePathfinder::GamePathfinderSingleton();
    ASSERT_NE(Second, nullptr);
    EXPECT_EQ(Second->bInitialized, 1);
    EXPECT_EQ(Second->OutsideRingObstacle.PolyVertices.Num(), 10);
}

TEST_F(GamePathfinderTest, CleanupOfAnUnbuiltInstanceDoesNothingButReport) {
    // Made with new and not through the singleton call, so it exists without having been built.
    // Cleanup then reports the failed assertion and returns early, leaving the global pointer set;
    // the reset in TearDown deals with the instance.
    g_Pathfinder = new GamePathfinder;
    ReportCapture Report;
    g_Pathfinder->Cleanup();
    EXPECT_NE(g_Pathfinder, nullptr);
    EXPECT_EQ(g_Pathfinder->bInitialized, 0);
    EXPECT_NE(Report.Text().find("Assertion Failure: \"bInitialized\""), std::string::npos) << Report.Text();
}

TEST_F(GamePathfinderTest, TheFirstBuildGivesTheOutlinesRopesAndStairsOfTheTables) {
    GamePathfinder* P = GamePathfinder::GamePathfinderSingleton();
    const GameNavBorderPolygon& Inside = P->InsideRingBorderPoly;
    ASSERT_EQ(Inside.NumVerts, 4);
    // The border keeps its height apart from its corners, which lie at y 0.
    // GetPolyVertsFromVolume, tested further down, puts the same 181.6 into each corner instead.
    EXPECT_NEAR(Inside.Height, 181.6f, 0.001f);
    // The corners are the rope ends at 428.5 scaled by 0.8: 428.5 * 0.8 = 342.8.
    const FVector InsideCorners[4] = {FVector(342.8f, 0, 342.8f), FVector(342.8f, 0, -342.8f),
                                      FVector(-342.8f, 0, -342.8f), FVector(-342.8f, 0, 342.8f)};
    for (int i = 0; i < 4; ++i) ExpectNear(Inside.Verts(i), InsideCorners[i], 0.001f, "inside corner");
    const GameNavBorderPolygon& Outside = P->OutsideRingBorderPoly;
    ASSERT_EQ(Outside.NumVerts, 4);
    // The floor's corners run round the opposite way to those of the inside outline, so code that
    // depends on winding cannot treat the two borders alike.
    const FVector FloorCorners[4] = {FVector(-887, 0, -887), FVector(887, 0, -887), FVector(887, 0, 887),
                                     FVector(-887, 0, 887)};
    for (int i = 0; i < 4; ++i) ExpectNear(Outside.Verts(i), FloorCorners[i], 0.0f, "floor corner");

    ASSERT_EQ(P->mRopes.Num(), 4);
    ExpectNear(P->mRopes(3).p1, FVector(-428.5f, 0, 428.5f), 0.001f, "rope 3 start");
    ExpectNear(P->mRopes(3).p2, FVector(428.5f, 0, 428.5f), 0.001f, "rope 3 end");
    // Normal holds the unit direction from p1 to p2, along the rope and not across it. The length
    // is 428.5 + 428.5 = 857.
    ExpectNear(P->mRopes(3).Normal, FVector(1, 0, 0), 0.0f, "rope 3 direction");
    EXPECT_NEAR(P->mRopes(3).length, 857.0f, 0.001f);

    // scenter and Stairs are globals that the build fills in, so they can be read here once the
    // singleton exists.
    ExpectNear(scenter, FVector(450, 0, -447.5f), 0.01f, "stairs centre");
    const FVector Expanded[4] = {FVector(392.5f, 0, -295.12f), FVector(298.99f, 0, -386.51f), FVector(507.5f, 0, -599.88f),
                                 FVector(608.95f, 0, -483.0f)};
    for (int k = 0; k < 4; ++k) ExpectNear(Stairs[k], Expanded[k], 0.01f, "expanded stairs");

    const GameNavObstaclePolygon& Obstacle = P->OutsideRingObstacle;
    EXPECT_EQ(Obstacle.bPolyValid, 1);
    // Ten corners come from joining the square of half width 422.26 with two stairs footprints.
    // Each footprint covers one corner of the square and adds four points, two where it crosses
    // the sides and its two outer corners; the two free corners of the square make up the rest.
    // Expanded stairs corners 2 and 3 turn up as obstacle corners 4 and 3, while 0 and 1 lie
    // within the square and vanish.
    ASSERT_EQ(Obstacle.PolyVertices.Num(), 10);
    for (int i = 0; i < 10; ++i) ExpectNear(Obstacle.PolyVertices(i), kObstacle[i], 0.01f, "obstacle corner " + std::to_string(i));
}

TEST_F(GamePathfinderTest, EveryBuildStartsFromTheSameStairsTable) {
    GamePathfinder* P = GamePathfinder::GamePathfinderSingleton();
    TArray<FVector, 8> First;
    // Copied by value, so the comparison does not lean on the first instance once that has been
    // cleaned up.
    First.Copy(P->OutsideRingObstacle.PolyVertices);
    const FVector FirstNormal = P->OutsideRingObstacle.PolyVertexNormals(0);
    P->Cleanup();
    P = GamePathfinder::GamePathfinderSingleton();
    const TArray<FVector, 8>& Second = P->OutsideRingObstacle.PolyVertices;
    ASSERT_EQ(Second.Num(), First.Num());
    for (int i = 0; i < First.Num(); ++i) ExpectNear(Second(i), First(i), 0.0f, "corner " + std::to_string(i));
    ExpectNear(P->OutsideRingObstacle.PolyVertexNormals(0), FirstNormal, 0.0f, "normal 0");
    // The stairs are expanded into Stairs and the table must stay as it is. If a build wrote its
    // result back here, the footprints would grow with every rebuild and the outline would drift.
    EXPECT_EQ(BaseStairs[4].x, -376.57022f);
    EXPECT_EQ(BaseStairs[5].z, 376.90103f);
}

TEST_F(GamePathfinderTest, GetIntersectMeasuresAlongTheRayToTheSegment) {
    GamePathfinder P;
    _Gameline Ray = {}, Target = {};
    Ray.p1 = FVector(0, 0, 0);
    // The second point gives the direction and does not end the ray: the hit at 5 lies well past x
    // 1.
    Ray.p2 = FVector(1, 0, 0);
    const FVector Mark(9, 9, 9);
    struct Case {
        const char* name;
        FVector a, b;
        float want;
    } Cases[] = {
        {"ahead", FVector(5, 0, -1), FVector(5, 0, 1), 5.0f},
        {"behind", FVector(-5, 0, -1), FVector(-5, 0, 1), 0.0f},
        {"parallel", FVector(0, 0, 1), FVector(5, 0, 1), 0.0f},
        {"at the start", FVector(0, 0, -1), FVector(0, 0, 1), 0.0f},
    };
    for (const Case& c : Cases) {
        Target.p1 = c.a;
        Target.p2 = c.b;
        FVector Point = Mark;
        EXPECT_EQ(P.GetIntersect(Ray, Target, Point), c.want) << c.name;
        // The point is checked for a real hit; with a result of 0 nothing is asked of it.
        if (c.want != 0.0f) ExpectNear(Point, FVector(5, 0, 0), 0.0f, c.name);
    }
}

TEST_F(GamePathfinderTest, OutlinesByTypeAndAnUnknownTypeEmptiesTheArray) {
    GamePathfinder P;
    TArray<FVector> Verts;
    P.GetPolyVertsFromVolume(Verts, 2);
    ASSERT_EQ(Verts.Num(), 4);
    ExpectNear(Verts(0), FVector(342.8f, 181.6f, 342.8f), 0.001f, "post 0 x 80");
    // The same array is passed again without being emptied. Still 4 corners and not 8 shows that
    // each call replaces the contents.
    P.GetPolyVertsFromVolume(Verts, 1);
    ASSERT_EQ(Verts.Num(), 4);
    for (int k = 0; k < 4; ++k) ExpectNear(Verts(k), TriggerVolumes[44].Verts[k], 0.0f, "volume 44");
    P.GetPolyVertsFromVolume(Verts, 3);
    EXPECT_EQ(Verts.Num(), 0);
}

// ---- Ring queries ----

TEST_F(GamePathfinderTest, TheRopePointTowardsADestinationKeepsOffThePosts) {
    // The AI subsystem's share of an edge kept off each post, as its Init gives it.
    UGameAISubsystem::GetSubsystem()->SafeRopeShrinkPercentage = 0.25f;
    GamePathfinder* P = GamePathfinder::GamePathfinderSingleton();
    FVector Out(9, 9, 9);
    ASSERT_TRUE(P->GetValidPointOnRopeTowardsDestination(FVector(0, 0, 0), FVector(1000, 0, 0), Out));
    // The line from the centre along x meets the inside outline at 342.8, halfway between two
    // posts, so nothing is clamped.
    ExpectNear(Out, FVector(342.8f, 0, 0), 0.001f, "middle of the edge");
    ASSERT_TRUE(P->GetValidPointOnRopeTowardsDestination(FVector(0, 0, 0), FVector(1000, 0, 990), Out));
    // The edge is 685.6 long and a quarter of it is 171.4, so z may go up to 342.8 - 171.4 =
    // 171.4. The straight line would have met the edge at about 339.4.
    ExpectNear(Out, FVector(342.8f, 0, 171.4f), 0.001f, "clamped a quarter edge from the post");
    Out = FVector(9, 9, 9);
    // Start and destination coincide, so there is no direction to follow. The call fails and
    // leaves the output alone.
    EXPECT_FALSE(P->GetValidPointOnRopeTowardsDestination(FVector(10, 0, 10), FVector(10, 0, 10), Out));
    ExpectNear(Out, FVector(9, 9, 9), 0.0f, "untouched");
    // Takes the subsystem down again, so the share set above does not carry over into other tests.
    UGameAISubsystem::ShutdownSubsystem();
}

TEST_F(GamePathfinderTest, RopeDistancesAndTheInsideOfTheRing) {
    GamePathfinder* P = GamePathfinder::GamePathfinderSingleton();
    EXPECT_NEAR(P->CalcDistanceToRopeSquared(FVector(0, 0, 0), FVector(1, 0, 0)), 342.8f * 342.8f, 0.5f);
    // From 600 the direction leads away from the ring, so no edge is met.
    EXPECT_EQ(P->CalcDistanceToRopeSquared(FVector(600, 0, 0), FVector(1, 0, 0)), kNone);
    EXPECT_EQ(P->CheckPontInsideRing(FVector(100, 150, -300)), 1);
    // 350 is within the ropes at 428.5 but beyond the inside outline at 342.8, and it is the
    // outline that decides.
    EXPECT_EQ(P->CheckPontInsideRing(FVector(350, 0, 0)), 0);
}

TEST_F(GamePathfinderTest, NearestEdgesAreSoughtInTheRegionBothPointsAreIn) {
    GamePathfinder* P = GamePathfinder::GamePathfinderSingleton();
    FVector Out(9, 9, 9);
    // Both inside: the inside outline, on the chosen side.
    EXPECT_NEAR(P->GetDistToTheNearestEdge(Out, FVector(0, 0, 0), FVector(300, 0, 0), 0), 42.8f, 0.001f);
    ExpectNear(Out, FVector(342.8f, 0, 0), 0.001f, "ahead");
    EXPECT_NEAR(P->GetDistToTheNearestEdge(Out, FVector(0, 0, 0), FVector(300, 0, 0), 1), 342.8f, 0.001f);
    ExpectNear(Out, FVector(300, 0, 342.8f), 0.001f, "left");
    // Both outside: the floor's edge, unless the obstacle has a nearer point.
    EXPECT_NEAR(P->GetDistToTheNearestEdge(Out, FVector(700, 0, 0), FVector(800, 0, 0), 0), 87.0f, 0.001f);
    ExpectNear(Out, FVector(887, 0, 0), 0.001f, "floor edge");
    // Heading towards the ring, the far floor edge is 1337 away and the side of the obstacle 450 -
    // 422.26 = 27.74, so the obstacle wins.
    EXPECT_NEAR(P->GetDistToTheNearestEdge(Out, FVector(700, 0, 0), FVector(450, 0, 0), 0), 27.74f, 0.01f);
    ExpectNear(Out, FVector(422.26f, 0, 0), 0.01f, "obstacle edge");
    // One inside and one outside: 0, nothing written.
    Out = FVector(9, 9, 9);
    // A 0 here means no answer, not a point standing on the edge. The output stays as it was, so
    // callers must check the result before using it.
    EXPECT_EQ(P->GetDistToTheNearestEdge(Out, FVector(0, 0, 0), FVector(800, 0, 0), 0), 0.0f);
    EXPECT_EQ(P->GetDistToTheNearestEdge(Out, FVector(800, 0, 0), FVector(0, 0, 0), 1), 0.0f);
    ExpectNear(Out, FVector(9, 9, 9), 0.0f, "untouched");
    // Regardless of the destination: the region of the relevance point decides.
    EXPECT_NEAR(P->GetDistToTheNearestEdgeRegardlessOfDestination(Out, FVector(0, 0, 0), FVector(300, 0, 10)), 42.8f,
                0.001f);
    EXPECT_NEAR(P->GetDistToTheNearestEdgeRegardlessOfDestination(Out, FVector(800, 0, 0), FVector(450, 0, 0)), 27.74f,
                0.01f);
}

TEST_F(GamePathfinderTest, DestinationsNeedNoAdjustmentWithoutAValidObstacleOrAnythingInTheWay) {
    GamePathfinder Unbuilt;
    FVector Out(9, 9, 9);
    // Nothing has been built, so the obstacle is not valid. The result is 0 and the caller keeps
    // its own destination.
    EXPECT_EQ(Unbuilt.GetAdjustedDestinationPosition(Out, FVector(700, 0, 0), FVector(-700, 0, 0), 160.0f), 0);
    ExpectNear(Out, FVector(9, 9, 9), 0.0f, "untouched by an invalid obstacle");

    GamePathfinder* P = GamePathfinder::GamePathfinderSingleton();
    // Into the obstacle: one crossing.
    EXPECT_EQ(P->GetAdjustedDestinationPosition(Out, FVector(700, 0, 0), FVector(0, 0, 0), 160.0f), 0);
    ExpectNear(Out, FVector(9, 9, 9), 0.0f, "untouched with one crossing");
    // Nothing in the way, and an edge only beyond the destination.
    EXPECT_EQ(P->GetAdjustedDestinationPosition(Out, FVector(700, 5, 0), FVector(800, 6, 100), 160.0f), 1);
    ExpectNear(Out, FVector(800, 6, 100), 0.0f, "no edge");
    EXPECT_EQ(P->GetAdjustedDestinationPosition(Out, FVector(700, 5, 0), FVector(430, 6, 0), 160.0f), 1);
    ExpectNear(Out, FVector(430, 6, 0), 0.0f, "edge beyond the destination");
}

TEST_F(GamePathfinderTest, AWalkFromOutsideTheRingIsLedAroundTheRingAndItsStairs) {
    GamePathfinder* P = GamePathfinder::GamePathfinderSingleton();
    const GameNavObstaclePolygon& Obstacle = P->OutsideRingObstacle;
    // Each walk starts on one side of the ring and ends on the other, so the straight way is
    // blocked: once through the middle, once over the diagonal and once along z.
    const FVector Starts[3] = {FVector(700, 50, 0), FVector(700, 50, -700), FVector(-100, 3, 700)};
    const FVector Dests[3] = {FVector(-700, 50, 0), FVector(-700, 50, 700), FVector(0, 3, -700)};
    for (int c = 0; c < 3; ++c) {
        const std::string Name = "walk " + std::to_string(c);
        FVector Out(9, 9, 9);
        ASSERT_EQ(P->GetAdjustedDestinationPosition(Out, Starts[c], Dests[c], 160.0f), 1) << Name;
        EXPECT_EQ(Out.y, Starts[c].y) << Name;
        EXPECT_FALSE(InsideObstacle(Obstacle, Out)) << Name << " at " << Out.x << ", " << Out.z;
        GameNavObstaclePolygon::FIntersectionPoint Unused;
        // The point must be reachable in a straight line. A corner that is merely outside the
        // obstacle could still lie behind it.
        EXPECT_EQ(Obstacle.IntersectPolyWithSegment(Unused, Starts[c], Out), 0) << Name << ": the way there is clear";
        // The corner was moved against its normal, which points into the ring.
        bool FromACorner = false;
        for (int i = 0; i < Obstacle.PolyVertices.Num(); ++i) {
            FVector Expected;
            // 160 is the margin handed to the call above. It is negative because the normals point
            // inwards, so a positive distance would push the corner into the ring.
            Obstacle.ScalePolyVertexOut(Expected, i, -160.0f);
            // Compared exactly, as the point should come from this very computation. The height is
            // left out because the result takes the height of the walk, checked above.
            FromACorner = FromACorner || (Expected.x == Out.x && Expected.z == Out.z);
        }
        EXPECT_TRUE(FromACorner) << Name;
    }
}

// A U open towards +Z, whose box centre (0, 0) lies in the notch, outside the obstacle.
TArray<FVector, 8> UShape() {
    // Two arms 200 wide stand on a base from z -300 to -100, leaving a notch from x -100 to 100
    // that is open above z -100.
    return Corners({FVector(-300, 0, -300), FVector(300, 0, -300), FVector(300, 0, 300), FVector(100, 0, 300),
                    FVector(100, 0, -100), FVector(-100, 0, -100), FVector(-100, 0, 300), FVector(-300, 0, 300)});
}

// Finds a corner by position, since the build need not keep the order or the first corner of the
// shape it was given. Returns -1 when there is none.
int IndexOf(const GameNavObstaclePolygon& Poly, const FVector& V) {
    for (int i = 0; i < Poly.PolyVertices.Num(); ++i)
        if (Poly.PolyVertices(i).Equals(V, 0.001f)) return i;
    return -1;
}

TEST_F(GamePathfinderTest, AStartAtTheObstaclesCentreStepsToLowerCorners) {
    GamePathfinder P;
    BuildObstacle(P.OutsideRingObstacle, UShape());
    const GameNavObstaclePolygon& Poly = P.OutsideRingObstacle;
    ASSERT_EQ(Poly.bPolyValid, 1);
    ExpectNear(Poly.PolyCenter, FVector(0, 0, 0), 0.0f, "centre");
    FVector Out;
    // The way straight down crosses the base at z -100 and again at -300, so it is blocked. The
    // margin of 0 leaves the chosen corner where it is and allows an exact comparison.
    ASSERT_EQ(P.GetAdjustedDestinationPosition(Out, FVector(0, 7, 0), FVector(0, 7, -500), 0.0f), 1);
    // The blocking edge runs from (100, -100) to (-100, -100); the walk goes from its first corner to
    // the one before it, (100, 300), the last one it can see.
    const int Blocking = IndexOf(Poly, FVector(100, 0, -100));
    const int Reached = IndexOf(Poly, FVector(100, 0, 300));
    ASSERT_GE(Blocking, 0);
    // Stepping down from corner 0 wraps to the last corner.
    EXPECT_EQ(Reached, Blocking == 0 ? Poly.PolyVertices.Num() - 1 : Blocking - 1);
    ExpectNear(Out, FVector(100, 7, 300), 0.0f, "the corner at the start's height");
}

TEST_F(GamePathfinderTest, AnObstacleWithEveryCornerCloseToTheStartStillAnswers) {
    GamePathfinder P;
    // A triangle whose corners are all within 20 of the start, lying across the walk to x 40. What
    // matters is that the search ends with an answer; which point it picks is left open.
    BuildObstacle(P.OutsideRingObstacle, Corners({FVector(10, 0, -10), FVector(20, 0, 0), FVector(10, 0, 10)}));
    ASSERT_EQ(P.OutsideRingObstacle.bPolyValid, 1);
    FVector Out;
    EXPECT_EQ(P.GetAdjustedDestinationPosition(Out, FVector(0, 0, 0), FVector(40, 0, 2), 5.0f), 1);
}

// ---- Debug drawing ----

class GamePathfinderDrawTest : public DrawEngineTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(DVDHostSetRoot(TORVANE_DEFAULT_DISC));
        DrawEngineTest::SetUp();
        // Later tests read plain pixels, so a line must replace what is there without blending,
        // and must not be rejected by depth.
        DrawSetCombineMode(DC_COMBINE_OVERWRITE);
        DrawSetZBufferMode(DC_ZMODE_ALWAYS);
        // The floor turned to face the camera, 25 units ahead.
        Matrix4CreateXYZ(&m_Floor, 1.5707964f, 0.0f, 0.0f);
        m_Floor.element[11] = -25.0f;
        DrawPushMatrix(&m_Floor);
    }
    void TearDown() override {
        DrawResetMatrixStack();
        GamePathfinderResetForTest();
    }

    // The OR of the colours (RGB) around where the drawing-space point lands.
    uint32_t Near(const FVector& p) const {
        const float* m = m_Floor.element;
        s_Vector3 world = {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3], m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                           m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11], 0.0f};
        s_Vector3 screen;
        DrawWorld2Screen(&screen, &world);
        // Keeps the block of 3 by 3 pixels read below away from the border of the picture.
        EXPECT_TRUE(screen.x > 2 && screen.x < 637 && screen.y > 2 && screen.y < 445) << screen.x << ", " << screen.y;
        uint32_t c = 0;
        // A line is thin and its pixel may be off by one after rounding, so the neighbours are
        // read too. OR mixes colours where lines meet, which is why the tests sample the middle of
        // an edge.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) c |= Peek(uint16_t(int(screen.x) + dx), uint16_t(int(screen.y) + dy));
        return c & 0xFFFFFF;
    }
    // Where the middle of obstacle edge i is drawn.
    static FVector EdgeMiddle(const GameNavObstaclePolygon& Poly, int i) {
        const int n = Poly.PolyVertices.Num();
        const FVector& A = Poly.PolyVertices(i);
        const FVector& B = Poly.PolyVertices(i + 1 < n ? i + 1 : 0);
        // The outline is drawn at a hundredth of its size, so the mean of two corners becomes
        // their sum times 0.005. For edge 0, x is (-304.56 + 422.26) * 0.005, about 0.59.
        return FVector((A.x + B.x) * 0.005f, 0.1f, (A.z + B.z) * 0.005f);
    }

    s_Matrix4 m_Floor;
};

constexpr uint32_t kEdgeColours[10] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFA500FF, 0xFFFF00FF,
                                       0xFFFFFFFF, 0xFF8080FF, 0x80FF80FF, 0x8080FFFF, 0x00FFFFFF};

TEST_F(GamePathfinderDrawTest, TheObstacleIsDrawnEdgeByEdgeInTheTablesColours) {
    GamePathfinder* P = GamePathfinder::GamePathfinderSingleton();
    P->DrawPathfindingNodes();
    const GameNavObstaclePolygon& Poly = P->OutsideRingObstacle;
    ASSERT_EQ(Poly.PolyVertices.Num(), 10);
    uint32_t Drawn[10];
    // Read before the comparison lines below go into the same picture.
    for (int i = 0; i < 10; ++i) Drawn[i] = Near(EdgeMiddle(Poly, i));
    EXPECT_EQ(Near(FVector(0, 0.1f, 0)), 0u) << "only the outline";
    // Each edge as the same colour drawn as a short line of its own inside the ring.
    for (int i = 0; i < 10; ++i) {
        // The short lines are 0.3 long and start 0.6 apart, from x -3 to 2.4, so they touch
        // neither one another nor the outline at about 4.2.
        const FVector From(-3.0f + 0.6f * float(i), 0.1f, 1.0f), Along(1, 0, 0);
        DebugDrawVector(&From, &Along, 0.3f, kEdgeColours[i]);
        EXPECT_NE(Drawn[i], 0u) << "edge " << i;
        // Compared with a drawn line and not with the number in the table, so whatever drawing
        // does to a colour happens to both sides alike.
        EXPECT_EQ(Drawn[i], Near(FVector(From.x + 0.15f, 0.1f, 1.0f))) << "edge " << i;
    }
}

TEST_F(GamePathfinderDrawTest, EdgesFromTheEleventhOnRepeatTheColours) {
    GamePathfinder P;
    TArray<FVector, 8> Twelve;
    for (int k = 0; k < 12; ++k) {
        const float a = float(k) * 6.2831853f / 12.0f;
        // Corners 30 degrees apart on a circle of radius 500, enough edges to go past the ten
        // colours.
        new (Twelve) FVector(500.0f * std::cos(a), 0.0f, -500.0f * std::sin(a));
    }
    BuildObstacle(P.OutsideRingObstacle, Twelve);
    ASSERT_EQ(P.OutsideRingObstacle.PolyVertices.Num(), 12);
    P.DrawPathfindingNodes();
    const uint32_t First = Near(EdgeMiddle(P.OutsideRingObstacle, 0));
    const uint32_t Second = Near(EdgeMiddle(P.OutsideRingObstacle, 1));
    // Without this the two checks below could pass with every edge in one colour. Edge 10 takes
    // colour 10 - 10 = 0 and edge 11 colour 1.
    EXPECT_NE(First, Second);
    EXPECT_EQ(Near(EdgeMiddle(P.OutsideRingObstacle, 10)), First);
    EXPECT_EQ(Near(EdgeMiddle(P.OutsideRingObstacle, 11)), Second);
}

// ---- The sample ring data ----

TEST(GamePathfinderRingData, TheSampleRingCarriesTheStairsFloorAndMatThePathfinderAssumes) {
    GameManifest Manifest;
    std::string Error;
    ASSERT_TRUE(GameManifestLoad(TORVANE_DATA_DIR, &Manifest, &Error)) << Error;
    const ManifestRing& Ring = Manifest.ring;
    EXPECT_EQ(Ring.walkableHalf, kPathfinderWalkableHalf);
    for (int f = 0; f < 2; ++f)
        for (int k = 0; k < 4; ++k) {
            // The table holds the two footprints one after the other, so corner 1 of footprint 1
            // is entry 4 * 1 + 1 = 5. In the ring data the second number of a corner is z, not y.
            EXPECT_FLOAT_EQ(Ring.stairs[f][k][0], BaseStairs[4 * f + k].x) << "footprint " << f << " corner " << k;
            EXPECT_FLOAT_EQ(Ring.stairs[f][k][1], BaseStairs[4 * f + k].z) << "footprint " << f << " corner " << k;
        }
    // The inside-ring outline lies on the mat: inside the apron band, on the platform.
    GamePathfinder P;
    TArray<FVector> Inside;
    P.GetPolyVertsFromVolume(Inside, 2);
    ASSERT_EQ(Inside.Num(), 4);
    for (int i = 0; i < Inside.Num(); ++i) {
        // If the mat in the data ended before 342.8, the pathfinder would send walkers to points
        // off it. The outline is square, so checking x alone is enough for the platform.
        EXPECT_LE(std::fabs(Inside(i).x), Ring.apronFrom) << i;
        EXPECT_LE(std::fabs(Inside(i).z), Ring.apronFrom) << i;
        EXPECT_LE(std::fabs(Inside(i).x), Ring.platformHalf) << i;
    }
}

}  // namespace
