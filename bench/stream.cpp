// Streaming cost: eight looping disc streams fed through their rings, decoded
// and mixed, with 48 positional sounds updated by their task every retrace, for one minute of console
// time per iteration. "realtime_x" is how many seconds of console time one core runs per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/Audio.h"
#include "engine/Draw.h"
#include "engine/NGC/NGC_Clock.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/NGC/Wii_Audio.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "engine/Sfx.h"
#include "engine/SpatialSfx.h"
#include "engine/Stream.h"
#include "engine/SysId.h"
#include "platform/ai/ai.h"
#include "platform/dvd/dvd.h"
#include "platform/os/os.h"
#include "tools/lib/AsfWriter.h"
#include "tools/lib/BeWriter.h"

namespace {

constexpr int kStreams = 8;
constexpr int kSpatial = 48;
constexpr int kSeconds = 60;
constexpr OSTime kTicksPerAudioFrame = OS_TIMER_CLOCK / AI_SAMPLE_RATE * AI_FRAME_SAMPLES;
constexpr int kFramesPerRetrace = 6;  // about 5.6 audio frames a retrace at 60 Hz

// A bank of one looping tone for the positional sounds, as an "SFX" chunk.
std::vector<uint8_t> ToneBank() {
    const std::vector<uint8_t> data = AsfToneData(400, 90);
    std::vector<uint8_t> header = AsfToneHeader(400, 32000);
    BeWriter h;
    h.Raw(header.data(), 12).U16(1).U16(0).U32(2).U32(400 * 16 - 1);  // looped from its start
    h.Raw(header.data() + 24, 72);
    BeWriter w;
    w.U32(0).U32(1).U32(12).U32(12 + 20 + 5).U32(0).U32(0).U32(uint32_t(96 + data.size())).U32(32);
    w.Raw("TONE", 5);
    w.Raw(h.Bytes().data(), 96).Raw(data.data(), data.size());
    return w.Bytes();
}

// The one bank, kept without the data registry.
struct BankEntry {
    void* block = nullptr;
} g_BankEntry;
const s_sfx_registry kRegistry = {
    [](const char*) -> void* { return nullptr; },
    [](const char*, void* block) -> void* {
        g_BankEntry.block = block;
        return &g_BankEntry;
    },
    [](void* e) -> void* { return static_cast<BankEntry*>(e)->block; },
    [](void* e, void* block) { static_cast<BankEntry*>(e)->block = block; },
    [](void*) -> long { return 0; },
    [](void*) -> long { return 0; },
    [](int32_t) -> void* { return nullptr; },
    nullptr,
};

class StreamBench {
public:
    StreamBench() {
        HardwareColdReset();
        ClockColdReset();
        DrawColdReset(0);
        SysIdReset();
        ThreadWarmReset(64);
        AudioColdReset();
        AudioWarmReset(0, 0);
        char pattern[] = "/tmp/torvane-stream-bench-XXXXXX";
        m_Disc = mkdtemp(pattern);
        std::vector<AsfWriterStream> streams;
        for (int i = 0; i < kStreams; ++i) {
            AsfWriterStream s;
            s.pcmHeader = AsfToneHeader(9000, 32000);
            s.left = AsfToneData(9000, 100 + uint32_t(i) * 7);
            streams.push_back(s);
        }
        const std::vector<uint8_t> bytes = AsfWrite(streams);
        FILE* f = std::fopen((m_Disc + "/BENCH.ASF").c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        DVDHostSetRoot(m_Disc.c_str());
        FileColdReset();
        FileWarmReset(0);
        StreamWarmReset(65536, 32768);
        SpatialSfxWarmReset();
        SfxSetSfxVolume(1.0f);
        SfxSetRegistry(&kRegistry);
        std::vector<uint8_t> bank = ToneBank();
        m_Bank = SfxLoadSized("TONE", Copy(bank), uint32_t(bank.size()));
        SfxSetDefaultBank(m_Bank);
        m_File = StreamSetFile("BENCH.ASF");
        s_VOLUME_MIX mix = {0.3f, 0.3f, 0, 0, 0, 0};
        for (uint32_t i = 0; i < kStreams; ++i) StreamStart(m_File, i, &mix, STREAM_FLAG_LOOP);
        for (int i = 0; i < kSpatial; ++i) {
            m_Positions[i] = {float(i % 7) - 3.0f, 0.0f, float(i % 5) + 1.0f, 1.0f};
            // Sound 0 of the default bank, by its sound id: the bank's own plays take channels directly.
            const int32_t channel = AudioAllocChannel(1);
            s_VOLUME_MIX start = {0.1f, 0.1f, 0, 0, 0, 0};
            if (channel >= 0 && SfxPlayChannelLooped(0, &start, 1, uint32_t(channel)) >= 0)
                if (s_spatial_sfx* r = SpatialSfxListAddSfx(&m_Positions[i], 0.5f, 400.0f, channel, 0))
                    SpatialSfxSetUpdatePosition(r, &m_Positions[i]);
        }
    }
    ~StreamBench() {
        std::error_code ec;
        std::filesystem::remove_all(m_Disc, ec);
    }
    // One minute of console time: audio frames by console time, the disc after each, the positional
    // task once a retrace.
    void RunMinute() {
        const int retraces = kSeconds * 60;
        for (int r = 0; r < retraces; ++r) {
            for (int f = 0; f < kFramesPerRetrace; ++f) {
                OSHostAdvanceTime(kTicksPerAudioFrame);
                OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_AUDIO) | OS_INTR_MASK(OS_INTR_DISC));
            }
            for (int i = 0; i < kSpatial; ++i) m_Positions[i].x += 0.01f;
            SpatialSfxThread(SpatialSfxThreadPtr, nullptr);
        }
    }

private:
    static void* Copy(const std::vector<uint8_t>& bytes) {
        void* block = QorMalloc(uint32_t(bytes.size()), "Malloc", "stream", __LINE__);
        std::memcpy(block, bytes.data(), bytes.size());
        return block;
    }
    std::string m_Disc;
    s_sfx_bank* m_Bank = nullptr;
    s_stream_file* m_File = nullptr;
    s_Vector3 m_Positions[kSpatial];
};

void BM_EightStreamsAnd48PositionalSounds(benchmark::State& state) {
    static StreamBench bench;
    for (auto _ : state) bench.RunMinute();
    state.counters["realtime_x"] =
        benchmark::Counter(double(kSeconds) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EightStreamsAnd48PositionalSounds)->Unit(benchmark::kMillisecond);

}  // namespace
