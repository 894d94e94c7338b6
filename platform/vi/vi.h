// Video interface stand-in: the retrace wait that paces every frame, the retrace callbacks and blanking.
// VIWaitForRetrace is the main interrupt point: the console clock moves one retrace (deterministic mode)
// or the host waits for the next 1/60 s (real-time mode), then every due interrupt source is served
// and the post-retrace callback runs.
#pragma once

#include <cstdint>

#include "platform/os/os.h"

typedef void (*VIRetraceCallback)(uint32_t retraceCount);

void VIInit();
void VIWaitForRetrace();
uint32_t VIGetRetraceCount();
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback);
VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback callback);
void VISetBlack(BOOL black);
BOOL VIHostIsBlack();
void VIFlush();

// Host: stop the program (status 0) when the retrace count reaches `count`; 0 means never.
void VIHostSetRetraceLimit(uint32_t count);
