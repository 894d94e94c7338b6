// Collision spheres: the candidate slab, sphere, capsule and capsule-pair tests, group indices and
// scales, and the sets built from a written model.
#include <gtest/gtest.h>

#include "engine/Collision.h"
#include "engine/HModel.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/engine/model/ModelFixture.h"
#include "platform/os/ByteOrder.h"

namespace {

// Leaves every field not passed in at zero, groupIndex included, whatever the group. A test that
// depends on the scale table has to set groupIndex itself.
s_collision_sphere Sphere(float x, float y, float z, float radius, uint32_t group = 1, int8_t link = -1) {
    s_collision_sphere s = {};
    s.world = {x, y, z, 0};
    s.radius = radius;
    s.group = group;
    s.link = link;
    return s;
}

// A set placed at x = `at` holding `spheres`, all groups in the mask.
struct Set {
    // info.sphereList points into this vector's storage, so adding spheres after construction
    // could leave it dangling, and a copied Set would still point at the original's spheres.
    std::vector<s_collision_sphere> spheres;
    s_collision_info info = {};
    Set(float at, std::vector<s_collision_sphere> list) : spheres(std::move(list)) {
        info.mask = 0xFFFFFFFF;
        info.numSpheres = uint32_t(spheres.size());
        info.sphereList = spheres.data();
        info.world = IDMatrix4;
        // Moves only the set's own origin along x. The spheres' world positions are absolute and
        // are not shifted by it: in a set at 2, a sphere given at 1.5 stays at 1.5.
        info.world.element[3] = at;
    }
};

class CollisionTest : public testing::Test {
protected:
    // The scale table is global and one test sets an entry to 0, so it is reset before each test
    // to keep that from leaking.
    void SetUp() override { CollisionResetScaleTable(); }
};

TEST_F(CollisionTest, SpheresShortOfTheHalfPlaneAreNoCandidatesAndLoseTheirFlags) {
    // The spheres reach x = 0.9 and x = 1.1, either side of the midpoint at 1. The flags set below
    // stand for leftovers of an earlier check.
    Set a(0, {Sphere(0.5f, 0, 0, 0.4f)}), b(2, {Sphere(1.5f, 0, 0, 0.4f)});
    a.spheres[0].flags = CSF_Check | CSF_Hit;
    b.spheres[0].flags = CSF_Hit;
    EXPECT_EQ(CollisionCheck(&a.info, &b.info), 0);
    EXPECT_EQ(a.spheres[0].flags, 0u);
    EXPECT_EQ(b.spheres[0].flags, 0u);
    EXPECT_EQ(a.info.collisions, 0u);
}

TEST_F(CollisionTest, ExactlyTouchingSpheresHit) {
    Set a(0, {Sphere(0.5f, 0, 0, 0.5f, 0x10)}), b(2, {Sphere(1.5f, 0, 0, 0.5f, 0x4)});
    // The result joins the groups hit on both sides, 0x10 | 0x4 = 0x14, while each set's
    // collisions holds only its own sphere's group.
    EXPECT_EQ(CollisionCheck(&a.info, &b.info), 0x14);
    EXPECT_TRUE(a.spheres[0].flags & CSF_Hit);
    EXPECT_TRUE(b.spheres[0].flags & CSF_Hit);
    EXPECT_EQ(a.info.collisions, 0x10u);
    EXPECT_EQ(b.info.collisions, 0x4u);
    EXPECT_EQ(a.info.posOverlap, 0.0f);  // both reach the half plane exactly
    EXPECT_EQ(a.info.negOverlap, 0.0f);
}

TEST_F(CollisionTest, AGroupOutsideTheMaskIsNeverACandidate) {
    Set a(0, {Sphere(0.5f, 0, 0, 0.6f, 2)}), b(2, {Sphere(1.5f, 0, 0, 0.6f)});
    a.info.mask = 1;
    // A marker value: it must survive the check, showing that the masked sphere is skipped before
    // its distance is written. The spheres do overlap, reaching 1.1 and 0.9.
    a.spheres[0].distance = 42.0f;
    EXPECT_EQ(CollisionCheck(&a.info, &b.info), 0);
    EXPECT_EQ(a.spheres[0].distance, 42.0f);
    EXPECT_FALSE(a.spheres[0].flags & CSF_Check);
}

TEST_F(CollisionTest, AZeroRadiusCapsuleStartTakesPartThroughItsLinkedEnd) {
    // A capsule along y from (0.9, -2) to (0.9, 2) against a sphere at (1.2, 0) of 0.4: the capsule takes
    // its start's radius (0), so the sphere reaches it 0.3 away.
    Set a(0, {Sphere(0.9f, -2, 0, 0.0f, 1, 1), Sphere(0.9f, 2, 0, 0.2f, 1)}), b(2, {Sphere(1.2f, 0, 0, 0.4f)});
    a.spheres[1].flags = CSF_Ignore;  // the end is not tested on its own
    EXPECT_EQ(CollisionCheck(&a.info, &b.info), 1);
    EXPECT_TRUE(a.spheres[0].flags & CSF_Hit);
    EXPECT_FALSE(a.spheres[1].flags & CSF_Hit);
}

TEST_F(CollisionTest, ClosestPointOfDegenerateSegmentsIsTheFirstStart) {
    const s_collision_sphere a = Sphere(1, 2, 3, 0), b = Sphere(1, 2, 3, 0);  // zero length
    const s_collision_sphere c = Sphere(0, 0, 0, 0), d = Sphere(0, 5, 0, 0);
    s_collision_sphere out = {};
    CollisionClosestPointBetween2Lines(&a, &b, &c, &d, &out);
    EXPECT_EQ(out.world.x, 1.0f);
    EXPECT_EQ(out.world.z, 3.0f);
    const s_collision_sphere e = Sphere(1, 0, 0, 0), f = Sphere(1, 4, 0, 0);  // parallel to c-d
    CollisionClosestPointBetween2Lines(&e, &f, &c, &d, &out);
    EXPECT_EQ(out.world.x, 1.0f);
    EXPECT_EQ(out.world.y, 0.0f);
    // The segments do not meet, as this one runs at z = 1. The result lies on the first segment,
    // at its nearest point to the second.
    const s_collision_sphere g = Sphere(-2, 1, 1, 0), k = Sphere(2, 1, 1, 0);  // crosses the line at x = 0
    CollisionClosestPointBetween2Lines(&g, &k, &c, &d, &out);
    EXPECT_NEAR(out.world.x, 0.0f, 1e-6f);
}

TEST_F(CollisionTest, CrossingCapsulesHit) {
    // No end sphere touches another. Only the stretches between them come close, about 0.18 apart
    // against radii summing to 0.35.
    Set a(0, {Sphere(0.8f, -1, 0, 0.1f, 1, 1), Sphere(0.8f, 1, 0, 0.1f)});
    Set b(2, {Sphere(0.5f, 0, -1, 0.25f, 1, 1), Sphere(1.5f, 0, 1, 0.25f)});
    EXPECT_EQ(CollisionCheck(&a.info, &b.info), 1);
}

TEST_F(CollisionTest, GroupIndexFollowsTheLowestBitAndScalesApply) {
    std::vector<uint8_t> bytes(3 * 32, 0);
    const uint32_t groups[3] = {0x9, 0x80000000u, 0};
    for (int i = 0; i < 3; ++i) BeWrite32(&bytes[size_t(i) * 32 + phm::S_GROUP], groups[i]);
    s_collision_sphere s[3];
    CollisionSphereInitSpheres(bytes.data(), s, 3);
    // The index counts down from bit 31: 0x9 has bit 0 lowest, giving 31, and bit 31 gives 0. An
    // empty group also gives 0.
    EXPECT_EQ(s[0].groupIndex, 31u);
    EXPECT_EQ(s[1].groupIndex, 0u);
    EXPECT_EQ(s[2].groupIndex, 0u);
    // Radius scale 0 for group bit 0: those spheres reach no farther than their centres.
    Set a(0, {Sphere(0.5f, 0, 0, 0.6f, 1)}), b(2, {Sphere(1.5f, 0, 0, 0.6f)});
    a.spheres[0].groupIndex = b.spheres[0].groupIndex = 31;
    // Checks first that the pair hits at the default scale, so the later miss can only come from
    // the scale change.
    EXPECT_EQ(CollisionCheck(&a.info, &b.info), 1);
    QorCollisionSphereScaleTable[31].radiusScale = 0.0f;
    EXPECT_EQ(CollisionCheck(&a.info, &b.info), 0);
}

class CollisionModelTest : public DrawEngineTest {};

TEST_F(CollisionModelTest, SetsComeFromTheModelAndFollowTheBones) {
    PhmSpec bar = SkinnedBar();
    bar.spheres = {{{0, 0.5f, 0, 0}, 0, 1, -1, 0x8, 0.25f}, {{0.1f, 0, 0, 0}, 0, 0, 0, 0x1, 0.5f}};
    bar.linkPoints = {{{0, 0, 1, 0}, 0, 1, -1, 0x2, 0.0f}};
    s_model* m = LoadPhm("BAR", bar);
    ASSERT_NE(m, nullptr);
    s_collision_info* info = CollisionLoad(m);
    s_link_point_info* links = LinkPointsLoad(m);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->numSpheres, 2u);
    // Group 0x8 is bit 3, so 31 - 3 = 28.
    EXPECT_EQ(info->sphereList[0].groupIndex, 28u);
    EXPECT_EQ(info->sphereList[1].link, 0);
    s_hmatrix* bones = HMatrixAlloc(m->boneList, 2, 0, nullptr);
    s_Matrix4 world = IDMatrix4;
    world.element[3] = 10.0f;
    // The bones must be brought up to date first, since both updates below take positions from
    // them.
    HMatrixUpdateMatrix(bones, &world);
    CollisionUpdate(info, bones, &world);
    LinkPointsUpdate(links, bones, &world);
    EXPECT_FLOAT_EQ(info->sphereList[0].world.x, 10.0f);
    // The local y is 0.5 and the world matrix moves only x, so the other 1.0 comes from the bone.
    EXPECT_FLOAT_EQ(info->sphereList[0].world.y, 1.5f);
    EXPECT_FLOAT_EQ(info->sphereList[1].world.x, 10.1f);
    EXPECT_FLOAT_EQ(links->linkPointList[0].world.z, 1.0f);
    EXPECT_EQ(info->world.element[3], 10.0f);
    HMatrixFree(bones);
    CollisionFree(info);
    LinkPointsFree(links);
    // Freeing null must be harmless.
    LinkPointsFree(nullptr);
    ModelFree(m);
}

}  // namespace
