// The controller hardware the host plays and its sampling.
#include "platform/pad/controllers.h"

namespace {

ControllerHostRemote s_Remotes[CONTROLLER_SLOTS];
ControllerHostPad s_Pads[CONTROLLER_SLOTS];
ControllerHostSampleHook s_Hook = nullptr;
void* s_HookUser = nullptr;
uint32_t s_Samples = 0;
// Bits are those of ControllerHostPart, one for each part read since the last sample.
uint32_t s_Delivered = ~0u;  // every part delivered: the first read takes the first sample

}  // namespace

ControllerHostRemote* ControllerHostGetRemote(int slot) {
    return slot >= 0 && slot < CONTROLLER_SLOTS ? &s_Remotes[slot] : nullptr;
}

ControllerHostPad* ControllerHostGetPad(int port) {
    return port >= 0 && port < CONTROLLER_SLOTS ? &s_Pads[port] : nullptr;
}

void ControllerHostReset() {
    // The empty parentheses zero the fields. Slots are overwritten in place, so pointers handed
    // out earlier stay valid.
    for (ControllerHostRemote& r : s_Remotes) r = ControllerHostRemote();
    for (ControllerHostPad& p : s_Pads) p = ControllerHostPad();
    s_Hook = nullptr;
    s_HookUser = nullptr;
    s_Samples = 0;
    s_Delivered = ~0u;
}

void ControllerHostSetSampleHook(ControllerHostSampleHook hook, void* user) {
    s_Hook = hook;
    s_HookUser = user;
}

uint32_t ControllerHostSampleCount() { return s_Samples; }

void ControllerHostDeliver(uint32_t part) {
    // A repeated part marks a new pass: after a pad read, a probe of slot 0 joins the same sample,
    // but a second pad read starts the next.
    if (s_Delivered & part) {
        ++s_Samples;
        // Cleared before the hook runs, so a first read of a part made inside the hook joins this
        // sample and does not call the hook again.
        s_Delivered = 0;
        if (s_Hook) s_Hook(s_Samples, s_HookUser);
    }
    s_Delivered |= part;
}
