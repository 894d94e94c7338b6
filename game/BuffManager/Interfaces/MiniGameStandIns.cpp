#include "game/BuffManager/Interfaces/MiniGameStandIns.h"

FMiniGameStandIns g_MiniGameStandIns;

void ResetMiniGameStandIns() { g_MiniGameStandIns = FMiniGameStandIns(); }

void MiniGameHelpSetFlag(int32_t PlayerNumber, EGameMatchNamedFlags Flag, uint32_t Value) {
    if (Flag >= 0 && Flag < EGMNF_NumFlags) g_MiniGameStandIns.HelpFlags[PlayerNumber & 3][Flag] = Value;
}

GameTimer& MiniGameHelpTimer(int32_t PlayerNumber, EGameTimerType Type) {
    const int32_t Index = (Type >= 0 && Type < EGTT_NumTimers) ? int32_t(Type) : 0;
    return g_MiniGameStandIns.HelpTimers[PlayerNumber & 3][Index];
}
