// The rasteriser's worker pool. A job is published into one of kPoolQueue slots with a new generation;
// the generation of the newest job is the word the sleeping workers wait on (a futex), and a worker goes from
// job to job in order of generation without sleeping while one is published after the one it finished. A
// job's bands are split into one run of consecutive bands per thread taking part (the graphics thread first
// when it takes part, then the workers in order), so that a job's rows go to the thread that drew the same
// rows in the jobs before and stay in that core's cache (handed to whichever thread was free, they moved
// between cores from job to job); a thread that has done its own run takes bands from the others' runs.
// Each run is handed out through one atomic word holding the generation, the run's next band and its end,
// so a thread that comes late to a job (or to a slot used again by a later one) can never take a band of
// another. Each finished band is counted with release order; the caller waits for the count with acquire
// order, which orders the workers' writes before the caller's return. A job queued after another of the same
// count of bands orders band by band: band b is started once band b of the job before is done (each band's
// generation done is kept), which the thread that drew it in the job before has almost always done itself.
// A job the caller runs (RunPool) finishes even when no worker gets to run, since the caller takes bands too;
// a job it only starts (StartPool) is left to the workers until the caller waits for it (WaitPool,
// FinishPool), when it takes whatever bands are left.
//
// The pool takes nothing from operator new, which the game routes to its own heap: its state is static and
// its threads are started with pthread_create.
#include "platform/gx/gx_pool.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <thread>

namespace gx {
namespace {

constexpr int kMaxWorkers = 64;
constexpr int kMaxBands = 0xFFFF;  // a run's band numbers are 16 bits
// Queued jobs order band by band up to this many bands; a job of more waits for the ones before it.
constexpr int kMaxOrderedBands = 256;

struct Job {
    // Written by the graphics thread before the job's generation is published, read by the workers after;
    // a worker that reads them once the slot holds a later job finds no band of its generation to take.
    std::atomic<PoolTask> task{nullptr};
    std::atomic<void*> context{nullptr};
    std::atomic<int> bands{0};
    std::atomic<int> active{0};    // workers that take part (indices 1 .. active)
    std::atomic<int> firstRun{0};  // the run of worker 1: 1 when the caller has run 0, else 0
    std::atomic<int> runCount{0};
    std::atomic<uint32_t> after{0};  // the generation whose bands this job's follow, band by band (0: none)
    alignas(64) std::atomic<int> done{0};  // bands finished
    // Thread i's run of bands: generation << 32 | next band << 16 | end of the run.
    struct alignas(64) Run {
        std::atomic<uint64_t> word{0};
    };
    Run runs[kMaxWorkers];
};

struct Pool {
    std::mutex mutex;
    std::condition_variable finished;
    alignas(64) std::atomic<uint32_t> published{0};  // the newest job's generation
    std::atomic<int> sleepers{0};                    // workers asleep on `published`, or about to be
    // The graphics thread's own: the oldest started job not waited for (newest + 1 when none) and the newest.
    alignas(64) uint32_t oldest = 1;
    uint32_t newest = 0;
    int threads = 0;  // workers started so far
    Job jobs[kPoolQueue];
    // The generation of the last job whose band b is done, for jobs ordered band by band.
    alignas(64) std::atomic<uint32_t> bandDone[kMaxOrderedBands];
};

Job& SlotOf(Pool& p, uint32_t generation) { return p.jobs[generation % kPoolQueue]; }

constexpr uint64_t RunWord(uint32_t generation, int next, int end) {
    return uint64_t(generation) << 32 | uint64_t(next) << 16 | uint64_t(end);
}

long Futex(std::atomic<uint32_t>* word, int op, uint32_t value) {
    return syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), op | FUTEX_PRIVATE_FLAG, value, nullptr, nullptr, 0);
}

struct WorkerStart {
    Pool* pool;
    int index;
    uint32_t seen;
};
WorkerStart s_Starts[kMaxWorkers];

// Waits until band `band` of generation `after` is done: a short spin (the thread that took it is drawing
// it), a few looks giving the core away between them, then asleep until a job ends (the band's job ends once
// its taken bands are drawn, and every band of a job before this one is taken), so a wait for a thread the
// host does not schedule burns no CPU.
void WaitForBand(Pool& p, int band, uint32_t after) {
    auto done = [&] { return int32_t(p.bandDone[band].load(std::memory_order_acquire) - after) >= 0; };
    for (int spins = 0; spins < 256 + 32; ++spins) {
        if (done()) return;
        if (spins < 256) __builtin_ia32_pause();
        else sched_yield();
    }
    std::unique_lock<std::mutex> lock(p.mutex);
    p.finished.wait(lock, done);
}

// Thread `self` of the `threads` taking part in job `generation`: takes and does its bands until none is
// left, its own run first, then the others'. In a job ordered after the one before, it first passes over a
// run whose next band is still being drawn for that job (another thread took it there), and comes back to
// it, waiting, once every other band is taken.
void DoBands(Pool& p, uint32_t generation, int self, int threads) {
    Job& j = SlotOf(p, generation);
    const PoolTask task = j.task.load(std::memory_order_relaxed);
    void* const context = j.context.load(std::memory_order_relaxed);
    const int bands = j.bands.load(std::memory_order_relaxed);
    const uint32_t after = j.after.load(std::memory_order_relaxed);
    for (int pass = after ? 0 : 1; pass < 2; ++pass) {
        for (int k = 0; k < threads; ++k) {
            std::atomic<uint64_t>& run = j.runs[(self + k) % threads].word;
            for (;;) {
                uint64_t cur = run.load(std::memory_order_acquire);
                const int next = int((cur >> 16) & 0xFFFF), end = int(cur & 0xFFFF);
                if (uint32_t(cur >> 32) != generation || next >= end) break;
                if (pass == 0 && int32_t(p.bandDone[next].load(std::memory_order_acquire) - after) < 0) break;
                if (!run.compare_exchange_weak(cur, cur + (uint64_t(1) << 16), std::memory_order_acq_rel,
                                               std::memory_order_relaxed))
                    continue;
                // The band is this generation's: the slot holds this job until every band is done.
                if (after) WaitForBand(p, next, after);
                task(context, next);
                if (bands <= kMaxOrderedBands) p.bandDone[next].store(generation, std::memory_order_release);
                if (j.done.fetch_add(1, std::memory_order_acq_rel) + 1 == bands) {
                    std::lock_guard<std::mutex> lock(p.mutex);
                    p.finished.notify_all();
                }
            }
        }
    }
}

void* WorkerMain(void* arg) {
    const WorkerStart w = *static_cast<WorkerStart*>(arg);
    Pool& p = *w.pool;
    uint32_t next = w.seen + 1;
    for (;;) {
        uint32_t newest = p.published.load(std::memory_order_acquire);
        while (int32_t(newest - next) < 0) {
            p.sleepers.fetch_add(1, std::memory_order_seq_cst);
            if (p.published.load(std::memory_order_seq_cst) == newest) Futex(&p.published, FUTEX_WAIT, newest);
            p.sleepers.fetch_sub(1, std::memory_order_relaxed);
            newest = p.published.load(std::memory_order_acquire);
        }
        // A job whose slot a later one took was waited for: none of its bands is left.
        if (int32_t(newest - next) >= kPoolQueue) next = newest - kPoolQueue + 1;
        Job& j = SlotOf(p, next);
        if (w.index <= j.active.load(std::memory_order_relaxed))
            DoBands(p, next, j.firstRun.load(std::memory_order_relaxed) + w.index - 1,
                    j.runCount.load(std::memory_order_relaxed));
        ++next;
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

bool Pending(const Pool& p) { return int32_t(p.newest - p.oldest) >= 0; }

// The caller's part of started job `generation`: bands from every run, then the wait for the bands still
// being done on other threads -- briefly spinning, then asleep (giving the core to them if the host has more
// threads than cores).
void TakeAndWait(Pool& p, uint32_t generation, int self) {
    Job& j = SlotOf(p, generation);
    DoBands(p, generation, self, j.runCount.load(std::memory_order_relaxed));
    const int bands = j.bands.load(std::memory_order_relaxed);
    for (int spins = 0; spins < 512 && j.done.load(std::memory_order_acquire) != bands; ++spins)
        __builtin_ia32_pause();
    if (j.done.load(std::memory_order_acquire) != bands) {
        std::unique_lock<std::mutex> lock(p.mutex);
        p.finished.wait(lock, [&] { return j.done.load(std::memory_order_acquire) == bands; });
    }
}

// Waits for the started jobs up to `generation`, oldest first.
void WaitUpTo(Pool& p, uint32_t generation) {
    while (Pending(p) && int32_t(generation - p.oldest) >= 0) TakeAndWait(p, p.oldest++, 0);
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
    if (p.threads < n - 1) {
        // A new worker starts after the newest job: every job before is done first.
        WaitUpTo(p, p.newest);
        while (p.threads < n - 1) {
            WorkerStart& w = s_Starts[p.threads + 1];
            w = {&p, p.threads + 1, p.published.load(std::memory_order_relaxed)};
            pthread_t thread;
            if (pthread_create(&thread, nullptr, WorkerMain, &w) != 0) break;
            pthread_detach(thread);
            ++p.threads;
        }
    }
    return p.threads == 0 ? nullptr : &p;
}

// Publishes a job of `bands` bands to workers 1 .. n - 1, with a run for the caller first when `caller`,
// ordered band by band after the job before when `ordered`. Returns its generation.
uint32_t Publish(Pool& p, PoolTask task, void* context, int bands, bool caller, bool ordered) {
    const int n = PoolWorkers();
    const int runs = caller ? n : n - 1;
    // The slot's job before was waited for (at most kPoolQueue are pending).
    if (int32_t(p.newest + 1 - p.oldest) >= kPoolQueue) WaitUpTo(p, p.newest + 1 - kPoolQueue);
    const uint32_t generation = p.newest + 1;
    Job& j = SlotOf(p, generation);
    j.task.store(task, std::memory_order_relaxed);
    j.context.store(context, std::memory_order_relaxed);
    j.bands.store(bands, std::memory_order_relaxed);
    j.active.store(n - 1, std::memory_order_relaxed);
    j.firstRun.store(caller ? 1 : 0, std::memory_order_relaxed);
    j.runCount.store(runs, std::memory_order_relaxed);
    j.after.store(ordered ? p.newest : 0, std::memory_order_relaxed);
    j.done.store(0, std::memory_order_relaxed);
    for (int i = 0; i < runs; ++i)
        j.runs[i].word.store(RunWord(generation, bands * i / runs, bands * (i + 1) / runs),
                             std::memory_order_release);
    p.newest = generation;
    p.published.store(generation, std::memory_order_seq_cst);
    if (p.sleepers.load(std::memory_order_seq_cst) > 0) Futex(&p.published, FUTEX_WAKE, INT_MAX);
    return generation;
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
    FinishPool();
    Pool* p = ReadyPool(bands);
    if (!p) {
        for (int b = 0; b < bands; ++b) task(context, b);
        return;
    }
    const uint32_t generation = Publish(*p, task, context, bands, true, false);
    TakeAndWait(*p, generation, 0);
    p->oldest = generation + 1;
}

uint32_t StartPool(PoolTask task, void* context, int bands) {
    Pool* p = ReadyPool(bands);
    if (!p) {
        FinishPool();
        for (int b = 0; b < bands; ++b) task(context, b);
        return 0;
    }
    // A job follows the pending one before it band by band when it has the same bands; else after it whole.
    bool ordered = false;
    if (Pending(*p)) {
        ordered = bands <= kMaxOrderedBands && SlotOf(*p, p->newest).bands.load(std::memory_order_relaxed) == bands;
        if (!ordered) FinishPool();
    }
    return Publish(*p, task, context, bands, false, ordered);
}

bool PoolJobDone(uint32_t ticket) {
    if (!s_Pool || ticket == 0) return true;
    Pool& p = *s_Pool;
    if (int32_t(ticket - p.oldest) < 0) return true;
    Job& j = SlotOf(p, ticket);
    return j.done.load(std::memory_order_acquire) == j.bands.load(std::memory_order_relaxed);
}

void WaitPool(uint32_t ticket) {
    if (s_Pool && ticket != 0) WaitUpTo(*s_Pool, ticket);
}

void FinishPool() {
    if (s_Pool) WaitUpTo(*s_Pool, s_Pool->newest);
}

}  // namespace gx
