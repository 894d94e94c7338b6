// The engine math: the cosine table and its index rule, the square root, vectors, matrix builders,
// the product order, inverses, point transforms, quaternions and coordinate systems.
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "engine/Draw.h"
#include "engine/MathUtil.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

s_Vector3 V3(float x, float y, float z, float w = 0.0f) { return {x, y, z, w}; }

// Matrices are stored row by row and multiply column vectors, so the translation sits in elements
// 3, 7 and 11. Matrix4MultPoints adds it to the rotated point.
s_Vector3 TransformPoint(const s_Matrix4& m, const s_Vector3& p) {
    s_Vector3 out = {};
    Matrix4MultPoints(&m, &out, &p, 1);
    return out;
}

// Compares x, y and z only. A test that cares about w has to check it separately.
void ExpectVectorNear(const s_Vector3& v, float x, float y, float z, float tolerance = 1e-5f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

// A tolerance of 0 turns this into an exact comparison, which the tests for untouched outputs rely
// on.
void ExpectMatrixNear(const s_Matrix4& a, const s_Matrix4& b, float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.element[i], b.element[i], tolerance) << "element " << i;
}

s_Matrix4 Translation(float x, float y, float z) {
    s_Matrix4 m = IDMatrix4;
    m.element[3] = x;
    m.element[7] = y;
    m.element[11] = z;
    return m;
}

// A rotation with a translation: Rz * Ry * Rx, then moved.
s_Matrix4 RigidMatrix(float ax, float ay, float az, float tx, float ty, float tz) {
    // The builder writes all sixteen elements, so the translation has to go in afterwards or it
    // would be lost.
    s_Matrix4 m;
    Matrix4CreateXYZ(&m, ax, ay, az);
    m.element[3] = tx;
    m.element[7] = ty;
    m.element[11] = tz;
    return m;
}

// Used to fill an output with a marker value, so that elements a function is meant to leave alone
// can be recognised afterwards.
s_Matrix4 Filled(float value) {
    s_Matrix4 m;
    for (float& e : m.element) e = value;
    return m;
}

}  // namespace

// A full turn is 16384 steps, which puts the quarter turn at 4096, the half turn at 8192 and three
// quarters at 12288. One step is about 0.000383 radians, which is also the cosine one step before
// the quarter turn.
TEST(CosTable, HoldsTheCosineOfEachStepRoundedToSixPlaces) {
    EXPECT_EQ(CosTable[0], 1.0f);
    EXPECT_EQ(CosTable[4096], 0.0f);
    // Comparing with 0.0f would accept negative zero as well, so the sign bit is checked on its
    // own.
    EXPECT_FALSE(std::signbit(CosTable[12288]));
    EXPECT_EQ(CosTable[8192], -1.0f);
    EXPECT_EQ(CosTable[2048], 0.707107f);
    EXPECT_EQ(CosTable[4095], 0.000383f);
    EXPECT_EQ(CosTable[1], 1.0f);  // 0.99999993 rounds up
}

TEST(CosTable, StepsPerRadianIsTheFixedFloat) {
    // The value is 16384 / (2 * pi), about 2607.59. The bits are compared because even a
    // neighbouring float could push an angle at the edge of a step to another table index.
    EXPECT_EQ(std::bit_cast<uint32_t>(RADIANS_TO_TABLE), 0x4522F965u);
}

// The index is given after masking to one turn. Cosine and sine are exact table entries, so the
// tests compare them without a tolerance.
struct AngleCase {
    const char* name;
    float radians;
    uint32_t maskedIndex;
    float cosine;
    float sine;
};

// googletest finds this overload by name and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const AngleCase& c, std::ostream* os) { *os << c.name; }

class AngleIndex : public testing::TestWithParam<AngleCase> {};

// The sine is the cosine 4096 steps earlier. For a quarter turn the product falls just short of
// 4096 and truncates to 4095, so the cosine is 0.000383. The sine index is -1, which masks to
// 16383 and reads 1. For minus a quarter turn, -4095 masks to 12289, and 12289 - 4096 = 8193 reads
// -1. Huge angles clamp to the ends of the integer range, whose low bits are 16383 and 0.
TEST_P(AngleIndex, TruncatesWrapsAndReadsTheSineAQuarterTurnBack) {
    const AngleCase& c = GetParam();
    EXPECT_EQ(uint32_t(MathTableIndex(c.radians * RADIANS_TO_TABLE)) & COS_TABLE_MASK, c.maskedIndex);
    EXPECT_EQ(MathCos(c.radians), c.cosine);
    EXPECT_EQ(MathSin(c.radians), c.sine);
}

// The last argument turns the case names into test names, so they must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Radians, AngleIndex,
    testing::Values(AngleCase{"zero", 0.0f, 0, 1.0f, 0.0f},
                    AngleCase{"quarterTurnTruncatesTo4095", kPi / 2, 4095, 0.000383f, 1.0f},
                    AngleCase{"negativeQuarterTurnMasksTo12289", -kPi / 2, 12289, 0.000383f, -1.0f},
                    AngleCase{"oneAndAHalfTurnsWrap", 3 * kPi, 8191, -1.0f, 0.000383f},
                    AngleCase{"hugeAngleSaturates", 1e30f, 16383, 1.0f, -0.000383f},
                    AngleCase{"hugeNegativeAngleSaturates", -1e30f, 0, 1.0f, 0.0f},
                    AngleCase{"infinitySaturates", kInf, 16383, 1.0f, -0.000383f},
                    AngleCase{"notANumberIsIndexZero", kNaN, 0, 1.0f, 0.0f}),
    [](const testing::TestParamInfo<AngleCase>& info) { return std::string(info.param.name); });

// The tolerance of 2e-7 leaves room for one step of float rounding near 1.41, where neighbouring
// floats are about 1.2e-7 apart. Zero, infinity and negative inputs have to come out exactly.
TEST(QorSqrt, IsExactWhereTheFloatRootIsAndZeroWithoutARoot) {
    EXPECT_EQ(QorSqrt(0.0f), 0.0f);
    EXPECT_EQ(QorSqrt(-0.0f), 0.0f);
    EXPECT_NEAR(QorSqrt(4.0f), 2.0f, 2e-7f);
    EXPECT_NEAR(QorSqrt(2.0f), 1.4142135f, 2e-7f);
    EXPECT_NEAR(QorSqrt(1e-20f), 1e-10f, 1e-16f);
    EXPECT_EQ(QorSqrt(kInf), kInf);
    // A negative number has no root: it does not come back squared.
    EXPECT_EQ(QorSqrt(-4.0f), 0.0f);
    EXPECT_EQ(QorSqrt(-1e-7f), 0.0f);
}

// Returns the length, or 0 with the output untouched when the input is too short to give a
// direction. A caller that may pass such a vector has to fill the output first or check the
// result.
TEST(Vect3Normal, LeavesTheOutputAloneBelowTheThreshold) {
    const s_Vector3 tiny = V3(0, 0, 1e-10f);
    s_Vector3 out = V3(7, 7, 7, 7);
    EXPECT_EQ(Vect3Normal(&out, &tiny), 0.0f);
    ExpectVectorNear(out, 7, 7, 7);

    // The w of 9 must not count: the length is sqrt(9 + 16) = 5, which gives (0.6, 0, 0.8).
    const s_Vector3 v = V3(3, 0, 4, 9);
    EXPECT_NEAR(Vect3Normal(&out, &v), 5.0f, 1e-6f);
    ExpectVectorNear(out, 0.6f, 0, 0.8f);
    EXPECT_EQ(out.w, 7.0f);  // w is not written
}

// Unlike the three-component version there is no lower threshold: a length of 1e-6 still scales up
// to a unit vector, and only exact zero returns 0 and leaves the output alone.
TEST(Vect4Normal, NormalisesAnyLengthButExactZero) {
    const s_Vector4 small = {0, 0, 0, 1e-6f};
    s_Vector4 out = {7, 7, 7, 7};
    EXPECT_NEAR(Vect4Normal(&out, &small), 1e-6f, 1e-12f);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_NEAR(out.w, 1.0f, 1e-6f);

    const s_Vector4 zero = {0, 0, 0, 0};
    out = {7, 7, 7, 7};
    EXPECT_EQ(Vect4Normal(&out, &zero), 0.0f);
    EXPECT_EQ(out.x, 7.0f);
    EXPECT_EQ(out.w, 7.0f);
}

// The results must be computed before any is stored. Writing x = 0 into a first would wipe out the
// 1 that the z component, a.x * b.y, still needs.
TEST(Vect3Cross, MayWriteOverItsInput) {
    s_Vector3 a = V3(1, 0, 0);
    const s_Vector3 b = V3(0, 1, 0);
    Vect3Cross(&a, &a, &b);
    ExpectVectorNear(a, 0, 0, 1);
}

struct UnipolarCase {
    float angle;
    float expected;
};

// The turn used here is 6.283203125, twice 3.1416015625, so the expected values are built from
// those constants and not from pi. For -20, the quotient -3.183 plus 4 is 0.817 of a turn, about
// 5.133. Exactly one turn gives 0, so the upper end is not part of the range.
TEST(AngleNormUnipolar, WrapsIntoOneTurn) {
    const UnipolarCase cases[] = {
        {1.0f, 1.0f},
        {0.0f, 0.0f},
        {7.0f, 2.0f * (7.0f / 6.283203125f - 1.0f) * 3.1416015625f},
        {-1.0f, 5.2832f},
        {6.283203125f, 0.0f},
        {-20.0f, 2.0f * (-20.0f / 6.283203125f + 4.0f) * 3.1416015625f},
    };
    for (const UnipolarCase& c : cases) EXPECT_NEAR(AngleNormUnipolar(c.angle), c.expected, 1e-4f) << c.angle;
    // Exact equality also fixes the order of the float operations, which the tolerance above would
    // not notice.
    EXPECT_EQ(AngleNormUnipolar(7.0f), 2.0f * (7.0f / 6.283203125f - 1.0f) * 3.1416015625f);
}

// Each step covers half of the remaining distance: 0 to 5, then 5 to 7.5 for a frame of two
// retraces. The result is both returned and written back through the pointer.
TEST(Interpolation, StepsOncePerRetraceOfTheLastFrame) {
    LastVblCount = 2;
    float a = 0.0f;
    EXPECT_EQ(Float32Interpolate(&a, 10.0f, 0.5f), 7.5f);
    EXPECT_EQ(a, 7.5f);
    LastVblCount = 1;
    a = 0.0f;
    EXPECT_EQ(Float32Interpolate(&a, 10.0f, 0.5f), 5.0f);
}

// One of two time units gives half of 10. At 3 of 2 the result stays at 10 and doesn't run on to
// 15.
TEST(Interpolation, OverTimeStopsAtTheMaximum) {
    EXPECT_EQ(InterpolateOverTime(1.0f, 2.0f, 10.0f), 5.0f);
    EXPECT_EQ(InterpolateOverTime(3.0f, 2.0f, 10.0f), 10.0f);
}

// Halfway from 0 to 255 is 127.5, which truncates to 0x7F, while the low byte stays at 0xFF. The
// second case lowers the top byte from 0xFF to 0 and checks that nothing borrows from the channels
// next to it.
TEST(Interpolation, ColoursMoveChannelByChannelAndTruncate) {
    EXPECT_EQ(InterpolateRGB(0x000000FFu, 0xFF00FFFFu, 0.5f), 0x7F007FFFu);
    EXPECT_EQ(InterpolateRGB(0xFF102030u, 0x00102030u, 1.0f), 0x00102030u);
    EXPECT_EQ(InterpolateRGB(0x12345678u, 0xFFFFFFFFu, 0.0f), 0x12345678u);
    s_Vector3 v;
    const s_Vector3 a = V3(0, 10, 20), b = V3(10, 20, 40);
    Vect3Interpolate(&v, &a, &b, 0.25f);
    ExpectVectorNear(v, 2.5f, 12.5f, 25);
}

// The origin moves to x = 1 and then scales to x = 2. With the operands swapped it scales first,
// stays at 0 and ends at x = 1. This argument order is the reverse of how the product is written
// on paper.
TEST(MatrixProduct, AppliesTheFirstOperandFirst) {
    const s_Matrix4 move = Translation(1, 0, 0);
    s_Matrix4 scale;
    Matrix4CreateScale(&scale, 2, 2, 2, 1);

    // out = scale * move: move, then scale.
    s_Matrix4 out;
    Matrix4MultMatrix4x4(&out, &move, &scale);
    ExpectVectorNear(TransformPoint(out, V3(0, 0, 0)), 2, 0, 0);

    // The output may be either operand.
    s_Matrix4 m = move;
    // Writing over an operand works only if the whole product is formed before it is stored, so
    // both positions are tried.
    Matrix4MultMatrix4x4(&m, &m, &scale);
    ExpectMatrixNear(m, out);
    s_Matrix4 n = scale;
    Matrix4MultMatrix4x4(&n, &move, &n);
    ExpectMatrixNear(n, out);

    Matrix4MultMatrix3x4(&out, &scale, &move);
    ExpectVectorNear(TransformPoint(out, V3(0, 0, 0)), 1, 0, 0);
}

TEST(MatrixProduct, AffineProductTreatsTheBottomRowAsUnit) {
    s_Matrix4 a = RigidMatrix(0.3f, 0.2f, 0.1f, 1, 2, 3);
    s_Matrix4 b = RigidMatrix(-0.5f, 1.0f, 0.25f, -4, 5, 6);
    s_Matrix4 full;
    Matrix4MultMatrix4x4(&full, &a, &b);
    // These are set after the full product is taken, so a difference could come only from the
    // affine version reading the bottom row. That version still writes a bottom row of 0, 0, 0, 1,
    // since all sixteen elements are compared.
    a.element[12] = 9;  // ignored by the affine product
    b.element[14] = 9;
    s_Matrix4 affine;
    Matrix4MultMatrix3x4(&affine, &a, &b);
    ExpectMatrixNear(affine, full);
}

// Two quarter turns about z give a half turn in the upper 3 x 3 part. The 7s in column 3 and in
// the bottom row must survive, so a caller has to set those elements itself.
TEST(MatrixProduct, ThreeByThreeLeavesTranslationAndBottomRow) {
    const s_Matrix4 a = RigidMatrix(0, 0, kPi / 2, 1, 2, 3);
    const s_Matrix4 b = RigidMatrix(0, 0, kPi / 2, 4, 5, 6);
    s_Matrix4 out = Filled(7);
    Matrix4MultMatrix3x3(&out, &a, &b);
    s_Matrix4 expected;
    Matrix4CreateXYZ(&expected, 0, 0, kPi);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(out.element[4 * r + c], expected.element[4 * r + c], 1e-3f);
        EXPECT_EQ(out.element[4 * r + 3], 7.0f);
    }
    for (int c = 12; c < 16; ++c) EXPECT_EQ(out.element[c], 7.0f);
}

// With RotateX the point (0, 1, 0) turns to (0, 0, 1) and then moves to (5, 6, 8). Rotating on the
// other side would turn the translation as well.
TEST(MatrixRotate, PostRotatesAboutEachAxis) {
    struct Case {
        void (*rotate)(s_Matrix4*, float);
        s_Vector3 in;
        s_Vector3 out;
    };
    const Case cases[] = {
        {Matrix4RotateX, V3(0, 1, 0), V3(0, 0, 1)},
        {Matrix4RotateY, V3(0, 0, 1), V3(1, 0, 0)},
        {Matrix4RotateZ, V3(1, 0, 0), V3(0, 1, 0)},
    };
    for (const Case& c : cases) {
        s_Matrix4 m = Translation(5, 6, 7);
        c.rotate(&m, kPi / 2);
        // Post-rotation: the point turns first, then moves.
        ExpectVectorNear(TransformPoint(m, c.in), 5 + c.out.x, 6 + c.out.y, 7 + c.out.z, 1e-3f);
        EXPECT_EQ(m.element[15], 1.0f);
    }
}

// Each call multiplies on the right, so calling Z, Y, X builds Rz * Ry * Rx, and a point is turned
// about x first. Three different angles make a swapped order show up.
TEST(MatrixRotate, CreateXYZMatchesRotatingZThenYThenX) {
    const float ax = 0.4f, ay = -1.1f, az = 2.3f;
    s_Matrix4 built;
    Matrix4CreateXYZ(&built, ax, ay, az);
    s_Matrix4 rotated = IDMatrix4;
    Matrix4RotateZ(&rotated, az);
    Matrix4RotateY(&rotated, ay);
    Matrix4RotateX(&rotated, ax);
    ExpectMatrixNear(built, rotated);
}

// The new translation is applied before the scale already in the matrix, so a move of 1 ends up as
// 2.
TEST(MatrixTranslate, PostTranslates) {
    s_Matrix4 m;
    Matrix4CreateScale(&m, 2, 2, 2, 1);
    Matrix4Translate(&m, 1, 0, 0);
    ExpectVectorNear(TransformPoint(m, V3(0, 0, 0)), 2, 0, 0);
}

// Matrix4InvertRot is checked on a rotation with a translation. Uneven scaling goes to
// Matrix4AffineInverse, which reports success with 1.
TEST(MatrixInverse, InvertsRigidAndAffineMatrices) {
    const s_Matrix4 rigid = RigidMatrix(0.3f, -0.7f, 1.9f, 4, -5, 6);
    s_Matrix4 inverse, product;
    Matrix4InvertRot(&inverse, &rigid);
    Matrix4MultMatrix4x4(&product, &rigid, &inverse);
    ExpectMatrixNear(product, IDMatrix4);

    s_Matrix4 scale, affine;
    Matrix4CreateScale(&scale, 2, 3, 0.5f, 1);
    Matrix4MultMatrix4x4(&affine, &scale, &rigid);
    ASSERT_EQ(Matrix4AffineInverse(&inverse, &affine), 1);
    Matrix4MultMatrix4x4(&product, &affine, &inverse);
    ExpectMatrixNear(product, IDMatrix4);
}

// The three matrices cover a row of zeros, a second row that is twice the first, and all zeros. On
// a result of 0 the output keeps its old contents, so callers must test the result before using
// it.
TEST(MatrixInverse, SingularMatrixFailsAndLeavesTheOutputUntouched) {
    s_Matrix4 zeroRow = RigidMatrix(0.3f, 0.2f, 0.1f, 1, 2, 3);
    zeroRow.element[4] = zeroRow.element[5] = zeroRow.element[6] = 0.0f;
    s_Matrix4 dependent = IDMatrix4;
    const float rows[3][3] = {{1, 2, 3}, {2, 4, 6}, {0, 0, 1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) dependent.element[4 * r + c] = rows[r][c];
    for (const s_Matrix4& m : {zeroRow, dependent, Filled(0)}) {
        s_Matrix4 out = Filled(7);
        EXPECT_EQ(Matrix4AffineInverse(&out, &m), 0);
        ExpectMatrixNear(out, Filled(7), 0.0f);
    }
}

// The 3 x 3 part is transposed, but the translation (1, 2, 3) merely becomes (-1, -2, -3). The
// true inverse also turns it back a quarter turn, giving -2 in element 3, so this function can't
// stand in for Matrix4InvertRot when there is a translation.
TEST(MatrixTranspose, NegatesTheTranslationWithoutRotatingIt) {
    const s_Matrix4 m = RigidMatrix(0, 0, kPi / 2, 1, 2, 3);
    s_Matrix4 t;
    Matrix4Transpose(&t, &m);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(t.element[4 * r + c], m.element[4 * c + r]);
    EXPECT_EQ(t.element[3], -1.0f);
    EXPECT_EQ(t.element[7], -2.0f);
    EXPECT_EQ(t.element[11], -3.0f);
    EXPECT_EQ(t.element[15], 1.0f);

    // So it differs from the inverse, whose translation is rotated.
    s_Matrix4 inverse;
    Matrix4InvertRot(&inverse, &m);
    EXPECT_NEAR(inverse.element[3], -2.0f, 1e-3f);

    s_Matrix4 full;
    Matrix4TrueTranspose(&full, &m);
    // The full transpose moves the x translation from element 3 to element 12, and the 0 of the
    // bottom row takes its place.
    EXPECT_EQ(full.element[12], 1.0f);
    EXPECT_EQ(full.element[3], 0.0f);
}

// Rows 0 and 2 are scaled by 2 and 0.5 and must come back to unit length. The translation isn't
// part of a row's length and isn't rescaled, and the 9 in the bottom row is copied as it is.
TEST(MatrixUnitize, NormalisesRowsAndCopiesTheRest) {
    s_Matrix4 m = RigidMatrix(0.2f, 0.3f, 0.4f, 1, 2, 3);
    for (int c = 0; c < 3; ++c) {
        m.element[c] *= 2.0f;
        m.element[8 + c] *= 0.5f;
    }
    m.element[13] = 9.0f;
    s_Matrix4 out = Filled(7);
    Matrix4Unitize(&out, &m);
    const s_Matrix4 expected = [] {
        s_Matrix4 e = RigidMatrix(0.2f, 0.3f, 0.4f, 1, 2, 3);
        e.element[13] = 9.0f;
        return e;
    }();
    ExpectMatrixNear(out, expected);
}

TEST(MatrixBuild, AxisAndCosineWithTheCosineJustAboveOneGivesNoNumbersLost) {
    const s_Vector3 z = V3(0, 0, 1);
    s_Matrix4 m;
    // The last argument is the cosine of the angle, not the angle: 0 is a quarter turn. The turn
    // takes x to -y, the opposite direction to Matrix4RotateZ.
    Matrix4CreateFromAxisAndAngle(&m, &z, 0.0f);  // a quarter turn
    ExpectVectorNear(V3(m.element[0], m.element[4], m.element[8]), 0, -1, 0);
    ExpectVectorNear(V3(m.element[1], m.element[5], m.element[9]), 1, 0, 0);

    // Just above 1, the term 1 - c * c is slightly negative, and a plain square root of it would
    // spread NaN through the matrix.
    Matrix4CreateFromAxisAndAngle(&m, &z, 1.0000001f);  // rounding pushed the cosine past 1
    ExpectMatrixNear(m, IDMatrix4);
}

// One call writes both the projection and its inverse. The -1 in element 14 makes w equal to -z,
// so points in front of the camera, at negative z, get a positive w. Element 0 is 2 * 0.5 / (0.8 *
// 1.25) = 1.
TEST(MatrixBuild, ProjectionAndItsInverseMultiplyToIdentity) {
    s_Matrix4 p, inverse, product;
    Matrix4CreateProjection(&p, &inverse, -0.4f, 0.4f, -0.3f, 0.3f, 0.5f, 150.0f, 1.25f, 1.0f);
    EXPECT_EQ(p.element[14], -1.0f);
    EXPECT_EQ(p.element[15], 0.0f);
    EXPECT_NEAR(p.element[0], 2 * 0.5f / (0.8f * 1.25f), 1e-6f);
    Matrix4MultMatrix4x4(&product, &inverse, &p);
    ExpectMatrixNear(product, IDMatrix4, 1e-4f);
}

// Bottom is 480 and top is 0, so y grows downwards on the input side: the lower left corner maps
// to (-1, -1) and the upper right to (1, 1). Depth 0 becomes -1 and depth 1 becomes -2.
TEST(MatrixBuild, OrthoMapsTheRectangleOntoTheUnitSquare) {
    s_Matrix4 m;
    Matrix4CreateOrtho(&m, 0, 640, 480, 0, 0, 1);
    ExpectVectorNear(TransformPoint(m, V3(0, 480, 0)), -1, -1, -1);
    ExpectVectorNear(TransformPoint(m, V3(640, 0, 1)), 1, 1, -2);
}

// Whatever the rotation, the camera's own position has to land on the origin. Without rotation
// only the negated position is left.
TEST(MatrixBuild, CameraMatrixTakesThePositionToTheOrigin) {
    const s_Vector3 position = V3(3, -2, 8);
    const s_Vector3 rotation = V3(0.3f, 1.2f, -0.5f);
    s_Matrix4 m;
    Matrix4CreateCameraMatrix(&m, &position, &rotation);
    ExpectVectorNear(TransformPoint(m, position), 0, 0, 0, 1e-5f);
    const s_Vector3 still = V3(0, 0, 0);
    Matrix4CreateCameraMatrix(&m, &position, &still);
    ExpectMatrixNear(m, Translation(-3, 2, -8));
}

// Looking down negative z needs no turn, so only the translation by the negated eye remains. With
// y as the up vector, Matrix4LookUp has to agree with Matrix4LookAt.
TEST(MatrixBuild, LookAtDownNegativeZIsTheIdentityRotation) {
    const s_Vector3 eye = V3(1, 2, 3), target = V3(1, 2, -10);
    s_Matrix4 m;
    Matrix4LookAt(&m, &eye, &target);
    ExpectMatrixNear(m, Translation(-1, -2, -3));

    s_Matrix4 up;
    const s_Vector3 yAxis = V3(0, 1, 0);
    Matrix4LookUp(&up, &eye, &target, &yAxis);
    ExpectMatrixNear(up, m);
}

// Looking along the y axis leaves no sideways direction to build from, and normalising a zero side
// vector would fail. The small x offset of -0.001 gives the side vector a length and shows up as
// 0.001 / 5 in element 8.
TEST(MatrixBuild, LookAtStraightUpNudgesTheDirection) {
    const s_Vector3 eye = V3(0, 0, 0), target = V3(0, 5, 0);
    s_Matrix4 m;
    Matrix4LookAt(&m, &eye, &target);
    for (float e : m.element) EXPECT_FALSE(std::isnan(e));
    // f = -(-0.001, 5, 0) / |.|; side = normalised (f.z, 0, -f.x) = (0, 0, -1).
    ExpectVectorNear(V3(m.element[0], m.element[1], m.element[2]), 0, 0, -1);
    EXPECT_NEAR(m.element[8], 0.001f / 5.0f, 1e-6f);
    EXPECT_NEAR(m.element[9], -1.0f, 1e-6f);
}

// Matrix4MultPointTranspose takes the translation off before turning back, so it undoes
// Matrix4MultPoints. Matrix4BackRotPoint undoes the rotation alone and pairs with
// Matrix4RotPoints. Mixing the pairs would leave the translation in the result.
TEST(PointTransform, TransposedTransformsUndoTheForwardOnes) {
    const s_Matrix4 m = RigidMatrix(0.7f, -0.2f, 2.5f, 10, -20, 30);
    const s_Vector3 in[2] = {V3(1, 2, 3), V3(-4, 0.5f, 9)};
    s_Vector3 moved[2], turned[2];
    Matrix4MultPoints(&m, moved, in, 2);
    Matrix4RotPoints(&m, turned, in, 2);
    for (int i = 0; i < 2; ++i) {
        s_Vector3 back;
        Matrix4MultPointTranspose(&m, &back, &moved[i]);
        ExpectVectorNear(back, in[i].x, in[i].y, in[i].z, 1e-4f);
        Matrix4BackRotPoint(&m, &back, &turned[i]);
        ExpectVectorNear(back, in[i].x, in[i].y, in[i].z, 1e-4f);
        ExpectVectorNear(moved[i], turned[i].x + 10, turned[i].y - 20, turned[i].z + 30, 1e-4f);
    }
}

// A point counts as having w = 1: x is 2 + 1 = 3 and w is 0.5 * 2 + 2 = 3. The vector brings its
// own w of 0, so the last column drops out and leaves 2 and 1. Neither call divides by w.
TEST(PointTransform, HomogeneousProductsUseAllFourRows) {
    s_Matrix4 m = Translation(1, 2, 3);
    m.element[12] = 0.5f;
    m.element[15] = 2.0f;
    const s_Vector3 p = V3(2, 0, 0);
    s_Vector4 h;
    Matrix4MultPointH(&m, &h, &p);
    EXPECT_EQ(h.x, 3.0f);
    EXPECT_EQ(h.w, 3.0f);
    const s_Vector4 v = {2, 0, 0, 0};
    Matrix4MultVector4(&m, &h, &v);
    EXPECT_EQ(h.x, 2.0f);
    EXPECT_EQ(h.w, 1.0f);
}

// An axis of length 2 must not scale the result. A half turn has a half angle of pi / 2, so z is 1
// and w is close to 0.
TEST(Quaternion, AxisAndAngleNormalisesTheAxis) {
    const s_Vector3 axis = V3(0, 0, 2);
    s_Quaternion q;
    AxisAndAngle2Quat(&q, &axis, kPi);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_NEAR(q.z, 1.0f, 1e-6f);
    EXPECT_NEAR(q.w, 0.0f, 1e-3f);
}

// The first case has a positive trace. The next three are half turns about x, y and z, where a
// different diagonal element is the largest each time, such as (1, -1, -1) for x. Together they
// reach each way of choosing the divisor.
TEST(Quaternion, MatrixRoundTripCoversEveryDiagonalBranch) {
    const s_Quaternion cases[] = {
        {0, 0, 0, 1},          {1, 0, 0, 0},
        {0, 1, 0, 0},          {0, 0, 1, 0},
        {0.5f, 0.5f, 0.5f, 0.5f}, {0.1f, -0.7f, 0.7f, 0.1f},
    };
    for (const s_Quaternion& c : cases) {
        s_Quaternion q = c;
        const s_Vector4 as4 = {q.x, q.y, q.z, q.w};
        s_Vector4 n;
        Vect4Normal(&n, &as4);
        q = {n.x, n.y, n.z, n.w};
        s_Matrix4 m = IDMatrix4;
        QuatToMatrix4(&m, &q);
        s_Quaternion back;
        Matrix4ToQuat(&back, &m);
        // A quaternion and its negation are the same rotation, and the conversion may return
        // either, so the sign is matched before comparing.
        const float sign = (back.x * q.x + back.y * q.y + back.z * q.z + back.w * q.w) < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(back.x * sign, q.x, 1e-5f);
        EXPECT_NEAR(back.y * sign, q.y, 1e-5f);
        EXPECT_NEAR(back.z * sign, q.z, 1e-5f);
        EXPECT_NEAR(back.w * sign, q.w, 1e-5f);
    }
}

// Despite its name QuatAdd multiplies: two quarter turns make a half turn with z = 1 and w = 0.
// Adding the components would give 1.41 for both and lose the unit length.
TEST(Quaternion, ProductComposesRotations) {
    const s_Vector3 z = V3(0, 0, 1);
    s_Quaternion quarter, half;
    AxisAndAngle2Quat(&quarter, &z, kPi / 2);
    QuatAdd(&half, &quarter, &quarter);
    EXPECT_NEAR(half.z, 1.0f, 1e-3f);
    EXPECT_NEAR(half.w, 0.0f, 1e-3f);
    EXPECT_NEAR(half.x * half.x + half.y * half.y + half.z * half.z + half.w * half.w, 1.0f, 1e-6f);
}

// Halfway through a quarter turn is 45 degrees, so the components are the sine and cosine of pi /
// 8. The negated target has a negative dot product with the start and must be flipped, or the path
// would go the long way round. For equal inputs the sine of the angle between them is 0, and
// dividing by it would give NaN, hence the linear fallback.
TEST(Quaternion, SlerpTakesTheShortWayAndFallsBackToLinear) {
    const s_Quaternion identity = {0, 0, 0, 1};
    const float h = std::sqrt(0.5f);
    const s_Quaternion quarter = {0, 0, h, h};
    s_Quaternion out;
    QuatSlerp(&out, &identity, &quarter, 0.5f);
    EXPECT_NEAR(out.z, std::sin(kPi / 8), 1e-5f);
    EXPECT_NEAR(out.w, std::cos(kPi / 8), 1e-5f);

    const s_Quaternion flipped = {0, 0, -h, -h};  // the same rotation
    QuatSlerp(&out, &identity, &flipped, 0.5f);
    EXPECT_NEAR(out.z, std::sin(kPi / 8), 1e-5f);

    const s_Quaternion same = identity;
    QuatSlerp(&out, &identity, &same, 0.3f);
    EXPECT_EQ(out.w, 1.0f);
}

// Matrix4ToCoordSys3 negates column 0 again, so the pair returns the original right vector. The
// translation is carried in neither direction: the 5s don't reach the matrix, and the 9s in the
// output stay. A caller has to copy it separately.
TEST(CoordSys, RightIsStoredNegatedInColumnZero) {
    const s_CoordSys3 cs = {V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(5, 5, 5)};
    s_Matrix4 m = Filled(7);
    CoordSys3ToMatrix4(&m, &cs);
    EXPECT_EQ(m.element[0], -1.0f);
    EXPECT_EQ(m.element[5], 1.0f);
    EXPECT_EQ(m.element[3], 0.0f);
    EXPECT_EQ(m.element[15], 1.0f);
    s_CoordSys3 back = {};
    back.trans = V3(9, 9, 9);
    Matrix4ToCoordSys3(&back, &m);
    ExpectVectorNear(back.right, 1, 0, 0);
    ExpectVectorNear(back.forward, 0, 0, 1);
    ExpectVectorNear(back.trans, 9, 9, 9);

    s_Matrix4 rot = Filled(7);
    CoordSys3ToRotMatrix4(&rot, &cs);
    // CoordSys3ToMatrix4 clears the translation column, while this variant leaves it as it was.
    EXPECT_EQ(rot.element[3], 7.0f);
}

// The point (1, 1, 1) scales to (2, 3, 4) and then moves to (3, 4, 5). Moving first would give (4,
// 6, 8).
TEST(CoordSys, QuaternionSystemScalesFirstThenMoves) {
    s_QuatCoordSys qcs;
    qcs.quat = {0, 0, 0, 1};
    qcs.trans = V3(1, 1, 1);
    qcs.scale = V3(2, 3, 4);
    s_Matrix4 m;
    QuatCoordSysToMatrix4(&m, &qcs);
    ExpectVectorNear(TransformPoint(m, V3(1, 1, 1)), 3, 4, 5);

    s_QuatCoordSys back;
    Matrix4ToQuatCoordSys(&back, &m);
    // The scale isn't recovered from the matrix but comes back as 1, so a round trip through the
    // matrix loses it. Callers that need it must keep it themselves.
    ExpectVectorNear(back.scale, 1, 1, 1);
    ExpectVectorNear(back.trans, 1, 1, 1);
}
