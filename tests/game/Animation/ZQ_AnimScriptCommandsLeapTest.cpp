// The leap solver: the behind-target rules of the horizontal clamp, the ramp after a clamp, gravity's
// share of the launch and a flight of no ticks.
#include <gtest/gtest.h>

#include "game/Animation/Src/ZQ_AnimScriptCommands.h"
#include "game/GamePawn/GamePawn.h"
#include "tests/game/GamePawn/PawnFixture.h"

namespace {

// Calls the leap solver directly with a filled request, without a script or a command. `Request`
// puts the pawn at the origin and aims it at one point; a test then changes single limits, calls
// `LeapAt` and reads the launch from the pawn's `ZQ_Velocity`. The pawn keeps its velocity and
// ramp between calls, so later steps of a test start from what earlier ones left.
class LeapSolverTest : public PawnTest {
protected:
    FLeapRequest Request(const FVector& Aim) {
        m_Pawn.Location = FVector(0.0f, 0.0f, 0.0f);
        FLeapRequest q;
        q.pawn = &m_Pawn;
        q.TargetLocation = q.TargetPosition = Aim;
        q.ReferenceLocation = m_Pawn.Location;
        q.mMinZ = -30.0f;
        return q;
    }
};

TEST_F(LeapSolverTest, BehindTheFacingTheSignOfTheMinimumChoosesHopCutOrForwardLeap) {
    const struct {
        float MinXY, VelocityX;
    } Cases[] = {{0.0f, 0.0f}, {-10.0f, -10.0f}, {5.0f, 5.0f}};
    // The aim is 100 behind the pawn. A minimum of 0 gives no horizontal speed, -10 goes backwards
    // but only by 10, and 5 leaps forwards by 5.
    for (const auto& C : Cases) {
        FLeapRequest q = Request(FVector(-100.0f, 0.0f, 0.0f));
        q.mMinXY = C.MinXY;
        q.mMaxXY = 200.0f;
        LeapAt(q);
        EXPECT_NEAR(m_Pawn.ZQ_Velocity.x, C.VelocityX, 1e-3f) << C.MinXY;
        EXPECT_NEAR(m_Pawn.ZQ_Velocity.z, 0.0f, 1e-3f) << C.MinXY;
    }
}

TEST_F(LeapSolverTest, AClampWithTheRampArmedCarriesIntoTheRampAndWithoutItTheRampIsUntouched) {
    FLeapRequest q = Request(FVector(100.0f, 0.0f, 0.0f));
    q.TicksForLeapAtAcceleration = 5;
    LeapAt(q);
    // The aim is 100 away, but the request's own maximum cuts the launch to 30.
    EXPECT_NEAR(m_Pawn.ZQ_Velocity.x, 30.0f, 1e-3f);
    EXPECT_NEAR(m_Pawn.InterpVelocityDeltaVec.x, 30.0f, 1e-3f);
    EXPECT_EQ(m_Pawn.CurrentLeapAtAccelerationTick, 5.0f);
    // A fresh marker shows that a leap with no ramp ticks leaves the ramp alone.
    m_Pawn.InterpVelocityDeltaVec = FVector(7.0f, 7.0f, 7.0f);
    q.TicksForLeapAtAcceleration = 0;
    LeapAt(q);
    EXPECT_EQ(m_Pawn.InterpVelocityDeltaVec.x, 7.0f);
}

TEST_F(LeapSolverTest, GravitysShareOfTheLaunchAndAFlightOfNoTicks) {
    FLeapRequest q = Request(FVector(10.0f, 0.0f, 0.0f));
    LeapAt(q);
    EXPECT_NEAR(m_Pawn.ZQ_Velocity.x, 10.0f, 1e-4f);
    // With the aim level, the upward speed is gravity's share alone: half of 0.41 in `LeapAt`, all
    // of it in `LeapAt_Game2`.
    EXPECT_NEAR(m_Pawn.ZQ_Velocity.y, 0.205f, 1e-5f);
    LeapAt_Game2(q);
    EXPECT_NEAR(m_Pawn.ZQ_Velocity.y, 0.41f, 1e-5f);
    m_Pawn.ZQ_Velocity = FVector(1.0f, 2.0f, 3.0f);
    // A flight of no ticks changes no velocity, so the 2 set above remains.
    q.mTicksToReach = 0.0f;
    LeapAt(q);
    EXPECT_EQ(m_Pawn.ZQ_Velocity.y, 2.0f);
}

}  // namespace
