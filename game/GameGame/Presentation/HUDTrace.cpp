// The HUD's trace lines (see the header).
#include "game/GameGame/Presentation/HUDTrace.h"

#include "engine/NGC/NGC_Debug.h"
#include "platform/host/HostTrace.h"
#include "platform/vi/vi.h"

// Prints one debug line per call, stamped with the video retrace count, for a pin count or shake
// meter switch; both functions do nothing unless `g_HostTraceHud` is set.
void HUDTracePinCount(long player, bool on) {
    if (!g_HostTraceHud) return;
    DEBUG_PRINT("HUD at %u: player %d pin count %s\n", unsigned(VIGetRetraceCount()), int(player), on ? "on" : "off");
}

// `renderType` counts only while `on` is true: 0 prints "on full", other values "on stick".
void HUDTraceShakeMeter(long player, bool on, int32_t renderType) {
    if (!g_HostTraceHud) return;
    DEBUG_PRINT("HUD at %u: player %d shake meter %s\n", unsigned(VIGetRetraceCount()), int(player),
                !on ? "off" : (renderType == 0 ? "on full" : "on stick"));
}
