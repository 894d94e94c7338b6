// Pad stand-in over the host's controller hardware.
#include "platform/pad/pad.h"

#include <cstring>

#include "platform/pad/controllers.h"

namespace {

// A port's flag is set by a read that finds it empty and cleared by PADReset. It starts false, so
// a pad connected before the first read needs no reset.
bool s_NeedsReset[PAD_MAX_CONTROLLERS];
uint32_t s_ResetCount = 0;
uint32_t s_LastResetMask = 0;
uint32_t s_RecalibrateMask = 0;

}  // namespace

BOOL PADInit() { return TRUE; }

uint32_t PADRead(PADStatus status[PAD_MAX_CONTROLLERS]) {
    // This must precede the look at the ports, because the sample hook may run here and change the
    // pads.
    ControllerHostDeliver(CONTROLLER_PART_PADS);
    uint32_t present = 0;
    for (int port = 0; port < PAD_MAX_CONTROLLERS; ++port) {
        PADStatus& st = status[port];
        // Zeroing first means the early exits below leave buttons, sticks and triggers at zero
        // beside the error.
        std::memset(&st, 0, sizeof st);
        const ControllerHostPad& pad = *ControllerHostGetPad(port);
        if (!pad.connected || s_NeedsReset[port]) {
            st.err = PAD_ERR_NO_CONTROLLER;
            // A pad unplugged for one read and then plugged in again still reads as missing until
            // PADReset gets its bit, 0x40000000 for port 1.
            s_NeedsReset[port] = true;
            continue;
        }
        st.err = pad.err;
        // Unlike a missing pad, an error here sets no flag, so the next read tries the port again.
        if (pad.err != PAD_ERR_NONE) continue;
        st.button = pad.buttons;
        st.stickX = pad.stickX;
        st.stickY = pad.stickY;
        st.substickX = pad.substickX;
        st.substickY = pad.substickY;
        st.triggerL = pad.triggerL;
        st.triggerR = pad.triggerR;
        present |= PAD_PORT_BIT(port);
    }
    return present;
}

BOOL PADReset(uint32_t mask) {
    for (int port = 0; port < PAD_MAX_CONTROLLERS; ++port)
        if (mask & PAD_PORT_BIT(port)) s_NeedsReset[port] = false;
    ++s_ResetCount;
    s_LastResetMask = mask;
    return TRUE;
}

BOOL PADRecalibrate(uint32_t mask) {
    s_RecalibrateMask |= mask;
    return TRUE;
}

uint32_t PADHostResetCount() { return s_ResetCount; }
uint32_t PADHostLastResetMask() { return s_LastResetMask; }
uint32_t PADHostRecalibrateMask() { return s_RecalibrateMask; }
