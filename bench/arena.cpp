// The arena's effects, each beside drawing the same effect. The ropes: one frame of the rope system with
// two wrestlers pushing two sides (the collision, the solve of the three levels, the turnbuckles' frames)
// beside drawing those ropes from the match camera's place (the ribbons through the draw layer).
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/Draw.h"
#include "engine/MathUtil.h"
#include "engine/QorMalloc.h"
#include "engine/Texture.h"
#include "game/QorLib.h"
#include "game/Rope/Rope.h"
#include "tools/lib/ArenaBuilder.h"
#include "tools/lib/ChunkWriters.h"

namespace {

// A registered striped rope texture, as the arena archive holds them.
void RegisterRopeTexture(const char* name, uint32_t colour) {
    const std::vector<uint8_t> Bytes = TimBytes(ArenaStripeTexture(colour));
    void* Data = QorMalloc(uint32_t(Bytes.size()), "Bench", "arena", __LINE__);
    std::memcpy(Data, Bytes.data(), Bytes.size());
    TextureLoad(name, Data, uint32_t(Bytes.size()));
}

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

struct Ring {
    Ring() {
        QorlibColdReset(0x507A3400, nullptr);
        QorlibWarmReset(0x507A3400, nullptr);
        RegisterRopeTexture("ROPE1", 0xD02020);
        RegisterRopeTexture("ROPE2", 0xF0F0F0);
        RegisterRopeTexture("ROPE3", 0x2030D0);
        RopeSystemStartup("ROPE1", "ROPE2", "ROPE3", nullptr);
        EnableDrawRopes(1);
        // The match camera's side of the ring, a little above the ropes.
        const s_Vector3 Eye = {0.0f, 3.5f, -9.5f, 0.0f}, Target = {0.0f, 1.5f, 0.0f, 0.0f};
        s_Matrix4 M;
        Matrix4LookAt(&M, &Eye, &Target);
        DrawSetCamera(&M, &Eye, &Target);
    }
    ~Ring() { RopeSystemShutdown(); }
    // Two wrestlers against the ropes of sides 0 and 2.
    void Touch() {
        RopeSys& Sys = *RopeSysThreadLocals.ropeSysPtr;
        auto* Prims = reinterpret_cast<s_collisonsprim*>(Sys.RopeCollision.collision_objs);
        Prims[0] = Body(3.45f, 0.8f, 0);
        Prims[1] = Body(-3.45f, -1.2f, 2);
        Sys.RopeCollision.num_collision_objs = 2;
    }
};

Ring& TheRing() {
    static Ring ring;
    return ring;
}

void BM_RopeFrame(benchmark::State& state) {
    Ring& r = TheRing();
    r.Touch();
    for (auto _ : state) RopeSysThreadLocals.ropeSysPtr->RopeSysUpdate();
}
BENCHMARK(BM_RopeFrame);

void BM_RopeDraw(benchmark::State& state) {
    Ring& r = TheRing();
    r.Touch();
    RopeSysThreadLocals.ropeSysPtr->RopeSysUpdate();
    for (auto _ : state) RopeSysRenderThread(nullptr, &RopeSysThreadLocals);
}
BENCHMARK(BM_RopeDraw);

}  // namespace
