// The rasteriser's worker pool. Workers sleep on a condition variable between jobs. A job is published
// under the mutex with a new generation; its bands are then handed out through one atomic word holding the
// generation (high half) and the next band (low half), so a thread that wakes late for a job can never take a
// band of a later one. Each finished band is counted with release order; the caller waits for the count with
// acquire order, which orders the workers' writes before the caller's return. The caller takes bands too, so
// a job finishes even when no worker gets to run.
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

struct Pool {
    std::mutex mutex;
    std::condition_variable start, finished;
    uint32_t generation = 0;
    PoolTask task = nullptr;
    void* context = nullptr;
    int bands = 0;
    int active = 0;   // workers that take part in the current job (indices 1 .. active)
    int threads = 0;  // workers started so far
    alignas(64) std::atomic<uint64_t> next{0};  // generation << 32 | next band
    alignas(64) std::atomic<int> done{0};       // bands finished in the current job
};

struct WorkerStart {
    Pool* pool;
    int index;
    uint32_t seen;
};
WorkerStart s_Starts[kMaxWorkers];

// Takes and does bands of job `generation` until none is left.
void DoBands(Pool& p, uint32_t generation, PoolTask task, void* context, int bands) {
    for (;;) {
        uint64_t cur = p.next.load(std::memory_order_acquire);
        if (uint32_t(cur >> 32) != generation || int(uint32_t(cur)) >= bands) return;
        if (!p.next.compare_exchange_weak(cur, cur + 1, std::memory_order_acq_rel, std::memory_order_relaxed))
            continue;
        task(context, int(uint32_t(cur)));
        if (p.done.fetch_add(1, std::memory_order_release) + 1 == bands) {
            std::lock_guard<std::mutex> lock(p.mutex);
            p.finished.notify_one();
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
        int n;
        bool takesPart;
        {
            std::unique_lock<std::mutex> lock(p.mutex);
            p.start.wait(lock, [&] { return p.generation != seen; });
            seen = p.generation;
            t = p.task, c = p.context, n = p.bands;
            takesPart = w.index <= p.active;
        }
        if (takesPart) DoBands(p, seen, t, c, n);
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

}  // namespace

int PoolWorkers() {
    if (s_Workers == 0) s_Workers = HostCores();
    return s_Workers;
}

void SetPoolWorkers(int workers) {
    s_Workers = workers <= 0 ? HostCores() : (workers > kMaxWorkers ? kMaxWorkers : workers);
}

void RunPool(PoolTask task, void* context, int bands) {
    const int n = PoolWorkers();
    if (n > 1 && bands > 1) {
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
    }
    if (n <= 1 || bands <= 1 || !s_Pool || s_Pool->threads == 0) {
        for (int b = 0; b < bands; ++b) task(context, b);
        return;
    }
    Pool& p = *s_Pool;
    uint32_t generation;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        generation = ++p.generation;
        p.task = task, p.context = context, p.bands = bands;
        p.active = n - 1;
        p.done.store(0, std::memory_order_relaxed);
        p.next.store(uint64_t(generation) << 32, std::memory_order_release);
    }
    p.start.notify_all();
    DoBands(p, generation, task, context, bands);
    // Bands still being done are on other threads: wait for them briefly, then sleep (giving the core to
    // them if the host has more threads than cores).
    for (int spins = 0; spins < 512 && p.done.load(std::memory_order_acquire) != bands; ++spins)
        __builtin_ia32_pause();
    if (p.done.load(std::memory_order_acquire) != bands) {
        std::unique_lock<std::mutex> lock(p.mutex);
        p.finished.wait(lock, [&] { return p.done.load(std::memory_order_acquire) == bands; });
    }
}

}  // namespace gx
