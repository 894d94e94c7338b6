// Movement bound to the apron rail and the cage walls.
#include <gtest/gtest.h>

#include <cmath>

#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/ZQ_AnimationSpline.h"
#include "tests/game/GamePawn/PawnFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/FrameSeconds.h"

namespace {

// A rail along +X through the pawn's position.
class SplineMovement : public PawnTest {
protected:
    // The pawn stands at the middle of the rail, so no distance back to it mixes into the results.
    // With limits of 60 degrees either way, the tests' 20 degree stick lies inside them and the 80
    // degree one outside.
    void SetUp() override {
        PawnTest::SetUp();
        m_Pawn.Location = FVector(0.0f, 140.0f, -365.0f);
        m_Pawn.ClosestMovementSpline = &m_Rail;
        m_Pawn.RestrictMovementToSpline = 1;
        m_Pawn.SplineAngleToMovePos = 60.0f;
        m_Pawn.SplineAngleToMoveNeg = -60.0f;
    }
    // Turns from +X toward +Z in the floor plane: 30 degrees at 4.2 gives about (3.64, 0, 2.1). It
    // writes the pawn's own field, which the tests then also hand in as the argument.
    void Stick(float DegreesFromX, float Speed) {
        const float r = DegreesFromX * 3.14159265f / 180.0f;
        m_Pawn.GameCharControlVelocity = FVector(std::cos(r) * Speed, 0.0f, std::sin(r) * Speed);
    }
    UZQ_AnimationSpline m_Rail{FVector(-365.0f, 140.0f, -365.0f), FVector(365.0f, 140.0f, -365.0f)};
};

TEST_F(SplineMovement, WithoutASplineTheControlVelocityPassesUnchanged) {
    m_Pawn.ClosestMovementSpline = nullptr;
    Stick(30.0f, 4.2f);
    const FVector C = m_Pawn.GameCharControlVelocity;
    EXPECT_EQ(m_Pawn.HandleRestrictedSplineMovement(kFrameSeconds, C).x, C.x);
    EXPECT_EQ(m_Pawn.HandleCageSplineMovement(kFrameSeconds, C).z, C.z);
    // This flag wins over the missing spline: the cage handler now returns a zero step instead of
    // the control velocity.
    m_Pawn.bInterpToGameWorldPoint = 1;
    EXPECT_EQ(m_Pawn.HandleCageSplineMovement(kFrameSeconds, C).SizeSquared(), 0.0f);
}

TEST_F(SplineMovement, AStickAcrossTheRailBeyondTheAnglesDoesNotSlideUnlessUnrestricted) {
    Stick(80.0f, 4.2f);
    m_Pawn.RestrictControllerInputOnSpline = 1;
    const FVector Held = m_Pawn.HandleRestrictedSplineMovement(kFrameSeconds, m_Pawn.GameCharControlVelocity);
    EXPECT_NEAR(Held.Size(), 0.0f, 1e-4f);
    m_Pawn.RestrictControllerInputOnSpline = 0;
    const FVector Slid = m_Pawn.HandleRestrictedSplineMovement(kFrameSeconds, m_Pawn.GameCharControlVelocity);
    // The stick has only 0.73 along the rail (4.2 times the cosine of 80), so a plain projection
    // would fail here: the slide must be faster than the whole stick speed.
    EXPECT_GT(Slid.x, 4.2f);
    EXPECT_NEAR(Slid.z, 0.0f, 1e-3f);
}

// Both stick speeds must give a step of length 2, so the spline speed replaces the stick's size
// rather than scaling it.
TEST_F(SplineMovement, ASplineSpeedGivesExactlyThatManyUnitsATick) {
    m_Pawn.SplineMovementSpeed = 2.0f;
    for (float Speed : {0.6f, 4.2f}) {
        Stick(20.0f, Speed);
        const FVector R = m_Pawn.HandleRestrictedSplineMovement(kFrameSeconds, m_Pawn.GameCharControlVelocity);
        EXPECT_NEAR(R.Size(), 2.0f, 1e-4f) << Speed;
    }
}

struct CageCase {
    const char* Rule;
    float DegreesFromZ;
    float Up;  // expected vertical step
};

class CageClimb : public SplineMovement, public testing::WithParamInterface<CageCase> {};

// The angle counts from +Z here, not from +X as in Stick, hence the sine on x. The vertical step
// is one unit whatever the stick's size: at 135 degrees z is -2.97, yet y must be -1.
TEST_P(CageClimb, TheStickFromWorldZClimbsUpDownOrSideways) {
    m_Pawn.OnCage = 1;
    const float r = GetParam().DegreesFromZ * 3.14159265f / 180.0f;
    m_Pawn.GameCharControlVelocity = FVector(std::sin(r) * 4.2f, 0.0f, std::cos(r) * 4.2f);
    const FVector R = m_Pawn.HandleCageSplineMovement(kFrameSeconds, m_Pawn.GameCharControlVelocity);
    EXPECT_NEAR(R.y, GetParam().Up, 1e-4f);
    // Only the sideways case checks x, and by size alone, so the direction along the wall is left
    // open.
    if (GetParam().Up == 0.0f) {
        EXPECT_GT(std::fabs(R.x), 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Directions, CageClimb,
    testing::Values(CageCase{"toward world z climbs up", 0.0f, 1.0f}, CageCase{"toward minus z climbs down", 180.0f, -1.0f},
                    CageCase{"a hundred and thirty five degrees climbs down", 135.0f, -1.0f},
                    CageCase{"toward x moves along the wall", 90.0f, 0.0f}),
    RuleName<CageCase>);

// The upward speed of 5 must be gone after a single step, exactly and not merely reduced.
TEST_F(SplineMovement, APawnOnTheCageHasNoVerticalVelocityWhateverGravitySays) {
    m_Pawn.OnCage = 1;
    m_Pawn.ZQ_Velocity = FVector(0.0f, 5.0f, 0.0f);
    m_Pawn.performPhysics(kFrameSeconds);
    EXPECT_EQ(m_Pawn.ZQ_Velocity.y, 0.0f);
}

// The height is added to the location's y, 140 + 79.31 = 219.31, and written to the out parameter,
// with x left as it was.
TEST_F(SplineMovement, TheRingAdjustedPositionRaisesTheLocation) {
    FVector P;
    m_Pawn.GetRingAdjustedPosition(P);
    EXPECT_EQ(P.y, 140.0f + 79.3100128f);
    EXPECT_EQ(P.x, 0.0f);
}

}  // namespace
