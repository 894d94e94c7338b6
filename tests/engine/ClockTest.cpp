// Interval timers and the calendar date on the deterministic console clock.
#include <gtest/gtest.h>

#include "engine/NGC/NGC_Clock.h"
#include "platform/os/os.h"
#include "platform/vi/vi.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

using ClockTest = EngineKernelTest;

TEST_F(ClockTest, TimersCountMillisecondsAndSecondsOfConsoleTime) {
    ClockResetTimer(5);
    for (int i = 0; i < 3; ++i) VIWaitForRetrace();
    EXPECT_EQ(ClockGetTimer(5), 50u);  // 3/60 s
    EXPECT_FLOAT_EQ(ClockGetHiresTimer(5), 0.05f);
    ClockResetTimer(5);
    EXPECT_EQ(ClockGetTimer(5), 0u);
}

TEST_F(ClockTest, DateCountsFromTheBootDateWithMonthsFromZero) {
    // 2000-03-03 09:05:07 is 62 days, 9 h, 5 min and 7 s after the deterministic boot.
    const int64_t seconds = ((62 * 24 + 9) * 60 + 5) * 60 + 7;
    OSHostAdvanceTime(OSTime(seconds) * OS_TIMER_CLOCK);
    s_qor_date_time dt;
    ReportCapture report;
    EXPECT_EQ(ClockGetDateTime(&dt), 0);
    EXPECT_EQ(dt.month, 2);
    EXPECT_EQ(dt.day, 3);
    EXPECT_EQ(dt.year, 2000);
    EXPECT_EQ(dt.hour, 9);
    EXPECT_EQ(dt.minute, 5);
    EXPECT_EQ(dt.second, 7);
    EXPECT_EQ(dt.dayOfWeek, 0);
    EXPECT_EQ(report.Text(), "Boot Time: 02/03/2000, 9:05:07\n\n");
}

}  // namespace
