// The pad ring: a ten-frame history of the controller records, advanced once a frame by the input
// task, with a count per pad record and logical button of the input ticks the button has been held.
// Input runs from ZQ_InputStartup at the start of a match to ZQ_InputShutdown at its teardown.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "engine/Pad.h"

struct s_thread;

constexpr int PAD_RING_FRAMES = 10;
constexpr int PAD_RING_RECORDS = 5;  // ports 0 to 3, then the combined record

// One ring frame.
struct PadBuffer {
    int32_t valid;                          // nonzero once the frame has been filled
    s_pad Pad[PAD_RING_RECORDS];            // the four ports, then the combined record
    s_Vector3 Remote[PAD_RING_RECORDS];     // each port's remote acceleration (entries 0 to 3)
    s_Vector3 Nunchuk[PAD_RING_RECORDS];    // each port's extension acceleration (entries 0 to 3)
};

extern PadBuffer PadFrame[PAD_RING_FRAMES];
extern int8_t CurrentPadFrame;  // the newest frame, 0 to 9
extern int32_t PadDownTime[PAD_RING_RECORDS][PAD_BITS];
extern s_thread* ZQ_InputUpdateThreadPtr;  // null while input is stopped
extern int32_t ZQ_Input_ManagerLocals;

// Creates the input task ("ZQ_InputUpdateThread", priority 9399), then InitInput once and TickInput
// eleven times, so that the ring holds real controller data before the first handler reads it.
void ZQ_InputStartup();
// Kills the input task when it runs.
void ZQ_InputShutdown();
// The input task: one TickInput a frame.
void ZQ_InputUpdateThread(s_thread* thread, void* record);
// Every frame valid with no buttons and centred sticks; every held counter 0; newest frame 0.
void InitInput();
// One input tick: advances the ring and copies the controller records into the new frame.
void TickInput();
// The input tick of ad-hoc play: the ring stands still.
void TickAdhocInput();
// The held count (input ticks) of a port 0 to 3 and a logical button below 29, as a float; else 0.
float InputButtonHeldTime(long pad, unsigned long button);
