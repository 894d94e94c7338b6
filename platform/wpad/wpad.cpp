// Remote driver stand-in over the host's controller hardware.
#include "platform/wpad/wpad.h"

#include "platform/pad/controllers.h"

namespace {

constexpr uint32_t WPAD_WORK_MEMORY_SIZE = 0x8000;

WPADAlloc s_Alloc = nullptr;
WPADFree s_Free = nullptr;
// WPADGetStatus does the work of set-up and shutdown, so a requested change completes only when
// the status is polled.
int32_t s_State = WPAD_STATE_DISABLED;
uint32_t s_ShutdownPolls = 0;
void* s_WorkMemory = nullptr;
bool s_Motor[WPAD_MAX_CONTROLLERS];
uint32_t s_Reconnects = 0;

bool BadChannel(int32_t chan) { return chan < 0 || chan >= WPAD_MAX_CONTROLLERS; }

}  // namespace

void WPADRegisterAllocator(WPADAlloc alloc, WPADFree free) {
    s_Alloc = alloc;
    s_Free = free;
}

void WPADHostStartSetup() {
    // A shutdown in progress is abandoned: the driver is set up again.
    if (s_State != WPAD_STATE_SETUP) s_State = WPAD_STATE_ENABLING;
    s_ShutdownPolls = 0;
}

int32_t WPADGetStatus() {
    switch (s_State) {
        case WPAD_STATE_ENABLING:
            // Memory still held after an abandoned shutdown is reused. With no allocator
            // registered the pointer stays null and set-up still completes.
            if (!s_WorkMemory && s_Alloc) s_WorkMemory = s_Alloc(WPAD_WORK_MEMORY_SIZE);
            s_State = WPAD_STATE_SETUP;
            break;
        case WPAD_STATE_DISABLING:
            // After WPADHostBeginShutdown(2), two calls answer DISABLING and the third frees the
            // memory and answers DISABLED.
            if (s_ShutdownPolls > 0) {
                --s_ShutdownPolls;
                return WPAD_STATE_DISABLING;
            }
            // The block goes to the free function registered at this moment, which must match the
            // allocator that supplied it.
            if (s_WorkMemory && s_Free) s_Free(s_WorkMemory);
            s_WorkMemory = nullptr;
            s_State = WPAD_STATE_DISABLED;
            break;
        default:
            break;
    }
    return s_State;
}

int32_t WPADProbe(int32_t chan, uint32_t* type) {
    if (BadChannel(chan)) return WPAD_ERR_NO_CONTROLLER;
    // Each channel has its own bit, so probing channels 0 to 3 in turn can share one sample, while
    // probing channel 2 again takes the next. The slot is read afterwards because the hook may
    // change it.
    ControllerHostDeliver(CONTROLLER_PART_PROBE << chan);
    const ControllerHostRemote& r = *ControllerHostGetRemote(chan);
    if (!r.connected) {
        if (type) *type = WPAD_DEV_NONE;
        return WPAD_ERR_NO_CONTROLLER;
    }
    if (type) *type = r.devType;
    return r.probeResult;
}

void WPADDisconnect(int32_t chan) {
    if (BadChannel(chan)) return;
    ControllerHostGetRemote(chan)->connected = false;
    // Without this the motor would still count as on if the slot were connected again.
    s_Motor[chan] = false;
}

void WPADControlMotor(int32_t chan, uint32_t command) {
    if (BadChannel(chan)) return;
    // A start command for a slot that is not connected leaves the motor off.
    s_Motor[chan] = command != 0 && ControllerHostGetRemote(chan)->connected;
}

void WPADReconnect() { ++s_Reconnects; }

BOOL WPADHostMotorOn(int32_t chan) { return !BadChannel(chan) && s_Motor[chan]; }
uint32_t WPADHostReconnectCount() { return s_Reconnects; }

void WPADHostBeginShutdown(uint32_t polls) {
    s_State = WPAD_STATE_DISABLING;
    s_ShutdownPolls = polls;
}

void* WPADHostWorkMemory() { return s_WorkMemory; }
