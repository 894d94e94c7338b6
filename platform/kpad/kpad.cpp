// Remote reading stand-in over the host's controller hardware.
#include "platform/kpad/kpad.h"

#include <cmath>
#include <cstring>

#include "platform/pad/controllers.h"
#include "platform/wpad/wpad.h"

namespace {

// Turns the host's current state of a remote into one processed sample. It keeps a little state
// per channel to derive what takes two samples to know: button edges, pointer movement and the
// frozen pointer position. KPADInit resets that state and turns every sensor on, so it belongs
// before the first KPADRead. Each successful read moves the state on, so two readers of one
// channel would take button edges from each other.
struct SlotState {
    bool dpdEnabled;
    uint32_t lastHold;
    uint32_t lastClassicHold;
    bool lastPointerValid;
    KPADVec2 lastPos;
};

SlotState s_Slots[WPAD_MAX_CONTROLLERS];

bool BadChannel(int32_t chan) { return chan < 0 || chan >= WPAD_MAX_CONTROLLERS; }

float Length3(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

}  // namespace

void KPADInit() {
    for (SlotState& s : s_Slots) {
        s = SlotState();
        s.dpdEnabled = true;
    }
    WPADHostStartSetup();
}

int32_t KPADRead(int32_t chan, KPADStatus* buf, uint32_t length) {
    if (BadChannel(chan) || !buf || length == 0) return 0;
    ControllerHostDeliver(CONTROLLER_PART_REMOTE << chan);
    const ControllerHostRemote& r = *ControllerHostGetRemote(chan);
    // Leaves the slot state alone, so a button held across a disconnection is not reported as
    // newly pressed afterwards.
    if (!r.connected) return 0;
    SlotState& s = s_Slots[chan];

    KPADStatus st;
    std::memset(&st, 0, sizeof st);
    st.hold = r.buttons;
    // With 0x3 held before and 0x6 now, trig is 0x4 and release is 0x1.
    st.trig = r.buttons & ~s.lastHold;
    st.release = s.lastHold & ~r.buttons;
    s.lastHold = r.buttons;
    st.acc = {r.accX, r.accY, r.accZ};
    st.acc_value = Length3(r.accX, r.accY, r.accZ);
    st.acc_vertical = {std::sqrt(r.accX * r.accX + r.accY * r.accY), r.accZ};
    st.dev_type = uint8_t(r.devType);
    st.wpad_err = r.readStatus;

    // The pointer: frozen (and invalid) while the sensor is off or does not see the bar.
    bool valid = s.dpdEnabled && r.pointerValid;
    if (valid) {
        KPADVec2 pos = {r.pointerX, r.pointerY};
        // Movement needs two valid samples in a row; the first one after a gap keeps vec at zero
        // instead of jumping from the frozen position.
        if (s.lastPointerValid) st.vec = {pos.x - s.lastPos.x, pos.y - s.lastPos.y};
        s.lastPos = pos;
    }
    st.pos = s.lastPos;
    st.dpd_valid_fg = valid ? 1 : 0;
    s.lastPointerValid = valid;

    switch (r.devType) {
        case WPAD_DEV_NUNCHUK:
        case WPAD_DEV_MOTION_NUNCHUK:
            st.ex_status.fs.stick = {r.stickX, r.stickY};
            st.ex_status.fs.acc = {r.nunchukAccX, r.nunchukAccY, r.nunchukAccZ};
            st.ex_status.fs.acc_value = Length3(r.nunchukAccX, r.nunchukAccY, r.nunchukAccZ);
            break;
        case WPAD_DEV_CLASSIC:
        case WPAD_DEV_MOTION_CLASSIC:
            st.ex_status.cl.hold = r.classicButtons;
            st.ex_status.cl.trig = r.classicButtons & ~s.lastClassicHold;
            st.ex_status.cl.release = s.lastClassicHold & ~r.classicButtons;
            st.ex_status.cl.lstick = {r.lstickX, r.lstickY};
            st.ex_status.cl.rstick = {r.rstickX, r.rstickY};
            st.ex_status.cl.ltrigger = r.ltrigger;
            st.ex_status.cl.rtrigger = r.rtrigger;
            break;
        default:
            break;
    }
    // Zero for any other device type, so a classic button still down when that extension returns
    // counts as newly pressed.
    s.lastClassicHold = st.ex_status.cl.hold;
    buf[0] = st;
    return 1;
}

void KPADEnableDPD(int32_t chan) {
    if (!BadChannel(chan)) s_Slots[chan].dpdEnabled = true;
}

void KPADDisableDPD(int32_t chan) {
    if (!BadChannel(chan)) s_Slots[chan].dpdEnabled = false;
}

BOOL KPADHostDPDEnabled(int32_t chan) { return !BadChannel(chan) && s_Slots[chan].dpdEnabled; }
