// The pad layer: the pad task turns the controller driver's raw words into held, new, released and
// repeat words, keeps the union of the four pads and runs the rumble timers.
#include "engine/Pad.h"

#include <cstring>

#include "engine/Draw.h"
#include "engine/Mouse.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/PadCapture.h"
#include "engine/QorThread.h"

// Turns raw controller words into button state once per run of PadThread, which PadWarmReset
// registers. PadThread reads the controllers, clears PadAny, passes each connected pad through
// PadUpdateDigital, which also merges it into PadAny, and then advances the rumble timers.
// PadColdReset has to run first, because it fills the remap tables. Repeat and rumble times count
// down by RealDeltaTime.
s_pad Pad[PAD_COUNT];
s_pad PadAny;
float PadInitialDelay = 1.0f / 3.0f;
float PadRepeatDelay = 0.05f;
int32_t PadActivePad = 0;
s_thread* PadThreadPtr = nullptr;
int VibrationEnabled = 1;

long PadColdReset() {
    for (s_pad& pad : Pad) {
        std::memset(&pad, 0, sizeof pad);
        pad.status = 0;
        pad.repeatDelay = PadInitialDelay;
        // Each button starts mapped to itself; the zeros left by the memset would swallow every
        // press.
        for (int i = 0; i < PAD_BITS; ++i) pad.remap[i] = 1u << i;
    }
    std::memset(&PadAny, 0, sizeof PadAny);
    return 0;
}

long PadWarmReset() {
    PadInitialDelay = 1.0f / 3.0f;
    PadRepeatDelay = 0.05f;
    PadActivePad = 0;
    PadThreadPtr = ThreadInsertPriorityDebug("PadThread", nullptr, nullptr, PadThread, nullptr, 9500);
    PadStartup();
    return 0;
}

// Clears the words but keeps the remap tables. A button held across this call counts as new at the
// next update, since the old word is then zero.
void PadStartup() {
    for (s_pad& pad : Pad) pad.bnew = pad.bdown = pad.brepeat = 0;
    PadAny.bnew = PadAny.bdown = PadAny.brepeat = 0;
}

void PadUpdateDigital(s_pad* pad, uint32_t rawBits) {
    pad->buttons = rawBits;
    uint32_t old = pad->bdown;
    uint32_t down = 0;
    for (int i = 0; i < PAD_BITS; ++i)
        if (rawBits & (1u << i)) down |= pad->remap[i];
    pad->bdown = down;

    // Any change in the held set restarts the initial delay for all buttons. The repeat delay is
    // reloaded rather than carried over: at 0.02 s a frame, 0.05 runs 0.03, 0.01, -0.01, so a
    // repeat comes every third frame.
    if (down == old) {
        pad->repeatDelay -= RealDeltaTime;
        pad->holdTime += RealDeltaTime;
        if (pad->repeatDelay <= 0.0f) {
            pad->brepeat = down;
            pad->repeatDelay = PadRepeatDelay;
        } else {
            pad->brepeat = 0;
        }
    } else {
        pad->holdTime = 0.0f;
        pad->brepeat = 0;
        pad->repeatDelay = PadInitialDelay;
    }
    pad->bnew = down & ~old;
    // The changed bits that are not new: from 0110 to 0011 the change is 0101, new is 0001 and
    // released is 0100.
    pad->breleased = (old ^ down) & ~pad->bnew;
    pad->brepeat |= pad->bnew;

    PadAny.bdown |= pad->bdown;
    PadAny.bnew |= pad->bnew;
    PadAny.breleased |= pad->breleased;
    PadAny.brepeat |= pad->brepeat;

    if (pad == &Pad[0] && (down & PAD_SELECT)) {
        pad->shift.bnew = down & ~pad->shift.bdown;
        pad->shift.bdown = down;
    }
}

void PadThread(s_thread*, void*) {
    ContRead();
    // PadUpdateDigital only ORs into PadAny, so last frame's union must go before the loop.
    std::memset(&PadAny, 0, sizeof PadAny);
    for (int slot = 0; slot < PAD_COUNT; ++slot) {
        s_pad& pad = Pad[slot];
        uint32_t raw = 0;
        if (!ContGetReadData(slot, &raw, pad.analog, pad.buttonType)) {
            // An empty slot reads all zero at once, without a released word.
            pad.status = pad.buttons = pad.bnew = pad.bdown = pad.breleased = pad.brepeat = 0;
            pad.repeatDelay = PadInitialDelay;
            std::memset(pad.digital, 0, sizeof pad.digital);
            std::memset(pad.analog, 0, sizeof pad.analog);
            std::memset(pad.buttonType, 0, sizeof pad.buttonType);
        } else if (PadCaptureGetMode() == PAD_CAPTURE_WRITING) {
            // In this mode only the raw word is stored; the derived words and PadAny are not
            // updated here.
            pad.buttons = raw;
        } else {
            pad.status = 1;
            PadUpdateDigital(&pad, raw);
        }
    }
    PadProcessVibe();
    // Debug: select held with a new B switches the mouse on or off.
    if ((Pad[0].bdown & PAD_SELECT) && (Pad[0].bnew & PAD_B)) {
        if (MouseGetEnabledStatus()) MouseDisable();
        else MouseEnable();
    }
}

void PadProcessVibe() {
    if (!VibrationEnabled) return;
    for (int slot = 0; slot < PAD_COUNT; ++slot) {
        s_vibe& vibe = Pad[slot].vibe;
        if (!vibe.progAddr) continue;
        // A timer that starts at zero is not counted, so such an effect runs until its progAddr is
        // cleared.
        if (vibe.timer > 0.0f) {
            vibe.timer -= RealDeltaTime;
            if (vibe.timer <= 0.0f) {
                PadSetVibe(slot, 0, 0);
                vibe.progAddr = nullptr;
                vibe.priority = 0;
                // Skips the duty step, which could switch the motor on again in the same frame.
                continue;
            }
        }
        if (vibe.dutyTimer > 0.0f) {
            vibe.dutyTimer -= RealDeltaTime;
            if (vibe.dutyTimer <= 0.0f) {
                // Flips between on and off every duty seconds; a duty of 0 leaves the timer at
                // zero and ends the flipping.
                vibe.dutyStatus ^= 1;
                vibe.dutyTimer = vibe.duty;
                if (vibe.dutyStatus) PadSetVibe(slot, vibe.amplitude0, vibe.amplitude1);
                else PadSetVibe(slot, 0, 0);
            }
        }
    }
}

void PadVibeClearAll() {
    for (int slot = 0; slot < PAD_COUNT; ++slot) {
        PadSetVibe(slot, 0, 0);
        Pad[slot].vibe.progAddr = nullptr;
        Pad[slot].vibe.priority = 0;
    }
}

float PadAnalogToVectorXZ(const s_pad* pad, int firstBit, s_Vector3* outVector, s_Vector3* outNormal) {
    auto axis = [](int32_t analog) {
        // 64 gives about 0.50, and -128 gives -1.004, cut to -1.
        float v = float(analog) / 255.0f * 2.0f;
        return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
    };
    outVector->x = axis(pad->analog[firstBit]);
    outVector->y = 0.0f;
    outVector->z = axis(pad->analog[firstBit + 2]);
    float length = Vect3Normal(outNormal, outVector);
    // A full diagonal (1, 0, 1) has length 1.41 and returns 1; outVector itself stays uncut.
    return length > 1.0f ? 1.0f : length;
}
