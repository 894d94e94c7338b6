// Interval timers and the calendar date over the console's time base.
#include "engine/NGC/NGC_Clock.h"

#include "engine/NGC/NGC_Debug.h"
#include "engine/QorTypes.h"
#include "platform/os/os.h"

namespace {
// Each timer is just a stored start tick, and reading one subtracts it from the current time base
// without stopping or restarting it. A timer that was never reset counts from tick zero. The index
// is used unchecked, so it must be 0 to 15.
OSTime BaseTime[CLOCK_TIMER_COUNT];
}

long ClockColdReset() {
    ClockResetTimer(3);
    return 0;
}

void ClockResetTimer(int num) { BaseTime[num] = OSGetTime(); }

// Whole milliseconds, fraction dropped; the 32-bit result wraps after about 49.7 days.
uint32_t ClockGetTimer(int num) {
    uint64_t elapsed = uint64_t(OSGetTime() - BaseTime[num]);
    return uint32_t(elapsed / (OS_TIMER_CLOCK / 1000));
}

// The subtraction is done in integer ticks, so only the interval is rounded to float, not the
// large absolute times.
float ClockGetHiresTimer(int num) { return float(OSGetTime() - BaseTime[num]) / float(OS_TIMER_CLOCK); }

float ClockGetHiresTime() { return ClockGetHiresTimer(3); }

uint32_t ClockGetTime() { return ClockGetTimer(0); }

long ClockGetDateTime(s_qor_date_time* dateTime) {
    OSCalendarTime ct;
    OSTicksToCalendarTime(OSGetTime(), &ct);
    dateTime->hour = uint8_t(ct.hour);
    dateTime->minute = uint8_t(ct.min);
    dateTime->second = uint8_t(ct.sec);
    dateTime->day = uint8_t(ct.mday);
    dateTime->month = uint8_t(ct.mon);
    dateTime->year = uint16_t(ct.year);
    dateTime->dayOfWeek = 0;
    DEBUG_PRINT("Boot Time: %02d/%02d/%02d, %d:%02d:%02d\n\n", dateTime->month, dateTime->day, dateTime->year,
                dateTime->hour, dateTime->minute, dateTime->second);
    return RET_NO_ERROR;
}
