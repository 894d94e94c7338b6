// The create-a-player skin texture bake of a sample player on the sample disc (skin, hair, hooded top,
// bottoms and boots over the body): one BakeTextures call, which the preview and player select make
// inside a frame, against one plain pass over the same work image (clearing it and writing its tiled
// levels), reported as the ratio "per_plain_pass".
#include <chrono>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Model.h"
#include "game/CAP/CAPModelInfo.h"
#include "game/CAP/CapModel.h"
#include "game/CAP/CookedCapModels.h"
#include "game/QorLib.h"
#include "platform/dvd/dvd.h"
#include "tests/game/CAP/CapBuilderRig.h"

namespace {

struct SamplePlayer {
    CapBuilderRig rig;
    SamplePlayer() {
        if (!DVDHostSetRoot(TORVANE_DEFAULT_DISC)) std::abort();
        QorlibColdReset(0x507A3400, nullptr);
        QorlibWarmReset(0x507A3400, nullptr);
        FileChangeDirectory("DATA");
        PrepareCapSlots();
        CAPModelInfo info;
        info.SetDefaults();
        for (int t = 0; t < eCSMT_MAX; ++t)
            if (t != eCSMT_SKIN_TYPE && t != eCSMT_DEFINITION && CapGroupId(CAP_SELECTED_MESH_TYPE(t)))
                info.SetIntData(CapGroupId(CAP_SELECTED_MESH_TYPE(t)), 99);
        info.SetIntData(0x35D8FC99, 1);  // hair
        info.SetIntData(0xD383555E, 1);  // tops
        info.SetIntData(0xC427D0DD, 0);  // bottoms
        info.SetIntData(0xA23E5050, 0);  // boots
        rig.Build(info, 0);
        if (!rig.builder->HasTorso()) std::abort();
    }
};

SamplePlayer& Player() {
    static SamplePlayer player;
    return player;
}

// A plain pass over the bake's data: the zeroed work image and the tiled levels written from it.
double PlainPassSeconds() {
    CookedCapModel& slot = CookedCapModels[0];
    std::vector<unsigned char> image(size_t(512) * slot.m_combinedTextureHeight * 4);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
        std::memset(image.data(), i, image.size());
        ConvertToTilesRGBA8(slot.m_TextureBufferStart, image.data(), 512, 512, 3, 10);
        benchmark::DoNotOptimize(image.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 20.0;
}

void BakeTextures(benchmark::State& state) {
    SamplePlayer& p = Player();
    const double plain = PlainPassSeconds();
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        p.rig.builder->BakeTextures();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::ClobberMemory();
    }
    state.counters["per_plain_pass"] = total / double(state.iterations()) / plain;
}
BENCHMARK(BakeTextures)->Unit(benchmark::kMillisecond);

}  // namespace
