// Pad stand-in: the four pad ports, read all at once. A port that has reported "no controller" keeps
// reporting it until it is reset (PADReset), so that a pad plugged in later is found.
#pragma once

#include <cstdint>

#include "platform/os/os.h"

constexpr int PAD_MAX_CONTROLLERS = 4;

// The pad's button word.
constexpr uint16_t PAD_BUTTON_LEFT = 0x0001;
constexpr uint16_t PAD_BUTTON_RIGHT = 0x0002;
constexpr uint16_t PAD_BUTTON_DOWN = 0x0004;
constexpr uint16_t PAD_BUTTON_UP = 0x0008;
constexpr uint16_t PAD_BUTTON_Z = 0x0010;
constexpr uint16_t PAD_BUTTON_R = 0x0020;
constexpr uint16_t PAD_BUTTON_L = 0x0040;
constexpr uint16_t PAD_BUTTON_A = 0x0100;
constexpr uint16_t PAD_BUTTON_B = 0x0200;
constexpr uint16_t PAD_BUTTON_X = 0x0400;
constexpr uint16_t PAD_BUTTON_Y = 0x0800;
constexpr uint16_t PAD_BUTTON_START = 0x1000;

// Port errors.
constexpr int8_t PAD_ERR_NONE = 0;
constexpr int8_t PAD_ERR_NO_CONTROLLER = -1;
constexpr int8_t PAD_ERR_NOT_READY = -2;
constexpr int8_t PAD_ERR_TRANSFER = -3;

// Port masks: bit 31 is port 0.
constexpr uint32_t PAD_PORT_BIT(int port) { return 0x80000000u >> port; }

struct PADStatus {
    uint16_t button;
    int8_t stickX, stickY;
    int8_t substickX, substickY;
    uint8_t triggerL, triggerR;
    uint8_t analogA, analogB;
    int8_t err;
};

BOOL PADInit();
// Fills all four ports; a port without a usable pad reads zero with its error.
uint32_t PADRead(PADStatus status[PAD_MAX_CONTROLLERS]);
BOOL PADReset(uint32_t mask);
BOOL PADRecalibrate(uint32_t mask);

// Host: the calls the pad library was given, for tests.
uint32_t PADHostResetCount();
uint32_t PADHostLastResetMask();
uint32_t PADHostRecalibrateMask();  // every mask recalibrated so far, ORed
