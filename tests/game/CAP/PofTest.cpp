/*
 * Tests the matrix product, the affine inverse and the bone transforms built from them. Matrices
 * keep their translation in row 3, so a product applies its left factor first.
 * POFTransformStartupNew combines each bone's local matrix with its parent's result into MTM, and
 * the state it returns goes back to POFTransformShutdown. Parent links that cannot be resolved
 * stop the program with a message naming the bone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/MathUtil.h"
#include "game/CAP/Pof.h"
#include "tools/lib/PofFromPhm.h"

namespace {

// Only the upper 3x3 block is replaced, so the translation row and the last column stay as
// PofTranslation made them. The scale is uniform; any value but zero keeps the matrix invertible.
_POF_MATRIX RotZScaleMove(float angle, float scale, float x, float y, float z) {
    _POF_MATRIX m = PofTranslation(x, y, z);
    const float c = std::cos(angle) * scale, s = std::sin(angle) * scale;
    m.m[0][0] = c, m.m[0][1] = s;
    m.m[1][0] = -s, m.m[1][1] = c;
    m.m[2][2] = scale;
    return m;
}

s_Matrix4 AsMatrix4(const _POF_MATRIX& m) {
    s_Matrix4 out;
    memcpy(out.element, m.m, sizeof(out.element));
    return out;
}

// A tolerance of 0 demands equal values, for results that must come from the same arithmetic in
// the same order.
void ExpectNear(const _POF_MATRIX& a, const _POF_MATRIX& b, float tolerance = 1e-5f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << r << "," << c;
}

}  // namespace

TEST(PofMatrix, ProductAppliesTheFirstMatrixFirstAndMayWriteOverEitherInput) {
    const _POF_MATRIX a = RotZScaleMove(0.5f, 2.0f, 1, 2, 3), b = RotZScaleMove(-1.0f, 1.0f, 4, 5, 6);
    _POF_MATRIX ab;
    POFMultMatrix(&a, &b, &ab);
    // The translation row is a's translation carried through b.
    EXPECT_NEAR(ab.m[3][0], a.m[3][0] * b.m[0][0] + a.m[3][1] * b.m[1][0] + a.m[3][2] * b.m[2][0] + b.m[3][0], 1e-5f);
    EXPECT_EQ(ab.m[0][3], 0.0f);
    EXPECT_EQ(ab.m[3][3], 1.0f);
    _POF_MATRIX intoA = a, intoB = b;
    // The output is also an input here. Writing elements straight into it would spoil values still
    // needed for later ones, so the product has to be complete before it is stored.
    POFMultMatrix(&intoA, &b, &intoA);
    POFMultMatrix(&a, &intoB, &intoB);
    ExpectNear(intoA, ab, 0.0f);
    ExpectNear(intoB, ab, 0.0f);
    POFMultMatrix(nullptr, &b, &intoA);  // nothing happens
    ExpectNear(intoA, ab, 0.0f);
}

TEST(PofMatrix, AffineInverseUndoesTheMatrixAndRefusesASingularOne) {
    s_Matrix4 inv;
    const s_Matrix4 move = AsMatrix4(PofTranslation(1, 2, 3));
    ASSERT_EQ(Matrix4AffineInverseWii(&inv, &move), 1);
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(inv.element[i], expected[i]) << i;

    const _POF_MATRIX m = RotZScaleMove(0.7f, 3.0f, -4, 5, 0.5f);
    const s_Matrix4 m4 = AsMatrix4(m);
    ASSERT_EQ(Matrix4AffineInverseWii(&inv, &m4), 1);
    _POF_MATRIX back, invPof;
    memcpy(invPof.m, inv.element, sizeof(invPof.m));
    POFMultMatrix(&m, &invPof, &back);
    _POF_MATRIX identity;
    POFLoadIdentity(&identity);
    ExpectNear(back, identity);

    _POF_MATRIX flat = PofTranslation(1, 2, 3);
    flat.m[1][1] = 0.0f;  // no extent along y
    const s_Matrix4 flat4 = AsMatrix4(flat);
    s_Matrix4 kept;
    // The 42s show that a refused inverse returns 0 and leaves the caller's matrix untouched.
    for (float& e : kept.element) e = 42.0f;
    EXPECT_EQ(Matrix4AffineInverseWii(&kept, &flat4), 0);
    for (float e : kept.element) EXPECT_EQ(e, 42.0f);
}

TEST(PofTransform, ABoneListedBeforeItsParentGetsTheParentFirstResult) {
    // Bone 0's parent is 1, whose parent is 2; the same chain listed parent first as 5 <- 4 <- 3.
    PofModel p;
    const _POF_MATRIX l0 = RotZScaleMove(0.3f, 1.0f, 1, 0, 0), l1 = RotZScaleMove(-0.2f, 2.0f, 0, 2, 0),
                      l2 = RotZScaleMove(1.1f, 1.0f, 0, 0, 3);
    p.AddBone("C", 1, l0);
    p.AddBone("B", 2, l1);
    p.AddBone("A", -1, l2);
    p.AddBone("A2", -1, l2);
    p.AddBone("B2", 3, l1);
    p.AddBone("C2", 4, l0);
    p.Link();
    for (int32_t order : {0, 1}) {
        _POF_XFORM_STATE* s = POFTransformStartupNew(&p.model, order);
        // Bone b and bone 5 - b have the same local matrix and the same place in their chain, so
        // list order alone could make them differ.
        for (int b = 0; b < 3; ++b) {
            EXPECT_EQ(s->pBoneList[b].Valid, 1);
            ExpectNear(s->pBoneList[b].MTM, s->pBoneList[5 - b].MTM, 0.0f);
        }
        _POF_MATRIX expected;
        // Order 0 puts the local matrix on the left of the parent's result, order 1 on the right.
        // The expected products are grouped from the root outward as well, since float products
        // grouped differently can round differently and the comparison allows no tolerance.
        if (order == 0) {
            POFMultMatrix(&l1, &l2, &expected);
            POFMultMatrix(&l0, &expected, &expected);
        } else {
            POFMultMatrix(&l2, &l1, &expected);
            POFMultMatrix(&expected, &l0, &expected);
        }
        ExpectNear(s->pBoneList[0].MTM, expected, 0.0f);
        POFTransformShutdown(s);
    }
}

TEST(PofTransform, AModelWithoutBonesHasAnEmptyState) {
    PofModel p;
    p.Link();
    _POF_XFORM_STATE* s = POFTransformStartupNew(&p.model, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pBoneList, nullptr);
    POFTransformShutdown(s);
    POFTransformShutdown(nullptr);
}

TEST(PofTransformDeathTest, BadParentLinksStopNamingTheBone) {
    struct Case {
        int32_t parents[3];
        const char* message;
    };
    // With three bones, a parent must be 0 to 2, or -1 for a root. The cases are an index past the
    // end, a negative other than -1, and bones 1 and 2 naming each other, which would never reach
    // a root.
    const Case cases[] = {
        {{-1, 0, 7}, "bone 2 \\(BONE2\\) has the parent 7 of 3 bones"},
        {{-1, -2, 0}, "bone 1 \\(BONE1\\) has the parent -2 of 3 bones"},
        {{-1, 2, 1}, "the parents of bone 1 \\(BONE1\\) form a loop"},
    };
    for (const Case& c : cases) {
        PofModel p;
        for (int i = 0; i < 3; ++i) {
            char name[8];
            snprintf(name, sizeof(name), "BONE%d", i);
            p.AddBone(name, -1, PofTranslation(0, 0, 0));
            p.bones.back().ParentId = c.parents[i];
        }
        p.Link();
        EXPECT_DEATH(POFTransformStartupNew(&p.model, 0), c.message);
    }
}
