// The post-match screen's trace lines (see the header).
#include "game/GameGame/Presentation/PostGameStatsTrace.h"

#include "engine/NGC/NGC_Debug.h"
#include "platform/host/HostTrace.h"
#include "platform/vi/vi.h"

// Prints one debug line for each step the post-match stats screen reports, stamped with the video
// retrace count so that the lines can be placed in time. Each function returns at once while
// g_HostTraceHud is off, and none of them changes any state.
void PostGameStatsTraceShown(int boards) {
    if (!g_HostTraceHud) return;
    DEBUG_PRINT("HUD at %u: stats boards %d shown\n", unsigned(VIGetRetraceCount()), boards);
}

void PostGameStatsTraceReady(long player) {
    if (!g_HostTraceHud) return;
    DEBUG_PRINT("HUD at %u: stats board %d ready\n", unsigned(VIGetRetraceCount()), int(player));
}

void PostGameStatsTraceMenu() {
    if (!g_HostTraceHud) return;
    DEBUG_PRINT("HUD at %u: stats menu open\n", unsigned(VIGetRetraceCount()));
}

void PostGameStatsTraceChoice(int32_t stringId) {
    if (!g_HostTraceHud) return;
    // The id goes out as unsigned hex, so one with the top bit set, which is negative as int32_t,
    // prints as its eight digits.
    DEBUG_PRINT("HUD at %u: stats menu choice 0x%08X\n", unsigned(VIGetRetraceCount()), unsigned(stringId));
}
