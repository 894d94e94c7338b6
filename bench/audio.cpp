// Mixing cost of the mixer stand-in: 32 looping DSP-ADPCM voices at assorted pitches, mixed to 32 kHz
// stereo. "realtime_x" is how many seconds of audio one core mixes per second (goal: at least 200).
#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/ai/ai.h"
#include "platform/ax/ax.h"
#include "platform/os/os.h"

namespace {

constexpr int kVoices = 32;
constexpr uint32_t kBlockBytes = 4096;  // 512 frames of 14 samples per voice
constexpr int kFramesPerIteration = 1000;
constexpr double kSecondsPerIteration = kFramesPerIteration * double(AX_IN_SAMPLES_PER_FRAME) / AI_SAMPLE_RATE;

void SetUpVoices() {
    OSInit();
    AIInit(nullptr);
    AXInit();
    uint8_t* memory = static_cast<uint8_t*>(OSGetMEM2ArenaLo());
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 24;
    };
    static const int16_t kCoef[16] = {0, 0, 2048, 0, 4096, -2048, 3584, -1536, 3072, -1024, 1536, 0, 3840, -1920,
                                      2560, -512};
    for (int v = 0; v < kVoices; ++v) {
        uint8_t* block = memory + v * kBlockBytes;
        for (uint32_t i = 0; i < kBlockBytes; ++i)
            block[i] = i % 8 == 0 ? uint8_t((next() & 0x70) | (4 + next() % 6)) : uint8_t(next());
        const uint32_t base = AXNibbleAddr(AXAudioMap(block, kBlockBytes));
        AXVPB* voice = AXAcquireVoice(15, nullptr, uint32_t(v));
        AXPBADDR addr = {1, AX_PB_FORMAT_ADPCM, base, base + kBlockBytes * 2 - 1, base};
        AXSetVoiceAddr(voice, &addr);
        AXPBADPCM adpcm = {};
        std::memcpy(adpcm.coef, kCoef, sizeof kCoef);
        AXSetVoiceAdpcm(voice, &adpcm);
        AXPBMIX mix = {};
        mix.vL = uint16_t(2000 + v * 100);
        mix.vR = uint16_t(5000 - v * 100);
        AXSetVoiceMix(voice, &mix);
        AXPBVE ve = {0x8000, 0};
        AXSetVoiceVe(voice, &ve);
        AXSetVoiceSrcType(voice, AX_SRC_TYPE_LINEAR);
        // From 16 kHz to 48 kHz sample data.
        const uint32_t ratio = 0x8000 + uint32_t(v) * 0x800;
        AXPBSRC src = {uint16_t(ratio >> 16), uint16_t(ratio), 0, {}};
        AXSetVoiceSrc(voice, &src);
        AXSetVoiceState(voice, AX_PB_STATE_RUN);
    }
}

void BM_Mix32AdpcmVoices(benchmark::State& state) {
    SetUpVoices();
    int16_t frame[AX_IN_SAMPLES_PER_FRAME * 2];
    for (auto _ : state) {
        for (int f = 0; f < kFramesPerIteration; ++f) {
            AXHostMixFrame(frame);
            benchmark::DoNotOptimize(frame);
        }
    }
    state.counters["realtime_x"] =
        benchmark::Counter(double(state.iterations()) * kSecondsPerIteration, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mix32AdpcmVoices)->Unit(benchmark::kMillisecond);

}  // namespace
