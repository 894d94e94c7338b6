// The worker pool: every band of a job is done exactly once, whatever the counts of bands and threads (runs
// that do not divide evenly, fewer bands than threads, jobs one after another), a run whose thread is held up
// is finished by the others, and jobs started one after another keep each band in the order they were
// started while the workers go on from one to the next.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/gx/gx_pool.h"

namespace {

struct Job {
    std::vector<std::atomic<int>> done;
    explicit Job(int bands) : done(size_t(bands)) {}
};

void CountBand(void* context, int band) { static_cast<Job*>(context)->done[size_t(band)].fetch_add(1); }

class GxPool : public ::testing::Test {
protected:
    void TearDown() override { gx::SetPoolWorkers(0); }
};

TEST_F(GxPool, EveryBandOnceAtEveryCount) {
    for (const int threads : {1, 2, 3, 8}) {
        gx::SetPoolWorkers(threads);
        for (const int bands : {1, 2, 3, 7, 33, 1000}) {
            for (int repeat = 0; repeat < 3; ++repeat) {
                Job job(bands);
                gx::RunPool(CountBand, &job, bands);
                for (int b = 0; b < bands; ++b)
                    ASSERT_EQ(job.done[size_t(b)].load(), 1)
                        << "band " << b << " of " << bands << ", " << threads << " threads, job " << repeat;
            }
        }
    }
}

// The thread that takes the first band (the graphics thread, whose run it starts) is held up on it until
// the others have done every other band: they take the rest of its run as well as their own.
struct HeldUp {
    Job job{64};
    std::atomic<int> byOthers{0};
    std::atomic<std::thread::id> holder{};
};

void WaitOnFirstBand(void* context, int band) {
    HeldUp& s = *static_cast<HeldUp*>(context);
    if (band == 0) {
        s.holder = std::this_thread::get_id();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (s.byOthers.load() < 63 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else {
        // Another band may start before band 0 has: it is counted once band 0's holder is known.
        while (s.holder.load() == std::thread::id()) std::this_thread::yield();
        if (std::this_thread::get_id() != s.holder.load()) s.byOthers.fetch_add(1);
    }
    s.job.done[size_t(band)].fetch_add(1);
}

TEST_F(GxPool, OthersFinishAHeldUpRun) {
    gx::SetPoolWorkers(4);
    HeldUp s;
    gx::RunPool(WaitOnFirstBand, &s, 64);
    for (int b = 0; b < 64; ++b) ASSERT_EQ(s.job.done[size_t(b)].load(), 1) << "band " << b;
    EXPECT_EQ(s.byOthers.load(), 63);
}

// Jobs queued on the workers: band b of each job runs after band b of the job started before it and never at
// the same time, however the threads share them out. Some bands are slow in some jobs, so that the threads
// that finish their runs take bands from the others' and go on to the next job while those are still drawn.
struct BandLog {
    std::atomic<int> last[40];
    std::atomic<int> running[40];
    std::atomic<int> outOfOrder{0}, overlapping{0};
    std::vector<std::atomic<int>> counted;
    explicit BandLog(size_t jobs) : counted(jobs * 40) {
        for (auto& l : last) l = -1;
        for (auto& r : running) r = 0;
    }
};
struct LoggedJob {
    BandLog* log;
    int index;
};

void LogBand(void* context, int band) {
    const LoggedJob& j = *static_cast<LoggedJob*>(context);
    BandLog& log = *j.log;
    if (log.running[band].fetch_add(1) != 0) log.overlapping.fetch_add(1);
    if (log.last[band].load() != j.index - 1) log.outOfOrder.fetch_add(1);
    if ((j.index + band) % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
    log.counted[size_t(j.index) * 40 + size_t(band)].fetch_add(1);
    log.last[band].store(j.index);
    log.running[band].fetch_sub(1);
}

TEST_F(GxPool, QueuedJobsKeepEachBandInOrder) {
    for (const int threads : {1, 2, 3, 4, 8}) {
        gx::SetPoolWorkers(threads);
        for (const int bands : {3, 33, 40}) {
            constexpr int kJobs = 24;
            BandLog log(kJobs);
            std::vector<LoggedJob> jobs(kJobs);
            std::vector<uint32_t> tickets(kJobs);
            for (int i = 0; i < kJobs; ++i) {
                jobs[size_t(i)] = {&log, i};
                tickets[size_t(i)] = gx::StartPool(LogBand, &jobs[size_t(i)], bands);
                // Now and then the caller waits for an older job, or looks whether the newest is done.
                if (i % 5 == 4) {
                    gx::WaitPool(tickets[size_t(i - 2)]);
                    for (int b = 0; b < bands; ++b)
                        ASSERT_EQ(log.counted[size_t(i - 2) * 40 + size_t(b)].load(), 1)
                            << "job " << i - 2 << " waited for, band " << b << ", " << threads << " threads";
                    EXPECT_TRUE(gx::PoolJobDone(tickets[size_t(i - 2)]));
                }
            }
            gx::FinishPool();
            for (int i = 0; i < kJobs; ++i) {
                EXPECT_TRUE(gx::PoolJobDone(tickets[size_t(i)]));
                for (int b = 0; b < bands; ++b)
                    ASSERT_EQ(log.counted[size_t(i) * 40 + size_t(b)].load(), 1)
                        << "job " << i << ", band " << b << " of " << bands << ", " << threads << " threads";
            }
            EXPECT_EQ(log.outOfOrder.load(), 0) << bands << " bands, " << threads << " threads";
            EXPECT_EQ(log.overlapping.load(), 0) << bands << " bands, " << threads << " threads";
        }
    }
}

// A job of another count of bands, and one the caller runs, come after every queued job has been done.
TEST_F(GxPool, OtherJobsFollowTheQueuedOnesWhole) {
    gx::SetPoolWorkers(4);
    BandLog log(4);
    LoggedJob first{&log, 0}, second{&log, 1};
    gx::StartPool(LogBand, &first, 33);
    gx::StartPool(LogBand, &second, 33);
    // Each of these reads that every band of the jobs before is done.
    struct Check {
        BandLog* log;
        int jobs;
        std::atomic<int> missing{0};
    };
    auto check = [](void* context, int) {
        Check& c = *static_cast<Check*>(context);
        for (int j = 0; j < c.jobs; ++j)
            for (int b = 0; b < 33; ++b)
                if (c.log->counted[size_t(j) * 40 + size_t(b)].load() != 1) c.missing.fetch_add(1);
    };
    Check other{&log, 2};
    gx::StartPool(check, &other, 7);
    gx::FinishPool();
    EXPECT_EQ(other.missing.load(), 0);
    LoggedJob third{&log, 2};
    gx::StartPool(LogBand, &third, 33);
    Check run{&log, 3};
    gx::RunPool(check, &run, 5);
    EXPECT_EQ(run.missing.load(), 0);
    EXPECT_EQ(log.outOfOrder.load(), 0);
}

}  // namespace
