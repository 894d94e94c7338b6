// The arena's effects, each beside drawing what it shows. The crowd: the crowd task's frame for 1,000
// people in view (frames, spotlights, black-out, colours, the groups queued) beside the sprite passes
// drawing those people into the frame buffer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/Draw.h"
#include "engine/QorMalloc.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "game/CrowdSystem/CrowdSystem.h"
#include "game/QorLib.h"
#include "tools/lib/CrowdArt.h"

namespace {

constexpr u_video_mode kVideoMode640x480 = 0x507A3400;

void* Block(const std::vector<uint8_t>& bytes) {
    void* p = QorMalloc(uint32_t(bytes.size()), "Bench", "arena", __LINE__);
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

// ---- The crowd ----

CrowdSystem* s_Crowd = nullptr;

// The sample disc's three crowd sets, and 1,000 people in rows across the camera's view, busy as during
// a special move.
void StartCrowd() {
    if (s_Crowd) return;
    QorlibColdReset(kVideoMode640x480, nullptr);
    QorlibWarmReset(kVideoMode640x480, nullptr);
    ArenaDesc arena;
    arena.crowdShirts = {0xC03030, 0x3050C0, 0xE0C040};
    arena.crowdSkin = 0xD0A080;
    arena.crowdTrousers = 0x303848;
    for (const WadChunk& c : CrowdArtChunks(arena)) {
        if (c.type == "TIM") TextureLoad(c.name.c_str(), Block(c.payload), uint32_t(c.payload.size()));
        if (c.type == "SPR") SpriteLoad(c.name.c_str(), Block(c.payload), uint32_t(c.payload.size()));
    }
    const s_Vector3 eye = {0, 4, -20, 0}, target = {0, 2, 15, 0};
    s_Matrix4 camera;
    Matrix4LookAt(&camera, &eye, &target);
    DrawSetCamera(&camera, &eye, &target);
    s_Crowd = new CrowdSystem(1000, 4, 20.0f);
    for (int row = 0; row < 24 && s_Crowd->m_CrowdElemCount < 1000; ++row) {
        s_crowd_row_def def = {};
        const float z = 12.5f + 0.3f * float(row);
        def.startPos = {-11.0f, 0.4f * float(row), z, 0};
        def.endPos = {11.0f, 0.4f * float(row), z, 0};
        def.minAnimSpeed = 0.04f;
        def.maxAnimSpeed = 0.06f;
        def.type = row < 8 ? CROWD_SET_FRONT : row < 16 ? CROWD_SET_MIDDLE : CROWD_SET_BACK;
        def.spacingScale = 0.1f;
        def.depth = 0.2f;
        def.minScaleX = 0.55f, def.maxScaleX = 0.65f;
        def.minScaleY = def.type == CROWD_SET_BACK ? 0.85f : 0.42f;
        def.maxScaleY = def.type == CROWD_SET_BACK ? 0.95f : 0.48f;
        s_Crowd->AddRow(&def);
    }
    s_Crowd->SortCrowdElements();
    s_Crowd->BuildSpriteGroups();
    s_Crowd->m_UpdateEnabled = 1;
    s_Crowd->m_ActivityPercentage = 90;
    s_Crowd->m_GlobalAnimSpeed = 1.1f;
    RealDeltaTime = 1.0f / 60.0f;
}

long PeopleInView() {
    long n = 0;
    for (long i = 0; i < s_Crowd->m_CrowdElemCount; ++i)
        n += s_Crowd->m_SectorsOn[s_Crowd->m_CrowdElemBuffer[i].Sector()] ? 1 : 0;
    return n;
}

void BM_CrowdFrame1000(benchmark::State& state) {
    StartCrowd();
    for (auto _ : state) {
        SpriteGroupDrawCount = 0;
        s_Crowd->Update();
    }
    state.counters["people_in_view"] = double(PeopleInView());
    state.SetItemsProcessed(state.iterations() * PeopleInView());
}
BENCHMARK(BM_CrowdFrame1000)->Unit(benchmark::kMicrosecond);

// The baseline: the sprite passes drawing the groups one crowd frame queued.
void BM_CrowdDraw1000(benchmark::State& state) {
    StartCrowd();
    SpriteGroupDrawCount = 0;
    s_Crowd->Update();
    for (auto _ : state) {
        SpriteDrawOpaqueThread(nullptr, nullptr);
        SpriteDrawAlphaThread(nullptr, nullptr);
        DrawFlush();
    }
    state.counters["groups"] = double(SpriteGroupDrawCount);
    state.SetItemsProcessed(state.iterations() * PeopleInView());
}
BENCHMARK(BM_CrowdDraw1000)->Unit(benchmark::kMicrosecond);

}  // namespace
