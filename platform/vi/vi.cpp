// Video interface stand-in: retrace pacing, retrace callbacks, modes, the shown frame buffer, blanking.
//
// Three copies of the settings: `pending` (changed by the setters), `flushed` (taken by VIFlush) and
// `shown` (latched from `flushed` at each retrace). The display backend sees the shown copy.
#include "platform/vi/vi.h"
#include "platform/vi/vi_pace.h"

#include <chrono>
#include <thread>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace {

struct VISettings {
    void* xfb = nullptr;
    BOOL black = TRUE;
    uint16_t width = 640;   // frame-buffer width of the mode
    uint16_t height = 480;  // external frame-buffer height of the mode
    uint32_t scanMode = VI_INTERLACE;
};

uint32_t s_RetraceCount = 0;
uint32_t s_RetraceLimit = 0;
VIRetraceCallback s_PostRetrace = nullptr;
VIRetraceCallback s_PreRetrace = nullptr;
VISettings s_Pending, s_Flushed, s_Shown;
uint32_t s_TvFormat = VI_NTSC;
uint32_t s_DtvStatus = 0;
BOOL s_DimmingEnabled = FALSE;
BOOL s_Dimmed = FALSE;
VIHostDisplayFn s_Display = nullptr;
void* s_DisplayUser = nullptr;
// The real-time pace: retraces every 1/60 s from VIInit; the last one a wait returned at.
constexpr std::chrono::steady_clock::duration REAL_RETRACE_PERIOD =
    std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::nanoseconds(1000000000 / 60));
std::chrono::steady_clock::time_point s_LastRealRetrace;
// At the real-time pace: the retraces that passed without a new frame.
uint32_t s_MissedRetraces = 0;

// At the real-time pace the program says as it ends (at the frame limit, when the window is closed, at a
// restart or a return to the menu) how many retraces passed without a new frame, so that a player and a
// test can see it.
bool s_MissedReportHooked = false;
void ReportMissedRetraces() {
    OSReport("torvane: %u of %u retraces passed without a new frame\n", s_MissedRetraces,
             s_RetraceCount + s_MissedRetraces);
}

void RetraceInterrupt() {
    if (s_PreRetrace) s_PreRetrace(s_RetraceCount);
    if (s_PostRetrace) s_PostRetrace(s_RetraceCount);
}

}  // namespace

void VIInit() {
    s_RetraceCount = 0;
    s_PostRetrace = nullptr;
    s_PreRetrace = nullptr;
    s_Pending = s_Flushed = s_Shown = VISettings();
    s_LastRealRetrace = std::chrono::steady_clock::now();
    s_MissedRetraces = 0;
#if defined(__linux__)
    // At the real-time pace the wait for a retrace ends as near the retrace as the host's timers allow,
    // not up to the 50 us later that Linux otherwise lets a thread's timed waits run over.
    if (OSHostGetClockMode() == OS_CLOCK_REALTIME) prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    if (OSHostGetClockMode() == OS_CLOCK_REALTIME && !s_MissedReportHooked) {
        OSHostAddShutdownHook(ReportMissedRetraces);
        s_MissedReportHooked = true;
    }
    OSHostSetInterruptHandler(OS_INTR_RETRACE, RetraceInterrupt);
}

void VIConfigure(const GXRenderModeObj* mode) {
    if (!mode) OSPanic("vi.cpp", __LINE__, "VIConfigure: no render mode\n");
    if (mode->fbWidth == 0 || mode->fbWidth > 720 || mode->xfbHeight == 0 || mode->xfbHeight > 576)
        OSPanic("vi.cpp", __LINE__, "VIConfigure: frame buffer %u x %u out of range\n", mode->fbWidth,
                mode->xfbHeight);
    s_Pending.width = mode->fbWidth;
    s_Pending.height = mode->xfbHeight;
    s_Pending.scanMode = mode->viTVmode & 3;
}

void VIWaitForRetrace() {
    if (s_RetraceLimit && s_RetraceCount >= s_RetraceLimit) {
        OSReport("torvane: %u frames shown, stopping\n", s_RetraceCount);
        OSHostExit(0);
    }
    if (OSHostGetClockMode() == OS_CLOCK_REALTIME) {
        const auto now = std::chrono::steady_clock::now();
        const VIPaceStep step = VIHostPaceStep(s_LastRealRetrace.time_since_epoch().count(),
                                               now.time_since_epoch().count(), REAL_RETRACE_PERIOD.count());
        s_LastRealRetrace = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(step.retrace));
        s_MissedRetraces += step.missed;
        std::this_thread::sleep_until(s_LastRealRetrace);
    } else {
        OSHostAdvanceTime(OS_TICKS_PER_RETRACE);
    }
    ++s_RetraceCount;
    s_Shown = s_Flushed;
    if (s_Display)
        s_Display(s_RetraceCount, s_Shown.xfb, (s_Shown.width + 15u) & ~15u, s_Shown.height, s_Shown.black,
                  s_DisplayUser);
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

void VISetNextFrameBuffer(void* xfb) { s_Pending.xfb = xfb; }
void* VIGetCurrentFrameBuffer() { return s_Shown.xfb; }
void* VIGetNextFrameBuffer() { return s_Pending.xfb; }

void VISetBlack(BOOL black) { s_Pending.black = black ? TRUE : FALSE; }

BOOL VIHostIsBlack() { return s_Flushed.black; }

void VIFlush() { s_Flushed = s_Pending; }

uint32_t VIGetTvFormat() { return s_TvFormat; }
uint32_t VIGetScanMode() { return s_Shown.scanMode; }
uint32_t VIGetDTVStatus() { return s_DtvStatus; }
// Interlaced output alternates fields; the first retrace shows the upper field.
uint32_t VIGetNextField() { return (s_RetraceCount & 1) ? VI_FIELD_BELOW : VI_FIELD_ABOVE; }

BOOL VIEnableDimming(BOOL enable) {
    BOOL old = s_DimmingEnabled;
    s_DimmingEnabled = enable ? TRUE : FALSE;
    return old;
}
uint32_t VIGetDimmingCount() { return (s_DimmingEnabled && s_Dimmed) ? 0 : 1; }

void VIHostSetRetraceLimit(uint32_t count) { s_RetraceLimit = count; }
uint32_t VIHostMissedRetraces() { return s_MissedRetraces; }
void VIHostSetTvFormat(uint32_t format) { s_TvFormat = format; }
void VIHostSetDTVStatus(uint32_t status) { s_DtvStatus = status; }
void VIHostSetDimmed(BOOL dimmed) { s_Dimmed = dimmed; }

void VIHostSetDisplay(VIHostDisplayFn display, void* user) {
    s_Display = display;
    s_DisplayUser = user;
}
