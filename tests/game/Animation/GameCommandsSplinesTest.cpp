// The spline attachment commands acting on a wrestler and his own movement splines.
#include <gtest/gtest.h>

#include "game/GamePawn/ZQ_AnimationSpline.h"
#include "tests/game/Animation/AnimScriptFixture.h"

namespace {

// Writes an attach command as a byte image, runs it on a script player whose mesh belongs to a
// pawn, and reads the result from the pawn's fields. Add puts splines into the pawn's own
// sections, so their index order is the order of the Add calls. Attach turns an FAttach into the
// image; its defaults mean no offset, section 0 and no pull. The commands keep their state on the
// pawn, so a second Attach in one test meets what the first one left.
struct FAttach {
    float x = 0.0f, z = 0.0f;  // the offsets, sideways and up
    int32_t section = 0;
    int32_t frames = 0;
};

class SplineCommands : public AnimScriptTest {
protected:
    // A spline of the wrestler's section 0 (his record owns and frees it).
    UZQ_AnimationSpline* Add(FVector a, FVector b, int32_t section = 0) {
        auto* spline = new UZQ_AnimationSpline(a, b);
        // The array's own placement new appends one slot and the pointer is written into it; a
        // plain assignment would need the slot to exist already.
        new (*rig.pawn.InsideVolumes.SplinesOfType(uint8_t(section))) UZQ_AnimationSpline*(spline);
        return spline;
    }
    void Attach(const FAttach& a) {
        BeWriter w = Image();
        // The order must match what the command reads: the two offsets, the speed, the two angles,
        // then the integers. 257 and 258 are 0x101 and 0x102, so their low bytes 1 and 2 show
        // which byte reaches the flags.
        w.F32(a.x).F32(a.z).F32(6.0f).F32(30.0f).F32(-20.0f).S32(257).S32(a.section).S32(258);
        Str(w, "").S32(a.frames);
        Str(w, "");
        MakeCmd<ZQ_AnimScriptCmd_AttachPlayerToSpline>(w.Bytes())->Run(&rig.player);
    }
    PawnRig rig;
};

// Distance is taken in the ground plane, with y as height left out. The midpoints (0, 0, 200), (0,
// 0, 100) and (100, 900, 0) give 200, 100 and 100 from the origin, so index 1 wins the tie against
// index 2.
TEST_F(SplineCommands, AttachTakesTheNearestMidpointAndTheLowerIndexOnATie) {
    AGamePawn& p = rig.pawn;
    p.Location = FVector(0.0f, 0.0f, 0.0f);
    Add(FVector(-50.0f, 0.0f, 200.0f), FVector(50.0f, 0.0f, 200.0f));
    UZQ_AnimationSpline* first = Add(FVector(-50.0f, 0.0f, 100.0f), FVector(50.0f, 0.0f, 100.0f));
    Add(FVector(100.0f, 900.0f, -50.0f), FVector(100.0f, 900.0f, 50.0f));  // as near, far above: a tie
    Attach({});
    EXPECT_EQ(p.ClosestMovementSpline, first);
    EXPECT_EQ(p.RestrictMovementToSpline, 1);
    EXPECT_EQ(p.MovementToSplineDampening, 0.1f);
    EXPECT_EQ(p.SplineMovementSpeed, 6.0f);
    EXPECT_EQ(p.SplineAngleToMovePos, 30.0f);
    EXPECT_EQ(p.SplineAngleToMoveNeg, -20.0f);
    EXPECT_EQ(p.RestrictControllerInputOnSpline, 1);
    EXPECT_EQ(p.AttachToSplineInZ, 2);
    EXPECT_EQ(p.AttachToSplineBoneID, -1);
    EXPECT_EQ(p.AttachToSplineBoneZID, -1);
    EXPECT_EQ(p.TicksToReachGameWorldPoint, 0);
    EXPECT_EQ(p.bInterpToGameWorldPoint, 0);
}

// The nearest spline here is the one at z 100 while the pawn already rides the one at z 300. The
// offsets are written before that mismatch ends the attach, and the up offset lands in y.
TEST_F(SplineCommands, OnAnotherSplineOnlyTheSettingsChangeAndNoPullStarts) {
    AGamePawn& p = rig.pawn;
    UZQ_AnimationSpline* s1 = Add(FVector(-50.0f, 0.0f, 300.0f), FVector(50.0f, 0.0f, 300.0f));
    Add(FVector(-50.0f, 0.0f, 100.0f), FVector(50.0f, 0.0f, 100.0f));
    p.ClosestMovementSpline = s1;
    p.SplineMovementSpeed = 0.0f;
    p.bInterpToGameWorldPoint = 0;
    Attach({10.0f, 5.0f, 0, 30});
    EXPECT_EQ(p.ClosestMovementSpline, s1);
    EXPECT_EQ(p.SplineMovementOffset.x, 10.0f);
    EXPECT_EQ(p.SplineMovementOffset.y, 5.0f);
    EXPECT_EQ(p.SplineMovementSpeed, 0.0f) << "the attach fields stay as they were";
    EXPECT_EQ(p.bInterpToGameWorldPoint, 0);
    // A section outside 0 to 5 or an empty one: the settings only.
    p.ClosestMovementSpline = nullptr;
    // 6 and -1 fall outside the range, and 2 is valid but holds no spline. The flag is zeroed on
    // each pass so that a 1 can't be left over from the pass before.
    for (int32_t section : {6, -1, 2}) {
        p.RestrictMovementToSpline = 0;
        Attach({1.0f, 2.0f, section, 30});
        EXPECT_EQ(p.RestrictMovementToSpline, 1) << section;
        EXPECT_EQ(p.ClosestMovementSpline, nullptr) << section;
    }
}

TEST_F(SplineCommands, ThePullBringsTheAttachPointOntoTheOffsetSplineOverItsFrames) {
    AGamePawn& p = rig.pawn;
    // 60 units short of a spline along X: 2 units a frame over 30 frames.
    p.Location = FVector(0.0f, 0.0f, 40.0f);
    UZQ_AnimationSpline* s = Add(FVector(-100.0f, 0.0f, 100.0f), FVector(100.0f, 0.0f, 100.0f));
    Attach({0.0f, 0.0f, 0, 30});
    EXPECT_EQ(p.ClosestMovementSpline, s);
    EXPECT_EQ(p.bInterpToGameWorldPoint, 1);
    EXPECT_EQ(p.ClosestGameWorldPoint, nullptr);
    EXPECT_EQ(p.TicksToReachGameWorldPoint, 30);
    // From z 40 to z 100 is 60 units, and 60 / 30 frames = 2 a frame.
    EXPECT_NEAR(p.v3InterpVel.z, 2.0f, 1e-5f);
    EXPECT_NEAR(p.v3InterpVel.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.v3GameWorldPointOffset.z, 100.0f, 1e-4f);
    // Again on the same spline: re-applied, the pull restarted; 10 to the side given by direction x up.
    p.TicksToReachGameWorldPoint = 3;
    // Direction (1, 0, 0) crossed with up (0, 1, 0) is (0, 0, 1), so 10 sideways moves the target
    // from z 100 to z 110.
    Attach({10.0f, 0.0f, 0, 30});
    EXPECT_EQ(p.TicksToReachGameWorldPoint, 30);
    EXPECT_NEAR(p.v3GameWorldPointOffset.z, 110.0f, 1e-4f);
    // A later attach without frames stops the pull.
    Attach({});
    EXPECT_EQ(p.TicksToReachGameWorldPoint, 0);
}

// A direction parallel to up has a zero cross product, so the sideways 10 has no direction and
// drops out. The target starts from the spline point level with the pawn, y 50, not from the
// midpoint at y 100, and the up offset makes it 55.
TEST_F(SplineCommands, AVerticalSplineIsOffsetOnlyUpwards) {
    AGamePawn& p = rig.pawn;
    p.Location = FVector(0.0f, 50.0f, 30.0f);
    Add(FVector(0.0f, 0.0f, 0.0f), FVector(0.0f, 200.0f, 0.0f));
    Attach({10.0f, 5.0f, 0, 10});
    EXPECT_NEAR(p.v3GameWorldPointOffset.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.v3GameWorldPointOffset.y, 55.0f, 1e-4f);
    EXPECT_NEAR(p.v3GameWorldPointOffset.z, 0.0f, 1e-5f);
}

TEST_F(SplineCommands, DetachClearsThreeFieldsAndTheTriggerSplineRequestIsOnlyRecorded) {
    AGamePawn& p = rig.pawn;
    Add(FVector(-50.0f, 0.0f, 100.0f), FVector(50.0f, 0.0f, 100.0f));
    Attach({3.0f, 0.0f, 0, 5});
    // Set to a nonzero value first, so the zero after the detach must come from the command.
    p.m_Crosswire_ZPositionAdjustment = 4.0f;
    MakeCmd<ZQ_AnimScriptCmd_DetachPlayerToSpline>(Image().Bytes())->Run(&rig.player);
    EXPECT_EQ(p.RestrictMovementToSpline, 0);
    EXPECT_EQ(p.ClosestMovementSpline, nullptr);
    EXPECT_EQ(p.m_Crosswire_ZPositionAdjustment, 0.0f);
    EXPECT_EQ(p.SplineMovementOffset.x, 3.0f);
    EXPECT_EQ(p.TicksToReachGameWorldPoint, 5) << "a running pull goes on";
    // 513 is 0x201, so the flag receives the low byte 1.
    MakeCmd<ZQ_AnimScriptCmd_InterpToTriggerVolumeSpline>(Image().F32(12.5f).S32(513).Bytes())->Run(&rig.player);
    EXPECT_EQ(p.bInterpToTriggerSpline, 1);
    EXPECT_EQ(p.FramesToInterpToTriggerSpline, 12.5f);
    EXPECT_EQ(p.bUseDesiredMoveForSplineInterp, 1);
}

}  // namespace
