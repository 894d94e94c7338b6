// The controller hardware the host plays: the four remote slots (each with its extension) and the four
// pad ports. The pad, wpad and kpad libraries read it; the input script (or a test) sets it.
//
// Sampling. The hardware takes one sample of every controller per controller read: a read pass over
// the controllers (probe, remote read and pad read) delivers one sample, and a call that asks for a
// part already delivered since the last sample takes the next one first. Before each new sample is
// taken the sample hook runs with the sample's number (1 for the first read), so frame n of an input
// script is applied at the n-th controller read.
#pragma once

#include <cstdint>

constexpr int CONTROLLER_SLOTS = 4;

// One remote as the host plays it. Sticks and the pointer are in -1..1, accelerations in g.
struct ControllerHostRemote {
    bool connected;
    uint32_t devType;       // the device type the probe reports (0 remote, 1 nunchuk, 2 classic, ...)
    int32_t probeResult;    // what the probe answers while connected (0 present, -2 busy, ...)
    int8_t readStatus;      // the read status of its samples (0 good)
    uint32_t buttons;       // the remote's button word (with the nunchuk's Z and C)
    float pointerX, pointerY;
    bool pointerValid;      // the pointer sees the sensor bar (only while the pointer sensor is on)
    float accX, accY, accZ;
    float stickX, stickY;   // nunchuk stick
    float nunchukAccX, nunchukAccY, nunchukAccZ;
    uint32_t classicButtons;
    float lstickX, lstickY, rstickX, rstickY;
    float ltrigger, rtrigger;
};

// One pad port.
struct ControllerHostPad {
    bool connected;
    int8_t err;  // what a read of a connected pad reports (0 good, -2 not ready, -3 transfer)
    uint16_t buttons;
    int8_t stickX, stickY, substickX, substickY;
    uint8_t triggerL, triggerR;
};

ControllerHostRemote* ControllerHostGetRemote(int slot);  // NULL for a bad slot
ControllerHostPad* ControllerHostGetPad(int port);        // NULL for a bad port
// Power-on: nothing plugged in, no hook, no sample taken.
void ControllerHostReset();

typedef void (*ControllerHostSampleHook)(uint32_t sample, void* user);
void ControllerHostSetSampleHook(ControllerHostSampleHook hook, void* user);
uint32_t ControllerHostSampleCount();

// Platform-internal: the parts a read pass delivers.
enum ControllerHostPart : uint32_t {
    CONTROLLER_PART_PROBE = 1u << 0,   // shifted left by the slot
    CONTROLLER_PART_REMOTE = 1u << 4,  // shifted left by the slot
    CONTROLLER_PART_PADS = 1u << 8,
};
void ControllerHostDeliver(uint32_t part);
