// Pad capture: only a mode that the pad task consults (while writing, the pad task keeps the raw word
// and leaves the pads' edges alone).
#pragma once

#include <cstdint>

struct s_thread;

enum e_pad_capture_mode { PAD_CAPTURE_IDLE = 0, PAD_CAPTURE_READING = 1, PAD_CAPTURE_WRITING = 2 };

// One captured frame.
struct s_pad_capture {
    int32_t duration;
    int16_t analog[9];
    uint32_t digital;
    float realDeltaTime;
};

extern e_pad_capture_mode PadCaptureMode;
extern s_pad_capture* PadCaptureBuffer;
extern uint32_t PadCaptureBufferSize;
extern s_thread* PadCaptureThreadPtr;

long PadCaptureWarmReset();
e_pad_capture_mode PadCaptureGetMode();
