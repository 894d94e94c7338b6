// The camera commands: a shake and the scripted zoom handed to the match camera, and the skip of a
// running shot.
#include "game/Animation/Src/ZQ_AnimScriptCommands.h"

#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/GamePawn/MatchHooks.h"
#include "game/LevelMgr.h"

// Shake and zoom read their parameters in Serialize, after the base's enabled flag, and Run passes
// them to the match hooks without looking at the player. The skip has no parameters; it needs the
// player to find the pawn it names to the level manager.
void ZQ_AnimScriptCmd_CameraShake::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mTimeDuration);
    AnimScriptReadFloat(Ar, mFOVAmplitude);
    AnimScriptReadFloat(Ar, mFOVFrequency);
}

void ZQ_AnimScriptCmd_CameraShake::Run(UZQ_AnimNodeScriptPlayer*) {
    MATCH_HOOK(CameraShake)(mTimeDuration, mFOVAmplitude, mFOVFrequency);
}

void ZQ_AnimScriptCmd_ZoomGameCamera::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mZoomInterpDestination);
    AnimScriptReadFloat(Ar, mZoomInInterp);
    AnimScriptReadFloat(Ar, mZoomOutInterp);
    AnimScriptReadFloat(Ar, mZoomDuration);
}

void ZQ_AnimScriptCmd_ZoomGameCamera::Run(UZQ_AnimNodeScriptPlayer*) {
    // A zero factor cancels the whole zoom. Both factors are shares of the destination: 0.05 with
    // a destination of 200 hands the hook 10.
    if (mZoomInInterp == 0.0f || mZoomOutInterp == 0.0f) return;
    MATCH_HOOK(CameraZoom)(mZoomInterpDestination, mZoomInInterp * mZoomInterpDestination,
                           mZoomOutInterp * mZoomInterpDestination, mZoomDuration);
}

void ZQ_AnimScriptCmd_SkipCurrentCinema::Run(UZQ_AnimNodeScriptPlayer* player) {
    if (player == nullptr || player->SkelComponent == nullptr) return;
    AGamePawn* Pawn = AnimScriptFindPawn(player);
    // Nothing happens unless a level manager exists and special-move mode is on.
    if (GameLevelMgr && GameLevelMgr->m_SpecialMoveMode) GameLevelMgr->EndSpecialMoveCheck(Pawn);
}
