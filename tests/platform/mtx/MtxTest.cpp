// Matrix library: products, inverse, transpose, vector transforms and projections.
#include <gtest/gtest.h>

#include "platform/mtx/mtx.h"

namespace {

// Feeds small hand-made matrices and vectors to the matrix calls and compares the results with
// values worked out by hand. A 3x4 Mtx holds rotation and scale in columns 0 to 2 and translation
// in column 3. ExpectNear allows 1e-5 for each of the twelve elements, since an inverse goes
// through divisions.
void ExpectNear(const Mtx a, const Mtx b) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a[i][j], b[i][j], 1e-5f) << i << ", " << j;
}

TEST(Mtx, InverseUndoesTheMatrix) {
    Mtx m = {{2, 0, 1, 3}, {0, 1, 0, -2}, {1, 0, 3, 5}};
    Mtx inv, product, id;
    ASSERT_EQ(PSMTXInverse(m, inv), 1u);
    PSMTXConcat(m, inv, product);
    PSMTXIdentity(id);
    ExpectNear(product, id);
}

TEST(Mtx, SingularMatrixHasNoInverse) {
    // Row 1 is twice row 0, so the determinant is 0.
    Mtx m = {{1, 2, 3, 0}, {2, 4, 6, 0}, {0, 0, 1, 0}};
    Mtx inv;
    PSMTXIdentity(inv);
    inv[0][3] = 7;
    EXPECT_EQ(PSMTXInverse(m, inv), 0u);
    EXPECT_EQ(inv[0][3], 7.0f);  // untouched
}

TEST(Mtx, ConcatAppliesTheRightMatrixFirst) {
    Mtx t, s, ts;
    PSMTXTrans(t, 10, 0, 0);
    PSMTXScale(s, 2, 2, 2);
    PSMTXConcat(t, s, ts);
    const Vec v = {1, 1, 1};
    Vec out;
    PSMTXMultVec(ts, &v, &out);
    // The scale gives 2, then the translation adds 10; the other order would give (1 + 10) * 2 =
    // 22.
    EXPECT_EQ(out.x, 12.0f);
    EXPECT_EQ(out.y, 2.0f);
    PSMTXMultVecSR(ts, &v, &out);
    EXPECT_EQ(out.x, 2.0f);
    PSMTXConcat(t, s, t);  // in place
    EXPECT_EQ(t[0][0], 2.0f);
    EXPECT_EQ(t[0][3], 10.0f);
}

TEST(Mtx, TransposeSwapsTheRotationPart) {
    Mtx m = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}, t;
    PSMTXTranspose(m, t);
    EXPECT_EQ(t[0][1], 5.0f);
    EXPECT_EQ(t[2][0], 3.0f);
    EXPECT_EQ(t[1][3], 0.0f);
}

TEST(Mtx, Concat44MultipliesRowsByColumns) {
    Mtx44 a, b, ab;
    PSMTX44Identity(a);
    PSMTX44Identity(b);
    a[0][3] = 5;
    b[3][2] = -1, b[3][3] = 0;
    PSMTX44Concat(a, b, ab);
    // Row 0 of a times column 2 of b leaves a[0][3] * b[3][2] = 5 * -1.
    EXPECT_EQ(ab[0][2], -5.0f);
    EXPECT_EQ(ab[0][3], 0.0f);
    Mtx44 copy;
    PSMTX44Copy(ab, copy);
    EXPECT_EQ(copy[0][2], -5.0f);
}

TEST(Mtx, ProjectionsMapNearToMinusOneAndFarToZero) {
    Mtx44 p;
    C_MTXFrustum(p, 1, -1, -1, 1, 2, 10);
    for (float z : {-2.0f, -10.0f}) {
        const float cz = p[2][2] * z + p[2][3], cw = p[3][2] * z;
        EXPECT_NEAR(cz / cw, z == -2.0f ? -1.0f : 0.0f, 1e-6f);
    }
    // Top is 0 and bottom 448, so y grows downwards and 448 lands on -1.
    C_MTXOrtho(p, 0, 448, 0, 640, 0, 1);
    EXPECT_NEAR(p[2][2] * -1.0f + p[2][3], 0.0f, 1e-6f);
    EXPECT_NEAR(p[2][3], -1.0f, 1e-6f);
    EXPECT_NEAR(p[1][1] * 448 + p[1][3], -1.0f, 1e-6f);
}

}  // namespace
