// The camera commands: shake records built from the base vectors, the scripted zoom handed to the match
// camera, and the skip of a running shot.
#include "game/Animation/Src/ZQ_AnimScriptCommands.h"

#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/GameCamera/GameProgrammaticCamera.h"
#include "game/LevelMgr.h"
#include "game/Logic/Src/ZQ_Formula.h"

namespace {

// The base shake; rotations are 100, 100, 200 and 10, 10, 25 steps of 360/65536 degrees.
const FVector kRotAmplitude(0.54931640625f, 0.54931640625f, 1.0986328125f);
const FVector kRotFrequency(0.054931640625f, 0.054931640625f, 0.1373291015625f);
const FVector kLocAmplitude(0.0f, 3.0f, 5.0f);
const FVector kLocFrequency(1.0f, 10.0f, 20.0f);
constexpr float kTwoPi = 6.28318548f;

bool NonZero(const FVector& V) { return V.x != 0.0f || V.y != 0.0f || V.z != 0.0f; }

AGameProgrammaticCamera* MatchCamera() { return GameLevelMgr ? GameLevelMgr->m_ProgrammaticCam : nullptr; }

}  // namespace

void ZQ_AnimScriptCmd_CameraShake::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mTimeDuration);
    AnimScriptReadFloat(Ar, mFOVAmplitude);
    AnimScriptReadFloat(Ar, mFOVFrequency);
}

void ZQ_AnimScriptCmd_CameraShake::Run(UZQ_AnimNodeScriptPlayer*) {
    AGameProgrammaticCamera* Camera = MatchCamera();
    if (Camera == nullptr) return;
    FGameScreenShakeStruct S;
    S.RotAmplitude = mFOVAmplitude * kRotAmplitude;
    S.RotFrequency = mFOVFrequency * kRotFrequency;
    S.LocAmplitude = mFOVAmplitude * kLocAmplitude;
    S.LocFrequency = mFOVFrequency * kLocFrequency;
    S.TimeDuration = mTimeDuration;
    S.FOVAmplitude = mFOVAmplitude;
    S.FOVFrequency = mFOVFrequency;
    S.TimeToGo = S.TimeDuration;
    // Each shaking group's phase starts at 2 pi r of a zero offset: still zero, but one draw each.
    if (NonZero(S.RotAmplitude)) S.RotSinOffset = (kTwoPi * appRandFraction()) * S.RotSinOffset;
    if (NonZero(S.LocAmplitude)) S.LocSinOffset = (kTwoPi * appRandFraction()) * S.LocSinOffset;
    if (S.FOVAmplitude != 0.0f) S.FOVSinOffset *= kTwoPi * appRandFraction();
    new (Camera->GameCamMod_ScreenShake.Shakes) FGameScreenShakeStruct(S);
}

void ZQ_AnimScriptCmd_ZoomGameCamera::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mZoomInterpDestination);
    AnimScriptReadFloat(Ar, mZoomInInterp);
    AnimScriptReadFloat(Ar, mZoomOutInterp);
    AnimScriptReadFloat(Ar, mZoomDuration);
}

void ZQ_AnimScriptCmd_ZoomGameCamera::Run(UZQ_AnimNodeScriptPlayer*) {
    AGameProgrammaticCamera* Camera = MatchCamera();
    if (Camera == nullptr || mZoomInInterp == 0.0f || mZoomOutInterp == 0.0f) return;
    Camera->mZoomInterpDestination = mZoomInterpDestination;
    Camera->mZoomInInterp = mZoomInInterp * mZoomInterpDestination;
    Camera->mZoomOutInterp = mZoomOutInterp * mZoomInterpDestination;
    Camera->mZoomDuration = mZoomDuration;
    Camera->mCurrentZoomInterpAmount = 0.0f;
}

void ZQ_AnimScriptCmd_SkipCurrentCinema::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (player == nullptr || player->SkelComponent == nullptr) return;
    AGamePawn* Pawn = AnimScriptFindPawn(player);
    if (GameLevelMgr && GameLevelMgr->m_SpecialMoveMode) GameLevelMgr->EndSpecialMoveCheck(Pawn);
}
