// The worker pool: every band of a job is done exactly once, whatever the counts of bands and threads (runs
// that do not divide evenly, fewer bands than threads, jobs one after another), and a run whose thread is
// held up is finished by the others.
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

}  // namespace
