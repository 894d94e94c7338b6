// The facing controller: turns toward world points, volumes and rails a step per call, the consent
// test, the snap, the pickers; and the pawn's slide onto a world point.
#include "game/GamePawn/GamePlayerRotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GameWorldPoints.h"
#include "game/GamePawn/ZQ_AnimationSpline.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/FrameSeconds.h"

namespace {

// Drives the facing controller and the pawn's slide without a running game: the tests place a
// pawn, fill in the fields a script command would set, and call the tick by hand. A turn works out
// its target and its step on the first tick, adds that step to the pawn's yaw on each call, and
// switches itself off when its tick count is used up or no target qualifies. The pickers are also
// tried directly. The slide is separate: it lives in the pawn and divides the way left by the
// ticks left. Yaw 0 looks along +X and yaw 90 along +Z. This constant is the number of degrees in
// a radian.
constexpr float kDegrees = 57.29578f;

class RotationTest : public testing::Test {
protected:
    // The volumes need their owner before the volume and rail targets can be used. Other only
    // satisfies the check for a current target; the turns themselves aim at points, volumes or
    // rails.
    void SetUp() override {
        Pawn.InsideVolumes.Init(&Pawn);
        Pawn.Rotation = FRotator(0.0f, 0.0f, 0.0f);
        // The controller waits while the pawn has no current target.
        Pawn.CurrentTarget.IsValid = 1;
        Pawn.CurrentTarget.TargetPawn = &Other;
    }
    // A turn to the nearest world point of a type within the cone, as a script command starts it.
    void StartTurn(int32_t Type, int32_t SubType, float TickCount, float ConsentAngle = 180.0f) {
        Turn.TargetType = Type;
        Turn.TargetSubType = SubType;
        Turn.TickCount = TickCount;
        Turn.ConsentAngle = ConsentAngle;
        Turn.DistanceWeighting = 100.0f;
        // At 0 the next tick initialises the turn before it takes a step. FacingOffset and the
        // align fields are not touched here, so a test may set them before calling this.
        Turn.CurrentTick = 0.0f;
        Turn.bActive = 1;
    }
    // Puts the pawn 100 units from the ring centre point (type 11) so that the point lies at Yaw.
    void FaceCentreFrom(float Yaw) {
        // The pawn is put on the opposite side of the centre: for yaw 90 it stands at (0, 0,
        // -100), and the centre then lies along +Z.
        Pawn.Location = FVector(-100.0f * std::cos(Yaw / kDegrees), 0.0f, -100.0f * std::sin(Yaw / kDegrees));
    }
    AGamePawn Pawn, Other;
    // Keeps a pointer to Pawn, which is therefore declared first.
    UGamePlayerRotation Turn{&Pawn};
};

TEST_F(RotationTest, StartsWithItsDefaults) {
    const UGamePlayerRotation Fresh(&Pawn);
    EXPECT_EQ(Fresh.bActive, 0);
    EXPECT_EQ(Fresh.Owner, &Pawn);
    EXPECT_EQ(Fresh.MaxDegreesPerTick, 180.0f);
    EXPECT_EQ(Fresh.TicksToTrack, 1.0f);
    EXPECT_EQ(Fresh.TickCount, 0.0f);
    EXPECT_EQ(Fresh.GJORTworldpoint, nullptr);
}

TEST_F(RotationTest, TurnsAQuarterTurnInSevenEqualSteps) {
    // Point 46 (type 18) lies straight along +Z from (-1, 0, 0).
    Pawn.Location = FVector(-1.0f, 0.0f, 0.0f);
    StartTurn(ERotTarget_WorldPoint, 18, 7.0f);
    float Previous = 0.0f;
    for (int Call = 1; Call <= 7; ++Call) {
        ASSERT_EQ(Turn.bActive, 1) << Call;
        Turn.Tick(kFrameSeconds);
        // 90 degrees over 7 ticks is about 12.86 a call.
        EXPECT_NEAR(Pawn.Rotation.Yaw - Previous, 90.0f / 7.0f, 0.05f) << Call;
        // The desired yaw moves together with the actual one, so the two do not disagree after a
        // step.
        EXPECT_EQ(Pawn.ZQ_DesiredRotation.Yaw, Pawn.Rotation.Yaw);
        Previous = Pawn.Rotation.Yaw;
    }
    EXPECT_NEAR(Pawn.Rotation.Yaw, 90.0f, 0.05f);
    EXPECT_EQ(Turn.bActive, 0);
}

TEST_F(RotationTest, LongerFramesEndTheTurnShortOfItsTarget) {
    // At twice the normal frame time the tick count runs out after four calls of a seven-step turn.
    Pawn.Location = FVector(-1.0f, 0.0f, 0.0f);
    StartTurn(ERotTarget_WorldPoint, 18, 7.0f);
    int Calls = 0;
    // The limit of 10 lets a turn that never ends fail the count below instead of hanging the
    // test.
    while (Turn.bActive && Calls < 10) {
        Turn.Tick(2.0f * kFrameSeconds);
        ++Calls;
    }
    // Each call counts as two ticks, so the fourth brings the count to 8, past 7. The step is not
    // scaled with the time, so only 4 of the 7 steps, about 51.4 degrees, are taken.
    EXPECT_EQ(Calls, 4);
    EXPECT_NEAR(Pawn.Rotation.Yaw, 4.0f * 90.0f / 7.0f, 0.1f);
}

struct ShortTurnCase {
    const char* Rule;
    float TargetYaw;
    float EndYaw;
    // GoogleTest finds this by argument-dependent lookup and prints the rule's name instead of the
    // raw bytes of the case.
    friend void PrintTo(const ShortTurnCase& c, std::ostream* os) { *os << c.Rule; }
};

class RotationTruncation : public RotationTest, public testing::WithParamInterface<ShortTurnCase> {};

TEST_P(RotationTruncation, TheStepComesFromTheTruncatedAngle) {
    const ShortTurnCase& c = GetParam();
    FaceCentreFrom(c.TargetYaw);
    StartTurn(ERotTarget_WorldPoint, 11, 7.0f);
    for (int Call = 0; Call < 7 && Turn.bActive; ++Call) Turn.Tick(kFrameSeconds);
    EXPECT_EQ(Turn.bActive, 0);
    // The tolerance of 0.1 is small enough to tell the shortened end yaw from the target yaw in
    // the first two rows.
    EXPECT_NEAR(Pawn.Rotation.Yaw, c.EndYaw, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(TargetYaws, RotationTruncation,
                         testing::Values(ShortTurnCase{"StopsTwoDegreesShortOfThreePointNine", 3.9f, 1.87f},
                                         ShortTurnCase{"StopsShortOfThirty", 30.01f, 28.9f},
                                         ShortTurnCase{"SnapsOntoABelowOneDegreeTarget", 0.9f, 0.9f}),
                         [](const testing::TestParamInfo<ShortTurnCase>& Info) {
                             // The rule becomes part of the test's name, and GoogleTest does not
                             // accept spaces or punctuation there, so the rules are written as
                             // single words.
                             return std::string(Info.param.Rule);
                         });

// The target is 45 degrees off and the limit is 30, so the first tick ends the turn before the yaw
// changes.
TEST_F(RotationTest, ATargetOutsideTheConsentAngleSwitchesTheControllerOff) {
    FaceCentreFrom(45.0f);
    StartTurn(ERotTarget_WorldPoint, 11, 7.0f, 30.0f);
    Turn.Tick(kFrameSeconds);
    EXPECT_EQ(Turn.bActive, 0);
    EXPECT_EQ(Pawn.Rotation.Yaw, 0.0f);
}

TEST_F(RotationTest, WithoutACurrentTargetItWaitsAndInitialisesAgain) {
    FaceCentreFrom(45.0f);
    Pawn.CurrentTarget.IsValid = 0;
    StartTurn(ERotTarget_WorldPoint, 11, 7.0f);
    for (int Call = 0; Call < 3; ++Call) Turn.Tick(kFrameSeconds);
    EXPECT_EQ(Turn.bActive, 1);
    // The tick count does not run while the controller waits, so a target that turns up later
    // still gets the full turn.
    EXPECT_EQ(Turn.CurrentTick, 0.0f);
    EXPECT_EQ(Pawn.Rotation.Yaw, 0.0f);
    // The initialisation runs again each frame and ends the turn once the target leaves the cone.
    Turn.ConsentAngle = 30.0f;
    // The current target is still missing here, so it is the repeated cone test, 45 against 30,
    // that ends the turn.
    Turn.Tick(kFrameSeconds);
    EXPECT_EQ(Turn.bActive, 0);
}

TEST_F(RotationTest, AZeroTickCountTurnsTheWholeAngleAtOnce) {
    FaceCentreFrom(60.0f);
    StartTurn(ERotTarget_WorldPoint, 11, 0.0f);
    Turn.Tick(kFrameSeconds);
    // The whole truncated angle in one step: 59 of the table's 59.99.
    EXPECT_EQ(Turn.bActive, 0);
    // A count of 0 takes the whole angle as a single step, so there is no division by zero.
    EXPECT_EQ(Turn.AmountToRotate, 59.0f);
    EXPECT_NEAR(Pawn.Rotation.Yaw, 59.0f, 0.05f);
}

TEST_F(RotationTest, AnglesBeyondTheIntegerRangeSaturateInsteadOfOverflowing) {
    FaceCentreFrom(10.0f);
    // Below the lowest 32-bit integer, about -2.15e9. Converting such a float to an integer is
    // undefined in C++, so the angle has to be limited first.
    Turn.FacingOffset = -3.0e9f;
    StartTurn(ERotTarget_WorldPoint, 11, 7.0f);
    // Called directly, without a tick, so that the computed angles can be read before a step is
    // taken.
    EXPECT_EQ(Turn.InitRotationFromScriptCommand(), 1);
    EXPECT_GE(Turn.AngleBetween, 0.0f);
    EXPECT_LE(Turn.AngleBetween, 180.0f);
    EXPECT_TRUE(std::isfinite(Turn.AmountToRotate));
}

TEST_F(RotationTest, AligningToAPointFacingPastAFullTurnEndsOnTheWrappedYaw) {
    // A copy, so that the changed yaw does not reach the global point table.
    AGameWorldPoint Remembered = g_WorldPoints[25];
    Remembered.Rotation.Yaw = 350.0f;
    Turn.GJORTworldpoint = &Remembered;
    Turn.bAlignToTarget = 1;
    // The point's yaw of 350 plus this offset gives 370. TargetAngle keeps that value, and only
    // the difference to the pawn's yaw is wrapped.
    Turn.AlignOffset = 20.0f;
    StartTurn(ERotTarget_RememberedWorldPoint, 0, 4.0f);
    while (Turn.bActive) Turn.Tick(kFrameSeconds);
    // 370 turns like 10: nine degrees the short way (the truncated 9.99), not 350 back.
    EXPECT_EQ(Turn.TargetAngle, 370.0f);
    EXPECT_NEAR(Pawn.Rotation.Yaw, 9.0f, 0.1f);
}

TEST_F(RotationTest, AFacingOffsetTurnsThePawnsBackToTheTarget) {
    FaceCentreFrom(90.0f);
    Turn.FacingOffset = 180.0f;
    StartTurn(ERotTarget_WorldPoint, 11, 1.0f);
    Turn.Tick(kFrameSeconds);
    // 90 plus the offset of 180 is 270, which the pawn's yaw holds as -90.
    EXPECT_NEAR(Pawn.Rotation.Yaw, -90.0f, 0.05f);
}

TEST_F(RotationTest, AVolumeTargetFacesTheNearestVolumesDirection) {
    // The nearest type-1 volume to (330, 0, 0) faces 180.
    Pawn.Location = FVector(330.0f, 0.0f, 0.0f);
    StartTurn(ERotTarget_TriggerVolume, 1, 1.0f);
    Turn.Tick(kFrameSeconds);
    // The turn also stores the chosen volume's rotation in InsideVolumes, where it can be read
    // afterwards.
    EXPECT_EQ(Pawn.InsideVolumes.Rotation.Yaw, 180.0f);
    // 180 and -180 are the same facing, so the sign is dropped.
    EXPECT_NEAR(std::fabs(Pawn.Rotation.Yaw), 180.0f, 0.1f);
}

TEST_F(RotationTest, ARailTargetFacesSquareToTheRailItsFacingCrosses) {
    Pawn.Rotation.Yaw = -90.0f;  // toward the -Z rope
    EXPECT_EQ(Turn.GetSplineFromFacingDirection(0, 0.0f), Pawn.InsideVolumes.SectionASplines(0));
    // The offset of 90 turns the tested direction from -90 to 0, along +X, and so another rail is
    // met than in the line before.
    EXPECT_EQ(Turn.GetSplineFromFacingDirection(3, 90.0f), Pawn.InsideVolumes.SectionASplines(1));
    // No rail is found for these two, and the result is null, which callers have to expect.
    EXPECT_EQ(Turn.GetSplineFromFacingDirection(2, 0.0f), nullptr);
    EXPECT_EQ(Turn.GetSplineFromFacingDirection(4, 0.0f), nullptr);
    // The facing is the rail's own direction plus 90 degrees; this rail runs along yaw 0.
    EXPECT_NEAR(Turn.CalculateTargetAngleFromSpline(Pawn.InsideVolumes.SectionASplines(0)), 90.0f, 1e-4f);
    // The rail of the +Z side runs toward -X: 90 + 180, not wrapped.
    EXPECT_NEAR(Turn.CalculateTargetAngleFromSpline(Pawn.InsideVolumes.SectionASplines(2)), 270.0f, 1e-4f);

    // A rail passes the consent test whatever the angle.
    StartTurn(ERotTarget_Rail, 0, 7.0f, 0.0f);
    EXPECT_EQ(Turn.InitRotationFromScriptCommand(), 1);
    EXPECT_NEAR(Turn.TargetAngle, 90.0f, 1e-4f);
    // The cone is fully open here, so the turn ends because the facing crosses no such rail and
    // not because of the angle.
    StartTurn(ERotTarget_Rail, 2, 7.0f, 180.0f);
    Turn.Tick(kFrameSeconds);
    EXPECT_EQ(Turn.bActive, 0);
}

TEST_F(RotationTest, ACentredStickKeepsTheOwnYaw) {
    Pawn.Rotation.Yaw = -30.0f;
    // The result is brought into the range 0 to 360, so -30 comes back as 330.
    EXPECT_NEAR(Turn.CalculateTargetAngleFromStick(), 330.0f, 1e-4f);
}

// The current target is valid here, so the controller does not wait: each of these types finds
// nothing to aim at and switches it off in the first tick.
TEST_F(RotationTest, TargetsWithoutAnOpponentOrWeaponDoNotStart) {
    for (int32_t Type :
         {int32_t(ERotTarget_Opponent), int32_t(ERotTarget_Weapon), int32_t(ERotTarget_RememberedWorldPoint)}) {
        StartTurn(Type, 6, 7.0f);
        Turn.Tick(kFrameSeconds);
        EXPECT_EQ(Turn.bActive, 0) << Type;
    }
    EXPECT_EQ(Pawn.Rotation.Yaw, 0.0f);
}

struct PickCase {
    const char* Rule;
    FVector Location;
    float Yaw;
    float ConsentAngle;
    float DistanceWeight;
    float AngleWeight;
    int32_t Expected;  // point index, -1 none
    friend void PrintTo(const PickCase& c, std::ostream* os) { *os << c.Rule; }
};

class WorldPointPick : public RotationTest, public testing::WithParamInterface<PickCase> {};

TEST_P(WorldPointPick, ChoosesAPointOfTheTypeWithinTheCone) {
    // Type 26: points 71 to 74, 395 out from the centre on each side.
    const PickCase& c = GetParam();
    Pawn.Location = c.Location;
    Pawn.Rotation.Yaw = c.Yaw;
    AGameWorldPoint* Picked = Turn.GetTargetWorldPointOfType(26, 0.0f, c.ConsentAngle, c.DistanceWeight, c.AngleWeight);
    // Compares addresses in the global table, so the very point is checked and not just one of the
    // same type.
    EXPECT_EQ(Picked, c.Expected < 0 ? nullptr : &g_WorldPoints[c.Expected]);
}

// From (100, 0, 0) facing +Z with a cone of 100, three points qualify: 72 on the +X side is 295
// away but 90 degrees off, 71 on the +Z side is about 407 away and only some 14 degrees off, and
// the one on the -X side is 495 away. So distance alone picks 72 and angle alone picks 71. From
// the centre at yaw 45 the nearest directions are 45 degrees off, outside a cone of 30.
INSTANTIATE_TEST_SUITE_P(
    Type26, WorldPointPick,
    testing::Values(PickCase{"TheOnlyOneInTheCone", FVector(0, 0, 0), 0.0f, 60.0f, 100.0f, 0.0f, 72},
                    PickCase{"TheNearestOfThreeInTheCone", FVector(100, 0, 0), 90.0f, 100.0f, 100.0f, 0.0f, 72},
                    PickCase{"NoneInTheCone", FVector(0, 0, 0), 45.0f, 30.0f, 100.0f, 0.0f, -1},
                    PickCase{"TheBetterAngleWhenOnlyAngleCounts", FVector(100, 0, 0), 90.0f, 100.0f, 0.0f, 1.0f, 71},
                    PickCase{"RelativeNearnessOutweighsTheAngle", FVector(100, 0, 0), 90.0f, 100.0f, 100.0f, 1.0f, 72}),
    [](const testing::TestParamInfo<PickCase>& Info) { return std::string(Info.param.Rule); });

TEST_F(RotationTest, ClosestWorldPointOfATypeIsTheNearestInThreeDimensions) {
    Pawn.Location = FVector(-350.0f, 0.0f, 350.0f);
    EXPECT_EQ(Turn.GetClosestWorldPointOfType(0), &g_WorldPoints[30]);
    Pawn.Location = FVector(0.0f, 0.0f, 0.0f);
    // Four turnbuckles at nearly the same distance: the lowest, point 29, is the nearest.
    EXPECT_EQ(Turn.GetClosestWorldPointOfType(0), &g_WorldPoints[29]);
}

using RotationDeathTest = RotationTest;

// This picker requires that a point of the type exists and asserts otherwise, while
// GetTargetWorldPointOfType returns null when nothing fits. GoogleTest runs suites whose names end
// in DeathTest first, hence the second name for the fixture.
TEST_F(RotationDeathTest, AskingForTheClosestPointOfAnEmptyTypeStopsTheProgram) {
    EXPECT_DEATH(Turn.GetClosestWorldPointOfType(1), QuotedAssert("ClosestGameWorldPoint", "GamePlayerRotation"));
}

class WorldPointSlide : public testing::Test {
protected:
    void SetUp() override {
        // Works on a copy of a table point, so moving it leaves the global table alone. The point
        // is 100 units away with 10 ticks to go, which makes 10 units a frame, and it lies 50
        // higher than the pawn.
        Point = g_WorldPoints[25];
        Point.Location = FVector(100.0f, 50.0f, 0.0f);
        Point.Rotation = FRotator(0.0f, 0.0f, 0.0f);
        Pawn.Location = FVector(0.0f, 0.0f, 0.0f);
        Pawn.Rotation = FRotator(0.0f, 0.0f, 0.0f);
        Pawn.ClosestGameWorldPoint = &Point;
        Pawn.v3GameWorldPointOffset = FVector(0.0f, 0.0f, 0.0f);
        Pawn.TicksToReachGameWorldPoint = 10;
        Pawn.bInterpToGameWorldPoint = 1;
        Pawn.MasterInterpFrames = 3.0f;
    }
    AGameWorldPoint Point;
    AGamePawn Pawn;
};

TEST_F(WorldPointSlide, CoversTheDistanceInEqualShareAndEndsOnThePointAtItsOwnHeight) {
    for (int Frame = 1; Frame <= 9; ++Frame) {
        Pawn.InterpPawnToGameWorldPoint(kFrameSeconds);
        // The share is the way left over the ticks left: 100 / 10, then 90 / 9, and so on, which
        // keeps the steps equal.
        EXPECT_NEAR(Pawn.Location.x, 10.0f * float(Frame), 0.001f) << Frame;
        EXPECT_EQ(Pawn.bInterpToGameWorldPoint, 1);
    }
    EXPECT_EQ(Pawn.TicksToReachGameWorldPoint, 1);
    Pawn.InterpPawnToGameWorldPoint(kFrameSeconds);
    EXPECT_NEAR(Pawn.Location.x, 100.0f, 0.001f);
    // The point lies at height 50, but the slide moves the pawn in the floor plane only.
    EXPECT_EQ(Pawn.Location.y, 0.0f);
    EXPECT_EQ(Pawn.bInterpToGameWorldPoint, 0);
    EXPECT_EQ(Pawn.MasterInterpFrames, 0.0f);
}

TEST_F(WorldPointSlide, TheOffsetIsInThePointsAxesAndTheFacingEndsOnThePoints) {
    Point.Rotation = FRotator(0.0f, 90.0f, 0.0f);
    Pawn.v3GameWorldPointOffset = FVector(20.0f, 0.0f, 0.0f);
    Pawn.bAlsoAdjustFacingOnGameWorldPointInterp = 1;
    Pawn.RotationOffsetForGameWorldPointInterp = 10.0f;
    // With one tick left the whole slide and the whole turn happen in this single call.
    Pawn.TicksToReachGameWorldPoint = 1;
    Pawn.InterpPawnToGameWorldPoint(kFrameSeconds);
    // The point's first axis at yaw 90 is +Z.
    EXPECT_NEAR(Pawn.Location.x, 100.0f, 0.01f);
    EXPECT_NEAR(Pawn.Location.z, 20.0f, 0.01f);
    // The point's yaw of 90 plus the offset of 10.
    EXPECT_NEAR(Pawn.Rotation.Yaw, 100.0f, 0.05f);
    EXPECT_EQ(Pawn.ZQ_DesiredRotation.Yaw, Pawn.Rotation.Yaw);
}

TEST_F(WorldPointSlide, TurnsByTheRotationSpeedWhileSliding) {
    Point.Rotation = FRotator(0.0f, 90.0f, 0.0f);
    Pawn.bAlsoAdjustFacingOnGameWorldPointInterp = 1;
    Pawn.RotationVel = 5.0f;
    Pawn.InterpPawnToGameWorldPoint(kFrameSeconds);
    // RotationVel limits the turn to 5 degrees in this call, although the point's facing is 90
    // away.
    EXPECT_NEAR(Pawn.Rotation.Yaw, 5.0f, 0.05f);
}

TEST_F(WorldPointSlide, BelowNormalSpeedTheTickCountNeverRunsDown) {
    // At half the frame time the count stays at 10, so each call covers a tenth of what is left.
    // After 50 calls 100 * 0.9^50, about 0.5 units, remain: the pawn comes close, but the slide
    // stays switched on.
    for (int Frame = 0; Frame < 50; ++Frame) Pawn.InterpPawnToGameWorldPoint(kFrameSeconds / 2.0f);
    EXPECT_EQ(Pawn.TicksToReachGameWorldPoint, 10);
    EXPECT_EQ(Pawn.bInterpToGameWorldPoint, 1);
    EXPECT_NEAR(Pawn.Location.x, 100.0f, 1.0f);
}

TEST_F(WorldPointSlide, WithoutAPointItKeepsItsVelocityUntilTheCountEnds) {
    Pawn.ClosestGameWorldPoint = nullptr;
    Pawn.v3InterpVel = FVector(2.0f, 0.0f, 0.0f);
    Pawn.TicksToReachGameWorldPoint = 2;
    // There is no point to work out a velocity from, so the given 2 units a call are used. Two
    // calls make 4 units and use up the count, and the third call moves nothing.
    for (int Frame = 0; Frame < 3; ++Frame) Pawn.InterpPawnToGameWorldPoint(kFrameSeconds);
    EXPECT_NEAR(Pawn.Location.x, 4.0f, 0.001f);
    EXPECT_EQ(Pawn.bInterpToGameWorldPoint, 0);
}

TEST_F(WorldPointSlide, AligningTakesThePointsFacingAndIgnoresATinyOffset) {
    Point.Rotation = FRotator(0.0f, 170.0f, 0.0f);
    Pawn.AlignPawnToGameWorldPointFacing(0, 0.000005f);
    EXPECT_EQ(Pawn.ZQ_DesiredRotation.Yaw, 170.0f);
    Pawn.AlignPawnToGameWorldPointFacing(0, 20.0f);
    // 170 plus 20 is 190, which is stored wrapped as -170.
    EXPECT_NEAR(Pawn.ZQ_DesiredRotation.Yaw, -170.0f, 0.05f);
}

}  // namespace
