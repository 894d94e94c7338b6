#include "engine/PadCapture.h"

long PadCaptureWarmReset() { return 0; }
