// Filling a collision cache around a point on a 20,000-face floor through the floor's collision octree,
// beside the same fill visiting every face.
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/Data.h"
#include "engine/Model.h"
#include "engine/PolyCollide.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "tests/engine/collision/CollisionFixture.h"

namespace {

// Holds the floor model and one collision cache. The constructor resets the engine modules before
// it loads the model and allocates the cache, and the floor is built in memory, so no disc file is
// read.
struct FloorWorld {
    s_model* model = nullptr;
    s_collision_cache* cache = nullptr;
    FloorWorld() {
        ThreadWarmReset(16);
        DataWarmReset(64);
        ModelWarmReset();
        PolyCollideWarmReset(1024, 1024, 32, 255);
        std::vector<std::array<float, 3>> verts;
        std::vector<CollisionFace> faces;
        Floor(200, verts, faces, 100);  // 20,000 faces
        const std::vector<uint8_t> bytes = CollisionModelBytes(verts, faces, true);
        void* block = QorMalloc(uint32_t(bytes.size()), "Malloc", "bench", __LINE__);
        std::memcpy(block, bytes.data(), bytes.size());
        model = ModelLoad("FLOOR", block, uint32_t(bytes.size()));
        cache = PolyCollideCacheAlloc();
        const s_Vector3 min = {-2, -2, -2, 0}, max = {2, 2, 2, 0};
        PolyCollideCacheSetup(cache, &min, &max);
    }
};

// Built on the first call and then shared by both benchmarks, so neither times the set-up.
FloorWorld& Floor20k() {
    static FloorWorld w;
    return w;
}

void Fill(benchmark::State& state, bool octree) {
    FloorWorld& w = Floor20k();
    if (!w.model) {
        state.SkipWithError("floor did not load");
        return;
    }
    const uint8_t* tree = w.model->collisionOctTree;
    // The tree is hidden only during PolyCollideSetWorldModel. The field is back before the loop,
    // so the two variants can differ only in what that call picks up.
    if (!octree) w.model->collisionOctTree = nullptr;
    PolyCollideSetWorldModel(w.model);
    w.model->collisionOctTree = tree;
    float x = -40.0f;
    for (auto _ : state) {
        const s_Vector3 pos = {x, 0.5f, 13.3f, 0};
        w.cache->flags = 0;  // always refill
        PolyCollideCacheSphere(w.cache, &pos, 1.0f);
        benchmark::DoNotOptimize(w.cache->count);
        // Steps the centre from -40 until it passes 40, at about 40.29, then starts again: 218
        // positions before any repeats.
        x = x > 40.0f ? -40.0f : x + 0.37f;
    }
    // The count left by the last fill, not a sum over the iterations.
    state.counters["faces"] = w.cache->count;
    PolyCollideSetWorldModel(nullptr);
}

void FillThroughOctree(benchmark::State& state) { Fill(state, true); }
void FillVisitingEveryFace(benchmark::State& state) { Fill(state, false); }
BENCHMARK(FillThroughOctree);
BENCHMARK(FillVisitingEveryFace);

}  // namespace
