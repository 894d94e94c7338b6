// Audio interface stand-in: the console's output stage. It asks for one audio frame (96 stereo samples at
// 32 kHz) whenever console time has moved past the end of the last one, at the interrupt points of the
// OS stand-in, and hands every frame it plays to the host's audio backend (none, or a WAV file).
#pragma once

#include <cstdint>

#include "platform/os/os.h"

constexpr uint32_t AI_SAMPLE_RATE = 32000;
constexpr uint32_t AI_FRAME_SAMPLES = 96;  // stereo sample pairs per audio frame

typedef void (*AIDCallback)();

// Starts the interface; the argument (a stack for its callbacks on the console) is not used. Frames
// are counted from console time at this call.
void AIInit(void* stack);
BOOL AICheckInit();
// The callback that produces the next frame (the mixer); it gives the frame with AIInitDMA.
AIDCallback AIRegisterDMACallback(AIDCallback callback);
// The frame to play next: `bytes` of interleaved 16-bit left/right samples. A frame that no callback
// gives plays as silence.
void AIInitDMA(const int16_t* samples, uint32_t bytes);

// Host: where the played frames go. `frames` stereo pairs, interleaved left, right.
typedef void (*AIHostSink)(const int16_t* samples, uint32_t frames, void* user);
void AIHostSetSink(AIHostSink sink, void* user);
// Host: audio frames played since AIInit.
uint64_t AIHostGetFrameCount();
