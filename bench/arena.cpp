// The arena's effects, each beside drawing what it shows. The crowd: the crowd task's frame for 1,000
// people in view (frames, spotlights, black-out, colours, the groups queued) beside the sprite passes
// drawing those people into the frame buffer. The ropes: one frame of the rope system with two wrestlers
// pushing two sides (the contacts, the solve of the three ropes, the turnbuckles' frames) beside drawing
// those ropes from the match camera's side (the ribbons through the draw layer).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/Draw.h"
#include "engine/QorMalloc.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "game/CrowdSystem/CrowdSystem.h"
#include "game/QorLib.h"
#include "game/Rope/Rope.h"
#include "tools/lib/ArenaBuilder.h"
#include "tools/lib/ChunkWriters.h"
#include "tools/lib/CrowdArt.h"

namespace {

constexpr u_video_mode kVideoMode640x480 = 0x507A3400;

// The engine brought up once for the whole program, as the game does.
void BringUp() {
    static bool up = false;
    if (up) return;
    up = true;
    QorlibColdReset(kVideoMode640x480, nullptr);
    QorlibWarmReset(kVideoMode640x480, nullptr);
}

void LookFrom(const s_Vector3& eye, const s_Vector3& target) {
    s_Matrix4 camera;
    Matrix4LookAt(&camera, &eye, &target);
    DrawSetCamera(&camera, &eye, &target);
}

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
    BringUp();
    ArenaDesc arena;
    arena.crowdShirts = {0xC03030, 0x3050C0, 0xE0C040};
    arena.crowdSkin = 0xD0A080;
    arena.crowdTrousers = 0x303848;
    for (const WadChunk& c : CrowdArtChunks(arena)) {
        if (c.type == "TIM") TextureLoad(c.name.c_str(), Block(c.payload), uint32_t(c.payload.size()));
        if (c.type == "SPR") SpriteLoad(c.name.c_str(), Block(c.payload), uint32_t(c.payload.size()));
    }
    LookFrom({0, 4, -20, 0}, {0, 2, 15, 0});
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

// ---- The ropes ----

s_collisonsprim Body(float x, float z, uint8_t side) {
    s_collisonsprim p;
    std::memset(&p, 0, sizeof p);
    p.type = 7;
    p.pram1 = side;
    p.c.points[0] = {x, 1.2f, z, 0.0f};
    p.c.points[1] = {x, 2.6f, z, 0.0f};
    p.c.normal = {0.0f, 1.0f, 0.0f, 0.0f};
    p.c.length = 1.4f;
    p.c.radius = 0.325f;
    return p;
}

// The sample's three rope textures, the rope system shown, and two wrestlers against the ropes of sides 0
// and 2.
RopeSys& Ropes() {
    if (RopeSysThreadLocals.ropeSysPtr == nullptr) {
        BringUp();
        const char* Names[3] = {"ROPE1", "ROPE2", "ROPE3"};
        for (const char* Name : Names) {
            const std::vector<uint8_t> Bytes = TimBytes(ArenaStripeTexture(0xD8D8D8));
            TextureLoad(Name, Block(Bytes), uint32_t(Bytes.size()));
        }
        RopeSystemStartup(Names[0], Names[1], Names[2], nullptr);
        EnableDrawRopes(1);
    }
    RopeSys& Sys = *RopeSysThreadLocals.ropeSysPtr;
    auto* Prims = reinterpret_cast<s_collisonsprim*>(Sys.RopeCollision.collision_objs);
    Prims[0] = Body(3.45f, 0.8f, 0);
    Prims[1] = Body(-3.45f, -1.2f, 2);
    Sys.RopeCollision.num_collision_objs = 2;
    return Sys;
}

void BM_RopeFrame(benchmark::State& state) {
    RopeSys& Sys = Ropes();
    for (auto _ : state) Sys.RopeSysUpdate();
}
BENCHMARK(BM_RopeFrame);

// The baseline: the render task drawing the ropes the frame left, from the match camera's side of the ring.
void BM_RopeDraw(benchmark::State& state) {
    Ropes().RopeSysUpdate();
    LookFrom({0.0f, 3.5f, -9.5f, 0.0f}, {0.0f, 1.5f, 0.0f, 0.0f});
    for (auto _ : state) {
        RopeSysRenderThread(nullptr, &RopeSysThreadLocals);
        DrawFlush();
    }
}
BENCHMARK(BM_RopeDraw);

}  // namespace
