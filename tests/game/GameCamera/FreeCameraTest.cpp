// The fly camera (pitch, invert, held and capture modes) and the view-target actor's tracked list.
#include "game/GameCamera/GameFreeCamera.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/Draw.h"
#include "engine/Pad.h"
#include "game/GameCamera/GameRailCamera.h"
#include "game/StateMgrs/LevelFlow.h"
#include "tests/engine/draw/DrawFixture.h"

namespace {

// Feeds the fly camera through the global Pad, calls Update with a chosen time step, and reads
// back its rotation, position and the viewport it writes. Pad and the capture flag are globals, so
// SetUp clears them before each test. The tracked-list test at the end needs no drawing and stands
// outside the fixture.
class FreeCameraTest : public DrawEngineTest {
protected:
    void SetUp() override {
        DrawEngineTest::SetUp();
        std::memset(Pad, 0, sizeof(Pad));
        g_ApprovalBuildRun = false;
        g_ApprovalBuildRunArena = false;
    }
    void TearDown() override { g_ApprovalBuildRun = false; }

    // One second of the pitch-up channel held at 85.
    static void HoldPitchUpForOneSecond(GameFreeCamera& Cam) {
        // A reading of 85 turns one radian a second, so sixty steps of 1/60 s add up to exactly
        // one.
        Pad[0].analog[2] = 85;
        for (int i = 0; i < 60; ++i) Cam.Update(1.0f / 60.0f);
        Pad[0].analog[2] = 0;
    }
    static void PressInvert(GameFreeCamera& Cam) {
        Pad[0].bnew = 0x400;
        Cam.Update(1.0f / 60.0f);
        // bnew holds the buttons newly pressed; left set, it would flip the invert setting again
        // on every later Update.
        Pad[0].bnew = 0;
    }
};

TEST_F(FreeCameraTest, PitchChannelOf85HeldOneSecondTurnsOneRadianByTheInvertSetting) {
    GameFreeCamera Cam;
    HoldPitchUpForOneSecond(Cam);
    EXPECT_NEAR(Cam.rotation.x, -1.0f, 1e-4f);

    GameFreeCamera Once;
    PressInvert(Once);
    HoldPitchUpForOneSecond(Once);
    EXPECT_NEAR(Once.rotation.x, 1.0f, 1e-4f);

    GameFreeCamera Twice;
    PressInvert(Twice);
    PressInvert(Twice);
    HoldPitchUpForOneSecond(Twice);
    // Two presses cancel out, so the sign is that of the untouched camera.
    EXPECT_NEAR(Twice.rotation.x, -1.0f, 1e-4f);
}

TEST_F(FreeCameraTest, YawIgnoresThePitchSignAndMovementIgnoresTheStrength) {
    GameFreeCamera Cam;
    Pad[0].analog[0] = 85;
    Pad[0].analog[7] = 2;
    Cam.Update(1.0f);
    EXPECT_NEAR(Cam.rotation.y, 3.14159265f + 1.0f, 1e-4f);
    // Measured from the starting position (0, 3, -6) as a squared length, because the yaw changes
    // the direction of the move. One second covers 5 units although the channel reads only 2.
    const float Moved = (Cam.position.x - 0.0f) * (Cam.position.x - 0.0f) + (Cam.position.y - 3.0f) * (Cam.position.y - 3.0f) +
                        (Cam.position.z + 6.0f) * (Cam.position.z + 6.0f);
    EXPECT_NEAR(Moved, 25.0f, 1e-3f);
}

TEST_F(FreeCameraTest, HeldModeAndCaptureRunIgnoreThePadButStillSetTheView) {
    for (int Capture = 0; Capture < 2; ++Capture) {
        GameFreeCamera Cam;
        g_ApprovalBuildRun = Capture == 1;
        Pad[0].analog[2] = 85;
        Pad[0].analog[6] = 100;
        Pad[0].bnew = 0x400;
        DrawContext.viewport->nearZ = 1.0f;
        // The first round holds the camera with a time step of 0; the second keeps a normal step
        // and relies on the capture flag alone.
        Cam.Update(Capture ? 1.0f / 60.0f : 0.0f);
        EXPECT_EQ(Cam.rotation.x, 0.0f);
        EXPECT_EQ(Cam.invVertical, 1);
        EXPECT_EQ(Cam.position.z, -6.0f);
        EXPECT_EQ(DrawContext.viewport->cameraPosition.z, -6.0f);
        // nearZ was set to 1 beforehand, so 0.2 proves that Update wrote the view even with the
        // pad ignored.
        EXPECT_EQ(DrawContext.viewport->nearZ, 0.2f);
        EXPECT_EQ(DrawContext.viewport->farZ, 150.0f);
        EXPECT_EQ(DrawContext.viewport->fov, 60.0f);
    }
}

TEST(ViewTargetActor, AddingTheSameActorTwiceKeepsOneEntryOfWeightOne) {
    AGameRailCameraActor Actor;
    // Made-up addresses do, as the list is checked only by pointer identity.
    AActor* A = reinterpret_cast<AActor*>(0x1000);
    AActor* B = reinterpret_cast<AActor*>(0x2000);
    Actor.AddNonWeightedObject(A);
    Actor.AddNonWeightedObject(B);
    Actor.AddNonWeightedObject(A);
    ASSERT_EQ(Actor.WeightedObjects.Num(), 2);
    EXPECT_EQ(Actor.WeightedObjects(0).Actor, A);
    EXPECT_EQ(Actor.WeightedObjects(0).WeightValue, 1.0f);
    EXPECT_EQ(Actor.WeightedObjects(0).XOffset, 0.0f);
    EXPECT_EQ(Actor.WeightedObjects(1).Actor, B);
}

}  // namespace
