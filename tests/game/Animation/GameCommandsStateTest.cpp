// The pawn and ring state commands acting on a pawn through its script player.
#include <gtest/gtest.h>

#include "tests/game/Animation/AnimScriptFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

// Runs pawn and ring state commands from byte images on one pawn's script player and checks the
// pawn's fields after each. The first Run takes an image with values, the second serves commands
// that read none, and Status wraps the ring status command. The pawn is shared by the steps of a
// test, so many checks depend on what the command before left there, and the order of the steps
// matters.
class StateCommands : public AnimScriptTest {
protected:
    template <class T>
    void Run(const std::vector<uint8_t>& image) {
        MakeCmd<T>(image)->Run(&rig.player);
    }
    template <class T>
    void Run() {
        Run<T>(Image().Bytes());
    }
    void Status(int32_t s) { Run<ZQ_AnimScriptCmd_SetPawnStatus>(Image().S32(s).Bytes()); }
    PawnRig rig;
};

// Each status is checked on top of the one before, which shows that it also clears the flags of
// the old one: 2 drops the cable flag that 3 set, and 1 drops the apron flag that 2 set.
TEST_F(StateCommands, PawnStatusWritesAllFourRingFlagsOrNone) {
    AGamePawn& p = rig.pawn;
    Status(3);
    EXPECT_EQ(p.bOnXCable, 1);
    Status(2);
    EXPECT_EQ(p.bOverrideOutOfRing, 1);
    EXPECT_EQ(p.bOnApron, 1);
    EXPECT_EQ(p.bOnXCable, 0);
    EXPECT_EQ(p.bOutOfRing, 0);
    Status(1);
    EXPECT_EQ(p.bOutOfRing, 1);
    EXPECT_EQ(p.bOnApron, 0);
    // Values outside 0 to 3 must write nothing. The pawn is still out of the ring from status 1,
    // so a command that fell back to 0 would show up as a cleared flag.
    for (int32_t s : {4, -1}) {
        Status(s);
        EXPECT_EQ(p.bOutOfRing, 1) << s;
        EXPECT_EQ(p.bOnApron | p.bOnXCable, 0) << s;
    }
    Status(0);
    EXPECT_EQ(p.bOutOfRing, 0);
    EXPECT_EQ(p.bOverrideOutOfRing, 1);
}

TEST_F(StateCommands, FlagCommandsWriteTheirFieldAndIntValuesKeepTheirLowByte) {
    AGamePawn& p = rig.pawn;
    // Cleared beforehand so that the 1 below can come from nothing but the out-of-ring command.
    p.bOverrideOutOfRing = 0;
    Run<ZQ_AnimScriptCmd_SetPawnOutOfRing>();
    EXPECT_EQ(p.bOverrideOutOfRing, 1);
    EXPECT_EQ(p.bOutOfRing, 1);
    Run<ZQ_AnimScriptCmd_SetPawnInRing>();
    EXPECT_EQ(p.bOutOfRing, 0);
    Run<ZQ_AnimScriptCmd_SetPawnOnApron>();
    EXPECT_EQ(p.bOnApron, 1);
    Run<ZQ_AnimScriptCmd_SetPawnOffApron>();
    EXPECT_EQ(p.bOnApron, 0);
    Run<ZQ_AnimScriptCmd_SetPawnFacingOutOfRing>();
    EXPECT_EQ(p.bFacingOutOfRing, 1);
    Run<ZQ_AnimScriptCmd_SetPawnFacingInRing>();
    EXPECT_EQ(p.bFacingOutOfRing, 0);
    Run<ZQ_AnimScriptCmd_SetWinner>();
    EXPECT_EQ(p.bWinner, 1);
    // 256 is 0x100 and stores 0, 257 is 0x101 and stores 1. The 2 stays 2, so the value is cut to
    // a byte and not turned into a yes or no.
    const struct {
        int32_t value;
        uint8_t stored;
    } values[] = {{256, 0}, {2, 2}, {0, 0}, {257, 1}};
    for (const auto& v : values) {
        const std::vector<uint8_t> image = Image().S32(v.value).Bytes();
        Run<ZQ_AnimScriptCmd_ToggleGravity>(image);
        Run<ZQ_AnimScriptCmd_ToggleLockOn>(image);
        Run<ZQ_AnimScriptCmd_ToggleRun>(image);
        Run<ZQ_AnimScriptCmd_SetTurnbuckleFlag>(image);
        Run<ZQ_AnimScriptCmd_ChangeCombatType>(image);
        Run<ZQ_AnimScriptCmd_RotateBodyZones>(image);
        for (uint8_t field : {p.bGravity, p.bLockOn, p.bAllowRun, p.bIsUsingTurnbuckle, p.CombatType})
            EXPECT_EQ(field, v.stored) << v.value;
        // The rotation is the exception: it keeps the whole integer, so 256 stays 256.
        EXPECT_EQ(p.BodyZoneRotation, v.value);
    }
    // The switch value is the command's own field; the base's enabled byte stays 1.
    auto* lockOn = MakeCmd<ZQ_AnimScriptCmd_ToggleLockOn>(Image().S32(0).Bytes());
    // The derived class declares an mEnabled of its own that hides the base's, so the base field
    // is reachable only by its qualified name.
    EXPECT_EQ(lockOn->ZQ_AnimScriptCmd::mEnabled, 1);
    EXPECT_EQ(lockOn->mEnabled, 0);
}

TEST_F(StateCommands, ReactionStateOnTheGroundWidensTheBroadPhaseAndNeverLeavesTwoCylinders) {
    AGamePawn& p = rig.pawn;
    p.GroundWidthScale = 2.0f;
    p.GroundLengthScale = 3.0f;
    p.broadPhaseWidthScale = 1.0f;
    p.WhenBroadphaseLastGrew = 7;
    Run<ZQ_AnimScriptCmd_SetReactionState>(Image().S32(4).Bytes());
    EXPECT_EQ(p.CurrentReactionState, 4);
    EXPECT_EQ(p.broadPhaseWidthScale, 1.0f);
    EXPECT_EQ(p.WhenBroadphaseLastGrew, 7);
    // State 10 is a ground state: the width goes from 1 to the ground width 2, the height takes
    // the ground length 3, and because the width grew the counter restarts at 0.
    Run<ZQ_AnimScriptCmd_SetReactionState>(Image().S32(10).Bytes());
    EXPECT_EQ(p.broadPhaseWidthScale, 2.0f);
    EXPECT_EQ(p.broadPhaseHeightScale, 3.0f);
    EXPECT_EQ(p.enableTwoCylinderMode, 1);
    EXPECT_EQ(p.WhenBroadphaseLastGrew, 0);
    p.WhenBroadphaseLastGrew = 5;  // already two cylinders, the width does not grow: kept
    Run<ZQ_AnimScriptCmd_SetReactionState>(Image().S32(11).Bytes());
    EXPECT_EQ(p.WhenBroadphaseLastGrew, 5);
    // Leaving the ground doesn't switch the two-cylinder mode back off.
    Run<ZQ_AnimScriptCmd_SetReactionState>(Image().S32(0).Bytes());
    EXPECT_EQ(p.enableTwoCylinderMode, 1);
}

TEST_F(StateCommands, BodyZonesFlipFromTheOriginalsAndTheQueuedTargetIsTakenOnce) {
    AGamePawn& p = rig.pawn;
    p.BZD_OriginalPoint_1 = FVector(1, 0, 0);
    p.BZD_OriginalPoint_2 = FVector(2, 0, 0);
    p.BZD_OriginalPoint_3 = FVector(3, 0, 0);
    p.BZD_OriginalPoint_4 = FVector(4, 0, 0);
    p.BZD_RegistrationPoint_5 = FVector(5, 5, 5);
    // The second pass must give the same result as the first. Swapping the registration points
    // among themselves would undo the flip on the second run; reading from the originals does not.
    // Point 5 is outside the flip.
    for (int i = 0; i < 2; ++i) {
        Run<ZQ_AnimScriptCmd_FlipBodyZones>();
        EXPECT_EQ(p.BZD_RegistrationPoint_1.x, 4.0f);
        EXPECT_EQ(p.BZD_RegistrationPoint_2.x, 3.0f);
        EXPECT_EQ(p.BZD_RegistrationPoint_3.x, 2.0f);
        EXPECT_EQ(p.BZD_RegistrationPoint_4.x, 1.0f);
        EXPECT_EQ(p.BZD_RegistrationPoint_5.y, 5.0f);
    }
    AGamePawn other;
    p.QueuedTargetPawn = &other;
    Run<ZQ_AnimScriptCmd_AcquireQueuedTarget>();
    EXPECT_EQ(p.BestTarget.TargetPawn, &other);
    EXPECT_EQ(p.QueuedTargetPawn, nullptr);
    // With the queue now empty, a target already set must survive; copying the null across would
    // lose it. This also leaves no pointer to the local pawn behind.
    p.BestTarget.TargetPawn = &p;
    Run<ZQ_AnimScriptCmd_AcquireQueuedTarget>();
    EXPECT_EQ(p.BestTarget.TargetPawn, &p);
}

TEST_F(StateCommands, CommandsWithoutEffectReadTheirValueAndChangeNothing) {
    AGamePawn& p = rig.pawn;
    ReportCapture capture;
    Run<ZQ_AnimScriptCmd_SetOffStageMode>(Image().S32(1).Bytes());
    EXPECT_EQ(capture.Text(), "Not implemented");
    Run<ZQ_AnimScriptCmd_SetSwitchedLOD>(Image().S32(2).Bytes());
    Run<ZQ_AnimScriptCmd_EventHorizon>(Image().S32(3).Bytes());
    Run<ZQ_AnimScriptCmd_InputOverrideAllPlayers>(Image().S32(0).Bytes());
    EXPECT_EQ(p.bControllerEnabled, 0);
    Run<ZQ_AnimScriptCmd_ZScaleRemover>(Image().S32(0).Bytes());  // reads no value: stays on
    EXPECT_EQ(p.bRemoveZScaleOffset, 1);
    // The break-out flag is the script player's own, set even without a skeletal component.
    UZQ_AnimNodeScriptPlayer alone;
    MakeCmd<ZQ_AnimScriptCmd_ClearInterpOverridesOnBreakout>(Image().S32(1).Bytes())->Run(&alone);
    EXPECT_EQ(alone.mOnBreakOutClearOverrides, 1);
    // A script on an actor that is no pawn changes nothing.
    AActor prop;
    rig.mesh.Owner = &prop;
    Status(1);
    EXPECT_EQ(p.bOutOfRing, 0);
    // The prop is a local and dies before the fixture's rig, so the mesh must not keep pointing at
    // it.
    rig.mesh.Owner = &p;
}

}  // namespace
