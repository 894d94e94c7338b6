// Remote driver stand-in: probing the four remote slots, the rumble motor, the driver's state and the
// memory hooks it allocates its work memory through.
//
// The driver's state moves only at WPADGetStatus, an interrupt point for the remote driver: the set-up
// that KPADInit starts finishes there (the work memory is taken through the registered hook at that
// moment, when the main thread is polling and so cannot be inside the allocator).
#pragma once

#include <cstdint>

#include "platform/os/os.h"

constexpr int WPAD_MAX_CONTROLLERS = 4;

// Device types the probe reports.
constexpr uint32_t WPAD_DEV_REMOTE = 0;
constexpr uint32_t WPAD_DEV_NUNCHUK = 1;
constexpr uint32_t WPAD_DEV_CLASSIC = 2;
constexpr uint32_t WPAD_DEV_MOTION = 5;          // a motion-sensor extension between remote and extension
constexpr uint32_t WPAD_DEV_MOTION_NUNCHUK = 6;
constexpr uint32_t WPAD_DEV_MOTION_CLASSIC = 7;
constexpr uint32_t WPAD_DEV_NONE = 253;          // reported for an empty slot

// Probe and read results.
constexpr int32_t WPAD_ERR_NONE = 0;
constexpr int32_t WPAD_ERR_NO_CONTROLLER = -1;
constexpr int32_t WPAD_ERR_BUSY = -2;
constexpr int32_t WPAD_ERR_TRANSFER = -3;
constexpr int32_t WPAD_ERR_INVALID = -4;    // a read whose pointer and motion data are not to be trusted
constexpr int32_t WPAD_ERR_CORRUPTED = -7;  // a read whose extension data is not to be trusted

// Driver states (WPADGetStatus).
constexpr int32_t WPAD_STATE_DISABLED = 0;
constexpr int32_t WPAD_STATE_ENABLING = 1;
constexpr int32_t WPAD_STATE_SETUP = 3;
constexpr int32_t WPAD_STATE_DISABLING = 4;

// The remote's button word (the nunchuk's Z and C included).
constexpr uint32_t WPAD_BUTTON_LEFT = 0x0001;
constexpr uint32_t WPAD_BUTTON_RIGHT = 0x0002;
constexpr uint32_t WPAD_BUTTON_DOWN = 0x0004;
constexpr uint32_t WPAD_BUTTON_UP = 0x0008;
constexpr uint32_t WPAD_BUTTON_PLUS = 0x0010;
constexpr uint32_t WPAD_BUTTON_2 = 0x0100;
constexpr uint32_t WPAD_BUTTON_1 = 0x0200;
constexpr uint32_t WPAD_BUTTON_B = 0x0400;
constexpr uint32_t WPAD_BUTTON_A = 0x0800;
constexpr uint32_t WPAD_BUTTON_MINUS = 0x1000;
constexpr uint32_t WPAD_BUTTON_Z = 0x2000;
constexpr uint32_t WPAD_BUTTON_C = 0x4000;
constexpr uint32_t WPAD_BUTTON_HOME = 0x8000;

// The classic controller's button word.
constexpr uint32_t WPAD_CL_BUTTON_UP = 0x0001;
constexpr uint32_t WPAD_CL_BUTTON_LEFT = 0x0002;
constexpr uint32_t WPAD_CL_TRIGGER_ZR = 0x0004;
constexpr uint32_t WPAD_CL_BUTTON_X = 0x0008;
constexpr uint32_t WPAD_CL_BUTTON_A = 0x0010;
constexpr uint32_t WPAD_CL_BUTTON_Y = 0x0020;
constexpr uint32_t WPAD_CL_BUTTON_B = 0x0040;
constexpr uint32_t WPAD_CL_TRIGGER_ZL = 0x0080;
constexpr uint32_t WPAD_CL_TRIGGER_R = 0x0200;
constexpr uint32_t WPAD_CL_BUTTON_PLUS = 0x0400;
constexpr uint32_t WPAD_CL_BUTTON_HOME = 0x0800;
constexpr uint32_t WPAD_CL_BUTTON_MINUS = 0x1000;
constexpr uint32_t WPAD_CL_TRIGGER_L = 0x2000;
constexpr uint32_t WPAD_CL_BUTTON_DOWN = 0x4000;
constexpr uint32_t WPAD_CL_BUTTON_RIGHT = 0x8000;

typedef void* (*WPADAlloc)(uint32_t size);
typedef uint8_t (*WPADFree)(void* block);

void WPADRegisterAllocator(WPADAlloc alloc, WPADFree free);
int32_t WPADGetStatus();  // an interrupt point for the remote driver
// 0 with the device type when a remote answers, WPAD_ERR_NO_CONTROLLER for an empty slot, or what the
// remote's state says (WPAD_ERR_BUSY while the driver is busy with it).
int32_t WPADProbe(int32_t chan, uint32_t* type);
void WPADDisconnect(int32_t chan);  // the slot reads empty until the remote is connected again
void WPADControlMotor(int32_t chan, uint32_t command);  // 0 off, anything else on
void WPADReconnect();

// Platform-internal: the set-up KPADInit starts.
void WPADHostStartSetup();

// Host: for tests.
BOOL WPADHostMotorOn(int32_t chan);
uint32_t WPADHostReconnectCount();
// The driver reports WPAD_STATE_DISABLING for the next `polls` status polls, then frees its work memory
// and reports WPAD_STATE_DISABLED.
void WPADHostBeginShutdown(uint32_t polls);
// The work memory the driver took through the allocation hook (NULL when none).
void* WPADHostWorkMemory();
