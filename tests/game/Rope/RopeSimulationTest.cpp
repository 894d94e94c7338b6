// The rope simulation: a body pushing a side into a tent capped at 0.2 with the corners held, a push from
// a capsule's end, bone locks taking hold only within their window, primitives without a side, and a
// side bent by a body that swings back once the body has gone.
#include <cmath>

#include "tests/game/Rope/RopeFixture.h"

namespace {

using RopeSimulationTest = RopeTest;

constexpr long kMiddle = 1;  // the middle rope, at 1.83
constexpr float kX = 3.655f;  // side 0 runs along x = 3.655 from z = 3.655 to z = -3.655

// Side 0's segment point at t along it.
float SideZ(float t) { return kX - 7.31f * t; }

TEST_F(RopeSimulationTest, ADeepContactPushesTheSideAwayByTheCapWithTheCornersHeld) {
    // A standing body whose axis is 0.075 inside the rope: 0.3 deep with its 0.325 radius.
    s_collisonsprim& Body = AddBody(V3(kX - 0.075f, 1.0f, 0.0f), V3(kX - 0.075f, 2.5f, 0.0f), 0.325f, 0);
    ASSERT_TRUE(Sys().CheckCylinderCollisionAndRope(&Body, kMiddle, 0));
    for (long pnt = 0; pnt <= 20; ++pnt) {
        SCOPED_TRACE(pnt);
        const float t = float(pnt) / 20.0f;
        const float w = t < 0.5f ? t / 0.5f : 1.0f - (t - 0.5f) / 0.5f;
        const bool Corner = pnt == 0 || pnt == 20;
        EXPECT_NEAR(OnSide(kMiddle, 0, pnt).x, Corner ? kX : kX + 0.2f * w, 1e-5f);
        EXPECT_NEAR(OnSide(kMiddle, 0, pnt).z, SideZ(t), 1e-5f);
        EXPECT_NEAR(OnSide(kMiddle, 0, pnt).y, 1.83f, 1e-6f);
    }
}

TEST_F(RopeSimulationTest, ACapsuleReachingTheRopeWithItsEndPushesAtThatEnd) {
    // A slanting capsule whose far end stops 0.055 short of the rope at z = 1; its axis, continued,
    // would cross the rope further on.
    s_collisonsprim& Arm = AddBody(V3(2.0f, 1.83f, 0.0f), V3(kX - 0.055f, 1.83f, 1.0f), 0.1f, 0);
    ASSERT_TRUE(Sys().CheckCylinderCollisionAndRope(&Arm, kMiddle, 0));
    const float Peak = (kX - 1.0f) / 7.31f;  // where the end's nearest rope point lies
    const float Depth = 0.05f + 0.1f - 0.055f;
    for (long pnt : {3L, 7L, 8L, 15L}) {
        SCOPED_TRACE(pnt);
        const float t = float(pnt) / 20.0f;
        const float w = t < Peak ? t / Peak : 1.0f - (t - Peak) / (1.0f - Peak);
        EXPECT_NEAR(OnSide(kMiddle, 0, pnt).x, kX + Depth * w, 1e-5f);
        EXPECT_NEAR(OnSide(kMiddle, 0, pnt).z, SideZ(t), 1e-5f);  // pushed straight out, not along the axis
    }
}

struct LockCase {
    const char* Name;
    s_Vector3 Centre;
    bool Holds;
    friend void PrintTo(const LockCase& c, std::ostream* os) { *os << c.Name; }
};

class RopeLock : public RopeTest, public testing::WithParamInterface<LockCase> {};

TEST_P(RopeLock, ABoneTakesHoldOfTheRopeOnlyWithinItsWindow) {
    const LockCase& c = GetParam();
    AddLock(c.Centre);
    const Snapshot Before = Take();
    long Which = -1;
    EXPECT_EQ(Sys().AttachRopeToAllPoints(kMiddle, &Which), c.Holds);
    if (!c.Holds) {
        EXPECT_TRUE(Take() == Before);
        EXPECT_EQ(Which, -1);
        EXPECT_EQ(Sys().Rope[kMiddle].flags.word & ROPE_COLLIDED, 0u);
        return;
    }
    EXPECT_EQ(Which, 0);
    EXPECT_NE(Sys().Rope[kMiddle].flags.word & ROPE_COLLIDED, 0u);
    // 0.1 inside the rope, lowered by the rope's width: the rope comes 0.07 towards it, its start corner
    // half as far, its end corner not at all.
    EXPECT_NEAR(OnSide(kMiddle, 0, 10).x, kX - 0.07f, 1e-5f);
    EXPECT_NEAR(OnSide(kMiddle, 0, 0).x, kX - 0.035f, 1e-5f);
    EXPECT_NEAR(OnSide(kMiddle, 0, 20).x, kX, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Places, RopeLock,
    testing::Values(LockCase{"Holding", V3(kX - 0.1f, 1.83f + 0.06f, 0.0f), true},
                    LockCase{"TooHighAbove", V3(kX - 0.1f, 1.83f + 0.25f, 0.0f), false},
                    LockCase{"OnTheRopeLine", V3(kX, 1.83f + 0.06f, 0.0f), false},
                    LockCase{"TooFarToPull", V3(kX - 0.25f, 1.83f + 0.06f, 0.0f), false}),
    [](const testing::TestParamInfo<LockCase>& Info) { return std::string(Info.param.Name); });

TEST_F(RopeSimulationTest, ABodyThatMayTouchNoRopeLeavesTheRopesAlone) {
    AddBody(V3(kX - 0.075f, 1.0f, 0.0f), V3(kX - 0.075f, 2.5f, 0.0f), 0.325f, 128);
    AddBody(V3(kX - 0.075f, 1.0f, 0.0f), V3(kX - 0.075f, 2.5f, 0.0f), 0.325f, 4);  // no such side
    const Snapshot Before = Take();
    for (long Level = 0; Level < ROPE_LEVELS; ++Level) Sys().RopeSolveCollisionLines(Level);
    EXPECT_TRUE(Take() == Before);
    for (long Level = 0; Level < ROPE_LEVELS; ++Level) EXPECT_EQ(Sys().Rope[Level].flags.word & ROPE_COLLIDED, 0u);
}

TEST_F(RopeSimulationTest, ABodyAgainstOneSideBendsOnlyThatSideWhichSwingsBackAfterwards) {
    AddBody(V3(kX - 0.2f, 1.2f, 1.0f), V3(kX - 0.2f, 2.6f, 1.0f), 0.325f, 0);
    for (int Frame = 0; Frame < 30; ++Frame) Sys().RopeSysUpdate();
    for (long Level = 0; Level < ROPE_LEVELS; ++Level) {
        SCOPED_TRACE(Level);
        EXPECT_NE(Sys().Rope[Level].flags.word & ROPE_COLLIDED, 0u);
        float Most = 0.0f;
        for (long pnt = 1; pnt < 20; ++pnt) Most = std::fmax(Most, OnSide(Level, 0, pnt).x - kX);
        EXPECT_GT(Most, 0.1f);
        EXPECT_LE(Most, 0.2f + 1e-4f);
        // The other sides barely stir.
        for (long Side = 1; Side < ROPE_SIDES; ++Side)
            for (long pnt = 2; pnt < 19; ++pnt) {
                const s_Vector4& P = OnSide(Level, Side, pnt);
                const s_Vector3& R = Rest(Level, Side, pnt);
                EXPECT_NEAR(std::hypot(P.x - R.x, P.z - R.z), 0.0f, 0.01f) << Side << " " << pnt;
            }
    }
    // The body steps away: the rope swings in past its rest line and settles.
    Sys().RopeCollision.num_collision_objs = 0;
    float Inmost = 1.0f;
    for (int Frame = 0; Frame < 600; ++Frame) {
        Sys().RopeSysUpdate();
        Inmost = std::fmin(Inmost, OnSide(kMiddle, 0, 7).x - kX);
    }
    EXPECT_LT(Inmost, 0.0f);
    for (long pnt = 0; pnt <= 20; ++pnt) EXPECT_NEAR(OnSide(kMiddle, 0, pnt).x, Rest(kMiddle, 0, pnt).x, 1e-3f);
}

}  // namespace
