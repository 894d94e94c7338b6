// Pad capture: the mode the pad task consults.
#include "engine/PadCapture.h"

// Keeps the capture state in plain globals; the warm reset puts them back to idle, null and zero,
// and callers read the mode through the getter.
e_pad_capture_mode PadCaptureMode = PAD_CAPTURE_IDLE;
s_pad_capture* PadCaptureBuffer = nullptr;
uint32_t PadCaptureBufferSize = 0;
s_thread* PadCaptureThreadPtr = nullptr;

long PadCaptureWarmReset() {
    PadCaptureMode = PAD_CAPTURE_IDLE;
    PadCaptureBuffer = nullptr;
    PadCaptureBufferSize = 0;
    PadCaptureThreadPtr = nullptr;
    return 0;
}

e_pad_capture_mode PadCaptureGetMode() { return PadCaptureMode; }
