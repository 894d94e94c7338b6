// Video interface stand-in: retrace pacing, retrace callbacks, blanking.
#include "platform/vi/vi.h"

#include <chrono>
#include <thread>

namespace {

uint32_t s_RetraceCount = 0;
uint32_t s_RetraceLimit = 0;
VIRetraceCallback s_PostRetrace = nullptr;
VIRetraceCallback s_PreRetrace = nullptr;
BOOL s_Black = TRUE;
BOOL s_PendingBlack = TRUE;
std::chrono::steady_clock::time_point s_NextRealRetrace;

void RetraceInterrupt() {
    if (s_PreRetrace) s_PreRetrace(s_RetraceCount);
    if (s_PostRetrace) s_PostRetrace(s_RetraceCount);
}

}  // namespace

void VIInit() {
    s_RetraceCount = 0;
    s_PostRetrace = nullptr;
    s_PreRetrace = nullptr;
    s_Black = TRUE;
    s_PendingBlack = TRUE;
    s_NextRealRetrace = std::chrono::steady_clock::now();
    OSHostSetInterruptHandler(OS_INTR_RETRACE, RetraceInterrupt);
}

void VIWaitForRetrace() {
    if (s_RetraceLimit && s_RetraceCount >= s_RetraceLimit) {
        OSReport("torvane: %u frames shown, stopping\n", s_RetraceCount);
        OSHostExit(0);
    }
    if (OSHostGetClockMode() == OS_CLOCK_REALTIME) {
        s_NextRealRetrace += std::chrono::microseconds(1000000 / 60);
        auto now = std::chrono::steady_clock::now();
        if (s_NextRealRetrace < now) s_NextRealRetrace = now;
        std::this_thread::sleep_until(s_NextRealRetrace);
    } else {
        OSHostAdvanceTime(OS_TICKS_PER_RETRACE);
    }
    ++s_RetraceCount;
    OSHostInterruptPoint(OS_INTR_ALL);
}

uint32_t VIGetRetraceCount() { return s_RetraceCount; }

VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback) {
    VIRetraceCallback old = s_PostRetrace;
    s_PostRetrace = callback;
    return old;
}

VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback callback) {
    VIRetraceCallback old = s_PreRetrace;
    s_PreRetrace = callback;
    return old;
}

void VISetBlack(BOOL black) { s_PendingBlack = black; }

BOOL VIHostIsBlack() { return s_Black; }

void VIFlush() { s_Black = s_PendingBlack; }

void VIHostSetRetraceLimit(uint32_t count) { s_RetraceLimit = count; }
