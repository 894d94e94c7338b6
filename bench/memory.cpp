// The engine's allocator against the host's malloc in the same run: small blocks, mixed sizes, a
// fragmentation run that reports the largest free block it leaves, the allocation interface with its
// heap lookup on free, a match's heap group made and given back, and record pools. At the end the engine/host time ratios are printed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/Heap.h"
#include "engine/NGC/Wii_Memory.h"
#include "engine/QorMalloc.h"
#include "engine/Record.h"
#include "platform/os/os.h"

namespace {

constexpr uint32_t HEAP_BYTES = 64u << 20;

// A fixed pseudo-random sequence, the same for the engine and the host.
struct Lcg {
    uint32_t state = 12345;
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

struct EngineAlloc {
    CMallocHeap heap;
    EngineAlloc() { heap.Init(std::aligned_alloc(64, HEAP_BYTES), HEAP_BYTES); }
    void* Alloc(uint32_t size) { return heap.Malloc(size, "Bench", "memory", 1); }
    void Free(void* p) { heap.Free(p); }
};

struct HostAlloc {
    void* Alloc(uint32_t size) { return std::malloc(size); }
    void Free(void* p) { std::free(p); }
};

// Batches of 256 small blocks (16 to 240 bytes), freed newest first.
template <class A>
void BM_SmallAllocFree(benchmark::State& state) {
    A a;
    std::vector<void*> live(256);
    Lcg rng;
    for (auto _ : state) {
        for (void*& p : live) p = a.Alloc(16 + (rng.Next() % 15) * 16);
        for (size_t i = live.size(); i-- > 0;) a.Free(live[i]);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(live.size()));
}

// A window of 1,024 live blocks of 16 bytes to 16 KiB; every step frees one at random and makes another.
template <class A>
void BM_MixedAllocFree(benchmark::State& state) {
    A a;
    std::vector<void*> live(1024);
    Lcg rng;
    for (void*& p : live) p = a.Alloc(16 + rng.Next() % 16384);
    for (auto _ : state) {
        void*& slot = live[rng.Next() % live.size()];
        a.Free(slot);
        slot = a.Alloc(16 + rng.Next() % 16384);
        benchmark::DoNotOptimize(slot);
    }
    for (void* p : live) a.Free(p);
    state.SetItemsProcessed(state.iterations());
}

// Many sizes (16 bytes to 64 KiB), random frees, then the largest block the heap can still give.
void BM_Fragmentation_engine(benchmark::State& state) {
    uint32_t largest = 0;
    for (auto _ : state) {
        EngineAlloc a;
        std::vector<void*> live;
        Lcg rng;
        for (int i = 0; i < 4000; ++i) {
            uint32_t r = rng.Next();
            void* p = a.Alloc((r & 1) ? 16 + r % 256 : 16 + r % 65536);
            if (p) live.push_back(p);
            if (live.size() > 200 && rng.Next() % 3 == 0) {
                size_t k = rng.Next() % live.size();
                a.Free(live[k]);
                live[k] = live.back();
                live.pop_back();
            }
        }
        largest = a.heap.LargestAvail();
        for (void* p : live) a.Free(p);
    }
    state.counters["largest_free"] = largest;
}

// The system heaps over a main block of 64 MiB and the extra memory, brought up once for the run.
void SystemHeapsUp() {
    static bool up = false;
    if (up) return;
    MemoryColdReset();
    HeapWarmReset(2048, MemoryGetBase(), 64u << 20);
    up = true;
}

// The allocation interface over the system heaps, where freeing finds the block's heap first.
void BM_QorMallocFree(benchmark::State& state) {
    SystemHeapsUp();
    std::vector<void*> live(256);
    Lcg rng;
    for (auto _ : state) {
        for (void*& p : live) p = QorMalloc(16 + (rng.Next() % 15) * 16, "Bench", "memory", 2);
        for (size_t i = live.size(); i-- > 0;) QorMallocFree(live[i]);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(live.size()));
}

// A match's heap group over system heaps of 64 MiB and the extra memory (all of each but 10 KiB and 1 MiB),
// 64 blocks of 64 KiB made in it, and the group given back: what a match's start and end cost the
// allocator, apart from the blocks' own paint.
void BM_LevelHeapGroup(benchmark::State& state) {
    SystemHeapsUp();
    for (auto _ : state) {
        CMallocHeap** group = QorAllocNewHeapGroup(-10240, -1048576);
        QorHeapGroupPush(group);
        for (int i = 0; i < 64; ++i) benchmark::DoNotOptimize(QorMalloc(64 << 10, "Bench", "memory", 3));
        QorHeapGroupPop();
        if (group[1] != MainHeapGroup[1]) delete group[1];
        delete group[0];
        QorMallocFree(group);
    }
    state.counters["system_heap_mb"] = double(MainSystemHeap.mTotalMem) / double(1 << 20);
    state.counters["extra_heap_mb"] = MainSystemExtraHeap.mTotalMem ? double(MainSystemExtraHeap.mTotalMem) / double(1 << 20) : 0.0;
}

// Record pools: 64 records taken and given back.
void BM_RecordAllocFree(benchmark::State& state) {
    s_stdrec* pool = RecordCreate(64, 128);
    std::vector<void*> taken(64);
    for (auto _ : state) {
        for (void*& r : taken) r = RecordAlloc(pool);
        for (void* r : taken) RecordFree(pool, r);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(taken.size()));
}

BENCHMARK(BM_SmallAllocFree<EngineAlloc>)->Name("BM_SmallAllocFree/engine");
BENCHMARK(BM_SmallAllocFree<HostAlloc>)->Name("BM_SmallAllocFree/host");
BENCHMARK(BM_MixedAllocFree<EngineAlloc>)->Name("BM_MixedAllocFree/engine");
BENCHMARK(BM_MixedAllocFree<HostAlloc>)->Name("BM_MixedAllocFree/host");
BENCHMARK(BM_Fragmentation_engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QorMallocFree);
BENCHMARK(BM_LevelHeapGroup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordAllocFree);

// Prints the usual table, and then the engine/host time ratio of each pair "<name>/engine", "<name>/host".
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) m_Times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const {
        for (const auto& [name, time] : m_Times) {
            const std::string suffix = "/engine";
            if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix)) continue;
            const std::string base = name.substr(0, name.size() - suffix.size());
            auto host = m_Times.find(base + "/host");
            if (host == m_Times.end() || host->second <= 0) continue;
            std::printf("%s: engine/host time ratio %.2f\n", base.c_str(), time / host->second);
        }
    }

private:
    std::map<std::string, double> m_Times;
};

}  // namespace

int main(int argc, char** argv) {
    OSHostSetReportStream(stderr);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
