// Mixing cost of the mixer stand-in: looping DSP-ADPCM (encoded with the tools' encoder) or PCM16 voices
// at assorted pitches (from 16 kHz to about 79 kHz sample data), mixed to 32 kHz stereo. "realtime_x" is
// how many seconds of audio one core mixes per second (goal: at least 300 with 64 ADPCM voices, 250 with
// 64 PCM16 voices).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/ai/ai.h"
#include "platform/ax/ax.h"
#include "platform/os/ByteOrder.h"
#include "platform/os/os.h"
#include "tools/lib/DspAdpcmEncoder.h"

namespace {

constexpr uint32_t kBlockBytes = 4096;  // 512 ADPCM frames of 14 samples, or 2048 PCM16 samples, per voice
constexpr int kFramesPerIteration = 1000;
constexpr double kSecondsPerIteration = kFramesPerIteration * double(AX_IN_SAMPLES_PER_FRAME) / AI_SAMPLE_RATE;

void SetUpVoices(int voices, uint16_t format) {
    OSInit();
    AIInit(nullptr);
    AXInit();
    uint8_t* memory = static_cast<uint8_t*>(OSGetMEM2ArenaLo());
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 24;
    };
    for (int v = 0; v < voices; ++v) {
        uint8_t* block = memory + v * kBlockBytes;
        // A wandering tone: a random walk kept inside 16 bits.
        std::vector<int16_t> tone(format == AX_PB_FORMAT_ADPCM ? kBlockBytes / 8 * 14 : kBlockBytes / 2);
        int32_t s = 0;
        for (int16_t& t : tone) {
            s += int32_t(next()) - 128;
            s = s > 30000 ? 30000 : s < -30000 ? -30000 : s;
            t = int16_t(s);
        }
        AXPBADDR addr = {1, format, 0, 0, 0};
        AXPBADPCM adpcm = {};
        if (format == AX_PB_FORMAT_ADPCM) {
            const DspAdpcmSound sound = DspAdpcmEncode(tone);
            std::memcpy(block, sound.data.data(), sound.data.size());
            std::memcpy(adpcm.coef, sound.coef, sizeof adpcm.coef);
            adpcm.pred_scale = sound.ps;
            const uint32_t base = AXNibbleAddr(AXAudioMap(block, kBlockBytes));
            addr.loopAddress = addr.currentAddress = base;
            addr.endAddress = base + sound.endNibble;
        } else {
            for (size_t i = 0; i < tone.size(); ++i) BeWrite16(block + i * 2, uint16_t(tone[i]));
            const uint32_t base = AXAudioMap(block, kBlockBytes) / 2;
            addr.loopAddress = addr.currentAddress = base;
            addr.endAddress = base + kBlockBytes / 2 - 1;
        }
        AXVPB* voice = AXAcquireVoice(15, nullptr, uint32_t(v));
        AXSetVoiceAddr(voice, &addr);
        AXSetVoiceAdpcm(voice, &adpcm);
        AXPBMIX mix = {};
        mix.vL = uint16_t(2000 + v * 100);
        mix.vR = uint16_t(5000 - v * 50);
        AXSetVoiceMix(voice, &mix);
        AXPBVE ve = {0x8000, 0};
        AXSetVoiceVe(voice, &ve);
        AXSetVoiceSrcType(voice, AX_SRC_TYPE_LINEAR);
        const uint32_t ratio = 0x8000 + uint32_t(v) * 0x800;
        AXPBSRC src = {uint16_t(ratio >> 16), uint16_t(ratio), 0, {}};
        AXSetVoiceSrc(voice, &src);
        AXSetVoiceState(voice, AX_PB_STATE_RUN);
    }
}

void MixFrames(benchmark::State& state, uint16_t format, bool reference = false, bool portable = false) {
    SetUpVoices(int(state.range(0)), format);
    AXHostUseReferenceMixer(reference);
    AXHostUsePortableDecoder(portable);
    int16_t frame[AX_IN_SAMPLES_PER_FRAME * 2];
    for (auto _ : state) {
        for (int f = 0; f < kFramesPerIteration; ++f) {
            AXHostMixFrame(frame);
            benchmark::DoNotOptimize(frame);
        }
    }
    state.counters["realtime_x"] =
        benchmark::Counter(double(state.iterations()) * kSecondsPerIteration, benchmark::Counter::kIsRate);
    AXHostUseReferenceMixer(false);
    AXHostUsePortableDecoder(false);
}

void BM_MixAdpcmVoices(benchmark::State& state) { MixFrames(state, AX_PB_FORMAT_ADPCM); }
void BM_MixPcm16Voices(benchmark::State& state) { MixFrames(state, AX_PB_FORMAT_PCM16); }
BENCHMARK(BM_MixAdpcmVoices)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixPcm16Voices)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);
// ADPCM voices through the decoder of hosts without AVX2.
void BM_MixAdpcmVoicesPortable(benchmark::State& state) { MixFrames(state, AX_PB_FORMAT_ADPCM, false, true); }
BENCHMARK(BM_MixAdpcmVoicesPortable)->Arg(64)->Unit(benchmark::kMillisecond);
// The same mixes through the first, sample-at-a-time mixer: the baseline in the same run.
void BM_MixAdpcmVoicesReference(benchmark::State& state) { MixFrames(state, AX_PB_FORMAT_ADPCM, true); }
void BM_MixPcm16VoicesReference(benchmark::State& state) { MixFrames(state, AX_PB_FORMAT_PCM16, true); }
BENCHMARK(BM_MixAdpcmVoicesReference)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixPcm16VoicesReference)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
