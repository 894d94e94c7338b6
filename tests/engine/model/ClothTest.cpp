// Cloth: the grid and constraints ClothInit builds, each constraint rule in a pass, the collision
// primitives (every particle and down the sphere tree), normals, texture sampling and the strips drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/Cloth.h"
#include "engine/Texture.h"
#include "tests/engine/draw/DrawFixture.h"

namespace {

// Builds small cloths, puts particles, constraints and collision primitives into a known state,
// runs one solver step and compares the result with values worked out by hand. The fixture owns
// one cloth and one collision set, which Make, Place and AddPrim fill; tests that loop over cases
// free them after each case, so the next one starts from fresh memory. The solver also reads the
// globals RealDeltaTime and solve_recusive. The fixture restores the first, while tests that
// change the second set it back to 0 themselves. A last test draws a wide cloth and reads the
// pixels back.
s_Vector3 V3(float x, float y, float z) { return {x, y, z, 0.0f}; }

// A cloth allocated and freed with the test, solved with a fixed frame time.
class ClothTest : public testing::Test {
protected:
    void SetUp() override {
        // The step length is a global shared with other tests, so it is saved here and put back in
        // TearDown.
        m_SavedDelta = RealDeltaTime;
        RealDeltaTime = 1.0f / 60.0f;
    }
    void TearDown() override {
        // This also runs after tests that freed the cloth themselves or never made one, so
        // ClothFree has to accept an empty cloth.
        ClothFree(&m_Cloth);
        if (m_Col.collision_objs) ClothCollisionFree(&m_Col);
        RealDeltaTime = m_SavedDelta;
    }

    // A w x h cloth with no gravity, so only the rules under test move particles.
    void Make(int32_t w, int32_t h, uint32_t flags, float cell = 1.0f) {
        // A failed ASSERT leaves only this helper and not the calling test, which goes on with
        // whatever cloth it has.
        ASSERT_EQ(ClothAlloc(&m_Cloth, w, h, 0), 1);
        ClothInit(&m_Cloth, cell, cell, 1.0f / 60.0f, flags);
        const s_Vector3 none = V3(0, 0, 0);
        ClothSetGravity(&m_Cloth, &none);
    }

    // Puts particle i at p, at rest.
    void Place(int32_t i, const s_Vector3& p) {
        m_Cloth.draw_vert[i].coord = {p.x, p.y, p.z, 0.0f};
        // The solver takes a particle's speed from the difference between its current and old
        // position, so making the two equal puts it at rest.
        m_Cloth.draw_vert_old_pos[i] = p;
    }
    const s_Vector4& P(int32_t i) const { return m_Cloth.draw_vert[i].coord; }

    // Allocates the collision set on first use, with room for four primitives, and returns a
    // zeroed entry. Callers may add at most four before freeing the set, and they fill in both the
    // radius and its square.
    s_collisonsprim& AddPrim(uint16_t type) {
        if (!m_Col.collision_objs) {
            // This is an EXPECT because ASSERT can only be used in functions that return nothing.
            EXPECT_EQ(ClothCollisionAlloc(&m_Col, 4), 1);
        }
        s_collisonsprim& p = m_Col.collision_objs[m_Col.num_collision_objs++];
        std::memset(static_cast<void*>(&p), 0, sizeof p);
        p.type = type;
        return p;
    }

    s_cloth m_Cloth = {};
    s_cloth_collision m_Col = {};
    float m_SavedDelta = 0.0f;
};

// ---- Building ----

TEST_F(ClothTest, InitLaysOutTheGridAndBuildsConstraintsInOrderByItsFlags) {
    // Five columns by four rows with a cell of 2. Particles are numbered row by row from the top,
    // so particle 19 is the last column of row 3, at x = 4 x 2 and y = (4 - 3) x 2.
    Make(5, 4, 0, 2.0f);
    EXPECT_FLOAT_EQ(P(0).y, 8.0f);  // row 0 on top: (H - y) x height
    EXPECT_FLOAT_EQ(P(3 * 5 + 4).x, 8.0f);
    EXPECT_FLOAT_EQ(P(3 * 5 + 4).y, 2.0f);
    EXPECT_FLOAT_EQ(m_Cloth.draw_vert[4].u, 0.99f);
    EXPECT_FLOAT_EQ(m_Cloth.draw_vert[3 * 5].v, 0.99f);
    // 4 x 4 horizontal, 5 x 3 vertical, 4 x 3 + 5 x 2 bend, 2 x 1 x 2 diagonals.
    EXPECT_EQ(m_Cloth.num_constraints, 16 + 15 + 12 + 10 + 4);
    // VertAttachedConstraints marks the end of the constraints that ClothInit built; pins that the
    // owner adds go after it.
    EXPECT_EQ(m_Cloth.VertAttachedConstraints, m_Cloth.num_constraints);
    const s_constraint* c = m_Cloth.constraints;
    // The families follow each other: horizontal from 0, vertical from 16, bend from 31, diagonals
    // from 53. A row has four horizontal constraints, so entry 5 is the second one of row 1.
    EXPECT_EQ(c[5].type, CLOTH_CONS_STRETCH);
    EXPECT_EQ(c[5].a, 6);  // row 1, column 1
    EXPECT_EQ(c[5].b, 7);
    EXPECT_FLOAT_EQ(c[5].lengthsq, 4.0f);
    EXPECT_EQ(c[16].a, 0);  // vertical: column by column
    EXPECT_EQ(c[16].b, 5);
    // A column has three vertical constraints, 16 to 18 for column 0, so entry 19 opens column 1.
    EXPECT_EQ(c[19].a, 1);
    EXPECT_EQ(c[31].type, CLOTH_CONS_BEND);
    // A bend constraint skips one particle, so its rest length is two cells: 2 x 2 = 4.
    EXPECT_EQ(c[31].b, 2);
    EXPECT_FLOAT_EQ(c[31].length, 4.0f);
    const s_constraint& diag = c[53];
    EXPECT_EQ(diag.a, 2);
    // A diagonal spans two columns and two rows. With a cell of 2 both sides are 4, and the length
    // is the root of 16 + 16. The next entry ends at particle 10, in column 0 of the same row.
    EXPECT_EQ(diag.b, 2 + 10 + 2);
    EXPECT_NEAR(diag.length, std::sqrt(32.0f), 1e-5f);
    EXPECT_EQ(c[54].b, 2 + 10 - 2);
    // Without the range flag the span for the extra vertical passes is empty.
    EXPECT_EQ(m_Cloth.VerticalConsIndexEnd, m_Cloth.VerticalConsIndexStart);
}

TEST_F(ClothTest, InitFlagsChooseTheVerticalKindAndLeaveOutFamilies) {
    // All cases use the 5 x 4 cloth with its 57 constraints. Leaving out the 16 horizontal ones
    // gives 41 and moves the first vertical one to index 0; leaving out the 22 bend and 4 diagonal
    // ones gives 31.
    const struct {
        uint32_t flags;
        int32_t count;
        int32_t vertical;  // the first vertical constraint's type
        int32_t firstVertical;
    } cases[] = {
        {CLOTH_INIT_VERTICAL_RANGE, 57, CLOTH_CONS_VERTICAL, 16},
        {CLOTH_INIT_EXACT_VERTICAL, 57, CLOTH_CONS_EXACT, 16},
        {CLOTH_INIT_NO_HORIZONTAL, 41, CLOTH_CONS_STRETCH, 0},
        {CLOTH_INIT_NO_BEND | CLOTH_INIT_NO_DIAGONALS, 31, CLOTH_CONS_STRETCH, 16},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.flags);
        Make(5, 4, k.flags);
        EXPECT_EQ(m_Cloth.num_constraints, k.count);
        EXPECT_EQ(m_Cloth.constraints[k.firstVertical].type, k.vertical);
        EXPECT_EQ(m_Cloth.constraints[k.firstVertical].b, 5);
        if (k.flags & CLOTH_INIT_VERTICAL_RANGE) {
            EXPECT_EQ(m_Cloth.VerticalConsIndexStart, 16);
            // The end is exclusive: 16 to 31 covers the 15 vertical constraints.
            EXPECT_EQ(m_Cloth.VerticalConsIndexEnd, 31);
        }
        ClothFree(&m_Cloth);
    }
}

TEST_F(ClothTest, ATwoByTwoClothHasNoBendOrDiagonals) {
    // Two horizontal and two vertical constraints remain. Bend and diagonal ones reach two cells
    // away, which this grid does not have.
    Make(2, 2, 0);
    ASSERT_EQ(m_Cloth.num_constraints, 4);
    for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(m_Cloth.constraints[k].type, CLOTH_CONS_STRETCH) << k;
}

TEST_F(ClothTest, ASingleColumnOrRowTakesTheOffsetForItsTextureCoordinate) {
    Make(1, 3, 0);
    // The offset is set after the allocation and takes effect with the second ClothInit. A single
    // column has no width to spread u over, so each particle gets the offset itself, while v still
    // runs to 0.99 over the three rows.
    m_Cloth.uOffset = 0.25f;
    ClothInit(&m_Cloth, 1.0f, 1.0f, 1.0f / 60.0f, 0);
    for (int32_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(m_Cloth.draw_vert[i].u, 0.25f) << i;
    EXPECT_FLOAT_EQ(m_Cloth.draw_vert[2].v, 0.99f);
    ClothFree(&m_Cloth);
    Make(4, 1, 0);
    // With one row it is v that has no span; no offset was set for it, so it stays 0.
    EXPECT_FLOAT_EQ(m_Cloth.draw_vert[3].v, 0.0f);
    EXPECT_FLOAT_EQ(m_Cloth.draw_vert[3].u, 0.99f);
}

TEST_F(ClothTest, AllocSetsTheDefaultsAndSizesTheSphereTree) {
    ASSERT_EQ(ClothAlloc(&m_Cloth, 50, 35, 0), 1);
    EXPECT_EQ(m_Cloth.num_particles, 1750);
    EXPECT_EQ(m_Cloth.num_iterations, 1);
    EXPECT_EQ(m_Cloth.num_vertical_iterations, 3);
    EXPECT_FLOAT_EQ(m_Cloth.BEND_CONST_VALUE, 0.05f);
    EXPECT_FLOAT_EQ(m_Cloth.VelocityDampValue.y, 0.99f);
    // The constraint array has room for six per particle, which also bounds the pins an owner can
    // add.
    EXPECT_EQ(m_Cloth.max_constraints, 1750 * 6);
    // 25 x 18, 13 x 9, 7 x 5, 4 x 3, 2 x 2, 1 and one more.
    EXPECT_EQ(m_Cloth.max_hier_csphere, 1 + 450 + 117 + 35 + 12 + 4 + 1);
    // These four arrays must start on a 32-byte boundary.
    for (void* p : {static_cast<void*>(m_Cloth.cverts), static_cast<void*>(m_Cloth.constraints),
                    static_cast<void*>(m_Cloth.draw_vert), static_cast<void*>(m_Cloth.HierCollisionSpheres)})
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 32, 0u);
    ClothFree(&m_Cloth);
    // Freeing also clears the pointers, so a second free or a later test for null works.
    EXPECT_EQ(m_Cloth.draw_vert, nullptr);
    EXPECT_EQ(m_Cloth.HierCollisionSpheres, nullptr);
    // A size of zero is refused with 0 and leaves the cloth without arrays.
    EXPECT_EQ(ClothAlloc(&m_Cloth, 0, 5, 0), 0);
    EXPECT_EQ(m_Cloth.draw_vert, nullptr);
}

// ---- Constraint rules ----

// One constraint between particles 0 and 1 of a 2 x 1 cloth, solved once.
TEST_F(ClothTest, EachConstraintTypeAppliesItsRuleInAPass) {
    // Positions are chosen so that only one rule acts. A stretch constraint only pulls its ends
    // together and a bend constraint only pushes them apart, so "stretch compressed" and "bend
    // stretched" expect no movement. The spring moves its particle by springK times the offset
    // from the point, 2 - 0.5 x 2 = 1, and leaves it alone at a distance of 0.05. Two exact ends
    // on one spot have no direction to move along and stay put.
    const struct {
        const char* what;
        int32_t type;
        float length;   // rest length (type 7: springK)
        s_Vector3 a, b;  // starting positions
        s_Vector3 point;  // attached_point
        s_Vector3 wantA, wantB;
    } cases[] = {
        {"stretch at rest", 2, 1.0f, V3(0, 0, 0), V3(1, 0, 0), {}, V3(0, 0, 0), V3(1, 0, 0)},
        {"vertical at rest", 3, 1.0f, V3(0, 0, 0), V3(0, 1, 0), {}, V3(0, 0, 0), V3(0, 1, 0)},
        {"bend at rest", 4, 2.0f, V3(0, 0, 0), V3(2, 0, 0), {}, V3(0, 0, 0), V3(2, 0, 0)},
        {"stretch compressed", 2, 2.0f, V3(0, 0, 0), V3(1, 0, 0), {}, V3(0, 0, 0), V3(1, 0, 0)},
        {"bend stretched", 4, 1.0f, V3(0, 0, 0), V3(2, 0, 0), {}, V3(0, 0, 0), V3(2, 0, 0)},
        // D = 4, L^2 = 1: m = 1/5 - 1/2 = -0.3, so each end moves 0.6 along d.
        {"stretch pulled in", 2, 1.0f, V3(0, 0, 0), V3(2, 0, 0), {}, V3(0.6f, 0, 0), V3(1.4f, 0, 0)},
        // D = 1, L^2 = 4: m = 0.3, scaled by 0.05 since D > 0.05 L^2.
        {"bend pushed out", 4, 2.0f, V3(0, 0, 0), V3(1, 0, 0), {}, V3(-0.015f, 0, 0), V3(1.015f, 0, 0)},
        // D = 0.01 < 0.05 L^2: the full m = 4/4.01 - 0.5.
        {"bend pushed out unscaled", 4, 2.0f, V3(0, 0, 0), V3(0.1f, 0, 0), {}, V3(-0.0497506f, 0, 0),
         V3(0.1497506f, 0, 0)},
        {"pin", 1, 0.0f, V3(0, 0, 0), V3(1, 0, 0), V3(5, 6, 7), V3(5, 6, 7), V3(1, 0, 0)},
        {"pin x and y", 5, 0.0f, V3(0, 0, 3), V3(1, 0, 0), V3(5, 6, 7), V3(5, 6, 3), V3(1, 0, 0)},
        // |e| = 2, L = 1: c = 0.1; a moves 0.3 towards b, b 0.7 towards a.
        {"exact 30/70", 6, 1.0f, V3(0, 0, 0), V3(2, 0, 0), {}, V3(0.3f, 0, 0), V3(1.3f, 0, 0)},
        {"exact on one spot", 6, 1.0f, V3(1, 1, 1), V3(1, 1, 1), {}, V3(1, 1, 1), V3(1, 1, 1)},
        {"spring", 7, -0.5f, V3(2, 0, 0), V3(9, 9, 9), V3(0, 0, 0), V3(1, 0, 0), V3(9, 9, 9)},
        {"spring close enough", 7, -0.5f, V3(0.05f, 0, 0), V3(9, 9, 9), V3(0, 0, 0), V3(0.05f, 0, 0),
         V3(9, 9, 9)},
        {"unused", 0, 1.0f, V3(0, 0, 0), V3(5, 0, 0), {}, V3(0, 0, 0), V3(5, 0, 0)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Without horizontal constraints a 2 x 1 cloth has none at all, so the entry written below
        // is the only one solved.
        Make(2, 1, CLOTH_INIT_NO_HORIZONTAL);
        Place(0, k.a);
        Place(1, k.b);
        s_constraint& c = m_Cloth.constraints[0];
        std::memset(&c, 0, sizeof c);
        c.type = k.type;
        c.a = 0;
        // The table reuses its length column for springK. A spring ties one particle to a point,
        // so no second particle is set.
        if (k.type == CLOTH_CONS_SPRING) c.springK = k.length;
        else c.b = 1;
        c.length = k.length;
        c.lengthsq = k.length * k.length;
        c.attached_point = k.point;
        m_Cloth.num_constraints = 1;
        // Both counts are 1, which makes the entry count as one of the cloth's own constraints and
        // leaves no owner pins after it.
        m_Cloth.VertAttachedConstraints = 1;
        // Both particles are at rest and there is no gravity, so whatever moves them in this step
        // is the constraint.
        ClothSolve(&m_Cloth, nullptr, nullptr);
        for (int32_t i = 0; i < 2; ++i) {
            const s_Vector3& w = i == 0 ? k.wantA : k.wantB;
            EXPECT_NEAR(P(i).x, w.x, 1e-5f) << i;
            EXPECT_NEAR(P(i).y, w.y, 1e-5f) << i;
            EXPECT_NEAR(P(i).z, w.z, 1e-5f) << i;
        }
        ClothFree(&m_Cloth);
    }
}

TEST_F(ClothTest, OwnerPinsHoldThroughTheStep) {
    Make(3, 1, 0);
    for (int32_t i = 0; i < 3; ++i) Place(i, V3(float(i), 0, 0));
    // The old position lies one unit above the current one. Without the pins, the step would carry
    // particles 0 and 2 on downwards by about 0.99, the speed after damping.
    m_Cloth.draw_vert_old_pos[0] = V3(0, 1, 0);  // moving down at one unit a frame
    m_Cloth.draw_vert_old_pos[2] = V3(2, 1, 0);
    // Pins go into the first slots after the constraints ClothInit built. Only num_constraints is
    // raised below; VertAttachedConstraints stays as it is, and that is how the solver tells the
    // pins from the rest.
    const int32_t first = m_Cloth.VertAttachedConstraints;
    s_constraint* c = &m_Cloth.constraints[first];
    std::memset(c, 0, 2 * sizeof *c);
    c[0].type = CLOTH_CONS_PIN;
    c[0].a = 0;
    c[0].attached_point = V3(0, 0, 0);
    // This kind holds only x and y, so z would be left free.
    c[1].type = CLOTH_CONS_PIN_XY;
    c[1].a = 2;
    c[1].attached_point = V3(2, 0, 0);
    m_Cloth.num_constraints = first + 2;
    ClothSolve(&m_Cloth, nullptr, nullptr);
    EXPECT_FLOAT_EQ(P(0).y, 0.0f);
    EXPECT_FLOAT_EQ(P(2).y, 0.0f);
}

TEST_F(ClothTest, WithoutConstraintsOnlyIntegrationCollisionAndNormalsRun) {
    Make(3, 3, 0);
    const s_Vector3 down = V3(0, -1, 0);
    ClothSetGravity(&m_Cloth, &down);
    // Constraints are switched off by their count, so each particle ends exactly where integration
    // and the floor put it.
    m_Cloth.num_constraints = 0;
    m_Cloth.mass[4] = 2.0f;
    m_Cloth.cverts[7].force = V3(0, 0, 0.5f);
    m_Cloth.draw_vert_old_pos[1] = V3(1, 3.1f, 0);  // falling 0.1 a frame
    s_collisonsprim& floor = AddPrim(CLOTH_PRIM_FLOOR);
    floor.s.height = 1.5f;
    // The step takes its length from this global, not from the 1/60 given to ClothInit, so gravity
    // adds 9.8 x 0.1 x 0.1 = 0.098 in this step.
    RealDeltaTime = 0.1f;
    ClothSolve(&m_Cloth, &m_Col, nullptr);
    const float g = 9.8f * 0.01f;
    EXPECT_NEAR(P(0).y, 3.0f - g, 1e-5f);
    // The speed of 0.1 is damped by 0.99 before gravity is added: 3 - 0.099 - 0.098 = 2.803.
    EXPECT_NEAR(P(1).y, 3.0f - 0.1f * 0.99f - g, 1e-5f);
    EXPECT_NEAR(P(4).y, 2.0f - 2.0f * g, 1e-5f);  // mass 2 falls twice as far
    EXPECT_FLOAT_EQ(P(6).y, 1.5f);                // 1 - g lands on the floor
    // The force moves the particle by its full value; unlike gravity it is not scaled by the frame
    // time.
    EXPECT_NEAR(P(7).z, 0.5f, 1e-6f);
    // The position before the step becomes the old position, which gives the next step its speed.
    EXPECT_NEAR(m_Cloth.draw_vert_old_pos[1].y, 3.0f, 1e-6f);
    EXPECT_EQ(m_Cloth.flags.word & CLOTH_FLAG_COLLIDED, 0u);  // the floor does not count
    // Particle 7 was pushed out of the plane: the normal above it leans.
    EXPECT_GT(std::fabs(m_Cloth.draw_vert[4].normal.y), 0.1f);
}

TEST_F(ClothTest, VerticalPassesRunOnlyOverTheRangeFlagOneBuilt) {
    const struct {
        uint32_t flags;
        bool tighter;
    } cases[] = {{0, false}, {CLOTH_INIT_VERTICAL_RANGE, true}};
    float gap[2] = {};
    for (int32_t n = 0; n < 2; ++n) {
        SCOPED_TRACE(cases[n].flags);
        // The run without vertical passes comes first, because it records the gap that the run
        // with five passes is compared with.
        for (int32_t passes : {0, 5}) {
            Make(1, 3, cases[n].flags);
            m_Cloth.num_vertical_iterations = passes;
            // Row 1 is at y = 2, so the lowest constraint is now 6 long with a rest length of 1,
            // too much for one ordinary pass to close.
            Place(2, V3(0, -4, 0));  // bottom pulled far down
            ClothSolve(&m_Cloth, nullptr, nullptr);
            const float g = std::fabs(P(1).y - P(2).y - 1.0f);  // off its rest length
            if (passes == 0) gap[n] = g;
            else if (cases[n].tighter) EXPECT_LT(g, gap[n] - 0.01f);
            else EXPECT_FLOAT_EQ(g, gap[n]);
            ClothFree(&m_Cloth);
        }
    }
}

// ---- Collision ----

TEST_F(ClothTest, PrimitivesPushParticlesOutAndFlagTheContact) {
    // The capsule's centre is the lower end of its axis: with height 2 and radius 1 the body runs
    // from y = 0 to 2 and the caps reach -1 and 3. A particle exactly on a surface is no contact,
    // the floor moves a particle without setting the flag, and an unknown type does nothing. A
    // texture capsule without a texture acts as a plain one.
    const struct {
        const char* what;
        uint16_t type;
        s_Vector3 center;
        float radius, height;
        s_Vector3 particle, want;
        bool collided;
    } cases[] = {
        {"sphere surface", 1, V3(0, 0, 0), 1.0f, 0.0f, V3(0, 1, 0), V3(0, 1, 0), false},
        {"sphere inside", 1, V3(0, 0, 0), 2.0f, 0.0f, V3(0, 0, 1), V3(0, 0, 2), true},
        {"capsule body", 2, V3(0, 0, 0), 1.0f, 2.0f, V3(0.5f, 1.0f, 0), V3(1, 1, 0), true},
        {"capsule top cap", 2, V3(0, 0, 0), 1.0f, 2.0f, V3(0, 2.5f, 0), V3(0, 3, 0), true},
        {"capsule bottom cap", 2, V3(0, 0, 0), 1.0f, 2.0f, V3(0, -0.5f, 0), V3(0, -1, 0), true},
        {"capsule out of range", 2, V3(0, 0, 0), 1.0f, 2.0f, V3(0, 3.5f, 0), V3(0, 3.5f, 0), false},
        {"capsule beside", 2, V3(0, 0, 0), 1.0f, 2.0f, V3(1.5f, 1.0f, 0), V3(1.5f, 1.0f, 0), false},
        {"texture capsule, no texture", 4, V3(0, 0, 0), 1.0f, 2.0f, V3(0, 1, 0.5f), V3(0, 1, 1), true},
        {"texture capsule cap", 4, V3(0, 0, 0), 1.0f, 2.0f, V3(0, 2.5f, 0), V3(0, 3, 0), true},
        {"floor", 6, V3(0, 0, 0), 0.0f, 1.0f, V3(3, 0.5f, 0), V3(3, 1, 0), false},
        {"unknown type", 3, V3(0, 0, 0), 5.0f, 5.0f, V3(0, 0, 0), V3(0, 0, 0), false},
    };
    // Every case runs twice, once testing each particle and once going down the sphere tree, and
    // both ways must give the same result.
    for (const int32_t recursive : {0, 1}) {
        solve_recusive = recursive;
        for (const auto& k : cases) {
            SCOPED_TRACE(testing::Message() << k.what << (recursive ? " (tree)" : ""));
            Make(3, 3, CLOTH_INIT_NO_HORIZONTAL | CLOTH_INIT_NO_BEND | CLOTH_INIT_NO_DIAGONALS);
            m_Cloth.num_constraints = 0;
            // The other particles far away; particle 4 under test.
            for (int32_t i = 0; i < 9; ++i) Place(i, V3(100.0f + float(i % 3), 100.0f - float(i / 3), 0));
            Place(4, k.particle);
            s_collisonsprim& p = AddPrim(k.type);
            p.s.center = k.center;
            p.s.radius = k.radius;
            p.s.radius_sq = k.radius * k.radius;
            p.s.height = k.height;
            ClothSolve(&m_Cloth, &m_Col, nullptr);
            EXPECT_NEAR(P(4).x, k.want.x, 1e-5f);
            EXPECT_NEAR(P(4).y, k.want.y, 1e-5f);
            EXPECT_NEAR(P(4).z, k.want.z, 1e-5f);
            EXPECT_EQ((m_Cloth.flags.word & CLOTH_FLAG_COLLIDED) != 0, k.collided);
            ClothFree(&m_Cloth);
            ClothCollisionFree(&m_Col);
        }
    }
    // TearDown does not restore this switch, so it is set back here for the tests that follow.
    solve_recusive = 0;
}

// A 4 x 4 texture whose first byte per texel is 40 x column + 10 x row.
struct RampTexture {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(4 * 4 * 4, 0);
    s_texture_map map = {};
    s_texture tex = {};
    // The map points into `pixels` and the texture points at the map. A copy of this struct would
    // still point into the original, so it is used in place and must outlive the primitive that
    // refers to it.
    RampTexture() {
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x) pixels[size_t((y * 4 + x) * 4)] = uint8_t(40 * x + 10 * y);
        map.width = map.height = 4;
        map.imageSize = uint32_t(pixels.size());
        map.image = pixels.data();
        tex.file.numMaps = 1;
        tex.file.maps = &map;
    }
};

TEST_F(ClothTest, TextureValuesBlendTheFirstByteOfFourNeighbours) {
    RampTexture ramp;
    const struct {
        // On this 4 x 4 texture a coordinate of 1 reaches texel 2, which leaves a right and a
        // lower neighbour to blend with. For (0.25, 0.5) that is column 0.5 and row 1: 20 + 10 =
        // 30. For (1, 1) it is 80 + 20 = 100.
        float u, v, want;
    } cases[] = {{0, 0, 0}, {0.5f, 0, 40}, {0.25f, 0.5f, 30}, {1, 1, 100}};
    for (const auto& k : cases) EXPECT_NEAR(ClothGetTextureValue(k.u, k.v, &ramp.tex), k.want, 1e-4f) << k.u << "," << k.v;
    // Without a texture the value is 0, so a capsule that has none keeps its plain radius.
    EXPECT_EQ(ClothGetTextureValue(0.5f, 0.5f, nullptr), 0.0f);
}

TEST_F(ClothTest, ATextureCapsulePushesTheBodyFurtherWhereTheTextureIsBright) {
    RampTexture ramp;
    Make(1, 1, 0);
    // At u = v = 0.5 the sample falls on column 1, row 1, whose value is 40 + 10 = 50.
    Place(0, V3(0, 1, 0.5f));  // n = (0, 0, 1): u = 0.5; t = 0.5: v = 0.5
    s_collisonsprim& p = AddPrim(CLOTH_PRIM_TEXTURE_CAPSULE);
    p.s.radius = 1.0f;
    p.s.radius_sq = 1.0f;
    p.s.height = 2.0f;
    p.s.texture = &ramp.tex;
    p.s.tdepth = 2.55f;  // a value of 50 becomes 0.5
    ClothSolve(&m_Cloth, &m_Col, nullptr);
    // The texture adds 50 / 255 x 2.55 = 0.5 to the radius, so the particle is pushed out to 1.5
    // instead of 1.
    EXPECT_NEAR(P(0).z, 1.0f + 0.5f, 1e-4f);
    EXPECT_NE(m_Cloth.flags.word & CLOTH_FLAG_COLLIDED, 0u);
}

TEST_F(ClothTest, HangingFromTheCeilingKeepsEveryParticleAtOrBelowTheFirst) {
    Make(2, 2, CLOTH_INIT_NO_HORIZONTAL | CLOTH_INIT_NO_BEND | CLOTH_INIT_NO_DIAGONALS);
    m_Cloth.num_constraints = 0;
    m_Cloth.flags.word = CLOTH_FLAG_HANGING_FROM_CEILING;
    // Particle 0 sets the ceiling at y = 1. Particle 3 is placed above it and particle 1 still has
    // its grid height of 2, so both have to be brought down.
    Place(0, V3(0, 1, 0));
    Place(3, V3(1, 4, 0));
    ClothSolve(&m_Cloth, nullptr, nullptr);
    EXPECT_FLOAT_EQ(P(3).y, 1.0f);
    EXPECT_FLOAT_EQ(P(1).y, 1.0f);  // was 2, the grid's top row
}

TEST_F(ClothTest, TheSphereTreeEnclosesItsParticlesAndFindsTheSameContacts) {
    // The sizes cover a small tree and a deep one, both with odd counts on some level, where a
    // node has fewer children than usual.
    for (const auto& size : {std::pair{7, 5}, std::pair{50, 35}}) {
        SCOPED_TRACE(size.first);
        std::vector<s_Vector4> flat;
        // The flat run must come first: it stores the positions that the tree run is compared
        // with.
        for (const int32_t recursive : {0, 1}) {
            solve_recusive = recursive;
            Make(size.first, size.second, 0, 0.25f);
            s_collisonsprim& p = AddPrim(CLOTH_PRIM_SPHERE);
            // The sphere's centre lies 0.3 in front of the sheet and its radius is 0.6, so it cuts
            // the sheet in a circle of about 0.52 and touches some particles but not all.
            p.s.center = V3(0.9f, 0.8f, 0.3f);
            p.s.radius = 0.6f;
            p.s.radius_sq = 0.36f;
            ClothSolve(&m_Cloth, &m_Col, nullptr);
            // Rebuilds the spheres from the positions after the step, because the check below
            // compares them with the final particles.
            ClothUpdateHierSpheres(&m_Cloth);
            const s_hier_cspheres* nodes = m_Cloth.HierCollisionSpheres;
            const s_hier_cspheres& root = nodes[m_Cloth.HierSphereRootIndex];
            // The root is the node without a parent, and its sphere has to hold the whole cloth;
            // the small margin allows for rounding.
            EXPECT_EQ(root.parent, -1);
            for (int32_t i = 0; i < m_Cloth.num_particles; ++i) {
                const s_Vector3 d = {P(i).x - root.center.x, P(i).y - root.center.y, P(i).z - root.center.z, 0};
                EXPECT_LE(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), root.radius + 1e-4f) << i;
            }
            if (recursive == 0)
                for (int32_t i = 0; i < m_Cloth.num_particles; ++i) flat.push_back(P(i));
            else
                for (int32_t i = 0; i < m_Cloth.num_particles; ++i) {
                    EXPECT_FLOAT_EQ(P(i).x, flat[size_t(i)].x) << i;
                    EXPECT_FLOAT_EQ(P(i).z, flat[size_t(i)].z) << i;
                }
            EXPECT_NE(m_Cloth.flags.word & CLOTH_FLAG_COLLIDED, 0u);
            ClothFree(&m_Cloth);
            ClothCollisionFree(&m_Col);
        }
    }
    solve_recusive = 0;
}

// ---- Normals ----

TEST_F(ClothTest, NormalsFollowTheSheetWithTheLastRowAndColumnCopied) {
    Make(3, 3, 0);
    ClothCalcNormals(&m_Cloth, nullptr);
    // A flat sheet faces +z, including the last row and column, which have no neighbour further on
    // to compute from.
    for (int32_t i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(m_Cloth.draw_vert[i].normal.z, 1.0f) << i;
    // Row 1 pushed back: the top row's normals lean down.
    for (int32_t x = 0; x < 3; ++x) Place(3 + x, V3(float(x), 2.0f, -1.0f));
    ClothCalcNormals(&m_Cloth, nullptr);
    const s_Vector3& n = m_Cloth.draw_vert[0].normal;
    // The edge from row 0 to row 1 is now (0, -1, -1). Together with the edge along x it gives a
    // normal with equal parts of -y and +z, each the root of one half.
    EXPECT_NEAR(n.y, -std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(n.z, std::sqrt(0.5f), 1e-5f);
    EXPECT_FLOAT_EQ(m_Cloth.draw_vert[2].normal.y, n.y);   // row's last from its left
    EXPECT_FLOAT_EQ(m_Cloth.draw_vert[6].normal.y, m_Cloth.draw_vert[3].normal.y);  // last row from above
    // One normal per column, given for the first row, replaces what would be computed there; the
    // rows below are not affected.
    std::vector<s_Vector3> given(3, V3(1, 0, 0));
    ClothCalcNormals(&m_Cloth, given.data());
    EXPECT_FLOAT_EQ(m_Cloth.draw_vert[1].normal.x, 1.0f);
    EXPECT_NEAR(m_Cloth.draw_vert[4].normal.z, std::sqrt(0.5f), 1e-5f);  // computed from row 1 on
}

// ---- Texture coordinates and drawing ----

TEST_F(ClothTest, RegionsSetTheirCoordinatesAndPinTheirEdgesBeforeDrawing) {
    Make(6, 4, 0);
    const s_Irect32 regions[2] = {{0, 0, 3, 3}, {3, 0, 2, 3}};
    const s_Frect32 uvs[2] = {{0.0f, 0.0f, 0.9f, 0.6f}, {0.1f, 0.2f, 0.4f, 0.3f}};
    ClothDrawMultiTextureSetUV(&m_Cloth, regions, uvs, 2);
    // SetUV steps by the region's width over its column count: column 2 of 3 gets 2 / 3 x 0.9 =
    // 0.6, and row 2 of 3 gets 2 / 3 x 0.6 = 0.4.
    EXPECT_FLOAT_EQ(m_Cloth.draw_vert[1 * 6 + 2].u, 0.6f);
    EXPECT_FLOAT_EQ(m_Cloth.draw_vert[2 * 6 + 2].v, 0.4f);
    // Column 4 is the second of two columns in region 1: 0.1 + 1 / 2 x 0.4 = 0.3.
    EXPECT_FLOAT_EQ(m_Cloth.draw_vert[4].u, 0.1f + 0.2f);
    // Column 3 belongs to both regions but needs u = 0.9 as the end of the first and 0.1 as the
    // start of the second. One vertex cannot hold both, so each region has to be fixed directly
    // before it is drawn.
    ClothDrawPartialFixUV(&m_Cloth, &regions[0], &uvs[0]);
    EXPECT_FLOAT_EQ(m_Cloth.draw_vert[1 * 6 + 3].u, 0.9f);  // column x + w
    EXPECT_FLOAT_EQ(m_Cloth.draw_vert[2 * 6 + 1].v, 0.6f);  // row y + h - 1
    EXPECT_FLOAT_EQ(m_Cloth.draw_vert[1].v, 0.0f);
    ClothDrawPartialFixUV(&m_Cloth, &regions[1], &uvs[1]);
    EXPECT_FLOAT_EQ(m_Cloth.draw_vert[1 * 6 + 3].u, 0.1f);  // the shared column starts the next region
    // The far edge of the second region is column 3 + 2 = 5, with u = 0.1 + 0.4 = 0.5.
    EXPECT_FLOAT_EQ(m_Cloth.draw_vert[1 * 6 + 5].u, 0.5f);
}

// A cloth wider than one strip holds, drawn flat white over a black screen: a strip restarted wrongly
// leaves a gap or a fold at column 46.
class ClothDrawTest : public DrawEngineTest {};

TEST_F(ClothDrawTest, ALongRowIsDrawnWithoutAGapWhereItsStripsRestart) {
    s_cloth cloth = {};
    ASSERT_EQ(ClothAlloc(&cloth, 120, 3, 0), 1);
    ClothInit(&cloth, 1.0f, 1.0f, 1.0f / 60.0f, 0);
    for (int32_t i = 0; i < cloth.num_particles; ++i) {
        const int32_t x = i % 120, y = i / 120;
        // The columns stand 4 pixels apart from x = 40 to 516, and the three rows lie at y = 200,
        // 240 and 280.
        cloth.draw_vert[i].coord = {float(40 + 4 * x), float(200 + 40 * y), 0.0f, 0.0f};
    }
    DrawSetProjection(DC_PROJ_ORTHO);
    DrawSetCombineMode(DC_COMBINE_OVERWRITE);
    // With null arrays and a count of 0 the whole cloth is drawn as one piece, without regions or
    // textures.
    ClothDrawMultiTexture(&cloth, nullptr, nullptr, nullptr, 0);
    for (int32_t x = 44; x < 510; x += 3) EXPECT_NE(Peek(uint16_t(x), 250) & 0x00FFFFFF, 0u) << x;
    ClothFree(&cloth);
}

}  // namespace
