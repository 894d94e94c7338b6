// Paired moves: the coupling of master and slaves each frame, the two unlink operations, and the rope
// bone locks.
#include <gtest/gtest.h>

#include <cmath>

#include "game/AI/Src/GameAIController.h"
#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePhysicsWorld.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "tests/game/GamePawn/PawnFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/FrameSeconds.h"

namespace {

// Move keeps positions to a thousandth.
constexpr float kPlace = 0.002f;

// The tolerance applies to each axis by itself and not to the distance between the points.
void ExpectNear(const FVector& A, const FVector& B, float Tolerance) {
    EXPECT_NEAR(A.x, B.x, Tolerance);
    EXPECT_NEAR(A.y, B.y, Tolerance);
    EXPECT_NEAR(A.z, B.z, Tolerance);
}

// Three wrestlers with meshes on the ring floor, registered with the broad phase.
class PuppetTest : public testing::Test {
protected:
    void SetUp() override {
        // The physics world is a singleton that outlives a test, so pawns registered by an earlier
        // one must be gone before these are added.
        GetGamePhysicsWorldSingleton().Reset();
        for (int i = 0; i < 4; ++i) {
            GiveMovementDefaults(m_Pawns[i]);
            // The numbers must differ, because Collides uses them as row and column of the
            // collision table.
            m_Pawns[i].PlayerNumber = uint8_t(i);
            m_Meshes[i].SkeletalMesh = &m_Models[i];
            m_Pawns[i].Mesh = &m_Meshes[i];
            m_Pawns[i].Location = FVector(100.0f * float(i), 0.0f, 0.0f);
            GetGamePhysicsWorldSingleton().RegisterGamePawn(&m_Pawns[i]);
        }
    }
    void TearDown() override {
        // The lists and the physics world hold plain pointers to pawns that are members of the
        // fixture. Both are emptied here, before those members are destroyed.
        for (AGamePawn& P : m_Pawns) P.PuppetSlavesList.Empty();
        GetGamePhysicsWorldSingleton().Reset();
    }
    // Links the pawns as the state machine does, collision between master and slave off.
    void Link(AGamePawn& Master, AGamePawn& Slave) {
        Master.bIsPuppetMaster = 1;
        // Add returns the index of the new element, which the outer call then uses to reach the
        // slot and store the slave. The order of linking is therefore the order in the list, and
        // the tests with several slaves depend on it.
        Master.PuppetSlavesList(Master.PuppetSlavesList.Add(1, sizeof(AGamePawn*))) = &Slave;
        Slave.OwningPuppetMaster = &Master;
        // Height is part of the coupling by default; a test that wants the slave to keep its own y
        // clears this after Link.
        Slave.bSlaveInterpZ = 1;
        GetGamePhysicsWorldSingleton().SetCollision(&Master, &Slave, false);
    }
    // Reads the table in one direction, from A's row to B's column.
    bool Collides(AGamePawn& A, AGamePawn& B) const {
        return GetGamePhysicsWorldSingleton().PawnCollisionTable[A.PlayerNumber][B.PlayerNumber];
    }

    AGamePawn m_Pawns[4];
    USkeletalMesh m_Models[4];
    USkeletalMeshComponent m_Meshes[4];
};

TEST_F(PuppetTest, WithCountersAtZeroTheSlavesAnchorLiesOnTheMastersAndItFacesAsTheMasterFaces) {
    AGamePawn& M = m_Pawns[0];
    AGamePawn& S = m_Pawns[1];
    M.Location = FVector(40.0f, 0.0f, -20.0f);
    M.Rotation = FRotator(0.0f, 30.0f, 0.0f);
    M.PositionLocatorOffset = FVector(10.0f, 0.0f, 5.0f);
    S.Location = FVector(200.0f, 0.0f, 100.0f);
    S.Rotation = FRotator(0.0f, -120.0f, 0.0f);
    S.PositionLocatorOffset = FVector(-5.0f, 0.0f, 20.0f);
    // The slave's model gets a turn that the master's lacks, and the desired yaw expected below is
    // still the master's plain 30.
    m_Models[1].RotOrigin = FVector(0.0f, 90.0f, 0.0f);
    Link(M, S);
    S.Controller = new AGameAIController();
    M.TickPuppetMaster(kFrameSeconds);
    // Both anchors are taken with the master's rotation, since that is the facing the slave is to
    // have. The tick sets the slave's desired rotation, so its present one is no measure here.
    ExpectNear(S.GetPuppetAnchor(M.Rotation), M.GetPuppetAnchor(M.Rotation), kPlace);
    EXPECT_EQ(S.ZQ_DesiredRotation.Yaw, 30.0f);
    // The AI keeps its target through the move.
    EXPECT_FLOAT_EQ(S.Controller->TargetOverrideTimer, 2.0f * kFrameSeconds);
    S.ReleaseController();
}

TEST_F(PuppetTest, TheRefusedPartOfASlavesMoveIsHandedToItsMaster) {
    // The slave's place lies 5 below the floor: the floor stops it and the master rises by 5.
    AGamePawn& M = m_Pawns[0];
    AGamePawn& S = m_Pawns[1];
    M.Location = FVector(0.0f, 0.0f, 0.0f);
    // With the slave's own offset at zero, this offset puts its place at y -5. It drops from 20 to
    // the floor at 0, and the missing 5 lifts the master from 0 to 5, so the two anchors still
    // meet.
    M.PositionLocatorOffset = FVector(0.0f, 5.0f, 0.0f);
    S.Location = FVector(50.0f, 20.0f, 0.0f);
    Link(M, S);
    M.TickPuppetMaster(kFrameSeconds);
    ExpectNear(S.Location, FVector(0.0f, 0.0f, 0.0f), kPlace);
    ExpectNear(M.Location, FVector(0.0f, 5.0f, 0.0f), kPlace);
}

TEST_F(PuppetTest, ASlidingSlaveCoversTheRemainderOverItsFramesAndLandsExactlyWhenTheCounterReachesOne) {
    AGamePawn& M = m_Pawns[0];
    AGamePawn& S = m_Pawns[1];
    M.Location = FVector(0.0f, 0.0f, 0.0f);
    S.Location = FVector(100.0f, 0.0f, 0.0f);
    Link(M, S);
    // Each tick covers the remaining distance divided by the frames left: 100 / 10 is 10, then 90
    // / 9 is 10 again, which makes the slide even. At a count of one the whole remainder is taken,
    // so no error is left over.
    S.SlaveInterpFrames = 10.0f;
    for (int Frame = 1; Frame <= 10; ++Frame) {
        M.TickPuppetMaster(kFrameSeconds);
        EXPECT_NEAR(S.Location.x, 100.0f - 10.0f * float(Frame), kPlace) << Frame;
    }
    EXPECT_EQ(S.SlaveInterpFrames, 0.0f);
}

struct HeightCase {
    const char* Name;
    bool WeaponMaster;
    float SlaveY, MasterY;  // after the frame
};

class PuppetHeightTest : public PuppetTest, public testing::WithParamInterface<HeightCase> {};

TEST_P(PuppetHeightTest, WithoutHeightTheSlaveKeepsItsYAndOnlyAWrestlerMasterTakesTheDifference) {
    const HeightCase& C = GetParam();
    AGamePawn& M = m_Pawns[0];
    AGamePawn& S = m_Pawns[1];
    M.Location = FVector(0.0f, 0.0f, 0.0f);
    S.Location = FVector(60.0f, 30.0f, 0.0f);
    // Both cases start with the slave 30 above the master. A wrestler is raised by those 30, while
    // a weapon stays at 0 and the gap remains.
    if (C.WeaponMaster) {
        // A weapon has no mesh: its model counts as unturned.
        M.bIsWeapon = 1;
        M.Mesh = nullptr;
    }
    Link(M, S);
    // This has to follow Link, which sets the flag to 1.
    S.bSlaveInterpZ = 0;
    M.TickPuppetMaster(kFrameSeconds);
    EXPECT_NEAR(S.Location.x, 0.0f, kPlace);
    EXPECT_NEAR(S.Location.y, C.SlaveY, kPlace);
    EXPECT_NEAR(M.Location.y, C.MasterY, kPlace);
}

// The case name becomes part of the test's name, so it must be unique and hold nothing but
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Masters, PuppetHeightTest,
                         testing::Values(HeightCase{"weapon", true, 30.0f, 0.0f},
                                         HeightCase{"wrestler", false, 30.0f, 30.0f}),
                         [](const testing::TestParamInfo<HeightCase>& I) { return std::string(I.param.Name); });

TEST_F(PuppetTest, TheSecondSlaveIsPlacedOnTheFirstAndTheFirstOnTheMaster) {
    AGamePawn& M = m_Pawns[0];
    M.PositionLocatorOffset = FVector(0.0f, 0.0f, 10.0f);
    m_Pawns[1].PositionLocatorOffset = FVector(0.0f, 0.0f, -30.0f);
    m_Pawns[2].PositionLocatorOffset = FVector(20.0f, 0.0f, 0.0f);
    Link(M, m_Pawns[1]);
    Link(M, m_Pawns[2]);
    // The first slave faces 90 while it is due to turn to the master's yaw. The second slave's
    // desired yaw of 90 below shows that it follows the first one's present facing and not the
    // master's.
    m_Pawns[1].Rotation = FRotator(0.0f, 90.0f, 0.0f);
    M.TickPuppetMaster(kFrameSeconds);
    ExpectNear(m_Pawns[1].GetPuppetAnchor(M.Rotation), M.GetPuppetAnchor(M.Rotation), kPlace);
    // The second slave takes the first slave's facing and anchor.
    EXPECT_EQ(m_Pawns[2].ZQ_DesiredRotation.Yaw, 90.0f);
    // The first slave's anchor is read after the tick, so this holds only if the first slave was
    // placed before the second.
    ExpectNear(m_Pawns[2].GetPuppetAnchor(m_Pawns[1].Rotation), m_Pawns[1].GetPuppetAnchor(m_Pawns[1].Rotation),
               kPlace);
}

TEST_F(PuppetTest, AMasterSlideOfHalfAFramePlacesTheMasterAtOnceAndEndsWhenTheYawsAgree) {
    AGamePawn& M = m_Pawns[0];
    AGamePawn& S = m_Pawns[1];
    M.Location = FVector(0.0f, 10.0f, 0.0f);
    S.Location = FVector(80.0f, 0.0f, 40.0f);
    S.Rotation = FRotator(0.0f, 45.0f, 0.0f);
    S.PositionLocatorOffset = FVector(0.0f, 0.0f, 15.0f);
    Link(M, S);
    M.bMasterInterpToSlave = 1;
    // Less than one frame is left, so the master covers the whole way in this tick instead of
    // overshooting.
    M.MasterInterpFrames = 0.5f;
    S.SlaveInterpFrames = 7.0f;
    M.TickPuppetMaster(kFrameSeconds);
    // In a master slide the roles turn round: the slave's own rotation gives the anchor, and the
    // master comes to it in x and z. The master's height of 10 is left as it was.
    const FVector A = S.GetPuppetAnchor(S.Rotation);
    EXPECT_NEAR(M.Location.x, A.x, kPlace);
    EXPECT_NEAR(M.Location.z, A.z, kPlace);
    EXPECT_EQ(M.Location.y, 10.0f);
    EXPECT_EQ(M.ZQ_DesiredRotation.Yaw, 45.0f);
    // The slave stays where it was this frame; the yaws still differ, so the slide goes on.
    ExpectNear(S.Location, FVector(80.0f, 0.0f, 40.0f), kPlace);
    // The slave had 7 frames of its own slide left; the master's slide cancels them, so that the
    // two do not chase each other.
    EXPECT_EQ(S.SlaveInterpFrames, 0.0f);
    EXPECT_EQ(M.MasterInterpFrames, 0.0f);
    EXPECT_EQ(M.bMasterInterpToSlave, 1);
    // The tick sets a desired yaw but does not turn the pawn, so the turn is made by hand. With
    // equal yaws and no frames left, the next tick ends the slide.
    M.Rotation = S.Rotation;
    M.TickPuppetMaster(kFrameSeconds);
    EXPECT_EQ(M.bMasterInterpToSlave, 0);
}

TEST_F(PuppetTest, UnlinkingTheOnlySlaveEndsTheMasterAndNamesEachTheOthersLastPartner) {
    AGamePawn& M = m_Pawns[0];
    AGamePawn& S = m_Pawns[1];
    Link(M, S);
    // A slave waiting in the queue must not survive the unlink, so one is put there for the check
    // below.
    S.QueuedPuppetSlave = &m_Pawns[2];
    S.UnlinkFromPuppetMaster();
    EXPECT_EQ(M.bIsPuppetMaster, 0);
    EXPECT_EQ(M.PuppetSlavesList.Num(), 0);
    EXPECT_EQ(S.OwningPuppetMaster, nullptr);
    EXPECT_EQ(M.LastLinkedPuppetPawn, &S);
    EXPECT_EQ(S.LastLinkedPuppetPawn, &M);
    EXPECT_EQ(S.QueuedPuppetSlave, nullptr);
    EXPECT_TRUE(Collides(M, S));
    EXPECT_FALSE(M.IsPuppetLinked());
    EXPECT_FALSE(S.IsPuppetLinked());
}

TEST_F(PuppetTest, UnlinkingAllOfThreeSlavesRestoresCollisionWithEachAndBetweenTheFirstTwoOnly) {
    AGamePawn& M = m_Pawns[0];
    for (int i = 1; i <= 3; ++i) Link(M, m_Pawns[i]);
    // Collision is switched off in both directions between the slaves, so that a pair found
    // colliding afterwards can only have been restored by the unlink.
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            if (i != j) GetGamePhysicsWorldSingleton().SetCollision(&m_Pawns[i], &m_Pawns[j], false);
    EXPECT_TRUE(M.IsPuppetLinked());
    EXPECT_TRUE(m_Pawns[2].IsPuppetLinked());
    M.UnlinkAllPuppetSlaves();
    // The master has room for one last partner, and with several slaves it is the last in the
    // list.
    EXPECT_EQ(M.LastLinkedPuppetPawn, &m_Pawns[3]);
    EXPECT_EQ(M.bIsPuppetMaster, 0);
    EXPECT_EQ(M.PuppetSlavesList.Num(), 0);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(Collides(M, m_Pawns[i])) << i;
        EXPECT_EQ(m_Pawns[i].OwningPuppetMaster, nullptr) << i;
    }
    EXPECT_TRUE(Collides(m_Pawns[1], m_Pawns[2]));
    // The pairs with the third slave keep the setting they had before the unlink.
    EXPECT_FALSE(Collides(m_Pawns[1], m_Pawns[3]));
    EXPECT_FALSE(Collides(m_Pawns[2], m_Pawns[3]));
}

TEST_F(PuppetTest, ASlaveLeavingOneOfTwoKeepsTheMasterWithTheOther) {
    AGamePawn& M = m_Pawns[0];
    Link(M, m_Pawns[1]);
    Link(M, m_Pawns[2]);
    GetGamePhysicsWorldSingleton().SetCollision(&m_Pawns[1], &m_Pawns[2], false);
    m_Pawns[1].UnlinkFromPuppetMaster();
    ASSERT_EQ(M.PuppetSlavesList.Num(), 1);
    // The remaining slave moves up to index 0, so an index into the list does not stay valid
    // across an unlink.
    EXPECT_EQ(M.PuppetSlavesList(0), &m_Pawns[2]);
    EXPECT_EQ(M.bIsPuppetMaster, 1);
    EXPECT_TRUE(Collides(m_Pawns[1], m_Pawns[2]));
}

TEST_F(PuppetTest, ASlaveWithoutAMeshStopsTheCoupling) {
    Link(m_Pawns[0], m_Pawns[1]);
    m_Pawns[1].Mesh = nullptr;
    // The death check runs the tick in a child process, so the pawns here are unchanged by it. A
    // missing mesh is accepted on a weapon master but not on a slave.
    EXPECT_DEATH(m_Pawns[0].TickPuppetMaster(kFrameSeconds), QuotedAssert("pSkeletalMesh", "BasePawn"));
}

TEST_F(PuppetTest, RopeLocksTakeTheFirstSlotThatIsFreeOrHoldsTheBone) {
    AGamePawn& P = m_Pawns[0];
    // Sets the four slots to -1, which marks them free, so the first lock lands in slot 0.
    P.ResetLockedBones();
    P.SetRopeLockBone(4, FVector(1.0f, 2.0f, 3.0f));  // left hand
    P.SetRopeLockBone(3, FVector(4.0f, 5.0f, 6.0f));  // right hand
    // Bone 4 already has slot 0, so its vector is replaced there and no third slot is used: z goes
    // from 3 to 9.
    P.SetRopeLockBone(4, FVector(7.0f, 8.0f, 9.0f));
    int Bone = 99;
    FVector Facing(0.0f, 0.0f, 0.0f);
    ASSERT_EQ(P.GetRopeLockBone(0, Bone, Facing), 1);
    EXPECT_EQ(Bone, 4);
    EXPECT_EQ(Facing.z, 9.0f);
    ASSERT_EQ(P.GetRopeLockBone(1, Bone, Facing), 1);
    EXPECT_EQ(Bone, 3);
    EXPECT_EQ(Facing.z, 6.0f);
    // Two more fill the slots; a fifth bone is ignored.
    P.SetRopeLockBone(0, FVector(0.0f, 0.0f, 1.0f));
    P.SetRopeLockBone(1, FVector(0.0f, 0.0f, 1.0f));
    P.SetRopeLockBone(2, FVector(0.0f, 0.0f, 1.0f));
    for (int k = 0; k < 4; ++k) EXPECT_NE(P.RopeLockedBone[k], 2) << k;
    // A freed slot keeps its vector and is the first one taken again.
    P.SetRopeUnlockBone(4);
    // A value that is no bone here shows that a failed query leaves the output as it was.
    Bone = 77;
    EXPECT_EQ(P.GetRopeLockBone(0, Bone, Facing), 0);
    EXPECT_EQ(Bone, 77);
    EXPECT_EQ(P.RopeLockedBoneFacing[0].z, 9.0f);
    // The search stops at the freed slot 0 before it reaches slot 1, which holds bone 3 already,
    // so the bone ends up in both.
    P.SetRopeLockBone(3, FVector(0.0f, 0.0f, 2.0f));
    EXPECT_EQ(P.RopeLockedBone[0], 3);
    EXPECT_EQ(P.RopeLockedBone[1], 3);
    EXPECT_EQ(P.GetRopeLockBone(4, Bone, Facing), 0);
    EXPECT_EQ(P.GetRopeLockBone(-1, Bone, Facing), 0);
    P.ResetLockedBones();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(P.RopeLockedBone[k], -1);
    // Unlike unlocking a single bone, the reset clears the vectors as well.
    EXPECT_EQ(P.RopeLockedBoneFacing[1].z, 0.0f);
}

TEST_F(PuppetTest, TheOlderRopeSlotsOverwriteTheFirstWhenBothAreTaken) {
    AGamePawn& P = m_Pawns[0];
    // Zero means a free slot here, where the rope bone list uses -1.
    P.LockToRope1 = P.LockToRope2 = 0;
    P.LockBoneToRope(5, 1.0f);
    P.LockBoneToRope(7, 2.0f);
    // Bone 5 took the first slot and 7 the second, so 9 replaces 5. The offset is shared by both
    // slots, and the latest lock sets it.
    P.LockBoneToRope(9, 3.0f);
    EXPECT_EQ(P.LockToRope1, 9);
    EXPECT_EQ(P.LockToRope2, 7);
    EXPECT_EQ(P.LockToRopeBoneOffsetZ, 3.0f);
    P.UnlockBoneFromRope(7);
    EXPECT_EQ(P.LockToRope1, 9);
    EXPECT_EQ(P.LockToRope2, 0);
    // -1 matches no locked bone; it releases bone 9, the one still held.
    P.UnlockBoneFromRope(-1);
    EXPECT_EQ(P.LockToRope1, 0);
}

}  // namespace
