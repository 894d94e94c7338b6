// The draw layer's console half: the graphics processor and video set-up, the two external frame buffers,
// the frame end and start, the retrace callback, the render-state setters' hardware effects, immediate
// vertices, matrix loads and the hardware lights. Callers use engine/Draw.h; this header is for the draw
// layer's own files, the screenshot module and tests.
#pragma once

#include <cstdint>

#include "engine/Draw.h"
#include "platform/gx/gx.h"

// Frame buffers (native pointers) and the buffer the current frame is copied into.
extern uint8_t* FrameBuffer[2];
extern uint32_t XfbFrameBufferSize;
extern uint32_t ActiveBuffer;
extern uint8_t* GpuBufferPtr;
extern uint32_t GpuCurrentDrawEnv;
extern GXRenderModeObj* GpuRenderModePtr;
extern GXRenderModeObj LocalRenderModeBuffer;
extern uint8_t* ScreenShotWorkingBuffer;
constexpr uint32_t SCREENSHOT_WORKING_BUFFER_SIZE = 7680;

// A hardware light and the draw light it comes from.
struct s_hardware_light {
    GXLightObj lightObj;
    uint32_t lightId;  // 1 << slot
    int32_t index;     // the draw light
    uint32_t flags;    // LF_light_diffuse, LF_light_specular, LF_light_directional, LF_light_positional
};
extern s_hardware_light GXLights[DRAW_MAX_LIGHTS];
extern int32_t numGXLights;
extern uint8_t LightEnableColorChan0, LightEnableAlphaChan0, LightEnableColorChan1, LightEnableAlphaChan1;
extern int specularStage;
extern int isFlatColor;

// The next vertex of the primitive begun, for the draw layer's files that build a vertex where it goes: a
// vertex built field by field in a local and copied in whole by DrawVertex at once is read back before its
// stores have reached the cache (the copy's wide loads wait on them). Stops the program as DrawVertex does
// when the buffer is full.
s_draw_vertex* DrawVertexSlot();

// Gives back what the warm reset made (the frame task and the viewport pool) so that it can run again.
void DrawWarmResetRelease();
void DrawHardwareColdReset();
void DrawHardwareWarmReset();
void GpuWarmReset();
void GpuSetTvMode(uint32_t tvMode, u_video_mode mode);
void GpuVblankIRQ(uint32_t retraceCount);
void GpuDrawDone();
// The frame time of the frame just ended, from the retraces it took (portable half).
void DrawMeasureFrame();
