// The camera commands of the animation scripts: the shake record CameraShake appends, the zoom
// ZoomGameCamera hands to the match camera, and SkipCurrentCinema ending a running special move.
#include <gtest/gtest.h>

#include "game/GameCamera/GameProgrammaticCamera.h"
#include "game/GameCamera/GameSpecialCamera.h"
#include "game/LevelMgr.h"
#include "game/Main.h"
#include "tests/game/Animation/AnimScriptFixture.h"

namespace {

// A command read from a big-endian image, built where the test keeps it.
template <class T>
void Read(T& Cmd, const std::vector<uint8_t>& Image) {
    // Placement new on a TArray appends an element, so this loop copies the image byte by byte
    // into the array the reader walks.
    TArray<uint8_t> Bytes;
    for (uint8_t b : Image) new (Bytes) uint8_t(b);
    FMemoryReader Reader(Bytes);
    Cmd.Serialize(Reader, nullptr);
}

// The commands take no camera argument and reach it through the global GameLevelMgr, so the
// fixture installs a manager with both cameras after the base set-up and removes it before the
// base teardown.
class CameraCommandsTest : public AnimScriptTest {
protected:
    void SetUp() override {
        AnimScriptTest::SetUp();
        GameLevelMgr = new LevelMgr(nullptr);
        GameLevelMgr->m_ProgrammaticCam = new AGameProgrammaticCamera();
        GameLevelMgr->m_SpecialCam = new GameSpecialCamera();
    }
    void TearDown() override {
        delete GameLevelMgr;
        GameLevelMgr = nullptr;
        AnimScriptTest::TearDown();
    }
    AGameProgrammaticCamera& Camera() { return *GameLevelMgr->m_ProgrammaticCam; }
};

TEST_F(CameraCommandsTest, CameraShakeAppendsTheBaseShakeScaledByStrengthAndSpeed) {
    ZQ_AnimScriptCmd_CameraShake Shake;
    // The floats are read in order as duration 0.5, strength 3 and speed 2. Strength multiplies
    // the amplitudes and speed the frequencies: LocAmplitude 0, 9, 15 comes from a base of 0, 3,
    // 5, and LocFrequency 2, 20, 40 from 1, 10, 20.
    Read(Shake, Image().F32(0.5f).F32(3.0f).F32(2.0f).Bytes());
    ZQ_AnimScriptCmd_CameraShake* Cmd = &Shake;
    // Taken before Run, because the command's random draws advance this global.
    const uint32_t Seed = GSRandSeed;
    Cmd->Run(nullptr);
    ASSERT_EQ(Camera().GameCamMod_ScreenShake.Shakes.Num(), 1);
    const FGameScreenShakeStruct& S = Camera().GameCamMod_ScreenShake.Shakes(0);
    EXPECT_EQ(S.TimeToGo, 0.5f);
    EXPECT_EQ(S.TimeDuration, 0.5f);
    EXPECT_EQ(S.RotAmplitude.x, 1.64794921875f);
    EXPECT_EQ(S.RotAmplitude.y, 1.64794921875f);
    EXPECT_EQ(S.RotAmplitude.z, 3.2958984375f);
    EXPECT_EQ(S.LocAmplitude.x, 0.0f);
    EXPECT_EQ(S.LocAmplitude.y, 9.0f);
    EXPECT_EQ(S.LocAmplitude.z, 15.0f);
    EXPECT_EQ(S.LocFrequency.x, 2.0f);
    EXPECT_EQ(S.LocFrequency.y, 20.0f);
    EXPECT_EQ(S.LocFrequency.z, 40.0f);
    EXPECT_EQ(S.FOVAmplitude, 3.0f);
    EXPECT_EQ(S.FOVFrequency, 2.0f);
    EXPECT_EQ(S.RotSinOffset.x, 0.0f);
    EXPECT_EQ(S.FOVSinOffset, 0.0f);
    // One draw for each of the three shaking groups.
    uint32_t Expected = Seed;
    // Steps a copy of the seed by hand, wrapping modulo 2^32. One draw too many or too few in the
    // command would leave GSRandSeed at another value.
    for (int i = 0; i < 3; ++i) Expected = Expected * 196314165u + 907633515u;
    EXPECT_EQ(GSRandSeed, Expected);
    Cmd->Run(nullptr);
    EXPECT_EQ(Camera().GameCamMod_ScreenShake.Shakes.Num(), 2);
}

TEST_F(CameraCommandsTest, ZoomGameCameraHandsTheZoomToTheCameraUnlessASpeedIsZero) {
    ZQ_AnimScriptCmd_ZoomGameCamera Zoom;
    Read(Zoom, Image().F32(300.0f).F32(0.1f).F32(0.1f).F32(50.0f).Bytes());
    ZQ_AnimScriptCmd_ZoomGameCamera* Cmd = &Zoom;
    // A value the command never sets, so the 0 checked below shows that a new zoom restarts the
    // interpolation.
    Camera().mCurrentZoomInterpAmount = 99.0f;
    Cmd->Run(nullptr);
    EXPECT_EQ(Camera().mZoomInterpDestination, 300.0f);
    EXPECT_FLOAT_EQ(Camera().mZoomInInterp, 30.0f);  // a tenth of the way a frame: ten frames in
    EXPECT_FLOAT_EQ(Camera().mZoomOutInterp, 30.0f);
    EXPECT_EQ(Camera().mZoomDuration, 50.0f);
    EXPECT_EQ(Camera().mCurrentZoomInterpAmount, 0.0f);
    ZQ_AnimScriptCmd_ZoomGameCamera Still;
    // The first speed is 0 here, so the whole command must be dropped: the destination stays at
    // the earlier 300 instead of becoming 100.
    Read(Still, Image().F32(100.0f).F32(0.0f).F32(0.1f).F32(5.0f).Bytes());
    Still.Run(nullptr);
    EXPECT_EQ(Camera().mZoomInterpDestination, 300.0f);
}

TEST_F(CameraCommandsTest, SkipCurrentCinemaEndsARunningSpecialMoveOnly) {
    PawnRig Rig;
    ZQ_AnimScriptCmd_SkipCurrentCinema Skip;
    Read(Skip, Image().Bytes());
    ZQ_AnimScriptCmd_SkipCurrentCinema* Cmd = &Skip;
    // Leaves the camera paused, so a later CamIsPaused of 0 can only come from the skip handing
    // the view back.
    Camera().SetViewTarget(nullptr, 0.0f);
    Cmd->Run(&Rig.player);
    EXPECT_EQ(Camera().CamIsPaused, 1);  // no special move: nothing happens
    GameLevelMgr->m_SpecialMoveMode = 1;
    // The null player has to be tried before the real one, since a successful skip clears the mode
    // and would leave nothing to refuse.
    Cmd->Run(nullptr);
    EXPECT_EQ(GameLevelMgr->m_SpecialMoveMode, 1);  // no script player
    Cmd->Run(&Rig.player);
    EXPECT_EQ(GameLevelMgr->m_SpecialMoveMode, 0);
    EXPECT_EQ(Camera().CamIsPaused, 0);
}

}  // namespace
