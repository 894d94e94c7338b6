// The position triggers: orientation, heights, facing in or out, out of the ring, near a ring volume,
// the ladder side and the weapon kinds while no weapon lies in the ring.
#include <gtest/gtest.h>

#include "game/AnimFSM/AnimFSMLadder.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "tests/game/AnimFSM/SpatialTriggerFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/ReportCapture.h"

namespace {

using PositionTriggerTest = SpatialTriggerMatch;

// Orientation goes by head height minus foot height against the tolerance of 20. 160 - 0 is
// clearly upright (1), 0 - 160 is upside down (2), and 30 - 25 = 5 lies within the tolerance (3).
// Orientation 0 accepts any posture. Facing 1 wants the hips' axis pointing up, 2 wants it down,
// and 0 ignores it.
TEST_F(PositionTriggerTest, OrientationComparesHeadAndFootAndFacingReadsTheHips) {
    Seat(2);
    struct Case {
        float Head, Foot, HipsUp;
        int Orientation, Facing;
        int Held;
    };
    for (const Case& c : {Case{160, 0, 1, 1, 0, 1}, Case{160, 0, 1, 3, 0, 0}, Case{30, 25, 1, 3, 0, 1},
                          Case{30, 25, 1, 1, 0, 0}, Case{0, 160, 1, 2, 0, 1}, Case{30, 25, 1, 3, 1, 1},
                          Case{30, 25, -1, 3, 1, 0}, Case{30, 25, -1, 3, 2, 1}, Case{30, 25, 1, 0, 0, 1}}) {
        Pose(1, "Head", FVector(0.0f, c.Head, 0.0f));
        Pose(1, "LeftFoot", FVector(0.0f, c.Foot, 0.0f));
        // The second vector is the hips' direction; its sign is what Facing reads, while the
        // position does not change between cases.
        Pose(1, "hips", FVector(0.0f, 20.0f, 0.0f), FVector(0.0f, c.HipsUp, 0.0f));
        UZQ_AnimFSMPlayerOrientationTrigger T;
        T.Orientation = uint8_t(c.Orientation);
        T.Facing = uint8_t(c.Facing);
        T.OrientationEqualsTolerance = 20.0f;
        // With bUseTarget the pose is read from the target, which is why pawn 1 is posed and pawn
        // 0 ticks.
        T.bUseTarget = 1;
        m_Pawns[0].TargetPawn = &m_Pawns[1];
        EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), c.Held)
            << c.Head << "/" << c.Foot << " up " << c.HipsUp << " kind " << c.Orientation << "," << c.Facing;
        // Asking for a target that is not there answers no, even in the cases that held a moment
        // ago.
        m_Pawns[0].TargetPawn = nullptr;
        EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 0);
    }
}

TEST_F(PositionTriggerTest, HeightsCompareWithFixedHeightsOrAWorldPoint) {
    Seat(1);
    m_Pawns[0].Location = FVector(0.0f, 150.0f, 0.0f);
    struct Case {
        uint8_t Greater, Less;
        float Above, Below;
        int Held;
    };
    // Both bounds are strict: at height 150 a lower bound of 150 fails, and so does an upper bound
    // of 150. With neither check switched on the trigger does not hold.
    for (const Case& c : {Case{1, 1, 100, 200, 1}, Case{1, 1, 150, 200, 0}, Case{1, 0, 100, 0, 1},
                          Case{0, 1, 0, 150, 0}, Case{0, 0, 0, 0, 0}}) {
        UGameAnimFSMPlayerHeightTrigger T;
        T.WorldPoint = 9;
        T.BoneName = FName_NONE;
        T.CheckGreaterThanHeight = c.Greater;
        T.CheckLessThanHeight = c.Less;
        T.GreaterThanHeight = c.Above;
        T.LessThanHeight = c.Below;
        EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), c.Held) << c.Above << ".." << c.Below;
    }
    // A bone's height in place of the location.
    Pose(0, "Head", FVector(0.0f, 40.0f, 0.0f));
    UGameAnimFSMPlayerHeightTrigger T;
    T.WorldPoint = 9;
    T.BoneName = FName("Head");
    T.CheckLessThanHeight = 1;
    // The head at 40 passes the bound of 50, while the pawn's location at 150 would not, so the
    // answer must come from the bone.
    T.LessThanHeight = 50.0f;
    EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 1);
}

TEST_F(PositionTriggerTest, TheHipsTriggerComparesTheHipsZ) {
    Seat(1);
    UZQ_AnimFSMPlayerHeightTrigger T;
    T.GreaterThanDistance = 30.0f;
    // A hips Z of 20 holds against the distance of 30 and a Z of 31 does not. The Y of 500 plays
    // no part.
    Pose(0, "hips", FVector(0.0f, 500.0f, 20.0f));
    EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 1);
    Pose(0, "hips", FVector(0.0f, 0.0f, 31.0f));
    EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 0);
}

TEST_F(PositionTriggerTest, FacingAndRingSideOfThePawnOrItsTarget) {
    Seat(2);
    AGamePawn& Me = m_Pawns[0];
    m_Pawns[1].bFacingOutOfRing = 1;
    // The override makes the trigger take bOutOfRing as set here, so no real ring position is
    // needed.
    m_Pawns[1].bOverrideOutOfRing = 1;
    m_Pawns[1].bOutOfRing = 1;
    Me.bOverrideOutOfRing = 1;
    UZQ_AnimFSMFaceInOutTrigger Face;
    Face.bUsePlayerTarget = 1;
    // No target is set yet, so a question about the target is answered no.
    EXPECT_EQ(Face.Tick(0.0f, &Me), 0);
    Me.TargetPawn = &m_Pawns[1];
    EXPECT_EQ(Face.Tick(0.0f, &Me), 0);
    Face.eFacing = 1;
    EXPECT_EQ(Face.Tick(0.0f, &Me), 1);
    // The same question put to the pawn itself fails, because only the target was set to face
    // outwards.
    Face.bUsePlayerTarget = 0;
    EXPECT_EQ(Face.Tick(0.0f, &Me), 0);

    UZQ_AnimFSMOutOfRingTrigger Ring;
    // The default ring state asks for a pawn inside the ring, which holds for this pawn and not
    // for its target.
    EXPECT_EQ(Ring.Tick(0.0f, &Me), 1);
    Ring.bUsePlayerTarget = 1;
    EXPECT_EQ(Ring.Tick(0.0f, &Me), 0);
    Ring.eRingState = 1;
    EXPECT_EQ(Ring.Tick(0.0f, &Me), 1);
    // Now both must be on the same side: the target is outside and the pawn still inside, so it
    // fails until the pawn's own flag is set.
    Ring.bAmISameAsTarget = 1;
    EXPECT_EQ(Ring.Tick(0.0f, &Me), 0);
    Me.bOutOfRing = 1;
    EXPECT_EQ(Ring.Tick(0.0f, &Me), 1);
}

TEST_F(PositionTriggerTest, NearAVolumeByItsInsideFlagReportedAgainstTheWantedSense) {
    Seat(1);
    UZQ_AnimFSMNearObjectTrigger T;
    T.WorldEvent = 13;
    EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 0);
    // The answer is whether the inside flag equals the wanted sense, so outside the volume a
    // wanted 0 holds and a wanted 1 does not.
    T.bIsNearObject = 0;
    EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 1);
    m_Pawns[0].InsideVolumes.InsideVolumeTypeArray[13] = 1;
    EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 0);
    T.bIsNearObject = 1;
    EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 1);
    // The cage is never near, nor a type the ring lacks.
    m_Pawns[0].InsideVolumes.InsideVolumeTypeArray[31] = 1;
    // The flag for type 31 was just set, so the refusal comes from the type and not from a missing
    // flag.
    T.WorldEvent = 31;
    EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 0);
    T.WorldEvent = 200;
    EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 0);
}

TEST_F(PositionTriggerTest, TheLadderSideSplitsAtNinetyAndTwoHundredSeventy) {
    Seat(2);
    // The ladder is the pawn that owns the climber as puppet master, here pawn 1.
    m_Pawns[0].OwningPuppetMaster = &m_Pawns[1];
    Pose(0, "position_locator", FVector(0.0f, 0.0f, 0.0f), FVector(1.0f, 0.0f, 0.0f));
    struct Case {
        FVector Ladder;
        float Angle;
        int SideA;
    };
    // Side A runs from 270 up through 0 to just below 90. The edges are thus shared out: exactly
    // 90 belongs to side B and exactly 270 to side A.
    for (const Case& c : {Case{FVector(0.0f, 0.0f, 1.0f), 90.0f, 0}, Case{FVector(0.0f, 0.0f, -1.0f), 270.0f, 1},
                          Case{FVector(1.0f, 0.0f, 0.0f), 0.0f, 1}, Case{FVector(-1.0f, 0.0f, 0.0f), 180.0f, 0}}) {
        Pose(1, "position_locator", FVector(0.0f, 0.0f, 0.0f), c.Ladder);
        EXPECT_NEAR(LadderSideCheck(&m_Pawns[0], &m_Pawns[1]), c.Angle, 1e-3f);
        UGameAnimFSMLadderSideTrigger T;
        T.m_bSideA = 1;
        EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), c.SideA) << c.Angle;
        T.m_bSideA = 0;
        EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 1 - c.SideA) << c.Angle;
        // The opponent classes read the current target's ladder.
        m_Pawns[1].TargetPawn = &m_Pawns[0];
        UGameAnimFSMLadderSideTrigger_OpponentSideA A;
        UGameAnimFSMLadderSideTrigger_OpponentSideB B;
        EXPECT_EQ(A.Tick(0.0f, &m_Pawns[1]), c.SideA);
        EXPECT_EQ(B.Tick(0.0f, &m_Pawns[1]), 1 - c.SideA);
    }
    // Without an owner there is no ladder to compare with, and the trigger answers no.
    m_Pawns[0].OwningPuppetMaster = nullptr;
    UGameAnimFSMLadderSideTrigger T;
    EXPECT_EQ(T.Tick(0.0f, &m_Pawns[0]), 0);
}

TEST(LadderSideTriggerDeathTest, OnlyAPawnOfTheGameClimbs) {
    // A plain APawn fails the cast to AGamePawn. The opponent class stops with the same assertion
    // text as its base.
    APawn NotAGamePawn;
    UGameAnimFSMLadderSideTrigger T;
    EXPECT_DEATH(T.Tick(0.0f, &NotAGamePawn), QuotedAssert("pGamePawn", "GameAnimFSMLadderSideTrigger"));
    UGameAnimFSMLadderSideTrigger_OpponentSideA A;
    EXPECT_DEATH(A.Tick(0.0f, &NotAGamePawn), QuotedAssert("pGamePawn", "GameAnimFSMLadderSideTrigger"));
}

TEST_F(PositionTriggerTest, WeaponTriggersFindNoWeaponInAnEmptyRing) {
    Seat(1);
    UZQ_AnimFSMWeaponDistanceAngleTrigger Distance;
    Distance.Distance = 500.0f;
    EXPECT_EQ(Distance.Tick(0.0f, &m_Pawns[0]), 0);
    UZQ_AnimFSMWeaponInformationTrigger Info;
    Info.WeaponType = 3;
    ReportCapture Report;
    // Weapon type 3 indexes LastWeaponQueried, whose list is still too short; the trigger reports
    // that and answers no instead of reading past the end.
    EXPECT_EQ(Info.Tick(0.0f, &m_Pawns[0]), 0);
    EXPECT_EQ(Report.Text(), "NEED TO UPDATE LASTWEAPONQUERIED SIZE, NEW WEAPONS HAVE BEEN ADDED");
    // Four entries are the least that make index 3 valid. Null entries then mean that no weapon is
    // known, which gives a quiet no.
    m_Pawns[0].LastWeaponQueried.Resize(4);
    for (int i = 0; i < 4; ++i) m_Pawns[0].LastWeaponQueried(i) = nullptr;
    Report.Clear();
    EXPECT_EQ(Info.Tick(0.0f, &m_Pawns[0]), 0);
    EXPECT_EQ(Report.Text(), "");
}

TEST_F(PositionTriggerTest, TheWeaponSidesIncludeTheirEdges) {
    Seat(1);
    AGamePawn Weapon;
    m_Pawns[0].LastWeaponQueried.Resize(1);
    // The information trigger reads the weapon from this list by WeaponType, so type 0 finds it
    // without any search of the ring.
    m_Pawns[0].LastWeaponQueried(0) = &Weapon;
    struct Case {
        float Yaw;
        const char* Sides;  // the WeaponInfo values that hold
    };
    // The pawn stands 200 away from the weapon, which faces +X.
    for (const Case& c : {Case{0.0f, "1"}, Case{90.0f, "3"}, Case{180.0f, "0"}, Case{-90.0f, "2"}}) {
        PlaceAt(0, c.Yaw, 200.0f);
        std::string Held;
        // Trying each value and collecting those that hold proves that exactly one side fits each
        // yaw. Value 4 must stay out of the string, as the weapon is not linked yet.
        for (int Info = 0; Info <= 4; ++Info) {
            UZQ_AnimFSMWeaponInformationTrigger T;
            T.WeaponType = 0;
            T.WeaponInfo = uint8_t(Info);
            if (T.Tick(0.0f, &m_Pawns[0])) Held += char('0' + Info);
        }
        EXPECT_EQ(Held, c.Sides) << c.Yaw;
    }
    // Value 4 asks about the link and not about a side: it holds once the weapon is a puppet
    // master.
    Weapon.bIsPuppetMaster = 1;
    UZQ_AnimFSMWeaponInformationTrigger Linked;
    Linked.WeaponInfo = 4;
    EXPECT_EQ(Linked.Tick(0.0f, &m_Pawns[0]), 1);
}

}  // namespace
