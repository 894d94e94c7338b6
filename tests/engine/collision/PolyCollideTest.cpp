// Polygon collision: the line, trajectory and sphere queries over hand-filled caches, the list and
// pending limits, the axis choice, and caches filled from a written collision model through its octree.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/HModel.h"
#include "engine/Model.h"
#include "engine/PolyCollide.h"
#include "engine/World.h"
#include "tests/engine/collision/CollisionFixture.h"
#include "tests/engine/draw/DrawFixture.h"
#include "tests/engine/model/ModelFixture.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/WrlWriter.h"

namespace {

// Runs the polygon collision queries over caches with known contents and compares contact counts,
// distances, pushed positions and report texts with values worked out by hand. The base fixture
// owns a cache that tests fill polygon by polygon, from a world collision model, or from a model
// instance. The queries then read that cache and hand back a result list. PolyCollideStart goes
// before a query, which the Line and Sphere helpers take care of, and the tests read a list before
// they start the next query. Later fixtures add only the loading of a floor or of a boned model.
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class PolyCollideTest : public DrawEngineTest {
protected:
    void SetUp() override {
        DrawEngineTest::SetUp();
        // Leaves room for the largest fill by hand, 128 squares, so that an overflow seen in those
        // tests comes from the result or pending lists and not from the cache.
        m_Cache = PolyCollideCacheAllocSize(200);
        ASSERT_NE(m_Cache, nullptr);
    }
    void TearDown() override {
        // The world tests free their model while it is still set as the world model. Clearing it
        // here keeps that pointer from reaching the next test.
        PolyCollideSetWorldModel(nullptr);
        PolyCollideCacheFree(m_Cache);
    }

    // The start point doubles as the position argument. The mask 0xFFFF has every bit set, so no
    // face is left out for its kind.
    s_collision_list* Line(s_Vector3 a, s_Vector3 b, uint32_t flags = 0) {
        PolyCollideStart(nullptr);
        const s_Vector3 line[2] = {a, b};
        return PolyCollideCheckLine(m_Cache, &a, line, flags, 0xFFFF);
    }

    s_collision_list* Sphere(s_Vector3 at, float r) {
        PolyCollideStart(nullptr);
        // The position goes into a member because the query takes its address; a test can then
        // compare m_Pos with the list's pos and see that only the latter moved.
        m_Pos = at;
        return PolyCollideCheckSphere(m_Cache, &m_Pos, r, 0, 0xFFFF);
    }

    s_collision_cache* m_Cache = nullptr;
    s_Vector3 m_Pos = {};
};

TEST_F(PolyCollideTest, LineQueriesAgainstOneFace) {
    // A square from -1 to 1 in x and z on y = 0, facing up. Distances in the table are lengths
    // along the line and not fractions: the two-sided case meets the plane halfway along a line of
    // length 2 and expects 1. A line running with the normal is rejected unless flag 4 is given,
    // and both end points count as part of the line.
    AddSquare(m_Cache, -1, -1, 0.0f, 2.0f);
    const struct {
        const char* what;
        s_Vector3 a, b;
        uint32_t flags;
        int32_t count;
        float distance;
    } cases[] = {
        {"parallel, just above the plane", {-0.5f, 0.0f, 0, 0}, {0.5f, 0.0005f, 0, 0}, 0, 0, 0},
        {"starting on the face into its front", {0, 0, 0, 0}, {0, -1, 0, 0}, 0, 1, 0.0f},
        {"ending on the plane", {0.25f, 2, 0.25f, 0}, {0.25f, 0, 0.25f, 0}, 0, 1, 2.0f},
        {"along the one-sided face's normal", {0, -1, 0, 0}, {0, 1, 0, 0}, 0, 0, 0},
        {"along the normal, two-sided", {0, -1, 0, 0}, {0, 1, 0, 0}, 4, 1, 1.0f},
        {"short of the plane", {0, 3, 0, 0}, {0, 1, 0, 0}, 0, 0, 0},
        {"beside the face", {3, 1, 0, 0}, {3, -1, 0, 0}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        s_collision_list* list = Line(c.a, c.b, c.flags);
        ASSERT_EQ(list->count, c.count) << c.what;
        // On a miss there is no result entry to look at, so the details are compared only for a
        // hit.
        if (c.count) {
            EXPECT_FLOAT_EQ(list->result[0].distance, c.distance) << c.what;
            EXPECT_EQ(list->result[0].cachePoly, &m_Cache->polygons[0]);
            EXPECT_FLOAT_EQ(list->pos.y, 0.0f) << c.what;
        }
    }
}

TEST_F(PolyCollideTest, TheNearestOfSeveralFacesAndTheMasksDecide) {
    AddSquare(m_Cache, -1, -1, 0.0f, 2.0f, COLLISION_Player_Obs);
    AddSquare(m_Cache, -1, -1, 1.0f, 2.0f, COLLISION_Camera_Obs);
    // The line crosses y = 1 before y = 0. With no exclusion the upper, camera-only square wins,
    // although it was added second.
    s_collision_list* list = Line({0, 5, 0, 0}, {0, -5, 0, 0});
    ASSERT_EQ(list->count, 1);
    EXPECT_FLOAT_EQ(list->pos.y, 1.0f);
    PolyCollideStart(nullptr);
    const s_Vector3 line[2] = {{0, 5, 0, 0}, {0, -5, 0, 0}};
    // The last argument drops faces that carry the camera bit, so the line passes the upper square
    // and lands on the lower one.
    list = PolyCollideCheckLineExclude(m_Cache, &line[0], line, 0, 0xFFFF, COLLISION_Camera_Obs);
    ASSERT_EQ(list->count, 1);
    EXPECT_FLOAT_EQ(list->pos.y, 0.0f);
}

// With the centre on the plane there is no side to read from its position. The push therefore goes
// along the face normal by the full radius: y moves from 0 to 0.5.
TEST_F(PolyCollideTest, AFaceContactOfASphereCentredOnThePlanePushesByTheRadiusAlongTheNormal) {
    AddSquare(m_Cache, -1, -1, 0.0f, 2.0f);
    s_collision_list* list = Sphere({0, 0, 0, 0}, 0.5f);
    ASSERT_EQ(list->count, 1);
    EXPECT_EQ(list->result[0].flags, COLLIDE_FACE);
    EXPECT_FLOAT_EQ(list->result[0].distance, 0.5f);
    EXPECT_FLOAT_EQ(list->result[0].movement.y, 0.5f);
    EXPECT_FLOAT_EQ(list->pos.y, 0.5f);
    EXPECT_FLOAT_EQ(m_Pos.y, 0.0f);  // the caller's position is left alone
}

TEST_F(PolyCollideTest, ATriggerFaceIsReportedButPushesNothing) {
    AddSquare(m_Cache, -1, -1, 0.0f, 2.0f, COLLISION_Player_Obs | COLLISION_Trigger);
    s_collision_list* list = Sphere({0, 0.2f, 0, 0}, 0.5f);
    ASSERT_EQ(list->count, 1);
    // The depth is the radius less the height, 0.5 - 0.2 = 0.3. It is reported as for a solid
    // face, but the position keeps its 0.2.
    EXPECT_FLOAT_EQ(list->result[0].distance, 0.3f);
    EXPECT_FLOAT_EQ(list->pos.y, 0.2f);
}

TEST_F(PolyCollideTest, AnEdgeSharedByTwoFacesGivesOneEdgeResultAndAnEdgeAtExactlyTheRadiusNone) {
    AddSquare(m_Cache, -1, 0, 0.0f);
    AddSquare(m_Cache, 0, 0, 0.0f);
    // Beyond the shared far edge z = 1 between x = -1 and 1, below the plane: only the edge is touched.
    s_collision_list* list = Sphere({0.5f, -0.3f, 1.3f, 0}, 0.5f);
    // The centre is 0.3 below and 0.3 beyond the edge z = 1, so sqrt(0.09 + 0.09) = 0.42 away and
    // inside the radius of 0.5. The nearest point of the first square is its corner (0, 0, 1),
    // about 0.66 away, so the contact comes from the second square alone.
    int32_t edges = 0;
    for (int32_t i = 0; i < list->count; ++i) edges += list->result[i].flags == COLLIDE_EDGE;
    EXPECT_EQ(list->count, 1);
    EXPECT_EQ(edges, 1);

    // A convex step: the top (y = 0, x <= 0) and the side (x = 0, y <= 0) share the edge along z. A
    // sphere over the corner touches that edge only, once for each face; it is reported once (trigger
    // faces, so the first contact does not move the sphere clear of the second).
    m_Cache->count = 0;
    AddSquare(m_Cache, -1, 0, 0.0f, 1.0f, COLLISION_Player_Obs | COLLISION_Trigger);
    AddPoly(m_Cache, {{0, -1, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}}, {1, 0, 0, 0},
            COLLISION_Player_Obs | COLLISION_Trigger);
    // The centre is 0.3 in front of both planes, but its projection falls outside both faces, so
    // neither gives a face contact. The common edge is 0.42 away. Two pending candidates and one
    // result show that the duplicate goes when the pending edges are turned into results.
    list = Sphere({0.3f, 0.3f, 0.5f, 0}, 0.5f);
    EXPECT_EQ(NumCollidePending, 2);
    ASSERT_EQ(list->count, 1);
    EXPECT_EQ(list->result[0].flags, COLLIDE_EDGE);

    m_Cache->count = 0;
    AddSquare(m_Cache, 0, 0, 0.0f);
    // A touch needs a distance strictly below the radius; 0.5 against 0.5 is no contact.
    list = Sphere({0.5f, 0.0f, -0.5f, 0}, 0.5f);  // the edge z = 0 at exactly r
    EXPECT_EQ(list->count, 0);
}

TEST_F(PolyCollideTest, SegmentSphereContactTypes) {
    const s_Vector3 a = {0, 0, 0, 0}, b = {2, 0, 0, 0};
    const struct {
        // The result tells where the nearest point lies: 4 for the inside of the segment, 0x10 for
        // end a, 0x20 for end b, 0 for no contact. A centre at (-0.3, 0.5) projects before a and
        // is sqrt(0.09 + 0.25) = 0.58 from it, within the radius of 1. The last two centres are
        // exactly 1 away and do not count.
        s_Vector3 centre;
        uint32_t type;
    } cases[] = {{{1, 0.5f, 0, 0}, 4}, {{-0.3f, 0.5f, 0, 0}, 0x10}, {{2.3f, 0.5f, 0, 0}, 0x20},
                 {{1, 1.0f, 0, 0}, 0}, {{-1, 0, 0, 0}, 0}};
    for (const auto& c : cases) {
        s_Vector3 move = {};
        EXPECT_EQ(LineSegSphereIntersect(&a, &b, &c.centre, 1.0f, &move), c.type) << c.centre.x;
    }
}

TEST_F(PolyCollideTest, Trajectories) {
    // The square carries only the shadow bit, which is also the mask passed below, so the query
    // has to match that kind and not the default one.
    AddSquare(m_Cache, -5, -5, 0.0f, 10.0f, COLLISION_Shadow_Obs);
    const s_Vector3 pos = {0, 2, 0, 0}, still = {0, 0, 0, 0}, down = {0, -1, 0, 0};
    // The height follows 2 + v t + a t^2 / 2. Falling from rest gives 2 = 5 t^2, so t = sqrt(0.4),
    // about 0.63; a steady speed of 1 takes 2. With the upward acceleration the height never drops
    // below 2.
    const s_Vector3 gravity = {0, -10, 0, 0}, up = {0, 10, 0, 0}, side = {1, 0, 0, 0};
    const struct {
        const char* what;
        s_Vector3 velocity, acceleration;
        int32_t count;
        float t;
    } cases[] = {
        {"falling", still, gravity, 1, std::sqrt(0.4f)},
        {"straight down", down, still, 1, 2.0f},
        {"never reaches the plane", side, up, 0, 0},
        {"straight and parallel", side, still, 0, 0},
    };
    for (const auto& c : cases) {
        PolyCollideStart(nullptr);
        s_collision_list* list = PolyCollideCheckTrajectory(m_Cache, &pos, &c.velocity, &c.acceleration, 0, COLLISION_Shadow_Obs);
        ASSERT_EQ(list->count, c.count) << c.what;
        if (c.count) {
            // For a trajectory the distance field holds the time of the hit, not a length.
            EXPECT_NEAR(list->result[0].distance, c.t, 1e-5f) << c.what;
            // The y of movement is expected at the height of the plane, 0, and not at the drop of
            // -2.
            EXPECT_NEAR(list->result[0].movement.y, 0.0f, 1e-5f) << c.what;
        }
    }
}

TEST_F(PolyCollideTest, SixtyFiveFaceContactsKeepSixtyFourAndOneHundredTwentyEightPendingEdgesDoNotHalt) {
    ReportCapture report;
    // Trigger faces push nothing, so the sphere stays at height 0.1 and touches all 65 squares.
    // With solid faces the first push would lift it to 0.5, just clear of the others.
    for (int i = 0; i < 65; ++i) AddSquare(m_Cache, -1, -1, 0.0f, 2.0f, COLLISION_Player_Obs | COLLISION_Trigger);
    s_collision_list* list = Sphere({0, 0.1f, 0, 0}, 0.5f);
    EXPECT_EQ(list->count, COLLISION_MAX_RESULTS);
    EXPECT_GE(Count(report.Text(), "COLLIDE: Collision List Overflowed!\n"), 1);

    // Clears the first overflow's text, so that the count below covers the pending list alone.
    report.Clear();
    m_Cache->count = 0;
    for (int i = 0; i < 128; ++i) AddSquare(m_Cache, 0, 0, 0.0f, 1.0f, COLLISION_Player_Obs | COLLISION_Trigger);
    list = Sphere({-0.2f, 0.1f, 0.5f, 0}, 0.5f);  // beside edge x = 0 of each: a pending candidate
    // The centre is sqrt(0.04 + 0.01) = 0.22 from the edge x = 0 and about 0.55 from its end
    // points, so the other edges stay out of reach and a square offers one candidate.
    EXPECT_EQ(Count(report.Text(), "Collide Pending Overflow!\n"), 1);
    // The pending count stops one below the limit, and the query still goes on to process what was
    // queued.
    EXPECT_EQ(NumCollidePending, COLLIDE_MAX_PENDING - 1);
    EXPECT_EQ(list->count, 1);  // one edge, reported once
}

TEST_F(PolyCollideTest, TheAxisFollowsTheLargestNormalComponentWithTiesToXThenY) {
    const struct {
        // The table covers both tie rules: (1, 1, 1) goes to X, and (0, -1, 1) goes to Y with its
        // negative sign. The sign of the chosen component picks the _Neg bit.
        s_Vector3 n;
        uint16_t bits;
    } cases[] = {{{1, 1, 1, 0}, COLLISION_Axis_X}, {{0, -1, 1, 0}, COLLISION_Axis_Y_Neg},
                 {{0.1f, 0.2f, -0.9f, 0}, COLLISION_Axis_Z_Neg}, {{-0.8f, 0.6f, 0, 0}, COLLISION_Axis_X_Neg}};
    for (const auto& c : cases) {
        m_Cache->count = 0;
        s_cache_poly& p = AddSquare(m_Cache, 0, 0);
        p.normal = c.n;
        // Sets every axis bit first, so the test also shows that old bits are removed and not just
        // added to. The quad and player bits have to survive.
        p.flags |= COLLISION_AXIS_BITS;
        PolyCollideCalcAxis(m_Cache);
        EXPECT_EQ(p.flags & COLLISION_AXIS_BITS, c.bits) << c.n.x << " " << c.n.y << " " << c.n.z;
        EXPECT_EQ(p.flags & ~COLLISION_AXIS_BITS, COLLISION_Quad | COLLISION_Player_Obs);
    }
    ReportCapture report;
    m_Cache->count = 0;
    s_cache_poly& p = AddSquare(m_Cache, 0, 0);
    // Comparisons with NaN are false, so no component can come out as the largest. The polygon
    // then loses the axis bits AddSquare gave it, and a message is reported.
    p.normal = {std::nanf(""), 0, 0, 0};
    PolyCollideCalcAxis(m_Cache);
    EXPECT_EQ(p.flags & COLLISION_AXIS_BITS, 0);
    EXPECT_EQ(report.Text(), "POLYCOLLIDE: Error unknown polygon axis!\n");
    // Without an axis every projected point counts as inside.
    const s_Vector3 far = {50, 0, 50, 0};
    // 0 means inside. The point lies 50 units off a unit square, so only the missing axis can
    // explain the answer.
    EXPECT_EQ(InsidePolyProj(p.coord, &far, p.flags, 4), 0);
}

TEST_F(PolyCollideTest, EveryProjectedInsideTestAgreesWithTheThreeDimensionalOne) {
    // A triangle facing each of the six axes, points inside and outside.
    const s_Vector3 normals[6] = {{1, 0, 0, 0}, {-1, 0, 0, 0}, {0, 1, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, -1, 0}};
    for (const s_Vector3& n : normals) {
        // Two axes across the normal, ordered so the triangle winds counter-clockwise seen from n.
        s_Vector3 u = std::fabs(n.x) > 0 ? s_Vector3{0, 1, 0, 0} : s_Vector3{1, 0, 0, 0};
        s_Vector3 v;
        // v = n x u makes u x v point along n. For n = (0, 1, 0) and u = (1, 0, 0) this gives v =
        // (0, 0, -1), and the triangle 0, u, v then winds counter-clockwise seen from above.
        Vect3Cross(&v, &n, &u);
        m_Cache->count = 0;
        s_cache_poly& p = AddPoly(m_Cache, {{0, 0, 0, 0}, u, v}, n);
        // Weights of u and v: a point is inside when neither is negative and their sum is at most
        // 1. (0.2, 0.2) is inside, (0.7, 0.7) adds up to 1.4 and is outside, and (-0.1, 0.3) lies
        // beyond an edge.
        for (const auto& q : {std::pair{0.2f, 0.2f}, std::pair{0.7f, 0.7f}, std::pair{-0.1f, 0.3f}}) {
            const s_Vector3 pt = {u.x * q.first + v.x * q.second, u.y * q.first + v.y * q.second,
                                  u.z * q.first + v.z * q.second, 0};
            // Only inside or outside is compared, since the two functions need not return the same
            // non-zero value.
            EXPECT_EQ(InsidePolyProj(p.coord, &pt, p.flags, 3) == 0, CollideInsideCPolyXYZ(&p, &pt, 0) == 0)
                << n.x << n.y << n.z << " " << q.first;
        }
    }
}

// Adds a loader for a square floor of n x n unit quads on y = 0, centred on the origin, with or
// without an octree. The tests free the model themselves.
class PolyCollideWorldTest : public PolyCollideTest {
protected:
    s_model* LoadFloor(int32_t n, bool octree, bool badIndex = false) {
        std::vector<std::array<float, 3>> verts;
        std::vector<CollisionFace> faces;
        Floor(n, verts, faces);
        return LoadPhm("FLOOR", CollisionModelBytes(verts, faces, octree, badIndex));
    }
};

TEST_F(PolyCollideWorldTest, AFillThroughTheOctreeKeepsTheFacesOfAFillOverEveryFace) {
    s_model* model = LoadFloor(20, true);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->collisionOctTree, nullptr);
    const s_Vector3 min = {-1.5f, -1, -1.5f, 0}, max = {1.5f, 1, 1.5f, 0};
    const s_Vector3 pos = {2.2f, 0.0f, -3.7f, 0};
    std::vector<std::array<float, 3>> sets[2];
    for (int pass = 0; pass < 2; ++pass) {
        // The second pass forgets the octree: every face is visited.
        PolyCollideSetWorldModel(model);
        if (pass == 1) {
            const uint8_t* tree = model->collisionOctTree;
            // The tree pointer is null only while the world model is set. It is put back before
            // the fill, so the model is whole again when it is freed.
            model->collisionOctTree = nullptr;
            PolyCollideSetWorldModel(model);
            model->collisionOctTree = tree;
        }
        // The cache region is this box moved to the fill position: 2.2 - 1.5 = 0.7 up to 3.7 in x,
        // and -5.2 to -2.2 in z. It is larger than the box asked for in the fill. Four unit
        // squares meet each range, which gives 4 x 4 = 16.
        PolyCollideCacheSetup(m_Cache, &min, &max);
        const s_Vector3 box[2] = {{-0.5f, -0.5f, -0.5f, 0}, {0.5f, 0.5f, 0.5f, 0}};
        PolyCollideCache(m_Cache, &pos, box);
        for (int32_t i = 0; i < m_Cache->count; ++i) {
            const s_cache_poly& p = m_Cache->polygons[i];
            // The first corner differs from square to square on this grid, so it is enough to
            // identify one.
            sets[pass].push_back({p.coord[0].x, p.coord[0].y, p.coord[0].z});
            EXPECT_EQ(p.vertCount, 4);
            EXPECT_FLOAT_EQ(p.normal.y, 1.0f);
            EXPECT_EQ(p.flags & COLLISION_AXIS_BITS, COLLISION_Axis_Y);
        }
        // The octree may visit faces in another order than the plain loop, so both sets are sorted
        // before they are compared.
        std::sort(sets[pass].begin(), sets[pass].end());
    }
    EXPECT_EQ(sets[0].size(), 16u);  // the squares meeting x 0.7..3.7, z -5.2..-2.2
    EXPECT_EQ(sets[0], sets[1]);
    // A line from above lands on the floor.
    s_collision_list* list = Line({2.2f, 3, -3.7f, 0}, {2.2f, -3, -3.7f, 0});
    ASSERT_EQ(list->count, 1);
    EXPECT_FLOAT_EQ(list->pos.y, 0.0f);
    ModelFree(model);
}

TEST_F(PolyCollideWorldTest, AFullCacheTakesNothingAndABoxInsideTheRegionLeavesTheCacheAlone) {
    s_model* model = LoadFloor(10, true);
    ASSERT_NE(model, nullptr);
    PolyCollideSetWorldModel(model);
    s_collision_cache* small = PolyCollideCacheAllocSize(4);
    const s_Vector3 min = {-3, -1, -3, 0}, max = {3, 1, 3, 0};
    PolyCollideCacheSetup(small, &min, &max);
    ReportCapture report;
    const s_Vector3 pos = {0, 0, 0, 0};
    PolyCollideCacheSphere(small, &pos, 1.0f);
    // The region of 6 x 6 units meets at least 36 squares, far more than 4 fit. The fill keeps
    // what fits and reports the overflow once, not for each face left over.
    EXPECT_EQ(small->count, 4);
    EXPECT_EQ(Count(report.Text(), "AddCollisionPolyFunction: Warning - Cache Overflow\n"), 1);

    PolyCollideCacheSetup(m_Cache, &min, &max);
    // The fill stamps updateTime with GameTime, so changing the clock between calls tells a refill
    // from a reuse.
    GameTime = 5.0f;
    PolyCollideCacheSphere(m_Cache, &pos, 1.0f);
    const int16_t count = m_Cache->count;
    EXPECT_EQ(m_Cache->updateTime, 5.0f);
    GameTime = 6.0f;
    // The box around this sphere runs from 0 to 2 in x and z and from -1 to 1 in y. It stays
    // within the region of 3 units each way, 1 in y, where touching the limit still counts as
    // inside. Time, position and count must therefore not change.
    const s_Vector3 near = {1, 0, 1, 0};
    PolyCollideCacheSphere(m_Cache, &near, 1.0f);
    EXPECT_EQ(m_Cache->count, count);
    EXPECT_EQ(m_Cache->updateTime, 5.0f);
    EXPECT_EQ(m_Cache->position.x, 0.0f);
    // The box reaches 2.5 + 1 = 3.5 in x, past the limit of 3.
    const s_Vector3 away = {2.5f, 0, 0, 0};  // leaves the region: refilled around the new point
    PolyCollideCacheSphere(m_Cache, &away, 1.0f);
    EXPECT_EQ(m_Cache->updateTime, 6.0f);
    EXPECT_EQ(m_Cache->position.x, 2.5f);
    PolyCollideCacheFree(small);
    ModelFree(model);
}

TEST_F(PolyCollideWorldTest, WithAWorldLoadedTheFillsUseTheCollisionWorldModel) {
    s_model* model = LoadFloor(4, true);
    ASSERT_NE(model, nullptr);
    PolyCollideSetWorldModel(model);
    WrlSpec desc;
    desc.name = "ARENA";
    desc.atoms.resize(1);
    const std::vector<uint8_t> bytes = WrlBytes(desc);
    s_world* world = WorldLoad("ARENA", ChunkBlock(bytes), uint32_t(bytes.size()));
    ASSERT_NE(world, nullptr);
    const s_Vector3 min = {-1, -1, -1, 0}, max = {1, 1, 1, 0};
    PolyCollideCacheSetup(m_Cache, &min, &max);
    const s_Vector3 pos = {0.5f, 0, 0.5f, 0};
    PolyCollideStart(nullptr);
    s_Vector3 at = {0.5f, 0.2f, 0.5f, 0};
    // The 1 in the flags makes the query fill the cache itself, which is why nothing fills it
    // beforehand; the Sphere helper passes 0 and uses the cache as it stands. The push lifts the
    // centre from 0.2 to the radius, 0.5.
    s_collision_list* list = PolyCollideCheckSphere(m_Cache, &at, 0.5f, 1, 0xFFFF);
    EXPECT_GT(m_Cache->count, 0);
    ASSERT_GE(list->count, 1);
    EXPECT_FLOAT_EQ(list->pos.y, 0.5f);
    (void)pos;
    WorldFree(world);
    ModelFree(model);
}

TEST_F(PolyCollideWorldTest, FacesNamingVerticesPastTheTableAreSkipped) {
    s_model* model = LoadFloor(2, false, true);
    ASSERT_NE(model, nullptr);
    PolyCollideSetWorldModel(model);
    const s_Vector3 min = {-5, -1, -5, 0}, max = {5, 1, 5, 0};
    PolyCollideCacheSetup(m_Cache, &min, &max);
    const s_Vector3 pos = {0, 0, 0, 0};
    PolyCollideCacheSphere(m_Cache, &pos, 1.0f);
    // The floor has 2 x 2 = 4 faces and the region covers them all. Only face 0 names a vertex
    // outside the table, so the other three must still arrive.
    EXPECT_EQ(m_Cache->count, 3);
    ModelFree(model);
}

TEST_F(PolyCollideTest, NoCacheGivesNoContacts) {
    PolyCollideStart(nullptr);
    s_Vector3 pos = {1, 2, 3, 0};
    s_collision_list* list = PolyCollideCheckSphere(nullptr, &pos, 1.0f, 0, 0xFFFF);
    EXPECT_EQ(list->count, 0);
    // Even without a cache the caller gets a list, with no results and its own position in pos.
    EXPECT_EQ(list->pos.y, 2.0f);
    const s_Vector3 line[2] = {{0, 1, 0, 0}, {0, -1, 0, 0}};
    EXPECT_EQ(PolyCollideCheckLine(nullptr, &pos, line, 0, 0xFFFF)->count, 0);
}

}  // namespace

namespace {

class PolyCollideHModelTest : public PolyCollideTest {
protected:
    // The two-bone bar with one upward quad on bone 1 and bounds of the unit cube's double.
    s_hmodel* Load() {
        PhmSpec s = SkinnedBar();
        s.min = {-1, -1, -1, 0};
        s.max = {1, 1, 1, 0};
        s.collisionVertices = {{-1, 0, -1, 0}, {-1, 0, 1, 0}, {1, 0, 1, 0}, {1, 0, -1, 0}};
        s.normals = {{0, 1, 0, 0}};
        // The zeroed record leaves the normal index at 0, the single normal above. No axis bits
        // are stored either, so the cache fill has to work them out.
        std::array<uint8_t, 32> face{};
        BeWrite16(&face[collface::F_FLAGS], COLLISION_Quad | COLLISION_Player_Obs);
        BeWrite16(&face[collface::F_BONE_ID], 1);
        for (uint16_t k = 0; k < 4; ++k) BeWrite16(&face[collface::F_VERT_INDEX + k * 2u], k);
        s.collisionFaces = {face};
        m_Model = LoadPhm("BAR", s);
        return m_Model ? HModelLoad("BAR", 0) : nullptr;
    }
    // Writes the world matrix directly, without a hierarchy update, so a later update could
    // replace it. This lets the two bones be placed independently.
    static void Place(s_hmodel* h, int32_t bone, float x, float y) {
        s_Matrix4& m = h->hmatrix->boneList[bone].worldMatrix;
        m = IDMatrix4;
        m.element[3] = x;
        m.element[7] = y;
    }
    s_model* m_Model = nullptr;
};

TEST_F(PolyCollideHModelTest, ModelFacesFollowTheirBonesAndBoundsMakeSixOutwardQuads) {
    s_hmodel* h = Load();
    ASSERT_NE(h, nullptr);
    Place(h, 0, 5, 0);
    Place(h, 1, 0, 2);
    PolyCollideCacheHModel(m_Cache, h, nullptr);
    ASSERT_EQ(m_Cache->count, 1);
    EXPECT_EQ(m_Cache->flags & 1, 1);
    EXPECT_EQ(m_Cache->polygons[0].flags & COLLISION_AXIS_BITS, COLLISION_Axis_Y);
    // The face belongs to bone 1, which is lifted by 2 and stays around x = 0. Following bone 0
    // would have put it at x from 4 to 6, out of this line's way.
    s_collision_list* list = Line({0.5f, 5, 0.5f, 0}, {0.5f, -5, 0.5f, 0});
    ASSERT_EQ(list->count, 1);
    EXPECT_FLOAT_EQ(list->pos.y, 2.0f);

    // Emptied so that the six polygons counted next come from the bounds alone.
    m_Cache->count = 0;
    PolyCollideCacheHModelBounds(m_Cache, h, nullptr);
    ASSERT_EQ(m_Cache->count, 6);
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(m_Cache->polygons[i].flags & ~COLLISION_AXIS_BITS, 0x8180);
    // The bounds follow bone 0, 5 along x, so the box spans 4 to 6 in x and -1 to 1 in y. A line
    // from above meets the top at 1, and one from the right meets the side at 6.
    list = Line({5.5f, 5, 0.5f, 0}, {5.5f, -5, 0.5f, 0});
    ASSERT_EQ(list->count, 1);
    EXPECT_FLOAT_EQ(list->pos.y, 1.0f);
    list = Line({10, 0.5f, 0.5f, 0}, {0, 0.5f, 0.5f, 0});
    ASSERT_EQ(list->count, 1);
    EXPECT_FLOAT_EQ(list->pos.x, 6.0f);
    // The centre is 0.2 above the top at y = 1, so the push is 0.3 and ends at 1 + 0.5 = 1.5.
    list = Sphere({5.2f, 1.2f, 0.1f, 0}, 0.5f);
    ASSERT_EQ(list->count, 1);
    EXPECT_FLOAT_EQ(list->pos.y, 1.5f);

    // A full cache takes nothing more.
    ReportCapture report;
    s_collision_cache* one = PolyCollideCacheAllocSize(1);
    PolyCollideCacheHModelBounds(one, h, nullptr);
    EXPECT_EQ(one->count, 1);
    // One of the six quads fits, and a single message stands for the rest.
    EXPECT_EQ(report.Text(), "PolyCollideCacheHModelBounds: Warning - Cache Overflow\n");
    PolyCollideCacheFree(one);
    HModelFree(h);
}

TEST_F(PolyCollideHModelTest, ABonelessModelsFacesFollowTheInstancesMatrix) {
    // A rigid box prop without bones, its one face upward at its top; placed 3 up and 4 along x.
    PhmSpec s;
    PhmMesh mesh;
    mesh.commands = {{phm::MCMD_MATERIAL, 0, 0, 0}};
    s.meshes.push_back(mesh);
    s.materials.push_back(FixtureMaterial(0));
    s.min = {-1, 0, -1, 0};
    s.max = {1, 1, 1, 0};
    s.collisionVertices = {{-1, 1, -1, 0}, {-1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, -1, 0}};
    s.normals = {{0, 1, 0, 0}};
    std::array<uint8_t, 32> face{};
    BeWrite16(&face[collface::F_FLAGS], COLLISION_Quad | COLLISION_Player_Obs);
    for (uint16_t k = 0; k < 4; ++k) BeWrite16(&face[collface::F_VERT_INDEX + k * 2u], k);
    s.collisionFaces = {face};
    ASSERT_NE(LoadPhm("PROP", s), nullptr);
    s_hmodel* h = HModelLoad("PROP", 0);
    ASSERT_NE(h, nullptr);
    // Guards the point of the test: with no bones there is no bone matrix to use, although the
    // zeroed face record names bone 0.
    ASSERT_EQ(h->hmatrix->numBones, 0);
    s_Matrix4 at = IDMatrix4;
    at.element[3] = 4.0f;
    at.element[7] = 3.0f;
    HModelInitMatrix(h, &at);
    PolyCollideCacheHModel(m_Cache, h, nullptr);
    ASSERT_EQ(m_Cache->count, 1);
    s_collision_list* list = Line({4.5f, 9, 0.5f, 0}, {4.5f, -5, 0.5f, 0});
    ASSERT_EQ(list->count, 1);
    // The face sits at 1 in the model and is raised by 3, so it is hit at 4. Its x range moves to
    // 3 to 5, and a line at 0.5, where the face was before placement, has to miss.
    EXPECT_FLOAT_EQ(list->pos.y, 4.0f);
    EXPECT_EQ(Line({0.5f, 9, 0.5f, 0}, {0.5f, -5, 0.5f, 0})->count, 0);
    HModelFree(h);
}

}  // namespace

namespace {

TEST_F(PolyCollideTest, TheDebugViewsDrawWithoutDepthWritesAndPutTheStateBack) {
    AddSquare(m_Cache, -1, -1, 0.0f, 2.0f, COLLISION_Player_Obs);
    AddSquare(m_Cache, -1, -1, 1.0f, 2.0f, COLLISION_Camera_Obs);
    s_collision_list* list = Sphere({0, 0.2f, 0, 0}, 0.5f);
    ASSERT_GE(list->count, 1);
    // The set calls return the previous value. The two checks at the end can thus read what the
    // debug drawing left behind and restore the state from before the test in the same call.
    const int zwrite = DrawSetZBufferWrite(1);
    const uint32_t projection = DrawSetProjection(DC_PROJ_ORTHO);
    PolyCollideDebugDrawCache(m_Cache, 1);
    PolyCollideDebugDrawList(list);
    PolyCollideDebugDraw(nullptr);
    EXPECT_EQ(DrawSetZBufferWrite(zwrite), 1);
    EXPECT_EQ(DrawSetProjection(projection), uint32_t(DC_PROJ_ORTHO));
}

}  // namespace
