// One pass of the scene-object update over a level's worth of objects that all ask for near and
// collision events with one another: the pairwise checks dominate.
#include <benchmark/benchmark.h>

#include "engine/Data.h"
#include "engine/PolyCollide.h"
#include "engine/QorThread.h"
#include "game/Object.h"
#include "game/Physics.h"

namespace {

int32_t Quiet(s_object*, s_INSTANCE*, int32_t, int32_t, void*) { return 0; }

void Update(benchmark::State& state) {
    const int32_t count = int32_t(state.range(0));
    ThreadWarmReset(64);
    DataWarmReset(64);
    PolyCollideWarmReset(1024, 1024, 160, 255);
    PhysicsWarmReset(16, uint32_t(count));
    ObjectWarmReset(uint32_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const s_Matrix4 m = IDMatrix4;
        s_object* o = ObjectAdd(&m, BASE_OBJECT_OBSTACLE, nullptr, nullptr, nullptr);
        o->eventHandler = Quiet;
        o->eventMask = 0xFFFFFFFFu;
        o->position = {float(i % 8) * 1.5f, 0.0f, float(i / 8) * 1.5f, 0.0f};
        o->radius = 1.0f;
        o->nearBits = o->collide = DEF_Obstacle;
        o->nearDistance = 3.0f;
    }
    for (auto _ : state) ObjectUpdateThread(nullptr, nullptr);
    state.counters["objects"] = count;
    ObjectShutdown();
    PhysicsShutdown();
}

BENCHMARK(Update)->Arg(8)->Arg(32)->Arg(64);

}  // namespace
