// Audio interface stand-in: frame timing by console time and the hand-over to the host backend.
#include "platform/ai/ai.h"

#include <cstring>

namespace {

// Plays audio frames at the pace of console time. The audio interrupt works out how many frames
// are due since AIInit and, for each one not yet played, asks the registered callback for samples,
// then passes the frame to the sink. The callback must call AIInitDMA before it returns, or the
// frame is silent.
bool s_Initialised = false;
OSTime s_StartTime = 0;
uint64_t s_FramesPlayed = 0;
AIDCallback s_DMACallback = nullptr;
AIHostSink s_Sink = nullptr;
void* s_SinkUser = nullptr;

int16_t s_Frame[AI_FRAME_SAMPLES * 2];
bool s_FrameGiven = false;

// Audio frames that console time has completed since the start.
uint64_t FramesDue() {
    OSTime elapsed = OSGetTime() - s_StartTime;
    if (elapsed <= 0) return 0;
    // Multiplies in 128 bits so long runs cannot overflow; 3 ms gives 96 samples, one frame. Using
    // the total elapsed time keeps rounding from building up.
    unsigned __int128 samples = (unsigned __int128)elapsed * AI_SAMPLE_RATE / OS_TIMER_CLOCK;
    return uint64_t(samples / AI_FRAME_SAMPLES);
}

void AudioInterrupt() {
    if (!s_Initialised) return;
    uint64_t due = FramesDue();
    while (s_FramesPlayed < due) {
        s_FrameGiven = false;
        if (s_DMACallback) s_DMACallback();
        if (!s_FrameGiven) std::memset(s_Frame, 0, sizeof s_Frame);
        ++s_FramesPlayed;
        if (s_Sink) s_Sink(s_Frame, AI_FRAME_SAMPLES, s_SinkUser);
    }
}

}  // namespace

void AIInit(void*) {
    s_Initialised = true;
    s_StartTime = OSGetTime();
    s_FramesPlayed = 0;
    // Register the callback after this call, which clears it; the sink is kept.
    s_DMACallback = nullptr;
    OSHostSetInterruptHandler(OS_INTR_AUDIO, AudioInterrupt);
}

BOOL AICheckInit() { return s_Initialised ? TRUE : FALSE; }

AIDCallback AIRegisterDMACallback(AIDCallback callback) {
    AIDCallback old = s_DMACallback;
    s_DMACallback = callback;
    return old;
}

void AIInitDMA(const int16_t* samples, uint32_t bytes) {
    uint32_t n = bytes < sizeof s_Frame ? bytes : uint32_t(sizeof s_Frame);
    std::memcpy(s_Frame, samples, n);
    if (n < sizeof s_Frame) std::memset(reinterpret_cast<uint8_t*>(s_Frame) + n, 0, sizeof s_Frame - n);
    s_FrameGiven = true;
}

void AIHostSetSink(AIHostSink sink, void* user) {
    s_Sink = sink;
    s_SinkUser = user;
}

uint64_t AIHostGetFrameCount() { return s_FramesPlayed; }
