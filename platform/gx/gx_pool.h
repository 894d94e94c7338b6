// The graphics processor's own parallelism: a pool of workers that each rasterise their share of the
// embedded frame buffer's rows. The caller (the graphics thread) takes share 0 itself and waits for the
// others, so every call into the pool returns with all its work done and nothing left running.
#pragma once

namespace gx {

// Rasterises share `worker` of `workers` (0 <= worker < workers) with `context`.
using PoolTask = void (*)(void* context, int worker, int workers);

// Number of shares a call to RunPool splits its work into (1: the caller does everything).
int PoolWorkers();
// Sets that number (at least 1; 0 picks the host's cores). Workers start when first needed.
void SetPoolWorkers(int workers);
// Runs `task` for every share, on the pool, and returns once every share is done.
void RunPool(PoolTask task, void* context);

}  // namespace gx
