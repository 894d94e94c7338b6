// One frame of the physics-particle update: 1,024 elements bouncing on a cache of 64 floor squares,
// each asking for a trajectory query only when its predicted impact falls due on its third of the
// frames. Elements that come to rest are thrown again so the work stays steady.
#include <benchmark/benchmark.h>

#include "engine/Draw.h"
#include "engine/PhysicsParticles.h"
#include "engine/PolyCollide.h"
#include "engine/QorThread.h"
#include "engine/Sprite.h"
#include "tests/engine/collision/CollisionFixture.h"

namespace {

void Throw(s_physics_particles_group* g, int32_t i) {
    const float a = float(i % 32), b = float(i / 32);
    const s_physics_particles_elem_start start = {
        {a * 0.1f - 1.6f, 2.0f + 0.01f * b, b * 0.1f - 1.6f, 0}, {0.5f, 3.0f, -0.5f, 0}, {0, -9.8f, 0, 0}, 0.05f, 1.0f, 1.0f};
    PhysicsParticlesElemStart(g, i, &start);
}

void BM_PhysicsParticlesFrame(benchmark::State& state) {
    ThreadWarmReset(16);
    PolyCollideWarmReset(0, 0, 0, 64);
    PhysicsParticlesGroups = nullptr;
    DeltaTime = 1.0f / 60.0f;
    s_collision_cache* cache = PolyCollideCacheAlloc();
    for (int z = 0; z < 8; ++z)
        for (int x = 0; x < 8; ++x) AddSquare(cache, float(x) - 4.0f, float(z) - 4.0f, 0.0f, 1.0f, COLLISION_Shadow_Obs);
    const int32_t n = int32_t(state.range(0));
    s_physics_particles_group* g = PhysicsParticlesGroupAlloc(n, nullptr, cache, 1.0e9f, nullptr);
    for (int32_t i = 0; i < n; ++i) Throw(g, i);
    for (auto _ : state) {
        PhysicsParticlesUpdateThread(nullptr, nullptr);
        state.PauseTiming();
        for (int32_t i = 0; i < n; ++i)
            if (g->elements[i].flags & PHYSICS_PARTICLES_ELEM_NotMoving) Throw(g, i);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
    PhysicsParticlesGroupFree(g);
    PolyCollideCacheFree(cache);
}
BENCHMARK(BM_PhysicsParticlesFrame)->Arg(1024);

}  // namespace
