// The pawn's start of a match: its start values, the tables it fills, and the small operations beside.
#include <gtest/gtest.h>

#include "game/GameGame/Match/ZQ_DamageSetter.h"
#include "game/GamePawn/GamePawn.h"
#include "tests/game/GameGame/DiscFolderFixture.h"

namespace {

// Holds one pawn by value, so each test starts from a newly constructed pawn and keeps nothing
// from the one before. Init allocates the damage setter, which outlives the call and has to be
// deleted in TearDown.
class PawnInitTest : public DiscFolderTest {
protected:
    void TearDown() override {
        // The setter belongs to the match's heap group in the game; here the test frees it.
        delete m_Pawn.DamageSetter;
        DiscFolderTest::TearDown();
    }
    AGamePawn m_Pawn;
};

TEST_F(PawnInitTest, GivesTheStartOfMatchValues) {
    // The pawn's own address serves here only as a non-null value. Both pointers are filled before
    // Init so that the null checks further down prove that Init clears them, not that they
    // happened to start empty.
    m_Pawn.CharacterDataAsset = reinterpret_cast<UGameCharacterData*>(&m_Pawn);
    m_Pawn.TargetPawn = &m_Pawn;
    m_Pawn.Init();
    for (const FGameHealthPart* Part : {&m_Pawn.m_Body, &m_Pawn.m_Head, &m_Pawn.m_Arms, &m_Pawn.m_Legs}) {
        EXPECT_EQ(Part->Current, 1000);
        EXPECT_EQ(Part->total, 1000);
    }
    EXPECT_EQ(m_Pawn.ReactInfo.ReactionState, 16);
    EXPECT_EQ(m_Pawn.broadPhaseRadius, 37.5f);
    EXPECT_EQ(m_Pawn.floorHeight, 140.0f);
    EXPECT_EQ(m_Pawn.RunSpeed, 9.2f);
    EXPECT_EQ(m_Pawn.WalkSpeed, 4.2f);
    EXPECT_EQ(m_Pawn.MaximumMomentum, 1000.0f);
    EXPECT_EQ(m_Pawn.Health, 100);
    EXPECT_EQ(m_Pawn.RegenFreq, 60);
    EXPECT_EQ(m_Pawn.Rotation.Yaw, 1.0f);
    EXPECT_EQ(m_Pawn.FramesToInterpToTriggerSpline, -1.0f);
    EXPECT_EQ(m_Pawn.lastWalkDir, -1);
    // Looks the multiplier up through the index that Init chose: whichever entry it selects, the
    // pawn must start at the neutral factor 1.0.
    EXPECT_EQ(m_Pawn.WalkSpeedMultipliers[m_Pawn.nWalkSpeedIndex], 1.0f);
    EXPECT_EQ(m_Pawn.InjuredSpeedMultipliers[10], 1.1f);
    EXPECT_EQ(m_Pawn.StylePointValues[15], 500);
    EXPECT_EQ(m_Pawn.BZD_RegistrationPoint_1.z, -110.0f);
    EXPECT_EQ(m_Pawn.BZD_OriginalPoint_2.x, -70.0f);
    EXPECT_STREQ(m_Pawn.BZRP_4_Bone_FaceDown_Name.GetName(), "head");
    EXPECT_EQ(m_Pawn.CounterVolumeLocationOffset.x, 50.0f);
    EXPECT_EQ(m_Pawn.CounterVolumeSize.z, 0.75f);
    EXPECT_EQ(m_Pawn.aWarnings.Num(), 4);
    EXPECT_EQ(m_Pawn.LastWeaponQueried.Num(), 7);
    EXPECT_EQ(m_Pawn.RopeLockedBone[3], -1);
    EXPECT_EQ(m_Pawn.CharacterDataAsset, nullptr);
    EXPECT_EQ(m_Pawn.TargetPawn, nullptr);
    EXPECT_EQ(m_Pawn.StunLimit, 0);
    EXPECT_EQ(m_Pawn.BVScaleCurrent, 1.0f);
    EXPECT_EQ(m_Pawn.InputHandler->IsDisabled(), 0);
    EXPECT_EQ(m_Pawn.PawnInitialized, 0);
    // The style's setter is made and loaded (its file is missing here: all zeros).
    ASSERT_NE(m_Pawn.DamageSetter, nullptr);
    // Reads through the pointer, so the check above has to be an ASSERT, which leaves the test
    // when there is no setter.
    EXPECT_EQ(m_Pawn.DamageSetter->Strike, 0);
}

// Types 11 to 19 and 23 lose their tens, so 13 and 23 both give 3 and 19 gives 9. 20 stays 20, so
// a plain remainder by ten would be wrong.
TEST(PawnOperations, UnadornedCollisionTypeDropsTheVariantOffset) {
    const int Cases[][2] = {{3, 3}, {13, 3}, {23, 3}, {20, 20}, {11, 1}, {19, 9}, {0, 0}};
    AGamePawn P;
    for (const auto& c : Cases) {
        P.CharCollisionType = c[0];
        EXPECT_EQ(GetUnadornedCharCollisionType(&P), c[1]) << c[0];
    }
}

TEST(PawnOperations, AWiderBroadPhaseRestartsItsGrowth) {
    AGamePawn P;
    P.SetBroadPhase(1.0f, 1.0f);
    // 9 is a marker: it can only become 0 if SetBroadPhase resets it.
    P.WhenBroadphaseLastGrew = 9;
    P.SetBroadPhase(1.5f, 1.0f);
    EXPECT_EQ(P.WhenBroadphaseLastGrew, 0);
    P.WhenBroadphaseLastGrew = 9;
    // The width shrinks from 1.5 to 0.8 while the height doubles, and the marker stays: only a
    // larger width restarts the growth, though both scales are stored.
    P.SetBroadPhase(0.8f, 2.0f);
    EXPECT_EQ(P.WhenBroadphaseLastGrew, 9);
    EXPECT_EQ(P.broadPhaseWidthScale, 0.8f);
    EXPECT_EQ(P.broadPhaseHeightScale, 2.0f);
}

TEST(PawnOperations, OnlyAnEliminatedPawnLeavesTheCamera) {
    AGamePawn P;
    P.DeathType = 12;
    EXPECT_EQ(P.GetIsOnCamera(), 0);
    // 13 gives 1 again, so the test inside is for the one value 12 and not for 12 and above.
    P.DeathType = 13;
    EXPECT_EQ(P.GetIsOnCamera(), 1);
}

}  // namespace
