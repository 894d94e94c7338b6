// The graphics processor's own parallelism: a pool of workers that share out a job's bands (groups of rows
// of the embedded frame buffer, or of a copy's lines). A band is taken whole by one thread, so whatever a
// band does in order stays in that order; bands touch disjoint rows. The caller (the graphics thread) takes
// bands itself and returns once every band is done, so nothing is left running; or it starts jobs for the
// workers alone and goes on with its own work until it waits for them.
#pragma once

#include <cstdint>

namespace gx {

// Does band `band` of `context`'s job.
using PoolTask = void (*)(void* context, int band);

// At most this many jobs are started (StartPool) and not yet waited for.
constexpr int kPoolQueue = 4;

// Number of threads a job is shared among (1: the caller does everything).
int PoolWorkers();
// Sets that number (at least 1; 0 picks one per core the host's other work leaves idle, at least one).
// Workers start when first needed.
void SetPoolWorkers(int workers);
// Runs `task` for bands 0 .. bands - 1, shared among the pool and the caller, and returns once every band is
// done (after every job started before). Each thread starts on a run of consecutive bands of its own (the
// same rows from job to job), and a thread that has finished its run takes the others' remaining bands one
// at a time, so a worker the host has not scheduled yet holds nobody up.
void RunPool(PoolTask task, void* context, int bands);
// Starts `task` for bands 0 .. bands - 1 on the workers alone and returns at once with the job's ticket, so
// the caller can go on with other work while they draw; the workers share the bands as RunPool shares them,
// each with a run of its own. Jobs started one after another with the same count of bands are queued: band
// b of a job is done after band b of the job started before it, and a worker that has done its part of one
// job goes on to the next without waiting for the others. With kPoolQueue jobs not yet waited for, the
// oldest is waited for first. Without workers the caller does every band here and gets ticket 0.
uint32_t StartPool(PoolTask task, void* context, int bands);
// Whether the started job `ticket` (0: none) is done; it need not be waited for then.
bool PoolJobDone(uint32_t ticket);
// Takes the bands of the started jobs up to `ticket` that no worker has taken yet and returns once they
// are done. Does nothing for ticket 0 or a job already waited for.
void WaitPool(uint32_t ticket);
// Waits for every started job, as WaitPool. Does nothing when none is left.
void FinishPool();

}  // namespace gx
