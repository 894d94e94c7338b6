// The clock: sixteen interval timers over the console's time base, and the calendar date.
// Timer 0 runs from the draw layer's cold reset (ClockGetTime), timer 1 from the last frame end,
// timer 2 is scratch for profiling, timer 3 runs from the clock's cold reset (ClockGetHiresTime).
#pragma once

#include <cstdint>

struct s_qor_date_time {
    uint8_t hour, minute, second, dayOfWeek, day, month;
    uint16_t year;
};

constexpr int CLOCK_TIMER_COUNT = 16;

long ClockColdReset();
void ClockResetTimer(int num);
uint32_t ClockGetTimer(int num);       // milliseconds
float ClockGetHiresTimer(int num);     // seconds
float ClockGetHiresTime();
uint32_t ClockGetTime();
long ClockGetDateTime(s_qor_date_time* dateTime);
