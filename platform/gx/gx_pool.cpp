// The rasteriser's worker pool. Workers sleep on a condition variable between jobs; a job is one task
// with a generation number, and the caller waits until every worker has finished that generation. The
// mutex hand-over orders the graphics thread's writes before a job against the workers' reads, and the
// workers' writes before the caller's return.
//
// The pool takes nothing from operator new, which the game routes to its own heap: its state is static and
// its threads are started with pthread_create.
#include "platform/gx/gx_pool.h"

#include <pthread.h>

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
    std::condition_variable start, done;
    uint64_t generation = 0;
    int pending = 0;
    PoolTask task = nullptr;
    void* context = nullptr;
    int workers = 0;  // shares of the current job
    int threads = 0;  // started so far (shares 1 .. threads)
};

struct WorkerStart {
    Pool* pool;
    int index;
    uint64_t seen;
};
WorkerStart s_Starts[kMaxWorkers];

void* WorkerMain(void* arg) {
    const WorkerStart w = *static_cast<WorkerStart*>(arg);
    Pool& p = *w.pool;
    uint64_t seen = w.seen;
    for (;;) {
        PoolTask t;
        void* c;
        int n;
        {
            std::unique_lock<std::mutex> lock(p.mutex);
            p.start.wait(lock, [&] { return p.generation != seen; });
            seen = p.generation;
            t = p.task, c = p.context, n = p.workers;
        }
        if (w.index < n) t(c, w.index, n);
        std::unique_lock<std::mutex> lock(p.mutex);
        if (--p.pending == 0) p.done.notify_one();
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

int HostCores() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : (n > unsigned(kMaxWorkers) ? kMaxWorkers : int(n));
}

}  // namespace

int PoolWorkers() {
    if (s_Workers == 0) s_Workers = HostCores();
    return s_Workers;
}

void SetPoolWorkers(int workers) {
    s_Workers = workers <= 0 ? HostCores() : (workers > kMaxWorkers ? kMaxWorkers : workers);
}

void RunPool(PoolTask task, void* context) {
    int n = PoolWorkers();
    if (n > 1) {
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
        if (p.threads + 1 < n) n = p.threads + 1;  // the host gave fewer threads: the same pixels, fewer shares
    }
    if (n <= 1) {
        task(context, 0, 1);
        return;
    }
    Pool& p = *s_Pool;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.task = task, p.context = context, p.workers = n;
        p.pending = p.threads;
        ++p.generation;
    }
    p.start.notify_all();
    task(context, 0, n);
    std::unique_lock<std::mutex> lock(p.mutex);
    p.done.wait(lock, [&] { return p.pending == 0; });
}

}  // namespace gx
