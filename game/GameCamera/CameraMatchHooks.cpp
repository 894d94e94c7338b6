// The camera's entries of the match hooks (see the header).
#include "game/GameCamera/CameraMatchHooks.h"

#include <new>

#include "game/CameraFlashSystem/CameraFlashSystem.h"
#include "game/GameCamera/GameProgrammaticCamera.h"
#include "game/GameCamera/GameSpecialCamera.h"
#include "game/GamePawn/MatchHooks.h"
#include "game/LevelMgr.h"
#include "game/Logic/Src/ZQ_Formula.h"

namespace {

// The base shake; rotations are 100, 100, 200 and 10, 10, 25 steps of 360/65536 degrees.
const FVector kRotAmplitude(0.54931640625f, 0.54931640625f, 1.0986328125f);
const FVector kRotFrequency(0.054931640625f, 0.054931640625f, 0.1373291015625f);
// The x amplitude is 0, so UpdateScreenShake skips that axis and its frequency of 1 has no effect.
const FVector kLocAmplitude(0.0f, 3.0f, 5.0f);
const FVector kLocFrequency(1.0f, 10.0f, 20.0f);
constexpr float kTwoPi = 6.28318548f;

bool NonZero(const FVector& V) { return V.x != 0.0f || V.y != 0.0f || V.z != 0.0f; }

// Null while there is no level manager or it has no match camera; shake and zoom requests are then
// dropped.
AGameProgrammaticCamera* MatchCamera() { return GameLevelMgr ? GameLevelMgr->m_ProgrammaticCam : nullptr; }

// A shake record built from the base vectors, added to the match camera's shakes.
void CameraShake(float TimeDuration, float FOVAmplitude, float FOVFrequency) {
    AGameProgrammaticCamera* Camera = MatchCamera();
    if (Camera == nullptr) return;
    FGameScreenShakeStruct S;
    // The FOV arguments scale every group, not just the field of view. An FOVAmplitude of 2 gives
    // about 1.1 degrees of pitch and yaw, 2.2 of roll and location swings of 6 and 10.
    S.RotAmplitude = FOVAmplitude * kRotAmplitude;
    S.RotFrequency = FOVFrequency * kRotFrequency;
    S.LocAmplitude = FOVAmplitude * kLocAmplitude;
    S.LocFrequency = FOVFrequency * kLocFrequency;
    S.TimeDuration = TimeDuration;
    S.FOVAmplitude = FOVAmplitude;
    S.FOVFrequency = FOVFrequency;
    // Starts equal to the duration, so the ratio the modifier fades by begins at 1.
    S.TimeToGo = S.TimeDuration;
    // Each shaking group's phase starts at 2 pi r of a zero offset: still zero, but one draw each.
    if (NonZero(S.RotAmplitude)) S.RotSinOffset = (kTwoPi * appRandFraction()) * S.RotSinOffset;
    if (NonZero(S.LocAmplitude)) S.LocSinOffset = (kTwoPi * appRandFraction()) * S.LocSinOffset;
    if (S.FOVAmplitude != 0.0f) S.FOVSinOffset *= kTwoPi * appRandFraction();
    // Placement new on the array appends a copy, so a new shake runs alongside those already
    // active instead of replacing them.
    new (Camera->GameCamMod_ScreenShake.Shakes) FGameScreenShakeStruct(S);
}

void CameraZoom(float Destination, float InInterp, float OutInterp, float Duration) {
    AGameProgrammaticCamera* Camera = MatchCamera();
    if (Camera == nullptr) return;
    Camera->mZoomInterpDestination = Destination;
    Camera->mZoomInInterp = InInterp;
    Camera->mZoomOutInterp = OutInterp;
    Camera->mZoomDuration = Duration;
    // Progress restarts at zero, so a zoom requested during another one does not inherit how far
    // that one had got.
    Camera->mCurrentZoomInterpAmount = 0.0f;
}

}  // namespace

void InstallCameraMatchHooks(FMatchHooks& Hooks) {
    Hooks.CameraShake = CameraShake;
    Hooks.CameraZoom = CameraZoom;
    // Camera must not be null: this hook and the next call straight through it, unlike shake and
    // zoom, which find and test their own camera.
    Hooks.SpecialCameraID = [](GameSpecialCamera* Camera, FName Event) { return Camera->GetSpecialCameraID(Event); };
    Hooks.IsSpecialCameraSkip = [](GameSpecialCamera* Camera, FName Event) { return Camera->IsSpecialCameraSkip(Event); };
    Hooks.SetLowFlashes = [](bool On) {
        // Tested on each call and not at installation, so the hooks may be installed before the
        // flash system exists.
        if (CameraFlashSys) CameraFlashSys->SetLowFlashes(On);
    };
    Hooks.HighFlashesOff = [] {
        if (CameraFlashSys) CameraFlashSys->bIsHighOn = false;
    };
}
