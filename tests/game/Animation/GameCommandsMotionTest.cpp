// The velocity, blend-override, puppet and turning commands acting on a wrestler through its script
// player.
#include <gtest/gtest.h>

#include <cmath>

#include "game/GamePawn/GamePlayerRotation.h"
#include "tests/game/Animation/AnimScriptFixture.h"

namespace {

// Builds script commands from written images, runs them on a script player and checks what they
// leave on the wrestler, in the player's override list or on the turning controller. An image
// holds the fields in the order the command reads them, so a changed read order shows up as wrong
// values in the checks. Several tests first store a marker value, so that both a write and the
// lack of one can be seen. State carries over from one Run to the next within a test, which is why
// some fields are seeded again. The turning tests add a second wrestler as the target.
class MotionCommands : public AnimScriptTest {
protected:
    // Reads the command from the image through MakeCmd before running it, so a test covers the
    // reading of the fields as well as their effect.
    template <class T>
    T* Run(const std::vector<uint8_t>& image) {
        T* cmd = MakeCmd<T>(image);
        cmd->Run(&rig.player);
        return cmd;
    }
    PawnRig rig;
};

TEST_F(MotionCommands, StickVelocityTakesTheScaledStickOrTheMinimumAlongTheFacing) {
    AGamePawn& p = rig.pawn;
    p.Rotation = FRotator(0.0f, 90.0f, 0.0f);  // facing +Z
    // The minimum is a signed speed along the facing and replaces the scaled stick when that is
    // too slow. In the last row the stick (1, 1) times 2 gives (2, 2), whose length 2.83 exceeds
    // 2.5, so the stick's own direction is kept instead of the facing.
    const struct {
        FVector stick;
        float scale, minimum;
        float x, z;
    } cases[] = {
        {FVector(0.0f, 0.0f, 0.0f), 1.0f, 3.0f, 0.0f, 3.0f},    // at rest: forward at the minimum
        {FVector(0.0f, 0.0f, 0.0f), 1.0f, -3.0f, 0.0f, -3.0f},  // backwards
        {FVector(0.0f, 0.0f, 0.0f), 1.0f, 0.0f, 0.0f, 0.0f},    // stops
        {FVector(1.0f, 0.0f, 1.0f), 2.0f, 2.5f, 2.0f, 2.0f},    // 2.83 is fast enough
    };
    for (const auto& c : cases) {
        p.GameCharControlVelocity = c.stick;
        // The 9s must be overwritten in each case, even by zero, while the 7 must survive.
        p.ZQ_Velocity = FVector(9.0f, 7.0f, 9.0f);
        Run<ZQ_AnimScriptCmd_SetStickXYVelocityScaled>(Image().F32(c.scale).F32(c.minimum).Bytes());
        EXPECT_NEAR(p.ZQ_Velocity.x, c.x, 1e-5f) << c.minimum;
        EXPECT_NEAR(p.ZQ_Velocity.z, c.z, 1e-5f) << c.minimum;
        EXPECT_EQ(p.ZQ_Velocity.y, 7.0f) << "the vertical velocity is not touched";
    }
}

TEST_F(MotionCommands, VerticalVelocityJumpsAtOnceOrStepsAgainstGravityFromNow) {
    AGamePawn& p = rig.pawn;
    p.GameAccumulatedVelocity = FVector(0.0f, 4.0f, 0.0f);
    p.CurrentLeapAtAccelerationTick = 5.0f;
    p.ZQ_Velocity = FVector(0.0f, 1.0f, 0.0f);
    // The scale applies to the accumulated velocity and not to the current one: 4 times 2 gives 8,
    // where the current 1 would give 2. With 0 ticks the result is stored whole and no step per
    // tick remains.
    Run<ZQ_AnimScriptCmd_SetZVelocityScaled>(Image().F32(2.0f).S32(0).Bytes());
    EXPECT_EQ(p.ZQ_Velocity.y, 8.0f);
    EXPECT_EQ(p.InterpVelocityDeltaVec.y, 0.0f);
    EXPECT_EQ(p.CurrentLeapAtAccelerationTick, 0.0f);
    // Over 10 ticks to 8.0: (8.0 + 4.1) / 10 a tick, the first at once.
    p.ZQ_Velocity = FVector(0.0f, 1.0f, 0.0f);
    // The first run cleared this tick, so it is seeded again to show that the stepped path clears
    // it too.
    p.CurrentLeapAtAccelerationTick = 5.0f;
    Run<ZQ_AnimScriptCmd_SetZVelocityScaled>(Image().F32(2.0f).S32(10).Bytes());
    EXPECT_NEAR(p.InterpVelocityDeltaVec.y, 1.21f, 1e-5f);
    // One step is already added to the starting 1.0, giving 1.0 + 1.21 = 2.21, which leaves 9 of
    // the 10 ticks to go.
    EXPECT_NEAR(p.ZQ_Velocity.y, 2.21f, 1e-5f);
    EXPECT_EQ(p.TicksToInterpVelocityZ, 9.0f);
    EXPECT_EQ(p.CurrentLeapAtAccelerationTick, 0.0f);
}

TEST_F(MotionCommands, BlendOverridesKeepOneRecordPerScriptWithWholeFrames) {
    auto override = [&](const char* name, float frame, float duration, int32_t curve) {
        BeWriter w = Image();
        Run<ZQ_AnimScriptCmd_SetScriptInterpolateQ>(Str(w, name).F32(frame).F32(duration).S32(curve).Bytes());
    };
    // Fractions are dropped, not rounded: 2.9 becomes 2 and 7.9 becomes 7. The curve keeps its low
    // byte only, so 0x105 is stored as 5.
    override("Punch_01", 2.9f, 7.9f, 0x105);
    override("Kick_01", 1.0f, 3.0f, 2);
    TArray<FScriptInterpOverrideInfo>& o = rig.player.mScriptInterpOverrides;
    ASSERT_EQ(o.Num(), 2);
    EXPECT_TRUE(o(0).ScriptName == FName("Punch_01"));
    EXPECT_EQ(o(0).mInterpQFrame, 2);
    EXPECT_EQ(o(0).mInterpQDuration, 7);
    EXPECT_EQ(o(0).mInterpQTransitionCurveTypeID, 5);
    // The same name again: the one record takes the later values; a frame beyond the int range is held
    // at its end.
    override("Punch_01", 3e10f, -3e10f, 1);
    ASSERT_EQ(o.Num(), 2);
    EXPECT_EQ(o(0).mInterpQFrame, INT32_MAX);
    EXPECT_EQ(o(0).mInterpQDuration, INT32_MIN);
    // The second script's record keeps its own duration, so the update went to the record with the
    // matching name.
    EXPECT_EQ(o(1).mInterpQDuration, 3);
    // No pawn is needed.
    UZQ_AnimNodeScriptPlayer alone;
    BeWriter w = Image();
    MakeCmd<ZQ_AnimScriptCmd_SetScriptInterpolateQ>(Str(w, "").F32(1.0f).F32(1.0f).S32(0).Bytes())->Run(&alone);
    EXPECT_EQ(alone.mScriptInterpOverrides.Num(), 1);
}

TEST_F(MotionCommands, PuppetCommandsWriteSpeedTurnCapAndTheFlagsLowByte) {
    AGamePawn& p = rig.pawn;
    Run<ZQ_AnimScriptCmd_SetPuppetMovementSpeed>(Image().F32(2.5f).F32(6.0f).Bytes());
    EXPECT_EQ(p.PuppetMovementSpeed, 2.5f);
    EXPECT_EQ(p.PuppetMaxRotationPerFrame, 6.0f);
    // 257 is 0x101, whose low byte is 1; the 256 below is 0x100, whose low byte is 0, so a
    // non-zero argument can still store 0.
    Run<ZQ_AnimScriptCmd_AllowPuppetToPuppet>(Image().S32(257).Bytes());
    EXPECT_EQ(p.bAllowPuppetToPuppet, 1);
    Run<ZQ_AnimScriptCmd_AlwaysAllowPuppetToPuppet>(Image().S32(256).Bytes());
    EXPECT_EQ(p.bMaintainAllowPuppetToPuppet, 0);
    // This command is created without reading an image, so the check sees the default, which is to
    // allow.
    auto* defaults = ZQ_AnimScriptCmd::Create(nullptr, ZQ_AnimScriptCmd_AllowPuppetToPuppet::Tag);
    EXPECT_EQ(static_cast<ZQ_AnimScriptCmd_AllowPuppetToPuppet*>(defaults)->mAllow, 1);
}

// Puts the wrestler at the origin facing yaw 0, with the second rig as his target. The desired yaw
// starts at 77, an angle no case asks for, so finding 77 afterwards means that the command wrote
// nothing.
class TurnCommands : public MotionCommands {
protected:
    void SetUp() override {
        MotionCommands::SetUp();
        rig.pawn.Location = FVector(0.0f, 0.0f, 0.0f);
        rig.pawn.Rotation = FRotator(0.0f, 0.0f, 0.0f);
        rig.pawn.TargetPawn = &target.pawn;
        rig.pawn.ZQ_DesiredRotation = FRotator(0.0f, 77.0f, 0.0f);
    }
    // The target `distance` away at `degrees` of yaw from the wrestler's facing.
    void PlaceTarget(float degrees, float distance, float height = 0.0f) {
        const float r = degrees * 3.14159265f / 180.0f;
        // Yaw 0 points along +X and yaw 90 along +Z; height goes into Y, so it changes neither the
        // yaw nor the horizontal distance.
        target.pawn.Location = FVector(distance * std::cos(r), height, distance * std::sin(r));
    }
    void Zone(float angle) {
        // The 15 is the look-ahead in ticks by which the target's movement is multiplied.
        Run<ZQ_AnimScriptCmd_RotateToTargetZone>(Image().F32(angle).F32(15.0f).S32(1).Bytes());
    }
    PawnRig target;
};

TEST_F(TurnCommands, ZoneTurnSetsTheDesiredYawOnlyWithinItsAngleAndReach) {
    // The angle limit of 30 holds on both sides, and a turn to -10 is stored as 350. Reach is
    // measured horizontally and includes its end: at 1200 away and 500 up the straight distance is
    // 1300, yet the turn is accepted, while 1200.5 is refused.
    const struct {
        float degrees, distance, height;
        float yaw;  // the desired yaw after; 77 untouched
    } cases[] = {
        {10.0f, 200.0f, 0.0f, 10.0f},  {-10.0f, 200.0f, 0.0f, 350.0f}, {40.0f, 200.0f, 0.0f, 77.0f},
        {-40.0f, 200.0f, 0.0f, 77.0f}, {0.0f, 1200.5f, 500.0f, 77.0f},  {0.0f, 1200.0f, 500.0f, 0.0f},
    };
    for (const auto& c : cases) {
        rig.pawn.ZQ_DesiredRotation.Yaw = 77.0f;
        PlaceTarget(c.degrees, c.distance, c.height);
        Zone(30.0f);
        EXPECT_NEAR(rig.pawn.ZQ_DesiredRotation.Yaw, c.yaw, 1e-3f) << c.degrees << " at " << c.distance;
    }
    // The target's horizontal movement is looked ahead; its vertical movement is not.
    PlaceTarget(0.0f, 100.0f);
    // Over 15 ticks the target moves 100 along Z, from (100, 0) to (100, 100) in X and Z, which
    // lies at yaw 45. The 50 along Y plays no part.
    target.pawn.GameAccumulatedVelocity = FVector(0.0f, 50.0f, 100.0f / 15.0f);
    Zone(60.0f);
    EXPECT_NEAR(rig.pawn.ZQ_DesiredRotation.Yaw, 45.0f, 1e-3f);
    // No target: nothing.
    rig.pawn.TargetPawn = nullptr;
    rig.pawn.ZQ_DesiredRotation.Yaw = 77.0f;
    // With an angle of 180 the zone itself cannot be the reason for refusing the turn.
    Zone(180.0f);
    EXPECT_EQ(rig.pawn.ZQ_DesiredRotation.Yaw, 77.0f);
}

TEST_F(TurnCommands, TurnRequestIsCopiedToTheControllerWhateverTheEase) {
    UGamePlayerRotation& R = rig.rotation;
    R.CurrentTick = 4.0f;
    // The ten floats all differ, so two fields read in swapped order would fail the comparison
    // below. The 257 again shows that a flag takes the low byte, here 1.
    auto request = [&](int32_t ease) {
        return Image()
            .S32(1).S32(6).S32(257)
            .F32(40.0f).F32(5.0f).F32(10.0f).F32(15.0f).F32(90.0f).F32(2.0f).F32(12.0f).F32(8.0f).F32(3.0f).F32(4.0f)
            .S32(ease)
            .Bytes();
    };
    Run<ZQ_AnimScriptCmd_RotateToTargetNEW>(request(3));
    EXPECT_EQ(R.bActive, 1);
    EXPECT_EQ(R.CurrentTick, 0.0f);
    EXPECT_EQ(R.TargetType, 1);
    EXPECT_EQ(R.TargetSubType, 6);
    EXPECT_EQ(R.bAlignToTarget, 1);
    const float got[] = {R.ConsentAngle, R.ConsentOffset, R.FacingOffset, R.AlignOffset, R.DistanceWeighting,
                         R.AngleWeighting, R.MaxDegreesPerTick, R.TickCount, R.FrameLookAhead, R.TicksToTrack};
    const float want[] = {40.0f, 5.0f, 10.0f, 15.0f, 90.0f, 2.0f, 12.0f, 8.0f, 3.0f, 4.0f};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(got[i], want[i]) << i;
    // The ease is read and changes nothing.
    R.CurrentTick = 4.0f;
    Run<ZQ_AnimScriptCmd_RotateToTargetNEW>(request(0));
    EXPECT_EQ(R.CurrentTick, 0.0f);
    EXPECT_EQ(R.TickCount, 8.0f);
    EXPECT_EQ(R.MaxDegreesPerTick, 12.0f);
    // Without a turning controller nothing happens (and nothing fails).
    rig.pawn.RotationInfo = nullptr;
    Run<ZQ_AnimScriptCmd_RotateToTargetNEW>(request(0));
    Run<ZQ_AnimScriptCmd_AlignToTargetFacingNEW>(Image().S32(0).S32(1).F32(30.0f).F32(0.0f).F32(0.0f).F32(180.0f).F32(7.0f).S32(0).Bytes());
}

TEST_F(TurnCommands, AlignmentStartsATurnOnlyStrictlyInsideItsConsentAngle) {
    UGamePlayerRotation& R = rig.rotation;
    auto align = [&](int32_t type, float consent, float alignOffset, float ticks) {
        // Cleared before each run, so an active controller afterwards can only come from this
        // request.
        R.bActive = 0;
        Run<ZQ_AnimScriptCmd_AlignToTargetFacingNEW>(
            Image().S32(type).S32(1).F32(consent).F32(0.0f).F32(alignOffset).F32(180.0f).F32(ticks).S32(0).Bytes());
    };
    target.pawn.Rotation = FRotator(0.0f, 20.0f, 0.0f);
    align(0, 30.0f, 0.0f, 7.0f);
    EXPECT_EQ(R.bActive, 1);
    // Copied because later runs work on the same controller. The copy then serves as the exact
    // consent limit and as the expected step of the one-tick turn.
    const float a = R.AngleBetween;  // 20 degrees, through the controller's cosine table
    EXPECT_NEAR(a, 20.0f, 0.01f);
    // The turn is spread evenly over the ticks: about 20 / 7 = 2.86 degrees each.
    EXPECT_EQ(R.AmountToRotate, a / 7.0f);
    EXPECT_NEAR(R.TargetAngle, 20.0f, 1e-4f);
    EXPECT_EQ(R.TargetActor, &target.pawn);
    // Exactly the consent angle: no request.
    align(0, a, 0.0f, 7.0f);
    EXPECT_EQ(R.bActive, 0);
    // A kind of target that is neither: the facing 0 plus the align offset.
    align(2, 30.0f, 12.0f, 7.0f);
    EXPECT_EQ(R.bActive, 1);
    EXPECT_NEAR(R.TargetAngle, 12.0f, 1e-4f);
    // A tick count of 0 turns within one tick.
    target.pawn.Rotation.Yaw = 20.0f;
    // The count is raised to 1 before the division, so the step is the whole angle and there is no
    // division by zero.
    align(0, 30.0f, 0.0f, 0.0f);
    EXPECT_EQ(R.bActive, 1);
    EXPECT_EQ(R.AmountToRotate, a);
    EXPECT_EQ(R.TickCount, 1.0f);
}

}  // namespace
