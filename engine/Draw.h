// The draw layer's frame: the frame task "DrawThread" that ends each frame, paces it to the vertical
// retrace and measures its time; the frame counters and times every module reads.
#pragma once

#include <cstdint>

#include "engine/QorTypes.h"

struct s_thread;

// Frame counters (all 32-bit) and times (seconds).
extern uint32_t PassCount;     // frames finished
extern uint32_t VblCount;      // retraces since the last frame end
extern uint32_t LastVblCount;  // VblCount at the last frame end
extern uint32_t VblTickCount;
extern uint32_t VBlankCount;   // retraces since start
extern uint32_t MinVblCount;   // least retraces per frame
extern uint32_t FrameCount;    // frames begun
extern int32_t FlipOnIRQ;
extern float ScreenFrameRate;
extern float FrameDuration;
extern const float MAX_FRAME_DURATION;
extern float RealDeltaTime;
extern float DeltaTime;
extern float DeltaTimeScale;
extern float GameTime;
extern float Time;
extern s_thread* DrawThreadPtr;

enum e_FADE_TYPE { FADE_IN = 0, FADE_OUT = 1 };

long DrawColdReset(u_video_mode videomode);
long DrawWarmReset(u_video_mode videomode);
void DrawStartup(int enable);
void DrawExit();
void DrawWait();
void DrawThread(s_thread* thread, void* record);
void GpuVblankIRQ(uint32_t retraceCount);
uint32_t DrawSetClearColor(uint32_t color);
s_thread* DrawFade(e_FADE_TYPE type, float time, uint32_t color, uint8_t useColorAlpha);
