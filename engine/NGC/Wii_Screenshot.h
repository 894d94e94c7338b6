// Development screenshots over the host I/O link: a host program asks the running game for a picture of
// the embedded frame buffer (as 24-bit RGB) or of the external frame buffer (as stored), and gets it in
// chunks of 7,680 bytes, one per mail. Served from the frame end.
//
// Mail word: bits 16-23 the command, bits 0-15 the argument (bit 15: the next render pass; the rest: a
// chunk index). Commands: 1 echo, 2 picture of the external buffer, 3 picture of the embedded buffer,
// 4 sizes, 5 scale 1, 6 scale 2. The sizes record (32 bytes, big-endian): embedded width and height,
// external width and height (16 bits each), then 24 reserved bytes.
#pragma once

#include <cstdint>

#include "platform/vi/vi.h"

constexpr uint32_t SCREENSHOT_CHUNK_SIZE = 7680;

enum GRAB_STATUS {
    GRAB_NOT_TRANSFERING = 0,
    GRAB_PENDING = 1,
    GRAB_TRANSFERING = 2,
    GRAB_WAITFORMAIL = 3,
    GRAB_RENDERING = 4,
    GRAB_FINALIZE = 5
};
enum GRAB_SOURCE { GRAB_FROM_EFB = 0, GRAB_FROM_XFB = 1 };

extern GRAB_STATUS g_grabStatus;
extern GRAB_SOURCE g_grabSource;
extern int g_connected;

// Power-on: no host connected, no picture under way, the sizes and scale the program starts with (the
// draw hardware's cold reset).
void SCREENSHOTColdReset();
void SCREENSHOTService();
void SCREENSHOTCaptureEFB(uint8_t* workBuffer, uint32_t workBufferSize);
void SCREENSHOTCaptureXFB(uint8_t* frameBuffer);
void SCREENSHOTSetEFBSize(uint16_t height, uint16_t width, uint16_t scale);
void SCREENSHOTSetXFBSize(uint16_t height, uint16_t width, uint16_t scale);
void SCREENSHOTSetRenderModeObj(const GXRenderModeObj* renderMode, uint16_t scale);
