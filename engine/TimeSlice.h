// Time slicing: jobs that need not run every frame spread their cost over ten frame slots. A job at
// rate n runs in one slot out of every n frames and, while it runs, sees a frame time covering all the
// frames since its last run.
#pragma once

#include <cstdint>

struct s_time_slice {
    int8_t slot;
    int8_t rate;
    int8_t initFlag;
    int8_t pad8;
    uint32_t passCount;
    float estimatedTime;
};

enum e_TIME_RATE {
    TIME_60HZ = 1,
    TIME_30HZ = 2,
    TIME_20HZ = 3,
    TIME_15HZ = 4,
    TIME_12HZ = 5,
    TIME_10HZ = 6,
    TIME_6HZ = 10,
    TIME_RATE_COUNT = 7,
    TIME_RATE_INVALID = 0x7FFFFFFF,
};

constexpr int TIME_SLOT_COUNT = 10;
extern float TimeSlots[TIME_SLOT_COUNT];
extern uint32_t TimeSliceRealVBlankCount;
extern float TimeSliceRealDeltaTime;

long TimeSliceWarmReset();
int TimeSliceAlloc(s_time_slice* slice, float estimatedTime, int32_t rate);
int TimeSliceRealloc(s_time_slice* slice, int32_t rate);
void TimeSliceFree(s_time_slice* slice);
int TimeSliceStart(s_time_slice* slice);
void TimeSliceEnd();
