// The position commands (shifts, glides to world points, anchors, the position-locator switch, the
// retimed fall) and the leap commands acting on a pawn through its script player.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/PolyCollide.h"
#include "game/GamePawn/GameWeapon.h"
#include "game/GamePawn/GameWorldPoints.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GamePawn/ZQ_AnimationSpline.h"
#include "game/Object.h"
#include "game/Physics.h"
#include "platform/os/os.h"
#include "tests/game/Animation/AnimScriptFixture.h"
#include "tests/game/GamePawn/GroundObject.h"
#include "tests/game/GamePawn/PawnFixture.h"
#include "tools/lib/AnimScriptCompiler.h"

namespace {

// The debug lines written while an instance lives.
struct ReportCapture {
    // The hook is given this object's address, so the instance must stay where it is while it
    // lives. Its end sets the hook to null and does not restore an earlier one, so captures have
    // to follow each other and not nest.
    ReportCapture() { OSHostSetReportHook(&Take, this); }
    ~ReportCapture() { OSHostSetReportHook(nullptr, nullptr); }
    // Reports are joined with nothing between them, so a test that compares the whole text also
    // proves that no other line was written.
    static void Take(const char* text, void* user) { static_cast<ReportCapture*>(user)->Text += text; }
    std::string Text;
};

// A world-point type no table entry has.
int32_t UnusedPointType() {
    // Takes the first type below the count that no entry of `g_WorldPoints` carries, so the tests
    // for a missing type need no fixed number.
    for (int32_t Type = 0; Type < WORLD_POINT_TYPE_COUNT; ++Type) {
        bool Used = false;
        for (const AGameWorldPoint& Point : g_WorldPoints) Used = Used || Point.ThisPointType == Type;
        if (!Used) return Type;
    }
    // Reached only if each type below the count has a point.
    return 1000;
}

// An image whose first value is a name.
BeWriter NameImage(const std::string& Name) {
    // Returned by value so that a caller can go on appending the values that follow the name.
    BeWriter w = Image();
    Str(w, Name);
    return w;
}

// The values are written by position, in the order in which the glide command reads them.
BeWriter GlideImage(float Ticks, int32_t Type, int32_t AdjustFacing, int32_t RotationOffset, float X, float Y, float Z) {
    BeWriter w = Image();
    w.F32(Ticks).S32(Type).S32(AdjustFacing).S32(RotationOffset).F32(X).F32(Y).F32(Z);
    return w;
}

// A pawn at the origin with a script player over its mesh, and a second pawn with a mesh of its
// own to serve as a target.
class PlaceCommands : public AnimScriptTest {
protected:
    void SetUp() override {
        AnimScriptTest::SetUp();
        GiveMovementDefaults(rig.pawn);
        GiveMovementDefaults(other);
        rig.pawn.Location = FVector(0.0f, 0.0f, 0.0f);
        // Linked both ways: from the pawn to its mesh, and from the mesh back to the pawn that
        // owns it.
        otherMesh.Owner = &other;
        other.Mesh = &otherMesh;
    }
    PawnRig rig;
    AGamePawn other;
    USkeletalMeshComponent otherMesh;
};

TEST_F(PlaceCommands, OffsetPositionTakesYAsDepthAndZAsHeight) {
    rig.pawn.Location = FVector(1.0f, 2.0f, 3.0f);
    rig.pawn.ZQ_Velocity = FVector(4.0f, 5.0f, 6.0f);
    // The script's second and third values change places on the way to the pawn: 20 goes to depth,
    // 3 + 20 = 23, and 30 to height, 2 + 30 = 32.
    MakeCmd<ZQ_AnimScriptCmd_OffsetPosition>(Image().F32(10.0f).F32(20.0f).F32(30.0f).Bytes())->Run(&rig.player);
    EXPECT_FLOAT_EQ(rig.pawn.Location.x, 11.0f);
    EXPECT_FLOAT_EQ(rig.pawn.Location.y, 32.0f);
    EXPECT_FLOAT_EQ(rig.pawn.Location.z, 23.0f);
    // The shift moves the position at once and leaves the velocity as it was.
    EXPECT_FLOAT_EQ(rig.pawn.ZQ_Velocity.y, 5.0f);
}

TEST_F(PlaceCommands, OffsetRotationAddsWithoutWrapping) {
    rig.pawn.ZQ_DesiredRotation = FRotator(10.0f, 350.0f, 0.0f);
    // The values are pitch, yaw and roll, added to the desired rotation. 350 + 20 stays 370, so
    // readers of the desired yaw must accept values beyond 360.
    MakeCmd<ZQ_AnimScriptCmd_OffsetRotation>(Image().F32(5.0f).F32(20.0f).F32(-3.0f).Bytes())->Run(&rig.player);
    EXPECT_FLOAT_EQ(rig.pawn.ZQ_DesiredRotation.Pitch, 15.0f);
    EXPECT_FLOAT_EQ(rig.pawn.ZQ_DesiredRotation.Yaw, 370.0f);
    EXPECT_FLOAT_EQ(rig.pawn.ZQ_DesiredRotation.Roll, -3.0f);
}

TEST_F(PlaceCommands, AGlideOfLessThanAFrameTakesOneAndTheCommandKeepsIt) {
    rig.pawn.Location = FVector(140.0f, 0.0f, -332.0f);
    // Half a frame is asked for, which would double the step if it were used as the divisor.
    auto* Cmd = MakeCmd<ZQ_AnimScriptCmd_InterpToGameWorldPoint>(GlideImage(0.5f, 3, 0, 0, 0, 0, 0).Bytes());
    Cmd->Run(&rig.player);
    // The raised value is written back into the command itself, so a later run of the same command
    // starts from 1.
    EXPECT_EQ(Cmd->mTicksToReach, 1.0f);
    EXPECT_EQ(rig.pawn.bInterpToGameWorldPoint, 1);
    EXPECT_EQ(rig.pawn.TicksToReachGameWorldPoint, 1);
    EXPECT_EQ(rig.pawn.ClosestGameWorldPoint, &g_WorldPoints[3]);
    // The whole horizontal way in the one frame.
    EXPECT_NEAR(rig.pawn.v3InterpVel.x, 0.0f, 1e-4f);
    EXPECT_NEAR(rig.pawn.v3InterpVel.y, 0.0f, 1e-4f);
    // The point lies 30 from the pawn in depth, so one frame must cover all 30.
    EXPECT_NEAR(rig.pawn.v3InterpVel.z, -30.0f, 1e-3f);
}

TEST_F(PlaceCommands, ACelebrationGlideTakesTwoFramesToEntry21Or27WithoutRotationOffset) {
    // The rotation offset of 7000 is what makes this a celebration; the ordinary glide at the end
    // of the test differs only by having 0 there. The change to 2 frames and no offset is checked
    // before `Run`, so it is made while the image is read.
    auto* Cmd = MakeCmd<ZQ_AnimScriptCmd_InterpToGameWorldPoint>(GlideImage(9.0f, 3, 1, 7000, 0, 0, 0).Bytes());
    EXPECT_EQ(Cmd->IsCelebrate, 1);
    EXPECT_EQ(Cmd->mRotationOffset, 0);
    EXPECT_EQ(Cmd->mTicksToReach, 2.0f);
    // Standing on entry 3 (of the type) the glide still goes to the nearer of 21 and 27.
    rig.pawn.Location = g_WorldPoints[3].Location;
    // The pawn's distance to entry 3 is zero, so a plain search for the nearest point of the type
    // would choose that one.
    Cmd->Run(&rig.player);
    EXPECT_EQ(rig.pawn.ClosestGameWorldPoint, &g_WorldPoints[21]);
    EXPECT_EQ(rig.pawn.TicksToReachGameWorldPoint, 2);
    EXPECT_EQ(rig.pawn.RotationOffsetForGameWorldPointInterp, 0.0f);
    // An ordinary glide from there takes entry 3 itself.
    MakeCmd<ZQ_AnimScriptCmd_InterpToGameWorldPoint>(GlideImage(9.0f, 3, 1, 0, 0, 0, 0).Bytes())->Run(&rig.player);
    EXPECT_EQ(rig.pawn.ClosestGameWorldPoint, &g_WorldPoints[3]);
}

TEST_F(PlaceCommands, TheGlideOffsetLiesInThePointsAxesAndSetsTheStepPerFrame) {
    // Entry 25 is the only point of type 11, facing yaw 0: its third axis is the depth.
    rig.pawn.Location = FVector(300.0f, 0.0f, 50.0f);
    // The offset's second value, 50, lands on the depth axis, so the goal is x 0 and depth 50. The
    // pawn is already at that depth and 300 away in x, which over 30 frames is -10 per frame.
    MakeCmd<ZQ_AnimScriptCmd_InterpToGameWorldPoint>(GlideImage(30.0f, 11, 0, 0, 0.0f, 50.0f, 0.0f).Bytes())
        ->Run(&rig.player);
    EXPECT_EQ(rig.pawn.ClosestGameWorldPoint, &g_WorldPoints[25]);
    EXPECT_FLOAT_EQ(rig.pawn.v3GameWorldPointOffset.x, 0.0f);
    EXPECT_FLOAT_EQ(rig.pawn.v3GameWorldPointOffset.y, 0.0f);
    EXPECT_FLOAT_EQ(rig.pawn.v3GameWorldPointOffset.z, 50.0f);
    EXPECT_NEAR(rig.pawn.v3InterpVel.x, -10.0f, 1e-3f);
    EXPECT_NEAR(rig.pawn.v3InterpVel.z, 0.0f, 1e-3f);
    EXPECT_EQ(rig.pawn.TicksToReachGameWorldPoint, 30);
}

TEST_F(PlaceCommands, AGlideToAMissingPointTypeStartsNoGlideAndPrintsTheChosenIndex) {
    // Each field gets a value of its own beforehand, so the checks show which of them a failed
    // search changes.
    AGameWorldPoint* const Before = &g_WorldPoints[0];
    rig.pawn.ClosestGameWorldPoint = Before;
    rig.pawn.AttachingToTurnbuckleWorldPoint = 0;
    rig.pawn.v3GameWorldPointOffset = FVector(1.0f, 2.0f, 3.0f);
    rig.pawn.v3InterpVel = FVector(4.0f, 0.0f, 4.0f);
    rig.pawn.RotationVel = 7.0f;
    {
        ReportCapture Lines;
        MakeCmd<ZQ_AnimScriptCmd_InterpToGameWorldPoint>(GlideImage(10.0f, UnusedPointType(), 1, 0, 0, 0, 0).Bytes())
            ->Run(&rig.player);
        // The line that names a point is printed only when one was found.
        EXPECT_EQ(Lines.Text.find("Using World Point"), std::string::npos);
    }
    EXPECT_EQ(rig.pawn.bInterpToGameWorldPoint, 0);
    // An old glide's velocity is cleared even though no new glide starts, while the point, the
    // offset and the turning speed keep their values.
    EXPECT_EQ(rig.pawn.v3InterpVel.x, 0.0f);
    EXPECT_EQ(rig.pawn.v3InterpVel.z, 0.0f);
    EXPECT_EQ(rig.pawn.ClosestGameWorldPoint, Before);
    EXPECT_EQ(rig.pawn.v3GameWorldPointOffset.y, 2.0f);
    EXPECT_EQ(rig.pawn.RotationVel, 7.0f);

    // A found point is named by its table index, the same in every run; a turnbuckle sets the flag.
    rig.pawn.Location = g_WorldPoints[29].Location;
    // The first capture has ended with its block, so its destructor cannot remove this one's hook.
    ReportCapture Lines;
    MakeCmd<ZQ_AnimScriptCmd_InterpToGameWorldPoint>(GlideImage(10.0f, 0, 0, 0, 0, 0, 0).Bytes())->Run(&rig.player);
    EXPECT_NE(Lines.Text.find("Searching for World Point Type: 0\n"), std::string::npos) << Lines.Text;
    EXPECT_NE(Lines.Text.find("Using World Point: 29\n"), std::string::npos) << Lines.Text;
    EXPECT_EQ(rig.pawn.AttachingToTurnbuckleWorldPoint, 1);
}

TEST(RotateToGameWorldPoint, TurnsTheShortWayOverTheFrames) {
    // The turn is the short way round divided by the frames. From 350 to 10 is +20 over 10 frames,
    // so 2 per frame, and the reverse is -2. From -10 to 0 with an offset of 90 is 100 over 5, so
    // 20. Zero frames count as one: 30 in a single step.
    const struct {
        float Own, PointYaw;
        int Offset, Ticks;
        float Vel;
    } Cases[] = {{350.0f, 10.0f, 0, 10, 2.0f}, {10.0f, 350.0f, 0, 10, -2.0f}, {-10.0f, 0.0f, 90, 5, 20.0f},
                 {0.0f, 180.0f, 0, 1, 180.0f}, {0.0f, 30.0f, 0, 0, 30.0f}};
    for (const auto& C : Cases) {
        AGamePawn Pawn;
        Pawn.Rotation = FRotator(0.0f, C.Own, 0.0f);
        AGameWorldPoint Point{FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, C.PointYaw, 0.0f), 3};
        RotateToGameWorldPoint(&Pawn, &Point, 1, C.Offset, C.Ticks);
        EXPECT_EQ(Pawn.bAlsoAdjustFacingOnGameWorldPointInterp, 1);
        EXPECT_EQ(Pawn.RotationOffsetForGameWorldPointInterp, float(C.Offset));
        EXPECT_NEAR(Pawn.RotationVel, C.Vel, 1e-3f) << C.Own << " " << C.PointYaw << " " << C.Ticks;
    }
    AGamePawn Pawn;
    Pawn.RotationVel = 5.0f;
    AGameWorldPoint Point{FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, 90.0f, 0.0f), 3};
    // With the facing flag at 0 only the flag is stored; a turning speed from before stays on the
    // pawn.
    RotateToGameWorldPoint(&Pawn, &Point, 0, 0, 10);
    EXPECT_EQ(Pawn.bAlsoAdjustFacingOnGameWorldPointInterp, 0);
    EXPECT_EQ(Pawn.RotationVel, 5.0f);
}

TEST_F(PlaceCommands, AnchorXYSkipsWhileToldToButStillMarksTheAnimation) {
    // The counter says how many horizontal anchors to skip, and each skipped one lowers it by one.
    rig.pawn.IgnoreNextXYAnchor = 2;
    rig.pawn.NumberOfAnchors = 0.0f;
    rig.anim.AdjustPositionOnTweenIn = 0;
    const FName Before = rig.pawn.AnchorBoneXY;
    // 0x101 has a low byte of 1.
    auto* Cmd = MakeCmd<ZQ_AnimScriptCmd_AnchorXY>(NameImage("hips").F32(5.0f).S32(0x101).Bytes());
    Cmd->Run(&rig.player);
    EXPECT_EQ(rig.pawn.IgnoreNextXYAnchor, 1);
    // The animation is marked even on a skipped anchor, while the bone and the frame count below
    // stay as they were.
    EXPECT_EQ(rig.anim.AdjustPositionOnTweenIn, 1);
    EXPECT_EQ(rig.pawn.AnchorBoneXY, Before);
    EXPECT_EQ(rig.pawn.NumberOfAnchors, 0.0f);
}

TEST_F(PlaceCommands, AnchorsShareOneCountThatOnlyTheHorizontalAnchorRaises) {
    // A horizontal anchor takes the larger of its frames and those left while some are left: 5
    // against 8 keeps 8, 12 against 8 gives 12. When none are left, at 0 or below, it stores its
    // own value, even -3. A vertical anchor stores its value only when none are left, so 12
    // against 8 keeps 8.
    const struct {
        bool Horizontal;
        float Frames, Left, Expected;
    } Cases[] = {{true, 5.0f, 8.0f, 8.0f}, {true, 12.0f, 8.0f, 12.0f}, {true, 5.0f, 0.0f, 5.0f},
                 {true, -3.0f, -1.0f, -3.0f}, {false, 12.0f, 8.0f, 8.0f}, {false, 12.0f, 0.0f, 12.0f}};
    for (const auto& C : Cases) {
        rig.pawn.NumberOfAnchors = C.Left;
        // A count left here would make the horizontal anchor skip itself and spoil the row.
        rig.pawn.IgnoreNextXYAnchor = 0;
        // Both names are reset, so the check in each branch sees a name stored in that round.
        rig.pawn.AnchorBoneXY = rig.pawn.AnchorBoneZ = AnimScriptNoneName();
        if (C.Horizontal) {
            MakeCmd<ZQ_AnimScriptCmd_AnchorXY>(NameImage("hips").F32(C.Frames).S32(1).Bytes())->Run(&rig.player);
            EXPECT_EQ(rig.pawn.AnchorBoneXY, FName("hips"));
        } else {
            MakeCmd<ZQ_AnimScriptCmd_AnchorZ>(NameImage("hips").F32(C.Frames).Bytes())->Run(&rig.player);
            EXPECT_EQ(rig.pawn.AnchorBoneZ, FName("hips"));
        }
        EXPECT_EQ(rig.pawn.NumberOfAnchors, C.Expected) << C.Horizontal << " " << C.Frames << " " << C.Left;
    }
}

TEST_F(PlaceCommands, AnchorZWithTheNoneNameEndsBothAnchors) {
    auto* Cmd = MakeCmd<ZQ_AnimScriptCmd_AnchorZ>(NameImage("None").F32(6.0f).Bytes());
    // The none name replaces the 6 frames of the image with -1 when the command is read.
    EXPECT_EQ(Cmd->mNumberOfAnchors, -1.0f);
    rig.pawn.AnchorBoneZ = FName("hips");
    rig.pawn.NumberOfAnchors = 9.0f;
    Cmd->Run(&rig.player);
    // The anchors end through the shared count going to 0; the bone name stays, so a set name
    // alone does not mean that an anchor is active.
    EXPECT_EQ(rig.pawn.NumberOfAnchors, 0.0f);
    EXPECT_EQ(rig.pawn.AnchorBoneZ, FName("hips"));
}

using PlaceCommandsDeathTest = PlaceCommands;

TEST_F(PlaceCommandsDeathTest, AnAnchorOnTheBoneMapsEmptyRowStops) {
    // The name is refused while the image is read. The statement runs in a child process, so the
    // test itself goes on to the second check.
    EXPECT_DEATH(MakeCmd<ZQ_AnimScriptCmd_AnchorXY>(NameImage("(NULL)").F32(5.0f).S32(1).Bytes()),
                 "Invalid anchor bone name");
    // A command filled in by hand has not been through the reading step, so this reaches the check
    // that `Run` makes for itself.
    ZQ_AnimScriptCmd_AnchorXY Cmd;
    Cmd.mAnchorBoneName = FName("(NULL)");
    EXPECT_DEATH(Cmd.Run(&rig.player), "Invalid anchor bone name");
}

TEST_F(PlaceCommands, ThePositionLocatorSwitchAndTheTweenFlagTakeTheLowByte) {
    rig.pawn.UsePositionLocator = 1;
    // 0x100 has a low byte of 0 and so switches the locator off.
    MakeCmd<ZQ_AnimScriptCmd_UsePositionLocator>(Image().S32(0x100).Bytes())->Run(&rig.player);
    EXPECT_EQ(rig.pawn.UsePositionLocator, 0);
    MakeCmd<ZQ_AnimScriptCmd_UsePositionLocator>(Image().S32(1).Bytes())->Run(&rig.player);
    EXPECT_EQ(rig.pawn.UsePositionLocator, 1);
    rig.anim.AdjustPositionOnTweenIn = 0;
    // This command has no values; it sets the flag on the animation, not on the pawn.
    MakeCmd<ZQ_AnimScriptCmd_AdjustPositionOnTweenIn>(Image().Bytes())->Run(&rig.player);
    EXPECT_EQ(rig.anim.AdjustPositionOnTweenIn, 1);
    // Without a mesh owner nothing is touched.
    rig.mesh.Owner = nullptr;
    // The value 0 would switch the locator off, so the 1 that remains shows that the command did
    // nothing.
    MakeCmd<ZQ_AnimScriptCmd_UsePositionLocator>(Image().S32(0).Bytes())->Run(&rig.player);
    EXPECT_EQ(rig.pawn.UsePositionLocator, 1);
}

// A pawn with a collision object that has ground at -10, no speed, and an animation at a known
// frame. The command must choose the playing rate that brings the given frame up as the pawn
// lands.
class FallCommand : public PlaceCommands {
protected:
    void SetUp() override {
        PlaceCommands::SetUp();
        rig.pawn.QorObject = &ground.Object;
        rig.pawn.ZQ_Velocity = FVector(0.0f, 0.0f, 0.0f);
        rig.player.mCurrentTime = 0.5f;  // frame 30
        rig.anim.Rate = 1.0f;            // and the frame about to be shown: 31
    }
    void TearDown() override {
        // `ground` belongs to this derived fixture and is destroyed before the pawn in the base,
        // so the pawn must drop its pointer first.
        rig.pawn.QorObject = nullptr;
        PlaceCommands::TearDown();
    }
    void Run(float GroundFrame, int32_t GroundObject) {
        MakeCmd<ZQ_AnimScriptCmd_InterpToGround>(Image().F32(GroundFrame).S32(GroundObject).Bytes())->Run(&rig.player);
    }
    GroundObject ground{-10.0f};
};

TEST_F(FallCommand, AStartAtTheGroundRetimesTheWholeWayIntoOneFrame) {
    rig.pawn.InterpToGroundTarget = &other;
    Run(40.0f, 2);
    EXPECT_EQ(rig.pawn.InterpToGroundTarget, nullptr);
    // The rate is the number of frames still to play divided by the frames of the fall. With a
    // fall of one frame, (40 - 31) / 1 is 9. Frame 20 has already passed, so the second run gives
    // 20 - 31 = -11, and the rate is stored with its minus sign.
    EXPECT_FLOAT_EQ(rig.anim.Rate, 9.0f);
    // Reset because the frame about to be shown is counted with the current rate, and 31 holds
    // only for a rate of 1.
    rig.anim.Rate = 1.0f;
    Run(20.0f, 2);
    EXPECT_FLOAT_EQ(rig.anim.Rate, -11.0f);
}

TEST_F(FallCommand, TheFallIsCountedInFramesToTheGround) {
    // From 100 above the ground at -10 with gravity 0.41 per frame per frame the start is 0.41 lower
    // and the n-th frame falls 0.41 (n + 1): 103.3 after 21 frames, 112.8 after 22.
    rig.pawn.Location = FVector(0.0f, 100.0f, 0.0f);
    // The way down is 110, so the pawn lands in the 22nd frame. Asking for frame 31 + 22 then
    // leaves exactly 22 frames to play in 22, a rate of 1.
    Run(31.0f + 22.0f, 0);
    EXPECT_NEAR(rig.anim.Rate, 1.0f, 1e-4f);
}

TEST_F(FallCommand, AFallThatNeverLandsIsGivenUpAfterTenSeconds) {
    // With an endless upward speed the pawn never comes down, so the count has to stop by itself.
    // Ten seconds are 600 frames, and asking for frame 31 + 600 gives 600 / 600 = 1.
    rig.pawn.ZQ_Velocity.y = std::numeric_limits<float>::infinity();
    Run(31.0f + 600.0f, 1);
    EXPECT_FLOAT_EQ(rig.anim.Rate, 1.0f);
}

TEST_F(FallCommand, NoGroundBelowChangesOnlyTheTarget) {
    // From this height no ground is found, so there is no fall to time. The target is cleared all
    // the same, but the rate stays.
    rig.pawn.Location = FVector(0.0f, 2000.0f, 0.0f);
    rig.pawn.InterpToGroundTarget = &other;
    Run(40.0f, 2);
    EXPECT_EQ(rig.pawn.InterpToGroundTarget, nullptr);
    EXPECT_EQ(rig.anim.Rate, 1.0f);
}

// ---- Leaps

BeWriter TargetPawnLeapImage(float Ticks) {
    // Only the flight time varies. The ranges are far wider than any distance used here, so the
    // launch speed is simply the distance divided by the ticks. The two names are the bones of the
    // leaping pawn and its target.
    BeWriter w = Image();
    Str(w, "hips");
    Str(w, "hips");
    w.F32(Ticks).F32(0.0f).F32(1000.0f).F32(-1000.0f).F32(1000.0f);  // ticks, XY and Z ranges
    w.F32(0.0f).S32(0).F32(0.0f).F32(0.0f).F32(0.0f).F32(30.0f);      // align offset/flag, Z, distance, rotation, cap
    w.F32(0.0f).F32(0.0f).F32(0.0f);                                  // override point
    w.F32(0.0f).F32(0.0f).S32(0).F32(0.0f).S32(0);                    // look-ahead, velocity cap, ref, offset, ramp
    return w;
}

// A flight of 10 ticks with ranges too wide to cut it; X, Y and Z are the offset added to the
// point. The angle cap is 30, so a test turns the pawn towards its goal first.
BeWriter WorldPointLeapImage(int32_t Type, float X, float Y, float Z) {
    BeWriter w = Image();
    Str(w, "hips");
    w.S32(Type).F32(10.0f).F32(0.0f).F32(1000.0f).F32(-1000.0f).F32(1000.0f);
    w.F32(X).F32(Y).F32(Z).F32(30.0f);
    w.F32(0.0f).F32(0.0f).F32(0.0f).S32(0);  // override point, unused
    w.F32(0.0f).S32(0).S32(0).F32(0.0f).S32(0);
    return w;
}

// Differs from the world-point image in its tail, which has one value fewer. The section takes the
// place of the point type.
BeWriter SplineLeapImage(int32_t Section) {
    BeWriter w = Image();
    Str(w, "hips");
    w.S32(Section).F32(10.0f).F32(0.0f).F32(1000.0f).F32(-1000.0f).F32(1000.0f);
    w.F32(0.0f).F32(0.0f).F32(0.0f).F32(30.0f);
    w.F32(0.0f).F32(0.0f).F32(0.0f).S32(0);
    w.S32(0).F32(0.0f).S32(0);
    return w;
}

// Starts with a velocity and a desired yaw that no leap here produces, so a leap that was refused
// can be told from one that launched with zero speed.
class LeapCommands : public PlaceCommands {
protected:
    void SetUp() override {
        PlaceCommands::SetUp();
        rig.pawn.ZQ_Velocity = kUntouched;
        rig.pawn.ZQ_DesiredRotation = FRotator(0.0f, -77.0f, 0.0f);
    }
    // The horizontal direction of the launch, in degrees.
    float LaunchYaw() const { return std::atan2(rig.pawn.ZQ_Velocity.z, rig.pawn.ZQ_Velocity.x) * 180.0f / 3.14159265f; }
    // The comparison is exact on purpose: a refused leap must not write these fields at all. The
    // yaw is the one set in `SetUp`.
    bool Untouched() const {
        return rig.pawn.ZQ_Velocity.x == kUntouched.x && rig.pawn.ZQ_Velocity.y == kUntouched.y &&
               rig.pawn.ZQ_Velocity.z == kUntouched.z && rig.pawn.ZQ_DesiredRotation.Yaw == -77.0f;
    }
    const FVector kUntouched{-5.0f, -5.0f, -5.0f};
};

TEST_F(LeapCommands, ALeapAtTheTargetNeedsATarget) {
    auto* Cmd = MakeCmd<ZQ_AnimScriptCmd_LeapAtTargetPawn>(TargetPawnLeapImage(10.0f).Bytes());
    EXPECT_EQ(Cmd->mNumberOfFramesToLookAtTargetVelocity, 0.0f);
    // Seeded to show that the missing target is noticed before the ramp is set up.
    rig.pawn.TicksForLeapAtAcceleration = 3.0f;
    Cmd->Run(&rig.player);
    EXPECT_TRUE(Untouched());
    EXPECT_EQ(rig.pawn.TicksForLeapAtAcceleration, 3.0f);
    rig.pawn.TargetPawn = &other;
    other.Location = FVector(0.0f, 0.0f, 100.0f);
    // The target lies along +z, which is yaw 90. Facing it keeps the turn below the cap of 30, so
    // the launch points straight at it.
    rig.pawn.Rotation.Yaw = 90.0f;
    Cmd->Run(&rig.player);
    EXPECT_NEAR(LaunchYaw(), 90.0f, 0.01f);
    // 100 away over 10 ticks.
    EXPECT_NEAR(rig.pawn.ZQ_Velocity.z, 10.0f, 1e-3f);
}

// A weapon: a mesh it owns and a script player over it.
struct WeaponRig {
    // The script player reaches the weapon through the mesh, so the mesh's owner must be set, as
    // it is for a pawn.
    WeaponRig() {
        mesh.Owner = &weapon;
        weapon.Mesh = &mesh;
        player.SkelComponent = &mesh;
        weapon.Location = FVector(0.0f, 0.0f, 0.0f);
        weapon.ZQ_Velocity = FVector(0.0f, 0.0f, 0.0f);
        GiveMovementDefaults(weapon);
    }
    AGameWeapon weapon;
    USkeletalMeshComponent mesh;
    UZQ_AnimNodeScriptPlayer player;
};

TEST_F(LeapCommands, AWeaponLeapsAtItsLastHoldersTargetAndKeepsItsOwn) {
    WeaponRig w;
    AGamePawn Own;
    // The weapon's own target lies at -x and the holder's at +z, so the direction of the launch
    // tells which one was used.
    Own.Location = FVector(-100.0f, 0.0f, 0.0f);
    w.weapon.TargetPawn = &Own;
    w.weapon.Rotation = FRotator(0.0f, 90.0f, 0.0f);
    auto* Cmd = MakeCmd<ZQ_AnimScriptCmd_LeapAtTargetPawn_Game2>(TargetPawnLeapImage(10.0f).Bytes());
    // Nobody held it yet: no leap, and its own target stays.
    Cmd->Run(&w.player);
    EXPECT_EQ(w.weapon.ZQ_Velocity.x, 0.0f);
    EXPECT_EQ(w.weapon.TargetPawn, &Own);
    // Held by the rig's pawn, whose target stands at +z.
    w.weapon.LastOwner = &rig.pawn;
    rig.pawn.TargetPawn = &other;
    other.Location = FVector(0.0f, 0.0f, 100.0f);
    Cmd->Run(&w.player);
    EXPECT_NEAR(w.weapon.ZQ_Velocity.x, 0.0f, 1e-3f);
    EXPECT_NEAR(w.weapon.ZQ_Velocity.z, 10.0f, 1e-3f);
    // Both targets are as before: whatever the command uses for the leap, the weapon does not end
    // up with the holder's target.
    EXPECT_EQ(w.weapon.TargetPawn, &Own);
    EXPECT_EQ(rig.pawn.TargetPawn, &other);
}

TEST_F(LeapCommands, ALeapAtAMissingWeaponSaysSoAndMovesNothing) {
    BeWriter w = Image();
    // The target's type and subtype stand in front; the rest is the image of a leap at the target
    // pawn.
    w.S32(1).S32(6);
    const std::vector<uint8_t> Tail = TargetPawnLeapImage(10.0f).Bytes();
    // The copy starts at byte 4, after the head that `Image()` has already put into `w`.
    for (size_t i = 4; i < Tail.size(); ++i) w.U8(Tail[i]);
    auto* Cmd = MakeCmd<ZQ_AnimScriptCmd_LeapAtPawn>(w.Bytes());
    EXPECT_EQ(Cmd->mTargetType, 1);
    EXPECT_EQ(Cmd->mTargetSubType, 6);
    // A correct bone name shows that the copied values follow the two added ones without a gap.
    EXPECT_EQ(Cmd->mTargetBoneName, FName("hips"));
    ReportCapture Lines;
    Cmd->Run(&rig.player);
    // The whole text is compared, and it has no line end.
    EXPECT_EQ(Lines.Text, "No TargetPawn found for leapatpawn script command.");
    EXPECT_TRUE(Untouched());
}

TEST_F(LeapCommands, AWorldPointLeapTakesTheEarlierOfEquallyNearPointsAndClearsTheGlideOffset) {
    // Entries 71, 72 and 74 (type 26) lie 395 from here, 73 a little farther.
    rig.pawn.Location = FVector(0.0f, 0.0f, 0.0f);
    // Facing +z, the pawn looks at the entry that should win the tie, so the cap on the turn does
    // not affect the launch.
    rig.pawn.Rotation.Yaw = 90.0f;
    rig.pawn.v3GameWorldPointOffset = FVector(1.0f, 2.0f, 3.0f);
    MakeCmd<ZQ_AnimScriptCmd_LeapAtGameWorldPoint>(WorldPointLeapImage(26, 0, 0, 0).Bytes())->Run(&rig.player);
    EXPECT_NEAR(LaunchYaw(), 90.0f, 0.01f);
    // 395 over 10 ticks.
    EXPECT_NEAR(rig.pawn.ZQ_Velocity.z, 39.5f, 1e-3f);
    EXPECT_EQ(rig.pawn.v3GameWorldPointOffset.x, 0.0f);
    EXPECT_EQ(rig.pawn.v3GameWorldPointOffset.z, 0.0f);

    rig.pawn.ZQ_Velocity = kUntouched;
    rig.pawn.ZQ_DesiredRotation.Yaw = -77.0f;
    rig.pawn.v3GameWorldPointOffset = FVector(1.0f, 2.0f, 3.0f);
    MakeCmd<ZQ_AnimScriptCmd_LeapAtGameWorldPoint>(WorldPointLeapImage(UnusedPointType(), 0, 0, 0).Bytes())
        ->Run(&rig.player);
    EXPECT_TRUE(Untouched());
    // The offset is cleared even when no point is found, unlike in the glide command, which keeps
    // it.
    EXPECT_EQ(rig.pawn.v3GameWorldPointOffset.y, 0.0f);
}

TEST_F(LeapCommands, AWorldPointLeapRaisesTheAimByItsHeightOffsetTwice) {
    // Entry 25, type 11, yaw 0, at height 98; the pawn stands on it, so the aim is straight above and
    // the facing is kept.
    rig.pawn.Location = g_WorldPoints[25].Location;
    rig.pawn.Rotation.Yaw = 0.0f;
    MakeCmd<ZQ_AnimScriptCmd_LeapAtGameWorldPoint>(WorldPointLeapImage(11, 0, 0, 0).Bytes())->Run(&rig.player);
    // This launch holds gravity's share, and taking the difference removes it, so only the
    // offset's effect is left.
    const float Flat = rig.pawn.ZQ_Velocity.y;
    // In this image the third offset value is the height. It counts twice, so 10 raises the aim by
    // 20.
    MakeCmd<ZQ_AnimScriptCmd_LeapAtGameWorldPoint>(WorldPointLeapImage(11, 0, 0, 10.0f).Bytes())->Run(&rig.player);
    // 20 higher over 10 frames.
    EXPECT_NEAR(rig.pawn.ZQ_Velocity.y - Flat, 2.0f, 1e-3f);
    EXPECT_NEAR(rig.pawn.ZQ_DesiredRotation.Yaw, 0.0f, 1e-3f);
}

// Here the height is the second offset value, not the third as in the leap above. The last four
// values control how the points are scored.
BeWriter ScoredPointLeapImage(int32_t Type, float OffsetUp) {
    BeWriter w = NameImage("hips");
    w.S32(Type).F32(10.0f).F32(0.0f).F32(1000.0f).F32(-1000.0f).F32(1000.0f);
    w.F32(0.0f).F32(OffsetUp).F32(0.0f).F32(30.0f);        // offset in the point's frame, angle cap
    w.F32(0.0f).F32(0.0f).F32(0.0f).S32(0);                // override point, unused
    w.F32(0.0f).S32(0).S32(0).F32(0.0f).S32(0);            // kept values, reference, cap offset, ramp
    w.F32(100.0f).F32(0.0f).F32(30.0f).F32(0.0f);          // scoring: nearest within 30 degrees
    return w;
}

TEST_F(LeapCommands, TheScoredWorldPointLeapTakesAPointInFrontOnly) {
    // Type 26 lies 395 away in each of the four directions; facing -x only entry 73 counts.
    rig.pawn.Rotation.Yaw = 180.0f;
    {
        ReportCapture Lines;
        MakeCmd<ZQ_AnimScriptCmd_LeapAtGameWorldPointNEW>(ScoredPointLeapImage(26, 0.0f).Bytes())->Run(&rig.player);
        // The printed y is the depth and Z the height, so the point is 395 away in -x and 10 in
        // depth; over 10 ticks that gives the -39.5 and 1 below.
        EXPECT_EQ(Lines.Text, "GameWorldPointLocation x-395.000000 y10.000000 Z0.000000");
    }
    EXPECT_NEAR(rig.pawn.ZQ_Velocity.x, -39.5f, 1e-3f);
    EXPECT_NEAR(rig.pawn.ZQ_Velocity.z, 1.0f, 1e-3f);
    const float Flat = rig.pawn.ZQ_Velocity.y;
    MakeCmd<ZQ_AnimScriptCmd_LeapAtGameWorldPointNEW>(ScoredPointLeapImage(26, 10.0f).Bytes())->Run(&rig.player);
    // The height offset counts twice in this command as well: 20 over 10 ticks.
    EXPECT_NEAR(rig.pawn.ZQ_Velocity.y - Flat, 2.0f, 1e-3f);
    // Facing between two points, neither within 30 degrees: nothing but the glide offset changes.
    rig.pawn.Rotation.Yaw = 45.0f;
    rig.pawn.ZQ_Velocity = kUntouched;
    rig.pawn.ZQ_DesiredRotation.Yaw = -77.0f;
    rig.pawn.v3GameWorldPointOffset = FVector(1.0f, 2.0f, 3.0f);
    MakeCmd<ZQ_AnimScriptCmd_LeapAtGameWorldPointNEW>(ScoredPointLeapImage(26, 0.0f).Bytes())->Run(&rig.player);
    EXPECT_TRUE(Untouched());
    EXPECT_EQ(rig.pawn.v3GameWorldPointOffset.x, 0.0f);
}

TEST_F(LeapCommands, TheBodyZoneLeapNeedsATargetAndMeetsItWhereItWillBe) {
    BeWriter w = NameImage("hips");
    w.F32(10.0f).F32(0.0f).F32(1000.0f).F32(-1000.0f).F32(1000.0f);
    w.F32(0.0f).F32(0.0f).F32(0.0f).F32(30.0f);
    w.F32(0.0f).F32(0.0f).F32(0.0f).S32(0);
    w.S32(1).S32(0).F32(0.0f).S32(0);
    auto* Cmd = MakeCmd<ZQ_AnimScriptCmd_LeapAtClosestBodyZone>(w.Bytes());
    // Run once without a target, which must change nothing, and then again with one.
    Cmd->Run(&rig.player);
    EXPECT_TRUE(Untouched());
    rig.pawn.TargetPawn = &other;
    rig.pawn.Rotation.Yaw = 90.0f;
    other.Location = FVector(0.0f, 0.0f, 100.0f);
    // The target moves away along the line of the leap at 5 per frame, so the aim is 100 + 50 and
    // the launch 150 / 10 = 15.
    other.GameAccumulatedVelocity = FVector(0.0f, 0.0f, 5.0f);
    Cmd->Run(&rig.player);
    // The flight's ten frames carry the target 50 farther.
    EXPECT_NEAR(rig.pawn.ZQ_Velocity.z, 15.0f, 1e-3f);
}

// Adds two splines to the pawn's section A and stands it facing them. With the flight of 10 ticks,
// a depth speed of 10 means the near one was chosen and 20 the far one.
class SplineLeap : public LeapCommands {
protected:
    void SetUp() override {
        LeapCommands::SetUp();
        // Two ropes along x ahead of the pawn, which faces +z: 100 and 200 away.
        new (rig.pawn.InsideVolumes.SectionASplines) UZQ_AnimationSpline*(&Near);
        // The placement `new` appends a slot to the array and stores the pointer in it, so the
        // order of these lines fixes the indices: `Near` is 0 and `Far` is 1.
        new (rig.pawn.InsideVolumes.SectionASplines) UZQ_AnimationSpline*(&Far);
        // Type 0 matches the section that `Leap` writes into its image, so a stored index applies
        // to that section.
        rig.pawn.TargetSplineType = 0;
        rig.pawn.Rotation.Yaw = 90.0f;
    }
    void TearDown() override {
        // The array holds the addresses of `Near` and `Far`, which are destroyed before the pawn
        // in the base fixture, so it is emptied first.
        rig.pawn.InsideVolumes.SectionASplines.Empty();
        LeapCommands::TearDown();
    }
    void Leap() {
        // A moving pawn aims along its heading, and the marker velocity from the base set-up would
        // count as movement, so the pawn is stopped first.
        rig.pawn.ZQ_Velocity = FVector(0.0f, 0.0f, 0.0f);
        MakeCmd<ZQ_AnimScriptCmd_LeapAtSpline>(SplineLeapImage(0).Bytes())->Run(&rig.player);
    }
    UZQ_AnimationSpline Near{FVector(-500.0f, 0.0f, 100.0f), FVector(500.0f, 0.0f, 100.0f)};
    UZQ_AnimationSpline Far{FVector(-500.0f, 0.0f, 200.0f), FVector(500.0f, 0.0f, 200.0f)};
};

TEST_F(SplineLeap, OnlyAStoredIndexOfTheSectionNarrowsTheSearch) {
    // Index 1 picks the far spline although the near one is closer. 2 is past the end and -1 means
    // none, so both fall back to a search that finds the near one.
    const struct {
        int32_t Index;
        float Z;  // the launch's depth speed over 10 frames
    } Cases[] = {{1, 20.0f}, {0, 10.0f}, {2, 10.0f}, {-1, 10.0f}};
    for (const auto& C : Cases) {
        rig.pawn.TargetSplineIndex = C.Index;
        Leap();
        EXPECT_NEAR(rig.pawn.ZQ_Velocity.z, C.Z, 1e-3f) << C.Index;
    }
}

TEST_F(SplineLeap, AMovingPawnAimsWhereItsHeadingCrossesAndAtItselfWhenNothingIsCrossed) {
    rig.pawn.TargetSplineIndex = -1;
    rig.pawn.ZQ_Velocity = FVector(0.0f, 0.0f, 3.0f);
    MakeCmd<ZQ_AnimScriptCmd_LeapAtSpline>(SplineLeapImage(0).Bytes())->Run(&rig.player);
    // Moving along +z, the pawn's line meets the near spline first, 100 ahead.
    EXPECT_NEAR(rig.pawn.ZQ_Velocity.z, 10.0f, 1e-3f);
    // Heading along the ropes crosses neither: the aim is the pawn's own place.
    rig.pawn.Location = FVector(0.0f, 0.0f, 50.0f);
    // The splines run along x too, so this heading is parallel to both and never meets them.
    rig.pawn.ZQ_Velocity = FVector(3.0f, 0.0f, 0.0f);
    MakeCmd<ZQ_AnimScriptCmd_LeapAtSpline>(SplineLeapImage(0).Bytes())->Run(&rig.player);
    EXPECT_NEAR(rig.pawn.ZQ_Velocity.x, 0.0f, 1e-3f);
    EXPECT_NEAR(rig.pawn.ZQ_Velocity.z, 0.0f, 1e-3f);
}

TEST_F(SplineLeap, ASplineWithoutItsTrackIsSkipped) {
    // The track is kept and put back before the fixture destroys the spline, so `Near` ends the
    // test as it began.
    UInterpTrackMove* Track = Near.Spline;
    Near.Spline = nullptr;
    rig.pawn.TargetSplineIndex = -1;
    Leap();
    Near.Spline = Track;
    // 200 over 10 ticks: the far spline was taken although the other is nearer.
    EXPECT_NEAR(rig.pawn.ZQ_Velocity.z, 20.0f, 1e-3f);
}

// The pawn's script hand-over, as the animation machine and the apron walk use it.
TEST_F(PlaceCommands, SetAnimScriptHandsTheScriptToThePlayerBoundToThePawnsMesh) {
    rig.pawn.ScriptPlayer = nullptr;
    rig.player.ScriptName = FName("Idle_01");
    // Without a script player nothing happens.
    rig.pawn.SetAnimScript(FName("Disable"), nullptr);
    EXPECT_EQ(rig.player.ScriptName, FName("Idle_01"));

    rig.pawn.ScriptPlayer = &rig.player;
    // The player has no mesh and an old time, so the checks below show that the hand-over binds it
    // to the pawn's mesh and starts from 0.
    rig.player.SkelComponent = nullptr;
    rig.player.mCurrentTime = 3.0f;
    rig.pawn.SetAnimScript(FName("Disable"), nullptr);
    EXPECT_EQ(rig.player.ScriptName, FName("Disable"));
    EXPECT_EQ(rig.player.mScriptNameCurrent, FName("Disable"));
    // No script object was passed, so the player holds only the name.
    EXPECT_EQ(rig.player.mScript, nullptr);
    EXPECT_EQ(rig.player.SkelComponent, &rig.mesh);
    EXPECT_EQ(rig.player.mCurrentTime, 0.0f);

    // A script object is played as given.
    AnsFileData file;
    std::string error;
    ASSERT_TRUE(AnsCompileFolder(std::string(TORVANE_SOURCE_ROOT) + "/data/ans/scripts", &file, &error)) << error;
    // The compiled scripts must be loaded before `FindAnimScript` can return one of them.
    Load(file);
    FName lunge("LungeAtTarget");
    ZQ_AnimScript* Script = FindAnimScript(lunge);
    ASSERT_NE(Script, nullptr);
    rig.pawn.SetAnimScript(lunge, Script);
    EXPECT_EQ(rig.player.ScriptName, lunge);
    EXPECT_EQ(rig.player.mScript, Script);
    // The pawn lets go of the rig's player before both are destroyed.
    rig.pawn.ScriptPlayer = nullptr;
}

// The sample disc's scripts, compiled from their source and played by the script player.
TEST_F(PlaceCommands, TheSampleScriptsLungeAtTheTargetAndGlideIntoACorner) {
    AnsFileData file;
    std::string error;
    ASSERT_TRUE(AnsCompileFolder(std::string(TORVANE_SOURCE_ROOT) + "/data/ans/scripts", &file, &error)) << error;
    Load(file);
    FName none = AnimScriptNoneName();
    rig.pawn.TargetPawn = &other;
    other.Location = FVector(0.0f, 0.0f, 200.0f);
    rig.pawn.Rotation.Yaw = 90.0f;
    FName lunge("LungeAtTarget");
    // The name passed is the none name, so the script object alone decides what is played.
    rig.player.SetScript(none, 0, FindAnimScript(lunge));
    float delta = 1.0f / 60.0f;
    rig.player.Tick(delta);
    EXPECT_NEAR(rig.pawn.ZQ_Velocity.x, 0.0f, 1e-3f);
    // The target is 200 away, so 20 per frame means a flight of ten frames, launched within the
    // first tick.
    EXPECT_NEAR(rig.pawn.ZQ_Velocity.z, 20.0f, 1e-3f);

    // From beside entry 0 (type 0) the glide takes the turnbuckle and switches root motion off.
    rig.pawn.Location = FVector(300.0f, 0.0f, 300.0f);
    // Switched on beforehand, so the 0 at the end can only come from the script.
    rig.pawn.UsePositionLocator = 1;
    FName glide("GlideToCorner");
    rig.player.SetScript(none, 0, FindAnimScript(glide));
    delta = 1.0f / 60.0f;
    rig.player.Tick(delta);
    EXPECT_EQ(rig.pawn.ClosestGameWorldPoint, &g_WorldPoints[0]);
    EXPECT_EQ(rig.pawn.AttachingToTurnbuckleWorldPoint, 1);
    EXPECT_EQ(rig.pawn.TicksToReachGameWorldPoint, 20);
    EXPECT_EQ(rig.pawn.UsePositionLocator, 0);
}

}  // namespace
