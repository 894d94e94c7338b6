// Time slicing of periodic jobs over the ten frame slots.
#include <gtest/gtest.h>

#include "engine/Draw.h"
#include "engine/QorThread.h"
#include "engine/TimeSlice.h"
#include "tests/support/EngineFixture.h"

namespace {

// Checks how periodic jobs share the frame slots: allocation picks a slot and adds the job's load,
// the start call tells whether the job runs in this pass, and the free takes the load off again.
// The scheduler's state is global, so SetUp resets it once the engine fixture is up, and tests
// stage a frame by writing slots, counters and frame times directly.
class TimeSliceTest : public EngineKernelTest {
protected:
    void SetUp() override {
        EngineKernelTest::SetUp();
        TimeSliceWarmReset();
    }
};

TEST_F(TimeSliceTest, PicksTheLeastLoadedSlotAmongTheFirstRate) {
    TimeSlots[0] = 0.5f;
    TimeSlots[1] = 0.2f;
    TimeSlots[2] = 0.2f;
    s_time_slice job;
    EXPECT_EQ(TimeSliceAlloc(&job, 0.1f, TIME_20HZ), 1);
    EXPECT_EQ(job.slot, 1);  // ties keep the lowest slot
}

TEST_F(TimeSliceTest, LoadGoesOnEveryRateThSlotAndComesOffAgain) {
    TimeSlots[0] = 3.0f;
    TimeSlots[1] = 3.0f;
    s_time_slice job;
    // The rate is 4 here: slots 2 and 3 tie at zero, the lower wins, and the load lands on 2 and 2
    // + 4 = 6; slot 10 would be past the table.
    TimeSliceAlloc(&job, 1.0f, TIME_15HZ);
    ASSERT_EQ(job.slot, 2);
    float expected[TIME_SLOT_COUNT] = {3, 3, 1, 0, 0, 0, 1, 0, 0, 0};
    for (int s = 0; s < TIME_SLOT_COUNT; ++s) EXPECT_EQ(TimeSlots[s], expected[s]) << s;
    TimeSliceFree(&job);
    for (int s = 2; s < TIME_SLOT_COUNT; ++s) EXPECT_EQ(TimeSlots[s], 0.0f) << s;
}

TEST_F(TimeSliceTest, RateBelowOneRunsEveryFrame) {
    for (int32_t rate : {0, -1, int32_t(TIME_RATE_INVALID)}) {
        s_time_slice job;
        EXPECT_EQ(TimeSliceAlloc(&job, 1.0f, rate), 1);
        EXPECT_EQ(job.rate, 1);
        EXPECT_EQ(job.slot, 0);
        TimeSliceFree(&job);
    }
}

TEST_F(TimeSliceTest, JobSeesTheTimeSinceItsLastRunThenTheRealFrameTimeAgain) {
    s_time_slice job;
    TimeSliceAlloc(&job, 1.0f, TIME_30HZ);
    PassCount = job.slot;
    EXPECT_EQ(TimeSliceStart(&job), 1);  // first run: initFlag
    TimeSliceEnd();

    // Two retraces later, in its slot again.
    VBlankCount += 2;
    PassCount += 2;
    // The start task normally copies the frame time here, as the last test shows; no task runs in
    // this test, so it is set by hand.
    TimeSliceRealDeltaTime = FrameDuration;
    RealDeltaTime = FrameDuration;
    EXPECT_EQ(TimeSliceStart(&job), 1);
    EXPECT_FLOAT_EQ(RealDeltaTime, 2 * FrameDuration);
    EXPECT_FLOAT_EQ(DeltaTime, 2 * FrameDuration);
    TimeSliceEnd();
    EXPECT_FLOAT_EQ(RealDeltaTime, FrameDuration);

    PassCount += 1;  // out of its slot
    EXPECT_EQ(TimeSliceStart(&job), 0);
}

TEST_F(TimeSliceTest, StartAndEndTasksFrameEveryPass) {
    s_thread* first = ThreadFirst();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->name, "TimeSliceStartThread");
    EXPECT_STREQ(first->Next()->name, "TimeSliceEndThread");
    VBlankCount = 17;
    RealDeltaTime = 0.25f;
    ThreadProcess(nullptr);
    EXPECT_EQ(TimeSliceRealVBlankCount, 17u);
    EXPECT_FLOAT_EQ(TimeSliceRealDeltaTime, 0.25f);
}

}  // namespace
