// Animation splines: positions along the two-point track and the projection of a point onto it.
#include "game/GamePawn/ZQ_AnimationSpline.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/game/UnMiniCore/AssertText.h"

namespace {

// Checks a two-point animation track in both directions: from a point in space to the nearest
// point on the segment with its parameter, and from a parameter back to a position. The table rows
// feed one parameterised test on a level rail, and separate tests cover a sloped rail, the halfway
// position and parameters just outside 0 to 1. The same two rail ends serve most of the tests.
struct ProjectionCase {
    const char* Rule;
    FVector Source;
    FVector Expected;
    float Time;
    friend void PrintTo(const ProjectionCase& c, std::ostream* os) { *os << c.Rule; }
};

class SplineProjection : public testing::TestWithParam<ProjectionCase> {};

// The first rope rail as the ring builds it, at whole-number coordinates.
const FVector kStart(-365.0f, 140.0f, -365.0f), kEnd(365.0f, 140.0f, -365.0f);

TEST_P(SplineProjection, GivesTheNearestPointOfTheSegmentAndItsParameter) {
    const ProjectionCase& c = GetParam();
    const UZQ_AnimationSpline Spline(kStart, kEnd);
    // Starts outside the valid range, so a projection that leaves the output unwritten fails the
    // range checks below.
    float Time = -1.0f;
    const FVector Result = Spline.ProjectAlternative(c.Source, Time);
    EXPECT_NEAR(Result.x, c.Expected.x, 0.001f);
    EXPECT_NEAR(Result.y, c.Expected.y, 0.001f);
    EXPECT_NEAR(Result.z, c.Expected.z, 0.001f);
    EXPECT_NEAR(Time, c.Time, 1e-5f);
    EXPECT_GE(Time, 0.0f);
    EXPECT_LE(Time, 1.0f);
}

// The parameter is the distance along the rail over its length of 730: x = 182.5 gives (182.5 +
// 365) / 730 = 0.75. Points past either end clamp to that end with 1 or 0.
INSTANTIATE_TEST_SUITE_P(
    RopeRail, SplineProjection,
    testing::Values(ProjectionCase{"FromTheRingCentre", FVector(0, 0, 0), FVector(0, 140, -365), 0.5f},
                    ProjectionCase{"BeyondTheEnd", FVector(500, 140, -365), kEnd, 1.0f},
                    ProjectionCase{"BeforeTheStart", FVector(-400, 0, -300), kStart, 0.0f},
                    ProjectionCase{"AtTheStart", kStart, kStart, 0.0f}, ProjectionCase{"AtTheEnd", kEnd, kEnd, 1.0f},
                    ProjectionCase{"AboveTheRail", FVector(182.5f, 900, -365), FVector(182.5f, 140, -365), 0.75f},
                    ProjectionCase{"BesideTheRail", FVector(-182.5f, 140, 0), FVector(-182.5f, 140, -365), 0.25f}),
    [](const testing::TestParamInfo<ProjectionCase>& Info) { return std::string(Info.param.Rule); });

// On a slope, height moves the foot too. With the rail (100, 100, 0), the point (50, 0, 0) gives
// 5000 / 20000 = 0.25, and raising it by 40 gives 9000 / 20000 = 0.45.
TEST(AnimationSpline, HeightShiftsTheFootOnASlopedRail) {
    const UZQ_AnimationSpline Slope(FVector(0, 0, 0), FVector(100, 100, 0));
    float Level = 0.0f, Raised = 0.0f;
    Slope.ProjectAlternative(FVector(50, 0, 0), Level);
    Slope.ProjectAlternative(FVector(50, 40, 0), Raised);
    EXPECT_NEAR(Level, 0.25f, 1e-5f);
    EXPECT_NEAR(Raised, 0.45f, 1e-5f);
}

TEST(AnimationSpline, PositionAtTimeRunsFromStartToEnd) {
    const UInterpTrackMove Track(kStart, kEnd);
    FVector Out(9, 9, 9);
    Track.GetPositionAtTime(Out, 1.0f);
    EXPECT_EQ(Out.x, kEnd.x);
    EXPECT_EQ(Out.z, kEnd.z);
    Track.GetPositionAtTime(Out, 0.0f);
    EXPECT_EQ(Out.x, kStart.x);
    // Halfway is -365 + 0.5 * 730 = 0, which floats hold exactly, so plain equality is enough.
    Track.GetPositionAtTime(Out, 0.5f);
    EXPECT_EQ(Out.x, 0.0f);
    EXPECT_EQ(Out.y, 140.0f);
}

TEST(AnimationSpline, ATrackAlwaysNeedsInitialisation) {
    const UZQ_AnimationSpline Spline(kStart, kEnd);
    EXPECT_EQ(Spline.NeedsInitialization(), 1);
    EXPECT_EQ(Spline.Spline->Points[1].x, 365.0f);
}

using AnimationSplineDeathTest = testing::Test;

// The suite name ends in DeathTest, which makes googletest run it ahead of the ordinary suites.
TEST_F(AnimationSplineDeathTest, APositionOutsideTheTrackStopsTheProgram) {
    const UInterpTrackMove Track(kStart, kEnd);
    FVector Out;
    // Each death check runs its statement in a child process, so the loop can go on to the second
    // value.
    for (float Time : {1.0001f, -0.0001f})
        EXPECT_DEATH(Track.GetPositionAtTime(Out, Time),
                     EscapeRegex("Assertion Failure: \"0\"\n  File: ZQ_AnimationSpline"));
}

}  // namespace
