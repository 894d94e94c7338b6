// The facing commands and the paired-move commands acting on a pawn through its script player.
#include <gtest/gtest.h>

#include <cmath>

#include "game/GamePawn/GameWorldPoints.h"
#include "tests/game/Animation/AnimScriptFixture.h"
#include "tests/game/GamePawn/PawnFixture.h"

namespace {

// Checks how script commands turn a pawn and how they link, release and glide paired pawns. Each
// test builds a command from a binary image, runs it on the rig's script player and reads the
// fields it left on the pawn. `FacingCommands` puts the pawn at the origin and sets its desired
// yaw to this marker, so a command that decides not to turn can be told from one that turns to 0.
// `PairedCommands` adds a third pawn and the master and slave links by hand.
constexpr float kSentinelYaw = -77.0f;

// Yaw 0 lies along +x and yaw 90 along +z, with y as the height: `AtYaw(90, 300)` is about (0, 0,
// 300).
FVector AtYaw(float Yaw, float Distance) {
    const float r = Yaw * 3.14159265f / 180.0f;
    return FVector(Distance * std::cos(r), 0.0f, Distance * std::sin(r));
}

class FacingCommands : public AnimScriptTest {
protected:
    void SetUp() override {
        AnimScriptTest::SetUp();
        GiveMovementDefaults(rig.pawn);
        GiveMovementDefaults(other);
        rig.pawn.Location = FVector(0.0f, 0.0f, 0.0f);
        rig.pawn.ZQ_DesiredRotation.Yaw = kSentinelYaw;
    }
    PawnRig rig;
    AGamePawn other;
};

// One row: the first three values go into the command's image, the next two place the target
// around the origin, and the last is the desired yaw afterwards, in degrees.
struct TargetCase {
    float Angle, TicksToSample, AngleLimit;
    float TargetYaw, TargetDistance;
    float ExpectedYaw;  // kSentinelYaw: unchanged
};

TEST_F(FacingCommands, RotateToTargetTurnsWithinItsAngleAndCapsTheTurn) {
    // With an angle of 30, a target 20 to either side is accepted and one at 90 or 120 is refused;
    // with 60, one at 120 is accepted and the turn is cut to the limit of 45. An uncut turn to -20
    // is stored as 340, while a cut one keeps its sign, as -45. A distance of 1200 still counts
    // and 1201 does not.
    const TargetCase Cases[] = {
        {30.0f, 15.0f, 180.0f, 20.0f, 300.0f, 20.0f},
        {30.0f, 15.0f, 180.0f, -20.0f, 300.0f, 340.0f},
        {30.0f, 15.0f, 180.0f, 90.0f, 300.0f, kSentinelYaw},
        {60.0f, 15.0f, 45.0f, 120.0f, 300.0f, 45.0f},
        {60.0f, 15.0f, 45.0f, -120.0f, 300.0f, -45.0f},
        {30.0f, 15.0f, 45.0f, 120.0f, 300.0f, kSentinelYaw},
        {30.0f, 15.0f, 180.0f, 0.0f, 1201.0f, kSentinelYaw},
        {30.0f, 15.0f, 180.0f, 0.0f, 1200.0f, 0.0f},
    };
    rig.pawn.TargetPawn = &other;
    for (const TargetCase& C : Cases) {
        other.Location = AtYaw(C.TargetYaw, C.TargetDistance);
        // Set again for each row, since a refused target leaves the yaw of the row before in
        // place.
        rig.pawn.ZQ_DesiredRotation.Yaw = kSentinelYaw;
        MakeCmd<ZQ_AnimScriptCmd_RotateToTarget>(
            Image().F32(C.Angle).F32(C.TicksToSample).F32(0.0f).F32(C.AngleLimit).Bytes())
            ->Run(&rig.player);
        EXPECT_NEAR(rig.pawn.ZQ_DesiredRotation.Yaw, C.ExpectedYaw, 0.05f)
            << C.Angle << " " << C.AngleLimit << " " << C.TargetYaw << " " << C.TargetDistance;
    }
}

TEST_F(FacingCommands, RotateToTargetAimsAheadOfAMovingTargetAndNeedsATarget) {
    auto* Cmd = MakeCmd<ZQ_AnimScriptCmd_RotateToTarget>(Image().F32(30.0f).F32(15.0f).F32(0.0f).F32(180.0f).Bytes());
    // With no target pawn the command returns without touching the yaw.
    Cmd->Run(&rig.player);
    EXPECT_EQ(rig.pawn.ZQ_DesiredRotation.Yaw, kSentinelYaw);
    rig.pawn.TargetPawn = &other;
    other.Location = FVector(100.0f, 0.0f, 0.0f);
    other.GameAccumulatedVelocity = FVector(0.0f, 5.0f, 2.0f);  // the height of the motion is ignored
    Cmd->Run(&rig.player);
    // The aim is led by 15 ticks of motion: 2 per tick in depth gives 30 beside a distance of 100,
    // so the yaw is atan2(30, 100), about 16.7 degrees.
    EXPECT_NEAR(rig.pawn.ZQ_DesiredRotation.Yaw, std::atan2(30.0f, 100.0f) * 180.0f / 3.14159265f, 0.05f);
}

TEST_F(FacingCommands, RotateToAttackerTurnsTheNamedSideToTheAttackerAndPushes) {
    const struct {
        // The attacker stands at yaw 0, so the expected yaw is the turn that brings the named side
        // round to it. The names match in either case, and "up", which is no side, leaves the
        // marker.
        const char* Side;
        float Yaw;
    } Cases[] = {{"FRONT", 0.0f}, {"front", 0.0f}, {"back", 180.0f}, {"left", 90.0f}, {"right", -90.0f}, {"up", kSentinelYaw}};
    rig.pawn.ReactInfo.Attacker = &other;
    other.Location = FVector(100.0f, 0.0f, 0.0f);
    for (const auto& C : Cases) {
        rig.pawn.ZQ_DesiredRotation.Yaw = kSentinelYaw;
        BeWriter W = Image();
        Str(W, C.Side).F32(0.0f).F32(-3.0f);
        MakeCmd<ZQ_AnimScriptCmd_RotateToAttacker>(W.Bytes())->Run(&rig.player);
        // The difference is taken as an angle through `AddAngles` and must come out near zero.
        EXPECT_NEAR(std::fabs(FRotator::AddAngles(rig.pawn.ZQ_DesiredRotation.Yaw, -C.Yaw)), 0.0f, 0.05f) << C.Side;
    }
    // Facing the attacker, the push of -3 moves the pawn straight away from it.
    BeWriter W = Image();
    Str(W, "front").F32(0.0f).F32(-3.0f);
    MakeCmd<ZQ_AnimScriptCmd_RotateToAttacker>(W.Bytes())->Run(&rig.player);
    // The push runs along the new facing, which is +x here, so -3 gives a velocity of (-3, 0).
    EXPECT_NEAR(rig.pawn.ZQ_Velocity.x, -3.0f, 0.001f);
    EXPECT_NEAR(rig.pawn.ZQ_Velocity.z, 0.0f, 0.001f);
}

TEST_F(FacingCommands, TrackingSwitchesStoreTheLowByte) {
    rig.pawn.EnableHeadTracking = rig.pawn.EnableBodyTracking = 1;
    // 256 is 0x100, whose low byte is 0, so the switch goes off although the script's value is not
    // zero.
    MakeCmd<ZQ_AnimScriptCmd_EnableHeadTracking>(Image().S32(256).Bytes())->Run(&rig.player);
    MakeCmd<ZQ_AnimScriptCmd_EnableBodyTracking>(Image().S32(0).Bytes())->Run(&rig.player);
    EXPECT_EQ(rig.pawn.EnableHeadTracking, 0);
    EXPECT_EQ(rig.pawn.EnableBodyTracking, 0);
}

TEST_F(FacingCommands, AligningToAWorldPointOfAMissingTypeChangesNothing) {
    rig.pawn.v3GameWorldPointOffset = FVector(1.0f, 2.0f, 3.0f);
    // The valid types run from 0 to one below the count, so the count itself matches no point.
    MakeCmd<ZQ_AnimScriptCmd_AlignToGameWorldPointFacing>(Image().S32(WORLD_POINT_TYPE_COUNT).S32(0).Bytes())
        ->Run(&rig.player);
    EXPECT_EQ(rig.pawn.ClosestGameWorldPoint, nullptr);
    // A failed search leaves the old offset alone; the successful one further down clears it.
    EXPECT_EQ(rig.pawn.v3GameWorldPointOffset.x, 1.0f);
    EXPECT_EQ(rig.pawn.ZQ_DesiredRotation.Yaw, kSentinelYaw);
    // A turnbuckle point marks the attachment and gives its facing, turned by the offset.
    MakeCmd<ZQ_AnimScriptCmd_AlignToGameWorldPointFacing>(Image().S32(0).S32(90).Bytes())->Run(&rig.player);
    ASSERT_NE(rig.pawn.ClosestGameWorldPoint, nullptr);
    EXPECT_EQ(rig.pawn.ClosestGameWorldPoint->ThisPointType, 0);
    EXPECT_EQ(rig.pawn.AttachingToTurnbuckleWorldPoint, 1);
    EXPECT_EQ(rig.pawn.v3GameWorldPointOffset.x, 0.0f);
    // The second image value, 90, is added to the found point's own yaw.
    EXPECT_NEAR(rig.pawn.ZQ_DesiredRotation.Yaw,
                FRotator::AddAngles(rig.pawn.ClosestGameWorldPoint->Rotation.Yaw, 90.0f), 0.01f);
}

TEST_F(FacingCommands, RotateToGameWorldPointNeedsATargetPawn) {
    auto* Cmd = MakeCmd<ZQ_AnimScriptCmd_RotateToGameWorldPoint>(Image().F32(180.0f).F32(15.0f).S32(0).Bytes());
    Cmd->Run(&rig.player);
    EXPECT_EQ(rig.pawn.ZQ_DesiredRotation.Yaw, kSentinelYaw);
    rig.pawn.TargetPawn = &other;
    Cmd->Run(&rig.player);
    // Only the fact of a turn is checked, as the yaw itself depends on which point of type 0 is
    // chosen.
    EXPECT_NE(rig.pawn.ZQ_DesiredRotation.Yaw, kSentinelYaw);
}

TEST_F(FacingCommands, TheVerticalTurnLowersTheYawForAPositiveAngle) {
    // A turn of 90 takes +x to -z, the opposite sense to yaw, where 90 faces +z. The signed angle
    // below follows the yaw: from +x to +z it is positive, and it comes in radians, hence the
    // factor.
    const FVector Turned = RotateAroundVertical(FVector(1.0f, 0.0f, 0.0f), 90.0f);
    EXPECT_NEAR(Turned.x, 0.0f, 1e-4f);
    EXPECT_NEAR(Turned.z, -1.0f, 1e-4f);
    const float Signed = UZQ_CoreMath::SignedAngleBetweenNormalizedVectors(FVector(1.0f, 0.0f, 0.0f),
                                                                          FVector(0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(Signed * 57.2957802f, 90.0f, 1e-3f);
}

// Pawns joined as master and slaves. The links run both ways, and the tests depend on both ends
// being set.
class PairedCommands : public FacingCommands {
protected:
    void Link(AGamePawn& Master, AGamePawn& Slave) {
        Master.bIsPuppetMaster = 1;
        // `Add` makes room for one pointer and returns its index, which is then filled in; calling
        // `Link` twice with one master therefore gives it two slaves.
        Master.PuppetSlavesList(Master.PuppetSlavesList.Add(1, sizeof(AGamePawn*))) = &Slave;
        Slave.OwningPuppetMaster = &Master;
    }
    void TearDown() override {
        // The list holds the addresses of the fixture's own pawns, so it is emptied before the
        // rest is torn down.
        rig.pawn.PuppetSlavesList.Empty();
        FacingCommands::TearDown();
    }
    AGamePawn third;
};

TEST_F(PairedCommands, UnlinkOnAMasterFlagsAllThreeAndReleasesBothSlaves) {
    Link(rig.pawn, other);
    Link(rig.pawn, third);
    MakeCmd<ZQ_AnimScriptCmd_PuppetUnlink>(Image().Bytes())->Run(&rig.player);
    // The command runs on the master alone, yet the flag must also reach both slaves.
    for (AGamePawn* P : {&rig.pawn, &other, &third}) EXPECT_EQ(P->bForcedPuppetUnlink, 1);
    EXPECT_EQ(rig.pawn.PuppetSlavesList.Num(), 0);
    EXPECT_EQ(other.OwningPuppetMaster, nullptr);
    EXPECT_EQ(third.OwningPuppetMaster, nullptr);
}

TEST_F(PairedCommands, UnlinkOnAnUnlinkedPawnOnlyFlagsIt) {
    MakeCmd<ZQ_AnimScriptCmd_PuppetUnlink>(Image().Bytes())->Run(&rig.player);
    EXPECT_EQ(rig.pawn.bForcedPuppetUnlink, 1);
    EXPECT_EQ(other.bForcedPuppetUnlink, 0);
}

TEST_F(PairedCommands, MasterGlideSetsTheSlavesHeightFlagAndTheirFramesOnlyWithHeight) {
    // The values are the frames, the slaves' height flag and the master's own height flag. With no
    // slave linked, only the master's fields can be checked.
    MakeCmd<ZQ_AnimScriptCmd_MasterInterpToSlave>(Image().F32(8.0f).S32(0).S32(1).Bytes())->Run(&rig.player);
    EXPECT_EQ(rig.pawn.bMasterInterpToSlave, 1);
    EXPECT_EQ(rig.pawn.MasterInterpFrames, 8.0f);
    EXPECT_EQ(rig.pawn.bMasterInterpZ, 1);
    Link(rig.pawn, other);
    other.bSlaveInterpZ = 1;
    other.SlaveInterpFrames = 3.0f;
    // A slave flag of 0 clears the slave's height glide but leaves its frame count at 3; the next
    // command, with 1, sets the flag and copies the 8 frames.
    MakeCmd<ZQ_AnimScriptCmd_MasterInterpToSlave>(Image().F32(8.0f).S32(0).S32(0).Bytes())->Run(&rig.player);
    EXPECT_EQ(other.bSlaveInterpZ, 0);
    EXPECT_EQ(other.SlaveInterpFrames, 3.0f);
    MakeCmd<ZQ_AnimScriptCmd_MasterInterpToSlave>(Image().F32(8.0f).S32(1).S32(0).Bytes())->Run(&rig.player);
    EXPECT_EQ(other.bSlaveInterpZ, 1);
    EXPECT_EQ(other.SlaveInterpFrames, 8.0f);
    // 512 is 0x200 with a low byte of 0, so the height flag stays off.
    MakeCmd<ZQ_AnimScriptCmd_SlaveInterpToMaster>(Image().F32(1.0f).S32(512).Bytes())->Run(&rig.player);
    EXPECT_EQ(rig.pawn.SlaveInterpFrames, 1.0f);
    EXPECT_EQ(rig.pawn.bSlaveInterpZ, 0);
    // Tear-down empties only the master's list, so the slave's pointer back is cleared here.
    other.OwningPuppetMaster = nullptr;
}

}  // namespace
