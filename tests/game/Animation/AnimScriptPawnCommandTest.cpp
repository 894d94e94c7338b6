// The pawn-control and velocity commands acting on a pawn through its script player.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/QorThread.h"

#include "game/Main.h"
#include "tests/game/Animation/AnimScriptFixture.h"
#include "tests/game/GamePawn/PawnFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

// The tests build a command from a big-endian image, run it on the rig's script player and read
// the effect from the pawn. MakeCmd reads the enabled word first and then the parameters, so the
// order of the values in an image must match the order in which the command serializes them. The
// command reaches the pawn through the player's mesh and that mesh's owner, which the rig links
// up. Fields set by one run stay for the next within a test, and several expectations depend on
// that.
class PawnCommands : public AnimScriptTest {
protected:
    // The test framework makes a new fixture object for each test, so every test starts with a
    // fresh pawn.
    PawnRig rig;
};

TEST_F(PawnCommands, EnergyCostAndHittableAndStick) {
    // The level starts low so that a cost of 30 would take it to -10 and shows the stop at 0. The
    // negative cost below adds instead: 20 + 30 = 50.
    rig.stats.m_EnergyLevel = 20.0f;
    MakeCmd<ZQ_AnimScriptCmd_EnergyCostModifier>(Image().S32(30).Bytes())->Run(&rig.player);
    EXPECT_EQ(rig.stats.m_EnergyLevel, 0.0f);
    rig.stats.m_EnergyLevel = 20.0f;
    MakeCmd<ZQ_AnimScriptCmd_EnergyCostModifier>(Image().S32(-30).Bytes())->Run(&rig.player);
    EXPECT_EQ(rig.stats.m_EnergyLevel, 50.0f);
    // 256 has an empty low byte, so it must clear the flag just as 0 does; a plain test for
    // nonzero would set it.
    for (int32_t value : {0, 256}) {
        rig.pawn.bCanBeHit = 1;
        MakeCmd<ZQ_AnimScriptCmd_PlayerHittable>(Image().S32(value).Bytes())->Run(&rig.player);
        EXPECT_EQ(rig.pawn.bCanBeHit, 0) << value;
    }
    rig.pawn.IsRunning = 1;
    rig.pawn.bControllerEnabled = 1;
    auto* stick = MakeCmd<ZQ_AnimScriptCmd_ControllerActive>(Image().S32(0).Bytes());
    // The qualified name reads the base class's enabled word, which Image() wrote as 1, and not
    // the command's own parameter, which is 0 here.
    EXPECT_EQ(stick->ZQ_AnimScriptCmd::mEnabled, 1);
    stick->Run(&rig.player);
    EXPECT_EQ(rig.pawn.bControllerEnabled, 0);
    // Taking the stick away also ends the run.
    EXPECT_EQ(rig.pawn.IsRunning, 0);
}

TEST_F(PawnCommands, LeapAtHomingShortensOnlyARunningHoming) {
    auto* homing = MakeCmd<ZQ_AnimScriptCmd_LeapAtHoming>(Image().S32(30).F32(2.0f).F32(50.0f).Bytes());
    homing->Run(&rig.player);
    EXPECT_EQ(rig.pawn.HomingRate, 0.0f);  // no leap in progress
    rig.pawn.HomingTotalTime = 1.0f;
    homing->Run(&rig.player);
    // 30 ticks at 60 a second give 0.5, half of the total time of 1.0.
    EXPECT_EQ(rig.pawn.HomingTime, 0.5f);
    EXPECT_EQ(rig.pawn.HomingRate, 2.0f);
    EXPECT_EQ(rig.pawn.HomingRadius, 50.0f);
    // A negative count means the whole total time, and 120 ticks would be 2.0, which is cut to the
    // total of 1.0.
    for (int32_t ticks : {-1, 120}) {
        MakeCmd<ZQ_AnimScriptCmd_LeapAtHoming>(Image().S32(ticks).F32(0).F32(0).Bytes())->Run(&rig.player);
        EXPECT_EQ(rig.pawn.HomingTime, 1.0f) << ticks;
    }
}

TEST_F(PawnCommands, BlockingVolumeScaleAcceptsItsRange) {
    const struct {
        float scale;
        bool applied;
    } cases[] = {{3.0f, false}, {0.1f, false}, {0.11f, true}, {2.99f, true}, {0.0f, true}, {-1.0f, false}};
    // Both ends of the range from 0.1 to 3.0 are excluded, while 0 is accepted as a case of its
    // own.
    for (const auto& c : cases) {
        // 7 lies outside the accepted range, so finding it afterwards proves that the command left
        // the field alone.
        rig.pawn.BVScaleOverride = 7.0f;
        MakeCmd<ZQ_AnimScriptCmd_SetBlockingVolumeScale>(Image().F32(c.scale).Bytes())->Run(&rig.player);
        EXPECT_EQ(rig.pawn.BVScaleOverride, c.applied ? c.scale : 7.0f) << c.scale;
    }
}

TEST_F(PawnCommands, AimOffsetIsScaledAndSwappedAndTemplatesAreChecked) {
    BeWriter image = Image();
    image.S32(30).S32(5).S32(5);
    // The offset is stored as x, z, y in hundredths: 100, 50, 0 becomes x = 1.0, z = 0.5 and y =
    // 0.0.
    Str(image, "head").F32(100.0f).F32(50.0f).F32(0.0f);
    Str(image, "");
    auto* aim = MakeCmd<ZQ_AnimScriptCmd_AimBoneController>(image.Bytes());
    EXPECT_EQ(aim->mBoneOffset.x, 1.0f);
    EXPECT_EQ(aim->mBoneOffset.y, 0.0f);
    EXPECT_EQ(aim->mBoneOffset.z, 0.5f);
    EXPECT_STREQ(aim->mBoneTarget.GetName(), "head");
    // One controller of the current state aims at the target.
    USkelControlAimBone control;
    USkelControlAimBone* controls[1] = {&control};
    rig.state.bHasAimData = 1;
    rig.state.AimBoneControls = controls;
    aim->Run(&rig.player);
    EXPECT_EQ(control.Interplant, 30000);  // no target yet: not queued
    AGamePawn target;
    rig.pawn.TargetPawn = &target;
    aim->Run(&rig.player);
    EXPECT_EQ(control.Interplant, 0);
    EXPECT_EQ(control.PlayerMesh, rig.pawn.Mesh);
    EXPECT_EQ(control.BoneOffset.z, 0.5f);
    // Queuing the aim started a thread whose record is the local control, so it has to be killed
    // before the control goes out of scope. The loop then stops at once, since a killed thread
    // can't be asked for its next one.
    for (s_thread* t = ThreadFirst(); t; t = t->Next())
        if (t->record == &control) {
            ThreadKill(t);
            break;
        }
    // A template name is looked up after its first 15 characters.
    BeWriter named = Image();
    named.S32(0).S32(0).S32(0);
    Str(named, "").F32(0).F32(0).F32(0);
    // "AimTemplate____" is exactly 15 characters, which leaves "Look" as the name to find. The
    // failure comes while the command is read, before any Run.
    Str(named, "AimTemplate____Look");
    EXPECT_DEATH(MakeCmd<ZQ_AnimScriptCmd_AimBoneController>(named.Bytes()),
                 BareAssert("0", "ZQ_AnimScriptCommands", "Unknown AimBone template name.\n"));
}

TEST_F(PawnCommands, MovePawnToOffsetLocationLaunchesBesideTheAttacker) {
    AGamePawn attacker;
    attacker.Location = FVector(300.0f, 0.0f, 0.0f);
    rig.pawn.ReactInfo.Attacker = &attacker;
    BeWriter image = Image();
    image.S32(100).S32(100).S32(0);
    Str(image, "").S32(30);
    MakeCmd<ZQ_AnimScriptCmd_MovePawnToOffsetLocation>(image.Bytes())->Run(&rig.player);
    // The attacker is at 300 and the offset is 100, so 200 units are covered in 30 frames.
    EXPECT_FLOAT_EQ(rig.pawn.ZQ_Velocity.x, 200.0f / 30.0f);
    EXPECT_FLOAT_EQ(rig.pawn.ZQ_Velocity.z, 0.0f);
    // The climb offsets gravity of 0.41 a frame over 30 frames: 0.41 * 31 / 2 = 6.355, which
    // brings the pawn back to its starting height.
    EXPECT_NEAR(rig.pawn.ZQ_Velocity.y, 6.355f, 1e-4f);
    // A flight of no frames does nothing.
    rig.pawn.ZQ_Velocity = FVector(1.0f, 1.0f, 1.0f);
    BeWriter none = Image();
    none.S32(100).S32(100).S32(0);
    Str(none, "").S32(0);
    MakeCmd<ZQ_AnimScriptCmd_MovePawnToOffsetLocation>(none.Bytes())->Run(&rig.player);
    // The velocity set above survives; a flight of 0 frames would otherwise be the divisor of the
    // distance.
    EXPECT_EQ(rig.pawn.ZQ_Velocity.x, 1.0f);
}

TEST_F(PawnCommands, ScaleRemoverStartsAndWindsBack) {
    MakeCmd<ZQ_AnimScriptCmd_ScaleRemover>(Image().S32(1).S32(0).S32(257).S32(8).Bytes())->Run(&rig.player);
    EXPECT_EQ(rig.pawn.ScaleOffsetInterpDelta, 1);
    EXPECT_EQ(rig.pawn.ScaleOffsetInterpTotal, 8);
    EXPECT_EQ(rig.pawn.ScaleOffsetZ, 1);
    // Winding back keeps the fraction already done: 4 of 8 becomes 8 of 16, and the step turns to
    // -1.
    rig.pawn.ScaleOffsetInterpCurrent = 4;
    MakeCmd<ZQ_AnimScriptCmd_ScaleRemover>(Image().S32(0).S32(0).S32(0).S32(16).Bytes())->Run(&rig.player);
    EXPECT_EQ(rig.pawn.ScaleOffsetInterpCurrent, 8);
    EXPECT_EQ(rig.pawn.ScaleOffsetInterpTotal, 16);
    EXPECT_EQ(rig.pawn.ScaleOffsetInterpDelta, -1);
    MakeCmd<ZQ_AnimScriptCmd_ScaleRemover>(Image().S32(0).S32(0).S32(0).S32(0).Bytes())->Run(&rig.player);
    // A length of 0 is stored as 1, which keeps the fraction of current over total defined.
    EXPECT_EQ(rig.pawn.ScaleOffsetInterpTotal, 1);
}

TEST_F(PawnCommands, SetXYVelocityIsInWorldAxesAndCancelsALeap) {
    // The yaw must have no influence: 3 and 4 arrive unturned on x and z, and the vertical speed
    // in y is kept.
    rig.pawn.Rotation = FRotator(0.0f, 77.0f, 0.0f);
    rig.pawn.CurrentLeapAtAccelerationTick = 5.0f;
    rig.pawn.ZQ_Velocity.y = -2.0f;
    MakeCmd<ZQ_AnimScriptCmd_SetXYVelocity>(Image().F32(3.0f).F32(4.0f).S32(0).Bytes())->Run(&rig.player);
    EXPECT_EQ(rig.pawn.ZQ_Velocity.x, 3.0f);
    EXPECT_EQ(rig.pawn.ZQ_Velocity.z, 4.0f);
    EXPECT_EQ(rig.pawn.ZQ_Velocity.y, -2.0f);
    EXPECT_EQ(rig.pawn.CurrentLeapAtAccelerationTick, 0.0f);
    MakeCmd<ZQ_AnimScriptCmd_SetXYVelocity>(Image().F32(4.0f).F32(8.0f).S32(4).Bytes())->Run(&rig.player);
    // A ramp over 4 ticks starts from zero, not from the earlier speed of 3. The first step of 4 /
    // 4 = 1 is applied at once, z gains 8 / 4 = 2 a tick, and 3 ticks remain.
    EXPECT_EQ(rig.pawn.ZQ_Velocity.x, 1.0f);
    EXPECT_EQ(rig.pawn.InterpVelocityDeltaVec.z, 2.0f);
    EXPECT_EQ(rig.pawn.TicksToInterpVelocityXY, 3.0f);
}

// The velocity a command sets is what the pawn's physics step moves it by, frame after frame.
TEST_F(PawnCommands, SetXYVelocityMovesThePawnThroughThePhysicsStep) {
    GiveMovementDefaults(rig.pawn);
    rig.pawn.bGravity = 0;
    const float StartX = rig.pawn.Location.x, StartZ = rig.pawn.Location.z;
    MakeCmd<ZQ_AnimScriptCmd_SetXYVelocity>(Image().F32(2.0f).F32(0.0f).S32(0).Bytes())->Run(&rig.player);
    for (int Frame = 1; Frame <= 3; ++Frame) {
        // The velocity is in units per frame, not per second: a step of 1/60 moves the pawn by the
        // full 2.0, so it stands at 6.0 after three.
        rig.pawn.performPhysics(1.0f / 60.0f);
        EXPECT_NEAR(rig.pawn.Location.x - StartX, 2.0f * float(Frame), 1e-4f) << "frame " << Frame;
        EXPECT_NEAR(rig.pawn.Location.z, StartZ, 1e-4f);
    }
}

TEST_F(PawnCommands, SetZVelocityRampsAgainstGravity) {
    MakeCmd<ZQ_AnimScriptCmd_SetZVelocity>(Image().F32(5.0f).F32(0.0f).S32(0).Bytes())->Run(&rig.player);
    EXPECT_EQ(rig.pawn.ZQ_Velocity.y, 5.0f);
    MakeCmd<ZQ_AnimScriptCmd_SetZVelocity>(Image().F32(5.0f).F32(0.0f).S32(1).Bytes())->Run(&rig.player);
    // The ramp of one tick adds 0.41, one frame's worth of gravity.
    EXPECT_FLOAT_EQ(rig.pawn.ZQ_Velocity.y, 5.41f);
}

TEST_F(PawnCommands, ScaledVelocityFallsBackToTheFacing) {
    rig.pawn.Rotation = FRotator(0.0f, 0.0f, 0.0f);
    MakeCmd<ZQ_AnimScriptCmd_SetXYVelocityScaled>(Image().F32(0.0f).F32(0.0f).S32(0).Bytes())->Run(&rig.player);
    EXPECT_EQ(rig.pawn.ZQ_Velocity.x, 0.0f);
    // The pawn isn't moving, so the minimum of -2 is applied along its facing, which is +x at yaw
    // 0; the sign makes it go backwards.
    MakeCmd<ZQ_AnimScriptCmd_SetXYVelocityScaled>(Image().F32(0.0f).F32(-2.0f).S32(0).Bytes())->Run(&rig.player);
    EXPECT_FLOAT_EQ(rig.pawn.ZQ_Velocity.x, -2.0f);
    EXPECT_NEAR(rig.pawn.ZQ_Velocity.z, 0.0f, 1e-5f);
    // A slow pawn is brought up to the minimum along its own motion.
    rig.pawn.GameAccumulatedVelocity = FVector(0.0f, 0.0f, 1.0f);
    // Scaled by 1 the speed is 1, below the minimum of 3, so it becomes 3 in the direction of
    // motion, z, although the pawn faces x.
    MakeCmd<ZQ_AnimScriptCmd_SetXYVelocityScaled>(Image().F32(1.0f).F32(3.0f).S32(0).Bytes())->Run(&rig.player);
    EXPECT_FLOAT_EQ(rig.pawn.ZQ_Velocity.z, 3.0f);
    // The attacker's velocity, without a ramp; no attacker, no change.
    AGamePawn attacker;
    attacker.GameAccumulatedVelocity = FVector(4.0f, 0.0f, 0.0f);
    auto* push = MakeCmd<ZQ_AnimScriptCmd_SetAttackerVelocityXYScaled>(Image().F32(0.5f).F32(0.0f).Bytes());
    push->Run(&rig.player);
    EXPECT_EQ(attacker.ZQ_Velocity.x, 0.0f);
    rig.pawn.ReactInfo.Attacker = &attacker;
    push->Run(&rig.player);
    // 4.0 * 0.5 = 2.0, written to the attacker and not to the pawn that runs the script.
    EXPECT_EQ(attacker.ZQ_Velocity.x, 2.0f);
}

TEST_F(PawnCommands, FacingVelocityTurnsWithItsOffsetAndDrawsThreeTimes) {
    rig.pawn.ZQ_DesiredRotation = FRotator(0.0f, 0.0f, 0.0f);
    GameRand.SetSeed(99);
    // The copy shares the seed. After three draws its next number matches the game's only if the
    // command drew three as well, even with both spreads at 0.
    CQorRand copy;
    copy.SetSeed(99);
    auto* facing = MakeCmd<ZQ_AnimScriptCmd_SetFacingVelocity>(Image().F32(2.0f).F32(0.0f).F32(0.0f).S32(90).S32(1).S32(0).Bytes());
    facing->Run(&rig.player);
    EXPECT_NEAR(rig.pawn.ZQ_Velocity.x, 0.0f, 1e-3f);
    EXPECT_NEAR(rig.pawn.ZQ_Velocity.z, 2.0f, 1e-3f);
    EXPECT_EQ(rig.pawn.ZQ_DesiredRotation.Yaw, 90.0f);
    for (int i = 0; i < 3; ++i) copy.Rand();
    EXPECT_EQ(GameRand.Rand(), copy.Rand());
    // Without the additional rotation only the velocity turns; a spread of 0.5 has no whole part.
    auto* once = MakeCmd<ZQ_AnimScriptCmd_SetFacingVelocity>(Image().F32(2.0f).F32(0.5f).F32(0.5f).S32(90).S32(0).S32(0).Bytes());
    once->Run(&rig.player);
    EXPECT_EQ(rig.pawn.ZQ_DesiredRotation.Yaw, 90.0f);
    // The desired yaw is still 90 from the first run, and the offset of 90 makes 180, which points
    // along -x.
    EXPECT_NEAR(rig.pawn.ZQ_Velocity.x, -2.0f, 1e-3f);
}

TEST_F(PawnCommands, CommandsWithoutAPawnDoNothing) {
    UZQ_AnimNodeScriptPlayer bare;
    AActor prop;
    USkeletalMeshComponent mesh;
    // The mesh's owner is an actor but not a pawn; further down the player has no mesh at all.
    // Both must end the command early.
    mesh.Owner = &prop;
    bare.SkelComponent = &mesh;
    MakeCmd<ZQ_AnimScriptCmd_SetXYVelocity>(Image().F32(3.0f).F32(4.0f).S32(0).Bytes())->Run(&bare);
    MakeCmd<ZQ_AnimScriptCmd_SetFriction>(Image().F32(0.5f).Bytes())->Run(&bare);
    bare.SkelComponent = nullptr;
    MakeCmd<ZQ_AnimScriptCmd_EnergyCostModifier>(Image().S32(5).Bytes())->Run(&bare);
    // There is no state to compare, so getting here without a crash is the result.
    SUCCEED();
}

}  // namespace
