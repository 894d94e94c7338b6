// Body zones: the zone points of a lying target (face-down swap, the target's turn), the point finder's
// forced and unforced walks, the two seeks and the zone test with its radius edges.
#include "game/AI/Src/GameAIBodyZones.h"

#include <gtest/gtest.h>

#include "game/GamePawn/SkeletalMeshComponent.h"
#include "tests/game/AI/GameAIControllerRig.h"
#include "tests/support/FrameSeconds.h"

namespace {

// Wrestler 0 seeks zones of wrestler 1, who lies at the origin; the registration points are given
// straight in ground coordinates (the target unturned).
class BodyZoneTest : public GameAIControllerRig {
protected:
    void SetUp() override {
        GameAIControllerRig::SetUp();
        C.CurrentTarget = &P[1];
        Target().CurrentReactionState = EReact_FACE_UP_ON_GROUND;
        Points(FVector(100.0f, 0.0f, 0.0f), FVector(0.0f, 0.0f, 100.0f), FVector(0.0f, 0.0f, -100.0f),
               FVector(-100.0f, 0.0f, 0.0f));
    }
    void TearDown() override {
        Target().Mesh = nullptr;
        GameAIControllerRig::TearDown();
    }
    AGamePawn& Target() { return P[1]; }
    void Points(const FVector& One, const FVector& Two, const FVector& Three, const FVector& Four) {
        Target().BZD_RegistrationPoint_1 = One;
        Target().BZD_RegistrationPoint_2 = Two;
        Target().BZD_RegistrationPoint_3 = Three;
        Target().BZD_RegistrationPoint_4 = Four;
    }
    // The finder as the seeks call it (with the target kept out of the obstacles); NaN x when none.
    FVector Find(ZoneName Zone, int bForce) {
        C.ExcludeTargetFromObstacleAutojoining = 1;
        C.bObstaclesUpdated = 0;
        FVector Out(NAN, 0.0f, 0.0f);
        const int Found = GetSuitableBodyZonePointFromEnum(Out, C, P[0], Target(), Zone, bForce);
        EXPECT_EQ(Found, Out.x == Out.x ? 1 : 0);
        return Out;
    }
    int InZone(uint8_t Zone, int32_t Radius) {
        UGameAITransitionLogic_IsInTargetBodyZone Test;
        Test.Zone = Zone;
        Test.DetectionRadius = Radius;
        return Test.Process(Context());
    }
};

TEST_F(BodyZoneTest, HeadAndLegsSwapForAFaceDownTargetAndOnlyALyingTargetHasZones) {
    EXPECT_EQ(Find(AIZN_Head, 0).x, 100.0f);
    EXPECT_EQ(Find(AIZN_Legs, 0).x, -100.0f);
    Target().CurrentReactionState = EReact_FACE_DOWN_ON_GROUND;
    EXPECT_EQ(Find(AIZN_Head, 0).x, -100.0f);
    EXPECT_EQ(Find(AIZN_Legs, 0).x, 100.0f);
    const FVector Side = Find(AIZN_Side, 1);
    EXPECT_EQ(Side.x, 0.0f);
    EXPECT_EQ(Side.y, 0.0f);
    EXPECT_EQ(std::fabs(Side.z), 100.0f);
    for (uint8_t Standing : {uint8_t(0), uint8_t(29), uint8_t(32)}) {
        Target().CurrentReactionState = Standing;
        EXPECT_TRUE(std::isnan(Find(AIZN_Head, 0).x)) << int(Standing);
    }
    // A zone outside head, side and legs has no point.
    Target().CurrentReactionState = EReact_FACE_UP_ON_GROUND;
    EXPECT_TRUE(std::isnan(Find(ZoneName(3), 0).x));
    EXPECT_TRUE(std::isnan(Find(ZoneName(200), 1).x));
}

TEST_F(BodyZoneTest, TheTargetsTurnIsItsRotationPlusTheModelsTurnAndTheAnimationYaw) {
    USkeletalMesh Model;
    USkeletalMeshComponent Mesh;
    Mesh.SkeletalMesh = &Model;
    Target().Mesh = &Mesh;
    const FVector& Head = Target().BZD_RegistrationPoint_1;
    Target().Rotation = FRotator(0.0f, 90.0f, 0.0f);
    const FVector Whole = GameAIBodyZonePoint(Target(), Head, 0.0f);
    Target().Rotation = FRotator(0.0f, 30.0f, 0.0f);
    Model.RotOrigin = FVector(0.0f, 40.0f, 0.0f);
    Mesh.AnimationYaw = 20.0f;
    const FVector Parts = GameAIBodyZonePoint(Target(), Head, 0.0f);
    // The same turn within the angle sums' rounding (a missing part would be 20 degrees off).
    EXPECT_NEAR(Parts.x, Whole.x, 0.2f);
    EXPECT_NEAR(Parts.z, Whole.z, 0.2f);
    EXPECT_GT(std::fabs(Whole.z), 99.0f);  // the head turned off the X axis
    // The model's origin shifts every point back; the height is the one asked for.
    Model.Origin = FVector(10.0f, 0.0f, 5.0f);
    const FVector Shifted = GameAIBodyZonePoint(Target(), Head, 77.0f);
    EXPECT_NEAR(Shifted.x, Parts.x - 10.0f, 1e-3f);
    EXPECT_NEAR(Shifted.z, Parts.z - 5.0f, 1e-3f);
    EXPECT_EQ(Shifted.y, 77.0f);
}

// Wrestler 0 near the ropes at z = 300; candidates beyond the ropes (z 400 to 550) have no room.
class BodyZoneWalkTest : public BodyZoneTest {
protected:
    void SetUp() override {
        BodyZoneTest::SetUp();
        P[0].Location = FVector(0.0f, 0.0f, 300.0f);
    }
};

TEST_F(BodyZoneWalkTest, UnforcedLegsAtSortedIndex2WithAllButTheFarthestBlockedGoesToTheFarthest) {
    // Sorted by distance: head 100, side 150, legs 200, side 250.
    Points(FVector(0.0f, 0.0f, 400.0f), FVector(0.0f, 0.0f, 450.0f), FVector(0.0f, 0.0f, 50.0f),
           FVector(0.0f, 0.0f, 500.0f));
    const FVector Found = Find(AIZN_Legs, 0);
    EXPECT_EQ(Found.z, 50.0f);
    // Forced, the legs alone count.
    EXPECT_TRUE(std::isnan(Find(AIZN_Legs, 1).x));
    // All four blocked: nothing.
    Points(FVector(0.0f, 0.0f, 400.0f), FVector(0.0f, 0.0f, 450.0f), FVector(0.0f, 0.0f, 550.0f),
           FVector(0.0f, 0.0f, 500.0f));
    EXPECT_TRUE(std::isnan(Find(AIZN_Legs, 0).x));
}

TEST_F(BodyZoneWalkTest, ABlockedSideTriesTheOtherSideButTheWalkReachesTheFarthestFirst) {
    // Sorted: the blocked side 150, the other side 150 (the lower index first), head 250, legs 300.
    Points(FVector(0.0f, 0.0f, 50.0f), FVector(0.0f, 0.0f, 450.0f), FVector(0.0f, 0.0f, 150.0f),
           FVector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Find(AIZN_Side, 1).z, 150.0f);
    // Unforced, the other side has room but waits for its turn: the step from index 0 wraps to the
    // farthest, which has room.
    EXPECT_EQ(Find(AIZN_Side, 0).z, 0.0f);
    // With the other side the farthest, the walk comes to it at once.
    Points(FVector(0.0f, 0.0f, 100.0f), FVector(0.0f, 0.0f, 450.0f), FVector(0.0f, 0.0f, -20.0f),
           FVector(0.0f, 0.0f, 50.0f));
    EXPECT_EQ(Find(AIZN_Side, 0).z, -20.0f);
}

TEST_F(BodyZoneWalkTest, AForcedHeadWithoutRoomSendsTheEventEvenWithTheLegsFree) {
    Points(FVector(0.0f, 0.0f, 400.0f), FVector(0.0f, 0.0f, 450.0f), FVector(0.0f, 0.0f, 500.0f),
           FVector(0.0f, 0.0f, 50.0f));
    UGameAIStateLogic_SeekToOpponentBodyZone Seek;
    Seek.Zone = AIZN_Head;
    Seek.bForceZone = 1;
    Seek.DestinationPointThreshold = 30.0f;
    C.TickCounter = 17;
    C.GameDesiredSpeed = 1.0f;
    Seek.Process(Context(), kFrameSeconds);
    EXPECT_EQ(Sent(EventDestinationUnreachable), 1);
    EXPECT_EQ(C.TempDestinationPoint.z, 300.0f);
    EXPECT_EQ(C.GameDesiredSpeed, 0.0f);
    EXPECT_EQ(C.MovementType, EMove_SeekNone);
    EXPECT_EQ(C.LastFrameHere, 17);
    // Not forced, the walk finds the legs.
    Seek.bForceZone = 0;
    Seek.Process(Context(), kFrameSeconds);
    EXPECT_EQ(Sent(EventDestinationUnreachable), 1);
    EXPECT_EQ(C.TempDestinationPoint.z, 50.0f);
    EXPECT_EQ(C.MovementType, EMove_SeekPoint);
    EXPECT_EQ(C.GameDesiredSpeed, 1.0f);
    EXPECT_EQ(C.GameDesiredDirection.z, -250.0f);
}

TEST_F(BodyZoneTest, TheSeekStopsAtExactlyItsThresholdAndNeedsATarget) {
    UGameAIStateLogic_SeekToOpponentBodyZone Seek;
    Seek.Zone = AIZN_Head;
    Seek.DestinationPointThreshold = 100.0f;
    Seek.Speed = 7.0f;
    C.bWantWeapon = 1;
    Seek.Process(Context(), kFrameSeconds);
    EXPECT_EQ(C.bWantWeapon, 0);
    EXPECT_EQ(C.ExcludeTargetFromObstacleAutojoining, 1);
    EXPECT_EQ(C.LastSetDestination.x, 100.0f);
    EXPECT_EQ(C.GameDesiredSpeed, 0.0f);
    EXPECT_EQ(C.MovementType, EMove_SeekNone);
    Seek.DestinationPointThreshold = 99.0f;
    Seek.Process(Context(), kFrameSeconds);
    EXPECT_EQ(C.GameDesiredSpeed, 1.0f);
    EXPECT_EQ(C.GameDestinationPosition.x, 100.0f);
    // Without a target nothing but the weapon wish changes.
    C.CurrentTarget = nullptr;
    C.bWantWeapon = 1;
    C.LastFrameHere = 5;
    Seek.Process(Context(), kFrameSeconds);
    EXPECT_EQ(C.bWantWeapon, 0);
    EXPECT_EQ(C.LastFrameHere, 5);
    UGameAIStateLogic_SeekToWeakestBodyPart Weakest;
    C.bWantWeapon = 1;
    Weakest.Process(Context(), kFrameSeconds);
    EXPECT_EQ(C.bWantWeapon, 1);
}

TEST_F(BodyZoneTest, TheWeakestPartIsTheLowestHealthShareWithTiesToTheHead) {
    const struct {
        int32_t Head, Arms, Legs;
        float ExpectedX, ExpectedAbsZ;
    } Cases[] = {{50, 50, 50, 100.0f, 0.0f}, {80, 50, 50, 0.0f, 100.0f}, {80, 60, 40, -100.0f, 0.0f}};
    UGameAIStateLogic_SeekToWeakestBodyPart Weakest;
    EXPECT_EQ(Weakest.Speed, 1.0f);
    EXPECT_EQ(Weakest.DestinationPointThreshold, 60.0f);
    for (const auto& Case : Cases) {
        Target().m_Head = {Case.Head, 100};
        Target().m_Arms = {Case.Arms, 100};
        Target().m_Legs = {Case.Legs, 100};
        Weakest.Process(Context(), kFrameSeconds);
        EXPECT_EQ(C.TempDestinationPoint.x, Case.ExpectedX) << Case.Head << Case.Arms << Case.Legs;
        EXPECT_EQ(std::fabs(C.TempDestinationPoint.z), Case.ExpectedAbsZ);
        EXPECT_EQ(C.GameDesiredSpeed, 1.0f);
    }
    // No point: the wrestler stands, the event goes out, the frame mark is kept as the seek sets it.
    Target().CurrentReactionState = 0;
    C.LastFrameHere = 3;
    C.TickCounter = 9;
    Weakest.Process(Context(), kFrameSeconds);
    EXPECT_EQ(Sent(EventDestinationUnreachable), 1);
    EXPECT_EQ(C.GameDesiredSpeed, 0.0f);
    EXPECT_EQ(C.LastFrameHere, 9);
}

TEST_F(BodyZoneTest, TheZoneTestMeasuresToTheZonesPointWithTheSideEdgeStrictOnPoint3) {
    Points(FVector(30.0f, 0.0f, 0.0f), FVector(0.0f, 0.0f, 30.0f), FVector(0.0f, 0.0f, -40.0f),
           FVector(-200.0f, 0.0f, 0.0f));
    EXPECT_EQ(InZone(AIZN_Head, 30), 1);
    EXPECT_EQ(InZone(AIZN_Head, 29), 0);
    EXPECT_EQ(InZone(AIZN_Legs, 199), 0);
    EXPECT_EQ(InZone(AIZN_Legs, 200), 1);
    const struct {
        float Two, Three;
        int32_t Radius;
        int Expected;
    } Sides[] = {{30.0f, -40.0f, 30, 1}, {40.0f, -30.0f, 30, 0}, {30.0f, -30.0f, 30, 0}, {40.0f, -30.0f, 31, 1}};
    for (const auto& Side : Sides) {
        Target().BZD_RegistrationPoint_2 = FVector(0.0f, 0.0f, Side.Two);
        Target().BZD_RegistrationPoint_3 = FVector(0.0f, 0.0f, Side.Three);
        EXPECT_EQ(InZone(AIZN_Side, Side.Radius), Side.Expected) << Side.Two << " " << Side.Three << " " << Side.Radius;
    }
    // A radius whose square passes the int range still measures.
    EXPECT_EQ(InZone(AIZN_Legs, 50000), 1);
    EXPECT_EQ(InZone(3, 50000), 0);
    Target().CurrentReactionState = 0;
    EXPECT_EQ(InZone(AIZN_Head, 50000), 0);
    Target().CurrentReactionState = EReact_FACE_DOWN_ON_GROUND;
    EXPECT_EQ(InZone(AIZN_Head, 30), 0);  // the head is point 4 now
    EXPECT_EQ(InZone(AIZN_Legs, 30), 1);
    C.CurrentTarget = nullptr;
    EXPECT_EQ(InZone(AIZN_Legs, 50000), 0);
}

}  // namespace
