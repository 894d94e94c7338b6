// Screen shake: the decay curve, the decayed phase advance, the zero-amplitude components, rotation
// wrapping and expiry by equality.
#include "game/GameCamera/GameCamMod_ScreenShake.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

FGameScreenShakeStruct Shake(float TimeToGo, float Duration) {
    FGameScreenShakeStruct S{};
    S.TimeToGo = TimeToGo;
    S.TimeDuration = Duration;
    return S;
}

FTQOR View() {
    FTQOR V;
    V.Location = FVector(10.0f, 20.0f, 30.0f);
    V.Rotation = FRotator(0.0f, 0.0f, 0.0f);
    V.FOV = 42.0f;
    return V;
}

struct DecayCase {
    float LeftAfterFrame;  // TimeToGo / TimeDuration after the frame
    float Factor;
};

class ShakeDecay : public testing::TestWithParam<DecayCase> {};

// The FOV phase advances by factor x dt x frequency, so the phase after one frame reads the factor.
TEST_P(ShakeDecay, PhaseAdvancesByTheSmoothstepOfTheTimeLeft) {
    UGameCamMod_ScreenShake Mod;
    const float Dt = 0.25f;
    FGameScreenShakeStruct& S = *new (Mod.Shakes) FGameScreenShakeStruct(Shake(GetParam().LeftAfterFrame + Dt, 1.0f));
    S.FOVAmplitude = 2.0f;
    S.FOVFrequency = 4.0f;
    FTQOR V = View();
    Mod.UpdateScreenShake(Dt, S, V);
    EXPECT_FLOAT_EQ(S.FOVSinOffset, GetParam().Factor * Dt * 4.0f);
    EXPECT_FLOAT_EQ(V.FOV, 42.0f + GetParam().Factor * 2.0f * float(std::sin(double(S.FOVSinOffset))));
}

INSTANTIATE_TEST_SUITE_P(Shake, ShakeDecay,
                         testing::Values(DecayCase{0.75f, 0.84375f}, DecayCase{0.5f, 0.5f},
                                         DecayCase{0.25f, 0.15625f}, DecayCase{1.0f, 1.0f},
                                         DecayCase{3.0f, 1.0f}));

TEST(ScreenShake, RotationOffsetIsWrappedIntoTheHalfTurn) {
    UGameCamMod_ScreenShake Mod;
    // Full strength (time left equals the duration) and a phase of a quarter turn: an offset of 3.
    FGameScreenShakeStruct& S = *new (Mod.Shakes) FGameScreenShakeStruct(Shake(1.5f, 1.0f));
    S.RotAmplitude = FVector(0.0f, 3.0f, 0.0f);
    S.RotFrequency = FVector(0.0f, 3.14159265f, 0.0f);
    FTQOR V = View();
    V.Rotation.Yaw = 179.0f;
    Mod.UpdateScreenShake(0.5f, S, V);
    EXPECT_FLOAT_EQ(S.RotSinOffset.y, 0.5f * 3.14159265f);
    EXPECT_NEAR(V.Rotation.Yaw, -178.0f, 0.03f);
    EXPECT_NEAR(V.Rotation.Pitch, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(V.Location.x, 10.0f);
}

TEST(ScreenShake, ZeroAmplitudeComponentKeepsItsPhaseWhileTheOthersShake) {
    UGameCamMod_ScreenShake Mod;
    FGameScreenShakeStruct& S = *new (Mod.Shakes) FGameScreenShakeStruct(Shake(2.0f, 1.0f));
    S.LocAmplitude = FVector(0.0f, 9.0f, 15.0f);
    S.LocFrequency = FVector(5.0f, 20.0f, 40.0f);
    S.LocSinOffset = FVector(0.7f, 0.0f, 0.0f);
    FTQOR V = View();
    Mod.UpdateScreenShake(0.1f, S, V);
    EXPECT_EQ(S.LocSinOffset.x, 0.7f);
    EXPECT_FLOAT_EQ(S.LocSinOffset.y, 2.0f);
    EXPECT_FLOAT_EQ(S.LocSinOffset.z, 4.0f);
    // Unrotated view: the axes are the world's, so y and z move by amplitude x sin(phase).
    EXPECT_FLOAT_EQ(V.Location.x, 10.0f);
    EXPECT_NEAR(V.Location.y, 20.0f + 9.0f * std::sin(2.0f), 1e-4f);
    EXPECT_NEAR(V.Location.z, 30.0f + 15.0f * std::sin(4.0f), 1e-4f);
}

TEST(ScreenShake, LocationOffsetFollowsTheViewAxes) {
    UGameCamMod_ScreenShake Mod;
    FGameScreenShakeStruct& S = *new (Mod.Shakes) FGameScreenShakeStruct(Shake(2.0f, 1.0f));
    S.LocAmplitude = FVector(4.0f, 0.0f, 0.0f);
    S.LocFrequency = FVector(3.14159265f, 0.0f, 0.0f);
    FTQOR V = View();
    V.Rotation = FRotator(0.0f, 90.0f, 0.0f);  // first axis (cos Yaw cos Roll, cos Yaw sin Roll, sin Yaw)
    Mod.UpdateScreenShake(0.5f, S, V);
    EXPECT_NEAR(V.Location.x, 10.0f, 1e-3f);
    EXPECT_NEAR(V.Location.z, 34.0f, 1e-3f);
}

TEST(ScreenShake, ExpiringShakeLeavesTheListAndTheViewAlone) {
    UGameCamMod_ScreenShake Mod;
    new (Mod.Shakes) FGameScreenShakeStruct(Shake(1.0f, 1.0f));
    FGameScreenShakeStruct& Last = *new (Mod.Shakes) FGameScreenShakeStruct(Shake(0.01f, 1.0f));
    Last.FOVAmplitude = 5.0f;
    Last.FOVFrequency = 1.0f;
    FTQOR V = View();
    Mod.UpdateScreenShake(1.0f / 60.0f, Last, V);
    ASSERT_EQ(Mod.Shakes.Num(), 1);
    EXPECT_EQ(Mod.Shakes(0).TimeToGo, 1.0f);
    EXPECT_EQ(V.FOV, 42.0f);
}

TEST(ScreenShake, AllZeroShakeChangesNothingAndExpiresAfterItsDuration) {
    UGameCamMod_ScreenShake Mod;
    new (Mod.Shakes) FGameScreenShakeStruct(Shake(0.5f, 0.5f));  // steps of 0.125 s add up exactly
    FTQOR V = View();
    int Frames = 0;
    while (Mod.Shakes.Num() > 0 && Frames < 100) {
        Mod.UpdateScreenShake(0.125f, Mod.Shakes(0), V);
        ++Frames;
    }
    EXPECT_EQ(Frames, 4);
    EXPECT_EQ(V.Location.x, 10.0f);
    EXPECT_EQ(V.FOV, 42.0f);
}

}  // namespace
