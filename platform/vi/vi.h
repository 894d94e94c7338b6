// Video interface stand-in: the retrace wait that paces every frame, the retrace callbacks, video modes,
// the frame buffer shown and blanking.
// VIWaitForRetrace is the main interrupt point: the console clock moves one retrace (deterministic mode)
// or the host waits for the next 1/60 s (real-time mode); the settings of the last VIFlush are latched
// (the next frame buffer, blanking, the mode), the display backend is handed the buffer shown at this
// retrace, then every due interrupt source is served and the post-retrace callback runs.
// A VISetNextFrameBuffer + VIFlush made inside the callback is therefore shown from the following retrace.
#pragma once

#include <cstdint>

#include "platform/os/os.h"

typedef void (*VIRetraceCallback)(uint32_t retraceCount);

// TV formats and modes (numbering of this library).
enum VITvFormat { VI_NTSC = 0, VI_PAL = 1, VI_MPAL = 2, VI_EURGB60 = 3 };
enum VIScanMode { VI_INTERLACE = 0, VI_NON_INTERLACE = 1, VI_PROGRESSIVE = 2 };
enum VIXFBMode { VI_XFBMODE_SF = 0, VI_XFBMODE_DF = 1 };
enum VIField { VI_FIELD_ABOVE = 1, VI_FIELD_BELOW = 0 };
// TV mode of a render mode: format * 4 + scan mode.
#define VI_TVMODE(format, scan) (uint32_t(format) * 4 + uint32_t(scan))

// A render mode: the frame-buffer and video sizes of one way of driving the television.
struct GXRenderModeObj {
    uint32_t viTVmode;
    uint16_t fbWidth;    // embedded and external frame-buffer width
    uint16_t efbHeight;  // embedded frame-buffer height
    uint16_t xfbHeight;  // external frame-buffer height
    uint16_t viXOrigin;
    uint16_t viYOrigin;
    uint16_t viWidth;
    uint16_t viHeight;
    uint32_t xFBmode;
    uint8_t field_rendering;
    uint8_t aa;
    uint8_t sample_pattern[12][2];
    uint8_t vfilter[7];
};

void VIInit();
void VIConfigure(const GXRenderModeObj* mode);
void VIWaitForRetrace();
uint32_t VIGetRetraceCount();
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback);
VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback callback);
void VISetNextFrameBuffer(void* xfb);
void* VIGetCurrentFrameBuffer();  // the buffer shown at the last retrace
void* VIGetNextFrameBuffer();     // the buffer set for the next flush
void VISetBlack(BOOL black);
BOOL VIHostIsBlack();
void VIFlush();
uint32_t VIGetTvFormat();
uint32_t VIGetScanMode();
uint32_t VIGetDTVStatus();  // 1 when the cable allows progressive scan
uint32_t VIGetNextField();
BOOL VIEnableDimming(BOOL enable);  // returns the previous setting
uint32_t VIGetDimmingCount();       // 0 while the screen is dimmed

// Host: stop the program (status 0) when the retrace count reaches `count`; 0 means never.
void VIHostSetRetraceLimit(uint32_t count);
// Host: the console's TV format, the progressive cable and the dimmed state (tests and host options).
void VIHostSetTvFormat(uint32_t format);
void VIHostSetDTVStatus(uint32_t status);
void VIHostSetDimmed(BOOL dimmed);

// Host: the display backend. At every retrace it receives the retrace number and the picture shown:
// the external frame buffer (YUYV 4:2:2, `width` pixels a row, `height` rows), or NULL when no buffer
// has been shown yet. `black` is set while the output is blanked (the picture is then black).
typedef void (*VIHostDisplayFn)(uint32_t retraceCount, const void* xfb, uint32_t width, uint32_t height,
                                BOOL black, void* user);
void VIHostSetDisplay(VIHostDisplayFn display, void* user);

