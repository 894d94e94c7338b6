// The distance and angle triggers: the range rule, unsigned facing angles, the hold time, inversion,
// world points, splines and the opponent kinds.
#include <gtest/gtest.h>

#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GameWorldPoints.h"
#include "game/GamePawn/ZQ_AnimationSpline.h"
#include "game/GamePawn/ZQ_AnimationSplineClass.h"
#include "tests/game/AnimFSM/SpatialTriggerFixture.h"

namespace {

using DistanceAngleTriggerTest = SpatialTriggerMatch;

TEST_F(DistanceAngleTriggerTest, AnOpponentTriggerWithNoRangesNeverHolds) {
    Seat(2);
    PlaceAt(1, 0.0f, 100.0f);
    m_Pawns[0].TargetPawn = &m_Pawns[1];
    UZQ_AnimFSMDistanceAngleTrigger T;
    T.TargetType = 1;
    EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 0);
    // The target stands at exactly 100, so the upper distance is inclusive, and this one range is
    // enough to make the trigger testable.
    T.EnemyDistance = 100.0f;
    EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 1);
}

TEST_F(DistanceAngleTriggerTest, AnglesCarryNoSide) {
    Seat(2);
    m_Pawns[0].TargetPawn = &m_Pawns[1];
    UZQ_AnimFSMDistanceAngleTrigger T;
    T.TargetType = 1;
    struct Case {
        int MinAngle, MaxAngle;
        int Held;
    };
    // Both signs must give the same results: a yaw of -30 counts as 30, inside 29..31 but outside
    // 0..29 and 31..180. The ranges on either side pin the measured angle to within a degree.
    for (float Yaw : {30.0f, -30.0f})
        for (const Case& c : {Case{29, 31, 1}, Case{0, 29, 0}, Case{31, 180, 0}}) {
            PlaceAt(1, Yaw, 200.0f);
            T.MinEnemyAngle = c.MinAngle;
            T.MaxEnemyAngle = c.MaxAngle;
            EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), c.Held) << Yaw << " in " << c.MinAngle << ".." << c.MaxAngle;
        }
}

TEST_F(DistanceAngleTriggerTest, TheOpponentTriggerHonoursItsLowerDistanceAndLooksAheadAlongXAndY) {
    Seat(2);
    m_Pawns[0].TargetPawn = &m_Pawns[1];
    PlaceAt(1, 0.0f, 100.0f);
    UZQ_AnimFSMDistanceAngleTrigger T;
    T.TargetType = 1;
    T.EnemyDistance = 300.0f;
    // The target at 100 is under the lower limit of 150, so the trigger fails although 300 is not
    // exceeded.
    T.MinEnemyDistance = 150;
    EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 0);
    // Five ticks of 20 along X bring the target to 200; its Z velocity is dropped.
    m_Pawns[1].GameAccumulatedVelocity = FVector(20.0f, 0.0f, 500.0f);
    // The predicted distance is 100 + 5 * 20 = 200, inside 150..300. If Z counted, 5 * 500 = 2500
    // would carry the target far past the upper limit.
    T.TicksToSampleTargetPos = 5.0f;
    EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 1);
    // The ranges are still set here, so a missing target fails the trigger by itself.
    m_Pawns[0].TargetPawn = nullptr;
    EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 0);
}

TEST_F(DistanceAngleTriggerTest, AHeldConditionIsReportedOnceEveryTimeTicksPlusOneTicks) {
    Seat(2);
    PlaceAt(1, 0.0f, 100.0f);
    UGameAnimFSMDistanceAngleTrigger T;
    T.PlayerTargetType = 1;
    T.MaxDistanceToTarget = 200.0f;
    // Three held ticks pass unreported, the fourth reports and starts the count again, which puts
    // the reports at ticks 4, 8 and 12.
    T.TimeTicks = 3;
    m_Pawns[0].TargetPawn = &m_Pawns[1];
    std::string Reported;
    for (int Tick = 1; Tick <= 12; ++Tick) Reported += char('0' + T.Tick(0.0f, &m_Pawns[0]));
    EXPECT_EQ(Reported, "000100010001");
}

TEST_F(DistanceAngleTriggerTest, InvertedWithNoCandidateHolds) {
    // With one pawn seated there is nobody to find in the area, and the inverted check turns that
    // into a hold. Once a second pawn stands at 100, inside the limit of 200, the same check
    // fails.
    Seat(1);
    UGameAnimFSMDistanceAngleTrigger T;
    T.PlayerTargetType = 1;
    T.MaxDistanceToTarget = 200.0f;
    T.bCheckIfAnythingIsNotInArea = 1;
    EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 1);
    Seat(2);
    PlaceAt(1, 0.0f, 100.0f);
    m_Pawns[0].TargetPawn = &m_Pawns[1];
    EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 0);
}

TEST_F(DistanceAngleTriggerTest, PlayerCandidatesMatchByTheirKind) {
    Seat(3);
    PlaceAt(1, 0.0f, 100.0f);
    PlaceAt(2, 0.0f, 150.0f);
    m_Pawns[0].TeamNumber = m_Pawns[1].TeamNumber = 1;
    m_Pawns[2].TeamNumber = 2;
    m_Pawns[0].TargetPawn = &m_Pawns[2];
    // Kind 1 follows TargetPawn, at 150, and so passes from 120. Kind 3 fails from 120 but holds
    // from 0, which means it takes the teammate at 100 and not the pawn of the other team at 150.
    struct Case {
        int Kind;
        float MinDistance;
        int Held;
    };
    // The distance window 120..200 only takes the pawn of slot 2. Kinds whose selector names nobody
    // (6 and 7) have no reference pawn and test nothing.
    for (const Case& c : {Case{1, 120.0f, 1}, Case{3, 120.0f, 0}, Case{3, 0.0f, 1}, Case{6, 0.0f, 0},
                          Case{4, 0.0f, 0}, Case{8, 0.0f, 0}, Case{7, 0.0f, 0}}) {
        // A new trigger for each case keeps one kind's result from reaching the next.
        UGameAnimFSMDistanceAngleTrigger T;
        T.PlayerTargetType = uint8_t(c.Kind);
        T.MinDistanceToTarget = c.MinDistance;
        T.MaxDistanceToTarget = 200.0f;
        EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), c.Held) << "kind " << c.Kind << " from " << c.MinDistance;
    }
}

TEST_F(DistanceAngleTriggerTest, ATypeWithOnePointTestsExactlyThatPoint) {
    // Find a point type with a run of one point.
    int Type = -1;
    // Equal start and end indexes mean a run of one point. The type check on that point is needed
    // as well, because a row can have equal indexes that lead to a point of another type. The loop
    // stops at the first type that passes.
    for (int t = 0; t < WORLD_POINT_TYPE_COUNT && Type < 0; ++t)
        if (g_SortedWorldPointsStartEnd[t][0] == g_SortedWorldPointsStartEnd[t][1] &&
            g_SortedWorldPoints[g_SortedWorldPointsStartEnd[t][0]]->ThisPointType == t)
            Type = t;
    ASSERT_GE(Type, 0);
    const AGameWorldPoint& Point = *g_SortedWorldPoints[g_SortedWorldPointsStartEnd[Type][0]];
    Seat(1);
    // The straight line between the two locations is about 93.8 long, yet the limits 50.5 and 49.5
    // below enclose the measured distance. Only the 50 along X is left, so the drop in Y must stay
    // as it is for the limits to work.
    m_Pawns[0].Location = FVector(Point.Location.x + 50.0f, Point.Location.y - 79.3100128f, Point.Location.z);
    UGameAnimFSMDistanceAngleTrigger T;
    T.TargetType = 1;
    T.PointTargetType = uint8_t(Type);
    T.MaxDistanceToTarget = 50.5f;
    EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 1);
    T.MaxDistanceToTarget = 49.5f;
    EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 0);
}

TEST_F(DistanceAngleTriggerTest, WhenTwoSplinesHoldTheLaterIsNamed) {
    Seat(1);
    AGamePawn& P = m_Pawns[0];
    P.Location = FVector(0.0f, -79.3100128f, 0.0f);
    // The splines run parallel to X at Z distances of 50, 80 and 500 from the pawn, so a limit of
    // 100 accepts the first two and rejects the third.
    UZQ_AnimationSpline Near(FVector(-100.0f, 0.0f, 50.0f), FVector(100.0f, 0.0f, 50.0f));
    UZQ_AnimationSpline Far(FVector(-100.0f, 0.0f, 80.0f), FVector(100.0f, 0.0f, 80.0f));
    UZQ_AnimationSpline Out(FVector(-100.0f, 0.0f, 500.0f), FVector(100.0f, 0.0f, 500.0f));
    P.InsideVolumes.SectionBSplines.Resize(3);
    P.InsideVolumes.SectionBSplines(0) = &Near;
    P.InsideVolumes.SectionBSplines(1) = &Far;
    P.InsideVolumes.SectionBSplines(2) = &Out;
    UGameAnimFSMDistanceAngleTrigger T;
    T.TargetType = 2;
    T.SplineTargetType = 1;
    T.MaxDistanceToTarget = 100.0f;
    EXPECT_EQ(T.Tick(0.0f, &P), 1);
    EXPECT_EQ(T.TargetSplineType, 1);
    // Index 1 is the spline at 80, although the one at 50 is closer: a later match replaces an
    // earlier one, whatever their distances.
    EXPECT_EQ(T.TargetSplineIndex, 1);
    // Along the facing ray (+X) none of the three is met.
    T.TicksToLookAhead = 1.0f;
    EXPECT_EQ(T.Tick(0.0f, &P), 0);
    // A failed tick also clears the spline named by the tick before, so a reader of this field
    // does not get a stale result.
    EXPECT_EQ(T.TargetSplineType, -1);
    // The array holds pointers to this test's locals, and the pawn belongs to the fixture, so they
    // are dropped before the splines go out of scope.
    P.InsideVolumes.SectionBSplines.Reset();
}

TEST_F(DistanceAngleTriggerTest, TheOpponentAngleIsMeasuredFromTheTargetsFacing) {
    Seat(2);
    m_Pawns[0].TargetPawn = &m_Pawns[1];
    m_Pawns[1].Location = FVector(0.0f, 0.0f, 0.0f);
    // A yaw of 90 turns the target to face +Z. The evaluating pawn at +200 is straight ahead of
    // it, at angle 0, and at -200 it is behind, at 180. Both places are within the distance of
    // 250, so the limit of 10 degrees decides.
    m_Pawns[1].Rotation = FRotator(0.0f, 90.0f, 0.0f);
    m_Pawns[0].Location = FVector(0.0f, 0.0f, 200.0f);
    UZQ_AnimFSMOpponentAngleTrigger T;
    T.MaxEnemyAngle = 10;
    T.EnemyDistance = 250.0f;
    EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 1);
    m_Pawns[0].Location = FVector(0.0f, 0.0f, -200.0f);
    EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 0);
}

TEST_F(DistanceAngleTriggerTest, TheTurnbuckleIsFreeUnlessAnotherPawnOnOneIsCloserThanTheDistance) {
    Seat(2);
    // The trigger keeps the distance it was constructed with, and the results place that between
    // 100 and 200. At 100 the other pawn blocks only once it is using a turnbuckle.
    UZQ_AnimFSMTurnbuckleTrigger T;
    PlaceAt(1, 0.0f, 100.0f);
    EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 1);
    m_Pawns[1].bIsUsingTurnbuckle = 1;
    EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 0);
    PlaceAt(1, 0.0f, 200.0f);
    EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 1);
}

}  // namespace
