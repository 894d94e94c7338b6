// The AI's navigation logics: the opponent seeks (arrival, the ring edge, the apron, the intercept
// point, the arc beside the target), the ring-feature seeks (kept and fresh destinations, turnbuckles,
// ropes, world points, the centre, the way back in), the range, ground, movement and facing tests, the
// opponent relation tests and the lock-on action.
#include "game/AI/Src/GameAINavigation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/AI/Src/GameAIController.h"
#include "game/AI/Src/GameAISubsystem.h"
#include "game/AI/Src/GamePathfinding.h"
#include "game/GamePawn/GamePawnMovementTracker.h"
#include "game/GamePawn/GameWorldPoints.h"
#include "game/GamePawn/ZQ_ProximityVolumes.h"
#include "game/GameRand.h"
#include "game/GameSettings.h"
#include "tests/game/AI/AIControllerOnFourPawns.h"
#include "tests/support/ReportCapture.h"

namespace {

// Turns the degree offsets of the facing tests into radians, which std::cos and std::sin expect.
constexpr float kPi = 3.14159265f;

// A child action that counts its runs.
class Counted : public UZQ_StateLogic {
public:
    // The counter stays with the test. The tests append such a child to a logic's Children array
    // by placement new, then read their own local Runs to see whether the logic passed control on.
    explicit Counted(int* InRuns) : Runs(InRuns) {}
    void Process(LogicScriptContext*, float) override { ++*Runs; }
    int* Runs;
};

// Height is y here, so it is left out: wrestlers stand at y = 100 while ring features and floor
// points may lie at other heights, and those differences must not count as distance.
float HorizontalDistance(const FVector& A, const FVector& B) {
    return std::sqrt((A.x - B.x) * (A.x - B.x) + (A.z - B.z) * (A.z - B.z));
}

// Wrestler 0 run by an AI instance, wrestler 1 its target, wrestlers 2 and 3 to place; the ring
// pathfinder built, the world points as the program starts with them, the controller on frame 10.
class NavigationTest : public AIControllerOnFourPawns {
protected:
    void SetUp() override {
        SetUpController("Navigate", 2);
        // Step raises the counter before it runs the logic, so the first Step of a test processes
        // frame 11.
        AI().TickCounter = 10;
        Place(0, 0.0f, 0.0f);
        Place(1, 200.0f, 0.0f);
        // The target is held by pointer; tests that need none set it to nullptr, while Target()
        // still reaches wrestler 1.
        AI().CurrentTarget = &Target();
    }
    AGamePawn& Target() { return m_Pawns[1]; }
    LogicScriptContext* Context() { return AI().AIFSMComponent->FSMInstance->ContextOf(m_Machine); }
    // Wrestler `Slot` at (x, 100, z), inside the ring unless said otherwise.
    AGamePawn& Place(int Slot, float X, float Z, bool OutOfRing = false) {
        // Sets the place and the in-or-out state together. A test that later writes only Location
        // keeps the state given here. Place does not call Rebuild; tests in which a wrestler's
        // place decides whether a point is free call it themselves afterwards.
        AGamePawn& P = m_Pawns[Slot];
        P.Location = FVector(X, 100.0f, Z);
        P.bOverrideOutOfRing = 1;
        P.bOutOfRing = OutOfRing ? 1 : 0;
        g_Pawns[Slot] = &P;
        return P;
    }
    // The count runs on over the whole test, so a seek that fails on two frames gives 2, not 1.
    int Unreachables() { return Events(EventDestinationUnreachable); }
    // Runs the action on the next frame of the controller.
    void Step(UZQ_StateLogic& Logic) {
        // Two Steps in a row are consecutive frames to a logic that remembers when it last ran. A
        // test that wants a gap raises the counter once more itself, so that one frame passes
        // without the logic.
        ++AI().TickCounter;
        Logic.Process(Context(), 1.0f / 60.0f);
    }
    // The steering inputs set to values no seek writes, to see which ones a frame leaves alone.
    void MarkInputs() {
        AI().GameDesiredDirection = FVector(7.0f, 7.0f, 7.0f);
        AI().GameDesiredSpeed = 7.0f;
        AI().GameDestinationPosition = FVector(7.0f, 7.0f, 7.0f);
        AI().LastSetDestination = FVector(7.0f, 7.0f, 7.0f);
        AI().LastFrameSeekDirection = FVector(7.0f, 7.0f, 7.0f);
        AI().MovementType = EMove_SeekRope;
    }
    // The x component stands for the whole vector: a seek that wrote any of these destinations or
    // directions would replace the 7 in it.
    void ExpectInputsMarked() {
        EXPECT_EQ(AI().GameDesiredDirection.x, 7.0f);
        EXPECT_EQ(AI().GameDesiredSpeed, 7.0f);
        EXPECT_EQ(AI().GameDestinationPosition.x, 7.0f);
        EXPECT_EQ(AI().LastSetDestination.x, 7.0f);
        EXPECT_EQ(AI().LastFrameSeekDirection.x, 7.0f);
        EXPECT_EQ(AI().MovementType, EMove_SeekRope);
    }

};

// ---- seeking the opponent ----

TEST_F(NavigationTest, SeekToPlayerArrivesAtExactlyTheThresholdAndWalksBeyondIt) {
    UGameAIStateLogic_SeekToPlayer Seek;
    Seek.Speed = 10.0f;
    // The target stands 200 units away, exactly the threshold, which must count as arrived.
    Seek.DestinationPointThreshold = 200.0f;
    int Runs = 0;
    // Appends the child to the logic's array. The child must run on arrival as well as on the way,
    // so its count follows the frames that had a target.
    new (Seek.Children) UZQ_StateLogic*(new Counted(&Runs));
    Step(Seek);
    EXPECT_EQ(AI().GameDesiredSpeed, 0.0f);
    EXPECT_EQ(AI().GameDesiredDirection.x, 0.0f);
    EXPECT_EQ(AI().LastFrameSeekDirection.x, 0.0f);
    EXPECT_EQ(AI().MovementType, EMove_SeekPlayer);
    // Arrival clears speed and direction only; the destination is still written, so that tests
    // reading LastSetDestination have a current point.
    EXPECT_EQ(AI().LastSetDestination.x, 200.0f);
    EXPECT_EQ(AI().GameDestinationPosition.x, 200.0f);
    EXPECT_EQ(AI().ExcludeTargetFromObstacleAutojoining, 1);
    EXPECT_EQ(Runs, 1);

    // One unit past the threshold the seek walks. The direction is the plain difference of the two
    // places, 201 - 0, and is not normalised.
    Place(1, 201.0f, 0.0f);
    Step(Seek);
    EXPECT_EQ(AI().GameDesiredSpeed, 10.0f);
    EXPECT_EQ(AI().GameDesiredDirection.x, 201.0f);
    EXPECT_EQ(AI().LastFrameSeekDirection.x, 201.0f);

    // Without a target nothing is written and the children do not run.
    AI().CurrentTarget = nullptr;
    MarkInputs();
    Step(Seek);
    ExpectInputsMarked();
    // Two frames had a target and each ran the child once; the third had none and left the count
    // at 2.
    EXPECT_EQ(Runs, 2);
}

TEST_F(NavigationTest, SeekToPlayerFromOutsideHeadsForTheRingEdgeButMeasuresToTheTarget) {
    UGameAIStateLogic_SeekToPlayer Seek;
    Seek.Speed = 1.0f;
    // The target is 600 units away, just beyond the threshold of 590, while the point on the way
    // round is nearer than 590. Measuring to that point would stop the wrestler at once.
    Seek.DestinationPointThreshold = 590.0f;
    Place(0, 600.0f, 0.0f, true);
    Place(1, 0.0f, 0.0f);
    Step(Seek);
    // The way leads along the ring's outside, to a point nearer than the threshold; the target is not
    // that near, so the wrestler walks on.
    const FVector D = AI().GameDestinationPosition;
    // These checks separate the two distances: the steering point is within the threshold of the
    // wrestler, yet clearly apart from the target and still outside the ring.
    EXPECT_LT(HorizontalDistance(D, Own().Location), 590.0f);
    EXPECT_GT(HorizontalDistance(D, Target().Location), 250.0f);
    EXPECT_FALSE(UGameAISubsystem::GetSubsystem()->Pathfinder->CheckPontInsideRing(D));
    EXPECT_EQ(AI().GameDesiredSpeed, 1.0f);
    // Both destination fields hold the steering point here, not the target's place.
    EXPECT_EQ(AI().LastSetDestination.x, D.x);
}

TEST_F(NavigationTest, SeekToPlayerInsideGoesToTheEdgeForATargetOutsideExceptIdleOnTheApron) {
    UGameAIStateLogic_SeekToPlayer Seek;
    Seek.Speed = 1.0f;
    Seek.DestinationPointThreshold = 70.0f;
    Place(0, 0.0f, 0.0f);
    Place(1, 600.0f, 0.0f, true);
    Step(Seek);
    const FVector Edge = AI().GameDestinationPosition;
    // Fatal on failure, since the comparisons below only make sense for a point on the wrestler's
    // side of the ropes.
    ASSERT_TRUE(UGameAISubsystem::GetSubsystem()->Pathfinder->CheckPontInsideRing(Edge));
    EXPECT_LT(Edge.x, 600.0f);
    // The edge point sits one collision radius inside the ropes, away from the target.
    EXPECT_GT(HorizontalDistance(Edge, Target().Location), AI().AICollisionRadius);

    // With this reaction state on the seeking wrestler the edge point is skipped, and the
    // destination is the target's own place, (600, 0), although the two are on different sides of
    // the ropes.
    Own().CurrentReactionState = 7;
    Step(Seek);
    EXPECT_EQ(AI().GameDestinationPosition.x, 600.0f);
    EXPECT_EQ(AI().GameDestinationPosition.z, 0.0f);
}

TEST_F(NavigationTest, SeekToPlayerWithAVariableTheDataCannotHoldWalksAtItsSpeedAndSaysSoOnce) {
    UGameAIStateLogic_SeekToPlayer Seek;
    // The variable is switched on but never set up, so the seek falls back on the Speed field. The
    // threshold of 10 against a distance of 200 keeps arrival from zeroing that speed.
    Seek.UseVariable = 1;
    Seek.Speed = 4.0f;
    Seek.DestinationPointThreshold = 10.0f;
    // Opened before the first Step, because the message is expected there and not on the second.
    ReportCapture Report;
    Step(Seek);
    Step(Seek);
    EXPECT_EQ(AI().GameDesiredSpeed, 4.0f);
    const std::string& Text = Report.Text();
    EXPECT_NE(Text.find("SeekToPlayer"), std::string::npos);
    // Searching again from one character past the first hit finds a second mention if there is
    // one; none means that two frames gave one message.
    EXPECT_EQ(Text.find("SeekToPlayer", Text.find("SeekToPlayer") + 1), std::string::npos);
}

TEST_F(NavigationTest, InterceptAimsHalfwayToWhomTheTargetIsAfterAndWritesNothingWithoutHim) {
    UGameAIStateLogic_SeekToInterceptPlayer Seek;
    Seek.Speed = 1.0f;
    Seek.DestinationPointThreshold = 10.0f;
    // The marks go in before the frame without an opponent of the target, so any steering written
    // without an interception point shows up.
    MarkInputs();
    Target().CurrentTarget.TargetPawn = nullptr;
    Step(Seek);
    ExpectInputsMarked();

    // The target at (200, 0) is after wrestler 2 at (200, 200), so the point halfway is (200,
    // 100).
    Place(2, 200.0f, 200.0f);
    Target().CurrentTarget.TargetPawn = &m_Pawns[2];
    Step(Seek);
    EXPECT_EQ(AI().GameDestinationPosition.x, 200.0f);
    EXPECT_EQ(AI().GameDestinationPosition.z, 100.0f);
    EXPECT_EQ(AI().LastSetDestination.z, 100.0f);
    EXPECT_EQ(AI().MovementType, EMove_SeekPoint);
    EXPECT_EQ(AI().GameDesiredSpeed, 1.0f);
    EXPECT_EQ(AI().GameDesiredDirection.z, 100.0f);
    // This seek leaves the last seek direction alone, unlike the seek to the player: the 7 from
    // MarkInputs is still there.
    EXPECT_EQ(AI().LastFrameSeekDirection.x, 7.0f);
}

TEST_F(NavigationTest, TargetArcKeepsItsSideWhileRunningAndDrawsAnewWhenEntered) {
    UGameAIStateLogic_SeekToTargetArc Seek;
    Seek.MaxOffsetFromTarget = 100.0f;
    Seek.MaxVeerDistance = 50.0f;
    Seek.MaxVeerOffset = 30.0f;
    Seek.MaxDistanceWithoutScaling = 100.0f;
    Place(1, 400.0f, 0.0f);
    // A seed whose next fraction is above one half, then one whose next is below.
    auto SeedFor = [](bool Above) {
        for (uint32_t Seed = 1;; ++Seed) {
            GSRandSeed = Seed;
            // The draw moves GSRandSeed on, so the seed that was tried is returned and the caller
            // must store it again before the Step; otherwise the logic would draw the following
            // fraction.
            const bool Is = appRandFraction() > 0.5f;
            if (Is == Above) return Seed;
        }
    };
    // A fraction above one half gives the left side, one below it the other.
    GSRandSeed = SeedFor(true);
    Step(Seek);
    EXPECT_EQ(AI().bLeftSide, 1);
    // The seed changes with each draw, so an equal seed after the second Step shows that no number
    // was drawn, which an unchanged side alone would not.
    const uint32_t After = GSRandSeed;
    Step(Seek);
    EXPECT_EQ(AI().bLeftSide, 1);
    EXPECT_EQ(GSRandSeed, After);
    // Away for a frame: a new draw.
    ++AI().TickCounter;
    GSRandSeed = SeedFor(false);
    Step(Seek);
    EXPECT_EQ(AI().bLeftSide, 0);
    EXPECT_EQ(AI().MovementType, EMove_SeekPoint);
    EXPECT_EQ(AI().GameDesiredSpeed, 1.0f);
    // The arc point is both the kept destination and the one steered to; the bend goes into the
    // direction only.
    EXPECT_EQ(AI().GameDestinationPosition.x, AI().TempDestinationPoint.x);
}

TEST_F(NavigationTest, TargetArcOffsetShrinksWithTheSquareOfTheDistanceAndZeroBoundsScaleNothing) {
    UGameAIStateLogic_SeekToTargetArc Seek;
    Seek.MaxOffsetFromTarget = 100.0f;
    Seek.MaxVeerDistance = 0.0f;
    Seek.MaxVeerOffset = 30.0f;
    // The target at 200 is at half of this distance, so the factor is (200 / 400) squared = 0.25
    // and the offset 100 shrinks to 25.
    Seek.MaxDistanceWithoutScaling = 400.0f;
    Place(1, 200.0f, 0.0f);
    const FVector f = Target().Rotation.Vector();
    // The offset is built from the target's facing, so its horizontal length scales with that of
    // the facing vector; the expected distances are multiplied by it rather than assuming a length
    // of 1.
    const float FacingLength = std::sqrt(f.x * f.x + f.z * f.z);
    Step(Seek);
    // Half the unscaled distance: a quarter of the offset.
    EXPECT_NEAR(HorizontalDistance(AI().TempDestinationPoint, Target().Location), 25.0f * FacingLength, 1e-3f);
    // The veer bound is 0 in this test, and a division by it could put an infinity or a NaN into
    // the direction, which would then spread through the movement.
    EXPECT_FALSE(std::isnan(AI().GameDesiredDirection.x));
    EXPECT_FALSE(std::isnan(AI().GameDesiredDirection.z));

    // Standing on the target with zero bounds: full factors, no division by zero.
    Seek.MaxDistanceWithoutScaling = 0.0f;
    Place(1, 0.0f, 0.0f);
    Step(Seek);
    EXPECT_NEAR(HorizontalDistance(AI().TempDestinationPoint, Target().Location), 100.0f * FacingLength, 1e-3f);
    EXPECT_FALSE(std::isnan(AI().GameDesiredDirection.x));
    EXPECT_FALSE(std::isnan(AI().GameDesiredDirection.z));
}

TEST_F(NavigationTest, TargetArcBendsByWhichSideOfTheTargetLineTheDestinationLiesOn) {
    UGameAIStateLogic_SeekToTargetArc Seek;
    Seek.MaxOffsetFromTarget = 100.0f;
    // Both bounds are 10 while the target is 400 away, so neither factor shrinks anything and the
    // expected values can be written with the plain maxima.
    Seek.MaxVeerDistance = 10.0f;
    Seek.MaxVeerOffset = 50.0f;
    Seek.MaxDistanceWithoutScaling = 10.0f;
    Place(1, 400.0f, 0.0f);
    for (uint8_t Left : {0, 1}) {
        // Makes the coming Step look like the next consecutive frame, so the logic keeps the side
        // set by hand below instead of drawing one.
        AI().LastFrameHere = AI().TickCounter;
        AI().bLeftSide = Left;
        Step(Seek);
        const FVector w(AI().TempDestinationPoint.x - Own().Location.x, 0.0f,
                        AI().TempDestinationPoint.z - Own().Location.z);
        // With z = 0 the destination would lie on the line to the target and have no side, and the
        // sign test below would decide nothing.
        ASSERT_NE(w.z, 0.0f);
        const float Length = std::sqrt(w.x * w.x + w.z * w.z);
        const float nx = w.x / Length, nz = w.z / Length;
        // Seen from the wrestler, with the target straight ahead: a destination on the one side gives
        // the curve (-n.z, 0, n.x), on the other (n.z, 0, -n.x); at full length here.
        const bool Positive = -400.0f * w.z > 0.0f;
        // The curve is the unit direction turned by a quarter, one way or the other. For n = (0.6,
        // -0.8) w.z is negative, so Positive holds and the curve is (0.8, 0.6).
        const float cx = Positive ? -nz : nz, cz = Positive ? nx : -nx;
        // The direction is half the way to the destination plus the curve at the full veer offset
        // of 50.
        EXPECT_NEAR(AI().GameDesiredDirection.x, w.x * 0.5f + cx * 50.0f, 1e-3f) << int(Left);
        EXPECT_NEAR(AI().GameDesiredDirection.z, w.z * 0.5f + cz * 50.0f, 1e-3f) << int(Left);
    }
}

TEST_F(NavigationTest, TargetArcWithoutATargetWritesNothing) {
    UGameAIStateLogic_SeekToTargetArc Seek;
    int Runs = 0;
    new (Seek.Children) UZQ_StateLogic*(new Counted(&Runs));
    AI().CurrentTarget = nullptr;
    MarkInputs();
    // LastFrameHere must not move either: a frame without a target does not count as a frame of
    // this seek, so the side is drawn anew once a target is back.
    const int32_t Here = AI().LastFrameHere;
    Step(Seek);
    ExpectInputsMarked();
    EXPECT_EQ(AI().LastFrameHere, Here);
    EXPECT_EQ(Runs, 0);
}

// ---- seeking ring features ----

TEST_F(NavigationTest, TurnbuckleRunsWalksInsideTheStopDistanceAndStopsAtTheThreshold) {
    UGameAIStateLogic_SeekToTurnbuckle Seek;
    FVector Corner(0.0f, 0.0f, 0.0f);
    // Asks for the nearest type-0 point from far out on the positive diagonal, which picks one
    // definite corner without writing its coordinates into the test.
    AI().GetNearestWorldPoint(Corner, 0, FVector(1000.0f, 100.0f, 1000.0f));
    struct Case {
        float Distance, Speed;
        EAIMovementTypes Type;
    };
    // The steps run on consecutive frames, so the corner chosen on the first is kept while the
    // wrestler is moved. The seek direction is checked on that choosing frame only.
    bool First = true;
    for (const Case& c : {Case{200.0f, 10.0f, EMove_SeekPoint}, Case{139.0f, 1.0f, EMove_SeekPoint},
                          Case{60.0f, 0.0f, EMove_SeekNone}}) {
        Own().Location = FVector(Corner.x - c.Distance, 100.0f, Corner.z);
        Step(Seek);
        if (First) {
            EXPECT_EQ(AI().LastFrameSeekDirection.x, c.Distance);
            EXPECT_EQ(AI().LastFrameSeekDirection.y, 0.0f);
        }
        First = false;
        EXPECT_EQ(AI().TempDestinationPoint.x, Corner.x);
        // The destination takes the wrestler's own height, not that of the turnbuckle, so height
        // adds nothing to the distance or the direction.
        EXPECT_EQ(AI().TempDestinationPoint.y, 100.0f);
        EXPECT_EQ(AI().GameDesiredSpeed, c.Speed) << c.Distance;
        EXPECT_EQ(AI().MovementType, c.Type) << c.Distance;
    }
}

TEST_F(NavigationTest, FarthestTurnbuckleIsTheOppositeCornerWhoeverStandsOnTheWay) {
    UGameAIStateLogic_SeekToTurnbuckle Seek;
    Seek.bFarthestPossible = 1;
    // The wrestler stands towards the positive corner and the target at the centre, right on the
    // diagonal to the opposite one. Neither that nor the distance may turn the choice to another
    // corner.
    Place(0, 300.0f, 300.0f);
    Place(1, 0.0f, 0.0f);
    Rebuild();
    Step(Seek);
    EXPECT_LT(AI().TempDestinationPoint.x, -300.0f);
    EXPECT_LT(AI().TempDestinationPoint.z, -300.0f);
    EXPECT_EQ(AI().MovementType, EMove_SeekPoint);
    EXPECT_EQ(AI().GameDesiredSpeed, 10.0f);
}

TEST_F(NavigationTest, AllTurnbucklesBlockedSendsTheEventEveryFrameAndKeepsTheInputs) {
    UGameAIStateLogic_SeekToTurnbuckle Seek;
    int Runs = 0;
    new (Seek.Children) UZQ_StateLogic*(new Counted(&Runs));
    // Every turnbuckle moved next to the target.
    for (AGameWorldPoint& P : g_WorldPoints)
        if (P.ThisPointType == 0) P.Location = FVector(Target().Location.x + 20.0f, 180.0f, Target().Location.z);
    // Needed after the points were moved next to the target, so that the choice sees them as
    // blocked. The marks are set last, right before the frames under test.
    Rebuild();
    MarkInputs();
    for (int Frame = 1; Frame <= 2; ++Frame) {
        Step(Seek);
        EXPECT_EQ(Unreachables(), Frame);
        // The value -1 makes the next frame count as a fresh start. The seek therefore chooses
        // again, fails again and sends the event again, instead of keeping a destination it never
        // had.
        EXPECT_EQ(AI().LastFrameHere, -1);
        // The kept destination falls back to the wrestler's own place, so it does not point at a
        // stale target.
        EXPECT_EQ(AI().TempDestinationPoint.x, Own().Location.x);
        ExpectInputsMarked();
        EXPECT_EQ(Runs, Frame);
    }
}

TEST_F(NavigationTest, APointSeekKeepsItsDestinationOnConsecutiveFramesAndChoosesAfterAGap) {
    UGameAIStateLogic_SeekToWorldPoint Seek;
    Seek.WorldPointType = 0;
    Seek.DestinationPointThreshold = 10.0f;
    // From (200, 200) the nearest type-0 point is the corner in the positive quadrant, beyond 300
    // on both axes.
    Place(0, 200.0f, 200.0f);
    Rebuild();
    Step(Seek);
    const FVector First = AI().TempDestinationPoint;
    EXPECT_GT(First.x, 300.0f);
    EXPECT_GT(First.z, 300.0f);
    // Walked over to the opposite corner, frame after frame: the first choice stands.
    Place(0, -200.0f, -200.0f);
    Step(Seek);
    EXPECT_EQ(AI().TempDestinationPoint.x, First.x);
    // After a frame away the seek chooses again.
    ++AI().TickCounter;
    // The seek last ran two counts ago, so the kept destination lapses and the corner nearest to
    // (-200, -200) is taken.
    Step(Seek);
    EXPECT_LT(AI().TempDestinationPoint.x, -300.0f);
}

TEST_F(NavigationTest, WorldPointSeekAroundTheRingAimsAtACornerButMeasuresToThePoint) {
    // The single type-13 point moved to the floor beyond the ring's far side.
    AGameWorldPoint* Point = nullptr;
    for (AGameWorldPoint& P : g_WorldPoints)
        if (P.ThisPointType == 13) Point = &P;
    // A null here would be written through on the next line, so the test has to end at once.
    ASSERT_NE(Point, nullptr);
    Point->Location = FVector(-600.0f, 0.0f, 0.0f);
    UGameAIStateLogic_SeekToWorldPoint Seek;
    Seek.WorldPointType = 13;
    Seek.DestinationPointThreshold = 10.0f;
    // The wrestler is outside at x = 600 and the point at x = -600, with the ring between them, so
    // the straight way is barred and a corner has to be steered to first.
    Place(0, 600.0f, 0.0f, true);
    Place(1, 600.0f, 600.0f, true);
    Step(Seek);
    // The chosen world point stays in the kept and last-set destinations; only
    // GameDestinationPosition and the direction follow the corner.
    EXPECT_EQ(AI().TempDestinationPoint.x, -600.0f);
    EXPECT_EQ(AI().LastSetDestination.x, -600.0f);
    const FVector Corner = AI().GameDestinationPosition;
    EXPECT_NE(Corner.x, -600.0f);
    EXPECT_EQ(AI().GameDesiredDirection.x, Corner.x - 600.0f);
    EXPECT_EQ(AI().GameDesiredDirection.z, Corner.z);
    EXPECT_EQ(AI().MovementType, EMove_SeekPoint);
    // Standing on that corner the wrestler has not arrived: the world point is still far.
    Own().Location = FVector(Corner.x, 100.0f, Corner.z);
    Step(Seek);
    // Arrival is measured to the world point, so reaching the corner within the threshold of 10
    // must not stop the walk.
    EXPECT_EQ(AI().GameDesiredSpeed, 1.0f);
    EXPECT_EQ(AI().TempDestinationPoint.x, -600.0f);
}

TEST_F(NavigationTest, WorldPointSeekOfATypeWithoutPointsIsUnreachable) {
    UGameAIStateLogic_SeekToWorldPoint Seek;
    // No world point has this type, so the seek ends as it does when all points are blocked: one
    // event and -1 as the last frame.
    Seek.WorldPointType = 12;
    Step(Seek);
    EXPECT_EQ(Unreachables(), 1);
    EXPECT_EQ(AI().LastFrameHere, -1);
}

TEST_F(NavigationTest, RopeSeekWithTheTargetAheadPicksTheRopeBehindTheTarget) {
    UGameAIStateLogic_SeekToRope Seek;
    // The target is on the positive x side, ahead of the wrestler. The plain seek must take the
    // rope beyond him, the backwards one the rope behind the wrestler.
    Place(0, -100.0f, 0.0f);
    Place(1, 100.0f, 0.0f);
    Step(Seek);
    EXPECT_GT(AI().TempDestinationPoint.x, 200.0f);
    EXPECT_NEAR(AI().TempDestinationPoint.z, 0.0f, 1e-3f);
    EXPECT_EQ(AI().MovementType, EMove_SeekRope);
    EXPECT_EQ(AI().GameDesiredSpeed, 1.0f);

    UGameAIStateLogic_SeekToRopeBackwards Back;
    // The kept destination lives in the controller, not in the logic object. Without this gap the
    // second seek would take itself for a continuation and keep the first one's rope.
    ++AI().TickCounter;
    Step(Back);
    EXPECT_LT(AI().TempDestinationPoint.x, -200.0f);
    EXPECT_EQ(AI().MovementType, EMove_SeekRope);
}

TEST_F(NavigationTest, RopeSeekStartedWithoutATargetStandsThatFrame) {
    UGameAIStateLogic_SeekToRope Seek;
    AI().CurrentTarget = nullptr;
    // Stands in for a destination left by earlier frames. The entry frame finds no target and
    // stands still, but it still counts as a frame of the seek, so the next one goes on to this
    // point.
    AI().TempDestinationPoint = FVector(300.0f, 0.0f, 0.0f);
    Step(Seek);
    EXPECT_EQ(AI().GameDesiredSpeed, 0.0f);
    EXPECT_EQ(AI().MovementType, EMove_SeekNone);
    // The next frame walks to what the kept destination holds.
    Step(Seek);
    EXPECT_EQ(AI().GameDesiredSpeed, 1.0f);
    EXPECT_EQ(AI().GameDestinationPosition.x, 300.0f);
}

TEST_F(NavigationTest, NearestRopeWithoutRopeDistancesOnlyClearsTheWeaponWish) {
    UGameAIStateLogic_SeekToRopeNearest Seek;
    int Runs = 0;
    new (Seek.Children) UZQ_StateLogic*(new Counted(&Runs));
    // Set so that the clearing is visible: it happens before the rope distances are looked up,
    // even on a frame that then does nothing else.
    AI().bWantWeapon = 1;
    MarkInputs();
    const int32_t Here = AI().LastFrameHere;
    Step(Seek);
    EXPECT_EQ(AI().bWantWeapon, 0);
    ExpectInputsMarked();
    EXPECT_EQ(AI().LastFrameHere, Here);
    EXPECT_EQ(Runs, 0);
}

TEST_F(NavigationTest, NearestRopeTurnsTheFacingByTheNearestRayDirectionEarlierOnTies) {
    UGameAISubsystem* Sub = UGameAISubsystem::GetSubsystem();
    // The rope distances are kept in the participant's record, so the wrestler must be entered
    // before they can be filled in.
    Sub->AddParticipant(&Own());
    FGameAIParticipantInfo* Record = Sub->Participants.Find(&Own());
    ASSERT_NE(Record, nullptr);
    ASSERT_EQ(Record->RopeDistances.Num(), int32_t(AIRD_MAX));
    // Puts every direction far away first, so that only the entries lowered afterwards can be the
    // nearest.
    for (int32_t i = 0; i < AIRD_MAX; ++i) Record->RopeDistances(i) = 1e6f;
    // Left and forward-left equally near: left, a three-quarter turn back from the facing.
    Record->RopeDistances(AIRD_Left) = 100.0f;
    Record->RopeDistances(AIRD_ForLeft) = 100.0f;
    const FVector f = Own().Rotation.Vector();
    // The expected sides hold for a wrestler facing along +x: left is then towards negative z and
    // forward towards positive x.
    ASSERT_EQ(f.x, 1.0f);
    UGameAIStateLogic_SeekToRopeNearest Seek;
    Step(Seek);
    EXPECT_NEAR(AI().TempDestinationPoint.x, 0.0f, 1e-2f);
    EXPECT_LT(AI().TempDestinationPoint.z, -200.0f);
    EXPECT_EQ(AI().TempDestinationPoint.y, Own().Location.y);
    EXPECT_EQ(AI().MovementType, EMove_SeekRope);
    EXPECT_EQ(AI().LastFrameHere, AI().TickCounter);
    // Forward alone: straight ahead.
    Record->RopeDistances(AIRD_Forward) = 50.0f;
    ++AI().TickCounter;
    Step(Seek);
    EXPECT_GT(AI().TempDestinationPoint.x, 200.0f);
    EXPECT_NEAR(AI().TempDestinationPoint.z, 0.0f, 1e-2f);
}

TEST_F(NavigationTest, CentreSeekArrivesAtExactlyTheThreshold) {
    UGameAIStateLogic_SeekToCenterOfTheRing Seek;
    Seek.Speed = 3.0f;
    Seek.DestinationPointThreshold = 50.0f;
    // Offsets of 30 and 40 give a distance of exactly 50, the threshold. With 41 it is about 50.8,
    // and the seek walks.
    Own().Location = FVector(30.0f, 100.0f, 40.0f);
    Step(Seek);
    EXPECT_EQ(AI().GameDesiredSpeed, 0.0f);
    EXPECT_EQ(AI().MovementType, EMove_SeekNone);
    EXPECT_EQ(AI().LastSetDestination.y, 100.0f);
    Own().Location = FVector(30.0f, 100.0f, 41.0f);
    Step(Seek);
    EXPECT_EQ(AI().GameDesiredSpeed, 3.0f);
    EXPECT_EQ(AI().MovementType, EMove_SeekPoint);
    // The ring's centre is at x = 0, so the direction is 0 - 30.
    EXPECT_EQ(AI().GameDesiredDirection.x, -30.0f);
}

TEST_F(NavigationTest, GetInsideTakesTheNearestFreeGetInPoint) {
    TArray<FVector> Points;
    Place(0, 0.0f, -700.0f, true);
    // Gives the points sorted by distance from the wrestler, so indices 0 and 1 are the nearest
    // and the next nearest that the seek is held against.
    GetSortedTriggerVolumes(Points, 3, Own().Location);
    ASSERT_EQ(Points.Num(), 4);
    UGameAIStateLogic_SeekToGetInsideRing Seek;
    Step(Seek);
    EXPECT_EQ(AI().FinalDestinationPoint.x, Points(0).x);
    EXPECT_EQ(AI().FinalDestinationPoint.z, Points(0).z);
    EXPECT_EQ(AI().FinalDestinationPoint.y, Own().Location.y);
    // A wrestler on the nearest one: the next nearest.
    Place(1, Points(0).x, Points(0).z, true);
    // The occupied point is seen only after the rebuild, and the extra count after it makes the
    // seek choose again instead of keeping point 0.
    Rebuild();
    ++AI().TickCounter;
    Step(Seek);
    EXPECT_EQ(AI().FinalDestinationPoint.x, Points(1).x);
    EXPECT_EQ(AI().FinalDestinationPoint.z, Points(1).z);
    // The get-in point is kept in FinalDestinationPoint, while TempDestinationPoint is the place
    // steered to at the moment; the last-set destination follows the latter.
    EXPECT_EQ(AI().LastSetDestination.x, AI().TempDestinationPoint.x);
}

// ---- transition tests ----

TEST_F(NavigationTest, WorldPointRangeIsASquaredDistance) {
    UGameAITransitionLogic_WorldPointInRange Test;
    Test.WorldPointType = 11;
    FVector Centre(0.0f, 0.0f, 0.0f);
    AI().GetNearestWorldPoint(Centre, 11, Own().Location);
    // An offset of 50 is 2500 squared. A Range of 100 therefore fails although 50 is less than
    // 100, and a Range of 2500 passes, the bound included.
    Own().Location = FVector(Centre.x + 50.0f, Centre.y, Centre.z);
    Test.Range = 100.0f;
    EXPECT_EQ(Test.Process(Context()), 0);
    Test.Range = 2500.0f;
    EXPECT_EQ(Test.Process(Context()), 1);
    // An unsupported variable type makes the test false.
    Test.UseRangeVar = 1;
    Test.RangeVar.VarType = fsm_vtype_Vector;
    EXPECT_EQ(Test.Process(Context()), 0);
}

TEST_F(NavigationTest, TargetRangeBoundsAreInclusiveAndTheCylinderBoundsHeight) {
    UGameAITransitionLogic_TargetPositionInRange Test;
    Test.MinRange = 0.0f;
    Test.MaxRange = 100.0f;
    Place(1, 100.0f, 0.0f);
    EXPECT_EQ(Test.Process(Context()), 1);
    // Half a unit past the maximum fails, whereas the exact 100 above passed.
    Place(1, 100.5f, 0.0f);
    EXPECT_EQ(Test.Process(Context()), 0);
    Test.UseCylinderCheck = 1;
    Test.CylinderMinZRange = -50.0f;
    Test.CylinderMaxZRange = 50.0f;
    Place(1, 60.0f, 0.0f);
    EXPECT_EQ(Test.Process(Context()), 1);
    // The horizontal distance is still 60, inside the range, but the height difference is now 150
    // against an upper bound of 50.
    Target().Location.y += 150.0f;
    EXPECT_EQ(Test.Process(Context()), 0);
    AI().CurrentTarget = nullptr;
    EXPECT_EQ(Test.Process(Context()), 0);
}

TEST_F(NavigationTest, DestinationRangeGivesASeekAtAWrestlerTwelveMoreUnits) {
    UGameAITransitionLogic_DestinationInRange Test;
    Test.MaxRange = 50.0f;
    // The destination is 60 units away and the range 50. A seek at a wrestler is given 50 + 12 =
    // 62 and passes; a seek at a point gets the bare 50 and fails.
    AI().LastSetDestination = FVector(60.0f, 100.0f, 0.0f);
    AI().MovementType = EMove_SeekPlayer;
    EXPECT_EQ(Test.Process(Context()), 1);
    AI().MovementType = EMove_SeekPoint;
    EXPECT_EQ(Test.Process(Context()), 0);
}

TEST_F(NavigationTest, TargetOnGroundNeedsATargetLyingDown) {
    UGameAITransitionLogic_IsTargetOnGround Test;
    // The state the target starts with does not count as lying down.
    EXPECT_EQ(Test.Process(Context()), 0);
    Target().CurrentReactionState = EReact_FACE_UP_ON_GROUND;
    EXPECT_EQ(Test.Process(Context()), 1);
    AI().CurrentTarget = nullptr;
    EXPECT_EQ(Test.Process(Context()), 0);
}

TEST_F(NavigationTest, CanMoveInABreakOutStateNeedsSomeOfItPassed) {
    UGameAITransitionLogic_CanMove Test;
    // These difficulty values put the controller in the break-out state, where the completed share
    // decides: 0 forbids moving, 1 allows it.
    AI().TotalDifficultyValues = 4;
    AI().CurrentDifficultyValue = 3;
    AI().PercentBreakoutStateComplete = 0.0f;
    EXPECT_EQ(Test.Process(Context()), 0);
    AI().PercentBreakoutStateComplete = 1.0f;
    EXPECT_EQ(Test.Process(Context()), 1);
    // The target's break-out does not count.
    Test.bMyTarget = 1;
    // The wrestler's own share is still 1, yet the question now concerns the target and the answer
    // is no.
    EXPECT_EQ(Test.Process(Context()), 0);
    AI().CurrentTarget = nullptr;
    EXPECT_EQ(Test.Process(Context()), 0);
}

TEST_F(NavigationTest, TargetInFrontIsStrictlyInsideTheConeInDegrees) {
    UGameAITransitionLogic_IsTargetInFront Test;
    Test.Angle = 45.0f;
    const FVector f = Own().Rotation.Vector();
    // The angle is taken from the actual facing, in the x-z plane, so the test holds whatever way
    // the wrestler starts out facing.
    const float Facing = std::atan2(f.z, f.x);
    for (float Off : {30.0f, 60.0f}) {
        const float a = Facing + Off * kPi / 180.0f;
        Place(1, 200.0f * std::cos(a), 200.0f * std::sin(a));
        EXPECT_EQ(Test.Process(Context()), Off < 45.0f ? 1 : 0) << Off;
    }
    // On the same spot the cosine is 0.
    Place(1, 0.0f, 0.0f);
    // The cosine of 89 degrees is about 0.017, which 0 does not exceed; that of 91 degrees is
    // about -0.017, which 0 does.
    Test.Angle = 89.0f;
    EXPECT_EQ(Test.Process(Context()), 0);
    Test.Angle = 91.0f;
    EXPECT_EQ(Test.Process(Context()), 1);
}

TEST_F(NavigationTest, FacingToleranceIsInRadians) {
    UGameAITransitionLogic_IsOpponentFacingMe Test;
    // The default is checked because the 58 and 59 degrees below are derived from it: 45 radians
    // less seven full turns leave about 1.018 radians, or 58.3 degrees.
    ASSERT_EQ(Test.Tolerance, 45.0f);
    const FVector f = Target().Rotation.Vector();
    const float Facing = std::atan2(f.z, f.x);
    // cos(45 radians) = 0.5253: 58 degrees off still faces, 59 does not.
    for (float Off : {58.0f, 59.0f}) {
        const float a = Facing + Off * kPi / 180.0f;
        // The wrestler is moved around the target, not the other way round, because it is the
        // target's facing that is tested.
        Place(0, Target().Location.x + 200.0f * std::cos(a), Target().Location.z + 200.0f * std::sin(a));
        EXPECT_EQ(Test.Process(Context()), Off == 58.0f ? 1 : 0) << Off;
    }
    // Both on one spot: only a tolerance with a negative cosine.
    Place(0, Target().Location.x, Target().Location.z);
    EXPECT_EQ(Test.Process(Context()), 0);
    // The cosine of 2 radians is about -0.42, below the 0 that two wrestlers on one spot give.
    Test.Tolerance = 2.0f;
    EXPECT_EQ(Test.Process(Context()), 1);
    AI().CurrentTarget = nullptr;
    EXPECT_EQ(Test.Process(Context()), 0);
}

TEST_F(NavigationTest, DistanceDeltaComparesTheNextFramesChange) {
    UGameAITransitionLogic_GetDistanceDeltaToTarget Test;
    // The wrestler stands still, so the whole change of distance comes from the target: at 200
    // units and a closing speed of 5 it is 195 - 200 = -5.
    Own().GameAccumulatedVelocity = FVector(0.0f, 0.0f, 0.0f);
    struct Case {
        // In the cases below, 0 passes on an equal change, 1 and 3 on a change above the
        // threshold, 2 and 4 on one below it. The value 5 fails even though change and threshold
        // are both 0.
        uint8_t Op;
        float Threshold;
        float Closing;  // target velocity towards the wrestler
        int Expected;
    };
    // Closing in by 5 a frame: the change is -5.
    for (const Case& c : {Case{0, 0.0f, 0.0f, 1}, Case{0, 0.0f, 5.0f, 0}, Case{1, -6.0f, 5.0f, 1}, Case{1, -4.0f, 5.0f, 0},
                          Case{2, -4.0f, 5.0f, 1}, Case{2, -6.0f, 5.0f, 0}, Case{3, -6.0f, 5.0f, 1}, Case{3, -4.0f, 5.0f, 0},
                          Case{4, -4.0f, 5.0f, 1}, Case{4, -6.0f, 5.0f, 0}, Case{5, 0.0f, 0.0f, 0}}) {
        Test.OpType = c.Op;
        Test.DistanceDelta = c.Threshold;
        Target().GameAccumulatedVelocity = FVector(-c.Closing, 0.0f, 0.0f);
        EXPECT_EQ(Test.Process(Context()), c.Expected) << int(c.Op) << " " << c.Threshold;
    }
}

TEST_F(NavigationTest, DistanceDeltaWithAnUnsupportedVariableSaysSoEveryTimeAndIsFalse) {
    UGameAITransitionLogic_GetDistanceDeltaToTarget Test;
    Test.OpType = 4;
    // A small change would pass against 100 with this operation, so the result 0 comes from the
    // variable and not from the comparison.
    Test.DistanceDelta = 100.0f;
    Test.UseDistanceDeltaVar = 1;
    Test.DistanceDeltaVar.VarType = fsm_vtype_Vector;
    ReportCapture Report;
    EXPECT_EQ(Test.Process(Context()), 0);
    EXPECT_EQ(Test.Process(Context()), 0);
    // The messages carry no line break or separator, so two calls give the sentence twice, run
    // together.
    EXPECT_EQ(Report.Text(),
              "Unsupported variable type in GetDistanceDeltaToTarget!Unsupported variable type in "
              "GetDistanceDeltaToTarget!");
}

TEST_F(NavigationTest, ApproachingNeedsTheTargetsRecentMovementToBringHimNearer) {
    UGameAITransitionLogic_IsOpponentApproaching Test;
    UGamePawnMovementTracker Tracker;
    Tracker.Init();
    UGamePawnMovementTracker* Own = Target().MovementTracker;
    Target().MovementTracker = &Tracker;
    // An empty tracker means no movement, and that is not an approach.
    EXPECT_EQ(Test.Process(Context()), 0);
    Tracker.AddMovement(FVector(-3.0f, 0.0f, 0.0f));
    EXPECT_EQ(Test.Process(Context()), 1);
    // The movements add up: -3 and 6 make 3 away from the wrestler, so the earlier approach is
    // outweighed.
    Tracker.AddMovement(FVector(6.0f, 0.0f, 0.0f));
    EXPECT_EQ(Test.Process(Context()), 0);
    Target().MovementTracker = Own;
}

TEST_F(NavigationTest, LockOnHoldsTheFlagEveryFrameAndRunsItsChildren) {
    UGameAIStateLogic_SetLockon Lock;
    // Holding the lock on is the default, so the test switches it off explicitly to see the flag
    // being cleared.
    ASSERT_EQ(Lock.bEnable, 1);
    Lock.bEnable = 0;
    int Runs = 0;
    new (Lock.Children) UZQ_StateLogic*(new Counted(&Runs));
    Own().bLockOn = 1;
    Step(Lock);
    EXPECT_EQ(Own().bLockOn, 0);
    // Raised again between the frames: a logic that wrote the flag only when entered would leave
    // it at 1 after the second Step.
    Own().bLockOn = 1;
    Step(Lock);
    EXPECT_EQ(Own().bLockOn, 0);
    EXPECT_EQ(Runs, 2);
}

}  // namespace
