// The frame: retrace pacing and frame time. Drawing itself comes with the graphics layer.
#include "engine/Draw.h"

#include "engine/Model.h"
#include "engine/NGC/NGC_Clock.h"
#include "engine/QorThread.h"
#include "platform/vi/vi.h"

uint32_t PassCount = 0;
uint32_t VblCount = 0;
uint32_t LastVblCount = 0;
uint32_t VblTickCount = 0;
uint32_t VBlankCount = 0;
uint32_t MinVblCount = 1;
uint32_t FrameCount = 0;
int32_t FlipOnIRQ = 0;
float ScreenFrameRate = 60.0f;
float FrameDuration = 1.0f / 60.0f;
const float MAX_FRAME_DURATION = 1.0f / 30.0f;
float RealDeltaTime = 1.0f / 60.0f;
float DeltaTime = 1.0f / 60.0f;
float DeltaTimeScale = 1.0f;
float GameTime = 0.0f;
float Time = 0.0f;
s_thread* DrawThreadPtr = nullptr;

namespace {
uint32_t s_ClearColor = 0x000000FF;
}

void GpuVblankIRQ(uint32_t) {
    ++VblCount;
    ++VblTickCount;
    ++VBlankCount;
    if (FlipOnIRQ && VblCount >= MinVblCount) FlipOnIRQ = 0;
}

long DrawColdReset(u_video_mode) {
    ScreenFrameRate = 60.0f;
    FrameDuration = 1.0f / ScreenFrameRate;
    FrameCount = 0;
    DeltaTimeScale = 1.0f;
    PassCount = 0;
    FlipOnIRQ = 0;
    Time = 0.0f;
    ClockResetTimer(0);
    VISetPostRetraceCallback(GpuVblankIRQ);
    VblTickCount = 0;
    return 0;
}

long DrawWarmReset(u_video_mode) {
    MinVblCount = 1;
    GameTime = 0.0f;
    ClockResetTimer(1);
    DrawThreadPtr = ThreadInsertPriorityDebug("DrawThread", nullptr, nullptr, DrawThread, nullptr, 3200);
    return 0;
}

void DrawStartup(int) {}
void DrawExit() {}

void DrawWait() { VIWaitForRetrace(); }

// Ends the frame drawn by the tasks above it and opens the next.
void DrawThread(s_thread*, void*) {
    ++FrameCount;
    // Pacing: at most one frame per retrace; a frame that missed the retrace is shown at the next one.
    FlipOnIRQ = 0;
    if (VblCount < MinVblCount) {
        FlipOnIRQ = 1;
        while (VblCount < MinVblCount) VIWaitForRetrace();
    } else {
        VIWaitForRetrace();
        VIFlush();
    }
    // Frame time in whole retraces, clamped to 1/30 s.
    RealDeltaTime = float(VblCount) * FrameDuration;
    if (RealDeltaTime > MAX_FRAME_DURATION && RealDeltaTime > float(MinVblCount) * FrameDuration)
        RealDeltaTime = MAX_FRAME_DURATION;
    DeltaTime = RealDeltaTime * DeltaTimeScale;
    GameTime += RealDeltaTime;
    Time += RealDeltaTime;
    LastVblCount = VblCount;
    VblCount = 0;
    ++PassCount;
    ClockResetTimer(1);
    // Frame start: the next frame fills the other half of the skinned-vertex buffer.
    SkinningFrame ^= 1;
    OutVertsSkinnedOffset = 0;
}

uint32_t DrawSetClearColor(uint32_t color) {
    uint32_t old = s_ClearColor;
    s_ClearColor = color;
    return old;
}

s_thread* DrawFade(e_FADE_TYPE, float, uint32_t, uint8_t) { return nullptr; }
