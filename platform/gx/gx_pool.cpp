// The rasteriser's worker pool. Workers sleep on a condition variable between jobs. A job is published
// under the mutex with a new generation. Its bands are split into one run of consecutive bands per thread
// taking part (the graphics thread first when it takes part, then the workers in order), so that a job's rows
// go to the thread that drew the same rows in the jobs before and stay in that core's cache (handed to
// whichever thread was free, they moved between cores from job to job); a thread that has done its own run
// takes bands from the others' runs. Each run is handed out through one atomic word holding the generation,
// the run's next band and its end, so a thread that wakes late for a job can never take a band of a later
// one. Each finished band is counted with release order; the caller waits for the count with acquire order,
// which orders the workers' writes before the caller's return. A job the caller runs (RunPool) finishes
// even when no worker gets to run, since the caller takes bands too; a job it only starts (StartPool) is
// left to the workers until the caller waits for it (FinishPool), when it takes whatever bands are left.
//
// The pool takes nothing from operator new, which the game routes to its own heap: its state is static and
// its threads are started with pthread_create.
#include "platform/gx/gx_pool.h"

#include <pthread.h>
#include <sched.h>
#include <stdlib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <thread>

namespace gx {
namespace {

constexpr int kMaxWorkers = 64;
constexpr int kMaxBands = 0xFFFF;  // a run's band numbers are 16 bits

struct Pool {
    std::mutex mutex;
    std::condition_variable start, finished;
    uint32_t generation = 0;
    PoolTask task = nullptr;
    void* context = nullptr;
    int bands = 0;
    int active = 0;   // workers that take part in the current job (indices 1 .. active)
    int firstRun = 0;  // the run of worker 1: 1 when the caller has run 0, else 0
    int runCount = 0;  // runs of the current job
    int threads = 0;  // workers started so far
    bool started = false;  // a job was started and the caller has not waited for it yet
    alignas(64) std::atomic<int> done{0};  // bands finished in the current job
    // Thread i's run of bands: generation << 32 | next band << 16 | end of the run.
    struct alignas(64) Run {
        std::atomic<uint64_t> word{0};
    };
    Run runs[kMaxWorkers];
};

constexpr uint64_t RunWord(uint32_t generation, int next, int end) {
    return uint64_t(generation) << 32 | uint64_t(next) << 16 | uint64_t(end);
}

struct WorkerStart {
    Pool* pool;
    int index;
    uint32_t seen;
};
WorkerStart s_Starts[kMaxWorkers];

// Thread `self` of the `threads` taking part: takes and does bands of job `generation` until none is left,
// its own run first, then the others'.
void DoBands(Pool& p, uint32_t generation, PoolTask task, void* context, int bands, int self, int threads) {
    for (int k = 0; k < threads; ++k) {
        std::atomic<uint64_t>& run = p.runs[(self + k) % threads].word;
        for (;;) {
            uint64_t cur = run.load(std::memory_order_acquire);
            const int next = int((cur >> 16) & 0xFFFF), end = int(cur & 0xFFFF);
            if (uint32_t(cur >> 32) != generation || next >= end) break;
            if (!run.compare_exchange_weak(cur, cur + (uint64_t(1) << 16), std::memory_order_acq_rel,
                                           std::memory_order_relaxed))
                continue;
            task(context, next);
            if (p.done.fetch_add(1, std::memory_order_release) + 1 == bands) {
                std::lock_guard<std::mutex> lock(p.mutex);
                p.finished.notify_one();
            }
        }
    }
}

void* WorkerMain(void* arg) {
    const WorkerStart w = *static_cast<WorkerStart*>(arg);
    Pool& p = *w.pool;
    uint32_t seen = w.seen;
    for (;;) {
        PoolTask t;
        void* c;
        int n, active, first, runs;
        {
            std::unique_lock<std::mutex> lock(p.mutex);
            p.start.wait(lock, [&] { return p.generation != seen; });
            seen = p.generation;
            t = p.task, c = p.context, n = p.bands, active = p.active, first = p.firstRun, runs = p.runCount;
        }
        if (w.index <= active) DoBands(p, seen, t, c, n, first + w.index - 1, runs);
    }
    return nullptr;
}

int s_Workers = 0;  // 0: not chosen yet
// The pool is never torn down: its threads wait for work until the process ends. A child process made by
// fork has none of the parent's threads, so it forgets the pool and starts its own when it needs one.
alignas(Pool) unsigned char s_PoolStorage[sizeof(Pool)];
Pool* s_Pool = nullptr;
bool s_AtForkSet = false;

void ForgetPoolInChild() { s_Pool = nullptr; }

// The threads a job is shared among by default: one per core this process may run on that the host's other
// work leaves idle (the cores less the one-minute load average, rounded), at least one. A worker on a core
// that is busy with other work holds up the band it took, and every job waits for its last band, so on a
// loaded host more workers make a frame slower, not faster.
int HostCores() {
    int n = int(std::thread::hardware_concurrency());
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) n = CPU_COUNT(&allowed);
    double load = 0.0;
    if (getloadavg(&load, 1) == 1 && load > 0.0) n -= int(load + 0.5);
    return n < 1 ? 1 : (n > kMaxWorkers ? kMaxWorkers : n);
}

// The pool with its workers started for the current count, or null when jobs run on the caller alone.
Pool* ReadyPool(int bands) {
    const int n = PoolWorkers();
    if (n <= 1 || bands <= 1 || bands > kMaxBands) return nullptr;
    if (!s_AtForkSet) {
        pthread_atfork(nullptr, nullptr, ForgetPoolInChild);
        s_AtForkSet = true;
    }
    if (!s_Pool) s_Pool = new (s_PoolStorage) Pool;
    Pool& p = *s_Pool;
    // No job runs now, so the generation is stable: a new worker waits for the next one.
    while (p.threads < n - 1) {
        WorkerStart& w = s_Starts[p.threads + 1];
        w = {&p, p.threads + 1, p.generation};
        pthread_t thread;
        if (pthread_create(&thread, nullptr, WorkerMain, &w) != 0) break;
        pthread_detach(thread);
        ++p.threads;
    }
    return p.threads == 0 ? nullptr : &p;
}

// Publishes a job of `bands` bands to workers 1 .. n - 1, with a run for the caller first when `caller`.
// Returns its generation.
uint32_t Publish(Pool& p, PoolTask task, void* context, int bands, bool caller) {
    const int n = PoolWorkers();
    const int runs = caller ? n : n - 1;
    uint32_t generation;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        generation = ++p.generation;
        p.task = task, p.context = context, p.bands = bands;
        p.active = n - 1, p.firstRun = caller ? 1 : 0, p.runCount = runs;
        p.done.store(0, std::memory_order_relaxed);
        for (int i = 0; i < runs; ++i)
            p.runs[i].word.store(RunWord(generation, bands * i / runs, bands * (i + 1) / runs),
                                  std::memory_order_release);
    }
    p.start.notify_all();
    return generation;
}

// The caller's part of the published job: bands from every run (its own first when it has one), then the
// wait for the bands still being done on other threads -- briefly spinning, then asleep (giving the core to
// them if the host has more threads than cores).
void TakeAndWait(Pool& p) {
    DoBands(p, p.generation, p.task, p.context, p.bands, 0, p.runCount);
    const int bands = p.bands;
    for (int spins = 0; spins < 512 && p.done.load(std::memory_order_acquire) != bands; ++spins)
        __builtin_ia32_pause();
    if (p.done.load(std::memory_order_acquire) != bands) {
        std::unique_lock<std::mutex> lock(p.mutex);
        p.finished.wait(lock, [&] { return p.done.load(std::memory_order_acquire) == bands; });
    }
}

// Publishes a job after the one started before is done, with a run for the caller when `caller`; without
// workers does every band on the caller and returns false.
bool Start(PoolTask task, void* context, int bands, bool caller) {
    FinishPool();
    Pool* p = ReadyPool(bands);
    if (!p) {
        for (int b = 0; b < bands; ++b) task(context, b);
        return false;
    }
    Publish(*p, task, context, bands, caller);
    return true;
}

}  // namespace

int PoolWorkers() {
    if (s_Workers == 0) s_Workers = HostCores();
    return s_Workers;
}

void SetPoolWorkers(int workers) {
    FinishPool();
    s_Workers = workers <= 0 ? HostCores() : (workers > kMaxWorkers ? kMaxWorkers : workers);
}

void RunPool(PoolTask task, void* context, int bands) {
    if (Start(task, context, bands, true)) TakeAndWait(*s_Pool);
}

void StartPool(PoolTask task, void* context, int bands) {
    if (Start(task, context, bands, false)) s_Pool->started = true;
}

void FinishPool() {
    if (!s_Pool || !s_Pool->started) return;
    s_Pool->started = false;
    TakeAndWait(*s_Pool);
}

}  // namespace gx
