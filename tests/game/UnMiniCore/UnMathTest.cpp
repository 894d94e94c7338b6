// The game layer's geometry types: table trigonometry of rotators, conversions between matrices,
// rotators and quaternions, simplification, interpolation and the fatal range checks.
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "game/UnMiniCore/UnMath.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A tolerance of 0 turns EXPECT_NEAR into an exact comparison. The fourth float, w, is not
// compared, so tests that care about it check it themselves.
void ExpectVectorNear(const FVector& v, float x, float y, float z, float tolerance = 1e-3f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

// Angles are compared as plain numbers without wrapping: -180 and 180 count as different, which
// lets the tests see whether an angle was kept or normalised.
void ExpectRotatorNear(const FRotator& r, float pitch, float yaw, float roll, float tolerance = 1e-3f) {
    EXPECT_NEAR(r.Pitch, pitch, tolerance);
    EXPECT_NEAR(r.Yaw, yaw, tolerance);
    EXPECT_NEAR(r.Roll, roll, tolerance);
}

// The full reported text of a rotator range failure.
std::string RangeFailure(const char* angle, const char* value) {
    // The result is a regular expression, so the dots are escaped here and callers must escape
    // those in value. The line number is matched as any digits, which keeps the tests independent
    // of edits to the source.
    return std::string("Assertion Failure: \"") + angle + " >= -360\\.0f && " + angle +
           " <= 360\\.0f\"\n  File: UnMath\n  Line: [0-9]+\n  FRotator Error: " + angle +
           " out of range: " + value + "\n";
}

}  // namespace

TEST(FRotatorVector, UsesYawAndRollOnlyFromTheTable) {
    struct Case {
        FRotator rotator;
        FVector expected;
    };
    // The expected vectors fit (cos Yaw cos Roll, cos Yaw sin Roll, sin Yaw): a Roll of -90 gives
    // (0, -1, 0) even with a Pitch of -30.
    const Case cases[] = {
        {FRotator(0, 90, 0), FVector(0, 0, 1)},
        {FRotator(0, 0, 90), FVector(0, 1, 0)},
        {FRotator(90, 0, 0), FVector(1, 0, 0)},  // Pitch does not enter it
        {FRotator(-30, 0, -90), FVector(0, -1, 0)},
    };
    for (const Case& c : cases) ExpectVectorNear(c.rotator.Vector(), c.expected.x, c.expected.y, c.expected.z);
    // The table value at 90 degrees: index 4096 exactly gives a cosine of 0.
    EXPECT_EQ(FRotator(0, 90, 0).Vector().x, 0.0f);
}

TEST(FRotatorVector, TheFlaggedFormPointsByPitchAndYaw) {
    ExpectVectorNear(FRotator(30, 0, 0).Vector(true), std::cos(std::numbers::pi_v<float> / 6), 0, 0.5f);
    // Passing the flag selects the other form even when it is false: this rotator gives (0, 1, 0)
    // here, while the form without an argument would give (0, 0, 1). The Roll of 45 has no effect.
    ExpectVectorNear(FRotator(0, 90, 45).Vector(false), 0, 1, 0);
}

TEST(FRotator, AddAnglesWrapsIntoHalfTurns) {
    struct Case {
        float a, b, sum;
    };
    // Sums outside the half turns move by 360: 170 + 20 = 190 becomes -170, -100 - 100 = -200
    // becomes 160, and 350 + 20 = 370 becomes 10.
    const Case cases[] = {{170, 20, -170}, {10, 20, 30}, {0, 0, 0}, {-100, -100, 160}, {350, 20, 10}};
    for (const Case& c : cases) EXPECT_NEAR(FRotator::AddAngles(c.a, c.b), c.sum, 0.05f) << c.a << " + " << c.b;
    // Minus 180 and plus 180 are the same angle and rounding may give either, so the sign is
    // dropped before comparing.
    EXPECT_NEAR(std::fabs(FRotator::AddAngles(-90, -90)), 180.0f, 0.05f);
}

TEST(FRotator, AnAngleOutOfRangeStopsTheProgramNamingIt) {
    struct Case {
        float pitch, yaw, roll;
        const char* angle;
        const char* value;
    };
    // The values become part of a regular expression, hence the escaped dots. NaN is refused
    // because the check asks whether the angle is inside the range, and each comparison with NaN
    // is false.
    const Case cases[] = {
        {360.5f, 0, 0, "InPitch", "360\\.500000"},
        {0, -360.5f, 0, "InYaw", "-360\\.500000"},
        {0, 0, kNaN, "InRoll", "nan"},
        {400, 400, 400, "InPitch", "400\\.000000"},  // checked in order
    };
    for (const Case& c : cases) {
        EXPECT_DEATH(FRotator(c.pitch, c.yaw, c.roll), RangeFailure(c.angle, c.value));
    }
    // Both limits are inclusive. If exactly 360 or -360 were refused, the test program itself
    // would stop here.
    const FRotator edge(360, -360, 0);
    EXPECT_EQ(edge.Pitch, 360.0f);
}

TEST(FVector, RotationGivesPitchAndYawInDegrees) {
    // Yaw is measured in the x-z plane, here atan2(4, 3) = 53.13 degrees, and Pitch comes from y.
    // This differs from Vector(true), which puts the sine of Pitch into z, so the two do not undo
    // each other.
    const FRotator r = FVector(3, 0, 4).Rotation();
    EXPECT_NEAR(r.Yaw, 53.1301f, 1e-3f);
    EXPECT_EQ(r.Pitch, 0.0f);
    EXPECT_EQ(r.Roll, 0.0f);
    EXPECT_NEAR(FVector(0, 1, 0).Rotation().Pitch, 90.0f, 1e-4f);
}

TEST(FVector, NormalizeKeepsUnitVectorsAndRefusesShortOnes) {
    FVector v(0, 3, 4);
    EXPECT_TRUE(v.Normalize(KINDA_SMALL_NUMBER));
    ExpectVectorNear(v, 0, 0.6f, 0.8f, 1e-6f);

    // A refused vector must stay as it was; dividing by a length of 0 would fill it with NaN
    // instead.
    FVector zero(0, 0, 0);
    EXPECT_FALSE(zero.Normalize(KINDA_SMALL_NUMBER));
    ExpectVectorNear(zero, 0, 0, 0, 0.0f);

    FVector tiny(0.001f, 0, 0);  // squared length 1e-6 is below the tolerance
    EXPECT_FALSE(tiny.Normalize(KINDA_SMALL_NUMBER));
    EXPECT_EQ(tiny.x, 0.001f);

    FVector unit(1, 0, 0);
    EXPECT_TRUE(unit.Normalize(2.0f));  // a squared length of exactly 1 needs no tolerance
    EXPECT_EQ(unit.x, 1.0f);
}

TEST(FVector, ArithmeticWorksOnXYZ) {
    const FVector a(1, 2, 3), b(4, 5, 6);
    ExpectVectorNear(a + b, 5, 7, 9, 0.0f);
    ExpectVectorNear(a / 2.0f, 0.5f, 1, 1.5f, 0.0f);
    ExpectVectorNear(2.0f * a, 2, 4, 6, 0.0f);
    // The ^ operator is the cross product. C++ gives it lower precedence than + and ==, so it
    // needs parentheses inside larger expressions.
    ExpectVectorNear(FVector::kXAxis ^ FVector::kYAxis, 0, 0, 1, 0.0f);
    // Worked out: (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
    ExpectVectorNear(a.CrossProduct(b), -3, 6, -3, 0.0f);
    EXPECT_EQ(a.DotProduct(b), 32.0f);
    EXPECT_EQ(a.SizeSquared(), 14.0f);
    EXPECT_NEAR(FVector(3, 0, 4).Size(), 5.0f, 1e-6f);
    // The tolerance applies to each component: a difference of 0.00005 in x passes, while 0.001 in
    // z alone is enough to fail.
    EXPECT_TRUE(a.Equals(FVector(1.00005f, 2, 3), KINDA_SMALL_NUMBER));
    EXPECT_FALSE(a.Equals(FVector(1, 2, 3.001f), KINDA_SMALL_NUMBER));
    ExpectVectorNear(FVector::YAxis(), 0, 1, 0, 0.0f);

    FVector copy(7, 7, 7);
    FVector source(1, 2, 3);
    source.w = 9.0f;
    copy = source;
    EXPECT_EQ(copy.w, 9.0f);  // assignment copies all four floats
}

TEST(FMatrix, RotatorOfTheIdentityIsZero) {
    ExpectRotatorNear(FMatrix::Identity.Rotator(), 0, 0, 0, 0.0f);
    ExpectVectorNear(FMatrix::Identity.Euler(), 0, 0, 0, 0.0f);
}

TEST(FMatrix, RotatorRoundsPitchAndYawButNotRoll) {
    // Axis 0 of a rotator's matrix is (cos Yaw cos Roll, cos Yaw sin Roll, sin Yaw): its Yaw comes
    // back as Pitch and its Roll as Yaw, each rounded to a whole degree.
    const FRotator r = FRotationMatrix(FRotator(0, 20.4f, 30.6f)).Rotator();
    EXPECT_EQ(r.Pitch, 20.0f);
    EXPECT_EQ(r.Yaw, 31.0f);
    // Pitch alone leaves axis 0 at (1, 0, 0), so the Pitch and Yaw read back are 0 and the turn
    // appears as Roll.
    const FRotator pitchOnly = FRotationMatrix(FRotator(30, 0, 0)).Rotator();
    EXPECT_EQ(pitchOnly.Pitch, 0.0f);
    EXPECT_EQ(pitchOnly.Yaw, 0.0f);
    // Index 4096 for 90 degrees means 16384 steps a turn, about 0.022 degrees each. 30 degrees
    // falls at step 1365.33, between two entries, and step 1365 is about 29.993 degrees.
    EXPECT_NEAR(pitchOnly.Roll, 30.0f, 0.05f);
    EXPECT_NE(pitchOnly.Roll, 30.0f);  // the table angle, unrounded
}

TEST(FMatrix, EulerRecoversTheAnglesOfARotationMatrix) {
    // Unlike Rotator(), Euler() returns the angles in their original places and unrounded. The
    // middle angles stay within 90 degrees either way, because beyond that a second set of angles
    // describes the same matrix and could come back instead.
    const float cases[][3] = {{10, 20, 30}, {-40, 70, -100}, {0, 45, 0}, {30, 0, 0}};
    for (const auto& c : cases) {
        const FVector e = FRotationMatrix(FRotator(c[0], c[1], c[2])).Euler();
        ExpectVectorNear(e, c[0], c[1], c[2], 0.05f);
    }
}

TEST(FMatrix, OriginAndRotationRotateFirstThenMove) {
    const FMatrix m(FVector(1, 2, 3), FRotator(0, 0, 90));
    const FRotationMatrix r(FRotator(0, 0, 90));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) EXPECT_EQ(m.element[4 * row + col], r.element[4 * row + col]);
    // Rows hold four floats, so the origin sits in the last column, at 3, 7 and 11. With column
    // vectors this means the rotation is applied first and the origin added afterwards.
    EXPECT_EQ(m.element[3], 1.0f);
    EXPECT_EQ(m.element[7], 2.0f);
    EXPECT_EQ(m.element[11], 3.0f);
    EXPECT_EQ(m.element[15], 1.0f);
}

TEST(FQuat, HalfTurnsTakeEachDiagonalBranch) {
    struct Case {
        FRotator rotator;
        FQuat expected;
    };
    // A half turn has a diagonal such as (1, -1, -1), whose sum of -1 makes w zero. The conversion
    // then cannot divide by w and has to start from the largest diagonal element, a different one
    // for each axis. The identity, with a sum of 3, takes the ordinary way through w.
    const Case cases[] = {
        {FRotator(180, 0, 0), FQuat(1, 0, 0, 0)},
        {FRotator(0, 180, 0), FQuat(0, 1, 0, 0)},
        {FRotator(0, 0, 180), FQuat(0, 0, 1, 0)},
        {FRotator(0, 0, 0), FQuat::Identity},
    };
    for (const Case& c : cases) {
        const FQuat q{FRotationMatrix(c.rotator)};
        // q and -q describe the same rotation. A negative dot product with the expected value
        // means the other sign came back, so the components are flipped before they are compared.
        const float sign = q.x * c.expected.x + q.y * c.expected.y + q.z * c.expected.z + q.w * c.expected.w < 0
                               ? -1.0f
                               : 1.0f;
        EXPECT_NEAR(q.x * sign, c.expected.x, 1e-3f);
        EXPECT_NEAR(q.y * sign, c.expected.y, 1e-3f);
        EXPECT_NEAR(q.z * sign, c.expected.z, 1e-3f);
        EXPECT_NEAR(q.w * sign, c.expected.w, 1e-3f);
    }
}

TEST(FQuat, RotatorThroughAQuaternionMatchesTheMatrixRotator) {
    const float cases[][3] = {{10, 20, 30}, {-40, 70, -100}, {0, 45, 0}, {120, -30, 160}};
    for (const auto& c : cases) {
        const FRotationMatrix m(FRotator(c[0], c[1], c[2]));
        const FRotator direct = m.Rotator();
        // The reference is the matrix's own rotator, not the input angles, because that conversion
        // moves them: a Yaw of 20 and a Roll of 30 come back as a Pitch of 20 and a Yaw of 30.
        ExpectRotatorNear(FRotator(FQuat(m)), direct.Pitch, direct.Yaw, direct.Roll, 0.01f);
    }
    ExpectRotatorNear(FRotator(FQuat::Identity), 0, 0, 0, 0.0f);
}

TEST(SimplifyRotation, FlipsOnlyWhenHalfTurnsGiveSmallerAngles) {
    struct Case {
        FRotator in;
        FRotator out;
    };
    // A flip replaces the three angles together, so the choice depends on the whole set. Three
    // times 170 becomes three times 10. A Roll of 200, which is -160, is kept because flipping
    // would give 180, 180 and 20 in size.
    const Case cases[] = {
        {FRotator(0, 0, 0), FRotator(0, 0, 0)},
        {FRotator(0, 270, 0), FRotator(0, 270, 0)},  // kept as passed, not normalised
        {FRotator(0, 0, 200), FRotator(0, 0, 200)},
        {FRotator(170, 170, 170), FRotator(10, 10, 10)},
        {FRotator(90, 180, 90), FRotator(90, 0, 90)},
        {FRotator(0.0005f, 170, 170), FRotator(-179.9995f, 10, 10)},  // a near-zero angle keeps its sign
    };
    for (const Case& c : cases) {
        FRotator r = c.in;
        SimplifyRotation(r);
        ExpectRotatorNear(r, c.out.Pitch, c.out.Yaw, c.out.Roll);
    }
}

TEST(SimplifyRotation, EndsForHugeAndNonFiniteAngles) {
    FRotator r;
    // The fields are set one by one because the constructor with three angles would stop the
    // program at its range check.
    r.Pitch = kInf;
    r.Yaw = kNaN;
    r.Roll = 0;
    SimplifyRotation(r);
    EXPECT_EQ(r.Pitch, kInf);
    EXPECT_TRUE(std::isnan(r.Yaw));

    // Huge finite angles are reduced exactly: the rotator is either kept or flipped into range.
    r.Pitch = 1e30f;
    // Near 1e30 neighbouring floats lie much further apart than 360, so subtracting 360 changes
    // nothing and a loop that did so would never end.
    r.Yaw = -1e30f;
    r.Roll = 3.0e9f;
    const FRotator before = r;
    SimplifyRotation(r);
    const bool kept = r.Pitch == before.Pitch && r.Yaw == before.Yaw && r.Roll == before.Roll;
    const bool inRange = std::fabs(r.Pitch) <= 180.0f && std::fabs(r.Yaw) <= 180.0f && std::fabs(r.Roll) <= 180.0f;
    EXPECT_TRUE(kept || inRange);
}

TEST(Interpolation, FInterpToStepsClampsAndSnaps) {
    struct Case {
        float current, target, deltaTime, speed, expected;
    };
    // The step is the distance times deltaTime * speed, held within 0..1: 0.5 * 1 goes halfway to
    // 5, 1 * 3 is cut to 1 and lands on 10, and 1 * -2 is raised to 0 and stays. The comparison is
    // exact, so reaching the target must give the target itself.
    const Case cases[] = {
        {0, 10, 0.5f, 1, 5},       {0, 10, 1, 3, 10},       {1, 1.005f, 1, 1, 1.005f},
        {4, 4, 1, 1, 4},           {0, 10, 0, 1, 0},        {0, 10, 1, -2, 0},
        {10, 0, 0.25f, 1, 7.5f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FInterpTo(c.current, c.target, c.deltaTime, c.speed), c.expected)
            << c.current << " -> " << c.target << " dt " << c.deltaTime << " speed " << c.speed;
}

TEST(Interpolation, VInterpToCopiesWholeVectorsWhenItDoesNotStep) {
    FVector current(1, 1, 1), target(1, 1, 1.005f);
    current.w = 5.0f;
    target.w = 6.0f;
    EXPECT_EQ(VInterpTo(current, target, 1, 1).w, 6.0f);  // snapped: Target with its w
    // The distance of 0.005 is still within snapping range, so this also fixes the order: zero
    // time returns Current before snapping is considered.
    EXPECT_EQ(VInterpTo(current, target, 0, 1).w, 5.0f);  // no time: Current with its w
    ExpectVectorNear(VInterpTo(FVector(0, 0, 0), FVector(10, -4, 2), 0.5f, 1), 5, -2, 1, 0.0f);
    ExpectVectorNear(VInterpTo(FVector(0, 0, 0), FVector(10, -4, 2), 1, 3), 10, -4, 2, 0.0f);
}

TEST(Interpolation, LerpCubicAndSquare) {
    EXPECT_EQ(Lerp(2.0f, 4.0f, 0.25f), 2.5f);
    ExpectVectorNear(Lerp(FVector(0, 0, 0), FVector(4, 8, -4), 0.5f), 2, 4, -2, 0.0f);
    EXPECT_EQ(Cubic(3.0f, 7.0f, 0.0f), 3.0f);
    EXPECT_EQ(Cubic(3.0f, 7.0f, 1.0f), 7.0f);
    EXPECT_EQ(Cubic(0.0f, 1.0f, 0.5f), 0.5f);
    // With t = 0.25 the curve 3t² - 2t³ gives 0.1875 - 0.03125 = 0.15625, less than the straight
    // line's 0.25.
    EXPECT_NEAR(Cubic(0.0f, 1.0f, 0.25f), 0.15625f, 1e-7f);  // eases in
    EXPECT_EQ(Square(-3.0f), 9.0f);
    EXPECT_EQ(appFabs(-2.5f), 2.5f);
}

TEST(AngleBetweenNormalizedVectors, GivesRadiansAndNoNumberLostToRounding) {
    EXPECT_NEAR(UZQ_CoreMath::AngleBetweenNormalizedVectors(FVector::kXAxis, FVector::kYAxis),
                std::numbers::pi_v<float> / 2, 1e-6f);
    FVector v(1, 1, 1);
    v.Normalize(KINDA_SMALL_NUMBER);
    // Rounding can push the dot product of a unit vector with itself slightly above 1, where acos
    // returns NaN, so the value has to be limited first.
    const float same = UZQ_CoreMath::AngleBetweenNormalizedVectors(v, v);
    EXPECT_FALSE(std::isnan(same));
    EXPECT_NEAR(same, 0.0f, 1e-3f);
    FVector opposite(-v.x, -v.y, -v.z);
    // The arc cosine is very steep near 1 and -1: an error of 6e-8 in the dot product already
    // moves the angle by about 0.00035. That is why the tolerance is wider than for the right
    // angle.
    EXPECT_NEAR(UZQ_CoreMath::AngleBetweenNormalizedVectors(v, opposite), std::numbers::pi_v<float>, 1e-3f);
}

TEST(AngleBetweenNormalizedVectors, AVectorThatIsNotUnitStopsTheProgram) {
    EXPECT_DEATH(UZQ_CoreMath::AngleBetweenNormalizedVectors(FVector(2, 0, 0), FVector::kXAxis),
                 "Assertion Failure: \"appFabs\\(1\\.0f - InLeft\\.Size\\(\\)\\) < KINDA_SMALL_NUMBER\"\n"
                 "  File: ZQ_CoreMathClass\n");
    // The left vector has length 1 and passes, so the failure has to name the right one, whose
    // length of 0 misses by 1.
    EXPECT_DEATH(UZQ_CoreMath::AngleBetweenNormalizedVectors(FVector::kXAxis, FVector(0, 0, 0)),
                 "InRight\\.Size");
}

TEST(MathConstants, HoldTheirValuesFromTheStart) {
    // The identity here is the one for multiplication, with ones in x, y and z, not a zero vector.
    ExpectVectorNear(FVector::kIdentity, 1, 1, 1, 0.0f);
    ExpectVectorNear(FVector::kZAxis, 0, 0, 1, 0.0f);
    EXPECT_EQ(FVector2D::kIdentity.x, 1.0f);
    EXPECT_EQ(FVector2D::kYAxis.y, 1.0f);
    EXPECT_EQ(FLinearColor::Black.A, 1.0f);
    EXPECT_EQ(FLinearColor::Black.R, 0.0f);
    // In a 4x4 matrix the diagonal lies at 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(FMatrix::Identity.element[i], i % 5 == 0 ? 1.0f : 0.0f);
    EXPECT_EQ(FQuat::Identity.w, 1.0f);
    // These sizes fix the layouts at build time: four floats for a vector, five for a plane and
    // sixteen for a matrix. An added member or virtual method breaks the build here.
    static_assert(sizeof(FVector) == 16 && sizeof(FPlane) == 20 && sizeof(FMatrix) == 64);
}
