// Pad capture: a mode the pad task consults.
#pragma once

long PadCaptureWarmReset();
