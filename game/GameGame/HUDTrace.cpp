// The HUD's trace lines (see the header).
#include "game/GameGame/HUDTrace.h"

#include "engine/NGC/NGC_Debug.h"
#include "platform/host/HostTrace.h"
#include "platform/vi/vi.h"

void HUDTracePinCount(long player, bool on) {
    // The switch is tested first, so with the trace off the retrace count is not even read.
    if (!g_HostTraceHud) return;
    DEBUG_PRINT("HUD pin count %d %s at %u\n", int(player), on ? "on" : "off", unsigned(VIGetRetraceCount()));
}

void HUDTraceShakeMeter(long player, bool on, int32_t renderType) {
    if (!g_HostTraceHud) return;
    // renderType matters only when the meter goes on: 0 prints "full", anything else "stick".
    if (on)
        DEBUG_PRINT("HUD shake meter %d on %s at %u\n", int(player), renderType == 0 ? "full" : "stick",
                    unsigned(VIGetRetraceCount()));
    else
        DEBUG_PRINT("HUD shake meter %d off at %u\n", int(player), unsigned(VIGetRetraceCount()));
}
