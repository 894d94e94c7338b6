// Bone hierarchies: the tree walk, the reset to the bind pose, local scale, mirroring; flat matrix sets.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/FMatrix.h"
#include "engine/HMatrix.h"

namespace {

// Builds small skeletons whose matrices can be worked out by hand and checks what the hierarchy
// code makes of them. The fixture allocates a three-bone chain in its bind pose; its tests edit
// bone transforms, set flags on a bone or on the hierarchy, run HMatrixUpdateMatrix and read the
// results from boneList. The flags decide which edits the walk takes up, so they are set before
// the update. The plain tests allocate what they need themselves: flat hierarchies, mirror tables
// and sets from the flat matrix pool.
s_Matrix4 Translation(float x, float y, float z) {
    s_Matrix4 m = IDMatrix4;
    m.element[3] = x;
    m.element[7] = y;
    m.element[11] = z;
    return m;
}

s_Matrix4 RotationZ(float a) {
    s_Matrix4 m = IDMatrix4;
    m.element[0] = std::cos(a);
    m.element[1] = -std::sin(a);
    m.element[4] = std::sin(a);
    m.element[5] = std::cos(a);
    return m;
}

// A chain: bone 0 the root at the origin, each further bone one unit along x from its parent.
std::vector<s_hmatrix_bone_def> Chain(int n) {
    std::vector<s_hmatrix_bone_def> defs(n);
    for (int i = 0; i < n; ++i) {
        s_hmatrix_bone_def& d = defs[i];
        d = {};
        d.localMatrix = i == 0 ? IDMatrix4 : Translation(1, 0, 0);
        // Undoes the bone's bind position in model space: bone 2 sits at 1 + 1 = 2 along x, so
        // this moves by -2 and the product of the two is the identity.
        d.model2BoneMatrix = Translation(-float(i), 0, 0);
        // -1 stands for none: the root gets 0 - 1 = -1 here, and the last bone gets -1 as its
        // child.
        d.parentId = int16_t(i - 1);
        d.siblingId = -1;
        d.childId = int16_t(i + 1 < n ? i + 1 : -1);
        d.meshId = -1;
        d.boneId = int16_t(i);
    }
    return defs;
}

// An eps of 0 asks for equal elements.
void ExpectMatrixNear(const s_Matrix4& a, const s_Matrix4& b, float eps = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.element[i], b.element[i], eps) << "element " << i;
}

class HMatrixTest : public testing::Test {
protected:
    void SetUp() override {
        defs = Chain(3);
        h = HMatrixAlloc(defs.data(), 3, 0, nullptr);
        ASSERT_NE(h, nullptr);
    }
    void TearDown() override { HMatrixFree(h); }
    // Kept as a member so that the definitions outlive the hierarchy built from them: TearDown
    // frees h before the fixture's members are destroyed.
    std::vector<s_hmatrix_bone_def> defs;
    s_hmatrix* h = nullptr;
};

TEST_F(HMatrixTest, TheWalkBuildsModelWorldAndSkinningMatricesFromTheRoot) {
    const s_Matrix4 world = Translation(0, 5, 0);
    HMatrixUpdateMatrix(h, &world);
    EXPECT_TRUE(h->flags & HMATRIX_Valid);
    EXPECT_EQ(uintptr_t(h) % 32, 0u);
    // Bone 2 adds up two steps of 1 along x. The world matrix then lifts it by 5 in y and leaves x
    // at 2.
    EXPECT_FLOAT_EQ(h->boneList[2].modelMatrix.element[3], 2.0f);
    EXPECT_FLOAT_EQ(h->boneList[2].worldMatrix.element[3], 2.0f);
    EXPECT_FLOAT_EQ(h->boneList[2].worldMatrix.element[7], 5.0f);
    // At the bind pose every skinning matrix is the identity.
    for (int i = 0; i < 3; ++i) ExpectMatrixNear(h->boneList[i].modelMatrixInv, IDMatrix4);
    EXPECT_EQ(h->boneList[1].parent, &h->boneList[0]);
    EXPECT_EQ(h->boneList[1].boneId[1], 0);
}

TEST_F(HMatrixTest, AnUnchangedBoneKeepsItsLocalMatrixButFollowsItsParent) {
    h->boneList[1].localMatrix = Translation(7, 0, 0);  // stale on purpose: no changed flag
    h->boneList[0].localQuatSys.trans = {0, 3, 0, 0};
    // With this flag the root's local matrix is rebuilt from the new translation. Bone 1 combines
    // its untouched 7 along x with the root's 3 in y; a rebuild from its own localQuatSys would
    // have put x back to 1.
    h->boneList[0].flags |= HBONE_TransChanged;
    HMatrixUpdateMatrix(h, &IDMatrix4);
    EXPECT_FLOAT_EQ(h->boneList[1].modelMatrix.element[3], 7.0f);
    EXPECT_FLOAT_EQ(h->boneList[1].modelMatrix.element[7], 3.0f);
    EXPECT_EQ(h->boneList[0].flags & HBONE_TransChanged, 0u);
}

TEST_F(HMatrixTest, AnInstantResetSnapsUnanimatedBonesAndKeepsAnimatedOnes) {
    for (int i = 0; i < 3; ++i) h->boneList[i].localQuatSys.trans = {9, 9, 9, 0};
    h->boneList[1].flags |= HBONE_TransChanged;  // animated this frame
    // Without HMATRIX_Blend the reset finishes in one update and clears its own flag. Bone 2
    // returns to its bind translation (1, 0, 0), while the changed flag lets bone 1 keep its 9.
    h->flags = HMATRIX_Reset;
    HMatrixUpdateMatrix(h, &IDMatrix4);
    EXPECT_FLOAT_EQ(h->boneList[1].localQuatSys.trans.x, 9.0f);
    EXPECT_FLOAT_EQ(h->boneList[2].localQuatSys.trans.x, 1.0f);
    EXPECT_FLOAT_EQ(h->boneList[2].localQuatSys.trans.y, 0.0f);
    EXPECT_EQ(h->flags & HMATRIX_Reset, 0u);
}

TEST_F(HMatrixTest, AResetBlendGoesHalfwayToTheBindPoseAndEndsAtFullWeight) {
    const float a = 1.0f;
    const s_Matrix4 r = RotationZ(a);
    Matrix4ToQuat(&h->boneList[2].localQuatSys.quat, &r);
    h->boneList[2].localQuatSys.trans = {3, 0, 0, 0};
    h->flags = HMATRIX_Reset | HMATRIX_Blend;
    h->blendPercent = 0.5f;
    HMatrixUpdateMatrix(h, &IDMatrix4);
    EXPECT_TRUE(h->flags & HMATRIX_ResetInit);
    EXPECT_FLOAT_EQ(h->boneList[2].localQuatSys.trans.x, 2.0f);  // halfway from 3 to 1
    const s_Quaternion& q = h->boneList[2].localQuatSys.quat;
    // A turn by a about z has z = sin(a/2) and w = cos(a/2), so twice the atan2 gives the angle
    // back: half of 1 radian, 0.5. The absolute values make q and -q, which are the same rotation,
    // compare alike.
    EXPECT_NEAR(2.0f * std::atan2(std::fabs(q.z), std::fabs(q.w)), a / 2, 1e-4f);

    h->blendPercent = 1.0f;
    HMatrixUpdateMatrix(h, &IDMatrix4);
    EXPECT_EQ(h->flags & (HMATRIX_Reset | HMATRIX_Blend | HMATRIX_ResetInit), 0u);
    EXPECT_FLOAT_EQ(h->boneList[2].localQuatSys.trans.x, 1.0f);
}

TEST_F(HMatrixTest, LocalScaleReachesTheSkinningMatrixOnly) {
    s_hmatrix_bone& b = h->boneList[1];
    b.localQuatSys.scale = {2, 2, 2, 0};
    b.flags |= HBONE_LocalScaleChanged;
    HMatrixUpdateMatrix(h, &IDMatrix4);
    ExpectMatrixNear(b.localMatrix, Translation(1, 0, 0));
    ExpectMatrixNear(b.modelMatrix, Translation(1, 0, 0));
    // If the scale were inherited, bone 2's offset of 1 would be doubled and the bone would land
    // at 1 + 2 = 3.
    ExpectMatrixNear(h->boneList[2].modelMatrix, Translation(2, 0, 0));
    EXPECT_FLOAT_EQ(b.modelMatrixInv.element[0], 2.0f);
    EXPECT_FLOAT_EQ(b.modelMatrixInv.element[5], 2.0f);
    EXPECT_FLOAT_EQ(b.localQuatSys.scale.x, 2.0f);  // restored after the unscaled build
    EXPECT_TRUE(b.flags & HBONE_LocalScaleChanged);  // so it is rebuilt every time
}

TEST(HMatrix, WithoutDefinitionsTheBonesFormOneFlatChain) {
    s_hmatrix* h = HMatrixAllocEx(nullptr, 8, 4, 0, nullptr);
    ASSERT_NE(h, nullptr);
    // Of the two counts passed, 8 and 4, the sibling chain follows the second: it has to end at
    // bone 3.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(h->boneList[i].sibling, i < 3 ? &h->boneList[i + 1] : nullptr);
        EXPECT_EQ(h->boneList[i].parent, nullptr);
        EXPECT_EQ(h->boneList[i].child, nullptr);
        ExpectMatrixNear(h->boneList[i].worldMatrix, IDMatrix4, 0);
        EXPECT_EQ(h->boneList[i].baseLocalMatrix, &h->boneList[i].localMatrix);
    }
    HMatrixFree(h);
}

TEST(HMatrix, MirrorNegatesTheRowAndThenTheColumnOfItsAxes) {
    s_Matrix4 m;
    for (int i = 0; i < 16; ++i) m.element[i] = float(i + 1);
    s_Matrix4 r = m;
    Matrix4Mirror(&r, nullptr, M_AXIS_X, M_AXIS_Z);
    for (int i = 0; i < 16; ++i) {
        // M_AXIS_X picks row 0 and M_AXIS_Z column 1, without element 13 in the bottom row.
        // Element 1 lies in both, is negated twice and keeps its value 2, hence row != col.
        const bool row = i < 4, col = i == 1 || i == 5 || i == 9;
        EXPECT_EQ(r.element[i], (row != col) ? -m.element[i] : m.element[i]) << i;
    }
    r = m;
    Matrix4Mirror(&r, nullptr, M_AXIS_Y, M_AXIS_Y);  // row 2, then column 2
    EXPECT_EQ(r.element[8], -9.0f);
    EXPECT_EQ(r.element[10], 11.0f);
    EXPECT_EQ(r.element[2], -3.0f);
}

TEST(HMatrix, MirroredPairsSwapTheirMirroredModelMatrices) {
    std::vector<s_hmatrix_bone_def> defs(8);
    for (int i = 0; i < 8; ++i) {
        defs[i] = {};
        defs[i].localMatrix = Translation(float(i), 0, 0);
        defs[i].model2BoneMatrix = IDMatrix4;
        defs[i].parentId = -1;
        defs[i].siblingId = int16_t(i < 7 ? i + 1 : -1);
        defs[i].childId = -1;
    }
    s_hmatrix* h = HMatrixAlloc(defs.data(), 8, 0, nullptr);
    std::vector<s_hmodel_mirror_info> table(8, {-1, M_AXIS_None});
    table[3] = {7, M_AXIS_Y};
    table[7] = {3, M_AXIS_None};
    // The hierarchy gets a plain pointer into the vector, so the table has to stay alive and
    // unresized until the mirroring is done.
    h->skelMirrorTable = table.data();
    // A different angle for each bone makes a mix-up of partners visible.
    for (int i = 0; i < 8; ++i) h->boneList[i].modelMatrixMirrored = RotationZ(0.1f * float(i));
    // Copied before the call, because it overwrites both matrices and each result is expected from
    // the partner's old value.
    const s_Matrix4 m3 = h->boneList[3].modelMatrixMirrored, m7 = h->boneList[7].modelMatrixMirrored;
    GetMirroredMatrices(h, 0);
    s_Matrix4 e3 = m7, e7 = m3;
    Matrix4Mirror(&e3, nullptr, M_AXIS_X, M_AXIS_Y);  // bone 3's flip axis
    Matrix4Mirror(&e7, nullptr, M_AXIS_X, M_AXIS_Z);  // bone 7's: none means Z
    ExpectMatrixNear(h->boneList[3].modelMatrixMirrored, e3, 0);
    ExpectMatrixNear(h->boneList[7].modelMatrixMirrored, e7, 0);
    HMatrixFree(h);
}

TEST(HMatrix, MirroringRefusesSkeletonsBeyond128Bones) {
    s_hmatrix* h = HMatrixAlloc(nullptr, 129, 0, nullptr);
    std::vector<s_hmodel_mirror_info> table(129, {0, M_AXIS_None});
    h->skelMirrorTable = table.data();
    // Mirroring row 0 would turn this 1 into -1, so an unchanged 1 shows that bone 0 was left
    // alone.
    h->boneList[0].modelMatrixMirrored = Translation(1, 0, 0);
    GetMirroredMatrices(h, 0);
    EXPECT_EQ(h->boneList[0].modelMatrixMirrored.element[3], 1.0f);
    HMatrixFree(h);
}

TEST(FMatrix, ThePoolHolds200SetsAndTheNextAllocationFails) {
    // Counting up to 200 needs a pool with no sets handed out, so the reset comes first.
    ASSERT_EQ(FMatrixWarmReset(), 1);
    std::vector<s_flat_matrix*> sets;
    for (int i = 0; i < 200; ++i) {
        s_flat_matrix* m = FMatrixAlloc(3);
        ASSERT_NE(m, nullptr) << i;
        ASSERT_EQ(m->numBones, 3);
        EXPECT_EQ(m->boneList[2].flags, 0u);
        sets.push_back(m);
    }
    EXPECT_EQ(FMatrixAlloc(3), nullptr);
    // Giving one set back makes room for another allocation, here with a different bone count. The
    // free also has to accept a null pointer.
    FMatrixFree(sets.back());
    FMatrixFree(nullptr);
    sets.back() = FMatrixAlloc(1);
    EXPECT_NE(sets.back(), nullptr);
    for (s_flat_matrix* m : sets) FMatrixFree(m);
}

}  // namespace
