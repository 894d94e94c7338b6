// Time slicing of periodic jobs.
#include "engine/TimeSlice.h"

#include "engine/Draw.h"
#include "engine/QorThread.h"

// Spreads periodic jobs over ten slots by estimated cost and gives a running job the time since
// its last run. TimeSliceStartThread saves the frame's delta, TimeSliceStart replaces the shared
// delta globals, and TimeSliceEnd restores them, so a start that returns 1 needs a matching end.
float TimeSlots[TIME_SLOT_COUNT];
uint32_t TimeSliceRealVBlankCount = 0;
float TimeSliceRealDeltaTime = 0.0f;

namespace {

// A rate below 1 (or one that does not fit the record) runs every frame.
int32_t UsableRate(int32_t rate) { return rate < 1 || rate > 127 ? 1 : rate; }

void TimeSliceStartThread(s_thread*, void*) {
    TimeSliceRealVBlankCount = VBlankCount;
    TimeSliceRealDeltaTime = RealDeltaTime;
}

// Marks the end of the frame's tasks; there is no work there.
void TimeSliceEndThread(s_thread*, void*) {}

}  // namespace

long TimeSliceWarmReset() {
    for (float& s : TimeSlots) s = 0.0f;
    ThreadInsertPriorityDebug("TimeSliceStartThread", nullptr, nullptr, TimeSliceStartThread, nullptr, 9600);
    ThreadInsertPriorityDebug("TimeSliceEndThread", nullptr, nullptr, TimeSliceEndThread, nullptr, 1000);
    return 0;
}

int TimeSliceAlloc(s_time_slice* slice, float estimatedTime, int32_t rate) {
    rate = UsableRate(rate);
    int slot = 0;
    // Picks the least loaded of the first `rate` slots, the lowest on a tie. Rate 3 with slot 1
    // books slots 1, 4 and 7.
    for (int s = 1; s < rate && s < TIME_SLOT_COUNT; ++s)
        if (TimeSlots[s] < TimeSlots[slot]) slot = s;
    for (int s = slot; s < TIME_SLOT_COUNT; s += rate) TimeSlots[s] += estimatedTime;
    slice->slot = int8_t(slot);
    slice->rate = int8_t(rate);
    slice->estimatedTime = estimatedTime;
    // One frame back, so a first run in this same frame does not see zero time.
    slice->passCount = VBlankCount - 1;
    slice->initFlag = 1;
    return 1;
}

void TimeSliceFree(s_time_slice* slice) {
    int32_t rate = UsableRate(slice->rate);
    for (int s = slice->slot; s < TIME_SLOT_COUNT; s += rate) TimeSlots[s] -= slice->estimatedTime;
}

int TimeSliceRealloc(s_time_slice* slice, int32_t rate) {
    // Must come first, while the record still holds the old slot and rate.
    TimeSliceFree(slice);
    return TimeSliceAlloc(slice, slice->estimatedTime, rate);
}

int TimeSliceStart(s_time_slice* slice) {
    uint32_t rate = uint32_t(UsableRate(slice->rate));
    // initFlag lets the first run go ahead without waiting for its slot.
    if (PassCount % rate != uint32_t(slice->slot) && !slice->initFlag) return 0;
    slice->initFlag = 0;
    // passCount holds a VBlankCount: a last run at 100 and this one at 103 give three frame
    // durations.
    RealDeltaTime = FrameDuration * float(VBlankCount - slice->passCount);
    DeltaTime = RealDeltaTime * DeltaTimeScale;
    slice->passCount = VBlankCount;
    return 1;
}

void TimeSliceEnd() {
    RealDeltaTime = TimeSliceRealDeltaTime;
    DeltaTime = RealDeltaTime * DeltaTimeScale;
}
