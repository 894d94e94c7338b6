// The rasteriser's worker pool. Workers sleep on a condition variable between jobs; a job is one task
// with a generation number, and the caller waits until every worker has finished that generation. The
// mutex hand-over orders the graphics thread's writes before a job against the workers' reads, and the
// workers' writes before the caller's return.
#include "platform/gx/gx_pool.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace gx {
namespace {

struct Pool {
    std::mutex mutex;
    std::condition_variable start, done;
    uint64_t generation = 0;
    int pending = 0;
    PoolTask task = nullptr;
    void* context = nullptr;
    int workers = 0;  // shares of the current job
    std::vector<std::thread> threads;

    void Run(int index, uint64_t seen) {
        for (;;) {
            PoolTask t;
            void* c;
            int n;
            {
                std::unique_lock<std::mutex> lock(mutex);
                start.wait(lock, [&] { return generation != seen; });
                seen = generation;
                t = task, c = context, n = workers;
            }
            if (index < n) t(c, index, n);
            std::unique_lock<std::mutex> lock(mutex);
            if (--pending == 0) done.notify_one();
        }
    }
};

int s_Workers = 0;  // 0: not chosen yet
// The pool is never torn down: its threads wait for work until the process ends. A child process made by
// fork has none of the parent's threads, so it forgets the pool and starts its own when it needs one.
Pool* s_Pool = nullptr;
bool s_AtForkSet = false;

void ForgetPoolInChild() { s_Pool = nullptr; }

int HostCores() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : int(n);
}

}  // namespace

int PoolWorkers() {
    if (s_Workers == 0) s_Workers = HostCores();
    return s_Workers;
}

void SetPoolWorkers(int workers) { s_Workers = workers <= 0 ? HostCores() : workers; }

void RunPool(PoolTask task, void* context) {
    const int n = PoolWorkers();
    if (n <= 1) {
        task(context, 0, 1);
        return;
    }
    if (!s_AtForkSet) {
        pthread_atfork(nullptr, nullptr, ForgetPoolInChild);
        s_AtForkSet = true;
    }
    if (!s_Pool) s_Pool = new Pool;
    Pool& p = *s_Pool;
    while (int(p.threads.size()) < n - 1) {
        // No job runs now, so the generation is stable: the new worker waits for the next one.
        const int index = int(p.threads.size()) + 1;
        const uint64_t seen = p.generation;
        p.threads.emplace_back([&p, index, seen] { p.Run(index, seen); });
    }
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.task = task, p.context = context, p.workers = n;
        p.pending = int(p.threads.size());
        ++p.generation;
    }
    p.start.notify_all();
    task(context, 0, n);
    std::unique_lock<std::mutex> lock(p.mutex);
    p.done.wait(lock, [&] { return p.pending == 0; });
}

}  // namespace gx
