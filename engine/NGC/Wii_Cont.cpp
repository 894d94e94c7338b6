// The console's controller driver and its mapping tables.
#include "engine/NGC/Wii_Cont.h"

#include <cmath>
#include <cstring>

#include "engine/Draw.h"
#include "engine/Pad.h"
#include "engine/QorMalloc.h"
#include "platform/pad/pad.h"
#include "platform/wpad/wpad.h"

// Remote with nunchuk.
const s_cont_config PadAnalog[] = {
    {5, CONT_CONFIG_STICK, nullptr, 0},          {4, CONT_CONFIG_STICK_NEGATED, nullptr, 0},
    {7, CONT_CONFIG_STICK_NEGATED, nullptr, 0},  {6, CONT_CONFIG_STICK, nullptr, 0},
    {1, CONT_CONFIG_BUTTON, nullptr, 0x0002},    {0, CONT_CONFIG_BUTTON, nullptr, 0x0001},
    {3, CONT_CONFIG_BUTTON, nullptr, 0x0004},    {2, CONT_CONFIG_BUTTON, nullptr, 0x0008},
    {13, CONT_CONFIG_BUTTON, nullptr, 0x0800},   {11, CONT_CONFIG_BUTTON, nullptr, 0x0400},
    {19, CONT_CONFIG_BUTTON, nullptr, 0x4000},   {9, CONT_CONFIG_BUTTON, nullptr, 0x2000},
    {8, CONT_CONFIG_BUTTON, nullptr, 0x0200},    {18, CONT_CONFIG_BUTTON, nullptr, 0x0100},
    {20, CONT_CONFIG_BUTTON, nullptr, 0x0010},   {21, CONT_CONFIG_BUTTON, nullptr, 0x1000},
    {22, CONT_CONFIG_BUTTON, nullptr, 0x8000},   {0, CONT_CONFIG_END, nullptr, 0},
};

// Pad: L and R each set two bits.
const s_cont_config PadAnalogGC[] = {
    {5, CONT_CONFIG_STICK, nullptr, 0},          {4, CONT_CONFIG_STICK_NEGATED, nullptr, 0},
    {7, CONT_CONFIG_STICK_NEGATED, nullptr, 0},  {6, CONT_CONFIG_STICK, nullptr, 0},
    {15, CONT_CONFIG_STICK, nullptr, 0},         {14, CONT_CONFIG_STICK_NEGATED, nullptr, 0},
    {17, CONT_CONFIG_STICK_NEGATED, nullptr, 0}, {16, CONT_CONFIG_STICK, nullptr, 0},
    {1, CONT_CONFIG_BUTTON, nullptr, 0x0002},    {0, CONT_CONFIG_BUTTON, nullptr, 0x0001},
    {3, CONT_CONFIG_BUTTON, nullptr, 0x0004},    {2, CONT_CONFIG_BUTTON, nullptr, 0x0008},
    {13, CONT_CONFIG_BUTTON, nullptr, 0x0100},   {11, CONT_CONFIG_BUTTON, nullptr, 0x0200},
    {10, CONT_CONFIG_BUTTON, nullptr, 0x0400},   {12, CONT_CONFIG_BUTTON, nullptr, 0x0800},
    {8, CONT_CONFIG_BUTTON, nullptr, 0x0040},    {18, CONT_CONFIG_BUTTON, nullptr, 0x0020},
    {9, CONT_CONFIG_BUTTON, nullptr, 0x0040},    {19, CONT_CONFIG_BUTTON, nullptr, 0x0020},
    {21, CONT_CONFIG_BUTTON, nullptr, 0x0010},   {20, CONT_CONFIG_BUTTON, nullptr, 0x1000},
    {0, CONT_CONFIG_END, nullptr, 0},
};

// Classic controller: its right stick's vertical sign is the opposite of the pad's C stick.
const s_cont_config PadClassic[] = {
    {5, CONT_CONFIG_STICK, nullptr, 0},          {4, CONT_CONFIG_STICK_NEGATED, nullptr, 0},
    {7, CONT_CONFIG_STICK_NEGATED, nullptr, 0},  {6, CONT_CONFIG_STICK, nullptr, 0},
    {15, CONT_CONFIG_STICK, nullptr, 0},         {14, CONT_CONFIG_STICK_NEGATED, nullptr, 0},
    {17, CONT_CONFIG_STICK, nullptr, 0},         {16, CONT_CONFIG_STICK_NEGATED, nullptr, 0},
    {1, CONT_CONFIG_BUTTON, nullptr, 0x8000},    {0, CONT_CONFIG_BUTTON, nullptr, 0x0002},
    {3, CONT_CONFIG_BUTTON, nullptr, 0x4000},    {2, CONT_CONFIG_BUTTON, nullptr, 0x0001},
    {13, CONT_CONFIG_BUTTON, nullptr, 0x0010},   {11, CONT_CONFIG_BUTTON, nullptr, 0x0040},
    {10, CONT_CONFIG_BUTTON, nullptr, 0x0008},   {12, CONT_CONFIG_BUTTON, nullptr, 0x0020},
    {8, CONT_CONFIG_BUTTON, nullptr, 0x2000},    {18, CONT_CONFIG_BUTTON, nullptr, 0x0200},
    {9, CONT_CONFIG_BUTTON, nullptr, 0x0080},    {19, CONT_CONFIG_BUTTON, nullptr, 0x0004},
    {20, CONT_CONFIG_BUTTON, nullptr, 0x0400},   {21, CONT_CONFIG_BUTTON, nullptr, 0x1000},
    {22, CONT_CONFIG_BUTTON, nullptr, 0x0800},   {0, CONT_CONFIG_END, nullptr, 0},
};

// While set, a slot with a remote still reads as connected but with no buttons and no stick
// values. The check comes after the fallback to the pad.
int PadDisabled = 0;

namespace {

// The screen the pointer spans, in pixels (the frame's width and embedded height).
constexpr float CONT_SCREEN_WIDTH = 640.0f;
constexpr float CONT_SCREEN_HEIGHT = 448.0f;

// One table per slot and device kind, each ended by CONT_CONFIG_END. ContGetReadData picks between
// the first two by the extension, and ContGetReadDataGC uses the third.
const s_cont_config* ControllerConfigs[CONT_SLOTS];
const s_cont_config* ControllerConfigsClassic[CONT_SLOTS];
const s_cont_config* ControllerConfigsGC[CONT_SLOTS];

// Sample 0 is the newest, and the functions below read no other.
KPADStatus Pads[CONT_SLOTS][CONT_SAMPLES];
PADStatus PadsGC[CONT_SLOTS];
uint32_t WPadType[CONT_SLOTS];
int32_t WPadResult[CONT_SLOTS];
// A slot marked PAD_TYPE_INVALID has no usable remote, and ContGetReadData then turns to the pad
// in the port of the same number.
PAD_TYPE PadType[CONT_SLOTS];
int PadTypeGC[CONT_SLOTS];
// Mutes everything from the slot, while the next array mutes only what is plugged into the remote.
int PadIgnoreController[CONT_SLOTS];
int PadIgnoreExtController[CONT_SLOTS];
// Keeps the held buttons but drops pointer, motion and sticks, for samples whose error code leaves
// only the buttons usable.
int PadReadButtonsOnly[CONT_SLOTS];
int PadPointerEnabled[CONT_SLOTS];
int32_t PadLastReadTick = -1;

bool BadSlot(int slot) { return slot < 0 || slot >= CONT_SLOTS; }
// A nunchuk or classic controller behind the motion add-on has a type of its own, but is read in
// the same way.
bool IsNunchukType(uint32_t t) { return t == WPAD_DEV_NUNCHUK || t == WPAD_DEV_MOTION_NUNCHUK; }
bool IsClassicType(uint32_t t) { return t == WPAD_DEV_CLASSIC || t == WPAD_DEV_MOTION_CLASSIC; }
bool Usable(int slot) { return !BadSlot(slot) && PadType[slot] != PAD_TYPE_INVALID; }

void StoreVec2(s_Vector2* out, float x, float y) {
    out->x = x;
    out->y = y;
}

void StoreVec3(s_Vector3* out, const KPADVec3& v) {
    out->x = v.x;
    out->y = v.y;
    out->z = v.z;
}

// Clears the stick fields of both extension layouts, so the result does not depend on which one is
// attached.
void ZeroExtensionSticks(KPADStatus& st) {
    st.ex_status.fs.stick = {0.0f, 0.0f};
    st.ex_status.cl.lstick = {0.0f, 0.0f};
    st.ex_status.cl.rstick = {0.0f, 0.0f};
}

// The stick coordinate (-1..1) a stick entry reads; 0 for a source the device lacks.
float RemoteStick(const KPADStatus& st, int index) {
    // Two entries share each axis, one per direction: 4 and 5 read the left stick's x, 6 and 7 its
    // y, 14 to 17 the right stick. The sign is applied by the caller from the entry's type.
    bool nunchuk = IsNunchukType(st.dev_type);
    bool classic = IsClassicType(st.dev_type);
    switch (index) {
        case 4:
        case 5:
            return nunchuk ? st.ex_status.fs.stick.x : classic ? st.ex_status.cl.lstick.x : 0.0f;
        case 6:
        case 7:
            return nunchuk ? st.ex_status.fs.stick.y : classic ? st.ex_status.cl.lstick.y : 0.0f;
        case 14:
        case 15:
            return classic ? st.ex_status.cl.rstick.x : 0.0f;
        case 16:
        case 17:
            return classic ? st.ex_status.cl.rstick.y : 0.0f;
        default:
            return 0.0f;
    }
}

int8_t PadStick(const PADStatus& st, int index) {
    switch (index) {
        case 4:
        case 5:
            return st.stickX;
        case 6:
        case 7:
            return st.stickY;
        case 14:
        case 15:
            return st.substickX;
        case 16:
        case 17:
            return st.substickY;
        default:
            return 0;
    }
}

// Reported values stay within 128 either way, so a held button, set to 255, is reported as 128.
float ClampAnalog(float v) { return v < -128.0f ? -128.0f : v > 128.0f ? 128.0f : v; }

}  // namespace

long ContColdReset() {
    for (int slot = 0; slot < CONT_SLOTS; ++slot) {
        PadType[slot] = PAD_TYPE_INVALID;
        PadTypeGC[slot] = 0;
        // The tables must be set before the first read, which walks them without a null check.
        ControllerConfigs[slot] = PadAnalog;
        ControllerConfigsClassic[slot] = PadClassic;
        ControllerConfigsGC[slot] = PadAnalogGC;
        PadIgnoreController[slot] = 0;
        PadIgnoreExtController[slot] = 0;
        PadReadButtonsOnly[slot] = 0;
    }
    // Makes the first ContRead after a reset go through whatever the current tick is, short of -1
    // itself.
    PadLastReadTick = -1;
    return 0;
}

long ContWarmReset() {
    // Registered ahead of KPADInit, so the driver has its memory hooks when it starts up.
    WPADRegisterAllocator(WiiContAlloc32, WiiContFree32);
    KPADInit();
    // Waits here until the driver reports that it is set up; there is no time limit.
    while (WPADGetStatus() != WPAD_STATE_SETUP) {
    }
    // Makes the first successful probe in ContRead switch the slot's pointer off.
    for (int slot = 0; slot < CONT_SLOTS; ++slot) PadPointerEnabled[slot] = 1;
    return 0;
}

// Nothing to shut down: the controller driver stops with the console.
void ContExit() {}

// The driver's memory comes from the extra heap, aligned to 32 bytes; WiiContFree32 selects the
// same heap before freeing.
void* WiiContAlloc32(uint32_t size) {
    QorHeapPush(SystemExtraHeap);
    void* p = QorAlignedMalloc(size, 32, "Malloc", "Wii_Cont", __LINE__);
    QorHeapPop();
    return p;
}

uint8_t WiiContFree32(void* block) {
    QorHeapPush(SystemExtraHeap);
    QorMallocFree(block);
    QorHeapPop();
    return 1;
}

void ContRead() {
    // Reads once per vertical blank: further calls within the same tick keep the samples already
    // taken.
    if (PadLastReadTick == int32_t(VblTickCount)) return;
    PadLastReadTick = int32_t(VblTickCount);

    for (int slot = 0; slot < CONT_SLOTS; ++slot) {
        // Both mutes are lifted at each read, so one set through ContDisableExtController lasts
        // until the next.
        PadIgnoreController[slot] = 0;
        PadIgnoreExtController[slot] = 0;
        WPadResult[slot] = WPADProbe(slot, &WPadType[slot]);
        KPADStatus& newest = Pads[slot][0];
        if (WPadResult[slot] == WPAD_ERR_NONE && (WPadType[slot] == 3 || WPadType[slot] > 7)) {
            // A device we do not support: disconnect it and report the slot empty.
            PadIgnoreController[slot] = 1;
            // Arms the pointer switch-off again for the next device that connects in this slot.
            PadPointerEnabled[slot] = 1;
            WPADDisconnect(slot);
            newest.wpad_err = -1;
            // Skips KPADRead, which could overwrite the error just set.
            continue;
        }
        // Read before the switch, because the error codes assigned there must replace the one in
        // the sample.
        KPADRead(slot, Pads[slot], CONT_SAMPLES);
        switch (WPadResult[slot]) {
            case WPAD_ERR_NONE:
                // Runs once per connection: ContEnabledPointer clears the flag along with the
                // pointer, so later frames skip it.
                if (PadPointerEnabled[slot]) ContEnabledPointer(slot, 0);
                break;
            case WPAD_ERR_BUSY:
                // A busy slot stays connected but fully muted for this frame, so the player is not
                // reported as unplugged.
                newest.wpad_err = -2;
                PadIgnoreController[slot] = 1;
                PadIgnoreExtController[slot] = 1;
                break;
            default:
                newest.wpad_err = -1;
                break;
        }
    }

    for (int slot = CONT_SLOTS - 1; slot >= 0; --slot) {
        PadReadButtonsOnly[slot] = 0;
        // Turns the newest sample's error into the slot's state. 0 is a complete sample, -2 and -4
        // keep the buttons only, -7 drops the extension, and the remaining codes mark the slot
        // invalid.
        switch (Pads[slot][0].wpad_err) {
            case 0:
                PadType[slot] = PAD_TYPE_ANALOG;
                PadIgnoreExtController[slot] = 0;
                break;
            case -2:
            case -4:
                PadType[slot] = PAD_TYPE_ANALOG;
                // A slot already muted above is left out, as it has no buttons to keep either.
                if (!PadIgnoreController[slot]) PadReadButtonsOnly[slot] = 1;
                break;
            case -7:
                PadType[slot] = PAD_TYPE_ANALOG;
                PadIgnoreExtController[slot] = 1;
                break;
            default:
                PadType[slot] = PAD_TYPE_INVALID;
                break;
        }
    }

    ContReadGC();
}

void ContReadGC() {
    PADRead(PadsGC);
    uint32_t resetMask = 0;
    for (int port = 0; port < CONT_SLOTS; ++port) {
        switch (PadsGC[port].err) {
            case PAD_ERR_NONE:
                PadTypeGC[port] = 1;
                break;
            case PAD_ERR_NO_CONTROLLER:
                PadTypeGC[port] = 0;
                // Ports without a pad are gathered and reset together below, so that one plugged
                // in later can be detected.
                resetMask |= PAD_PORT_BIT(port);
                break;
            case PAD_ERR_NOT_READY:
            case PAD_ERR_TRANSFER:
                // The pad counts as absent for this frame, but its port is not reset.
                PadTypeGC[port] = 0;
                break;
            default:
                // For other codes the port keeps the state of the previous read.
                break;
        }
    }
    if (resetMask) PADReset(resetMask);
}

int ContGetReadData(int slot, uint32_t* outBits, int32_t* analog, int8_t* buttonType) {
    *outBits = 0;
    // Indices the table does not mention read as 0. buttonType is not cleared, so only the entries
    // of mentioned indices are valid.
    std::memset(analog, 0, PAD_BITS * sizeof analog[0]);
    if (BadSlot(slot)) return 0;
    // The return value says whether a device is present, not whether something is pressed.
    if (PadType[slot] == PAD_TYPE_INVALID) return ContGetReadDataGC(slot, outBits, analog, buttonType) ? 1 : 0;
    if (PadDisabled) return 1;

    KPADStatus& st = Pads[slot][0];
    // The classic layout is trusted only when the last probe succeeded; otherwise the slot is read
    // as a plain remote.
    bool classic = IsClassicType(st.dev_type) && WPadResult[slot] == WPAD_ERR_NONE;
    // A classic controller has a button word of its own, and the remote's buttons are not merged
    // into it.
    uint32_t word = classic ? st.ex_status.cl.hold : st.hold;
    if (PadIgnoreController[slot]) {
        word = 0;
        // Changes the stored sample itself, so ContGetRawData shows the zeroed sticks as well.
        ZeroExtensionSticks(st);
    }
    if (PadIgnoreExtController[slot]) {
        if (classic) {
            word = 0;
            st.ex_status.cl.lstick = {0.0f, 0.0f};
            st.ex_status.cl.rstick = {0.0f, 0.0f};
        } else {
            // Z and C sit on the nunchuk but arrive in the remote's word; the remote's own buttons
            // stay.
            word &= ~(WPAD_BUTTON_Z | WPAD_BUTTON_C);
            st.ex_status.fs.stick = {0.0f, 0.0f};
        }
    }
    if (PadReadButtonsOnly[slot]) {
        // Makes ContGetPointerPos and ContGetPointerDelta fail for this sample too.
        st.dpd_valid_fg = 0;
        st.acc = {0.0f, 0.0f, 0.0f};
        st.acc_vertical = {0.0f, 0.0f};
        ZeroExtensionSticks(st);
    }

    const s_cont_config* table = classic ? ControllerConfigsClassic[slot] : ControllerConfigs[slot];
    uint32_t bits = 0;
    for (const s_cont_config* e = table; e->type != CONT_CONFIG_END; ++e) {
        float v = 0.0f;
        bool pressed = false;
        int8_t kind;
        if (e->type == CONT_CONFIG_BUTTON) {
            kind = 1;
            if (word & uint32_t(e->bit)) {
                pressed = true;
                v = 255.0f;
            }
        } else {
            kind = 2;
            float s = RemoteStick(st, e->index);
            // With x at 0.5, index 5 gets 127.5 and index 4 gets -127.5, so only one of the two
            // directions can count as pressed.
            v = e->type == CONT_CONFIG_STICK ? 255.0f * s : 255.0f * -s;
            // A stick acts as a button beyond 60 of 255, a little under a quarter of its travel.
            pressed = v > 60.0f;
        }
        v = ClampAnalog(v);
        // A button overwrites its value. A stick does so only when it is further out than what is
        // stored, so a weaker source does not hide a stronger one on the same index.
        if (kind == 1 || std::fabs(v) > float(std::abs(analog[e->index]))) analog[e->index] = int32_t(v);
        buttonType[e->index] = kind;
        // The entry's index is also its bit number: index 13 sets 0x2000.
        if (pressed) bits |= 1u << e->index;
    }
    *outBits |= bits;
    return 1;
}

int ContGetReadDataGC(int slot, uint32_t* outBits, int32_t* analog, int8_t* buttonType) {
    // With no pad in the port the outputs stay untouched; ContGetReadData has already cleared the
    // bits and values.
    if (BadSlot(slot) || !PadTypeGC[slot]) return 0;
    const PADStatus& st = PadsGC[slot];
    uint32_t bits = 0;
    for (const s_cont_config* e = ControllerConfigsGC[slot]; e->type != CONT_CONFIG_END; ++e) {
        float v = 0.0f;
        bool pressed = false;
        int8_t kind;
        if (e->type == CONT_CONFIG_BUTTON) {
            kind = 1;
            if (st.button & uint32_t(e->bit)) {
                pressed = true;
                v = 255.0f;
            }
        } else {
            kind = 2;
            float r = float(PadStick(st, e->index));
            // Raw pad values are scaled by 1.5 and cut to whole numbers: 41 becomes 61 and counts
            // as pressed, 40 becomes exactly 60 and does not.
            v = std::trunc(e->type == CONT_CONFIG_STICK ? 1.5f * r : 1.5f * -r);
            pressed = v > 60.0f;
        }
        analog[e->index] = int32_t(ClampAnalog(v));
        buttonType[e->index] = kind;
        if (pressed) bits |= 1u << e->index;
    }
    *outBits = bits;
    return 1;
}

// The motor is only switched on or off: any nonzero first amplitude runs it, and the second is
// ignored.
void PadSetVibe(int slot, uint16_t amplitude0, uint16_t) {
    if (Usable(slot)) WPADControlMotor(slot, amplitude0 != 0 ? 1 : 0);
}

int ContEnabledPointer(int slot, int on) {
    // A slot counts as holding a remote unless its last probe found none.
    if (BadSlot(slot) || WPadResult[slot] == WPAD_ERR_NO_CONTROLLER) return 0;
    PadPointerEnabled[slot] = on;
    if (on) KPADEnableDPD(slot);
    else KPADDisableDPD(slot);
    return 1;
}

int ContGetPointerPos(int slot, s_Vector2* out) {
    if (!Usable(slot) || Pads[slot][0].dpd_valid_fg == 0) return 0;
    const KPADVec2& pos = Pads[slot][0].pos;
    // Maps -1..1 onto the screen around its centre at 320, 224: x 0.5 gives 480 and y -0.5 gives
    // 112.
    StoreVec2(out, CONT_SCREEN_WIDTH / 2 + CONT_SCREEN_WIDTH / 2 * pos.x,
              CONT_SCREEN_HEIGHT / 2 + CONT_SCREEN_HEIGHT / 2 * pos.y);
    return 1;
}

int ContGetPointerDelta(int slot, s_Vector2* out) {
    if (!Usable(slot) || Pads[slot][0].dpd_valid_fg == 0) return 0;
    const KPADVec2& vec = Pads[slot][0].vec;
    // A movement has no centre to add: 0.1 across is 32 pixels.
    StoreVec2(out, CONT_SCREEN_WIDTH / 2 * vec.x, CONT_SCREEN_HEIGHT / 2 * vec.y);
    return 1;
}

int ContGetPointerAcc(int slot, s_Vector3* outRemote, s_Vector3* outExtension) {
    if (!Usable(slot)) return 0;
    const KPADStatus& st = Pads[slot][0];
    if (outRemote) StoreVec3(outRemote, st.acc);
    // A muted extension leaves the caller's vector unchanged, although the function still returns
    // 1.
    if (outExtension && !PadIgnoreExtController[slot]) StoreVec3(outExtension, st.ex_status.fs.acc);
    return 1;
}

int ContGetPointerAccMagnitude(int slot, float* outRemote, float* outExtension) {
    if (!Usable(slot)) return 0;
    const KPADStatus& st = Pads[slot][0];
    if (outRemote) *outRemote = st.acc_value;
    // As with the vectors, the output keeps its old value while the extension is muted.
    if (outExtension && !PadIgnoreExtController[slot]) *outExtension = st.ex_status.fs.acc_value;
    return 1;
}

// Points at the live sample, which the next ContRead overwrites.
KPADStatus* ContGetRawData(int slot) { return BadSlot(slot) ? nullptr : &Pads[slot][0]; }

void ContGetStatus(int slot, uint32_t* outType, int32_t* outResult) {
    if (BadSlot(slot)) return;
    if (outType) *outType = WPadType[slot];
    if (outResult) *outResult = WPadResult[slot];
}

// Folds the types with the motion add-on into the plain ones, so callers need to know only remote,
// nunchuk and classic; other types pass through unchanged.
int ContGetType(int slot) {
    if (BadSlot(slot)) return 0;
    switch (WPadType[slot]) {
        case WPAD_DEV_MOTION:
            return WPAD_DEV_REMOTE;
        case WPAD_DEV_MOTION_NUNCHUK:
            return WPAD_DEV_NUNCHUK;
        case WPAD_DEV_MOTION_CLASSIC:
            return WPAD_DEV_CLASSIC;
        default:
            return int(WPadType[slot]);
    }
}

// True under the same condition that makes ContGetReadData answer from the pad, so a remote in the
// slot hides the pad.
int ContGetGCAvailable(int slot) { return !BadSlot(slot) && PadType[slot] == PAD_TYPE_INVALID && PadTypeGC[slot]; }

void ContDisableExtController(int slot) {
    if (!BadSlot(slot)) PadIgnoreExtController[slot] = 1;
}

void ContDisableAllExtControllers() {
    for (int slot = 0; slot < CONT_SLOTS; ++slot) PadIgnoreExtController[slot] = 1;
}

// Looks at new presses and repeats only, so a button that is merely held counts as idle between
// repeats.
int ContAllControllersIdle() {
    for (const s_pad& pad : Pad)
        if (pad.bnew || pad.brepeat) return 0;
    return 1;
}
