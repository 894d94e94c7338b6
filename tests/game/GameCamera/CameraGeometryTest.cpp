// The match camera's geometry on points set by hand: tuning, leash, centre, zoom step, solvers and
// the rotation easing, and their fatal checks.
#include <gtest/gtest.h>

#include <cmath>

#include "game/GameCamera/GameProgrammaticCamera.h"
#include "game/GameSettings.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

// Drives single steps of the camera's calculation with hand-set points and compares them with
// results worked out on paper. The tests fill PointsOfInterest, pick a tuning row through
// NumPlayers and, where points are projected, set the global viewProjectionMatrix first. The
// tuning rows and the minimum height are statics that outlive a camera, so they are reset before
// and after each test. Tables of named cases cover the leash, the zoom step and the pullback
// solver; the death tests cover the fatal checks.
class CameraGeometry : public testing::Test {
protected:
    void SetUp() override {
        ProgrammaticCameraResetStatics();
        g_GameSettings.m_Current.iNumPlayers = 0;  // no pawns: nobody outside the ring
    }
    void TearDown() override { ProgrammaticCameraResetStatics(); }

    void SetPoints(std::initializer_list<FVector> Points) {
        m_Cam.PointsOfInterest.Reset();
        for (const FVector& P : Points) new (m_Cam.PointsOfInterest) FVector(P);
    }
    // A view-projection that puts a point (x, y, z) at screen units (x, z) with w 1.
    static void ScreenUnitsProjection() {
        // Row 1 takes its input from z instead of y, so height in the world becomes height on
        // screen. The edges lie at x = 640 and z = 360: x = 320 projects to 0.5.
        viewProjectionMatrix = FMatrix::Identity;
        float* e = viewProjectionMatrix.element;
        e[0] = 1.0f / 640.0f;
        e[5] = 0.0f;
        e[6] = 1.0f / 360.0f;
        e[10] = 0.0f;
    }

    AGameProgrammaticCamera m_Cam;
};

TEST_F(CameraGeometry, MinimumHeightIs250UntilTheFirstTuningCallThen230) {
    // Holds only because SetUp reset the statics; any earlier UpdateTuneData in the process would
    // have left 230 here.
    EXPECT_EQ(kMinCameraZHeight, 250.0f);
    UpdateTuneData(false);
    EXPECT_EQ(kMinCameraZHeight, 230.0f);
}

TEST_F(CameraGeometry, RowsOneToThreeComeBackEveryFrameRowZeroOnlyOnInit) {
    FProgrammaticSetting* Rows = AGameProgrammaticCamera::ProgrammaticSettings;
    // Scribbles over both rows to tell them apart: the per-frame call must repair row 1 and leave
    // the 77 in row 0, which only the init call puts back to 200.
    Rows[1].WidthBoundaryOffset = 99.0f;
    Rows[0].WidthBoundaryOffset = 77.0f;
    UpdateTuneData(false);
    EXPECT_EQ(Rows[1].WidthBoundaryOffset, 50.0f);
    EXPECT_EQ(Rows[1].HeightBoundaryOffset, 10.0f);
    EXPECT_EQ(Rows[1].UpperHeightBoundaryOffset, 5.0f);
    EXPECT_EQ(Rows[1].LookAtZOffset, 13.0f);
    EXPECT_EQ(Rows[0].WidthBoundaryOffset, 77.0f);
    UpdateTuneData(true);
    EXPECT_EQ(Rows[0].WidthBoundaryOffset, 200.0f);
    // Compares addresses: both calls must return the same object, not a fresh copy.
    EXPECT_EQ(&GetDefaultProgrammaticSetting(), &GetDefaultProgrammaticSetting());
    EXPECT_EQ(GetDefaultProgrammaticSetting().LookAtZOffset, 0.0f);
}

struct LeashCase {
    const char* Rule;
    friend void PrintTo(const LeashCase& c, std::ostream* os) { *os << c.Rule; }
    FVector Spine;     // the spine, with the leashed position at the origin
    FVector Expected;  // the leashed position afterwards
};

class Leash : public testing::TestWithParam<LeashCase> {};

// The first argument is moved in place. The box reaches 16 aside, measured on the floor, and 10
// up; a spine on the edge still counts as inside.
TEST_P(Leash, LeashedSpineMovesOnlyByWhatLeavesTheBox) {
    FVector B(0.0f, 0.0f, 0.0f);
    AGameProgrammaticCamera::LeashBoundingLocation(B, GetParam().Spine, false);
    EXPECT_NEAR(B.x, GetParam().Expected.x, 1e-3f);
    EXPECT_NEAR(B.y, GetParam().Expected.y, 1e-3f);
    EXPECT_NEAR(B.z, GetParam().Expected.z, 1e-3f);
}

// When both limits are passed, the position moves along the whole difference rather than axis by
// axis. The corner of the box lies sqrt(16 * 16 + 10 * 10) = 18.868 away, so a spine 30 away pulls
// by 11.132, split 0.8 aside and 0.6 up.
const float kTail = 30.0f - 18.867962f;  // |(24, 0, 18)| - sqrt(356)
INSTANTIATE_TEST_SUITE_P(
    Camera, Leash,
    testing::Values(LeashCase{"inside the box stays", FVector(15.0f, 0.0f, 9.0f), FVector(0.0f, 0.0f, 0.0f)},
                    LeashCase{"ten aside and fourteen up follows the height only", FVector(10.0f, 0.0f, 14.0f),
                              FVector(0.0f, 0.0f, 4.0f)},
                    LeashCase{"eighteen aside follows by two", FVector(0.0f, 18.0f, 3.0f), FVector(0.0f, 2.0f, 0.0f)},
                    LeashCase{"exactly sixteen aside stays", FVector(16.0f, 0.0f, 5.0f), FVector(0.0f, 0.0f, 0.0f)},
                    LeashCase{"both out follows the whole difference", FVector(24.0f, 0.0f, 18.0f),
                              FVector(kTail * 0.8f, 0.0f, kTail * 0.6f)}),
    RuleName<LeashCase>);

TEST_F(CameraGeometry, FrustumCentreOfSymmetricPointsIsZeroAndTheMiddleDepth) {
    SetPoints({FVector(-50.0f, 100.0f, 20.0f), FVector(50.0f, 300.0f, 20.0f), FVector(-50.0f, 300.0f, 80.0f),
               FVector(50.0f, 100.0f, 80.0f)});
    // The points mirror each other about x = 0 and their depths are 100 and 300, which gives 0 and
    // 200.
    const FVector Centre = m_Cam.CalculateIdealCenterFromFrustumPlanes();
    EXPECT_NEAR(Centre.x, 0.0f, 1e-3f);
    EXPECT_NEAR(Centre.y, 200.0f, 1e-3f);
}

TEST_F(CameraGeometry, BisectionWithOnePointReturnsTheEstimate) {
    ScreenUnitsProjection();
    SetPoints({FVector(30.0f, 0.0f, 0.0f)});
    FVector Estimate(-12.5f, 5.0f, 7.0f);
    // One point has no left and right to balance, so the estimate comes back unchanged although
    // the point itself is at 30.
    EXPECT_EQ(m_Cam.CalculateIdealCenterFromScreenSpaceUsingBinarySearch(Estimate), -12.5f);
}

TEST_F(CameraGeometry, BisectionFindsTheMiddleOfTheOutermostPoints) {
    ScreenUnitsProjection();
    SetPoints({FVector(-100.0f, 0.0f, 0.0f), FVector(300.0f, 0.0f, 0.0f), FVector(20.0f, 0.0f, 0.0f)});
    FVector Estimate(250.0f, 0.0f, 0.0f);
    // The middle of -100 and 300 is 100; the point at 20 lies between them and must not pull the
    // result. The tolerance allows for a search that stops close to the middle.
    EXPECT_NEAR(m_Cam.CalculateIdealCenterFromScreenSpaceUsingBinarySearch(Estimate), 100.0f, 0.7f);
}

struct StepCase {
    const char* Rule;
    friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.Rule; }
    float Left, Right;  // screen x of the outermost points
    bool Capping;
    float Expected;
};

class ZoomStep : public testing::TestWithParam<StepCase> {};

// Margins 50 (sides), 5 (top), 10 (bottom); the heights stay 50 inside.
TEST_P(ZoomStep, StepMeasuresTheOvershootAgainstTheMargins) {
    AGameProgrammaticCamera Cam;
    viewProjectionMatrix = FMatrix::Identity;
    float* e = viewProjectionMatrix.element;
    e[0] = 1.0f / 640.0f;
    e[5] = 0.0f;
    e[6] = 1.0f / 360.0f;
    e[10] = 0.0f;
    new (Cam.PointsOfInterest) FVector(GetParam().Left, 0.0f, 300.0f);
    new (Cam.PointsOfInterest) FVector(GetParam().Right, 0.0f, -300.0f);
    Cam.CappingMovement = GetParam().Capping ? 1 : 0;
    Cam.m_PullbackDistance = 300.0f;
    EXPECT_FLOAT_EQ(Cam.CalculateZoomStep(viewProjectionMatrix, 50.0f, 5.0f, 10.0f), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Camera, ZoomStep,
    testing::Values(StepCase{"inside by twenty and thirty gives the larger", -570.0f, 560.0f, false, -20.0f},
                    StepCase{"out by ten and fifteen adds up", -600.0f, 605.0f, false, 25.0f},
                    StepCase{"capped and out gives nothing", -600.0f, 605.0f, true, 0.0f},
                    StepCase{"capped and inside still moves in", -570.0f, 560.0f, true, -20.0f}),
    RuleName<StepCase>);

TEST_F(CameraGeometry, PointsBehindTheCameraAreSkippedAndGiveAHugeInwardStep) {
    viewProjectionMatrix = FMatrix::Identity;
    viewProjectionMatrix.element[15] = 0.0f;  // w 0 for every point
    SetPoints({FVector(1.0f, 2.0f, 3.0f)});
    // With every point skipped nothing raises the step from its very low starting value, so
    // callers must expect a huge negative number here.
    EXPECT_LT(m_Cam.CalculateZoomStep(viewProjectionMatrix, 50.0f, 5.0f, 10.0f), -1e30f);
}

TEST_F(CameraGeometry, ZoomDistanceOfAPointAheadAndAside) {
    SetPoints({FVector(300.0f, 1000.0f, 0.0f)});
    m_Cam.NumPlayers = 1;
    // At a half angle of 21 degrees a point 300 aside needs 300 / tan 21 = 781.53 of depth. It
    // lies 1000 ahead, so 1000 - 781.53 = 218.47 is left to move forward.
    EXPECT_NEAR(m_Cam.CalculateZoomDistanceFromReferencePoint(FVector(0.0f, 0.0f, 0.0f), 0.0f, 1.0f, 1.0f, 1.0f),
                218.47f, 0.01f);
}

struct SolverCase {
    const char* Rule;
    friend void PrintTo(const SolverCase& c, std::ostream* os) { *os << c.Rule; }
    float FirstPass;  // the pullback the first pass lands on
    float Expected;
};

class Solver : public testing::TestWithParam<SolverCase> {};

// One point beside the anchor at its height: every pass lands on aside / tan 21 degrees.
TEST_P(Solver, SolverSettlesAndNeverReturnsBelowTheMinimum) {
    AGameProgrammaticCamera Cam;
    Cam.NumPlayers = 1;
    // Inverts the solver's formula, so that the case can name the pullback it wants: 400 puts the
    // point about 153.5 aside.
    const float Aside = GetParam().FirstPass * float(std::tan(double(0.36651915311813354f)));
    const FVector Point(Aside, 0.0f, 0.0f);
    new (Cam.PointsOfInterest) FVector(Point);
    EXPECT_NEAR(Cam.CalculateInitialPullbackDistance(FVector(0.0f, 0.0f, 0.0f), Point, FVector(0.0f, 1.0f, 0.0f)),
                GetParam().Expected, 0.01f);
}

// 225 is the lower limit: a pass landing on 100 is raised to it, while 225.05 and 400 come back as
// they are.
INSTANTIATE_TEST_SUITE_P(Camera, Solver,
                         testing::Values(SolverCase{"first pass near the start returns it", 225.05f, 225.05f},
                                         SolverCase{"first pass below the minimum gives the minimum", 100.0f, 225.0f},
                                         SolverCase{"far pass is kept", 400.0f, 400.0f}),
                         RuleName<SolverCase>);

TEST_F(CameraGeometry, PitchLooksDownAtALowerPointAndUsesTheRowOffset) {
    m_Cam.NumPlayers = 1;
    EXPECT_FLOAT_EQ(m_Cam.CalculatePitch(FVector(0.0f, 100.0f, 0.0f), FVector(0.0f, 0.0f, 100.0f)),
                    float(std::atan2(100.0, 100.0)));
    // Camera and point are level and the one-player row adds no height, so the pitch is exactly 0.
    // With two players the aim rises by 13 over a distance of 150, and looking up is negative.
    EXPECT_EQ(m_Cam.CalculatePitch(FVector(0.0f, 100.0f, 0.0f), FVector(0.0f, -50.0f, 0.0f)), 0.0f);
    m_Cam.NumPlayers = 2;  // row 1 looks 13 units higher
    EXPECT_LT(m_Cam.CalculatePitch(FVector(0.0f, 100.0f, 0.0f), FVector(0.0f, -50.0f, 0.0f)), 0.0f);
}

TEST_F(CameraGeometry, RangeIsClampedAndTurnsAroundForFallingBounds) {
    EXPECT_EQ(Range(5.0f, 0.0f, 10.0f), 0.5f);
    EXPECT_EQ(Range(-1.0f, 0.0f, 10.0f), 0.0f);
    // With falling bounds both differences are negative: (-10 + 5) / (-25 + 5) = 0.25.
    EXPECT_EQ(Range(-10.0f, -5.0f, -25.0f), 0.25f);
}

TEST_F(CameraGeometry, TiltEasingClosesAnEighthOfTheGapPerFrame) {
    // The share closed is 15 * 0.5 / 60 = 0.125, so 20 moves 0.375 of the 3 toward 17. Over a full
    // second the product would be 7.5, and the result stops at the target instead of passing it.
    EXPECT_FLOAT_EQ(CameraDecayTo(20.0f, 17.0f, 15.0f, 0.5f, 0.0166666675f), 19.625f);
    EXPECT_EQ(CameraDecayTo(20.0f, 17.0f, 15.0f, 0.5f, 1.0f), 17.0f);
    EXPECT_EQ(CameraDecayTo(20.0f, 17.0f, 15.0f, 0.5f, 0.0f), 20.0f);
}

TEST_F(CameraGeometry, FatalChecksOfTheGeometry) {
    // EXPECT_DEATH runs its statement in a child process, so the abort and any changes made there
    // do not reach the lines after it.
    EXPECT_DEATH(CameraDecayTo(20.0f, 17.0f, 15.0f, -0.5f, 0.0166666675f), EscapeRegex("decayRate > 0.0f"));
    m_Cam.NumPlayers = 0;
    FVector Anchor(0.0f, 0.0f, 230.0f);
    EXPECT_DEATH(m_Cam.UpdateLocationBasedOnScreenPos(Anchor, FVector(0.0f, 0.0f, 0.0f), 0.0f, true),
                 EscapeRegex("NumPlayers > 0"));
    viewProjectionMatrix = FMatrix::Identity;
    // w stays 1, so the point is not skipped as one behind the camera and its NaN reaches the
    // step.
    viewProjectionMatrix.element[0] = NAN;
    SetPoints({FVector(1.0f, 2.0f, 3.0f)});
    EXPECT_DEATH(m_Cam.CalculateZoomStep(viewProjectionMatrix, 50.0f, 5.0f, 10.0f), EscapeRegex("!appIsNaN(stepOut)"));
    // A valid player count gets past the NumPlayers check, so that the pitch is what fails.
    m_Cam.NumPlayers = 2;
    m_Cam.ExtraPitch = -400.0f;
    EXPECT_DEATH(m_Cam.UpdateLocationBasedOnScreenPos(Anchor, FVector(0.0f, 0.0f, 0.0f), 0.0166666675f, false),
                 EscapeRegex("FRotator Error: InPitch out of range: "));
}

}  // namespace
