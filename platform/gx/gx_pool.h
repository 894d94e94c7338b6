// The graphics processor's own parallelism: a pool of workers that share out a job's bands (groups of rows
// of the embedded frame buffer, or of a copy's lines). A band is taken whole by one thread, so whatever a
// band does in order stays in that order; bands touch disjoint rows. The caller (the graphics thread) takes
// bands itself and returns once every band is done, so nothing is left running; or it starts a job for the
// workers alone and goes on with its own work until it waits for that job's end.
#pragma once

namespace gx {

// Does band `band` of `context`'s job.
using PoolTask = void (*)(void* context, int band);

// Number of threads a job is shared among (1: the caller does everything).
int PoolWorkers();
// Sets that number (at least 1; 0 picks one per core the host's other work leaves idle, at least one).
// Workers start when first needed.
void SetPoolWorkers(int workers);
// Runs `task` for bands 0 .. bands - 1, shared among the pool and the caller, and returns once every band is
// done. Each thread starts on a run of consecutive bands of its own (the same rows from job to job), and a
// thread that has finished its run takes the others' remaining bands one at a time, so a worker the host has
// not scheduled yet holds nobody up.
void RunPool(PoolTask task, void* context, int bands);
// Starts `task` for bands 0 .. bands - 1 on the workers alone and returns at once, so the caller can go on
// with other work while they draw; the workers share the bands as RunPool shares them, each with a run of
// its own. FinishPool must follow before the next job. Without workers the caller does every band here.
void StartPool(PoolTask task, void* context, int bands);
// Takes the bands of the started job that no worker has taken yet and returns once every band is done.
// Does nothing when no job was started.
void FinishPool();

}  // namespace gx
