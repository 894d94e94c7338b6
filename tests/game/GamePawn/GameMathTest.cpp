// The game's geometry helpers: the direction blend, the angle snap and the X-Z ray against a segment.
#include "game/GamePawn/GameMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Checks vector helpers against tables of cases, one parameterized test per helper, and a signed
// angle in a plain test. Y is the height: the snap and the ray work in the X-Z plane and return a
// height of zero, while the blend uses all three components. The Rule text of a case becomes its
// test name, so it must be unique within its table and made of letters and digits. Output
// arguments are filled with odd values beforehand, so a helper that fails to write them, or writes
// them on a miss, is noticed.
struct SlerpCase {
    const char* Rule;
    FVector From, To;
    float T;
    FVector Expected;
    friend void PrintTo(const SlerpCase& c, std::ostream* os) { *os << c.Rule; }
};

class DirectionBlend : public testing::TestWithParam<SlerpCase> {};

TEST_P(DirectionBlend, GivesThePointAndItsDistanceFromTheStart) {
    const SlerpCase& c = GetParam();
    FVector Res(9.0f, 9.0f, 9.0f);
    const float Gap = GameEngineMathSlerpVectors(Res, c.From, c.To, c.T);
    EXPECT_NEAR(Res.x, c.Expected.x, 1e-5f);
    EXPECT_NEAR(Res.y, c.Expected.y, 1e-5f);
    EXPECT_NEAR(Res.z, c.Expected.z, 1e-5f);
    const FVector d(c.From.x - Res.x, c.From.y - Res.y, c.From.z - Res.z);
    // The return value is the distance from the start to the blended point, neither an angle nor
    // the distance left to the end.
    EXPECT_NEAR(Gap, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 1e-4f);
}

const float kHalf = std::sqrt(0.5f);
// A unit vector 120 degrees from the X axis: its x is cos 120 = -0.5, and 0.25 + 0.75 = 1.
const FVector kDir120(-0.5f, 0.0f, std::sqrt(0.75f));

// At a right angle the halfway point keeps unit length, about (0.707, 0, 0.707), where a straight
// mix would give (0.5, 0, 0.5). Opposite directions have no single arc between them, and their
// halfway point is the zero vector, so a caller cannot count on a unit result.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectionBlend,
    testing::Values(
        SlerpCase{"EqualStart", FVector(1, 0, 0), FVector(1, 0, 0), 0.0f, FVector(1, 0, 0)},
        SlerpCase{"EqualEnd", FVector(0, 1, 0), FVector(0, 1, 0), 1.0f, FVector(0, 1, 0)},
        SlerpCase{"OppositeHalfwayIsZero", FVector(1, 0, 0), FVector(-1, 0, 0), 0.5f, FVector(0, 0, 0)},
        SlerpCase{"RightAngleHalfway", FVector(1, 0, 0), FVector(0, 0, 1), 0.5f, FVector(kHalf, 0, kHalf)},
        SlerpCase{"WideAngleStartIsFrom", FVector(1, 0, 0), kDir120, 0.0f, FVector(1, 0, 0)},
        SlerpCase{"WideAngleEndIsTo", FVector(1, 0, 0), kDir120, 1.0f, kDir120}),
    [](const testing::TestParamInfo<SlerpCase>& Info) { return Info.param.Rule; });

struct SnapCase {
    const char* Rule;
    FVector In;
    float Step;
    FVector Expected;
    friend void PrintTo(const SnapCase& c, std::ostream* os) { *os << c.Rule; }
};

class AngleSnap : public testing::TestWithParam<SnapCase> {};

TEST_P(AngleSnap, GivesTheUnitFlatDirectionOfTheNearestStep) {
    const SnapCase& c = GetParam();
    const FVector R = SnapDirectionVectorToAngle(c.In, c.Step);
    EXPECT_NEAR(R.x, c.Expected.x, 1e-4f);
    // Compared exactly: the height is dropped, not rounded away.
    EXPECT_EQ(R.y, 0.0f);
    EXPECT_NEAR(R.z, c.Expected.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AngleSnap,
    testing::Values(SnapCase{"HalfwayGoesUp", FVector(1, 0, 1), 90.0f, FVector(0, 0, 1)},
                    SnapCase{"NegativeYaw", FVector(1, 5, -0.2f), 90.0f, FVector(1, 0, 0)},
                    SnapCase{"LengthAndHeightDropped", FVector(-30, 7, -29), 45.0f, FVector(-kHalf, 0, -kHalf)},
                    SnapCase{"BackwardsAtRightAngles", FVector(-3, 0, 0.5f), 90.0f, FVector(-1, 0, 0)},
                    SnapCase{"ZeroStepKeepsTheFlatDirection", FVector(3, 9, 4), 0.0f, FVector(0.6f, 0, 0.8f)}),
    [](const testing::TestParamInfo<SnapCase>& Info) { return Info.param.Rule; });

struct RayCase {
    const char* Rule;
    FVector Origin, Dir, A, B;
    int Hit;
    // Counted in multiples of Dir, not in units of length: with Dir (2, 0, 0), a segment at x = 10
    // is hit at 5. Not checked for a miss.
    float U;
    friend void PrintTo(const RayCase& c, std::ostream* os) { *os << c.Rule; }
};

class RaySegment : public testing::TestWithParam<RayCase> {};

TEST_P(RaySegment, BothFormsAgreeAndMissesLeaveTheOutputAlone) {
    const RayCase& c = GetParam();
    FVector Point(7.0f, 7.0f, 7.0f);
    float U = -3.0f;
    // The type of the first argument chooses the overload: a vector receives the point, a float
    // the multiple of Dir.
    EXPECT_EQ(ComputeRayLineSegmentIntersection2D(Point, c.Origin, c.Dir, c.A, c.B), c.Hit);
    EXPECT_EQ(ComputeRayLineSegmentIntersection2D(U, c.Origin, c.Dir, c.A, c.B), c.Hit);
    if (c.Hit) {
        EXPECT_NEAR(U, c.U, 1e-5f);
        EXPECT_NEAR(Point.x, c.Origin.x + c.U * c.Dir.x, 1e-4f);
        // The hit point lies at height zero even when the ray starts higher, as in the first case
        // with its origin at 5.
        EXPECT_EQ(Point.y, 0.0f);
        EXPECT_NEAR(Point.z, c.Origin.z + c.U * c.Dir.z, 1e-4f);
    } else {
        EXPECT_EQ(U, -3.0f);
        EXPECT_EQ(Point.x, 7.0f);
        EXPECT_EQ(Point.y, 7.0f);
    }
}

// Both ends belong to the segment, and a ray that starts on it hits at 0. A segment of zero length
// is a miss even though this ray runs straight through it, and so is a parallel one. In the last
// case the heights lie far apart, yet x = 2 is reached at 2 because only X and Z count.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaySegment,
    testing::Values(
        RayCase{"Crossing", FVector(0, 5, 0), FVector(2, 0, 0), FVector(10, 0, -5), FVector(10, 0, 5), 1, 5.0f},
        RayCase{"TouchingAnEndpoint", FVector(0, 0, 0), FVector(1, 0, 0), FVector(4, 0, 0), FVector(4, 0, 3), 1, 4.0f},
        RayCase{"TouchingTheOtherEndpoint", FVector(0, 0, 3), FVector(1, 0, 0), FVector(4, 0, 0), FVector(4, 0, 3), 1,
                4.0f},
        RayCase{"StartingOnTheSegment", FVector(4, 0, 1), FVector(1, 0, 0), FVector(4, 0, 0), FVector(4, 0, 3), 1, 0.0f},
        RayCase{"Behind", FVector(0, 0, 0), FVector(-1, 0, 0), FVector(4, 0, -1), FVector(4, 0, 1), 0, 0.0f},
        RayCase{"PastTheEnd", FVector(0, 0, 2), FVector(1, 0, 0), FVector(4, 0, -1), FVector(4, 0, 1), 0, 0.0f},
        RayCase{"Parallel", FVector(0, 0, 0), FVector(1, 0, 0), FVector(0, 0, 1), FVector(5, 0, 1), 0, 0.0f},
        RayCase{"ZeroLengthSegment", FVector(0, 0, 0), FVector(1, 0, 0), FVector(3, 0, 0), FVector(3, 0, 0), 0, 0.0f},
        RayCase{"HeightIgnored", FVector(0, 50, 0), FVector(1, -9, 0), FVector(2, -40, -1), FVector(2, 80, 1), 1, 2.0f}),
    [](const testing::TestParamInfo<RayCase>& Info) { return Info.param.Rule; });

TEST(SignedAngleBetweenNormalizedVectors, TheSignFollowsTheSideAboutTheVerticalAndTheYAxisIsRefused) {
    const float HalfPi = std::numbers::pi_v<float> / 2.0f;
    // Turning from X towards +Z is positive and towards -Z negative, the same sense as the yaw in
    // the snap cases.
    EXPECT_NEAR(SignedAngleBetweenNormalizedVectors(FVector::kXAxis, FVector::kZAxis), HalfPi, 1e-5f);
    EXPECT_NEAR(SignedAngleBetweenNormalizedVectors(FVector::kXAxis, FVector(0, 0, -1)), -HalfPi, 1e-5f);
    // The Y axis is the one the sign is taken about, so as the left vector it has no side and the
    // call aborts. The death test makes the call in a child process and matches its error output
    // against a regular expression, hence the escaped dot and brackets.
    EXPECT_DEATH(SignedAngleBetweenNormalizedVectors(FVector::kYAxis, FVector::kXAxis),
                 "Assertion Failure: \"!InLeft\\.Equals\\(FVector::YAxis\\(\\)\\)\"\n"
                 "  File: ZQ_CoreMathClass\n");
}

}  // namespace
