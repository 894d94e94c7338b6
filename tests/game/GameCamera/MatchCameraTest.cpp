// The match camera with two wrestlers: points around the leashed spines, Init, the per-frame update
// (fixed step, pause, shakes, HUD dimming), the placement's tilt, caps, minimum and scripted zoom, and
// the fatal checks on what it reads.
#include <gtest/gtest.h>

#include <cmath>

#include "game/GameGame/Presentation/InGameHUD.h"
#include "tests/game/GameCamera/CameraFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

// One sixtieth of a second as a float. Its exact bits matter: a camera fed this value is compared
// without tolerance against one fed 0.5.
constexpr float kStep = 0.0166666675f;

// The camera's heading: pitch -15, yaw 90, through the rotator's table direction.
FVector Heading() {
    // With pitch -15 the direction has y near 0.966 and z near -0.259. The table lookup may leave
    // a small x at yaw 90, so x is cleared and the length restored, which keeps the heading in the
    // vertical plane the expectations are worked out in.
    FVector D = FRotator(-15.0f, 90.0f, 0.0f).Vector(true);
    D.x = 0.0f;
    D.Normalize(1e-8f);
    return D;
}

// Each wrestler adds four points, so two give 8. The corners lie 40 to either side of the spine
// and 100 above and below it, at the spine's own y, and their order is part of the check: left
// top, left bottom, right bottom, right top.
TEST_F(CameraTest, PointsAreTheFourCornersAroundTheLeashedSpine) {
    StandAt(0, FVector(0.0f, 0.0f, 100.0f));
    StartCamera();
    ASSERT_EQ(m_Cam.NumPlayers, 2);
    ASSERT_EQ(m_Cam.PointsOfInterest.Num(), 8);
    const FVector Expected[4] = {FVector(-40.0f, 0.0f, 200.0f), FVector(-40.0f, 0.0f, 0.0f), FVector(40.0f, 0.0f, 0.0f),
                                 FVector(40.0f, 0.0f, 200.0f)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(m_Cam.PointsOfInterest(i).x, Expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(m_Cam.PointsOfInterest(i).y, Expected[i].y, 1e-3f) << i;
        EXPECT_NEAR(m_Cam.PointsOfInterest(i).z, Expected[i].z, 1e-3f) << i;
    }
}

TEST_F(CameraTest, AnchorCorrectionIsTakenOnceAndOnlyOnARunningFrame) {
    StartCamera();
    m_Pawn[0].AnchorDeltaVec = FVector(0.0f, 0.0f, 30.0f);
    // A zero frame time must leave the correction for a later frame, so this call comes first; the
    // running one below uses it up.
    m_Cam.UpdatePointsOfInterest(0.0f, false);
    EXPECT_EQ(m_Pawn[0].AnchorDeltaVec.z, 30.0f);
    EXPECT_NEAR(m_Cam.CameraBoundingLocation[0].z, 100.0f, 1e-3f);
    // The spine goes from 100 to 130, and the leash lets the box trail by 10, hence 120.
    m_Cam.UpdatePointsOfInterest(kStep, false);
    EXPECT_EQ(m_Pawn[0].AnchorDeltaVec.z, 0.0f);
    EXPECT_NEAR(m_Cam.CameraBoundingLocation[0].z, 120.0f, 1e-3f);  // 30 up, leashed to 10 below
}

// The offsets 50, 5 and 10 are those for two wrestlers; one alone gets a width offset of 200. Tilt
// and scripted zoom must start at zero, because the later tests measure their first steps from
// there.
TEST_F(CameraTest, InitFramesTwoWrestlersWithoutSmoothing) {
    StartCamera();
    EXPECT_EQ(m_Cam.m_WidthBoundaryOffset, 50.0f);
    EXPECT_EQ(m_Cam.m_HeightBoundaryOffsetUpper, 5.0f);
    EXPECT_EQ(m_Cam.m_HeightBoundaryOffsetLower, 10.0f);
    EXPECT_EQ(m_Cam.ExtraPitch, 0.0f);
    EXPECT_EQ(m_Cam.mZoomInterpDestination, 0.0f);
    EXPECT_EQ(m_Cam.m_LastZoomVector.y, 0.0f);
    EXPECT_GE(m_Cam.m_PullbackDistance, 225.0f);
    // The camera hangs exactly pullback behind the anchor along the fixed heading.
    const FVector& L = m_Cam.ViewTarget_Target.Location;
    FVector Centre;
    m_Cam.AveragePointsOfInterest(Centre, 0.0f, false);
    // c and s split the pullback into its backward and upward parts. At the minimum of 225 the
    // camera would stand about 217 behind the anchor and 58 above it; the anchor itself is 300 in
    // front of the centre at height 230.
    const float c = Heading().y, s = -Heading().z;
    EXPECT_NEAR(L.x, Centre.x, 1e-3f);
    EXPECT_NEAR(L.y, Centre.y - 300.0f - c * m_Cam.m_PullbackDistance, 0.05f);
    EXPECT_NEAR(L.z, 230.0f + s * m_Cam.m_PullbackDistance, 0.05f);
    EXPECT_EQ(m_Cam.CamIsPaused, 0);
}

TEST_F(CameraTest, InitWithNobodyOnCameraClearsAndStops) {
    g_Pawns[0] = g_Pawns[1] = nullptr;
    // A recognisable location is put in beforehand, so that an update which placed the camera with
    // no points to average would show up as a changed x.
    m_Cam.ViewTarget_Target.Location = FVector(1.0f, 2.0f, 3.0f);
    StartCamera();
    EXPECT_EQ(m_Cam.NumPlayers, 0);
    EXPECT_EQ(m_Cam.PointsOfInterest.Num(), 0);
    m_Cam.UpdateProgrammaticCamera(kStep);
    EXPECT_EQ(m_Cam.ViewTarget_Target.Location.x, 1.0f);
}

TEST_F(CameraTest, EmptySlotBeforeAnOccupiedOneIsSkipped) {
    g_Pawns[0] = nullptr;
    StartCamera();
    EXPECT_EQ(m_Cam.NumPlayers, 1);
    EXPECT_EQ(m_Cam.m_WidthBoundaryOffset, 200.0f);
}

TEST_F(CameraTest, ViewProjectionGivesDepthAsWAndZeroDepthAtTen) {
    StartCamera();
    m_Cam.UpdateProgrammaticCamera(kStep);
    ProgrammaticCameraComputeViewProjection();
    // A point 20 units straight ahead of the camera along its view.
    const FVector& L = m_Cam.ViewTarget_Target.Location;
    const float Pitch = m_Cam.CalculatePitch(FVector(0.0f, 0.0f, 0.0f), FVector(0.0f, 0.0f, 0.0f));
    (void)Pitch;
    const s_Matrix4& E = DrawContext.viewport->cameraMatrix;
    // The engine looks along minus its third row: in the camera's frame that is (-e8, -e10, -e9).
    FVector Ahead(-E.element[8], -E.element[10], -E.element[9]);
    // Unit length makes the factor 20 below a true distance, which is what w has to return.
    Ahead.Normalize(1e-8f);
    const FVector P(L.x + 20.0f * Ahead.x, L.y + 20.0f * Ahead.y, L.z + 20.0f * Ahead.z);
    const s_Vector4 C = Clip(P);
    EXPECT_NEAR(C.w, 20.0f, 1e-3f);
    // Depth starts at zero ten units out, so at 20 units ten remain, scaled by 0.999: 9.99. The
    // point lies on the view axis, so x and y come out zero.
    EXPECT_NEAR(C.z, 9.99f, 1e-3f);
    EXPECT_NEAR(C.x, 0.0f, 1e-3f);
    EXPECT_NEAR(C.y, 0.0f, 1e-3f);
}

// One camera gets 0.5 and the other one sixtieth, five times each. If the passed time were used,
// their clocks would read 2.5 and about 0.083 seconds; with the fixed step they agree to the last
// bit, so the comparisons allow no tolerance.
TEST_F(CameraTest, AnyNonZeroFrameTimeStepsOneSixtieth) {
    StartCamera();
    AGameProgrammaticCamera Other;
    Other.ResetCameraParameters();
    Other.ClearPointsOfInterest();
    Other.Init();
    // A camera runs while it is its own view target; a null target pauses it, as the pause test
    // shows.
    Other.SetViewTarget(&Other, 0.0f);
    for (int i = 0; i < 5; ++i) {
        m_Cam.UpdateProgrammaticCamera(0.5f);
        Other.UpdateProgrammaticCamera(kStep);
    }
    EXPECT_EQ(m_Cam.mTime, Other.mTime);
    EXPECT_EQ(m_Cam.ViewTarget_Target.Location.y, Other.ViewTarget_Target.Location.y);
    EXPECT_EQ(m_Cam.ViewTarget_Target.Location.z, Other.ViewTarget_Target.Location.z);
}

TEST_F(CameraTest, PausedCameraOnlyCountsTimeAndResumesWhereItStood) {
    StartCamera();
    for (int i = 0; i < 3; ++i) m_Cam.UpdateProgrammaticCamera(kStep);
    const FVector Before = m_Cam.ViewTarget_Target.Location;
    const float Pullback = m_Cam.m_PullbackDistance, Time = m_Cam.mTime;
    m_Cam.SetViewTarget(nullptr, 0.0f);
    // Wrestler 2 moves during the pause, so a camera that went on following would change its
    // location or pullback.
    StandAt(1, FVector(300.0f, 260.0f, 100.0f));
    for (int i = 0; i < 10; ++i) m_Cam.UpdateProgrammaticCamera(kStep);
    EXPECT_NEAR(m_Cam.mTime, Time + 10.0f * kStep, 1e-5f);
    EXPECT_EQ(m_Cam.ViewTarget_Target.Location.y, Before.y);
    EXPECT_EQ(m_Cam.m_PullbackDistance, Pullback);
    m_Cam.SetViewTarget(&m_Cam, 0.0f);
    m_Cam.UpdateProgrammaticCamera(kStep);
    // One smoothed step from where it stood, not a jump.
    EXPECT_LT(std::fabs(m_Cam.ViewTarget_Target.Location.y - Before.y), 20.0f);
}

TEST_F(CameraTest, ShakeOfTheFieldOfViewReachesTheEngineAndTheRotationDoesNot) {
    StartCamera();
    m_Cam.UpdateProgrammaticCamera(kStep);
    const s_Matrix4 Unshaken = DrawContext.viewport->cameraMatrix;
    // Placement new on the engine's array appends an element and returns it, so S refers to the
    // shake the camera will read.
    FGameScreenShakeStruct& S = *new (m_Cam.GameCamMod_ScreenShake.Shakes) FGameScreenShakeStruct();
    // The duration is so long that one step of a sixtieth takes almost nothing off the strength,
    // and the amplitude can be checked to a thousandth.
    S.TimeToGo = S.TimeDuration = 1000.0f;
    S.FOVAmplitude = 8.0f;
    S.FOVFrequency = 1.5707964f / kStep;  // a quarter turn in one frame
    S.RotAmplitude = FVector(10.0f, 10.0f, 10.0f);
    S.RotFrequency = FVector(30.0f, 30.0f, 30.0f);
    m_Cam.UpdateProgrammaticCamera(kStep);
    // A quarter turn brings a sine to its peak, so the whole amplitude of 8 is in the 50 expected
    // here.
    EXPECT_NEAR(DrawContext.viewport->hfov, 50.0f, 1e-3f);
    // The first twelve elements carry the orientation. The last four, the position row, are left
    // out, since this test is about rotation only.
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(DrawContext.viewport->cameraMatrix.element[i], Unshaken.element[i], 1e-3f);
}

namespace {

// Panels 0 and 1 linked to their dimmers, dimmer 0's box made to cover the screen (or the whole plane),
// so that it takes every head offered to it: the first head makes it dim for that wrestler, and a
// second one drops the panel's alpha to 75 at once.
void CoverWithDimmer(bool wholePlane) {
    for (int i = 0; i < 2; ++i) HUD.m_PlayerHUDDimmer[i].SetHUD(&HUD.m_PlayerHUD[i]);
    const int16_t W = int16_t(DrawContext.screenSize.x), H = int16_t(DrawContext.screenSize.y);
    HUD.m_PlayerHUDDimmer[0].m_BoundingBox[0] = wholePlane ? s_Irect16{-16000, -16000, 32000, 32000} : s_Irect16{0, 0, W, H};
    // Dimmer 1 covers the screen too and would accept a head if offered one. That it stays
    // inactive in the next test therefore shows that the offering stops at the first panel that
    // takes the head.
    HUD.m_PlayerHUDDimmer[1].m_BoundingBox[0] = {0, 0, W, H};
}

}  // namespace

TEST_F(CameraTest, HeadIsOfferedToTheFirstPanelThatTakesIt) {
    StartCamera();
    CoverWithDimmer(false);
    m_Cam.UpdateProgrammaticCamera(kStep);
    const PlayerHUDDimmer& First = HUD.m_PlayerHUDDimmer[0];
    EXPECT_TRUE(First.m_Active);
    EXPECT_EQ(First.m_OffendingPlayerIdx, 0);
    // The dimmer is stamped with the camera's own clock, already advanced by this update.
    EXPECT_EQ(First.m_AlphaTimer, m_Cam.mTime);
    EXPECT_EQ(HUD.m_PlayerHUD[0].m_HUDAlphaMod, 75);  // the second head, on screen, went to the same panel
    EXPECT_FALSE(HUD.m_PlayerHUDDimmer[1].m_Active);
}

TEST_F(CameraTest, HeadBehindTheCameraIsNotOffered) {
    StartCamera();
    m_Cam.UpdateProgrammaticCamera(kStep);
    StandAt(1, FVector(100.0f, -5000.0f, 100.0f));  // far behind the camera; the view stays
    m_Cam.SetViewTarget(nullptr, 0.0f);
    // The box spans the whole plane so that a head behind the camera would be accepted wherever
    // its projection fell. Only the check for being behind can then keep it out.
    CoverWithDimmer(true);
    m_Cam.SetViewTarget(&m_Cam, 0.0f);
    m_Cam.UpdateProgrammaticCamera(kStep);
    EXPECT_TRUE(HUD.m_PlayerHUDDimmer[0].m_Active);
    EXPECT_EQ(HUD.m_PlayerHUDDimmer[0].m_OffendingPlayerIdx, 0);
    EXPECT_EQ(HUD.m_PlayerHUD[0].m_HUDAlphaMod, 255);  // no second head came
}

// Each step covers 0.009 of the way to the target tilt. From 0 toward -14.025 the first step gives
// -0.126225; once the wrestler is back inside the target is 0, and the next step leaves 0.991 of
// that, about -0.125089.
TEST_F(CameraTest, WrestlerOutsideTiltsTheCameraDownStepByStep) {
    StartCamera();
    m_Pawn[1].bOutOfRing = 1;
    FVector Centre(0.0f, 200.0f, 100.0f);
    m_Cam.UpdateCameraLocation(Centre, kStep, false);
    EXPECT_NEAR(m_Cam.ExtraPitch, -0.126225f, 1e-6f);
    m_Pawn[1].bOutOfRing = 0;
    m_Cam.UpdateCameraLocation(Centre, kStep, false);
    EXPECT_NEAR(m_Cam.ExtraPitch, -0.126225f * (1.0f - 0.009f), 1e-6f);
}

TEST_F(CameraTest, OversizedStepTakesTheSolversPullback) {
    StartCamera();
    // The two wrestlers far apart: last frame's view sees them way past the margins.
    StandAt(0, FVector(-5000.0f, 200.0f, 100.0f));
    StandAt(1, FVector(5000.0f, 200.0f, 100.0f));
    m_Cam.UpdatePointsOfInterest(kStep, true);
    ProgrammaticCameraComputeViewProjection();  // the view Init left, as the next frame reads it
    const FVector Centre(0.0f, 200.0f, 100.0f);
    FVector Anchor(0.0f, -100.0f, kMinCameraZHeight);
    // Makes sure the setup really asks for a step above 500. With a smaller one the last
    // expectation would be checking the ordinary smoothed path.
    ASSERT_GT(m_Cam.CalculateZoomStep(viewProjectionMatrix, 50.0f, 5.0f, 10.0f), 500.0f);
    const FVector D = Heading();
    // The solver is asked before the update, with the same anchor and centre, so both work from
    // equal input.
    const float Solver = m_Cam.CalculateInitialPullbackDistance(Anchor, Centre, D);
    m_Cam.UpdateLocationBasedOnScreenPos(Anchor, Centre, kStep, false);
    EXPECT_NEAR(m_Cam.m_PullbackDistance, Solver, 0.05f);
}

TEST_F(CameraTest, SteelCageKeepsItsMinimumByTheNumberOfWrestlers) {
    UGameMatchManager::Singleton()->MatchType = EMatchType_SteelCage;
    StartCamera();
    const FVector Centre(0.0f, 200.0f, 100.0f);
    FVector Anchor(0.0f, -100.0f, kMinCameraZHeight);
    m_Cam.UpdateLocationBasedOnScreenPos(Anchor, Centre, kStep, false);
    EXPECT_GE(m_Cam.m_PullbackDistance, 225.0f);
    // The added point sits right at the centre and does not widen the group, so the larger minimum
    // has to come from the count of three set by hand.
    new (m_Cam.PointsOfInterest) FVector(0.0f, 200.0f, 100.0f);
    m_Cam.NumPlayers = 3;
    m_Cam.UpdateLocationBasedOnScreenPos(Anchor, Centre, kStep, false);
    EXPECT_GE(m_Cam.m_PullbackDistance, 833.0f);
    // The match manager is a singleton that outlives this test, so the type is put back for the
    // tests that follow.
    UGameMatchManager::Singleton()->MatchType = EMatchType_Standard;
}

TEST_F(CameraTest, DefaultScriptedZoomGoesInHoldsAndComesBack) {
    StartCamera();
    m_Cam.mZoomInterpDestination = 200.0f;
    // Five hundredths of 200 is 10 per frame, so going in takes 20 frames: 190 after the
    // nineteenth, 200 on the twentieth, when the rate is cleared.
    m_Cam.mZoomInInterp = m_Cam.mZoomOutInterp = 0.05f * 200.0f;
    m_Cam.mZoomDuration = 180.0f;
    m_Cam.mCurrentZoomInterpAmount = 0.0f;
    const FVector Centre(0.0f, 210.0f, 100.0f);
    auto Frame = [&] {
        // The anchor is built afresh each frame, 300 in front of the centre, so nothing carries
        // over between frames except the camera's own zoom state.
        FVector Anchor(0.0f, -90.0f, kMinCameraZHeight);
        m_Cam.UpdateLocationBasedOnScreenPos(Anchor, Centre, kStep, false);
    };
    for (int i = 0; i < 19; ++i) Frame();
    EXPECT_NE(m_Cam.mZoomInInterp, 0.0f);
    Frame();
    EXPECT_EQ(m_Cam.mZoomInInterp, 0.0f);
    EXPECT_EQ(m_Cam.mCurrentZoomInterpAmount, 200.0f);
    // The duration counts frames, not seconds: 180 of them use it up while the amount stays at
    // 200.
    for (int i = 0; i < 180; ++i) Frame();
    EXPECT_LE(m_Cam.mZoomDuration, 0.0f);
    EXPECT_EQ(m_Cam.mCurrentZoomInterpAmount, 200.0f);
    EXPECT_GT(m_Cam.m_LastZoomVector.y, 150.0f);
    for (int i = 0; i < 19; ++i) Frame();
    EXPECT_NE(m_Cam.mZoomOutInterp, 0.0f);
    Frame();
    EXPECT_EQ(m_Cam.mZoomOutInterp, 0.0f);
    // Clearing the destination takes one frame more than the way out, so the whole zoom lasts 20 +
    // 180 + 20 + 1 = 221 frames.
    Frame();
    EXPECT_EQ(m_Cam.mZoomInterpDestination, 0.0f);
}

TEST_F(CameraTest, RotationTakesTheRoundedPitchOnInitThenEasesAnEighth) {
    m_Cam.NumPlayers = 1;
    m_Cam.ViewTarget_Target.Location = FVector(0.0f, 0.0f, 0.0f);
    // The centre is 0.3 radians below the horizontal, about 17.19 degrees, which rounds to 17.
    // Looking down counts as positive pitch here.
    FVector Centre(0.0f, 1.0f, -float(std::tan(0.3)));
    m_Cam.UpdateCameraRotation(Centre, 0.0f, true);
    EXPECT_EQ(m_Cam.ViewTarget_Target.Rotation.Pitch, 17.0f);
    EXPECT_EQ(m_Cam.ViewTarget_Target.Rotation.Yaw, 90.0f);
    m_Cam.ViewTarget_Target.Rotation.Pitch = 20.0f;
    m_Cam.UpdateCameraRotation(Centre, kStep, false);
    // An eighth of the way from 20 to 17 is 0.375, giving 19.625. Easing toward the unrounded
    // angle would give about 19.65, so this also shows that the target is rounded on ordinary
    // frames.
    EXPECT_FLOAT_EQ(m_Cam.ViewTarget_Target.Rotation.Pitch, 19.625f);
}

TEST_F(CameraTest, LocationAnchorStandsThreeHundredInFrontAtTheMinimumHeight) {
    StartCamera();
    const FVector Centre(-40.0f, 120.0f, 95.0f);
    m_Cam.UpdateCameraLocation(Centre, 0.0f, true);
    const float c = Heading().y, s = -Heading().z;
    const FVector& L = m_Cam.ViewTarget_Target.Location;
    EXPECT_NEAR(L.x, -40.0f, 1e-3f);
    // Adding the pullback back along the heading recovers the anchor: y is 120 - 300 = -180, and z
    // is 230 whatever the centre's height of 95.
    EXPECT_NEAR(L.y + c * m_Cam.m_PullbackDistance, -180.0f, 0.05f);
    EXPECT_NEAR(L.z - s * m_Cam.m_PullbackDistance, 230.0f, 0.05f);
}

TEST_F(CameraTest, FatalChecksOnWhatTheCameraReads) {
    StartCamera();
    m_Cam.ViewTarget_Target.Location.y = NAN;
    // The death check runs its statement in a child process, so this process lives on with the bad
    // location still set. The expected text is a regular expression, hence the escaping of its
    // dots and parentheses.
    EXPECT_DEATH(m_Cam.UpdateProgrammaticCamera(kStep), EscapeRegex("CameraActor->Location.IsOK()"));
    // The location has to be valid again, or its check would fire before the spine's is reached.
    m_Cam.ViewTarget_Target.Location.y = 0.0f;
    StandAt(0, FVector(NAN, 0.0f, 0.0f));
    EXPECT_DEATH(m_Cam.UpdateProgrammaticCamera(kStep), EscapeRegex("SpinePosition.IsOK()"));
}

}  // namespace
