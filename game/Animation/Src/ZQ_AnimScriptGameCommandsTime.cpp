// The time-scale command.
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsTime.h"

#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnUpdate.h"
#include "game/GameSettings.h"

void ZQ_AnimScriptCmd_TimeScale::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mTimeScale);
    AnimScriptReadInt(Ar, mTickDuration);
}

// Only matches of at most two wrestlers change speed. A ramp starts from the current scale; the game loop
// steps it once a frame and lands on the target exactly.
void ZQ_AnimScriptCmd_TimeScale::Run(UZQ_AnimNodeScriptPlayer* player) {
    int32_t active = 0;
    for (int32_t i = 0; i < 4; ++i)
        if (g_Pawns[i] && i < g_GameSettings.m_Current.iNumPlayers) ++active;
    if (active > 2) return;
    if (AGamePawn* pawn = AnimScriptFindPawn(player)) GEngineLoop.SetTimeScalePawn(pawn);
    if (mTickDuration < 0 || mTickDuration > TIMESCALE_MAX_TICKS) mTickDuration = 0;
    if (mTickDuration == 0) {
        GEngineLoop.m_GameTimeScaleCurrent = GEngineLoop.m_GameTimeScaleTarget = mTimeScale;
        GEngineLoop.m_GameTimeScaleStep = 0.0f;
        GEngineLoop.m_GameTimeScaleTickCount = 0;
        return;
    }
    GEngineLoop.m_GameTimeScaleTarget = mTimeScale;
    GEngineLoop.m_GameTimeScaleStep = (mTimeScale - GEngineLoop.m_GameTimeScaleCurrent) / float(mTickDuration);
    GEngineLoop.m_GameTimeScaleTickCount = mTickDuration;
}
