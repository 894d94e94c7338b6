// The kernel's per-frame costs: one pass over a full task list, and record pool traffic.
#include <benchmark/benchmark.h>

#include "engine/NGC/NGC_Hardware.h"
#include "engine/QorThread.h"
#include "engine/Record.h"
#include "engine/SysId.h"

namespace {

// Times passes over a list of 64 tasks, then the creation and killing of one task beside 32
// others, then records taken from a pool and returned. Each task is handed a pointer to its
// benchmark's 64-bit counter, and its body adds one there.
void Work(s_thread*, void* record) { ++*static_cast<uint64_t*>(record); }

void BM_TaskPass64(benchmark::State& state) {
    HardwareColdReset();
    SysIdReset();
    ThreadWarmReset(64);
    uint64_t counter = 0;
    // Priorities climb from 0 to 6111 (63 * 97) in steps of 97, so the modulo never wraps and no
    // two tasks share one.
    for (int i = 0; i < 64; ++i)
        ThreadInsertPriorityDebug("task", nullptr, &counter, Work, nullptr, uint32_t(i * 97 % 10000));
    for (auto _ : state) ThreadProcess(nullptr);
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(int64_t(state.iterations()) * 64);
}
BENCHMARK(BM_TaskPass64);

void BM_TaskCreateKill(benchmark::State& state) {
    HardwareColdReset();
    SysIdReset();
    ThreadWarmReset(64);
    uint64_t counter = 0;
    for (int i = 0; i < 32; ++i) ThreadInsertPriorityDebug("resident", nullptr, &counter, Work, nullptr, 5000);
    // Each new task is killed within its own iteration, so the 32 residents are not joined by a
    // growing number of others.
    for (auto _ : state) ThreadKill(ThreadInsertPriorityDebug("transient", nullptr, &counter, Work, nullptr, 3000));
}
BENCHMARK(BM_TaskCreateKill);

void BM_RecordAllocFree(benchmark::State& state) {
    s_stdrec* pool = RecordCreate(256, 64);
    void* held[256];
    for (auto _ : state) {
        for (int i = 0; i < 256; ++i) held[i] = RecordAlloc(pool);
        // Every record goes back, newest first, before the next iteration takes 256 again.
        for (int i = 255; i >= 0; --i) RecordFree(pool, held[i]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 256);
}
BENCHMARK(BM_RecordAllocFree);

}  // namespace
